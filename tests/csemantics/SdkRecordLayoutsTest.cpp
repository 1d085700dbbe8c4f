// The generated table's records as the evaluator sees them: every member's
// spelling reads, and FIELD_OFFSET, offsetof, RTL_FIELD_SIZE and sizeof give
// i686-w64-mingw32-gcc's values for the SDK's types and for a text's own
// records that hold them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "csemantics/CSemanticsConverter.h"
#include "csemantics/SdkRecordTypes.h"
#include "csemantics/SdkTable.h"
#include "text/CodePage936.h"

namespace tavrin::csemantics {
namespace {

// Each member of each record reads as a type of the size the compiler
// gave it, but where the table lacks the name its spelling uses (an
// enumeration's typedef that the type table does not hold, a structure of
// two definitions); a record is laid out unless a long double lies in it.
TEST(SdkRecordLayoutsTest, EveryMembersSpellingReadsAsItsSize) {
  const SdkTable& sdk = windowsSdkTable();
  const SdkRecordTypes types(sdk);
  std::size_t differ = 0;
  std::string unread;
  std::size_t unknownNames = 0;
  for (const SdkRecord& record : sdk.records()) {
    SCOPED_TRACE(std::string(record.name));
    const std::optional<LaidType> type = types.findType(record.name);
    ASSERT_TRUE(type.has_value());
    ASSERT_EQ(type->kind, LaidType::Kind::Record);
    if (type->compilersDiffer) {
      ++differ;
      continue;
    }
    ASSERT_EQ(type->size, record.size);
    // GCC's empty records (a zero-length array alone) are no size here.
    if (record.size == 0) continue;
    ASSERT_EQ(type->align, record.alignment);
    for (const SdkMember& member : record.members) {
      SCOPED_TRACE(std::string(member.name) + ": " + std::string(member.type));
      const std::optional<LaidMember> laid = types.findMember(*type, member.name);
      ASSERT_TRUE(laid.has_value());
      ASSERT_EQ(laid->offset, member.offset);
      // An unread spelling is Other of no size; an array typedef is Other
      // of its size, a flexible array member an array of none.
      if (laid->type.kind == LaidType::Kind::Other && laid->type.size == 0) {
        const std::string_view name = member.type.substr(0, member.type.find('['));
        if (types.findType(name)) unread += std::string(member.type) + "\n";
        ++unknownNames;
      } else if (laid->type.kind != LaidType::Kind::Array || member.size != 0) {
        ASSERT_EQ(laid->type.size, member.size);
      }
    }
  }
  EXPECT_EQ(unread, "");
  EXPECT_LT(unknownNames, 100u);  // of 61,982 members today
  // _LONGDOUBLE, __mingw_ldbl_type_t (and its tag) and max_align_t.
  EXPECT_EQ(differ, 4u);
}

// The line that `#define V <expression>` after `declarations` gives with
// the generated table.
Text lineOf(std::string_view declarations, std::string_view expression) {
  const std::string source = std::string(declarations) + "\n#define V " + std::string(expression) + "\n";
  const Text declarations936 = convertWithCSemantics(fromUtf8(source)).declarations;
  const std::size_t at = declarations936.find(fromUtf8(".常量 V,"));
  if (at == Text::npos) return {};
  return declarations936.substr(at, declarations936.find("\r\n", at) - at);
}

// Each expected value is i686-w64-mingw32-gcc's: the expression compiled
// after winsock2.h, windows.h, stddef.h, setupapi.h and shellapi.h (the
// declarations, if any, after them) as `const long long v = (long long)(...);`.
TEST(SdkRecordLayoutsTest, SdkRecordsGiveTheCompilersOffsetsAndSizes) {
  const struct Case {
    const char* declarations;
    const char* expression;
    std::int64_t expected;
  } kCases[] = {
      {"", "FIELD_OFFSET(RECT, bottom)", 12},
      {"", "sizeof(((RECT *)0)->left)", 4},
      {"", "RTL_FIELD_SIZE(OSVERSIONINFOA, szCSDVersion)", 128},
      {"", "offsetof(struct _GUID, Data4[2])", 10},
      {"", "&((PROCESS_INFORMATION *)0)->dwThreadId", 12},
      // Through unions that C gives no name, and anonymous members.
      {"", "FIELD_OFFSET(LARGE_INTEGER, u.HighPart)", 4},
      {"", "FIELD_OFFSET(LARGE_INTEGER, HighPart)", 4},
      {"", "sizeof(LARGE_INTEGER) * 100 + TYPE_ALIGNMENT(LARGE_INTEGER)", 808},
      {"", "__alignof__(union _LARGE_INTEGER)", 8},
      {"", "FIELD_OFFSET(SYSTEM_INFO, wProcessorArchitecture)", 0},
      {"", "FIELD_OFFSET(SYSTEM_INFO, dwPageSize)", 4},
      {"", "FIELD_OFFSET(OVERLAPPED, OffsetHigh)", 12},
      {"", "FIELD_OFFSET(OVERLAPPED, Pointer)", 8},
      {"", "FIELD_OFFSET(OVERLAPPED, hEvent)", 16},
      {"", "FIELD_OFFSET(IMAGE_SECTION_HEADER, Misc.VirtualSize)", 8},
      {"", "FIELD_OFFSET(INPUT, ki.dwExtraInfo)", 16},
      {"", "sizeof(INPUT)", 28},
      {"", "FIELD_OFFSET(VARIANT, lVal)", 8},
      {"", "FIELD_OFFSET(VARIANT, vt)", 0},
      {"", "FIELD_OFFSET(DEVMODEA, dmDisplayFlags) * 1000 + FIELD_OFFSET(DEVMODEA, dmNup)", 116116},
      // Nested records, arrays, arrays of records.
      {"", "FIELD_OFFSET(MSG, pt.y)", 24},
      {"", "FIELD_OFFSET(WINDOWPLACEMENT, rcNormalPosition.bottom)", 40},
      {"", "FIELD_OFFSET(CONTEXT, FloatSave.RegisterArea[3])", 59},
      {"", "FIELD_OFFSET(CONTEXT, ExtendedRegisters[511])", 715},
      {"", "sizeof(CONTEXT) * 10 + TYPE_ALIGNMENT(CONTEXT)", 7164},
      {"", "FIELD_OFFSET(IMAGE_NT_HEADERS32, OptionalHeader.DataDirectory[1].Size)", 132},
      {"", "sizeof(((IMAGE_NT_HEADERS32 *)0)->OptionalHeader.DataDirectory)", 128},
      {"", "sizeof(((IMAGE_NT_HEADERS32 *)0)->OptionalHeader.DataDirectory[15])", 8},
      {"", "FIELD_OFFSET(BITMAPINFO, bmiColors[1].rgbRed)", 46},
      {"", "FIELD_OFFSET(SP_DEVINFO_DATA, ClassGuid.Data4[7])", 19},
      {"", "FIELD_OFFSET(NONCLIENTMETRICSA, lfMessageFont.lfFaceName[31])", 339},
      {"", "sizeof(((LOGFONTA *)0)->lfFaceName[0])", 1},
      {"", "sizeof(WIN32_FIND_DATAA) * 1000 + FIELD_OFFSET(WIN32_FIND_DATAA, cFileName[5])", 320049},
      {"", "sizeof(((WNDCLASSEXA *)0)->lpfnWndProc)", 4},
      {"", "RTL_FIELD_SIZE(NOTIFYICONDATAA, szTip)", 128},
      {"", "sizeof(SLIST_HEADER) * 10 + TYPE_ALIGNMENT(SLIST_HEADER)", 88},
      // After a bit-field: the table's offsets.
      {"", "FIELD_OFFSET(DCB, XonLim) * 10 + sizeof(((DCB *)0)->XonLim)", 142},
      // The text's records that hold the SDK's.
      {"struct S { RECT r; char c; };", "sizeof(struct S) * 100 + offsetof(struct S, c)", 2016},
      {"struct S { RECT r; char c; };", "FIELD_OFFSET(struct S, r.bottom)", 12},
      {"struct S2 { char c; LARGE_INTEGER li; };", "sizeof(struct S2) * 100 + offsetof(struct S2, li)", 1608},
      {"struct S2 { char c; LARGE_INTEGER li; };", "FIELD_OFFSET(struct S2, li.u.HighPart)", 12},
      {"struct S2 { char c; LARGE_INTEGER li; };", "FIELD_OFFSET(struct S2, li.HighPart)", 12},
      {"struct S3 { char c; GUID g; short s; };", "sizeof(struct S3)", 24},
      {"struct S3 { char c; GUID g; short s; };", "offsetof(struct S3, g.Data4[7]) * 100 + offsetof(struct S3, s)",
       1920},
      {"typedef struct tagRECT MYRECT; struct W { char c; MYRECT m[2]; };",
       "sizeof(struct W) * 100 + offsetof(struct W, m[1].right)", 3628},
      {"typedef struct tagRECT MYRECT;", "sizeof(MYRECT)", 16},
      {"struct P { char c; POINT pts[3]; DWORD d; };",
       "sizeof(struct P) * 10000 + offsetof(struct P, pts[2].y) * 100 + offsetof(struct P, d)", 322428},
      {"#pragma pack(push, 1)\nstruct K { char c; RECT r; };\n#pragma pack(pop)",
       "sizeof(struct K) * 100 + offsetof(struct K, r.top)", 1705},
      // The SDK's records as anonymous members (mingw's GCC has -fms-extensions on).
      {"struct A { char c; RECT; int z; };",
       "sizeof(struct A) * 10000 + offsetof(struct A, bottom) * 100 + offsetof(struct A, z)", 241620},
      {"struct U { char c; union { RECT; LARGE_INTEGER; }; char e; };",
       "sizeof(struct U) * 1000000 + offsetof(struct U, bottom) * 10000 + offsetof(struct U, HighPart) * 100 + "
       "offsetof(struct U, e)",
       32201224},
      {"struct U { char c; union { RECT; LARGE_INTEGER; }; char e; };", "__alignof__(struct U)", 8},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.declarations) + " ==> " + c.expression);
    EXPECT_EQ(lineOf(c.declarations, c.expression), fromUtf8(".常量 V, \"" + std::to_string(c.expected) + "\""));
  }
}

