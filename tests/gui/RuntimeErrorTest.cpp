// The failure box's text, composed without allocating.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "RuntimeError.h"

namespace tavrin::ui {
namespace {

// The heading ends in a blank line, so a labelled message always starts on its own line.
const std::wstring kHeading = L"运行时出错!\r\n\r\n";
const std::wstring kLabel = L"错误信息：";
const std::wstring kAllocation = L"分配 ";
const std::wstring kFailed = L" 字节内存失败!";

TEST(RuntimeErrorTextTest, ComposesHeadingThenLabelledMessage) {
  const struct Case {
    std::wstring message;
    std::wstring expected;
  } kCases[] = {
      {L"", kHeading},  // no message: the heading alone
      {L"x", kHeading + kLabel + L"x\r\n"},
      {std::wstring(kWindowNotCreatedMessage),
       kHeading + kLabel + std::wstring(kWindowNotCreatedMessage) + L"\r\n"},
      // The message ends at its first NUL.
      {std::wstring(L"ab\0cd", 5), kHeading + kLabel + L"ab\r\n"},
      {std::wstring(L"\0cd", 3), kHeading},
  };
  // The trace names the failing message. A zeroed 256-character buffer is larger than any expected
  // text here.
  for (const Case& entry : kCases) {
    SCOPED_TRACE(::testing::PrintToString(entry.message));
    std::array<wchar_t, 256> buffer{};
    EXPECT_EQ(composeRuntimeErrorText(entry.message, buffer), entry.expected);
  }
}

// Eight characters hold only the start of the heading, so the result is exactly those eight and
// nothing of the message.
TEST(RuntimeErrorTextTest, ATooSmallBufferCutsTheTextShort) {
  std::array<wchar_t, 8> buffer{};
  EXPECT_EQ(composeRuntimeErrorText(L"message", buffer), kHeading.substr(0, 8));
}

// The 2147483647 and 3 GiB cases check that the count is printed as the full size_t value.
// SIZE_MAX's digits depend on the width of size_t.
TEST(RuntimeErrorTextTest, AllocationMessageWritesTheCountInFull) {
  const struct Case {
    std::size_t bytes;
    const wchar_t* digits;
  } kCases[] = {
      {0, L"0"},
      {64, L"64"},
      {2147483647, L"2147483647"},
      // Above 2 GiB the count is not wrapped into an Integer.
      {std::size_t{3} << 30, L"3221225472"},
      {SIZE_MAX, sizeof(std::size_t) == 8 ? L"18446744073709551615" : L"4294967295"},
  };
  for (const Case& entry : kCases) {
    SCOPED_TRACE(::testing::PrintToString(entry.digits));
    // 96 characters hold both fixed parts plus the 20 digits of the longest count.
    std::array<wchar_t, 96> buffer{};
    EXPECT_EQ(composeAllocationFailureMessage(entry.bytes, buffer),
              kAllocation + entry.digits + kFailed);
  }
}

}  // namespace
}  // namespace tavrin::ui
