// `#include` in C semantics, over files held in memory: where a header is
// looked for, what it gives, and how often it is read.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "TestSdkTable.h"
#include "csemantics/CSemanticsConverter.h"
#include "csemantics/DefinitionReader.h"
#include "csemantics/HeaderSearch.h"
#include "text/CodePage936.h"

namespace tavrin::csemantics {
namespace {

using Files = std::map<std::string, std::string>;

// A folder tree in memory; it counts how often each path is read.
class MemoryFiles {
 public:
  explicit MemoryFiles(Files files) : files_(std::move(files)) {}
  // The reader refers to the files: they stay where they are.
  MemoryFiles(const MemoryFiles&) = delete;
  MemoryFiles& operator=(const MemoryFiles&) = delete;

  HeaderSearch::FileReader reader() {
    return [this](const std::string& path) -> std::optional<Text> {
      ++reads_[path];
      const auto found = files_.find(path);
      if (found == files_.end()) return std::nullopt;
      return found->second;
    };
  }
  [[nodiscard]] int readsOf(const std::string& path) const {
    const auto found = reads_.find(path);
    return found == reads_.end() ? 0 : found->second;
  }

 private:
  Files files_;
  std::map<std::string, int> reads_;
};

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
  return text;
}

struct Case {
  const char* what;
  Files files;
  std::vector<std::string> directories;  // -I
  const char* sourcePath;
  const char* source;
  const char* expected;  // UTF-8
  const char* missing = "";  // the headers the summary names, by a space
  std::size_t notRead = 0;
};

// A header that defines V as `value`, in its own guard.
std::string guarded(const std::string& guard, const std::string& body) {
  return "#ifndef " + guard + "\n#define " + guard + "\n" + body + "\n#endif\n";
}

const Case kCases[] = {
    // Where a header is looked for.
    {"quoted: beside the includer before the -I folders",
     {{"src/cfg.h", "#define V 1"}, {"inc/cfg.h", "#define V 2"}}, {"inc"}, "src/main.h",
     "#include \"cfg.h\"\n#define X V", ".常量 X, \"1\"\r\n"},
    {"angle: the -I folders alone", {{"src/cfg.h", "#define V 1"}, {"inc/cfg.h", "#define V 2"}}, {"inc"},
     "src/main.h", "#include <cfg.h>\n#define X V", ".常量 X, \"2\"\r\n"},
    {"quoted: the -I folders when not beside", {{"inc/cfg.h", "#define V 2"}}, {"inc"}, "src/main.h",
     "#include \"cfg.h\"\n#define X V", ".常量 X, \"2\"\r\n"},
    {"the -I folders in their order", {{"a/cfg.h", "#define V 1"}, {"b/cfg.h", "#define V 2"}}, {"b", "a"},
     "main.h", "#include <cfg.h>\n#define X V", ".常量 X, \"2\"\r\n"},
    {"a header's own quoted include looks beside that header",
     {{"inc/lib/lib.h", "#include \"config.h\"\n#define LIB_V (CONFIG_V * 10)"},
      {"inc/lib/config.h", "#define CONFIG_V 3"},
      {"inc/config.h", "#define CONFIG_V 4"},
      {"src/config.h", "#define CONFIG_V 5"}},
     {"inc"}, "src/main.h", "#include <lib/lib.h>\n#define X LIB_V", ".常量 X, \"30\"\r\n"},
    {"folders and dots in the name", {{"inc/sub/cfg.h", "#define V 7"}}, {"inc/"}, "src/main.h",
     "#include \"../inc/./sub/cfg.h\"\n#define X V", ".常量 X, \"7\"\r\n"},
    {"standard input: quoted names from the current folder", {{"cfg.h", "#define V 1"}}, {}, "",
     "#include \"cfg.h\"\n#define X V", ".常量 X, \"1\"\r\n"},

    // What a header gives: its definitions, enumerators and constant objects
    // serve the source's values, and none of them gives a line.
    {"a header's names serve, and give no line",
     {{"h.h", "#define BASE 100 // base\nenum { E_ONE = 1 };\nstatic const int K = 5;\n#define F(x) ((x) + 1)"}}, {},
     "main.h", "#include \"h.h\"\n#define X F(BASE + E_ONE)", ".常量 X, \"102\"\r\n"},
    {"a definition of the source after the header's replaces it", {{"h.h", "#define V 1\n#define W 1"}}, {},
     "main.h", "#include \"h.h\"\n#undef V\n#define V 2\n#define W 3", ".常量 V, \"2\"\r\n.常量 W, \"3\"\r\n"},
    {"a header's definition after the source's replaces it", {{"h.h", "#undef V\n#define V 1"}}, {}, "main.h",
     "#define V 2\n#include \"h.h\"\n#define X V", ".常量 X, \"1\"\r\n"},
    {"a header's #undef removes the source's name", {{"h.h", "#undef V"}}, {}, "main.h",
     "#define V 2\n#include \"h.h\"\n#define X V", ".常量 X, , , 无法计算：未定义的名称 V：V\r\n"},
    {"conditions after the include see the header's names", {{"cfg.h", "#define HAVE_WIDE 1"}}, {}, "main.h",
     "#include \"cfg.h\"\n#if HAVE_WIDE\n#define CH 2\n#else\n#define CH 1\n#endif", ".常量 CH, \"2\"\r\n"},
    {"an enumeration whose body is a header", {{"colors.def", "RED = 3,\nGREEN,\n"}}, {}, "main.h",
     "enum Color {\n#include \"colors.def\"\n  BLUE\n};\n#define X (GREEN * 10)",
     ".常量 BLUE, \"5\", , enum Color\r\n.常量 X, \"40\"\r\n"},
    {"a header left open is closed at its own end", {{"open.h", "#if 0\n#define V 1\n"}}, {}, "main.h",
     "#include \"open.h\"\n#define A 1", ".常量 A, \"1\"\r\n"},
    {"an include in a group not taken reads nothing", {{"h.h", "#define V 1"}}, {}, "main.h",
     "#if 0\n#include \"h.h\"\n#include \"nope.h\"\n#endif\n#define X V",
     ".常量 X, , , 无法计算：未定义的名称 V：V\r\n"},

    // What is on disk wins over the SDK table (CCHILDREN_TITLEBAR is 5 there,
    // from winuser.h, whose guard _WINUSER_ the table defines).
    {"an SDK header on disk wins over the table",
     {{"sdk/winuser.h", guarded("_WINUSER_", "#define CCHILDREN_TITLEBAR 6")}}, {"sdk"}, "main.h",
     "#include <winuser.h>\n#define X CCHILDREN_TITLEBAR", ".常量 X, \"6\"\r\n"},
    {"an SDK header not on disk is the table's", {}, {"sdk"}, "main.h",
     "#include <winuser.h>\n#include <WinUser.h>\n#define X CCHILDREN_TITLEBAR", ".常量 X, \"5\"\r\n"},
    {"an SDK name the disk's header does not define is not the table's",
     {{"sdk/winuser.h", guarded("_WINUSER_", "#define OTHER 1")}}, {"sdk"}, "main.h",
     "#include <winuser.h>\n#define X CCHILDREN_TITLEBAR",
     ".常量 X, , , 无法计算：未定义的名称 CCHILDREN_TITLEBAR：CCHILDREN_TITLEBAR\r\n"},

    {"an SDK guard that the table has from another header is that header's",
     {{"sdk/other.h", guarded("_WINUSER_", "#define CCHILDREN_TITLEBAR 7")}}, {"sdk"}, "main.h",
     "#include <other.h>\n#define X CCHILDREN_TITLEBAR", ".常量 X, \"5\"\r\n"},

    // The source's own text, included again through a header, is the
    // source's: its definitions there give lines.
    {"the source included again by its own header", {{"first.h", guarded("FIRST_H", "#include \"main.h\"")}}, {}, "main.h",
     "#include \"first.h\"\n#ifndef MAIN_H\n#define MAIN_H\n#define A 1 // a\nenum { E = 2 };\n#endif",
     ".常量 A, \"1\", , a\r\n.常量 E, \"2\", , enum\r\n"},

    // Headers not found.
    {"headers neither found nor the SDK's are named once each", {}, {"inc"}, "main.h",
     "#include \"nope.h\"\n#include <zlib.h>\n#include \"nope.h\"\n#include <winuser.h>\n#define A 1",
     ".常量 A, \"1\"\r\n", "\"nope.h\" <zlib.h>"},

    // How often a header is read: as often as the compiler finds something
    // in it.
    {"a guarded header is empty the second time", {{"g.h", guarded("G_H", "#define V 1")}}, {}, "main.h",
     "#include \"g.h\"\n#undef V\n#include \"g.h\"\n#define X V",
     ".常量 X, , , 无法计算：未定义的名称 V：V\r\n"},
    {"#pragma once: read once", {{"p.h", "#pragma once\n#define V 1"}}, {}, "main.h",
     "#include \"p.h\"\n#undef V\n#include \"p.h\"\n#define X V", ".常量 X, , , 无法计算：未定义的名称 V：V\r\n"},
    {"#pragma once in a group not taken does nothing", {{"p.h", "#if 0\n#pragma once\n#endif\n#define V 1"}}, {},
     "main.h", "#include \"p.h\"\n#undef V\n#include \"p.h\"\n#define X V", ".常量 X, \"1\"\r\n"},
    {"a header without a guard is read each time", {{"u.h", "#define V 1"}}, {}, "main.h",
     "#include \"u.h\"\n#undef V\n#include \"u.h\"\n#define X V", ".常量 X, \"1\"\r\n"},
    {"a guard removed: read again", {{"g.h", guarded("G_H", "#define V 1")}}, {}, "main.h",
     "#include \"g.h\"\n#undef G_H\n#undef V\n#include \"g.h\"\n#define X V", ".常量 X, \"1\"\r\n"},
    {"a guard that does not enclose everything: the rest is read again",
     {{"g.h", guarded("G_H", "#define V 1") + "#undef V\n"}}, {}, "main.h",
     "#include \"g.h\"\n#define V 2\n#include \"g.h\"\n#define X V", ".常量 X, , , 无法计算：未定义的名称 V：V\r\n"},
    {"the two spellings of a path are one file", {{"inc/p.h", "#pragma once\n#define V 1"}}, {"inc"}, "main.h",
     "#include <p.h>\n#undef V\n#include \"inc/../inc/p.h\"\n#define X V",
     ".常量 X, , , 无法计算：未定义的名称 V：V\r\n"},

    // Cycles end.
    {"a cycle of guarded headers",
     {{"a.h", guarded("A_H", "#include \"b.h\"\n#define A_V (B_V + 1)")},
      {"b.h", guarded("B_H", "#include \"a.h\"\n#define B_V 1")}},
     {}, "main.h", "#include \"a.h\"\n#define X A_V", ".常量 X, \"2\"\r\n"},
    {"a header that includes itself ends at the depth bound", {{"self.h", "#include \"self.h\"\n#define V 1"}}, {},
     "main.h", "#include \"self.h\"\n#define X V", ".常量 X, \"1\"\r\n", "", 1},
    {"a source that includes itself, guarded", {}, {}, "main.h",
     "#ifndef MAIN_H\n#define MAIN_H\n#include \"main.h\"\n#define A 1\n#endif", ".常量 A, \"1\"\r\n"},

    // #include MACRO is expanded as the compiler expands it.
    {"a computed quoted name", {{"cfg.h", "#define V 1"}}, {}, "main.h",
     "#define CFG \"cfg.h\"\n#include CFG\n#define X V", ".常量 CFG, \"“cfg.h”\"\r\n.常量 X, \"1\"\r\n"},
    {"a computed angle name", {{"inc/sub/cfg.h", "#define V 2"}}, {"inc"}, "main.h",
     "#define SYS <sub/cfg.h>\n#include SYS\n#define X V",
     ".常量 SYS, , , 无法计算：表达式中不该有 <：<sub/cfg.h>\r\n.常量 X, \"2\"\r\n"},
    {"a computed name that is no header name", {}, {}, "main.h", "#include NOPE\n#include\n#define A 1",
     ".常量 A, \"1\"\r\n", "", 2},
};

TEST(IncludesTest, HeadersAreFoundAndReadAsTheCompilerDoes) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    MemoryFiles files(c.files);
    const HeaderSearch search(c.directories, files.reader());
    const Conversion conversion =
        convertWithCSemantics(c.source, test::testSdkTable(), 1, {}, &search, c.sourcePath);
    EXPECT_EQ(toUtf8(conversion.declarations), c.expected);
    EXPECT_EQ(joined(conversion.summary.missingHeaders), c.missing);
    EXPECT_EQ(conversion.summary.includesNotRead, c.notRead);
  }
}

