// The generated Windows SDK table: what a 32-bit program sees in the
// mingw-w64 headers, and the order and the index that lookups rely on. These
// tests read the arrays through their spans, so that they check the generated
// data itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "csemantics/SdkTable.h"

namespace tavrin::csemantics {
namespace {

using namespace std::string_view_literals;

template <typename Entry>
const Entry* lookUp(std::span<const Entry> entries, std::string_view name) {
  const auto it = std::ranges::lower_bound(entries, name, {}, &Entry::name);
  return it != entries.end() && it->name == name ? &*it : nullptr;
}

template <typename Entry>
void expectSortedAndUnique(std::span<const Entry> entries) {
  ASSERT_FALSE(entries.empty());
  for (std::size_t i = 1; i < entries.size(); ++i) {
    // string_view compares bytes as unsigned, the order lookups assume.
    ASSERT_LT(entries[i - 1].name, entries[i].name) << "at " << i;
  }
}

TEST(SdkTableTest, EveryArrayIsSortedByBytesWithEachNameOnce) {
  const SdkTable& sdk = windowsSdkTable();
  expectSortedAndUnique(sdk.macros());
  expectSortedAndUnique(sdk.enumerators());
  expectSortedAndUnique(sdk.types());
  expectSortedAndUnique(sdk.records());
}

// The index must lead to every entry: a name it misses would read as
// undefined, and no other test would notice which.
template <typename Entry, typename Find>
void expectIndexFindsEveryEntry(std::span<const Entry> entries, const SdkIndex& index, Find find) {
  ASSERT_EQ(index.hashes.size(), entries.size());
  ASSERT_EQ(index.entries.size(), entries.size());
  ASSERT_TRUE(std::is_sorted(index.hashes.begin(), index.hashes.end()));
  for (const Entry& entry : entries) {
    ASSERT_EQ(find(entry.name), &entry) << entry.name;
    const std::string longer = std::string(entry.name) + "_";
    const Entry* other = find(longer);
    ASSERT_TRUE(other == nullptr || other->name == longer) << longer;
  }
}

TEST(SdkTableTest, TheHashIndexFindsEveryNameAndOnlyIt) {
  const SdkTable& sdk = windowsSdkTable();
  expectIndexFindsEveryEntry(sdk.macros(), sdk.indexes().macros,
                             [&](std::string_view name) { return sdk.findMacro(name); });
  expectIndexFindsEveryEntry(sdk.enumerators(), sdk.indexes().enumerators,
                             [&](std::string_view name) { return sdk.findEnumerator(name); });
  expectIndexFindsEveryEntry(sdk.types(), sdk.indexes().types,
                             [&](std::string_view name) { return sdk.findType(name); });
  expectIndexFindsEveryEntry(sdk.records(), sdk.indexes().records,
                             [&](std::string_view name) { return sdk.findRecord(name); });
  EXPECT_EQ(sdk.findMacro(""), nullptr);
  EXPECT_EQ(sdk.findMacro("WM_USER_"), nullptr);
  EXPECT_EQ(sdk.findType("wm_user"), nullptr);
}

// The index is searched from where a hash's share of 32 bits places it: in
// small indexes that guess lands at either end, and the search must still
// reach every hash, the first and the last included.
TEST(SdkTableTest, AnIndexOfAnySizeFindsEveryNameAndOnlyIt) {
  for (std::size_t size = 1; size <= 64; ++size) {
    SCOPED_TRACE(size);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < size; ++i) names.push_back("NAME_" + std::to_string(i * 7919));
    std::sort(names.begin(), names.end());
    std::vector<SdkMacro> macros(size);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> byHash;
    for (std::size_t i = 0; i < size; ++i) {
      macros[i].name = names[i];
      byHash.emplace_back(sdkNameHash(names[i]), static_cast<std::uint32_t>(i));
    }
    std::sort(byHash.begin(), byHash.end());
    std::vector<std::uint32_t> hashes;
    std::vector<std::uint32_t> entries;
    for (const auto& [hash, entry] : byHash) {
      hashes.push_back(hash);
      entries.push_back(entry);
    }
    SdkIndexes indexes;
    indexes.macros = {hashes, entries};
    const SdkTable table(macros, {}, {}, indexes);
    for (std::size_t i = 0; i < size; ++i) {
      EXPECT_EQ(table.findMacro(names[i]), &macros[i]) << names[i];
      EXPECT_EQ(table.findMacro(names[i] + "_"), nullptr) << names[i];
    }
    EXPECT_EQ(table.findMacro(""), nullptr);
  }
}

// The generator computes the same hash in Python; these are FNV-1a's own
// published values.
static_assert(sdkNameHash("") == 0x811C9DC5u);
static_assert(sdkNameHash("a") == 0xE40C292Cu);
static_assert(sdkNameHash("foobar") == 0xBF9CF968u);

TEST(SdkTableTest, HoldsTheWholeSdkNotASample) {
  const SdkTable& sdk = windowsSdkTable();
  EXPECT_GT(sdk.macros().size(), 40000u);
  EXPECT_GT(sdk.enumerators().size(), 8000u);
  EXPECT_GT(sdk.types().size(), 15000u);
  EXPECT_GT(sdk.records().size(), 15000u);
}

const struct MacroCase {
  std::string_view name;
  bool functionLike;
  std::string_view parameters;
  std::string_view body;
} kMacroCases[] = {
    {"WM_USER"sv, false, ""sv, "0x0400"sv},
    {"WM_APP"sv, false, ""sv, "0x8000"sv},
    {"CTL_CODE"sv, true, "DeviceType,Function,Method,Access"sv,
     "(((DeviceType) << 16) | ((Access) << 14) | ((Function) << 2) | (Method))"sv},
    {"__MSABI_LONG"sv, true, "x"sv, "x ## l"sv},
    {"_HRESULT_TYPEDEF_"sv, true, "_sc"sv, "((HRESULT)_sc)"sv},
    {"MAKEINTRESOURCEA"sv, true, "i"sv, "((LPSTR)((ULONG_PTR)((WORD)(i))))"sv},
    {"MB_OK"sv, false, ""sv, "__MSABI_LONG(0x00000000)"sv},
    {"HWND_BROADCAST"sv, false, ""sv, "((HWND)0xffff)"sv},
    // The compiler's own macros that describe the target stay.
    {"_WIN32"sv, false, ""sv, "1"sv},
    {"__SIZEOF_POINTER__"sv, false, ""sv, "4"sv},
    {"WINAPI_INLINE"sv, false, ""sv, "WINAPI"sv},
    // A value-less definition keeps its empty body.
    {"BASETYPES"sv, false, ""sv, ""sv},
};

TEST(SdkTableTest, MacrosAsThePreprocessorHoldsThem) {
  const SdkTable& sdk = windowsSdkTable();
  for (const MacroCase& c : kMacroCases) {
    SCOPED_TRACE(std::string(c.name));
    const SdkMacro* macro = lookUp(sdk.macros(), c.name);
    ASSERT_NE(macro, nullptr);
    EXPECT_EQ(macro->functionLike, c.functionLike);
    EXPECT_EQ(macro->parameters, c.parameters);
    EXPECT_EQ(macro->body, c.body);
  }
}

TEST(SdkTableTest, MacrosOfA32BitAnsiProgramOnly) {
  const SdkTable& sdk = windowsSdkTable();
  // Absent on 32-bit Windows, or for an ANSI program, or describing the
  // compiler rather than the target.
  for (std::string_view name : {"_WIN64"sv, "_M_X64"sv, "UNICODE"sv, "_UNICODE"sv, "__GNUC__"sv,
                                "__VERSION__"sv, "__OPTIMIZE__"sv, "i386"sv}) {
    EXPECT_EQ(lookUp(sdk.macros(), name), nullptr) << name;
  }
}

TEST(SdkTableTest, NoMacroTextHasStrayBlanks) {
  for (const SdkMacro& macro : windowsSdkTable().macros()) {
    SCOPED_TRACE(std::string(macro.name));
    EXPECT_EQ(macro.name.find_first_of(" \t()"), std::string_view::npos);
    EXPECT_EQ(macro.parameters.find_first_of(" \t"), std::string_view::npos);
    EXPECT_TRUE(macro.functionLike || macro.parameters.empty());
    EXPECT_EQ(macro.body.find_first_of("\n\r"), std::string_view::npos);
    if (!macro.body.empty()) {
      EXPECT_NE(macro.body.front(), ' ');
      EXPECT_NE(macro.body.back(), ' ');
    }
  }
}

const struct EnumeratorCase {
  std::string_view name;
  std::int64_t value;
} kEnumeratorCases[] = {
    {"COINIT_APARTMENTTHREADED"sv, 2},
    {"SE_FILE_OBJECT"sv, 1},
    {"TokenUser"sv, 1},
    {"D3DFMT_A8R8G8B8"sv, 21},
    {"APTTYPE_CURRENT"sv, -1},                   // negative
    {"ADS_RIGHT_GENERIC_READ"sv, 0x80000000LL},  // above INT_MAX: the enumeration is unsigned
};

TEST(SdkTableTest, EnumeratorsWithTheCompilersValues) {
  const SdkTable& sdk = windowsSdkTable();
  for (const EnumeratorCase& c : kEnumeratorCases) {
    SCOPED_TRACE(std::string(c.name));
    const SdkEnumerator* enumerator = lookUp(sdk.enumerators(), c.name);
    ASSERT_NE(enumerator, nullptr);
    EXPECT_EQ(enumerator->value, c.value);
  }
}

const struct TypeCase {
  std::string_view name;
  SdkTypeKind kind;
  std::uint16_t size;
  bool isSigned;
} kTypeCases[] = {
    {"DWORD"sv, SdkTypeKind::Integer, 4, false},
    {"WORD"sv, SdkTypeKind::Integer, 2, false},
    {"BYTE"sv, SdkTypeKind::Integer, 1, false},
    {"CHAR"sv, SdkTypeKind::Integer, 1, true},
    {"TCHAR"sv, SdkTypeKind::Integer, 1, true},  // ANSI
    {"WCHAR"sv, SdkTypeKind::Integer, 2, false},
    {"BOOL"sv, SdkTypeKind::Integer, 4, true},
    {"HRESULT"sv, SdkTypeKind::Integer, 4, true},
    {"LONG"sv, SdkTypeKind::Integer, 4, true},
    {"LONG_PTR"sv, SdkTypeKind::Integer, 4, true},
    {"UINT_PTR"sv, SdkTypeKind::Integer, 4, false},
    {"SIZE_T"sv, SdkTypeKind::Integer, 4, false},
    {"ULONGLONG"sv, SdkTypeKind::Integer, 8, false},
    {"LONGLONG"sv, SdkTypeKind::Integer, 8, true},
    {"HWND"sv, SdkTypeKind::Pointer, 4, false},
    {"LPVOID"sv, SdkTypeKind::VoidPointer, 4, false},
    {"LPCSTR"sv, SdkTypeKind::Pointer, 4, false},
    {"WNDPROC"sv, SdkTypeKind::FunctionPointer, 4, false},
    {"FARPROC"sv, SdkTypeKind::FunctionPointer, 4, false},
    {"LPTHREAD_START_ROUTINE"sv, SdkTypeKind::FunctionPointer, 4, false},
    {"PHANDLE"sv, SdkTypeKind::Pointer, 4, false},
    {"PSID"sv, SdkTypeKind::VoidPointer, 4, false},
    {"HANDLE"sv, SdkTypeKind::VoidPointer, 4, false},
    {"FLOAT"sv, SdkTypeKind::Floating, 4, true},
    {"DOUBLE"sv, SdkTypeKind::Floating, 8, true},
    {"RECT"sv, SdkTypeKind::Other, 16, false},
    {"struct tagRECT"sv, SdkTypeKind::Other, 16, false},
    {"GUID"sv, SdkTypeKind::Other, 16, false},
    {"MSG"sv, SdkTypeKind::Other, 28, false},
    // An enumeration's typedef without a tag, whose enumerators make it
    // unsigned, and one with a tag.
    {"DISPLAYCONFIG_SCALING"sv, SdkTypeKind::Integer, 4, false},
    {"DISPLAYCONFIG_ROTATION"sv, SdkTypeKind::Integer, 4, false},
    {"DISPLAYCONFIG_COLOR_ENCODING"sv, SdkTypeKind::Integer, 4, false},
    // Types that other headers' records hold, from dmusici.h, fwptypes.h
    // and bthdef.h.
    {"MUSIC_TIME"sv, SdkTypeKind::Integer, 4, true},
    {"FWP_BYTE_BLOB"sv, SdkTypeKind::Other, 8, false},
    {"BTH_ADDR"sv, SdkTypeKind::Integer, 8, false},
};

// A macro is marked where windows.h alone defines it, wherever the
// definition that the table holds comes from.
TEST(SdkTableTest, MacrosThatWindowsHDefinesAreMarked) {
  const SdkTable& sdk = windowsSdkTable();
  const struct Case {
    const char* macro;
    bool withWindowsH;
  } kCases[] = {
      {"WM_USER", true},           // winuser.h
      {"FACILITY_CONTROL", true},  // winerror.h, and adserr.h again
      {"_WIN32", true},            // the compiler's
      {"CSIDL_PERSONAL", false},   // shlobj.h
      {"AF_IRDA", false},          // af_irda.h or winsock2.h
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.macro);
    const SdkMacro* macro = sdk.findMacro(c.macro);
    ASSERT_NE(macro, nullptr);
    EXPECT_EQ(macro->withWindowsH, c.withWindowsH);
  }
}

