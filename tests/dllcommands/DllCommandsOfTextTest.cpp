// The DLL commands of a header's own functions, from its text to the lines,
// through header::convertHeader as tavrin-convert --emit=commands calls it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "csemantics/DefinitionReader.h"
#include "csemantics/SdkTable.h"
#include "header/HeaderConverter.h"
#include "text/CodePage936.h"

namespace tavrin::dllcommands {
namespace {

struct Converted {
  std::string commands;  // UTF-8, lines ending in "\n"
  csemantics::DeclarationsSummary summary;
  Text constants;
};

// `source` (UTF-8) converted with its DLL commands; `library` as --dll gives it.
Converted convert(std::string_view source, std::string_view library = {}) {
  header::HeaderGroups groups;
  groups.dllCommands = true;
  groups.library = fromUtf8(library);
  header::HeaderConversion conversion = header::convertHeader(fromUtf8(source), groups);
  std::string commands;
  for (const char c : toUtf8(conversion.dllCommands)) {
    if (c != '\r') commands += c;
  }
  return {commands, conversion.dllCommandsSummary, conversion.constants.declarations};
}

std::string reasonsOf(const csemantics::DeclarationsSummary& summary) {
  std::string out;
  for (const auto& [reason, count] : summary.notWritten) out += reason + " x" + std::to_string(count) + ";";
  return out;
}

// A few types of the text's own, for the parameters below.
constexpr std::string_view kOwnTypes =
    "typedef struct tagQ { int a; short b; } Q, *PQ;\n"
    "struct Tagged { int a; };\n"
    "typedef int (CALLBACK *MYPROC)(int);\n"
    "typedef struct { int x, y, z; } P3;\n"
    "typedef struct { char a[5]; } S5;\n"
    "typedef struct { char a; } S1;\n"
    "typedef struct { double d; } SD;\n";

// Each parameter form, one function each; the libraries of these names are
// not known, so the commands name none.
TEST(DllCommandsOfTextTest, ParameterForms) {
  const struct Case {
    const char* prototype;
    const char* parameters;  // the parameter lines
  } kCases[] = {
      // Pointers to a structure: its data type, by its typedef name, else its tag.
      {"void WINAPI F(PQ q, Q *r, struct tagQ *s, struct Tagged *t, LPRECT u, const RECT *v);",
       "    .参数 q, Q, 传址, PQ\n    .参数 r, Q, 传址, Q *\n    .参数 s, Q, 传址, struct tagQ *\n"
       "    .参数 t, Tagged, 传址, struct Tagged *\n    .参数 u, RECT, 传址, LPRECT\n"
       "    .参数 v, RECT, 传址, const RECT *\n"},
      // Handles, and structures whose layout is not known, have no data
      // type: 整数型. One whose body comes after the prototype has one.
      {"DECLARE_HANDLE(HMINE);\ntypedef struct _FWD FWD, *PFWD;\nstruct Opaque;\n"
       "void WINAPI F(HMINE h, struct Opaque *o, PFWD p, HDROP d);\nstruct _FWD { int a; };",
       "    .参数 h, 整数型, , HMINE\n    .参数 o, 整数型, , struct Opaque *\n    .参数 p, FWD, 传址, PFWD\n"
       "    .参数 d, 整数型, , HDROP\n"},
      // Pointers to integers of 1, 2, 4 and 8 bytes.
      {"void WINAPI F(BYTE *b, WORD *w, DWORD *d, ULONGLONG *q, LPDWORD ld, PULONG pl);",
       "    .参数 b, 字节型, 传址, BYTE *\n    .参数 w, 短整数型, 传址, WORD *\n    .参数 d, 整数型, 传址, DWORD *\n"
       "    .参数 q, 长整数型, 传址, ULONGLONG *\n    .参数 ld, 整数型, 传址, LPDWORD\n"
       "    .参数 pl, 整数型, 传址, PULONG\n"},
      // Texts.
      {"void WINAPI F(char *a, const char *b, LPSTR c, LPCSTR d, CHAR *e);",
       "    .参数 a, 文本型, , char *\n    .参数 b, 文本型, , const char *\n    .参数 c, 文本型, , LPSTR\n"
       "    .参数 d, 文本型, , LPCSTR\n    .参数 e, 文本型, , CHAR *\n"},
      // Wide texts and every other pointer: 整数型, with the C type.
      // PSID is a PVOID, whatever its name says.
      {"void WINAPI F(LPCWSTR a, WCHAR *b, void *c, HWND d, int **e, float *f, PHANDLE g, LPVOID h, PSID i);",
       "    .参数 a, 整数型, , LPCWSTR\n    .参数 b, 整数型, , WCHAR *\n    .参数 c, 整数型, , void *\n"
       "    .参数 d, 整数型, , HWND\n    .参数 e, 整数型, , int **\n    .参数 f, 整数型, , float *\n"
       "    .参数 g, 整数型, , PHANDLE\n    .参数 h, 整数型, , LPVOID\n    .参数 i, 整数型, , PSID\n"},
      // Function pointers, however written, and a function, which is one;
      // the SDK's, and a typedef of one.
      {"typedef TIMERPROC MYTIMER;\n"
       "void WINAPI F(MYPROC p, int (WINAPI *q)(void), int r(int), WNDPROC s, FARPROC t, MYTIMER u);",
       "    .参数 p, 子程序指针, , MYPROC\n    .参数 q, 子程序指针, , int (WINAPI *) (void)\n"
       "    .参数 r, 子程序指针, , int (int)\n    .参数 s, 子程序指针, , WNDPROC\n"
       "    .参数 t, 子程序指针, , FARPROC\n    .参数 u, 子程序指针, , MYTIMER\n"},
      // Scalars by value.
      {"void WINAPI F(char c, short s, long long ll, float f, double d, BOOL b, UINT u);",
       "    .参数 c, 字节型, , char\n    .参数 s, 短整数型, , short\n    .参数 ll, 长整数型, , long long\n"
       "    .参数 f, 小数型, , float\n    .参数 d, 双精度小数型, , double\n    .参数 b, 整数型, , BOOL\n"
       "    .参数 u, 整数型, , UINT\n"},
      // Arrays are pointers to their elements.
      {"void WINAPI F(int a[4], char t[], RECT r[2], BYTE m[2][3]);",
       "    .参数 a, 整数型, 传址, int[4]\n    .参数 t, 文本型, , char[]\n    .参数 r, RECT, 传址, RECT[2]\n"
       "    .参数 m, 整数型, , BYTE[2][3]\n"},
      // Unnamed parameters are named after their place.
      {"void WINAPI F(int, LPCSTR, POINT);",
       "    .参数 参数1, 整数型, , int\n    .参数 参数2, 文本型, , LPCSTR\n"
       "    .参数 参数3_1, 整数型, , POINT的第1部分\n    .参数 参数3_2, 整数型, , POINT的第2部分\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.prototype);
    const Converted converted = convert(std::string(kOwnTypes) + c.prototype + "\n");
    ASSERT_EQ(converted.summary.written, 1u) << reasonsOf(converted.summary);
    EXPECT_EQ(converted.commands, std::string(".DLL命令 F, , , \"F\", , 不知道所在的 DLL\n") + c.parameters);
  }
}

// Structures by value go as their 4-byte parts: as many as the compiler's
// decoration says (i686-w64-mingw32-gcc -c on these prototypes as
// definitions, then nm: _Own8@20, _Own9@12, _Own11@24, _Own7@32).
TEST(DllCommandsOfTextTest, StructuresByValueTakeTheCompilersStackBytes) {
  const struct Case {
    const char* prototype;
    unsigned decoration;
    const char* parameters;
  } kCases[] = {
      {"void WINAPI Own8(P3 p, POINT q);", 20,
       "    .参数 p_1, 整数型, , P3的第1部分\n    .参数 p_2, 整数型, , P3的第2部分\n"
       "    .参数 p_3, 整数型, , P3的第3部分\n    .参数 q_1, 整数型, , POINT的第1部分\n"
       "    .参数 q_2, 整数型, , POINT的第2部分\n"},
      {"void WINAPI Own9(S5 s, S1 t);", 12,
       "    .参数 s_1, 整数型, , S5的第1部分\n    .参数 s_2, 整数型, , S5的第2部分\n"
       "    .参数 t_1, 整数型, , S1的第1部分\n"},
      {"void WINAPI Own11(SD s, RECT r);", 24, nullptr},
      {"void WINAPI Own7(char c, short s, long long ll, float f, double d, BOOL b);", 32, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.prototype);
    const Converted converted = convert(std::string(kOwnTypes) + c.prototype + "\n");
    ASSERT_EQ(converted.summary.written, 1u) << reasonsOf(converted.summary);
    unsigned bytes = 0;
    for (std::size_t at = converted.commands.find("    .参数 "); at != std::string::npos;
         at = converted.commands.find("    .参数 ", at + 1)) {
      const std::size_t end = converted.commands.find('\n', at);
      const std::string line = converted.commands.substr(at, end - at);
      const bool eight = (line.find(", 长整数型, ,") != std::string::npos ||
                          line.find(", 双精度小数型, ,") != std::string::npos);
      bytes += eight ? 8 : 4;
    }
    EXPECT_EQ(bytes, c.decoration) << converted.commands;
    if (c.parameters != nullptr) {
      EXPECT_NE(converted.commands.find(c.parameters), std::string::npos) << converted.commands;
    }
  }
}

TEST(DllCommandsOfTextTest, ReturnTypes) {
  const struct Case {
    const char* prototype;
    const char* line;  // the command's line
  } kCases[] = {
      {"void WINAPI F(void);", ".DLL命令 F, , , \"F\", , 不知道所在的 DLL\n"},
      {"BOOL WINAPI F(void);", ".DLL命令 F, 逻辑型, , \"F\", , 不知道所在的 DLL\n"},
      {"char * WINAPI F(void);", ".DLL命令 F, 整数型, , \"F\", , char *；不知道所在的 DLL\n"},
      {"LPRECT WINAPI F(void);", ".DLL命令 F, 整数型, , \"F\", , LPRECT；不知道所在的 DLL\n"},
      {"double WINAPI F(void);", ".DLL命令 F, 双精度小数型, , \"F\", , 不知道所在的 DLL\n"},
      {"float WINAPI F(void);", ".DLL命令 F, 小数型, , \"F\", , 不知道所在的 DLL\n"},
      {"short WINAPI F(void);", ".DLL命令 F, 短整数型, , \"F\", , 不知道所在的 DLL\n"},
      {"unsigned char WINAPI F(void);", ".DLL命令 F, 字节型, , \"F\", , 不知道所在的 DLL\n"},
      {"LONGLONG WINAPI F(void);", ".DLL命令 F, 长整数型, , \"F\", , 不知道所在的 DLL\n"},
      {"extern int WINAPI F(void);", ".DLL命令 F, 整数型, , \"F\", , 不知道所在的 DLL\n"},
      {"__declspec(dllimport) DWORD __stdcall F(void); // counts", ".DLL命令 F, 整数型, , \"F\", , 不知道所在的 DLL；counts\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.prototype);
    const Converted converted = convert(c.prototype);
    EXPECT_EQ(converted.commands, c.line) << reasonsOf(converted.summary);
  }
}

// Every reason a function gets no command, each counted.
TEST(DllCommandsOfTextTest, EveryReasonNotWritten) {
  const struct Case {
    const char* text;
    const char* reason;
  } kCases[] = {
      {"int F(int);", "cdecl or variadic"},
      {"int __cdecl F(int);", "cdecl or variadic"},
      {"int __attribute__((cdecl)) F(int);", "cdecl or variadic"},
      {"int WINAPI F(int, ...);", "cdecl or variadic"},
      {"int WINAPIV wsprintfA(LPSTR, LPCSTR, ...);", "cdecl or variadic"},
      {"int __fastcall F(int);", "fastcall or thiscall"},
      {"typedef struct { int a, b; } R;\nR WINAPI F(void);", "returns a structure by value"},
      {"POINT WINAPI F(void);", "returns a structure by value"},
      {"struct Unknown;\nvoid WINAPI F(struct Unknown u);", "a parameter whose size is not known"},
      {"void WINAPI F(UNKNOWN_T x);", "a parameter whose size is not known"},
      {"void WINAPI F(long double x);", "a parameter whose size is not known"},
      {"long double WINAPI F(void);", "return type whose size is not known"},
      {"struct Unknown;\nstruct Unknown WINAPI F(void);", "return type whose size is not known"},
      // K&R lists and broken ones.
      {"int WINAPI F(a, b);", "parameter list not read"},
      {"int WINAPI F(int a,, int b);", "parameter list not read"},
      {"int WINAPI F(int a, ... , int b);", "parameter list not read"},
      // The import library knows better: MessageBoxA@16, wsprintfA without @N.
      {"int WINAPI MessageBoxA(HWND);", "argument bytes differ from the export's"},
      {"int WINAPI wsprintfA(LPSTR, LPCSTR);", "exported without a stdcall decoration"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    const Converted converted = convert(c.text);
    EXPECT_EQ(converted.commands, "");
    EXPECT_EQ(converted.summary.written, 0u);
    EXPECT_EQ(reasonsOf(converted.summary), std::string(c.reason) + " x1;");
  }
}

TEST(DllCommandsOfTextTest, Library) {
  const struct Case {
    const char* prototype;
    const char* dll;  // --dll
    const char* line;
  } kCases[] = {
      // The export table's DLL, whatever --dll says.
      {"int WINAPI MessageBoxA(HWND, LPCSTR, LPCSTR, UINT);", "", ".DLL命令 MessageBoxA, 整数型, \"USER32.dll\", \"MessageBoxA\"\n"},
      {"int WINAPI MessageBoxA(HWND, LPCSTR, LPCSTR, UINT);", "mine.dll",
       ".DLL命令 MessageBoxA, 整数型, \"USER32.dll\", \"MessageBoxA\"\n"},
      {"DWORD WINAPI GetTickCount(void);", "", ".DLL命令 GetTickCount, 整数型, \"KERNEL32.dll\", \"GetTickCount\"\n"},
      // A name it does not know: --dll's, else none and a remark.
      {"int WINAPI MyFunction(void);", "mine.dll", ".DLL命令 MyFunction, 整数型, \"mine.dll\", \"MyFunction\"\n"},
      {"int WINAPI MyFunction(void);", "", ".DLL命令 MyFunction, 整数型, , \"MyFunction\", , 不知道所在的 DLL\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.prototype) + " --dll=" + c.dll);
    const Converted converted = convert(c.prototype, c.dll);
    const std::string first = converted.commands.substr(0, converted.commands.find('\n') + 1);
    EXPECT_EQ(first, c.line);
  }
}

// One command a name, in source order, whatever repeats it; the text's own
// only; only in the groups taken.
TEST(DllCommandsOfTextTest, OneCommandPerNameInSourceOrder) {
  const Converted converted = convert(
      "int WINAPI B(int x);\n"
      "int WINAPI A(int y); // first A\n"
      "int WINAPI B(int z);\n"
      "#ifdef _WIN64\nint WINAPI C(void);\n#else\nint WINAPI D(void);\n#endif\n"
      "int WINAPI A(int y), WINAPI E(void), notAFunction;\n"
      "typedef int F_T(int);\nF_T G;\n"
      "static inline int WINAPI H(void) { return 0; }\n");
  EXPECT_EQ(converted.commands,
            ".DLL命令 B, 整数型, , \"B\", , 不知道所在的 DLL\n    .参数 x, 整数型, , int\n"
            ".DLL命令 A, 整数型, , \"A\", , 不知道所在的 DLL；first A\n    .参数 y, 整数型, , int\n"
            ".DLL命令 D, 整数型, , \"D\", , 不知道所在的 DLL\n"
            ".DLL命令 E, 整数型, , \"E\", , 不知道所在的 DLL\n");
}

TEST(DllCommandsOfTextTest, CommentsOnTheLines) {
  // Code page 936's two-byte characters in the comments.
  const Converted converted = convert(
      "BOOL WINAPI Move(\n"
      "    HWND hWnd,   // 窗口\n"
      "    int x, int y, /* 位置 */\n"
      "    BOOL repaint);  // 重画\n");
  EXPECT_EQ(converted.commands,
            ".DLL命令 Move, 逻辑型, , \"Move\", , 不知道所在的 DLL；重画\n"
            "    .参数 hWnd, 整数型, , HWND；窗口\n"
            "    .参数 x, 整数型, , int\n"
            "    .参数 y, 整数型, , int；位置\n"
            "    .参数 repaint, 整数型, , BOOL\n");
}

// What the prototype reader keeps: the place, the convention, the types as
// written; and nothing unless asked.
TEST(DllCommandsOfTextTest, ReaderKeepsPrototypesOnlyWhenAsked) {
  const std::string source = fromUtf8("#define X 1\n\nint WINAPI F(LPCSTR text, const RECT *r, ...);\n"
                                      "void __cdecl G(void);\nvoid H(IN DWORD d);\n");
  const csemantics::DefinitionList without = csemantics::readDefinitions(source, csemantics::windowsSdkTable());
  EXPECT_TRUE(without.functions().empty());
  const csemantics::DefinitionList with =
      csemantics::readDefinitions(source, csemantics::windowsSdkTable(), {}, nullptr, {}, {.functions = true});
  ASSERT_EQ(with.functions().size(), 3u);
  const csemantics::FunctionDeclaration& f = with.functions()[0];
  EXPECT_EQ(f.name, "F");
  EXPECT_EQ(f.line, 3u);
  EXPECT_EQ(f.convention, csemantics::CallingConvention::Stdcall);
  EXPECT_TRUE(f.variadic);
  EXPECT_EQ(f.returnCType, "int");
  ASSERT_EQ(f.parameters.size(), 2u);
  EXPECT_EQ(f.parameters[0].cType, "LPCSTR");
  EXPECT_EQ(f.parameters[0].target, csemantics::PointerTarget::Text);
  EXPECT_EQ(f.parameters[1].cType, "const RECT *");
  EXPECT_EQ(f.parameters[1].target, csemantics::PointerTarget::Record);
  EXPECT_NE(f.parameters[1].pointee, csemantics::DeclaredTypes::kNone);
  EXPECT_EQ(with.functions()[1].convention, csemantics::CallingConvention::Cdecl);
  EXPECT_EQ(with.functions()[2].line, 5u);
  EXPECT_EQ(with.functions()[2].convention, csemantics::CallingConvention::Cdecl);
  ASSERT_EQ(with.functions()[2].parameters.size(), 1u);
  EXPECT_EQ(with.functions()[2].parameters[0].cType, "DWORD");  // IN is empty
  // The constants are the same either way.
  header::HeaderGroups none;
  EXPECT_EQ(header::convertHeader(source, none).constants.declarations, convert(toUtf8(source)).constants);
}

// Functions of included headers and of the prelude are not the text's own.
TEST(DllCommandsOfTextTest, OnlyTheTextsOwnFunctions) {
  header::HeaderGroups groups;
  groups.dllCommands = true;
  const header::HeaderConversion conversion =
      header::convertHeader("int WINAPI Own(void);\n", groups, "int WINAPI FromPrelude(void);\n");
  EXPECT_EQ(toUtf8(conversion.dllCommands), ".DLL命令 Own, 整数型, , \"Own\", , 不知道所在的 DLL\r\n");
}

TEST(DllCommandsOfTextTest, BadInput) {
  // 100,000 parameters: read in one pass, all written.
  std::string many = "void WINAPI Many(";
  for (int i = 0; i < 100000; ++i) many += (i > 0 ? ", int p" : "int p") + std::to_string(i);
  many += ");\n";
  const Converted wide = convert(many);
  EXPECT_EQ(wide.summary.written, 1u);
  std::size_t lines = 0;
  for (std::size_t at = wide.commands.find(".参数 "); at != std::string::npos; at = wide.commands.find(".参数 ", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 100000u);

  const struct Case {
    const char* text;
    std::size_t written;
    const char* why;
  } kCases[] = {
      // A declaration left open at the end of the text: nothing of it.
      {"int WINAPI A(void);\nint WINAPI Open(int a", 1, "left open in its parameters"},
      {"int WINAPI A(void);\nint WINAPI Open(int a)", 1, "left open before its ;"},
      {"int WINAPI A(void);\nint WINAPI", 1, "left open after the convention"},
      // A K&R definition has a body: it is no prototype.
      {"int WINAPI KR(a, b) int a; int b; { return a + b; }\nint WINAPI A(void);", 1, "K&R definition"},
      // Broken text.
      {"int WINAPI (;\nint WINAPI A(void);", 1, "unbalanced parenthesis"},
      {"int WINAPI ) A(void);\nint WINAPI B(void);", 1, "stray parenthesis"},
      {"WINAPI (int);\nint WINAPI A(void);", 1, "no name"},
      {"int WINAPI A(void) = 3;", 1, "an initializer"},
      {"}}}; int WINAPI A(void);", 1, "stray braces"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(convert(c.text).summary.written, c.written);
  }

  // Declarators nested far deeper than the reader follows: no command, and
  // the machine stack is not at risk.
  std::string deep = "int WINAPI Deep(int ";
  for (int i = 0; i < 10000; ++i) deep += "(*";
  deep += "p";
  for (int i = 0; i < 10000; ++i) deep += ")(void)";
  deep += ");\nint WINAPI A(void);\n";
  const Converted nested = convert(deep);
  EXPECT_EQ(nested.commands.find("Deep"), std::string::npos);
  EXPECT_NE(nested.commands.find(".DLL命令 A,"), std::string::npos);
}


// Names that Easy Language refuses keep their place under legal ones, with
// the C name in the remark: the command's (its entry keeps the C name), and
// the parameters', among them a part of a structure by value that a C name
// already holds. A structure passed by address is the data type that the
// data types name it, the SDK's among them, which the data types then
// hold: PT, whose name Pt took first, is PT_2 in the commands asked for
// alone too, as `--emit=types` writes it.
TEST(DllCommandsOfTextTest, NamesAreEasyLanguagesAndTheDataTypesAgree) {
  const std::string_view source =
      "struct _FOO { int a; };\n"
      "typedef struct { int x; } Pt;\n"
      "typedef struct { int y; } PT;\n"
      "HFILE WINAPI _lopen(LPCSTR lpPathName, int iReadWrite);\n"
      "BOOL WINAPI F(int _x, POINT p, int p_1, LPRECT r, struct _FOO *f, PT *q);\n";
  const std::string commands =
      ".DLL命令 lopen, 整数型, \"KERNEL32.dll\", \"_lopen\", , _lopen\n"
      "    .参数 lpPathName, 文本型, , LPCSTR\n"
      "    .参数 iReadWrite, 整数型, , int\n"
      ".DLL命令 F, 逻辑型, , \"F\", , 不知道所在的 DLL\n"
      "    .参数 x, 整数型, , _x；int\n"
      "    .参数 p_1, 整数型, , POINT的第1部分\n"
      "    .参数 p_2, 整数型, , POINT的第2部分\n"
      "    .参数 p_1_2, 整数型, , p_1；int\n"
      "    .参数 r, RECT, 传址, LPRECT\n"
      "    .参数 f, FOO, 传址, struct _FOO *\n"
      "    .参数 q, PT_2, 传址, PT *\n";
  EXPECT_EQ(convert(source).commands, commands);

  header::HeaderGroups groups;
  groups.dataTypes = true;
  groups.dllCommands = true;
  const header::HeaderConversion both = header::convertHeader(fromUtf8(source), groups);
  std::string commandsInCrLf;
  for (const char c : commands) commandsInCrLf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(toUtf8(both.dllCommands), commandsInCrLf);
  EXPECT_EQ(toUtf8(both.dataTypes),
            ".数据类型 FOO, , struct _FOO；sizeof 4\r\n"
            "    .成员 a, 整数型, , , int\r\n"
            ".数据类型 Pt, , Pt；sizeof 4\r\n"
            "    .成员 x, 整数型, , , int\r\n"
            ".数据类型 PT_2, , PT；sizeof 4\r\n"
            "    .成员 y, 整数型, , , int\r\n"
            ".数据类型 RECT, , RECT；sizeof 16\r\n"
            "    .成员 left, 整数型, , , LONG\r\n"
            "    .成员 top, 整数型, , , LONG\r\n"
            "    .成员 right, 整数型, , , LONG\r\n"
            "    .成员 bottom, 整数型, , , LONG\r\n");
  EXPECT_EQ(both.dataTypesSummary.written, 4u) << "RECT counts once written";
}


// The words of a prototype looked at for its C types are expanded aside,
// so that the texts `##` made for the declaration's own expansion stay
// valid while the rest of it is read: here SCardGetStatusChange's A form,
// which the SDK's macro pastes. The fuzz target found this input reading
// them after they were freed.
TEST(DllCommandsOfTextTest, PastedNamesOutliveTheLookAtEachWord) {
  const Converted converted = convert("enum A{)T();W(SCardGetStatusChange};");
  EXPECT_EQ(converted.commands, "");
  EXPECT_EQ(reasonsOf(converted.summary), "cdecl or variadic x1;");
}

}  // namespace
}  // namespace tavrin::dllcommands
