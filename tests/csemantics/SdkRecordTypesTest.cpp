// The SDK table's types as a TypeLookup: members' types read from the
// table's spellings, records laid out as the table gives them, and no type
// where a spelling does not read or reads as another size.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "csemantics/SdkRecordTypes.h"

namespace tavrin::csemantics {
namespace {

using Kind = LaidType::Kind;

constexpr std::array<SdkType, 9> kTypes = {{
    {"BYTE", SdkTypeKind::Integer, 1, false},
    {"DWORD", SdkTypeKind::Integer, 4, false},
    {"HANDLE", SdkTypeKind::Pointer, 4, false},
    {"LDOUBLE", SdkTypeKind::Floating, 12, true},
    {"LONG", SdkTypeKind::Integer, 4, true},
    {"NAMEARRAY", SdkTypeKind::Other, 64, false},
    {"ODD", SdkTypeKind::Integer, 3, false},
    {"VOIDFN", SdkTypeKind::Other, 0, false},
    {"enum _E", SdkTypeKind::Integer, 4, true},
}};

// Every spelling that the generated table writes, and some it must refuse.
// The offsets are the lookup's to pass on; the sizes are those of the
// spellings, but for `w`, which the table says is 2 bytes.
constexpr std::array<SdkMember, 27> kAll = {{
    {"a", 0, 4, 0, 0, "long unsigned int"},
    {"b", 4, 2, 0, 0, "short int"},
    {"c", 6, 1, 0, 0, "char"},
    {"d", 8, 8, 0, 0, "long long unsigned int"},
    {"e", 16, 1, 0, 0, "_Bool"},
    {"f", 20, 4, 0, 0, "float"},
    {"g", 24, 8, 0, 0, "double"},
    {"h", 32, 4, 0, 0, "DWORD"},
    {"i", 36, 4, 0, 0, "HANDLE"},
    {"j", 40, 4, 0, 0, "const char *"},
    {"k", 44, 4, 0, 0, "char *const"},
    {"l", 48, 8, 0, 0, "struct _IN"},
    {"m", 56, 16, 0, 0, "struct _IN[2]"},
    {"n", 72, 6, 0, 0, "BYTE[2][3]"},
    {"o", 80, 16, 0, 0, "char *[4]"},
    {"p", 96, 4, 0, 0, "int (*)[4]"},
    {"q", 100, 4, 0, 0, "long int (*)(void *, unsigned int, int (*)(void))"},
    {"r", 104, 4, 0, 0, "union _OUT.u"},
    {"s", 108, 4, 0, 0, "enum _E"},
    {"t", 112, 4, 3, 5, "unsigned int"},
    {"u", 116, 4, 0, 0, "UNKNOWN_T"},
    {"v", 120, 4, 0, 0, "_Atomic int"},
    {"w", 124, 2, 0, 0, "DWORD"},
    {"x", 128, 64, 0, 0, "NAMEARRAY"},
    {"y", 192, 4, 0, 0, "void (*[1])(void)"},
    {"z", 196, 0, 0, 0, "DWORD[]"},
    {"zz", 196, 0, 0, 0, "BYTE[0]"},
}};

constexpr std::array<SdkMember, 2> kIn = {{
    {"lo", 0, 4, 0, 0, "DWORD"},
    {"hi", 4, 4, 0, 0, "LONG"},
}};

// A union whose member `u` is a union that C gives no name, and whose
// anonymous structure's members are listed in its place.
constexpr std::array<SdkMember, 3> kOut = {{
    {"u", 0, 4, 0, 0, "union _OUT.u"},
    {"low", 0, 2, 0, 0, "short unsigned int"},
    {"high", 2, 2, 0, 0, "short unsigned int"},
}};
constexpr std::array<SdkMember, 2> kOutU = {{
    {"w", 0, 2, 0, 0, "short unsigned int"},
    {"dw", 0, 4, 0, 0, "DWORD"},
}};

constexpr std::array<SdkMember, 1> kLongDouble = {{{"x", 0, 12, 0, 0, "long double"}}};
constexpr std::array<SdkMember, 2> kHoldsLongDouble = {{
    {"c", 0, 1, 0, 0, "char"},
    {"ld", 4, 12, 0, 0, "struct _LD[1]"},
}};
constexpr std::array<SdkMember, 1> kLongDoubleTypedef = {{{"y", 0, 12, 0, 0, "LDOUBLE"}}};
// No C record holds itself; a table that says so must still be read to an end.
constexpr std::array<SdkMember, 1> kSelf = {{{"self", 0, 4, 0, 0, "struct _SELF"}}};

constexpr std::array<SdkRecord, 9> kRecords = {{
    {"IN", 8, 4, kIn},
    {"struct _ALL", 200, 8, kAll},
    {"struct _HOLDS_LD", 16, 4, kHoldsLongDouble},
    {"struct _IN", 8, 4, kIn},
    {"struct _LD", 12, 4, kLongDouble},
    {"struct _LDT", 12, 4, kLongDoubleTypedef},
    {"struct _SELF", 4, 4, kSelf},
    {"union _OUT", 4, 4, kOut},
    {"union _OUT.u", 4, 4, kOutU},
}};

const SdkTable& recordsSdk() {
  static constexpr SdkTable table({}, {}, kTypes, {}, {}, kRecords);
  return table;
}

LaidType typeOf(const SdkRecordTypes& types, std::string_view name) {
  const std::optional<LaidType> type = types.findType(name);
  EXPECT_TRUE(type.has_value()) << name;
  return type.value_or(LaidType{});
}

TEST(SdkRecordTypesTest, FixtureIsSortedAsTheTableRequires) {
  for (std::size_t i = 1; i < kTypes.size(); ++i) EXPECT_LT(kTypes[i - 1].name, kTypes[i].name);
  for (std::size_t i = 1; i < kRecords.size(); ++i) EXPECT_LT(kRecords[i - 1].name, kRecords[i].name);
}

TEST(SdkRecordTypesTest, MemberTypesAreReadFromTheTablesSpellings) {
  const struct Case {
    const char* member;
    Kind kind;
    std::uint64_t size;
    std::uint32_t align;
    CType scalar;  // Integer and Floating
  } kCases[] = {
      {"a", Kind::Integer, 4, 4, kUnsignedInt},
      {"b", Kind::Integer, 2, 2, kShort},
      {"c", Kind::Integer, 1, 1, kChar},
      {"d", Kind::Integer, 8, 8, kUnsignedLongLong},
      {"e", Kind::Integer, 1, 1, kUnsignedChar},
      {"f", Kind::Floating, 4, 4, CType{32, true}},
      {"g", Kind::Floating, 8, 8, CType{64, true}},
      {"h", Kind::Integer, 4, 4, kUnsignedInt},
      {"i", Kind::Pointer, 4, 4, kPointer},
      {"j", Kind::Pointer, 4, 4, kPointer},
      {"k", Kind::Pointer, 4, 4, kPointer},
      {"l", Kind::Record, 8, 4, kInt},
      {"m", Kind::Array, 16, 4, kInt},
      {"n", Kind::Array, 6, 1, kInt},
      {"o", Kind::Array, 16, 4, kInt},
      {"p", Kind::Pointer, 4, 4, kPointer},
      {"q", Kind::Pointer, 4, 4, kPointer},
      {"r", Kind::Record, 4, 4, kInt},
      {"s", Kind::Integer, 4, 4, kInt},
      // An array typedef: its size is the table's, its alignment unknown.
      {"x", Kind::Other, 64, 0, kInt},
      {"y", Kind::Array, 4, 4, kInt},
      // A flexible array member has no size, nor has GCC's `[0]`.
      {"z", Kind::Array, 0, 4, kInt},
      {"zz", Kind::Array, 0, 1, kInt},
  };
  const SdkRecordTypes types(recordsSdk());
  const LaidType all = typeOf(types, "struct _ALL");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.member);
    const std::optional<LaidMember> member = types.findMember(all, c.member);
    ASSERT_TRUE(member.has_value());
    EXPECT_EQ(member->type.kind, c.kind);
    EXPECT_EQ(member->type.size, c.size);
    EXPECT_EQ(member->type.align, c.align);
    EXPECT_FALSE(member->type.compilersDiffer);
    EXPECT_FALSE(member->isBitField);
    if (c.kind == Kind::Integer || c.kind == Kind::Floating || c.kind == Kind::Pointer) {
      EXPECT_EQ(member->type.scalar, c.scalar);
    }
  }
  // The offset is the table's, whatever the type.
  for (const SdkMember& listed : kAll) {
    SCOPED_TRACE(std::string(listed.name));
    ASSERT_TRUE(types.findMember(all, listed.name).has_value());
    EXPECT_EQ(types.findMember(all, listed.name)->offset, listed.offset);
  }
  EXPECT_TRUE(types.findMember(all, "e")->type.isBool);
  EXPECT_FALSE(types.findMember(all, "nope").has_value());
  EXPECT_FALSE(types.findMember(all, "").has_value());
}