TEST(SdkTableTest, TypesWithTheirSizeAndSignednessOn32BitWindows) {
  const SdkTable& sdk = windowsSdkTable();
  for (const TypeCase& c : kTypeCases) {
    SCOPED_TRACE(std::string(c.name));
    const SdkType* type = lookUp(sdk.types(), c.name);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->kind, c.kind);
    EXPECT_EQ(type->size, c.size);
    EXPECT_EQ(type->isSigned, c.isSigned);
  }
}

TEST(SdkTableTest, EveryIntegerAndPointerHasAPossibleSize) {
  for (const SdkType& type : windowsSdkTable().types()) {
    SCOPED_TRACE(std::string(type.name));
    if (type.kind == SdkTypeKind::Integer) {
      EXPECT_TRUE(type.size == 1 || type.size == 2 || type.size == 4 || type.size == 8);
    } else if (type.kind == SdkTypeKind::Pointer || type.kind == SdkTypeKind::FunctionPointer ||
               type.kind == SdkTypeKind::VoidPointer) {
      EXPECT_EQ(type.size, 4);
      EXPECT_FALSE(type.isSigned);
    }
  }
}

// The layouts below are i686-w64-mingw32-gcc's: sizeof, _Alignof and
// offsetof over windows.h, and for bit-fields the bits that a member set to
// all ones sets in the bytes of its record.
const struct RecordCase {
  std::string_view name;
  std::uint32_t size;
  std::uint32_t alignment;
} kRecordCases[] = {
    {"RECT"sv, 16, 4},
    {"struct tagRECT"sv, 16, 4},
    {"NMHDR"sv, 12, 4},
    {"OSVERSIONINFOA"sv, 148, 4},
    {"MSG"sv, 28, 4},
    {"LARGE_INTEGER"sv, 8, 8},                   // a union; LONGLONG aligns to 8
    {"union _LARGE_INTEGER"sv, 8, 8},
    {"union _LARGE_INTEGER.u"sv, 8, 4},          // the type of member u, which C does not name
    {"BITMAPFILEHEADER"sv, 14, 2},               // between pshpack2.h and poppack.h
    {"DLGITEMTEMPLATE"sv, 18, 2},
    {"OVERLAPPED"sv, 20, 4},                     // an anonymous union of an anonymous struct
    {"PROCESS_HEAP_ENTRY"sv, 28, 4},
    {"struct _PROCESS_HEAP_ENTRY.Block"sv, 16, 4},
    {"LDT_ENTRY"sv, 8, 4},
    {"IMAGE_ARCHITECTURE_HEADER"sv, 8, 4},       // bit-fields of two types
    {"ACTIVATION_CONTEXT_COMPATIBILITY_INFORMATION"sv, 4, 4},  // ends in a flexible array
    {"DVD_COPY_PROTECT_KEY"sv, 24, 8},                            // ends in an array of length 0
};

