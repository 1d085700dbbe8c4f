#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "csemantics/CSemanticsConverter.h"
#include "csemantics/SdkTable.h"
#include "text/CodePage936.h"

namespace tavrin::csemantics {
namespace {

Text cp936(const std::string& utf8) { return fromUtf8(utf8); }

// The SDK's macros that the layouts meet, spelled as the generated table
// spells them (the GCC branches of winnt.h, the SAL headers, objbase.h's
// interfaces and _mingw_dxhelper.h's typedefs), and a few of its types; DVD_COPY_PROTECT_KEY has the table's size, and HTTP_VERSION
// is wininet.h's macro.
constexpr std::array<SdkMacro, 22> kMacros = {{
    {"CALLBACK", false, "", "__stdcall"},
    {"DECLARE_INTERFACE", true, "iface",
     "typedef interface iface { struct iface ##Vtbl *lpVtbl; } iface; typedef struct iface ##Vtbl iface ##Vtbl; "
     "struct iface ##Vtbl"},
    {"DECLARE_INTERFACE_", true, "iface,baseiface", "DECLARE_INTERFACE (iface)"},
    {"DECLSPEC_ALIGN", true, "x", "__attribute__ ((__aligned__ (x)))"},
    {"DECL_WINELIB_TYPE_AW", false, "", "__MINGW_TYPEDEF_AW"},
    {"FIELD_OFFSET", true, "Type,Field", "((LONG) __builtin_offsetof(Type, Field))"},
    {"HTTP_VERSION", false, "", "\"HTTP/1.0\""},
    {"PURE", false, "", ""},
    {"RTL_FIELD_SIZE", true, "type,field", "(sizeof(((type *)0)->field))"},
    {"STDMETHODCALLTYPE", false, "", "WINAPI"},
    {"STDMETHOD_", true, "type,method", "type (STDMETHODCALLTYPE *method)"},
    {"THIS", false, "", "INTERFACE *This"},
    {"THIS_", false, "", "INTERFACE *This,"},
    {"TYPE_ALIGNMENT", true, "t", "FIELD_OFFSET(struct { char x; t test; }, test)"},
    {"WINAPI", false, "", "__stdcall"},
    {"_In_", false, "", ""},
    {"_Out_writes_", true, "s", ""},
    {"__MINGW_NAME_AW", true, "func", "func ##A"},
    {"__MINGW_TYPEDEF_AW", true, "type", "typedef __MINGW_NAME_AW(type) type;"},
    {"__stdcall", false, "", "__attribute__((__stdcall__))"},
    {"interface", false, "", "struct"},
    {"offsetof", true, "TYPE,MEMBER", "__builtin_offsetof (TYPE, MEMBER)"},
}};

constexpr std::array<SdkType, 12> kTypes = {{
    {"DVD_COPY_PROTECT_KEY", SdkTypeKind::Other, 24, false},
    {"DWORD", SdkTypeKind::Integer, 4, false},
    {"HANDLE", SdkTypeKind::Pointer, 4, false},
    {"LONG", SdkTypeKind::Integer, 4, true},
    {"LONG_PTR", SdkTypeKind::Integer, 4, true},
    {"RECT", SdkTypeKind::Other, 16, false},
    {"UCHAR", SdkTypeKind::Integer, 1, false},
    {"ULONG", SdkTypeKind::Integer, 4, false},
    {"ULONGLONG", SdkTypeKind::Integer, 8, false},
    {"ULONG_PTR", SdkTypeKind::Integer, 4, false},
    {"USHORT", SdkTypeKind::Integer, 2, false},
    {"struct _RECT", SdkTypeKind::Other, 16, false},
}};

const SdkTable& layoutSdk() {
  static constexpr SdkTable table(kMacros, {}, kTypes);
  return table;
}

// The line that `#define V <expression>` after `declarations` gives.
Text lineOf(std::string_view declarations, std::string_view expression) {
  const std::string source = std::string(declarations) + "\n#define V " + std::string(expression) + "\n";
  const Text declarations936 = convertWithCSemantics(cp936(source), layoutSdk()).declarations;
  const std::size_t at = declarations936.find(cp936(".常量 V,"));
  if (at == Text::npos) return {};
  return declarations936.substr(at, declarations936.find("\r\n", at) - at);
}

// Every expected value is i686-w64-mingw32-gcc's (its default
// -mms-bitfields), each case compiled after windows.h and stddef.h with
// `const long long v = <expression>;`.
TEST(LayoutsTest, SizesOffsetsAndAlignmentsAreTheCompilers) {
  const struct Case {
    const char* declarations;
    const char* expression;
    std::int64_t expected;
  } kCases[] = {
      // Natural alignment (double and long long are 8-aligned in records),
      // arrays, pointers, function pointers with calling conventions and SAL
      // annotations, typedefs, enumerations as types, bounds from macros.
      {"struct S1 { char a; int b; double d; };",
       "sizeof(struct S1)", 16},
      {"struct S1 { char a; int b; double d; };",
       "offsetof(struct S1, d)", 8},
      {"struct S1 { char a; long long l; short s; };",
       "TYPE_ALIGNMENT(struct S1)", 8},
      {"typedef struct { char c; short s[3]; char *p; char t[5][3]; } T;",
       "sizeof(T)", 28},
      {"typedef struct { char c; short s[3]; char *p; char t[5][3]; } T;",
       "FIELD_OFFSET(T, t[2][1])", 19},
      {"typedef struct { char c; int (WINAPI *f)(_In_ int, _Out_writes_(n) char *); void (CALLBACK *g[2])(void); char e; } T;",
       "FIELD_OFFSET(T, e)", 16},
      {"typedef struct { char c; int (WINAPI *f)(_In_ int, _Out_writes_(n) char *); void (CALLBACK *g[2])(void); char e; } T;",
       "sizeof(T)", 20},
      {"#define N 3\nenum { M = 2 };\ntypedef struct { char c[N * M + sizeof(int)]; } T;",
       "sizeof(T)", 10},
      {"typedef unsigned short U16, *PU16; typedef U16 ARR[7]; struct S { char c; ARR a; PU16 p; };",
       "sizeof(struct S)", 20},
      {"typedef enum { E0, E1 } E; struct S { char c; E e; enum Big { B = 0x100000000 } b; };",
       "sizeof(struct S)", 16},
      {"typedef enum { E0, E1 } E; struct S { char c; E e; enum Big { B = 0x100000000 } b; };",
       "offsetof(struct S, b)", 8},
      {"struct Node { struct Node *next; int v; }; typedef struct Node NODE;",
       "sizeof(NODE)", 8},
      {"typedef struct Later LATER; struct Later { double d; char c; };",
       "sizeof(LATER)", 16},
      {"union U { char c[5]; int i; double d; };",
       "sizeof(union U)", 8},
      {"union U { char c[5]; int i; short s; };",
       "__alignof__(union U)", 4},
      {"typedef struct { DWORD d; HANDLE h; ULONGLONG u; } T;",
       "sizeof(T)", 16},
      // #pragma pack in each of its forms, and the SDK's pshpack*.h and poppack.h.
      {"#pragma pack(1)\nstruct P { char a; int b; double d; };\n#pragma pack()",
       "sizeof(struct P)", 13},
      {"#pragma pack(2)\nstruct P { char a; int b; double d; };\n#pragma pack()",
       "offsetof(struct P, d)", 6},
      {"#pragma pack(push, 4)\nstruct P { char a; double d; };\n#pragma pack(pop)\nstruct Q { char a; double d; };",
       "sizeof(struct P) * 100 + sizeof(struct Q)", 1216},
      {"#pragma pack(push, 1)\n#pragma pack(push, 2)\n#pragma pack(pop)\nstruct P { char a; int b; };\n#pragma pack(pop)",
       "sizeof(struct P)", 5},
      {"#pragma pack(push, outer, 2)\n#pragma pack(push, 1)\n#pragma pack(pop, outer)\nstruct P { char a; int b; };",
       "sizeof(struct P)", 8},
      {"#pragma pack(1)\n#pragma pack()\nstruct P { char a; int b; };",
       "sizeof(struct P)", 8},
      {"#include <pshpack1.h>\nstruct P { char a; int b; };\n#include <poppack.h>\nstruct Q { char a; int b; };",
       "sizeof(struct P) * 100 + sizeof(struct Q)", 508},
      {"#include <pshpack2.h>\nstruct P { char a; int b; };\n#include <poppack.h>",
       "sizeof(struct P)", 6},
      {"#include <pshpack4.h>\nstruct P { char a; double b; };\n#include <poppack.h>",
       "sizeof(struct P)", 12},
      {"#include <pshpack8.h>\nstruct P { char a; double b; };\n#include <poppack.h>",
       "sizeof(struct P)", 16},
      {"#pragma pack(2)\nstruct In { char a; double d; };\nstruct P { char c; struct In i; };\n#pragma pack()",
       "offsetof(struct P, i.d)", 4},
      // Bit-fields as -mms-bitfields lays them out: a unit of the declared
      // type's size, a new one when the size changes or the bits do not fit;
      // zero-width ones after a bit-field only; in unions, the bytes the bits need.
      {"struct B { char a:3; char b:6; };",
       "sizeof(struct B)", 2},
      {"struct B { char a:3; short b:4; char c; };",
       "offsetof(struct B, c)", 4},
      {"struct B { int a:3; unsigned b:3; };",
       "sizeof(struct B)", 4},
      {"struct B { char a:2; int :0; char b; };",
       "offsetof(struct B, b) * 100 + sizeof(struct B)", 408},
      {"struct B { char a; int :0; char b; };",
       "offsetof(struct B, b) * 100 + sizeof(struct B)", 102},
      {"struct B { char c; int :3; };",
       "sizeof(struct B)", 8},
      {"struct B { int a:30; int b:3; };",
       "sizeof(struct B)", 8},
      {"struct B { char a; long long b:40; char c; };",
       "offsetof(struct B, c) * 100 + sizeof(struct B)", 1624},
      {"struct B { int a:1; char b; int c:1; };",
       "sizeof(struct B)", 12},
      {"struct B { short a:3; int :0; };",
       "sizeof(struct B)", 4},
      {"#pragma pack(1)\nstruct B { char a; int b:3; int c:30; };\n#pragma pack()",
       "sizeof(struct B)", 9},
      {"struct __attribute__((packed)) B { char m0:5; unsigned :0; ULONGLONG m2; float m3; };",
       "offsetof(struct B, m3) * 100 + sizeof(struct B)", 916},
      {"union U { float f; long long b:3; };",
       "sizeof(union U)", 8},
      {"#pragma pack(2)\nunion U { float f; long long b:33; };\n#pragma pack()",
       "sizeof(union U)", 6},
      {"union U { char c; int :0; };",
       "sizeof(union U)", 1},
      // Anonymous members, whose members are found through the record.
      {"struct A { char a; struct { char b; double c; }; union { int d; char e[5]; }; };",
       "sizeof(struct A)", 32},
      {"struct A { char a; struct { char b; double c; }; union { int d; char e[5]; }; };",
       "offsetof(struct A, e[3])", 27},
      {"struct A { char a; union { struct { short x; char y; }; int z; }; };",
       "FIELD_OFFSET(struct A, y)", 6},
      // A typedef name that the SDK table has as a macro of another header
      // (wininet.h's HTTP_VERSION, "HTTP/1.0"): the text declares it, so the
      // macro was not in effect for it (http.h).
      {"typedef struct _HTTP_VERSION { USHORT MajorVersion; USHORT MinorVersion; } HTTP_VERSION, *PHTTP_VERSION;",
       "sizeof(HTTP_VERSION) * 10 + sizeof(PHTTP_VERSION)", 44},
      // A structure named without a declarator is an anonymous member too,
      // by its typedef name or with its tag (mingw's GCC has
      // -fms-extensions on): dismapi.h's DismPackageInfoEx, objidl.h's
      // userSTGMEDIUM.
      {"typedef struct A { int a[31]; } A; struct B { A; int c; };",
       "sizeof(struct B) * 1000 + offsetof(struct B, c)", 128124},
      {"typedef struct A { int a[31]; } A; struct B { A; int c; };",
       "offsetof(struct B, a[30])", 120},
      {"struct C { struct N { int x, y; }; int z; };",
       "sizeof(struct C) * 100 + offsetof(struct C, y) * 10 + offsetof(struct C, z)", 1248},
      // Flexible array members.
      {"struct F { int n; char data[]; };",
       "sizeof(struct F)", 4},
      {"struct F { short n; double data[]; };",
       "offsetof(struct F, data) * 100 + sizeof(struct F)", 808},
      {"struct F { char n; int data[][2]; };",
       "offsetof(struct F, data[1][1])", 16},
      // aligned and packed on members, records and typedefs, under pack too;
      // DECLSPEC_ALIGN as GCC's attribute.
      {"struct A { char a; int b __attribute__((aligned(8))); };",
       "offsetof(struct A, b) * 100 + sizeof(struct A)", 816},
      {"struct A { char a; int b __attribute__((packed)); };",
       "sizeof(struct A)", 5},
      {"struct __attribute__((packed)) A { char a; int b; short c:3; short d:14; };",
       "sizeof(struct A)", 9},
      {"struct A { char a; } __attribute__((aligned(16)));",
       "sizeof(struct A)", 16},
      {"struct A { char a; } __attribute__((aligned));",
       "sizeof(struct A)", 16},
      {"typedef int I8 __attribute__((aligned(8))); struct A { char a; I8 b; };",
       "sizeof(struct A)", 16},
      {"typedef int I1 __attribute__((aligned(1))); struct A { char a; I1 b; };",
       "sizeof(struct A)", 5},
      {"struct __attribute__((packed)) A { char a; int b __attribute__((aligned(8))); };",
       "offsetof(struct A, b)", 8},
      {"#pragma pack(1)\nstruct A { char a; int b __attribute__((aligned(8))); };\n#pragma pack()",
       "offsetof(struct A, b)", 1},
      {"#pragma pack(1)\nstruct A { char a; int b; } __attribute__((aligned(4)));\n#pragma pack()",
       "sizeof(struct A)", 8},
      {"typedef struct DECLSPEC_ALIGN(16) _M { ULONGLONG Low; LONG High; } M;",
       "sizeof(M) * 100 + TYPE_ALIGNMENT(M)", 1616},
      {"struct A { char a; DECLSPEC_ALIGN(8) int b; };",
       "offsetof(struct A, b)", 8},
      {"struct A { char a; int b __attribute__((__aligned__(2))); };",
       "offsetof(struct A, b)", 4},
      // The members of a null pointer, member paths, sizeof and alignof.
      {"struct S { char a; struct { short x[4]; } in; int b; };",
       "((LONG)(LONG_PTR)&(((struct S *)0)->in.x[3]))", 8},
      {"struct S { char a; struct { short x[4]; } in; int b; };",
       "RTL_FIELD_SIZE(struct S, in)", 8},
      {"struct S { char a; struct { short x[4]; } in; int b; };",
       "sizeof(((struct S *)0)->in.x[1])", 2},
      {"struct S { char a; struct { short x[4]; } in; int b; };",
       "__builtin_offsetof(struct S, b)", 12},
      {"struct S { char a; double d; };",
       "_Alignof(struct S) + __alignof(struct S)", 16},
      {"struct S { char a; double d; };",
       "sizeof(struct S[3])", 48},
      {"struct S { char a; double d; };",
       "sizeof(struct S *)", 4},
      // Casts to the text's own types.
      {"typedef HANDLE MYHANDLE;",
       "(LONG)(MYHANDLE)-1", -1},
      {"typedef unsigned char MYBYTE;",
       "(MYBYTE)0x1FF", 255},
      {"typedef short MYSHORT;",
       "(MYSHORT)0x18000", -32768},
      // The text's type wins over the SDK table's of the same name (24 bytes there).
      {"#include <pshpack1.h>\ntypedef struct _DVD_COPY_PROTECT_KEY { ULONG KeyLength; ULONG SessionId; ULONG KeyType; ULONG KeyFlags; union { HANDLE FileHandle; ULONGLONG TitleOffset; } Parameters; UCHAR KeyData[1]; } DVD_COPY_PROTECT_KEY;\n#include <poppack.h>",
       "12 + sizeof(DVD_COPY_PROTECT_KEY)", 37},
      // Pushed and popped in groups that GCC and MSVC take differently: the
      // packing after the pop is certain again.
      {"#ifdef _MSC_VER\n#pragma pack(push, 1)\n#endif\nstruct P { char c; int i; };\n#ifdef _MSC_VER\n"
       "#pragma pack(pop)\n#endif\nstruct Q { char c; int i; };",
       "sizeof(struct Q)", 8},
      // Named before its body: the text's own layout, not the SDK's.
      {"typedef struct _DVD_COPY_PROTECT_KEY DVD_COPY_PROTECT_KEY;\n#include <pshpack1.h>\n"
       "struct _DVD_COPY_PROTECT_KEY { ULONG KeyLength; UCHAR KeyData[1]; };\n#include <poppack.h>",
       "sizeof(DVD_COPY_PROTECT_KEY)", 5},
      // A type that no header read declares, compiled here as an incomplete
      // structure: pointers to it have a pointer's layout.
      {"struct S { char c; NOT_READ_T *p; NOT_READ_T (__stdcall *f)(int); NOT_READ_T *a[2]; };",
       "sizeof(struct S)", 20},
      {"struct S { char c; NOT_READ_T *p; NOT_READ_T (__stdcall *f)(int); NOT_READ_T *a[2]; };",
       "offsetof(struct S, a[1])", 16},
      // Declarations that a macro makes.
      {"#define DECLARE_HANDLE(name) struct name##__ { int unused; }; typedef struct name##__ *name\nDECLARE_HANDLE(HFOO);\nstruct S { char c; HFOO h; };",
       "sizeof(struct S)", 8},
      // ... where an object-like macro names the one that declares (and
      // the call has no `;` after it), where `interface` is `struct`, and
      // where braces continue a macro's call; the declarations after them
      // are their own.
      {"typedef struct _FOOA { int x; char c; } FOOA;\nDECL_WINELIB_TYPE_AW(FOO)\ntypedef struct _B { char c; FOO f; } B;",
       "sizeof(B) + sizeof(FOO)", 20},
      {"typedef interface IQ IQ;\ninterface IQ { void *lpVtbl; char c; };",
       "sizeof(IQ)", 8},
      {"typedef struct _FOOA { int x; char c; } FOOA;\n#define INTERFACE IFoo\nDECL_WINELIB_TYPE_AW(FOO)\n"
       "DECLARE_INTERFACE_(IFoo, IUnknown) { STDMETHOD_(ULONG, AddRef)(THIS) PURE; STDMETHOD_(LONG, Bar)(THIS_ int x) PURE; char c; };\n"
       "typedef struct { char c; IFoo *p; IFooVtbl v; } AFTER;",
       "sizeof(AFTER) * 100 + FIELD_OFFSET(IFooVtbl, c)", 2008},
      // GCC's `[0]` as the last member of a structure, which MSVC takes
      // too: a flexible array member, aligned as its element.
      {"typedef struct { ULONG n; UCHAR d[0]; } Z0;",
       "sizeof(Z0)", 4},
      {"struct Z1 { char c; int a[0]; };",
       "sizeof(struct Z1) * 100 + offsetof(struct Z1, a)", 404},
      {"#pragma pack(1)\nstruct Z2 { char c; int a[0]; };\n#pragma pack()",
       "sizeof(struct Z2) * 100 + offsetof(struct Z2, a)", 101},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.declarations) + " ==> " + c.expression);
    EXPECT_EQ(lineOf(c.declarations, c.expression), cp936(".常量 V, \"" + std::to_string(c.expected) + "\""));
  }
}

