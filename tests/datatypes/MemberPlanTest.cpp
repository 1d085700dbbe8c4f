/*
 * Checks two steps: planMembers turns C members, given by offset and size, into Easy Language
 * members, and appendDataType writes those members as data-type lines. The helpers scalar and
 * bitField build the C members. spelled flattens the planned result into UTF-8 lines, so each case
 * compares one string. Every record case is planned on its own, and the writer test builds its
 * EasyMember values directly.
 */
#include "datatypes/MemberPlan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datatypes/DataTypeWriter.h"
#include "datatypes/EasyType.h"
#include "text/CodePage936.h"

namespace tavrin::datatypes {
namespace {

std::string typeName(EasyType type) { return std::string(easyTypeName(type)); }

// Builds a plain, non-bit-field member; dimensions are per-axis element counts, so short m[2][3]
// with size 2 spans 2*3*2 = 12 bytes from its offset.
CMember scalar(const char* name, EasyType type, std::uint64_t size, std::uint64_t offset,
               std::vector<std::uint64_t> dimensions = {}) {
  CMember member;
  member.name = name;
  member.typeName = typeName(type);
  member.elementSize = size;
  member.dimensions = std::move(dimensions);
  member.offset = offset;
  return member;
}

// Each bit field carries its storage unit's size and offset plus a bit width, so neighbours such
// as a:3 and b:5 share offset 0 and one 4-byte unit.
CMember bitField(const char* name, EasyType unit, std::uint64_t size, std::uint64_t offset, std::uint32_t width) {
  CMember member = scalar(name, unit, size, offset);
  member.isBitField = true;
  member.width = width;
  return member;
}

// The members, one per line as "name type [dims] remark", in UTF-8.
std::string spelled(const std::vector<EasyMember>& members) {
  std::string out;
  for (const EasyMember& member : members) {
    out += toUtf8(member.name) + ' ' + toUtf8(member.typeName);
    // Dimensions are appended without code-page conversion, unlike the name, type and remark; they
    // are quoted as the writer's dimension field is.
    if (!member.dimensions.empty()) out += " \"" + member.dimensions + '"';
    if (!member.remark.empty()) out += " (" + toUtf8(member.remark) + ')';
    out += '\n';
  }
  return out;
}

// Each record's offsets and size are i686-w64-mingw32-gcc's (offsetof and
// sizeof); the members' Easy Language sizes must add up to the size, each
// C member at its offset.
TEST(MemberPlanTest, LaysRecordsOutAsTheCompilerDoes) {
  const EasyType B = EasyType::Byte, S = EasyType::Short, I = EasyType::Int;
  // Named by its C type rather than an EasyType, standing for a data type already written; offset
  // 4 follows char c padded to the 4-byte boundary.
  CMember point;  // POINT, a data type of 8 bytes written before
  point.name = "p";
  point.typeName = "POINT";
  point.elementSize = 8;
  point.offset = 4;
  // Padding is filled from the offsets: in the first case c ends at 1 and i starts at 4, giving
  // 填充1 of 3 bytes; s ends at 10 of 12, giving 填充2 of 2. A union or shared bit-field unit becomes
  // one member, with the others named in its remark.
  const struct Case {
    const char* record;
    std::vector<CMember> members;
    std::uint64_t size;
    const char* expected;
  } kCases[] = {
      {"struct { char c; int i; short s; }",
       {scalar("c", B, 1, 0), scalar("i", I, 4, 4), scalar("s", S, 2, 8)}, 12,
       "c 字节型\n填充1 字节型 \"3\"\ni 整数型\ns 短整数型\n填充2 字节型 \"2\"\n"},
      {"the same under #pragma pack(1)",
       {scalar("c", B, 1, 0), scalar("i", I, 4, 1), scalar("s", S, 2, 5)}, 7,
       "c 字节型\ni 整数型\ns 短整数型\n"},
      {"struct { int a:3; int b:5; char c; }",
       {bitField("a", I, 4, 0, 3), bitField("b", I, 4, 0, 5), scalar("c", B, 1, 4)}, 8,
       "a 整数型 (位域：a:3、b:5)\nc 字节型\n填充1 字节型 \"3\"\n"},
      {"struct { int : 4; int b:4; }", {bitField("", I, 4, 0, 4), bitField("b", I, 4, 0, 4)}, 4,
       "b 整数型 (位域：b:4)\n"},
      {"union { int i; char c[4]; }", {scalar("i", I, 4, 0), scalar("c", B, 1, 0, {4})}, 4,
       "i 整数型 (共用体：i、c)\n"},
      {"union { struct { char a; int b; }; short c[3]; }",
       {scalar("a", B, 1, 0), scalar("b", I, 4, 4), scalar("c", S, 2, 0, {3})}, 8,
       "a 字节型 \"8\" (共用体：a、c、b)\n"},
      {"struct { char name[260]; short m[2][3]; }",
       {scalar("name", B, 1, 0, {260}), scalar("m", S, 2, 260, {2, 3})}, 272,
       "name 字节型 \"260\"\nm 短整数型 \"2,3\"\n"},
      {"struct { char c; POINT p; }", {scalar("c", B, 1, 0), point}, 12,
       "c 字节型\n填充1 字节型 \"3\"\np POINT\n"},
      {"struct { int n; char data[]; }", {scalar("n", I, 4, 0), scalar("data", B, 1, 4, {0})}, 4,
       "n 整数型\n"},
      {"struct {}", {}, 0, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.record);
    // planMembers takes the record's sizeof as its second argument, which is where the trailing
    // padding comes from.
    EXPECT_EQ(spelled(planMembers(c.members, c.size)), c.expected);
  }
}

TEST(MemberPlanTest, WritesTheDataTypeLines) {
  // Aggregate order is name, type, dimensions, remark; the padding member has neither a C type nor
  // a remark.
  const std::vector<EasyMember> members{
      {"x", typeName(EasyType::Int), "", fromUtf8("LONG")},
      {"name", typeName(EasyType::Byte), "260", fromUtf8("CHAR[260]\r\n// two lines")},
      {fromUtf8("填充1"), typeName(EasyType::Byte), "3", ""},
  };
  Text out;
  appendDataType(out, "T", fromUtf8("struct _T；sizeof 268"), members);
  // The remark's CRLF turns into two spaces, so each member stays on one line; a member without a
  // remark has no trailing comma.
  EXPECT_EQ(toUtf8(out),
            ".数据类型 T, , struct _T；sizeof 268\r\n"
            "    .成员 x, 整数型, , , LONG\r\n"
            "    .成员 name, 字节型, , \"260\", CHAR[260]  // two lines\r\n"
            "    .成员 填充1, 字节型, , \"3\"\r\n");
  Text bare;
  // With no remark and no members, only the bare header line is written, with no empty fields
  // after the name.
  appendDataType(bare, "E", "", {});
  EXPECT_EQ(toUtf8(bare), ".数据类型 E\r\n");
}

}  // namespace
}  // namespace tavrin::datatypes