TEST(SdkTableTest, RecordsWithTheCompilersSizeAndAlignment) {
  const SdkTable& sdk = windowsSdkTable();
  for (const RecordCase& c : kRecordCases) {
    SCOPED_TRACE(std::string(c.name));
    const SdkRecord* record = sdk.findRecord(c.name);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name, c.name);
    EXPECT_EQ(record->size, c.size);
    EXPECT_EQ(record->alignment, c.alignment);
  }
  // Incomplete or not records at all.
  for (std::string_view name : {"DWORD"sv, "HWND"sv, "LPRECT"sv, "struct _RECT"sv, "struct tagRECT.left"sv}) {
    EXPECT_EQ(sdk.findRecord(name), nullptr) << name;
  }
}

TEST(SdkTableTest, ATypedefAndItsTagShareOneListOfMembers) {
  const SdkTable& sdk = windowsSdkTable();
  const SdkRecord* rect = sdk.findRecord("RECT");
  const SdkRecord* tag = sdk.findRecord("struct tagRECT");
  ASSERT_NE(rect, nullptr);
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(rect->members.data(), tag->members.data());
  EXPECT_EQ(rect->members.size(), 4u);
}

const struct MemberCase {
  std::string_view record;
  std::string_view member;
  std::uint32_t offset;
  std::uint32_t size;
  std::uint8_t bitOffset;
  std::uint8_t bitWidth;
  std::string_view type;
} kMemberCases[] = {
    {"RECT"sv, "bottom"sv, 12, 4, 0, 0, "LONG"sv},
    {"NMHDR"sv, "code"sv, 8, 4, 0, 0, "UINT"sv},
    {"OSVERSIONINFOA"sv, "szCSDVersion"sv, 20, 128, 0, 0, "CHAR[128]"sv},
    {"MSG"sv, "pt"sv, 20, 8, 0, 0, "POINT"sv},
    // The members of the anonymous struct are LARGE_INTEGER's own; u's are
    // reached through u's type.
    {"LARGE_INTEGER"sv, "HighPart"sv, 4, 4, 0, 0, "LONG"sv},
    {"LARGE_INTEGER"sv, "QuadPart"sv, 0, 8, 0, 0, "LONGLONG"sv},
    {"LARGE_INTEGER"sv, "u"sv, 0, 8, 0, 0, "union _LARGE_INTEGER.u"sv},
    {"union _LARGE_INTEGER.u"sv, "HighPart"sv, 4, 4, 0, 0, "LONG"sv},
    {"BITMAPFILEHEADER"sv, "bfSize"sv, 2, 4, 0, 0, "DWORD"sv},
    {"BITMAPFILEHEADER"sv, "bfOffBits"sv, 10, 4, 0, 0, "DWORD"sv},
    {"DLGITEMTEMPLATE"sv, "id"sv, 16, 2, 0, 0, "WORD"sv},
    {"OVERLAPPED"sv, "Offset"sv, 8, 4, 0, 0, "DWORD"sv},
    {"OVERLAPPED"sv, "OffsetHigh"sv, 12, 4, 0, 0, "DWORD"sv},
    {"OVERLAPPED"sv, "Pointer"sv, 8, 4, 0, 0, "PVOID"sv},
    {"OVERLAPPED"sv, "hEvent"sv, 16, 4, 0, 0, "HANDLE"sv},
    {"PROCESS_HEAP_ENTRY"sv, "wFlags"sv, 10, 2, 0, 0, "WORD"sv},
    {"PROCESS_HEAP_ENTRY"sv, "Block"sv, 12, 16, 0, 0, "struct _PROCESS_HEAP_ENTRY.Block"sv},
    {"struct _PROCESS_HEAP_ENTRY.Block"sv, "hMem"sv, 0, 4, 0, 0, "HANDLE"sv},
    {"struct _PROCESS_HEAP_ENTRY.Region"sv, "dwUnCommittedSize"sv, 4, 4, 0, 0, "DWORD"sv},
    {"struct _PROCESS_HEAP_ENTRY.Region"sv, "lpLastBlock"sv, 12, 4, 0, 0, "LPVOID"sv},
    {"LDT_ENTRY"sv, "HighWord"sv, 4, 4, 0, 0, "struct _LDT_ENTRY.HighWord"sv},
    {"struct _LDT_ENTRY.HighWord.Bits"sv, "BaseMid"sv, 0, 4, 0, 8, "DWORD"sv},
    {"struct _LDT_ENTRY.HighWord.Bits"sv, "Type"sv, 1, 4, 0, 5, "DWORD"sv},
    {"struct _LDT_ENTRY.HighWord.Bits"sv, "Dpl"sv, 1, 4, 5, 2, "DWORD"sv},
    {"struct _LDT_ENTRY.HighWord.Bits"sv, "LimitHi"sv, 2, 4, 0, 4, "DWORD"sv},
    {"struct _LDT_ENTRY.HighWord.Bits"sv, "Granularity"sv, 2, 4, 7, 1, "DWORD"sv},
    {"struct _LDT_ENTRY.HighWord.Bits"sv, "BaseHi"sv, 3, 4, 0, 8, "DWORD"sv},
    {"IMAGE_ARCHITECTURE_HEADER"sv, "AmaskValue"sv, 0, 4, 0, 1, "unsigned int"sv},
    {"IMAGE_ARCHITECTURE_HEADER"sv, "Adummy1"sv, 0, 4, 1, 7, "int"sv},
    {"IMAGE_ARCHITECTURE_HEADER"sv, "AmaskShift"sv, 1, 4, 0, 8, "unsigned int"sv},
    {"IMAGE_ARCHITECTURE_HEADER"sv, "Adummy2"sv, 2, 4, 0, 16, "int"sv},
    {"IMAGE_ARCHITECTURE_HEADER"sv, "FirstEntryRVA"sv, 4, 4, 0, 0, "DWORD"sv},
    {"ACTIVATION_CONTEXT_COMPATIBILITY_INFORMATION"sv, "Elements"sv, 4, 0, 0, 0,
     "COMPATIBILITY_CONTEXT_ELEMENT[]"sv},
    {"DVD_COPY_PROTECT_KEY"sv, "KeyData"sv, 24, 0, 0, 0, "UCHAR[0]"sv},
};