TEST(SdkRecordTypesTest, ASpellingThatDoesNotReadGivesNoType) {
  const SdkRecordTypes types(recordsSdk());
  const LaidType all = typeOf(types, "struct _ALL");
  // Unknown name, an unknown qualifier, and a spelling read as 4 bytes
  // where the compiler says 2: no kind, no size, no members, no elements.
  for (const char* name : {"u", "v", "w"}) {
    SCOPED_TRACE(name);
    const std::optional<LaidMember> member = types.findMember(all, name);
    ASSERT_TRUE(member.has_value());
    EXPECT_EQ(member->type.kind, Kind::Other);
    EXPECT_EQ(member->type.size, 0u);
    EXPECT_EQ(member->type.owner, nullptr);
  }
}

TEST(SdkRecordTypesTest, BitFieldsKeepTheirBits) {
  const SdkRecordTypes types(recordsSdk());
  const std::optional<LaidMember> t = types.findMember(typeOf(types, "struct _ALL"), "t");
  ASSERT_TRUE(t.has_value());
  EXPECT_TRUE(t->isBitField);
  EXPECT_EQ(t->offset, 112u);
  EXPECT_EQ(t->bitOffset, 3u);
  EXPECT_EQ(t->bitWidth, 5u);
  EXPECT_EQ(t->type.scalar, kUnsignedInt);
  EXPECT_EQ(t->type.size, 4u);
}

