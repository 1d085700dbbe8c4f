#include "datatypes/EasyType.h"

#include <gtest/gtest.h>

#include <string>

#include "text/CodePage936.h"

namespace tavrin::datatypes {
namespace {

using csemantics::CType;
using csemantics::LaidType;
using csemantics::scalarLaidType;

// C's scalars on this target, as the layouts give them, and the member
// type each takes: by size, pointers as 整数型, and none where Easy
// Language has no type of that size or the compilers differ.
TEST(EasyTypeTest, MemberTypeOfEachScalar) {
  using Kind = LaidType::Kind;
  LaidType record;
  record.kind = Kind::Record;
  record.size = 8;
  record.align = 4;
  const struct Case {
    const char* c;
    LaidType type;
    const char* expected;  // UTF-8; "" for none
  } kCases[] = {
      {"char", scalarLaidType(Kind::Integer, csemantics::kChar), "字节型"},
      {"_Bool", scalarLaidType(Kind::Integer, CType{8, false}, true), "字节型"},
      {"unsigned short", scalarLaidType(Kind::Integer, CType{16, false}), "短整数型"},
      {"int", scalarLaidType(Kind::Integer, csemantics::kInt), "整数型"},
      {"unsigned long", scalarLaidType(Kind::Integer, CType{32, false}), "整数型"},
      {"long long", scalarLaidType(Kind::Integer, CType{64, true}), "长整数型"},
      {"void *", scalarLaidType(Kind::Pointer, csemantics::kPointer), "整数型"},
      {"float", scalarLaidType(Kind::Floating, CType{32, true}), "小数型"},
      {"double", scalarLaidType(Kind::Floating, CType{64, true}), "双精度小数型"},
      {"long double", scalarLaidType(Kind::Floating, CType{csemantics::kLongDoubleBits, true}), ""},
      {"__int128", scalarLaidType(Kind::Integer, CType{128, true}), ""},
      {"struct", record, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.c);
    const std::optional<EasyType> type = memberTypeOf(c.type);
    EXPECT_EQ(type ? toUtf8(easyTypeName(*type)) : std::string(), c.expected);
  }
}

TEST(EasyTypeTest, EveryNameIsCodePage936) {
  for (int i = 0; i <= static_cast<int>(EasyType::SubroutinePointer); ++i) {
    SCOPED_TRACE(i);
    const std::string_view name = easyTypeName(static_cast<EasyType>(i));
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(fromUtf8(toUtf8(name)), name);  // round-trips: every byte pair is a character
    EXPECT_EQ(toUtf8(name).find('?'), std::string::npos);
  }
}

}  // namespace
}  // namespace tavrin::datatypes
