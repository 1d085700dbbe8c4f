/*
 * Builds two fixed SDK tables for the C-semantics tests out of constexpr arrays of macros,
 * enumerators, types, headers and records, with RECT's one member list shared by its typedef name
 * and its tag. testSdkTable hands all of these arrays to SdkTable, while emptySdkTable gives it
 * none, so a test can compare a lookup with and without SDK knowledge.
 */
#include "TestSdkTable.h"

#include <array>
#include <string_view>

namespace tavrin::csemantics::test {
namespace {

// winuser.h is the home of two of the macros, as the SDK's headers are,
// which here windows.h does not define; windef.h's MAX_PATH it does.
constexpr std::array<std::string_view, 3> kHeaders = {"", "winuser.h", "windef.h"};

// Object-like and function-like macros; the trailing 1 and 2 of some entries are indexes into
// kHeaders, naming winuser.h and windef.h.
constexpr std::array<SdkMacro, 9> kMacros = {{
    {"CCHILDREN_TITLEBAR", false, "", "5", 1},
    {"CTL_CODE", true, "DeviceType,Function,Method,Access",
     "(((DeviceType) << 16) | ((Access) << 14) | ((Function) << 2) | (Method))"},
    {"MAKEINTRESOURCEA", true, "i", "((LPSTR)((ULONG_PTR)((WORD)(i))))"},
    {"MAX_PATH", false, "", "260", 2, true},
    {"WM_USER", false, "", "0x0400"},
    {"_HRESULT_TYPEDEF_", true, "_sc", "((HRESULT)_sc)"},
    {"_WIN32", false, "", "1"},
    {"_WINUSER_", false, "", "", 1},
    {"__MSABI_LONG", true, "x", "x ## l"},
}};

// One enumerator lies above the largest 32-bit signed value and one is negative, so both ends of
// the range are covered.
constexpr std::array<SdkEnumerator, 3> kEnumerators = {{
    {"COLOR_WINDOW", 5},
    {"LARGE_ENUMERATOR", 0x80000000},
    {"NEGATIVE_ENUMERATOR", -2},
}};

// Pointers and the _PTR integers take 4 bytes here, as on a 32-bit target, and RECT appears under
// both its typedef name and its tag.
constexpr std::array<SdkType, 14> kTypes = {{
    {"BYTE", SdkTypeKind::Integer, 1, false},
    {"DWORD", SdkTypeKind::Integer, 4, false},
    {"FLOAT", SdkTypeKind::Floating, 4, true},
    {"HANDLE", SdkTypeKind::Pointer, 4, false},
    {"HRESULT", SdkTypeKind::Integer, 4, true},
    {"LONG", SdkTypeKind::Integer, 4, true},
    {"LONG_PTR", SdkTypeKind::Integer, 4, true},
    {"LPSTR", SdkTypeKind::Pointer, 4, false},
    {"RECT", SdkTypeKind::Other, 16, false},
    {"UINT_PTR", SdkTypeKind::Integer, 4, false},
    {"ULONGLONG", SdkTypeKind::Integer, 8, false},
    {"ULONG_PTR", SdkTypeKind::Integer, 4, false},
    {"WORD", SdkTypeKind::Integer, 2, false},
    {"struct _RECT", SdkTypeKind::Other, 16, false},
}};

// RECT under its typedef name and its tag, sharing one list of members.
constexpr std::array<SdkMember, 4> kMembers = {{
    {"left", 0, 4, 0, 0, "LONG"},
    {"top", 4, 4, 0, 0, "LONG"},
    {"right", 8, 4, 0, 0, "LONG"},
    {"bottom", 12, 4, 0, 0, "LONG"},
}};

// Both names are 16 bytes: four 4-byte members at offsets 0, 4, 8 and 12.
constexpr std::array<SdkRecord, 2> kRecords = {{
    {"RECT", 16, 4, kMembers},
    {"struct _RECT", 16, 4, kMembers},
}};

}  // namespace

const SdkTable& testSdkTable() {
  // A constexpr static is built at compile time, so the returned reference stays valid for the
  // whole run; the fourth argument is an empty list.
  static constexpr SdkTable table(kMacros, kEnumerators, kTypes, {}, kHeaders, kRecords);
  return table;
}

const SdkTable& emptySdkTable() {
  static constexpr SdkTable table({}, {}, {});
  return table;
}

}  // namespace tavrin::csemantics::test