TEST(SdkTableTest, MembersWithTheCompilersOffsetsAndBits) {
  const SdkTable& sdk = windowsSdkTable();
  for (const MemberCase& c : kMemberCases) {
    SCOPED_TRACE(std::string(c.record) + " " + std::string(c.member));
    const SdkRecord* record = sdk.findRecord(c.record);
    ASSERT_NE(record, nullptr);
    const SdkMember* member = findMember(*record, c.member);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->offset, c.offset);
    EXPECT_EQ(member->size, c.size);
    EXPECT_EQ(member->bitOffset, c.bitOffset);
    EXPECT_EQ(member->bitWidth, c.bitWidth);
    EXPECT_EQ(member->type, c.type);
  }
}

TEST(SdkTableTest, AnonymousMembersAreListedInTheirPlace) {
  const SdkTable& sdk = windowsSdkTable();
  const auto names = [&](std::string_view record) {
    std::string joined;
    for (const SdkMember& member : sdk.findRecord(record)->members) joined += std::string(member.name) + " ";
    return joined;
  };
  EXPECT_EQ(names("OVERLAPPED"), "Internal InternalHigh Offset OffsetHigh Pointer hEvent ");
  EXPECT_EQ(names("LARGE_INTEGER"), "LowPart HighPart u QuadPart ");
  EXPECT_EQ(names("PROCESS_HEAP_ENTRY"), "lpData cbData cbOverhead iRegionIndex wFlags Block Region ");
}