// Where the layout is not known, or the compilers lay it out differently,
// there is no value, and the reason says why.
TEST(LayoutsTest, NoLayoutIsGuessed) {
  const struct Case {
    const char* declarations;
    const char* expression;
    const char* reason;  // UTF-8, after 无法计算：
  } kCases[] = {
      // 12 bytes in GCC, 8 in MSVC.
      {"struct L { char c; long double d; };", "sizeof(struct L)", "各编译器给出的值不同 struct L"},
      // MSVC honours it, GCC ignores it.
      {"struct D { char c; __declspec(align(8)) int b; };", "sizeof(struct D)", "各编译器给出的值不同 struct D"},
      {"typedef struct __declspec(align(16)) { int a; } D16;", "sizeof(D16)", "各编译器给出的值不同 D16"},
      // No members: 0 bytes in GCC, an error in MSVC.
      {"struct E { };", "sizeof(struct E)", "各编译器给出的值不同 struct E"},
      {"struct E { int :3; };", "sizeof(struct E)", "各编译器给出的值不同 struct E"},
      // Incomplete, or holding itself.
      {"struct I;", "sizeof(struct I)", "不知道大小的类型 struct I"},
      {"struct Self { int a; struct Self s; };", "sizeof(struct Self)", "不知道大小的类型 struct Self"},
      {"typedef struct R R; struct R { R r; };", "sizeof(R)", "不知道大小的类型 R"},
      // A type that no header read declares has no layout of its own.
      {"struct U { char c; NOT_READ_T t; };", "sizeof(struct U)", "不知道大小的类型 struct U"},
      {"struct U { char c; NOT_READ_T t[2]; };", "sizeof(struct U)", "不知道大小的类型 struct U"},
      // The SDK table gives RECT's size but not its alignment.
      {"struct W { char c; RECT r; };", "sizeof(struct W)", "不知道大小的类型 struct W"},
      // An anonymous member whose members are not known here: the SDK's
      // RECT, or a structure not completed (which GCC refuses).
      {"struct W2 { RECT; int z; };", "sizeof(struct W2)", "不知道大小的类型 struct W2"},
      {"struct D { struct N; int z; };", "sizeof(struct D)", "不知道大小的类型 struct D"},
      // GCC takes [0], MSVC does not; a flexible array member only at the end.
      {"struct Z { int a[0]; int b; };", "sizeof(struct Z)", "不知道大小的类型 struct Z"},
      {"struct Z { int a[0]; };", "sizeof(struct Z)", "不知道大小的类型 struct Z"},
      {"union Z { char c; int a[0]; };", "sizeof(union Z)", "不知道大小的类型 union Z"},
      {"struct Z { char c; int a[2][0]; };", "sizeof(struct Z)", "不知道大小的类型 struct Z"},
      {"struct X { char a[]; int b; };", "sizeof(struct X)", "不知道大小的类型 struct X"},
      // No member of that name; a bit-field has no offset in bytes.
      {"struct S { int a; };", "offsetof(struct S, b)", "未定义的名称 b"},
      {"struct S { int a:3; };", "offsetof(struct S, a)", "常量表达式中不能有 a"},
      {"struct S { int a:3; };", "RTL_FIELD_SIZE(struct S, a)", "不知道大小的类型 a"},
      // Declared in a group that GCC and MSVC take differently, or packed by
      // a directive in one, or by a pragma operator, which is not followed.
      {"#ifdef __GNUC__\nstruct G { int a; };\n#endif", "sizeof(struct G)", "不知道大小的类型 struct G"},
      {"typedef char T;\n#ifdef _MSC_VER\ntypedef short T;\n#endif", "sizeof(T)", "不知道大小的类型 T"},
      {"#if defined(_MSC_VER)\ntypedef char DWORD;\n#else\ntypedef short DWORD;\n#endif\ntypedef DWORD MINE;",
       "sizeof(MINE)", "不知道大小的类型 MINE"},
      {"#ifdef _MSC_VER\n#pragma pack(1)\n#endif\nstruct P { char c; int i; };", "sizeof(struct P)",
       "不知道大小的类型 struct P"},
      {"#ifdef _MSC_VER\n#pragma pack(push, 1)\n#endif\nstruct P { char c; int i; };", "sizeof(struct P)",
       "不知道大小的类型 struct P"},
      {"_Pragma(\"pack(1)\") struct P { char c; int i; };", "sizeof(struct P)", "不知道大小的类型 struct P"},
      {"#define PACK1 _Pragma(\"pack(push, 1)\")\nPACK1\nstruct P { char c; int i; };", "sizeof(struct P)",
       "不知道大小的类型 struct P"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.declarations) + " ==> " + c.expression);
    const Text line = lineOf(c.declarations, c.expression);
    EXPECT_TRUE(line.starts_with(cp936(".常量 V, , , 无法计算："))) << line;
    EXPECT_NE(line.find(cp936(c.reason)), Text::npos) << line;
  }
}