// The window converts pasted text: there is no file and no folder, and an
// #include reads nothing; the SDK table still answers for its headers.
TEST(IncludesTest, WithoutAHeaderSearchNothingIsRead) {
  const Conversion conversion = convertWithCSemantics(
      "#include \"cfg.h\"\n#include <winuser.h>\n#define X CCHILDREN_TITLEBAR\n#define Y V", test::testSdkTable());
  EXPECT_EQ(toUtf8(conversion.declarations),
            ".常量 X, \"5\"\r\n.常量 Y, , , 无法计算：未定义的名称 V：V\r\n");
  EXPECT_EQ(joined(conversion.summary.missingHeaders), "\"cfg.h\"");
}

TEST(IncludesTest, EachPathIsReadFromTheFilesOnce) {
  MemoryFiles files(Files{{"inc/g.h", guarded("G_H", "#define V 1")}, {"inc/p.h", "#pragma once\n#define W 1"}});
  const HeaderSearch search({"inc"}, files.reader());
  const Conversion conversion = convertWithCSemantics(
      "#include <g.h>\n#include \"g.h\"\n#include <g.h>\n#include <p.h>\n#include <p.h>\n#include <no.h>\n"
      "#include <no.h>\n#define X (V + W)",
      test::testSdkTable(), 1, {}, &search, "main.h");
  EXPECT_EQ(toUtf8(conversion.declarations), ".常量 X, \"2\"\r\n");
  EXPECT_EQ(files.readsOf("inc/g.h"), 1);
  EXPECT_EQ(files.readsOf("g.h"), 1);  // beside main.h, for "g.h": not there
  EXPECT_EQ(files.readsOf("inc/p.h"), 1);
  EXPECT_EQ(files.readsOf("inc/no.h"), 1);
}