// What GCC refuses, or what GCC and MSVC lay out differently, has no value.
TEST(SdkRecordLayoutsTest, WhatTheCompilerRefusesHasNoValue) {
  const struct Case {
    const char* declarations;
    const char* expression;
    const char* reason;  // UTF-8, after 无法计算：
  } kCases[] = {
      // GCC: "attempt to take address of bit-field", "sizeof applied to a bit-field".
      {"", "FIELD_OFFSET(DCB, fBinary)", "常量表达式中不能有 fBinary"},
      {"", "sizeof(((DCB *)0)->fBinary)", "不知道大小的类型 fBinary"},
      // 12 bytes in GCC, 8 in MSVC, and so is what holds it.
      {"", "sizeof(_LONGDOUBLE)", "各编译器给出的值不同 _LONGDOUBLE"},
      {"", "sizeof(max_align_t)", "各编译器给出的值不同 max_align_t"},
      {"struct M { char c; max_align_t m; };", "sizeof(struct M)", "各编译器给出的值不同 struct M"},
      // No member of that name.
      {"", "FIELD_OFFSET(RECT, Bottom)", "未定义的名称 Bottom"},
      // The SDK has no struct _RECT (RECT is struct tagRECT): incomplete.
      {"typedef struct _RECT MYRECT;", "sizeof(MYRECT)", "不知道大小的类型 MYRECT"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.declarations) + " ==> " + c.expression);
    const Text line = lineOf(c.declarations, c.expression);
    EXPECT_TRUE(line.starts_with(fromUtf8(".常量 V, , , 无法计算："))) << line;
    EXPECT_NE(line.find(fromUtf8(c.reason)), Text::npos) << line;
  }
}

