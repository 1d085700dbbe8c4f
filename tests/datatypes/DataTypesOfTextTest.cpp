/*
 * Checks that converting C header text yields Easy Language data types laid out as i686 GCC lays
 * out the records, with filler members for holes, remarks for unions and bit-fields, legal names
 * and a summary of what was left out. convert runs the header converter with only the data types
 * group and returns its text as UTF-8 with \n endings, and notWritten flattens the summary's
 * reasons for messages and comparisons. The last test calls readDefinitions itself to check the
 * records it keeps and the facts DeclaredTypes gives for them.
 */
#include "datatypes/DataTypesOfText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "csemantics/DefinitionReader.h"
#include "csemantics/SdkTable.h"
#include "header/HeaderConverter.h"
#include "text/CodePage936.h"

namespace tavrin::datatypes {
namespace {

struct Converted {
  std::string dataTypes;  // UTF-8, lines ending in \n
  // Counts the records written and, per reason, those that were not.
  csemantics::DeclarationsSummary summary;
};

// Source goes in through fromUtf8 and the result comes back through toUtf8, so every expected
// string can be written in UTF-8 with its Chinese keywords.
Converted convert(const std::string& utf8Source) {
  header::HeaderGroups groups;
  // Only the data types group is asked for, so the output holds no other declarations.
  groups.dataTypes = true;
  const header::HeaderConversion conversion = header::convertHeader(fromUtf8(utf8Source), groups);
  std::string out = toUtf8(conversion.dataTypes);
  // Erasing one character at the match removes the \r; the next search starts at the same index,
  // now the \n, which cannot begin another match. For example "a\r\nb" becomes "a\nb" and the
  // second search finds nothing.
  for (std::size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at)) out.erase(at, 1);
  return {std::move(out), conversion.dataTypesSummary};
}

// Joins each reason with its count, for example one record under "layout not known" gives "1
// layout not known"; it is empty when nothing was left out, so the message at the end of each
// check is empty on success.
std::string notWritten(const csemantics::DeclarationsSummary& summary) {
  std::string out;
  for (const auto& [reason, count] : summary.notWritten) {
    if (!out.empty()) out += ", ";
    out += std::to_string(count) + " " + reason;
  }
  return out;
}

// Every size and offset below is i686-w64-mingw32-gcc's: each record was
// compiled with _Static_assert(sizeof ...) and offsetof for its members.
// The members' Easy Language sizes add up to sizeof, and each C member
// starts at its offsetof.
TEST(DataTypesOfTextTest, LaysRecordsOutAsTheCompilerDoes) {
  // Worked example for HOLES: c takes byte 0, int i must start on a multiple of 4, so a 3-byte
  // filler comes first and i sits at 4; s sits at 8 and ends at 10, and rounding to 4 makes sizeof
  // 12, leaving a 2-byte filler. With pack 1 no fillers remain: 1 + 4 + 2 = 7.
  const struct Case {
    const char* what;
    const char* source;
    const char* expected;
  } kCases[] = {
      {"holes between members and at the end (c 0, i 4, s 8; sizeof 12)",
       "typedef struct _HOLES { char c; int i; short s; } HOLES;\n",
       ".数据类型 HOLES, , struct _HOLES；sizeof 12\n"
       "    .成员 c, 字节型, , , char\n"
       "    .成员 填充1, 字节型, , \"3\"\n"
       "    .成员 i, 整数型, , , int\n"
       "    .成员 s, 短整数型, , , short\n"
       "    .成员 填充2, 字节型, , \"2\"\n"},
      {"#pragma pack(push, 1) (i 1, s 5; sizeof 7)",
       "#pragma pack(push, 1)\ntypedef struct { char c; int i; short s; } PACKED;\n#pragma pack(pop)\n",
       ".数据类型 PACKED, , PACKED；sizeof 7\n"
       "    .成员 c, 字节型, , , char\n"
       "    .成员 i, 整数型, , , int\n"
       "    .成员 s, 短整数型, , , short\n"},
      {"pshpack2.h (i 2, d 6; sizeof 14), and poppack.h ends it (sizeof 16)",
       "#include <pshpack2.h>\ntypedef struct { char c; int i; double d; } P2;\n#include <poppack.h>\n"
       "typedef struct { char c; int i; double d; } P0;\n",
       ".数据类型 P2, , P2；sizeof 14\n"
       "    .成员 c, 字节型, , , char\n"
       "    .成员 填充1, 字节型, , \"1\"\n"
       "    .成员 i, 整数型, , , int\n"
       "    .成员 d, 双精度小数型, , , double\n"
       ".数据类型 P0, , P0；sizeof 16\n"
       "    .成员 c, 字节型, , , char\n"
       "    .成员 填充1, 字节型, , \"3\"\n"
       "    .成员 i, 整数型, , , int\n"
       "    .成员 d, 双精度小数型, , , double\n"},
      {"bit-fields: one unit per run of the same size (c 4; sizeof 8)",
       "typedef struct { unsigned a:3, b:5; char c; USHORT d:4; } BITS;\n",
       ".数据类型 BITS, , BITS；sizeof 8\n"
       "    .成员 a, 整数型, , , 位域：a:3、b:5\n"
       "    .成员 c, 字节型, , , char\n"
       "    .成员 填充1, 字节型, , \"1\"\n"
       "    .成员 d, 短整数型, , , 位域：d:4\n"},
      {"a union that one alternative covers (sizeof 4)", "typedef union { int i; char c[4]; } U4;\n",
       ".数据类型 U4, , U4；sizeof 4\n"
       "    .成员 i, 整数型, , , int；共用体：i、c\n"},
      {"a union whose size no alternative has (sizeof 4): the widest, and a filler",
       "typedef union { char c[3]; short s; } U3;\n",
       ".数据类型 U3, , U3；sizeof 4\n"
       "    .成员 c, 字节型, , \"3\", char [3]；共用体：c、s\n"
       "    .成员 填充1, 字节型, , \"1\"\n"},
      {"anonymous members flattened (u 4, a 8, b 9; sizeof 12)",
       "typedef struct { char c; union { int i; short s; }; struct { char a, b; }; } ANON;\n",
       ".数据类型 ANON, , ANON；sizeof 12\n"
       "    .成员 c, 字节型, , , char\n"
       "    .成员 填充1, 字节型, , \"3\"\n"
       "    .成员 i, 整数型, , , int；共用体：i、s\n"
       "    .成员 a, 字节型, , , char\n"
       "    .成员 b, 字节型, , , char\n"
       "    .成员 填充2, 字节型, , \"2\"\n"},
      {"a member of a structure type, and an array of one (in 2, arr 4; sizeof 8)",
       "typedef struct _IN { short x; } IN2;\ntypedef struct { char c; IN2 in; struct _IN arr[2]; } OUTER;\n",
       ".数据类型 IN2, , struct _IN；sizeof 2\n"
       "    .成员 x, 短整数型, , , short\n"
       ".数据类型 OUTER, , OUTER；sizeof 8\n"
       "    .成员 c, 字节型, , , char\n"
       "    .成员 填充1, 字节型, , \"1\"\n"
       "    .成员 in, IN2, , , IN2\n"
       "    .成员 arr, IN2, , \"2\", struct _IN [2]\n"},
      {"a nested record without a name is written first, under a made name (pt 4; sizeof 12)",
       "typedef struct { char c; struct { int x; char y; } pt; } HOLDER;\n",
       ".数据类型 HOLDER_pt, , HOLDER.pt；sizeof 8\n"
       "    .成员 x, 整数型, , , int\n"
       "    .成员 y, 字节型, , , char\n"
       "    .成员 填充1, 字节型, , \"3\"\n"
       ".数据类型 HOLDER, , HOLDER；sizeof 12\n"
       "    .成员 c, 字节型, , , char\n"
       "    .成员 填充1, 字节型, , \"3\"\n"
       "    .成员 pt, HOLDER_pt, , , struct\n"},
      {"a pointer to itself, and the comments of the lines (sizeof 8)",
       "typedef struct _NODE { // a list\n  struct _NODE *next; /* the next */\n  int v;\n} NODE, *PNODE;\n",
       ".数据类型 NODE, , struct _NODE；sizeof 8；a list\n"
       "    .成员 next, 整数型, , , struct _NODE *；the next\n"
       "    .成员 v, 整数型, , , int\n"},
      {"the SDK's records, written before the first data type that uses them (rc 8, li 24, more 32; sizeof 48)",
       "typedef struct { POINT pt; RECT rc; LARGE_INTEGER li; POINT more[2]; } SDKREC;\n",
       ".数据类型 POINT, , POINT；sizeof 8\n"
       "    .成员 x, 整数型, , , LONG\n"
       "    .成员 y, 整数型, , , LONG\n"
       ".数据类型 RECT, , RECT；sizeof 16\n"
       "    .成员 left, 整数型, , , LONG\n"
       "    .成员 top, 整数型, , , LONG\n"
       "    .成员 right, 整数型, , , LONG\n"
       "    .成员 bottom, 整数型, , , LONG\n"
       ".数据类型 LARGE_INTEGER_u, , union _LARGE_INTEGER.u；sizeof 8\n"
       "    .成员 LowPart, 整数型, , , DWORD\n"
       "    .成员 HighPart, 整数型, , , LONG\n"
       ".数据类型 LARGE_INTEGER, , LARGE_INTEGER；sizeof 8\n"
       "    .成员 u, LARGE_INTEGER_u, , , union _LARGE_INTEGER.u；共用体：LowPart、u、QuadPart、HighPart\n"
       ".数据类型 SDKREC, , SDKREC；sizeof 48\n"
       "    .成员 pt, POINT, , , POINT\n"
       "    .成员 rc, RECT, , , RECT\n"
       "    .成员 li, LARGE_INTEGER, , , LARGE_INTEGER\n"
       "    .成员 more, POINT, , \"2\", POINT [2]\n"},
      {"an SDK record with bit-fields, whose storage units the table does not give: bytes, here one alternative of a union (e 4; sizeof 12)",
       "typedef struct { char c; LDT_ENTRY e; } HASLDT;\n",
       ".数据类型 LDT_ENTRY_HighWord_Bytes, , struct _LDT_ENTRY.HighWord.Bytes；sizeof 4\n"
       "    .成员 BaseMid, 字节型, , , BYTE\n"
       "    .成员 Flags1, 字节型, , , BYTE\n"
       "    .成员 Flags2, 字节型, , , BYTE\n"
       "    .成员 BaseHi, 字节型, , , BYTE\n"
       ".数据类型 LDT_ENTRY_HighWord, , struct _LDT_ENTRY.HighWord；sizeof 4\n"
       "    .成员 Bytes, LDT_ENTRY_HighWord_Bytes, , , struct _LDT_ENTRY.HighWord.Bytes；共用体：Bytes、Bits\n"
       ".数据类型 LDT_ENTRY, , LDT_ENTRY；sizeof 8\n"
       "    .成员 LimitLow, 短整数型, , , WORD\n"
       "    .成员 BaseLow, 短整数型, , , WORD\n"
       "    .成员 HighWord, LDT_ENTRY_HighWord, , , struct _LDT_ENTRY.HighWord\n"
       ".数据类型 HASLDT, , HASLDT；sizeof 12\n"
       "    .成员 c, 字节型, , , char\n"
       "    .成员 填充1, 字节型, , \"3\"\n"
       "    .成员 e, LDT_ENTRY, , , LDT_ENTRY\n"},
      {"a tag alone names the data type; a flexible array member adds nothing (sizeof 4)",
       "struct VAR { int n; char data[]; };\n",
       ".数据类型 VAR, , struct VAR；sizeof 4\n"
       "    .成员 n, 整数型, , , int\n"},
  };
  // Each case is traced by its description, so a failure names the layout rule it tests.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const Converted converted = convert(c.source);
    // The whole output is compared, fillers and their numbering included.
    EXPECT_EQ(converted.dataTypes, c.expected);
    // Every record in these cases must be written; on failure the reasons it was not are printed.
    EXPECT_EQ(converted.summary.notWrittenCount(), 0u) << notWritten(converted.summary);
  }
}