bool isIdentifier(std::string_view name) {
  const auto letter = [](char c) { return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (name.empty() || !letter(name.front())) return false;
  return std::all_of(name.begin(), name.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

// Every member is named as C names it (objdump writes a name that lies at
// the start of the string section as "(indirect string, offset: 0): name",
// which once reached the table), lies within its record, a bit-field's bits
// within its declared type's bytes, and every record type that a member names is in
// the table, so that a path such as u.HighPart can be followed.
TEST(SdkTableTest, EveryMemberFitsItsRecordAndNamesAKnownType) {
  const SdkTable& sdk = windowsSdkTable();
  for (const SdkRecord& record : sdk.records()) {
    SCOPED_TRACE(std::string(record.name));
    ASSERT_GT(record.alignment, 0u);
    ASSERT_EQ(record.size % record.alignment, 0u);
    for (const SdkMember& member : record.members) {
      SCOPED_TRACE(std::string(member.name));
      ASSERT_TRUE(isIdentifier(member.name));
      ASSERT_FALSE(member.type.empty());
      if (member.bitWidth == 0) {
        ASSERT_LE(member.offset + member.size, record.size);
        ASSERT_EQ(member.bitOffset, 0);
      } else {
        ASSERT_LT(member.bitOffset, 8);
        ASSERT_LE(member.bitWidth, member.size * 8);
        ASSERT_LE(member.offset * 8 + member.bitOffset + member.bitWidth, record.size * 8u);
      }
      const std::string_view type = member.type.substr(0, member.type.find('['));
      if (type.find('.') != std::string_view::npos) {
        ASSERT_NE(sdk.findRecord(type), nullptr);
      }
    }
  }
}

}  // namespace
}  // namespace tavrin::csemantics