TEST(SdkRecordTypesTest, PathsGoThroughRecordsAndArrays) {
  const SdkRecordTypes types(recordsSdk());
  const LaidType all = typeOf(types, "struct _ALL");

  // m: struct _IN[2] -> struct _IN -> hi at 4.
  const LaidType m = types.findMember(all, "m")->type;
  const std::optional<LaidType> in = types.elementOf(m);
  ASSERT_TRUE(in.has_value());
  EXPECT_EQ(in->kind, Kind::Record);
  EXPECT_EQ(in->size, 8u);
  ASSERT_TRUE(types.findMember(*in, "hi").has_value());
  EXPECT_EQ(types.findMember(*in, "hi")->offset, 4u);
  EXPECT_EQ(types.findMember(*in, "hi")->type.scalar, kInt);

  // n: BYTE[2][3] -> BYTE[3] -> BYTE.
  const std::optional<LaidType> row = types.elementOf(types.findMember(all, "n")->type);
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->kind, Kind::Array);
  EXPECT_EQ(row->size, 3u);
  const std::optional<LaidType> byte = types.elementOf(*row);
  ASSERT_TRUE(byte.has_value());
  EXPECT_EQ(byte->kind, Kind::Integer);
  EXPECT_EQ(byte->scalar, kUnsignedChar);
  EXPECT_FALSE(types.elementOf(*byte).has_value());

  // o: char *[4] -> char *; z: DWORD[] -> DWORD.
  EXPECT_EQ(types.elementOf(types.findMember(all, "o")->type)->kind, Kind::Pointer);
  EXPECT_EQ(types.elementOf(types.findMember(all, "z")->type)->size, 4u);
  EXPECT_EQ(types.elementOf(types.findMember(all, "zz")->type)->scalar, kUnsignedChar);

  // r: the union that C gives no name, by the name the table gives it.
  const LaidType r = types.findMember(all, "r")->type;
  ASSERT_TRUE(types.findMember(r, "dw").has_value());
  EXPECT_EQ(types.findMember(r, "dw")->type.size, 4u);

  // The members of an anonymous member, listed in the record's place.
  const LaidType out = typeOf(types, "union _OUT");
  EXPECT_EQ(types.findMember(out, "high")->offset, 2u);
  EXPECT_EQ(types.findMember(types.findMember(out, "u")->type, "w")->type.scalar, kUnsignedShort);
}

