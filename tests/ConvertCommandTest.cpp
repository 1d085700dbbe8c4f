/*
 * Runs runConvertCommand end to end with in-memory streams and checks its exit status, standard
 * output and standard error. run feeds a string as standard input and collects both outputs, and
 * line builds an expected declaration line so that expectations stay short. The fixture gives each
 * test a fresh temporary folder, and file writes headers into it by UTF-8 name. Across the tests,
 * status 0 means success, 1 means an input could not be read or was refused, and 2 means a usage
 * error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ConvertCommand.h"
#include "SampleDefines.h"
#include "text/CodePage936.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// Everything one command run produced: the returned status and the full text written to each
// stream.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// The input defaults to empty, so a test that names only files still sees an empty standard input.
// The streams are local, so separate calls never share state.
Outcome run(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  const int status = runConvertCommand(args, in, out, err);
  return {status, out.str(), err.str()};
}

// Builds an expected line: fixed prefix bytes, a space, the name, ", ", the value in double
// quotes, then CRLF. For example, line("A", "1") ends in " A, \"1\"\r\n". Lines with a remark or
// an unevaluated field do not fit this shape, so tests spell those out in full.
std::string line(const std::string& name, const std::string& value) {
  return ".\xB3\xA3\xC1\xBF " + name + ", \"" + value + "\"\r\n";
}

// A folder of its own for each test, removed with everything in it.
class ConvertCommandTest : public ::testing::Test {
 protected:
  // The folder is named after the running test, so no two tests share one. remove_all runs first
  // so that leftovers from an earlier run that never reached TearDown cannot change the result.
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() / ("tavrin-convert-test-" + std::string(test->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Writes a file and returns its name as the command takes it, in UTF-8.
  std::string file(const std::u8string& name, const std::string& bytes) const {
    // The name is a u8string, so non-ASCII names such as the Chinese one below reach the file
    // system intact.
    const fs::path path = folder_ / name;
    // Binary mode keeps bytes such as \r\n and \0 exactly as given. The temporary stream is closed
    // at the end of this statement, so the file is complete before any run reads it.
    std::ofstream(path, std::ios::binary) << bytes;
    const std::u8string utf8 = path.u8string();
    // Copies the char8_t bytes into a std::string, because the command takes its arguments as
    // UTF-8 bytes.
    return std::string(utf8.begin(), utf8.end());
  }

  fs::path folder_;
};

// With no arguments the command reads standard input.
TEST_F(ConvertCommandTest, ConvertsStandardInput) {
  const Outcome outcome = run({}, std::string(kSampleDefines));
  EXPECT_EQ(outcome.status, 0);
  // The whole output for the sample is exactly 149 bytes. This test then compares only its first
  // line.
  EXPECT_EQ(outcome.out.size(), 149u);
  EXPECT_EQ(outcome.out.substr(0, line("MB_OK", "0").size()), line("MB_OK", "0"));
  EXPECT_EQ(outcome.err, "");
}

TEST_F(ConvertCommandTest, ConvertsFilesInTheOrderGiven) {
  const std::string a = file(u8"a.h", "#define A 1\r\n");
  const std::string b = file(u8"b.h", "#define B 2\r\n");
  // "-" stands for standard input at its place among the files. The output follows the argument
  // order B, S, A. The piped definition has no line end and still converts.
  const Outcome ordered = run({b, "-", a}, "#define S 3");
  EXPECT_EQ(ordered.status, 0);
  EXPECT_EQ(ordered.out, line("B", "2") + line("S", "3") + line("A", "1"));
}

TEST_F(ConvertCommandTest, DoubleDashEndsTheOptions) {
  (void)file(u8"--utf8", "#define D 0xd");
  const fs::path before = fs::current_path();
  fs::current_path(folder_);
  // The file is literally named "--utf8". After "--" it is read as a relative file name rather
  // than an option, which is why the current folder is switched to the test folder first.
  const Outcome outcome = run({"--", "--utf8"});
  // The current folder is restored right after the run, before any expectation, so later tests see
  // the original folder.
  fs::current_path(before);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, line("D", "13"));
}

TEST_F(ConvertCommandTest, FileWithAChineseName) {
  // Passes the UTF-8 bytes of a Chinese file name. The command must open the file by that name,
  // and 0xC comes out as 12.
  const std::string name = file(u8"常量.h", "#define C 0xC");
  const Outcome outcome = run({name});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, line("C", "12"));
}

TEST_F(ConvertCommandTest, UnreadableFileWritesNothing) {
  const std::string good = file(u8"good.h", "#define A 1");
  const std::string missing = (folder_ / "missing.h").string();
  // The readable file comes first. The empty output shows that nothing is written unless every
  // input can be read, and the error names the file that failed.
  const Outcome outcome = run({good, missing});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_NE(outcome.err.find("missing.h"), std::string::npos) << outcome.err;
}

TEST_F(ConvertCommandTest, FolderIsRefused) {
  // A folder given where a file is expected is refused with status 1, and the error carries the
  // program's "tavrin-convert: " prefix.
  const Outcome outcome = run({(folder_).string()});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_NE(outcome.err.find("tavrin-convert: "), std::string::npos);
}

TEST_F(ConvertCommandTest, ZeroByteIsRefusedNotTruncated) {
  const std::string good = file(u8"good.h", "#define A 1");
  // The explicit length 23 keeps the embedded \0. "#define A 1" is 11 bytes, so the NUL sits at
  // offset 11, which the error must report.
  const std::string binary = file(u8"binary.h", std::string("#define A 1\0#define B 2", 23));
  const Outcome outcome = run({good, binary});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_NE(outcome.err.find("binary.h"), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find("offset 11"), std::string::npos) << outcome.err;

  // A NUL on standard input is refused the same way, and the error names the source as "standard
  // input".
  const Outcome piped = run({}, std::string("a\0b", 3));
  EXPECT_EQ(piped.status, 1);
  EXPECT_NE(piped.err.find("standard input"), std::string::npos) << piped.err;
}

TEST_F(ConvertCommandTest, Utf8InAndOut) {
  // With --utf8 the input is read as UTF-8 and the output is written as UTF-8. The name's bytes
  // come through unchanged, 0x10 becomes 16, and the trailing comment gives no field in this
  // reading.
  const Outcome outcome = run({"--utf8"}, "#define \xE5\xB8\xB8 0x10 // 常\n");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, ".\xE5\xB8\xB8\xE9\x87\x8F \xE5\xB8\xB8, \"16\"\r\n");
}

TEST_F(ConvertCommandTest, Utf8CharactersOutsideTheCodePageAreWarnedOf) {
  // A four-byte UTF-8 character that the code page lacks becomes "?" in the name. The run still
  // succeeds, but a warning is written.
  const Outcome outcome = run({"--utf8"}, "#define A\xF0\x9F\x98\x80 1");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, ".\xE5\xB8\xB8\xE9\x87\x8F A?, \"1\"\r\n");
  EXPECT_NE(outcome.err.find("warning"), std::string::npos);
}

TEST_F(ConvertCommandTest, InvalidUtf8IsRefused) {
  // \xC3 opens a two-byte UTF-8 sequence, but a space follows instead of a continuation byte. The
  // input is refused with status 1 and nothing is written.
  const Outcome outcome = run({"--utf8"}, "#define A\xC3 1");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_NE(outcome.err.find("UTF-8"), std::string::npos);
}

TEST_F(ConvertCommandTest, EnginesGiveTheSameResult) {
  // The default run's output is the reference that each named engine must reproduce byte for byte.
  const std::string expected = run({}, std::string(kSampleDefines)).out;
  EXPECT_EQ(run({"--engine=portable"}, std::string(kSampleDefines)).out, expected);
  EXPECT_EQ(run({"--engine=auto"}, std::string(kSampleDefines)).out, expected);
#ifdef _WIN32
  EXPECT_EQ(run({"--engine=vbscript"}, std::string(kSampleDefines)).out, expected);
#else
  // Off Windows, asking for the vbscript engine is a usage error (status 2), and the message names
  // VBScript.RegExp.
  const Outcome outcome = run({"--engine=vbscript"}, std::string(kSampleDefines));
  EXPECT_EQ(outcome.status, 2);
  EXPECT_NE(outcome.err.find("VBScript.RegExp"), std::string::npos);
#endif
}

// Each case pairs an argument list with a fragment its error must contain. The "--help --bogus"
// case shows that --help does not hide a bad option. The last case shows that every error gets its
// own "tavrin-convert: " line.
const struct UsageCase {
  std::vector<std::string> args;
  const char* inError;
} kUsageCases[] = {
    {{"--bogus"}, "unknown option '--bogus'"},
    {{"-x", "a.h"}, "unknown option '-x'"},
    {{"--engine=perl"}, "unknown engine 'perl'"},
    {{"--engine="}, "unknown engine ''"},
    {{"--values=dec"}, "unknown value reading 'dec'"},
    {{"--values="}, "unknown value reading ''"},
    {{"--values"}, "option '--values' needs a value: --values=VALUE"},
    {{"--utf8=yes"}, "option '--utf8' takes no value"},
    {{"--help", "--bogus"}, "unknown option '--bogus'"},
    // The compiler's macro options, which C semantics alone reads.
    {{"-DUNICODE"}, "-D needs --values=c"},
    {{"-U", "_WIN32", "--values=hex"}, "-U needs --values=c"},
    {{"--values=c", "-D"}, "option '-D' needs a value"},
    {{"--values=c", "-D1X"}, "-D '1X': a macro name must begin it"},
    {{"--values=c", "-D", "=1"}, "-D '=1': a macro name must begin it"},
    {{"--values=c", "-DX 1"}, "-D 'X 1': expected NAME or NAME=VALUE"},
    {{"--values=c", "-DF(x"}, "-D 'F(x': expected NAME or NAME=VALUE"},
    {{"--values=c", "-UX=1"}, "-U 'X=1': -U takes a macro name alone"},
    {{"--values=c", "-imacros"}, "option '-imacros' needs a value"},
    {{"-I", "inc"}, "-I needs --values=c"},
    {{"-Iinc", "--values=hex"}, "-I needs --values=c"},
    {{"--values=c", "-I"}, "option '-I' needs a value"},
    {{"--values=c", "-I", ""}, "-I '': a folder must follow -I"},
    // Every bad option is reported, not only the first.
    {{"--bogus", "--engine=perl"}, "unknown option '--bogus'\n"
                                   "tavrin-convert: unknown engine 'perl'\n"},
};

TEST_F(ConvertCommandTest, UsageErrorsGiveStatusTwoAndAHint) {
  for (const UsageCase& c : kUsageCases) {
    SCOPED_TRACE(c.inError);
    // Valid input is supplied, so a usage error that went unnoticed would show up as output.
    const Outcome outcome = run(c.args, "#define A 1");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find(c.inError), std::string::npos) << outcome.err;
    // Every usage error must also point to --help.
    EXPECT_NE(outcome.err.find("--help"), std::string::npos);
  }
}

TEST_F(ConvertCommandTest, HexValuesAreTheDefaultByteForByte) {
  const Outcome plain = run({}, std::string(kSampleDefines));
  const Outcome hex = run({"--values=hex"}, std::string(kSampleDefines));
  EXPECT_EQ(hex.status, 0);
  // Explicit --values=hex must give output identical to the default.
  EXPECT_EQ(hex.out, plain.out);
  EXPECT_EQ(hex.err, "");
  // 1000 is read as hexadecimal there, as the button reads it.
  EXPECT_EQ(run({"--values=hex"}, "#define A 1000").out, line("A", "4096"));
}

// Trace of the source: A is 1000 and B is (A + 1) = 1001. F (function-like) and E (empty) are
// skipped. The second A is a redefinition. D divides by zero. G sits under #if 0, H is #undef'd,
// and the stray #else is a conditional-directive problem. Written: B, A, D, with A placed at its
// later definition.
TEST_F(ConvertCommandTest, CValuesWithASummaryPerFile) {
  const std::string source =
      "#define A 1000\n#define B (A + 1)\n#define F(x) x\n#define E\n#define A 1000\n#define D (1/0)\n"
      "#if 0\n#define G 1\n#endif\n#undef H\n#else\n";
  const Outcome outcome = run({"--values=c"}, source);
  EXPECT_EQ(outcome.status, 0);
  // D cannot be evaluated, yet it still gives a line: the value field is left empty and the reason
  // is the last field.
  EXPECT_EQ(outcome.out, line("B", "1001") + line("A", "1000") +
                             fromUtf8(".常量 D, , , 无法计算：除数为零：(1/0)\r\n"));
  // The summary goes to standard error, one line per input. Counts of 1 take the singular noun ("1
  // redefinition", "0 redefinitions").
  EXPECT_EQ(outcome.err,
            "tavrin-convert: standard input: 3 constants written (0 enumerators, 0 constant objects), 1 could not be evaluated; "
            "2 definitions skipped (1 function-like, 1 empty); 1 redefinition; "
            "1 definition in groups not taken; 1 name removed by #undef; 1 conditional-directive problem; 0 constant objects without a line; 0 declarations read past\n");

  // --quiet drops only the summary. The declaration lines stay the same.
  const Outcome quiet = run({"--values=c", "--quiet"}, source);
  EXPECT_EQ(quiet.out, outcome.out);
  EXPECT_EQ(quiet.err, "");

  const std::string a = file(u8"a.h", "#define A 1\r\n#define A 2\r\n#define B 2\r\n");
  // A function's body is a declaration read past.
  const std::string b = file(u8"b.h", "#define F(x) x\r\nint f(void) { return 0; }\r\n");
  // With several files, each one gets its own summary line, prefixed by its path as given. a.h
  // redefines A (1, then 2). b.h has one function-like macro and one function body.
  const Outcome files = run({"--values=c", a, b});
  EXPECT_EQ(files.status, 0);
  EXPECT_EQ(files.err,
            "tavrin-convert: " + a + ": 2 constants written (0 enumerators, 0 constant objects), 0 could not be evaluated; "
            "0 definitions skipped (0 function-like, 0 empty); 1 redefinition; "
            "0 definitions in groups not taken; 0 names removed by #undef; 0 conditional-directive problems; 0 constant objects without a line; 0 declarations read past\n"
            "tavrin-convert: " + b + ": 0 constants written (0 enumerators, 0 constant objects), 0 could not be evaluated; "
            "1 definition skipped (1 function-like, 0 empty); 0 redefinitions; "
            "0 definitions in groups not taken; 0 names removed by #undef; 0 conditional-directive problems; 0 constant objects without a line; 1 declaration read past\n");
}

// The real SDK table is linked: its macros, enumerators and types resolve.
TEST_F(ConvertCommandTest, CValuesKnowTheWindowsSdk) {
  // Each case is a one-line source and the decimal value X must take, resolved through the SDK
  // table.
  const struct Case {
    const char* source;
    const char* value;
  } kCases[] = {
      {"#define X (WM_USER + 1)", "1025"},
      {"#define X MB_ICONERROR", "16"},
      {"#define X INVALID_HANDLE_VALUE", "-1"},
      {"#define X E_FAIL", "-2147467259"},
      {"#define X MAKEINTRESOURCEA(5)", "5"},
      {"#define X ((DWORD)-1)", "-1"},
      {"#define X sizeof(RECT)", "16"},
      {"#define X COINIT_APARTMENTTHREADED", "2"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.source);
    // --quiet keeps standard error empty of summaries, so only the output line is compared.
    const Outcome outcome = run({"--values=c", "--quiet"}, c.source);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, line("X", c.value));
  }
  // A TEXT("...") string converts to a text constant rather than a number.
  EXPECT_EQ(run({"--values=c", "--quiet"}, "#define S TEXT(\"ab\")").out,
            fromUtf8(".常量 S, \"“ab”\"\r\n"));
}

// -D, -U and -imacros, in their order, before every file: they change what
// the files' own conditions and expansions see, and give no line.
TEST_F(ConvertCommandTest, CValuesWithTheCompilersMacroOptions) {
  // Each block depends on macros the options can set. UNICODE picks S, _WIN32_WINNT == 0x0501
  // gives XP, _WIN32 gives X, and M needs MINE, E7 and TWICE from outside the header.
  const std::string header = file(u8"h.h",
      "#ifdef UNICODE\n#define S L\"w\"\n#else\n#define S \"n\"\n#endif\n"
      "#if _WIN32_WINNT == 0x0501\n#define XP 1\n#endif\n"
      "#ifdef _WIN32\n#define X 32\n#endif\n"
      "#define M (MINE + E7 + TWICE(2))\n");
  // Through -imacros this file supplies MINE 40, the enumerator E7 = 7 and TWICE(x). In the second
  // case, M = 40 + 7 + 4 = 51.
  const std::string macros = file(u8"m.h", "#define MINE 40\nenum { E7 = 7 };\n#define TWICE(x) ((x) * 2)\n");
  const struct Case {
    std::vector<std::string> options;
    std::string expected;  // UTF-8
  } kCases[] = {
      {{}, ".常量 S, \"“n”\"\r\n.常量 X, \"32\"\r\n.常量 M, , , 无法计算：未定义的名称 MINE：(MINE + E7 + TWICE(2))\r\n"},
      {{"-DUNICODE", "-D", "_WIN32_WINNT=0x0501", "-U_WIN32", "-imacros", macros},
       ".常量 S, \"“w”\"\r\n.常量 XP, \"1\"\r\n.常量 M, \"51\"\r\n"},
      // Later options see earlier ones, as in the compiler.
      {{"-DUNICODE", "-UUNICODE", "-DMINE=1", "-DE7=2", "-DTWICE(y)=y"},
       ".常量 S, \"“n”\"\r\n.常量 X, \"32\"\r\n.常量 M, \"5\"\r\n"},
  };
  for (const Case& c : kCases) {
    // --utf8 lets the expected strings, written in UTF-8, be compared directly.
    std::vector<std::string> args = {"--values=c", "--quiet", "--utf8"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    // The header goes last, so every macro option applies before it is read.
    args.push_back(header);
    SCOPED_TRACE(c.expected);
    const Outcome outcome = run(args);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, c.expected);
  }
  // A file of -imacros that cannot be read is an input that cannot be read.
  const Outcome missing = run({"--values=c", "-imacros", (folder_ / "none.h").string(), header});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("none.h"), std::string::npos) << missing.err;
}

// The headers that #include names are read from the disk: "x.h" beside the
// including file first, then in the -I folders in their order; <x.h> in
// the -I folders alone. They give no lines; one that is nowhere is named.
TEST_F(ConvertCommandTest, CValuesReadTheHeadersThatIncludeNames) {
  // cfg.h exists in both src and inc, and lib.h in both inc and inc2. This tells apart the
  // beside-the-file rule and the order of the -I folders.
  for (const char* folder : {"src", "inc", "inc2"}) fs::create_directories(folder_ / folder);
  const std::string source = file(u8"src/main.h",
      "#include \"cfg.h\"\n#include <lib.h>\n#include <nope.h>\n#include <windows.h>\n"
      "#define X (CFG + LIB + WM_USER)\n#define S LIB_TEXT\n");
  (void)file(u8"src/cfg.h", "#define CFG 1\n");
  (void)file(u8"inc/cfg.h", "#define CFG 2\n");
  (void)file(u8"inc/lib.h", "#define LIB 10\n#define LIB_TEXT \"中\" // 注\n");
  (void)file(u8"inc2/lib.h", "#define LIB 20\n#define LIB_TEXT \"二\"\n");
  // Gives a folder's path as UTF-8 bytes, the form the command takes.
  const auto pathOf = [&](const char* folder) {
    const std::u8string utf8 = (folder_ / folder).u8string();
    return std::string(utf8.begin(), utf8.end());
  };
  const struct Case {
    std::vector<std::string> options;
    std::string expected;  // UTF-8
  } kCases[] = {
      {{"-I", pathOf("inc"), "-I", pathOf("inc2")}, ".常量 X, \"1035\"\r\n.常量 S, \"“中”\"\r\n"},
      {{"-I" + pathOf("inc2"), "-I", pathOf("inc")}, ".常量 X, \"1045\"\r\n.常量 S, \"“二”\"\r\n"},
      {{}, ".常量 X, , , 无法计算：未定义的名称 LIB：(CFG + LIB + WM_USER)\r\n"
           ".常量 S, , , 无法计算：未定义的名称 LIB_TEXT：LIB_TEXT\r\n"},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> args = {"--values=c", "--utf8"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(source);
    SCOPED_TRACE(c.expected);
    const Outcome outcome = run(args);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, c.expected);
    // windows.h is the SDK table's: it is not named.
    const std::string missing = c.options.empty() ? "; 2 headers not found: <lib.h>, <nope.h>\n"
                                                  : "; 1 header not found: <nope.h>\n";
    // The not-found list comes at the very end of the summary.
    EXPECT_TRUE(outcome.err.ends_with(missing)) << outcome.err;
  }

  // A header that is there but is no text stops the conversion, as an input
  // that cannot be read does.
  (void)file(u8"inc/lib.h", std::string("#define LIB 1\n\0", 15));
  const Outcome binary = run({"--values=c", "-I", pathOf("inc"), source});
  EXPECT_EQ(binary.status, 1);
  EXPECT_EQ(binary.out, "");
  // The included header's NUL stops the whole run with status 1 and no output.
  EXPECT_NE(binary.err.find("lib.h: holds a NUL byte"), std::string::npos) << binary.err;

  // -imacros reads its file as an #include "FILE" would: its own includes
  // look beside it, and it gives no line.
  fs::create_directories(folder_ / "mac");
  const std::string macros = file(u8"mac/m.h", "#include \"sibling.h\"\n#define FROM_MACROS (SIBLING + 1)\n");
  (void)file(u8"mac/sibling.h", "#define SIBLING 41\n");
  // The -imacros file includes sibling.h from its own folder, so FROM_MACROS = 41 + 1 = 42.
  const Outcome imacros = run({"--values=c", "--quiet", "-imacros", macros}, "#define X FROM_MACROS\n");
  EXPECT_EQ(imacros.status, 0) << imacros.err;
  EXPECT_EQ(imacros.out, line("X", "42"));

  // Standard input looks for "x.h" in the current folder.
  const fs::path before = fs::current_path();
  // Standard input has no folder of its own, so "cfg.h" is looked up in the current folder, which
  // is src here, and gives CFG 1.
  fs::current_path(folder_ / "src");
  const Outcome standardInput = run({"--values=c", "--quiet"}, "#include \"cfg.h\"\n#define X CFG\n");
  fs::current_path(before);
  EXPECT_EQ(standardInput.out, line("X", "1"));
}

TEST_F(ConvertCommandTest, CValuesInUtf8AndWithoutAnEngine) {
  // In the C reading the trailing comment becomes the fourth field, after two empty ones.
  const Outcome outcome = run({"--values=c", "--utf8", "--quiet"}, "#define S \"中\" // 注\n");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, ".常量 S, \"“中”\", , 注\r\n");
  // --engine concerns the hexadecimal reading only.
  const Outcome engine = run({"--values=c", "--engine=vbscript", "--quiet"}, "#define A 10");
  EXPECT_EQ(engine.status, 0) << engine.err;
  EXPECT_EQ(engine.out, line("A", "10"));
}

// C semantics sees the characters that were written, also those that code
// page 936 lacks: each reaches the reader as its universal character name,
// which C reads as the character. Nothing becomes "?" on the way, so nothing
// is warned of.
TEST_F(ConvertCommandTest, CValuesKeepCharactersTheCodePageLacks) {
  const Outcome outcome = run({"--values=c", "--utf8", "--quiet"},
                              "#define A L'č' // č\n"
                              "#define B L'🍣'\n"
                              "#define C U'🍣'\n"
                              "#define D \"čau\"\n"
                              "#define E 'č'\n");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  // No character turns into "?", so no warning is written.
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out,
            ".常量 A, \"269\", , \\u010D\r\n"
            ".常量 B, , , 无法计算：转义序列超出范围：L'\\U0001F363'\r\n"
            ".常量 C, \"127843\"\r\n"
            ".常量 D, , , 无法计算：文本含有代码页 936 没有的字符：\"\\u010Dau\"\r\n"
            ".常量 E, , , 无法计算：字符常量含有非 ASCII 字符：'\\u010D'\r\n");
}

// A UTF-8 file's byte-order mark is no character of its text, in either
// reading.
TEST_F(ConvertCommandTest, Utf8ByteOrderMarkIsSkipped) {
  for (const char* values : {"--values=hex", "--values=c"}) {
    SCOPED_TRACE(values);
    // The input starts with the UTF-8 byte-order mark. It must neither reach the name nor cause a
    // warning in either reading.
    const Outcome outcome = run({values, "--utf8", "--quiet"}, "\xEF\xBB\xBF#define A 1\n");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out, ".常量 A, \"1\"\r\n");
  }
}

TEST_F(ConvertCommandTest, HelpAndVersion) {
  const Outcome help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  // rfind(prefix, 0) == 0 checks that the output starts with the prefix.
  EXPECT_EQ(help.out.rfind("Usage: tavrin-convert", 0), 0u);
  // The help must list both value readings, --quiet, and note that --engine applies to the
  // hexadecimal reading only.
  for (const char* option : {"--values=hex", "--values=c", "--quiet", "--engine=NAME    for --values=hex only"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  const Outcome version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("tavrin-convert ", 0), 0u);
}

}  // namespace
}  // namespace tavrin