// A header's own declaration wins over the table's: ntddcdvd.h packed to 1
// byte here, which the table lays out with natural alignment (24 bytes,
// KeyData at 24; gcc gives 25 and 24 for the text's).
TEST(SdkRecordLayoutsTest, TheTextsOwnDeclarationWins) {
  const char* own =
      "#include <pshpack1.h>\n"
      "typedef struct _DVD_COPY_PROTECT_KEY { ULONG KeyLength; ULONG SessionId; ULONG KeyType; ULONG KeyFlags;"
      " union { HANDLE FileHandle; ULONGLONG TitleOffset; } Parameters; UCHAR KeyData[1]; } DVD_COPY_PROTECT_KEY;\n"
      "#include <poppack.h>";
  EXPECT_EQ(lineOf("", "sizeof(DVD_COPY_PROTECT_KEY) * 100 + FIELD_OFFSET(DVD_COPY_PROTECT_KEY, KeyData)"),
            fromUtf8(".常量 V, \"2424\""));
  EXPECT_EQ(lineOf(own, "sizeof(DVD_COPY_PROTECT_KEY) * 100 + FIELD_OFFSET(DVD_COPY_PROTECT_KEY, KeyData)"),
            fromUtf8(".常量 V, \"2524\""));
  EXPECT_EQ(lineOf(own, "sizeof(struct _DVD_COPY_PROTECT_KEY)"), fromUtf8(".常量 V, \"25\""));
}

}  // namespace
}  // namespace tavrin::csemantics