// A group that the table's program skips or takes only because another
// header of the SDK defined its name first (strmif.h's `#ifndef
// _IKsPropertySet_`, which dsound.h defines) is taken by other programs:
// the types it declares have no layout, and the table's type of that name
// (dsound.h's IKsPropertySetVtbl, Set at 16, where strmif.h puts it at 12)
// does not stand for them. Elsewhere the table's type answers.
TEST(LayoutsTest, TypesOfDefaultsOfOtherHeadersAreNotTheTables) {
  const struct Case {
    const char* declarations;
    const char* expected;  // UTF-8, the start of the line
  } kCases[] = {
      {"#ifndef _IKsPropertySet_\ntypedef struct IKsPropertySetVtbl { void *A; void *B; void *C; void *Set; } "
       "IKsPropertySetVtbl;\n#endif",
       ".常量 V, , , 无法计算："},
      {"#ifndef _IKsPropertySet_\n#if 1\nstruct IKsPropertySetVtbl { void *A; void *B; void *C; void *Set; };\n"
       "#endif\n#endif\ntypedef struct IKsPropertySetVtbl IKsPropertySetVtbl;",
       ".常量 V, , , 无法计算："},
      {"#ifndef _IKsPropertySet_\n#else\ntypedef struct { void *A[3]; void *Set; } IKsPropertySetVtbl;\n#endif",
       ".常量 V, , , 无法计算："},
      {"typedef int OTHER;", ".常量 V, \"16\""},
      // The text's own body after the chain: a program that compiles it
      // skipped the chain's body (found by the fuzz target, which crashed).
      {"#ifndef _IKsPropertySet_\nstruct IKsPropertySetVtbl { void *A; };\n#endif\n"
       "struct IKsPropertySetVtbl { void *A; void *B; void *C; void *Set; };\n"
       "typedef struct IKsPropertySetVtbl IKsPropertySetVtbl;",
       ".常量 V, \"12\""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.declarations);
    const std::string source = std::string(c.declarations) + "\n#define V __builtin_offsetof(IKsPropertySetVtbl, Set)\n";
    const Text converted = convertWithCSemantics(cp936(source), windowsSdkTable()).declarations;
    EXPECT_TRUE(converted.starts_with(cp936(c.expected))) << converted;
  }
}