TEST(SdkRecordTypesTest, TypeNamesAreTheTablesRecordsThenItsTypes) {
  const struct Case {
    const char* name;
    Kind kind;
    std::uint64_t size;
    std::uint32_t align;
    bool compilersDiffer;
  } kCases[] = {
      {"IN", Kind::Record, 8, 4, false},
      {"struct _IN", Kind::Record, 8, 4, false},
      {"union _OUT.u", Kind::Record, 4, 4, false},
      {"DWORD", Kind::Integer, 4, 4, false},
      {"HANDLE", Kind::Pointer, 4, 4, false},
      {"enum _E", Kind::Integer, 4, 4, false},
      // Known by size alone: an array typedef, a function type, an integer
      // of no C width.
      {"NAMEARRAY", Kind::Other, 64, 0, false},
      {"VOIDFN", Kind::Other, 0, 0, false},
      {"ODD", Kind::Other, 3, 0, false},
      // 12 bytes in GCC, 8 in MSVC, and so is what holds one, however deep.
      {"LDOUBLE", Kind::Floating, 0, 0, true},
      {"struct _LD", Kind::Record, 0, 0, true},
      {"struct _HOLDS_LD", Kind::Record, 0, 0, true},
      {"struct _LDT", Kind::Record, 0, 0, true},
  };
  const SdkRecordTypes types(recordsSdk());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const LaidType type = typeOf(types, c.name);
    EXPECT_EQ(type.kind, c.kind);
    EXPECT_EQ(type.size, c.size);
    EXPECT_EQ(type.align, c.align);
    EXPECT_EQ(type.compilersDiffer, c.compilersDiffer);
  }
  for (const char* unknown : {"", "RECT", "struct", "struct _NONE", "_IN", "union _IN", "union _OUT.v"}) {
    EXPECT_FALSE(types.findType(unknown).has_value()) << unknown;
  }
  // A record whose layout the compilers disagree on lends no member.
  EXPECT_FALSE(types.findMember(typeOf(types, "struct _LD"), "x").has_value());
}

TEST(SdkRecordTypesTest, AnswersOnlyForItsOwnTypes) {
  const SdkRecordTypes types(recordsSdk());
  const SdkRecordTypes other(recordsSdk());
  const LaidType in = typeOf(other, "struct _IN");
  EXPECT_FALSE(types.findMember(in, "lo").has_value());
  EXPECT_TRUE(other.findMember(in, "lo").has_value());
  EXPECT_FALSE(types.elementOf(in).has_value());
  LaidType forged = typeOf(types, "struct _IN");
  forged.ref = 1000;
  EXPECT_FALSE(types.findMember(forged, "lo").has_value());
  forged.kind = Kind::Array;
  EXPECT_FALSE(types.elementOf(forged).has_value());
}

TEST(SdkRecordTypesTest, ARecordThatHoldsItselfEnds) {
  const SdkRecordTypes types(recordsSdk());
  const LaidType self = typeOf(types, "struct _SELF");
  const std::optional<LaidMember> member = types.findMember(self, "self");
  ASSERT_TRUE(member.has_value());
  EXPECT_EQ(member->type.size, 0u);  // never the size that reading it would need
}

// Conversions evaluate on several threads, all asking one lookup.
TEST(SdkRecordTypesTest, AnswersTheSameOnEveryThread) {
  const SdkRecordTypes types(recordsSdk());
  std::vector<std::thread> threads;
  std::array<std::uint64_t, 4> found{};
  for (std::size_t t = 0; t < found.size(); ++t) {
    threads.emplace_back([&types, &found, t] {
      for (int i = 0; i < 200; ++i) {
        const std::optional<LaidType> all = types.findType("struct _ALL");
        const std::optional<LaidMember> m = types.findMember(*all, "m");
        const std::optional<LaidType> in = types.elementOf(m->type);
        found[t] += types.findMember(*in, "hi")->offset + m->offset;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::uint64_t sum : found) EXPECT_EQ(sum, 200u * 60u);
}

}  // namespace
}  // namespace tavrin::csemantics