// C's types and Easy Language's, by size (f 6, j 16, x 48, r 56, t 72, u 80,
// v 88, w 94, y 100; sizeof 104).
TEST(DataTypesOfTextTest, MapsCTypesByTheirSizes) {
  // One record with each kind of C type: sizes 1, 2, 4 and 8 pick 字节型, 短整数型, 整数型 and 长整数型,
  // pointers and enums count as 4-byte integers, float and double pick 小数型 and 双精度小数型, and arrays
  // keep their element type with the dimensions in the fourth column.
  const Converted converted = convert(
      "typedef struct { char a; BYTE b; BOOLEAN c; UCHAR d; INT8 e; short f; WORD g; WCHAR h; wchar_t i;\n"
      "  int j; BOOL k; HRESULT l; void *m; HWND n; SIZE_T o; WPARAM p; LPARAM q; enum { E1 } x;\n"
      "  long long r; ULONGLONG s; float t; double u; char v[2][3]; WCHAR w[3]; LPCSTR y; } TYPES;\n");
  // Traced offsets: a to e fill 0 to 5, so f needs 1 filler byte and sits at 6; i ends at 14, so 2
  // filler bytes put j at 16; eight 4-byte members end at 48, x ends at 52, and 4 filler bytes put
  // r at 56, the next multiple of 8; t ends at 76, so u starts at 80 after 4 more; y ends at 104.
  EXPECT_EQ(converted.dataTypes,
            ".数据类型 TYPES, , TYPES；sizeof 104\n"
            "    .成员 a, 字节型, , , char\n"
            "    .成员 b, 字节型, , , BYTE\n"
            "    .成员 c, 字节型, , , BOOLEAN\n"
            "    .成员 d, 字节型, , , UCHAR\n"
            "    .成员 e, 字节型, , , INT8\n"
            "    .成员 填充1, 字节型, , \"1\"\n"
            "    .成员 f, 短整数型, , , short\n"
            "    .成员 g, 短整数型, , , WORD\n"
            "    .成员 h, 短整数型, , , WCHAR\n"
            "    .成员 i, 短整数型, , , wchar_t\n"
            "    .成员 填充2, 字节型, , \"2\"\n"
            "    .成员 j, 整数型, , , int\n"
            "    .成员 k, 整数型, , , BOOL\n"
            "    .成员 l, 整数型, , , HRESULT\n"
            "    .成员 m, 整数型, , , void *\n"
            "    .成员 n, 整数型, , , HWND\n"
            "    .成员 o, 整数型, , , SIZE_T\n"
            "    .成员 p, 整数型, , , WPARAM\n"
            "    .成员 q, 整数型, , , LPARAM\n"
            "    .成员 x, 整数型, , , enum { E1 }\n"
            "    .成员 填充3, 字节型, , \"4\"\n"
            "    .成员 r, 长整数型, , , long long\n"
            "    .成员 s, 长整数型, , , ULONGLONG\n"
            "    .成员 t, 小数型, , , float\n"
            "    .成员 填充4, 字节型, , \"4\"\n"
            "    .成员 u, 双精度小数型, , , double\n"
            "    .成员 v, 字节型, , \"2,3\", char [2][3]\n"
            "    .成员 w, 短整数型, , \"3\", WCHAR [3]\n"
            "    .成员 y, 整数型, , , LPCSTR\n");
}

