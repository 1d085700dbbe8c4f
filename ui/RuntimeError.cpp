#include "RuntimeError.h"

#include <windows.h>

#include <algorithm>
#include <array>

#include "ProgramState.h"

namespace tavrin::ui {

namespace {

constexpr std::wstring_view kRuntimeErrorHeading = L"运行时出错!";
constexpr std::wstring_view kErrorMessageLabel = L"错误信息：";  // a full-width colon
constexpr std::wstring_view kAllocationPrefix = L"分配 ";
constexpr std::wstring_view kAllocationSuffix = L" 字节内存失败!";
constexpr std::wstring_view kErrorTitle = L"错误";

// Reports made while an earlier box is still up (its message loop runs the
// window's handlers) show boxes of their own; past this depth memory is
// clearly gone for good, and the process ends without one.
constexpr int kMostNestedReports = 8;
int nestedReports = 0;

class BufferWriter {
 public:
  explicit BufferWriter(std::span<wchar_t> buffer) : buffer_(buffer) {}
  void append(std::wstring_view piece) {
    const std::size_t room = buffer_.size() - used_;
    const std::size_t taken = std::min(room, piece.size());
    std::copy_n(piece.data(), taken, buffer_.data() + used_);
    used_ += taken;
  }
  [[nodiscard]] std::wstring_view written() const { return {buffer_.data(), used_}; }

 private:
  std::span<wchar_t> buffer_;
  std::size_t used_ = 0;
};

}  // namespace

std::wstring_view composeAllocationFailureMessage(std::size_t bytes, std::span<wchar_t> buffer) {
  std::array<wchar_t, 24> digits{};
  std::size_t start = digits.size();
  do {
    digits[--start] = static_cast<wchar_t>(L'0' + bytes % 10);
    bytes /= 10;
  } while (bytes != 0);
  BufferWriter writer(buffer);
  writer.append(kAllocationPrefix);
  writer.append({digits.data() + start, digits.size() - start});
  writer.append(kAllocationSuffix);
  return writer.written();
}

std::wstring_view composeRuntimeErrorText(std::wstring_view message, std::span<wchar_t> buffer) {
  message = message.substr(0, message.find(L'\0'));
  BufferWriter writer(buffer);
  writer.append(kRuntimeErrorHeading);
  writer.append(L"\r\n\r\n");
  if (!message.empty()) {
    writer.append(kErrorMessageLabel);
    writer.append(message);
    writer.append(L"\r\n");
  }
  return writer.written();
}

void reportRuntimeError(std::wstring_view message) {
  if (++nestedReports > kMostNestedReports) {
    releaseProgram();
    ExitProcess(static_cast<UINT>(-1));
  }
  // Everything here lives on the stack: the report may be about memory that
  // has run out.
  // One place is kept for the terminating NUL that MessageBoxW needs.
  std::array<wchar_t, 1024> text{};
  const std::wstring_view composed =
      composeRuntimeErrorText(message, std::span(text).first(text.size() - 1));
  text[composed.size()] = L'\0';
  MessageBoxW(nullptr, text.data(), kErrorTitle.data(), MB_OK | MB_ICONERROR);
  releaseProgram();
  ExitProcess(static_cast<UINT>(-1));
}

}  // namespace tavrin::ui