// A header's definitions keep the lines of their own file, and only the
// source's are the source's; the counts of the summary are the source's.
TEST(IncludesTest, AHeadersDefinitionsAreOfItsOwnText) {
  MemoryFiles files(Files{{"h.h", "// header\n\n#define H 1\n#if 0\n#define NOT_TAKEN 1\n#endif\n#define SHARED 1\n"}});
  const HeaderSearch search({}, files.reader());
  const DefinitionList list =
      readDefinitions("#define S 1\n#include \"h.h\"\n#define SHARED 2\n", test::testSdkTable(), {}, &search, "main.h");
  ASSERT_EQ(list.size(), 4u);
  const struct {
    const char* name;
    std::size_t line;
    bool fromSource;
    bool stands;
  } kExpected[] = {{"S", 1, true, true}, {"H", 3, false, true}, {"SHARED", 7, false, false}, {"SHARED", 3, true, true}};
  for (std::size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(kExpected[i].name);
    EXPECT_EQ(list[i].name(), kExpected[i].name);
    EXPECT_EQ(list[i].line(), kExpected[i].line);
    EXPECT_EQ(list[i].fromSource, kExpected[i].fromSource);
    EXPECT_EQ(list[i].stands, kExpected[i].stands);
  }
  EXPECT_EQ(list.summary().notTaken, 0u);
}