// A name Easy Language would refuse keeps its place under a legal one, with
// the C name in the remark.
TEST(DataTypesOfTextTest, GivesLegalNamesAndKeepsTheCNames) {
  // Leading underscores are dropped, "__" with no letters left becomes C, a name that differs only
  // in case from one already written gets _2, and a later record whose name a made name already
  // took also gets _2; each renamed member keeps its C name in the remark.
  const struct Case {
    const char* what;
    const char* source;
    const char* expected;
  } kCases[] = {
      {"a name that begins with _, and members named so",
       "struct _X { int _reserved; int __; };\n",
       ".数据类型 X, , struct _X；sizeof 8\n"
       "    .成员 reserved, 整数型, , , _reserved；int\n"
       "    .成员 C, 整数型, , , __；int\n"},
      {"a name that a data type written before has, in another case",
       "typedef struct { int a; } Foo;\nstruct foo { int b; };\n",
       ".数据类型 Foo, , Foo；sizeof 4\n"
       "    .成员 a, 整数型, , , int\n"
       ".数据类型 foo_2, , struct foo；sizeof 4\n"
       "    .成员 b, 整数型, , , int\n"},
      {"a made name that a later record's name would take",
       "typedef struct { struct { int x; } m; } R;\ntypedef struct { int y; } R_m;\n",
       ".数据类型 R_m, , R.m；sizeof 4\n"
       "    .成员 x, 整数型, , , int\n"
       ".数据类型 R, , R；sizeof 4\n"
       "    .成员 m, R_m, , , struct\n"
       ".数据类型 R_m_2, , R_m；sizeof 4\n"
       "    .成员 y, 整数型, , , int\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Only the text is compared here; the summary is not checked.
    EXPECT_EQ(convert(c.source).dataTypes, c.expected);
  }
}

// A record without a layout is not written, and the summary says why.
TEST(DataTypesOfTextTest, CountsTheRecordsItCannotLayOut) {
  // Each case leaves exactly one record unwritten, under the reason the summary gives.
  const struct Case {
    const char* what;
    const char* source;
    const char* notWritten;
  } kCases[] = {
      {"a member of an incomplete type", "struct INC;\ntypedef struct { int a; struct INC x; } HASINC;\n",
       "1 layout not known"},
      {"a member of a type nothing declares", "typedef struct { int a; UNKNOWN_T x; } UNK;\n",
       "1 layout not known"},
      {"a long double, which GCC and MSVC size apart", "typedef struct { long double d; } LD;\n",
       "1 compilers differ"},
      {"a packing in a group whose condition has no value",
       "#if 1/0\n#pragma pack(1)\n#endif\ntypedef struct { char c; int i; } DOUBTFUL;\n", "1 layout not known"},
      {"a record without a name", "struct { int a; } object;\n", "1 no name"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const Converted converted = convert(c.source);
    // A record without a layout produces no text at all, not a partial one.
    EXPECT_EQ(converted.dataTypes, "");
    EXPECT_EQ(converted.summary.written, 0u);
    // The whole summary string is compared, so exactly one reason with a count of one must appear.
    EXPECT_EQ(notWritten(converted.summary), c.notWritten);
  }
}

// Bad input ends in a clear count, never in a crash or a guess.
TEST(DataTypesOfTextTest, SurvivesBadInput) {
  // A structure that contains itself is incomplete where it does.
  Converted converted = convert("struct S { int a; struct S s; };\ntypedef struct { int b; } AFTER;\n");
  // The record that contains itself is not written, and the record after it still is, so one bad
  // record does not stop the rest.
  EXPECT_EQ(notWritten(converted.summary), "1 layout not known");
  EXPECT_EQ(converted.summary.written, 1u);

  // A declaration left open at the end of the text: what came before stays.
  converted = convert("typedef struct { int a; } DONE;\ntypedef struct { int b;");
  // The declaration cut off at the end of the text neither appears in the output nor is counted as
  // left out.
  EXPECT_EQ(converted.dataTypes, ".数据类型 DONE, , DONE；sizeof 4\n    .成员 a, 整数型, , , int\n");
  EXPECT_EQ(converted.summary.notWrittenCount(), 0u);

  // 10,000 nested structures: deeper than the reader reads, which reads
  // the declaration past; 200 are written, each under a made name.
  for (const int depth : {10000, 200}) {
    // The source nests depth + 1 records; for depth 1 it reads "typedef struct { struct { int x; }
    // m; } DEEP;", which gives DEEP and one inner record.
    SCOPED_TRACE(depth);
    std::string source = "typedef struct ";
    for (int i = 0; i < depth; ++i) source += "{ struct ";
    source += "{ int x; } m; ";
    for (int i = 0; i < depth; ++i) source += "} m; ";
    // Drops the last "} m; " (5 characters) so the outermost record closes with its typedef name
    // instead.
    source.resize(source.size() - 5);
    source += "} DEEP;\n";
    converted = convert(source);
    EXPECT_EQ(converted.summary.written, depth == 200 ? 201u : 0u);
    EXPECT_EQ(converted.summary.notWrittenCount(), 0u);
  }
}

// The reader keeps the text's records only when asked, with their members
// as written and placed as the compiler places them.
TEST(DataTypesOfTextTest, KeepsTheTextsRecordsWhenAsked) {
  // WCHAR is 2 bytes, so name lies at 2 and ends at 66, and the 4-byte pointer next lies at 68,
  // giving sizeof 72.
  const std::string source = "typedef struct _R { char c; WCHAR name[32]; struct _R *next; } R, *PR;\n";
  // The full SDK table, not the test table, so WCHAR is known.
  const csemantics::SdkTable& sdk = csemantics::windowsSdkTable();
  // Without KeptDeclarations asking for records, none are kept.
  EXPECT_TRUE(csemantics::readDefinitions(source, sdk).records().empty());
  const csemantics::DefinitionList read =
      csemantics::readDefinitions(source, sdk, {}, nullptr, {}, csemantics::KeptDeclarations{.records = true});
  ASSERT_EQ(read.records().size(), 1u);
  const csemantics::RecordOfText& record = read.records().front();
  EXPECT_EQ(record.tag, "_R");
  EXPECT_EQ(record.typedefNames, std::vector<std::string>{"R"});
  // A record's place is the offset of its struct keyword in the source.
  EXPECT_EQ(record.place, source.find("struct"));
  ASSERT_EQ(record.members.size(), 3u);
  const csemantics::DeclaredTypes& types = read.types();
  const struct Case {
    const char* name;
    const char* cType;
    std::uint64_t offset;
    const char* at;  // where its name stands
  } kCases[] = {{"c", "char", 0, "c;"}, {"name", "WCHAR [32]", 2, "name["}, {"next", "struct _R *", 68, "next;"}};
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    SCOPED_TRACE(kCases[i].name);
    EXPECT_EQ(record.members[i].cType, kCases[i].cType);
    // A member's place is the offset of its name in the source.
    EXPECT_EQ(record.members[i].place, source.find(kCases[i].at));
    // Member facts are looked up by the record's type and the member's index, in declaration
    // order.
    const csemantics::DeclaredTypes::MemberFacts member = types.memberFacts(record.type, i);
    EXPECT_EQ(member.name, kCases[i].name);
    EXPECT_EQ(member.offset, kCases[i].offset);
  }
  const std::optional<csemantics::DeclaredTypes::RecordFacts> facts = types.recordFacts(record.type);
  ASSERT_TRUE(facts.has_value());
  EXPECT_EQ(facts->size, 72u);
  // The name member's type is an array of 32 elements, each 2 bytes.
  const std::optional<csemantics::DeclaredTypes::ArrayFacts> array =
      types.arrayFacts(types.memberFacts(record.type, 1).type);
  ASSERT_TRUE(array.has_value());
  EXPECT_EQ(array->count, 32u);
  EXPECT_EQ(types.laid(array->element).size, 2u);
}

}  // namespace
}  // namespace tavrin::datatypes