// What the grammar does not take is read past to its end and counted, and
// the text after it converts; types declared before stay.
TEST(LayoutsTest, WhatIsNotCIsReadPastAndCounted) {
  const struct Case {
    const char* source;
    std::size_t readPast;
  } kCases[] = {
      {"class C { public: int f() { return 1; } };", 1},
      {"template <class T> struct X { T t; };", 1},
      {"int f(int a) { if (a) { return 1; } return 0; }", 1},
      // A K&R definition: its head and parameters read as declarations of
      // no type, then the body.
      {"int k(a, b) int a; char b; { return a; }", 1},
      {"namespace N { int x; }", 1},
      {"struct Broken { int a b; };", 1},
      {"}", 1},
      // Prototypes, objects and initializers are C, declaring no type.
      {"int WINAPI g(_In_ int a); int x = 3, y[] = { 1, 2 }; static const int K = 5;", 0},
      {"extern \"C\" {\nstruct InC { int a; };\n}", 0},
      {"typedef struct { int a; } T;\nstruct Q { T t; char c; };", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.source);
    const std::string source = std::string("struct Before { int a; };\n") + c.source + "\n#define V sizeof(struct Before)\n";
    const Conversion conversion = convertWithCSemantics(source, layoutSdk());
    EXPECT_EQ(conversion.summary.declarationsReadPast, c.readPast);
    EXPECT_NE(conversion.declarations.find(cp936(".常量 V, \"4\"")), Text::npos) << conversion.declarations;
  }
}