// The summary counts what the source's own directives did: a header's
// groups not taken, `#undef`s, unreadable conditions and open groups are
// its own business.
TEST(IncludesTest, TheSummaryCountsTheSourcesOwnDirectives) {
  MemoryFiles files(Files{{"h.h", "#if 0\n#define N 1\n#endif\n#define TMP 1\n#undef TMP\n#undef SOURCE_NAME\n"
                                  "#if 1 / 0\n#define BAD 1\n#endif\n#else\n#if 1\n"}});
  const HeaderSearch search({}, files.reader());
  const char* const source = "#define SOURCE_NAME 1\n#include \"h.h\"\n#define A 1\n";
  const Conversion conversion = convertWithCSemantics(source, test::testSdkTable(), 1, {}, &search, "main.h");
  EXPECT_EQ(toUtf8(conversion.declarations), ".常量 A, \"1\"\r\n");
  EXPECT_EQ(conversion.summary.notTaken, 0u);
  EXPECT_EQ(conversion.summary.undefined, 0u);
  EXPECT_EQ(conversion.summary.conditionalProblems, 0u);
  // The source's own, after the header, are counted.
  const Conversion own = convertWithCSemantics(std::string(source) + "#undef TMP\n#if 0\n#define B 1\n#endif\n#endif\n",
                                               test::testSdkTable(), 1, {}, &search, "main.h");
  EXPECT_EQ(own.summary.notTaken, 1u);
  EXPECT_EQ(own.summary.undefined, 1u);
  EXPECT_EQ(own.summary.conditionalProblems, 1u);
}

// The header's text lives as long as the list: the file reader's string is
// gone once it has answered.
TEST(IncludesTest, AHeadersTextLivesWithTheList) {
  const HeaderSearch search({}, [](const std::string& path) -> std::optional<Text> {
    if (path != "h.h") return std::nullopt;
    return std::string("#define LONG_NAME_OF_A_MACRO_FROM_A_HEADER \\\n  (1 + \\\n 2)\n");
  });
  const DefinitionList list = readDefinitions("#include \"h.h\"\n", test::testSdkTable(), {}, &search, "m.h");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name(), "LONG_NAME_OF_A_MACRO_FROM_A_HEADER");
  EXPECT_EQ(spellTokens(list.macroOf(list[0]).body), "(1 + 2)");
}

// A chain of headers deeper than the bound: the includes past it are read
// past and counted, and the rest of every header is read.
TEST(IncludesTest, IncludesNestAtMostToTheBound) {
  constexpr std::size_t kChain = kMostIncludeDepth + 50;
  Files chain;
  for (std::size_t i = 0; i < kChain; ++i) {
    const std::string number = std::to_string(i);
    std::string text = "#include \"h";
    text.append(std::to_string(i + 1)).append(".h\"\n#define V").append(number).append(" ").append(number);
    chain[std::string("h").append(number).append(".h")] = std::move(text);
  }
  MemoryFiles files(std::move(chain));
  const HeaderSearch search({}, files.reader());
  const Conversion conversion = convertWithCSemantics(
      "#include \"h0.h\"\n#define LAST_READ V199\n#define FIRST_NOT_READ V200\n", test::testSdkTable(), 1, {},
      &search, "main.h");
  EXPECT_EQ(toUtf8(conversion.declarations),
            ".常量 LAST_READ, \"199\"\r\n.常量 FIRST_NOT_READ, , , 无法计算：未定义的名称 V200：V200\r\n");
  EXPECT_EQ(conversion.summary.includesNotRead, 1u);
  EXPECT_EQ(files.readsOf("h199.h"), 1);
  EXPECT_EQ(files.readsOf("h200.h"), 0);  // past the bound, not even looked for
}

// Two headers that include each other twice, without a guard, would be
// read 2^200 times: past a bound on what the headers cost, the rest are read
// past and counted, and the conversion ends in its own time.
TEST(IncludesTest, HeadersThatMultiplyEndWithinTheBound) {
  MemoryFiles files(Files{{"a.h", "#include \"b.h\"\n#include \"b.h\"\n#define A 1\n"},
                          {"b.h", "#include \"a.h\"\n#include \"a.h\"\n#define B 2\n"}});
  const HeaderSearch search({}, files.reader());
  const Conversion conversion = convertWithCSemantics("#include \"a.h\"\n#define X (A + B)\n",
                                                      test::testSdkTable(), 1, {}, &search, "main.h");
  EXPECT_EQ(toUtf8(conversion.declarations), ".常量 X, \"3\"\r\n");
  // Each reading costs its bytes and kIncludeCost: the bound allows this many.
  const std::size_t readings = kMostIncludedBytes / (kIncludeCost + 38);
  EXPECT_GT(conversion.summary.includesNotRead, 0u);
  EXPECT_LE(conversion.summary.includesNotRead, 2 * readings);
}

TEST(IncludesTest, TheSearchLooksWhereACompilerLooks) {
  const HeaderSearch search({"inc", "C:\\sdk\\", "/opt/x"}, [](const std::string&) { return std::nullopt; });
  const struct {
    const char* name;
    bool quoted;
    const char* includer;
    const char* expected;
  } kCases[] = {
      {"a.h", true, "src/m.h", "src/a.h inc/a.h C:/sdk/a.h /opt/x/a.h"},
      {"a.h", false, "src/m.h", "inc/a.h C:/sdk/a.h /opt/x/a.h"},
      {"a.h", true, "", "a.h inc/a.h C:/sdk/a.h /opt/x/a.h"},
      {"sys\\a.h", true, "src\\m.h", "src/sys/a.h inc/sys/a.h C:/sdk/sys/a.h /opt/x/sys/a.h"},
      {"../a.h", true, "src/m.h", "a.h a.h C:/a.h /opt/a.h"},
      {"../../a.h", true, "m.h", "../../a.h ../a.h C:/a.h /a.h"},
      // A whole path is itself only.
      {"/usr/a.h", true, "src/m.h", "/usr/a.h"},
      {"D:\\a.h", false, "src/m.h", "D:/a.h"},
      {"\\\\server\\share\\a.h", false, "src/m.h", "//server/share/a.h"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(joined(search.candidates(c.name, c.quoted, c.includer)), c.expected);
  }
}

}  // namespace
}  // namespace tavrin::csemantics