// Large and broken declarations: each converts the rest of the text, with
// no recursion that grows with the input.
TEST(LayoutsTest, BadInputConvertsTheRest) {
  std::string many = "struct Big {";
  for (int i = 0; i < 100000; ++i) many += " int m" + std::to_string(i) + ";";
  many += " };\n#define SZ sizeof(struct Big)\n#define LAST FIELD_OFFSET(struct Big, m99999)\n";
  EXPECT_EQ(convertWithCSemantics(many, layoutSdk()).declarations,
            cp936(".常量 SZ, \"400000\"\r\n.常量 LAST, \"399996\"\r\n"));

  // Nested far deeper than the reader follows: read past whole.
  std::string nested;
  for (int i = 0; i < 10000; ++i) nested += "struct N" + std::to_string(i) + " { char c; ";
  nested += "int x;";
  for (int i = 0; i < 10000; ++i) nested += " } n;";
  nested.pop_back();
  nested += " ;\n#define AFTER 1\n#define NS sizeof(struct N0)\n";
  const Conversion deep = convertWithCSemantics(nested, layoutSdk());
  EXPECT_EQ(deep.summary.declarationsReadPast, 1u);
  EXPECT_NE(deep.declarations.find(cp936(".常量 AFTER, \"1\"")), Text::npos);
  EXPECT_NE(deep.declarations.find(cp936(".常量 NS, , , 无法计算")), Text::npos);

  // As deep as the reader follows: laid out.
  // struct M0 { char c; struct M1 { char c; ... struct M99 { char c; int x; } m99; ... } m1; };
  std::string shallow;
  for (int i = 0; i < 100; ++i) shallow += "struct M" + std::to_string(i) + " { char c; ";
  shallow += "int x;";
  for (int i = 99; i > 0; --i) shallow += " } m" + std::to_string(i) + ";";
  shallow += " };\n#define MS sizeof(struct M0)\n#define MX FIELD_OFFSET(struct M98, m99.x)\n";
  // Each level is 4-aligned by the int at its bottom: 4 bytes for its char,
  // then the level below; M99 is 8 bytes.
  EXPECT_EQ(convertWithCSemantics(shallow, layoutSdk()).declarations,
            cp936(".常量 MS, \"404\"\r\n.常量 MX, \"8\"\r\n"));

  const struct Case {
    const char* source;
    const char* expected;  // UTF-8
  } kCases[] = {
      // A typedef of itself, and records that hold each other.
      {"typedef T T;\ntypedef struct A A; struct A { A *self; A a; };\n#define D 1",
       ".常量 D, \"1\"\r\n"},
      // A structure left open at the end of the text.
      {"#define A 1\nstruct Open { int a;\n#define B 2\n", ".常量 A, \"1\"\r\n.常量 B, \"2\"\r\n"},
      {"struct Open { int a[(1 +", ""},
      {"struct { int a : ; };\n#define C 3", ".常量 C, \"3\"\r\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(convertWithCSemantics(c.source, layoutSdk()).declarations, cp936(c.expected));
  }
}

// A definition sees the types at the end of the text, as code after the
// header does; an enumerator, where it stands.
TEST(LayoutsTest, TypesAreKnownFromWhereTheyAreDeclared) {
  const char* source =
      "#define SZ sizeof(struct S1)\n"
      "enum { BEFORE = sizeof(int) };\n"
      "struct S1 { char a; int b; };\n"
      "enum { AFTER = sizeof(struct S1) };\n";
  EXPECT_EQ(convertWithCSemantics(source, layoutSdk()).declarations,
            cp936(".常量 SZ, \"8\"\r\n.常量 BEFORE, \"4\", , enum\r\n.常量 AFTER, \"8\", , enum\r\n"));
}

}  // namespace
}  // namespace tavrin::csemantics
