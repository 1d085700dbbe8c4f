/*
 * Tests the constant evaluator through two small front ends. `evaluate` tokenizes a C expression,
 * evaluates it against the test SDK table as a definition's value, and prints the result as its C
 * type and value. `condition` evaluates a token list as an `#if` would and prints 1 or 0. A
 * refused expression prints as "!" followed by the exact reason text that `phrase` or `phraseWith`
 * produce, so each expected string fixes both the outcome and the wording. Each TEST builds a
 * table of cases and checks every one under a scoped trace, so a single run reports all the
 * mismatches.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <string>

#include "TestSdkTable.h"
#include "csemantics/ConstantEvaluator.h"
#include "csemantics/Phrases.h"
#include "csemantics/PpTokenizer.h"
#include "text/CodePage936.h"

namespace tavrin::csemantics {
namespace {

// Chooses the C name the expected strings use. The pointer flag is checked first, so a pointer's
// width never shows. Otherwise the width and signedness pick the name: bits 16 and unsigned give
// "unsigned short". Any width other than 8, 16 or 32 falls to the 64-bit names.
std::string typeName(CType type) {
  if (type.isPointer) return "pointer";
  switch (type.bits) {
    // A signed 8-bit type prints as "char", which is why "(signed char)-1" and "(__int8)200" both
    // expect a "char" result.
    case 8: return type.isSigned ? "char" : "unsigned char";
    case 16: return type.isSigned ? "short" : "unsigned short";
    case 32: return type.isSigned ? "int" : "unsigned";
    default: return type.isSigned ? "long long" : "unsigned long long";
  }
}

// "int -1", "unsigned 4294967295", "double 0.25", "float 1.100000023841858",
// "text abc", or "!" and the reason; "+overflow" when signed overflow was noted.
std::string evaluate(const std::string& expression) {
  // The table supplies typedefs, records and enumerators such as DWORD, RECT and COLOR_WINDOW.
  // Without it, those cases would fail as unknown names or types.
  Result<Evaluation> result = evaluateConstant(tokenize(expression), test::testSdkTable());
  // No type name begins with "!", so a refusal's text can never be mistaken for a value.
  if (!result) return "!" + result.reason();
  // `value` refers into `result`, which lives until the function returns.
  const CValue& value = result.value().value;
  std::string text;
  switch (value.kind) {
    case CValue::Kind::Integer:
      // Signed types print through `signedValue()` and the rest print the raw bits. The pointer
      // cases expect unsigned output, for example "pointer 4294967295" for (HANDLE)(LONG_PTR)-1.
      // An i8 literal 0xFF prints as "char -1".
      text = typeName(value.type) + " " +
             (value.type.isSigned ? std::to_string(value.signedValue()) : std::to_string(value.bits));
      break;
    case CValue::Kind::Floating: {
      // `to_chars` with no format or precision writes the shortest text that reads back as the
      // same double. That is why 1.1f shows as 1.100000023841858: the float's own rounding
      // survives when it is widened to double.
      char buffer[64];
      // `to_chars` writes no terminator, so the returned end pointer bounds the text. Sixty-four
      // bytes is more than the shortest form of any double needs.
      const auto end = std::to_chars(buffer, buffer + sizeof buffer, value.floating).ptr;
      // Only a 32-bit floating type prints as "float". Every other width, long double included,
      // prints as "double", so "1.0L" expects "double 1".
      text = std::string(value.type.bits == 32 ? "float " : "double ") + std::string(buffer, end);
      break;
    }
    case CValue::Kind::Text:
      // Text values hold code-page-936 bytes. The expected strings therefore spell Chinese
      // characters as their two-byte forms, for example \xD6\xD0.
      text = "text " + value.text;
      break;
  }
  // Signed overflow is not a refusal. The wrapped value is kept and only flagged, so 0x7FFFFFFF +
  // 1 gives "int -2147483648 +overflow".
  if (result.value().signedOverflow) text += " +overflow";
  return text;
}

// One expression and the exact text `evaluate` must produce for it.
struct Case {
  const char* expression;
  const char* expected;
};

// Because EXPECT_EQ does not stop the test, every failing case is reported, each labelled with its
// expression by the trace.
void expectAll(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(evaluate(c.expression), c.expected);
  }
}

// Each literal gets the first type of its list that holds it, with 32-bit int and long. For
// example, 2147483648 fits neither int nor long, so a decimal literal becomes long long, while
// 0x80000000 fits unsigned int because hexadecimal literals may take unsigned types. The i8 to i64
// suffixes set the width outright.
TEST(ConstantEvaluatorTest, IntegerLiteralsTakeCsTypes) {
  expectAll({
      {"0", "int 0"},
      {"2147483647", "int 2147483647"},
      {"2147483648", "long long 2147483648"},
      {"0x7FFFFFFF", "int 2147483647"},
      {"0x80000000", "unsigned 2147483648"},
      {"0xFFFFFFFF", "unsigned 4294967295"},
      {"037777777777", "unsigned 4294967295"},
      {"0x100000000", "long long 4294967296"},
      {"0xFFFFFFFFFFFFFFFF", "unsigned long long 18446744073709551615"},
      {"9223372036854775807", "long long 9223372036854775807"},
      {"4294967295u", "unsigned 4294967295"},
      {"4294967296U", "unsigned long long 4294967296"},
      {"1L", "int 1"},
      {"2147483648L", "long long 2147483648"},
      {"0x80000000L", "unsigned 2147483648"},
      {"1uL", "unsigned 1"},
      {"1Lu", "unsigned 1"},
      {"1ll", "long long 1"},
      {"1LL", "long long 1"},
      {"1ull", "unsigned long long 1"},
      {"1LLU", "unsigned long long 1"},
      {"1llu", "unsigned long long 1"},
      {"010", "int 8"},
      {"0b101", "int 5"},
      {"10i64", "long long 10"},
      {"10I64", "long long 10"},
      {"10ui64", "unsigned long long 10"},
      {"1i8", "char 1"},
      {"1i16", "short 1"},
      {"1i32", "int 1"},
      {"0xFFui16", "unsigned short 255"},
      {"0xFFi8", "char -1"},
  });
}

// A plain character constant is an int whose bytes are sign-extended, so '\xFF' is -1. Several
// characters pack high byte first: 'ab' is 97 * 256 + 98 = 24930. L and u give a 16-bit unsigned
// value, U a 32-bit one and u8 an unsigned char. Adding 0 promotes L'a' to int.
TEST(ConstantEvaluatorTest, CharacterConstants) {
  expectAll({
      {"'a'", "int 97"},
      {"'\\n'", "int 10"},
      {"'\\0'", "int 0"},
      {"'\\xFF'", "int -1"},
      {"'\\377'", "int -1"},
      {"'\\''", "int 39"},
      {"'ab'", "int 24930"},
      {"'\\xFF\\xFF'", "int -1"},
      {"'abcd'", "int 1633837924"},
      {"L'a'", "unsigned short 97"},
      {"L'\\xFFFF'", "unsigned short 65535"},
      {"L'\xD6\xD0'", "unsigned short 20013"},  // 中, U+4E2D
      {"L'\\u4E2D'", "unsigned short 20013"},
      {"u'a'", "unsigned short 97"},
      {"U'\\U0001F600'", "unsigned 128512"},
      {"u8'a'", "unsigned char 97"},
      {"L'a' + 0", "int 97"},
  });
}

// Covers the usual arithmetic conversions and casts that truncate to the target's width. For
// example, (unsigned char)300 keeps 300 mod 256 = 44, and (char)200 reads the byte as signed,
// giving -56. Division truncates toward zero, so 7 / -2 is -3 and 7 % -2 is 1.
TEST(ConstantEvaluatorTest, ConversionsBetweenSignedAndUnsigned) {
  // -1 < 0u compares as unsigned, because -1 converts to 4294967295. The result is therefore 0,
  // where -1 < 0 gives 1.
  expectAll({
      {"-1 < 0u", "int 0"},
      {"-1 < 0", "int 1"},
      {"-1L < 0x80000000", "int 0"},
      {"-1LL < 0xFFFFFFFFu", "int 1"},
      {"-1 + 0u", "unsigned 4294967295"},
      {"-1 + 0ull", "unsigned long long 18446744073709551615"},
      {"1u + 1LL", "long long 2"},
      {"0xFFFFFFFFu + 1LL", "long long 4294967296"},
      {"(unsigned char)300", "unsigned char 44"},
      {"(char)200", "char -56"},
      {"(signed char)-1", "char -1"},
      {"(short)0x8000", "short -32768"},
      {"(unsigned short)-1 == 65535", "int 1"},
      {"(WORD)-1", "unsigned short 65535"},
      {"(DWORD)-1", "unsigned 4294967295"},
      {"(BYTE)0x1FF + 1", "int 256"},
      {"(HRESULT)0x80004005L", "int -2147467259"},
      {"(HANDLE)(LONG_PTR)-1", "pointer 4294967295"},
      {"(LPSTR)((ULONG_PTR)((WORD)(5)))", "pointer 5"},
      // A pointer made wider is sign-extended, as GCC and MSVC do; an
      // unsigned integer of its size is not.
      {"(ULONGLONG)(HANDLE)(LONG_PTR)-1", "unsigned long long 18446744073709551615"},
      {"(long long)(HANDLE)(LONG_PTR)-1", "long long -1"},
      {"(long long)(HANDLE)0x7FFFFFFF", "long long 2147483647"},
      {"(long long)(ULONG_PTR)-1", "long long 4294967295"},
      {"(const char *)1 == (void*)1", "int 1"},
      {"(ULONGLONG)-1", "unsigned long long 18446744073709551615"},
      {"(unsigned long long)-1 >> 63", "unsigned long long 1"},
      {"(long long)0xFFFFFFFFu", "long long 4294967295"},
      {"(long long)-1", "long long -1"},
      {"(unsigned)-1 >> 31", "unsigned 1"},
      {"(_Bool)5", "unsigned char 1"},
      {"(enum E)3", "int 3"},
      {"-1 >> 1", "int -1"},
      {"1 << 31", "int -2147483648"},
      {"1u << 31", "unsigned 2147483648"},
      {"1LL << 40", "long long 1099511627776"},
      {"~0u", "unsigned 4294967295"},
      {"~0", "int -1"},
      {"-0x80000000", "unsigned 2147483648"},
      {"-2147483647 - 1", "int -2147483648"},
      {"-(-2147483647 - 1)", "int -2147483648 +overflow"},
      {"0x7FFFFFFF + 1", "int -2147483648 +overflow"},
      {"65536 * 65536", "int 0 +overflow"},
      {"(-2147483647 - 1) / -1", "int -2147483648 +overflow"},
      {"0x7FFFFFFFFFFFFFFF + 1", "long long -9223372036854775808 +overflow"},
      {"0xFFFFFFFFu + 1", "unsigned 0"},
      {"7 / -2", "int -3"},
      {"7 % -2", "int 1"},
      {"-7 / 2", "int -3"},
      {"-7 % 2", "int -1"},
      {"0xFFFFFFFFu / 2", "unsigned 2147483647"},
  });
}

// Precedence follows C: in 1 + 2 * 3 - 4 / 2 % 3, the product is 6 and (4 / 2) % 3 is 2, giving 5.
// Operands that && , || or ?: never evaluate may divide by zero or over-shift. sizeof evaluates
// nothing either, so sizeof(1 / 0) is simply 4.
TEST(ConstantEvaluatorTest, OperatorsPrecedenceAndUnevaluatedOperands) {
  // 3 > 2 > 1 reads as (3 > 2) > 1, which is 1 > 1 and so 0.
  expectAll({
      {"1 + 2 * 3 - 4 / 2 % 3", "int 5"},
      {"(1 << 2) | 1 ^ 3 & 2", "int 7"},
      {"3 > 2 > 1", "int 0"},
      {"1 == 1 != 0", "int 1"},
      {"!5", "int 0"},
      {"!0", "int 1"},
      {"- - 1", "int 1"},
      {"+(char)-1", "int -1"},
      {"2 <= 2 && 3 >= 4", "int 0"},
      {"0 || 2", "int 1"},
      {"1 ? 2 : 3u", "unsigned 2"},
      {"0 ? 1 : 2.5", "double 2.5"},
      {"0 ? 1 : 0 ? 2 : 3", "int 3"},
      {"1 || 1 / 0", "int 1"},
      {"0 && 1 / 0", "int 0"},
      {"0 && 1 << 99", "int 0"},
      {"1 ? 5 : 1 / 0", "int 5"},
      {"0 ? 1 % 0 : 6", "int 6"},
      {"sizeof(int)", "unsigned 4"},
      {"sizeof(unsigned long)", "unsigned 4"},
      {"sizeof(long long)", "unsigned 8"},
      {"sizeof(short int)", "unsigned 2"},
      {"sizeof(double)", "unsigned 8"},
      {"sizeof(DWORD)", "unsigned 4"},
      {"sizeof(ULONGLONG)", "unsigned 8"},
      {"sizeof(RECT)", "unsigned 16"},
      {"sizeof(struct _RECT)", "unsigned 16"},
      // The table's records, laid out as it gives them.
      {"_Alignof(RECT)", "unsigned 4"},
      {"__builtin_offsetof(RECT, bottom)", "unsigned 12"},
      {"sizeof(((struct _RECT *)0)->top)", "unsigned 4"},
      {"sizeof(char*)", "unsigned 4"},
      {"sizeof(HANDLE)", "unsigned 4"},
      {"sizeof 1LL", "unsigned 8"},
      {"sizeof(1 / 0)", "unsigned 4"},
      {"(char)1 << 8", "int 256"},
      {"COLOR_WINDOW + 1", "int 6"},
      {"NEGATIVE_ENUMERATOR", "int -2"},
      {"LARGE_ENUMERATOR", "unsigned 2147483648"},
      {"__extension__ 1LL", "long long 1"},
  });
}

// Floating results carry a double, or a float rounded to single precision when the type is float.
// Casts to integers truncate toward zero, so (int)-2.9 is -2. The sizeof cases count a string
// literal's terminator: "://" takes 3 + 1 = 4 bytes, and L"ab" "c" takes (3 + 1) * 2 = 8.
TEST(ConstantEvaluatorTest, FloatingValues) {
  expectAll({
      {"1.5", "double 1.5"},
      {"1.5 * 2", "double 3"},
      {"1e3", "double 1000"},
      {".5e-1", "double 0.05"},
      {"0x1p4", "double 16"},
      {"0x1.8p1", "double 3"},
      {"1.1f", "float 1.100000023841858"},
      {"1.5f + 1", "float 2.5"},
      {"1.0L", "double 1"},
      {"(int)2.9", "int 2"},
      {"(int)-2.9", "int -2"},
      {"(unsigned char)255.5", "unsigned char 255"},
      {"(double)1 / 4", "double 0.25"},
      {"(float)0.1", "float 0.10000000149011612"},
      {"(FLOAT)0.5", "float 0.5"},
      {"2.0 > 1", "int 1"},
      {"-1.5", "double -1.5"},
      {"!0.0", "int 1"},
      {"0.0 || 0", "int 0"},
      {"sizeof 1.0f", "unsigned 4"},
      {"sizeof(\"://\")", "unsigned 4"},
      {"sizeof L\"ab\" \"c\"", "unsigned 8"},
      {"sizeof(U\"a\")", "unsigned 8"},
      {"sizeof(u8\"a\\0\")", "unsigned 3"},
  });
}

TEST(ConstantEvaluatorTest, StringLiterals) {
  expectAll({
      {"\"abc\"", "text abc"},
      {"\"\"", "text "},
      {"L\"a\" \"b\"", "text ab"},
      {"u8\"x\" \"y\" u8\"z\"", "text xyz"},
      {"(\"ab\")", "text ab"},
      {"\"\\x41\\102\\?\"", "text AB?"},
      {"L\"\\u4E2D\\x6587\"", "text \xD6\xD0\xCE\xC4"},  // 中文
      {"\"\xD6\xD0\"", "text \xD6\xD0"},
      {"\"\x81\x5C\"", "text \x81\x5C"},  // the 0x5C of a two-byte character escapes nothing
      {"\"a\\tb\"", "text a\tb"},         // decoded here; the line writer refuses it
      {"0 ? \"a\" : \"b\"", "text b"},
  });
}

// Each reason the evaluator gives is exercised by at least one expression. The last three cases
// build expressions with 100000 nested parentheses, 100000 unary "!" operators and a chain of
// 100000 conditionals, all refused as too deep. Failing on depth keeps the evaluator from
// exhausting its stack.
TEST(ConstantEvaluatorTest, EveryReasonForNoValue) {
  const std::string open(100000, '(');
  const std::string close(100000, ')');
  std::string conditionals;
  for (int i = 0; i < 100000; ++i) conditionals += "1 ? 2 : ";
  conditionals += "3";
  // These fields are std::string because some expressions and reasons are built at run time.
  const struct FailureCase {
    std::string expression;
    std::string reason;
  } kCases[] = {
      {"1 / 0", phrase(Phrase::DivisionByZero)},
      {"1 % 0", phrase(Phrase::DivisionByZero)},
      {"1 / (2 - 2)", phrase(Phrase::DivisionByZero)},
      {"1.0 / 0", phrase(Phrase::DivisionByZero)},
      {"1 << 32", phrase(Phrase::ShiftOutOfRange)},
      {"1 << -1", phrase(Phrase::ShiftOutOfRange)},
      {"1 >> 32", phrase(Phrase::ShiftOutOfRange)},
      {"1LL << 64", phrase(Phrase::ShiftOutOfRange)},
      {"(char)1 << 32", phrase(Phrase::ShiftOutOfRange)},
      {"X + 1", phraseWith(Phrase::UndefinedName, "X")},
      {"f(1)", phraseWith(Phrase::UndefinedName, "f")},
      {"(FOO)1", phraseWith(Phrase::UnknownType, "FOO")},
      {"(FOO)(1)", phraseWith(Phrase::UnknownType, "FOO")},
      {"(FOO *)0", phraseWith(Phrase::UnknownType, "FOO")},
      {"sizeof(void)", phraseWith(Phrase::UnknownSize, "void")},
      {"sizeof(struct _POINT)", phraseWith(Phrase::UnknownSize, "struct _POINT")},
      {"(RECT)1", phraseWith(Phrase::CannotCastTo, "RECT")},
      {"(void)1", phraseWith(Phrase::CannotCastTo, "void")},
      {"(LPSTR)1.5", phraseWith(Phrase::CannotCastTo, "LPSTR")},
      {"\"a\" + 1", phrase(Phrase::TextOperand)},
      {"-\"a\"", phrase(Phrase::TextOperand)},
      {"(int)\"a\"", phrase(Phrase::TextOperand)},
      {"sizeof(\"\xD6\xD0\")", phrase(Phrase::TextOperand)},
      {"\"a\" ? 1 : 2", phrase(Phrase::TextOperand)},
      {"(LPSTR)1 + 1", phrase(Phrase::PointerOperand)},
      {"-(HANDLE)1", phrase(Phrase::PointerOperand)},
      {"1.5 % 2", phrase(Phrase::FloatingOperand)},
      {"1.0 << 1", phrase(Phrase::FloatingOperand)},
      {"~1.0", phrase(Phrase::FloatingOperand)},
      {"(int)1e10", phrase(Phrase::FloatingOutOfRange)},
      {"(unsigned)-1.0", phrase(Phrase::FloatingOutOfRange)},
      {"1e308 * 10", phrase(Phrase::NotFinite)},
      {"(float)1e300", phrase(Phrase::NotFinite)},
      {"1e999", phraseWith(Phrase::NumberTooLarge, "1e999")},
      {"99999999999999999999", phraseWith(Phrase::NumberTooLarge, "99999999999999999999")},
      {"256i8", phraseWith(Phrase::NumberTooLarge, "256i8")},
      {"0x", phraseWith(Phrase::InvalidNumber, "0x")},
      {"08", phraseWith(Phrase::InvalidNumber, "08")},
      {"1..2", phraseWith(Phrase::InvalidNumber, "1..2")},
      {"1e", phraseWith(Phrase::InvalidNumber, "1e")},
      {"1lL", phraseWith(Phrase::InvalidSuffix, "1lL")},
      {"1uu", phraseWith(Phrase::InvalidSuffix, "1uu")},
      {"12abc", phraseWith(Phrase::InvalidSuffix, "12abc")},
      {"''", phrase(Phrase::EmptyCharConstant)},
      {"'abcde'", phrase(Phrase::CharConstantTooLong)},
      {"L'ab'", phrase(Phrase::CharConstantTooLong)},
      {"'\xD6\xD0'", phrase(Phrase::CharConstantNotAscii)},
      {"'\\x100'", phrase(Phrase::EscapeOutOfRange)},
      {"'\\400'", phrase(Phrase::EscapeOutOfRange)},
      {"\"\\U00110000\"", phrase(Phrase::EscapeOutOfRange)},
      {"'\\q'", phraseWith(Phrase::UnknownEscape, "\\q")},
      {"\"\\x\"", phrase(Phrase::UnknownEscape)},
      {"\"\\U0001F600\"", phrase(Phrase::TextNotInCodePage)},
      {"\"\xFF\"", phrase(Phrase::NotCodePage936)},
      {"'a", phrase(Phrase::UnterminatedChar)},
      {"\"a", phrase(Phrase::UnterminatedString)},
      {"1 +", phrase(Phrase::ExpressionIncomplete)},
      {"(1", phrase(Phrase::ExpressionIncomplete)},
      {"1 ? 2", phrase(Phrase::ExpressionIncomplete)},
      {"1 2", phraseWith(Phrase::UnexpectedToken, "2")},
      {"1 = 2", phraseWith(Phrase::UnexpectedToken, "=")},
      {"DWORD", phraseWith(Phrase::UnexpectedToken, "DWORD")},
      {"{1}", phraseWith(Phrase::UnexpectedToken, "{")},
      {"@", phraseWith(Phrase::UnknownCharacter, "@")},
      {"1 \\ 2", phraseWith(Phrase::UnknownCharacter, "\\")},
      {"\xFF", phraseWith(Phrase::UnknownCharacter, "\xFF")},
      {"", phrase(Phrase::EmptyAfterExpansion)},
      {open + "1" + close, phrase(Phrase::NestingTooDeep)},
      {std::string(100000, '!') + "1", phrase(Phrase::NestingTooDeep)},
      {conditionals, phrase(Phrase::NestingTooDeep)},
  };
  // Only the first 40 characters go into the trace, so a failure on a 100000-character expression
  // prints a readable label.
  for (const FailureCase& c : kCases) {
    SCOPED_TRACE(c.expression.substr(0, 40));
    EXPECT_EQ(evaluate(c.expression), "!" + c.reason);
  }
  // Just within the limit, nesting is no problem.
  EXPECT_EQ(evaluate(std::string(200, '(') + "1" + std::string(200, ')')), "int 1");
}

// "!" and the reason, as `evaluate` and `condition` show a refusal.
std::string refusal(const Text& reason) {
  // Gives an expected refusal the same form `evaluate` and `condition` produce, "!" followed by
  // the reason, so the expected text compares directly.
  std::string text = "!";
  text += reason;
  return text;
}

// A comma, a call, an assignment, ++, -- or an address makes no constant
// expression where it is evaluated; where it is not, C allows it.
TEST(ConstantEvaluatorTest, WhatIsNotAConstant) {
  // These two refusals recur across several cases, so each is computed once.
  const std::string comma = refusal(phraseWith(Phrase::NotInConstant, ","));
  const std::string address = refusal(phraseWith(Phrase::NotInConstant, "&"));
  // The cases show that a comma or an address is refused only where it would be evaluated. Under a
  // false && or the untaken branch of ?:, the expression still has a value. sizeof(1, 2LL) takes
  // the right operand's type, giving 8.
  const struct NotConstantCase {
    std::string expression;
    std::string expected;
  } kCases[] = {
      {"(1, 2)", comma},
      {"1L, 2L", comma},  // a list such as OBJ_iso,2L has no one value
      {"1 ? 1, 2 : 3", comma},
      {"(1 ? 3 : 4), 5", comma},
      {"0 && (1, 2)", "int 0"},
      {"1 || (1, 2)", "int 1"},
      {"0 ? (1, 2) : 3", "int 3"},
      {"1 ? 3 : (1, 2)", "int 3"},
      {"sizeof(1, 2)", "unsigned 4"},
      {"sizeof(1, 2LL)", "unsigned 8"},  // the type of the right operand
      {"f(1)", refusal(phraseWith(Phrase::UndefinedName, "f"))},
      {"COLOR_WINDOW(1)", refusal(phraseWith(Phrase::UnexpectedToken, "("))},
      {"COLOR_WINDOW = 1", refusal(phraseWith(Phrase::UnexpectedToken, "="))},
      {"COLOR_WINDOW += 1", refusal(phraseWith(Phrase::UnexpectedToken, "+="))},
      {"COLOR_WINDOW++", refusal(phraseWith(Phrase::UnexpectedToken, "++"))},
      {"--COLOR_WINDOW", refusal(phraseWith(Phrase::UnexpectedToken, "--"))},
      {"&x", address},
      {"(DWORD)&x", address},
      {"1 & 3", "int 1"},
  };
  for (const NotConstantCase& c : kCases) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(evaluate(c.expression), c.expected);
  }
}

// Type names as the compiler reads them: specifiers in any order, abstract
// declarators, and the alignments of i686-w64-mingw32. Each value was taken
// from i686-w64-mingw32-gcc.
TEST(ConstantEvaluatorTest, TypeNamesAsTheCompilerReadsThem) {
  // Builds sizeof(int(*(*...))) with 1000 nested "(*" declarators. The 1001st ")" closes the
  // sizeof. A declarator that deep must be refused as too deep, while 200 nested parentheses
  // around 1 are accepted.
  std::string deep = "sizeof(int";
  for (int i = 0; i < 1000; ++i) deep += "(*";
  deep += std::string(1001, ')');
  // Specifiers count in any order, so "long int long" is long long. Array sizes multiply
  // (int[2][3] is 2 * 3 * 4 = 24 bytes), and a pointer to anything is 4 bytes with alignment 4. An
  // array aligns as its element does, so char[16] aligns to 1.
  const struct TypeCase {
    std::string expression;
    std::string expected;
  } kCases[] = {
      {"sizeof(int short)", "unsigned 2"},
      {"sizeof(long unsigned)", "unsigned 4"},
      {"(long unsigned)-1", "unsigned 4294967295"},
      {"sizeof(long int long)", "unsigned 8"},
      {"(long int long unsigned)-1", "unsigned long long 18446744073709551615"},
      {"(unsigned)-1", "unsigned 4294967295"},
      {"(signed char)200", "char -56"},
      {"(char signed)200", "char -56"},
      {"(short unsigned int)-1", "unsigned short 65535"},
      {"(const unsigned volatile short)-1", "unsigned short 65535"},
      {"(unsigned __int64)-1", "unsigned long long 18446744073709551615"},
      {"(__int8)200", "char -56"},
      {"sizeof(char[16])", "unsigned 16"},
      {"sizeof(char<:16:>)", "unsigned 16"},
      {"sizeof(int(*)[4])", "unsigned 4"},
      {"sizeof(int *[4])", "unsigned 16"},
      {"sizeof(int[2][3])", "unsigned 24"},
      {"sizeof(int[1 + 1])", "unsigned 8"},
      {"sizeof(int (*[3])(void))", "unsigned 12"},
      {"sizeof(char (*)(void))", "unsigned 4"},
      {"sizeof(int (**)[2])", "unsigned 4"},
      {"sizeof(int ((*))[2])", "unsigned 4"},
      {"sizeof(DWORD[2])", "unsigned 8"},
      {"sizeof(RECT[2])", "unsigned 32"},
      {"sizeof(const char * const *)", "unsigned 4"},
      {"(int (*)(void))0", "pointer 0"},
      {"(char *)(int (*)[2])8", "pointer 8"},
      {"_Alignof(char)", "unsigned 1"},
      {"_Alignof(short)", "unsigned 2"},
      {"_Alignof(long)", "unsigned 4"},
      {"_Alignof(long long)", "unsigned 8"},
      {"__alignof__(double)", "unsigned 8"},
      {"__alignof(float)", "unsigned 4"},
      {"_Alignof(void *)", "unsigned 4"},
      {"_Alignof(_Bool)", "unsigned 1"},
      {"__alignof__(long long[2])", "unsigned 8"},
      {"_Alignof(char[16])", "unsigned 1"},
      {"_Alignof(int(*)[4])", "unsigned 4"},
      {"_Alignof(ULONGLONG)", "unsigned 8"},
      {"_Alignof(HANDLE)", "unsigned 4"},
      {"sizeof _Alignof(int)", "unsigned 4"},
      // Sums that are no type, and types without a size or an alignment.
      {"sizeof(long char)", refusal(phraseWith(Phrase::UnknownType, "long char"))},
      {"sizeof(short short)", refusal(phraseWith(Phrase::UnknownType, "short short"))},
      {"sizeof(signed unsigned)", refusal(phraseWith(Phrase::UnknownType, "signed unsigned"))},
      {"sizeof(unsigned unsigned)", refusal(phraseWith(Phrase::UnknownType, "unsigned unsigned"))},
      {"sizeof(long long long)", refusal(phraseWith(Phrase::UnknownType, "long long long"))},
      // More of a keyword than C allows must not carry into another's count.
      {"sizeof(long long long long)", refusal(phraseWith(Phrase::UnknownType, "long long long long"))},
      {"(signed signed)-1", refusal(phraseWith(Phrase::UnknownType, "signed signed"))},
      {"sizeof(char char)", refusal(phraseWith(Phrase::UnknownType, "char char"))},
      {"sizeof(__int64 __int64)", refusal(phraseWith(Phrase::UnknownType, "__int64 __int64"))},
      {"sizeof(long __int64)", refusal(phraseWith(Phrase::UnknownType, "long __int64"))},
      {"sizeof(double double)", refusal(phraseWith(Phrase::UnknownType, "double double"))},
      {"sizeof(int int)", refusal(phraseWith(Phrase::UnknownType, "int int"))},
      {"sizeof(unsigned DWORD)", refusal(phraseWith(Phrase::UnknownType, "unsigned DWORD"))},
      {"sizeof(int[])", refusal(phraseWith(Phrase::UnknownSize, "int [ ]"))},
      {"sizeof(int[0])", refusal(phraseWith(Phrase::UnknownSize, "[]"))},  // GCC's extension only
      {"sizeof(int[-1])", refusal(phraseWith(Phrase::UnknownSize, "[]"))},
      {"sizeof(int[1.5])", refusal(phraseWith(Phrase::UnknownSize, "[]"))},
      {"sizeof(int(void))", refusal(phraseWith(Phrase::UnknownSize, "int ( void )"))},
      {"sizeof(int[2]", refusal(phrase(Phrase::ExpressionIncomplete))},
      {"sizeof(int(*)[2]", refusal(phrase(Phrase::ExpressionIncomplete))},
      {"sizeof(int(*[2])", refusal(phrase(Phrase::ExpressionIncomplete))},
      {"_Alignof 1", refusal(phraseWith(Phrase::UnexpectedToken, "1"))},
      {"(int[2])0", refusal(phraseWith(Phrase::CannotCastTo, "int [ 2 ]"))},
      {"sizeof(long double)", refusal(phraseWith(Phrase::CompilersDiffer, "long double"))},
      {"_Alignof(long double)", refusal(phraseWith(Phrase::CompilersDiffer, "long double"))},
      {"sizeof(long double[2])", refusal(phraseWith(Phrase::CompilersDiffer, "long double [ 2 ]"))},
      {deep, refusal(phrase(Phrase::NestingTooDeep))},
  };
  // A long expression is cut to 40 characters in the trace, as in EveryReasonForNoValue.
  for (const TypeCase& c : kCases) {
    SCOPED_TRACE(c.expression.substr(0, 40));
    EXPECT_EQ(evaluate(c.expression), c.expected);
  }
}

// Where GCC and MSVC give different values, there is none.
TEST(ConstantEvaluatorTest, NoValueWhereTheCompilersDiffer) {
  // The reason quotes "sizeof(long double)" however the long double arose, whether from a literal,
  // a cast or a conditional's common type.
  const std::string longDouble = refusal(phraseWith(Phrase::CompilersDiffer, "sizeof(long double)"));
  const struct DifferCase {
    std::string expression;
    // A comparison of long doubles yields int, so sizeof(1.0L > 0) is 4. Arithmetic on a long
    // double keeps its value and prints as double, because only its size differs.
    std::string expected;
  } kCases[] = {
      // long double is 12 bytes in GCC, 8 in MSVC; its value is the same.
      {"sizeof(1.0L)", longDouble},
      {"sizeof(1.0L + 1)", longDouble},
      {"sizeof(-1.0L)", longDouble},
      {"sizeof(0 ? 1.0L : 2)", longDouble},
      {"sizeof((long double)1)", longDouble},
      {"sizeof(1.0L > 0)", "unsigned 4"},
      {"1.5L + 1", "double 2.5"},
      {"sizeof(1.0)", "unsigned 8"},
      {"sizeof(1.0f + 1)", "unsigned 4"},
      {"sizeof(0 ? 1 : 2.5f)", "unsigned 4"},  // int and float make float
      {"sizeof(1.0f + 1.0)", "unsigned 8"},
      // A decimal too large for long long has no type in C: GCC makes it
      // long long (the shift gives -1), MSVC unsigned long long (1).
      {"18446744073709551615 >> 63", refusal(phraseWith(Phrase::CompilersDiffer, "18446744073709551615"))},
      {"9223372036854775808 > 0", refusal(phraseWith(Phrase::CompilersDiffer, "9223372036854775808"))},
      {"9223372036854775808", refusal(phraseWith(Phrase::CompilersDiffer, "9223372036854775808"))},
      {"9223372036854775808LL", refusal(phraseWith(Phrase::CompilersDiffer, "9223372036854775808LL"))},
      {"sizeof(9223372036854775808)", "unsigned 8"},  // 8 bytes in both
      {"0 && 9223372036854775808", "int 0"},
      {"9223372036854775808u", "unsigned long long 9223372036854775808"},
      {"9223372036854775808ULL >> 63", "unsigned long long 1"},
      // Hexadecimal and octal ones are unsigned long long in both.
      {"0xFFFFFFFFFFFFFFFF >> 63", "unsigned long long 1"},
      {"01777777777777777777777 >> 63", "unsigned long long 1"},
      {"0x8000000000000000 > 0", "int 1"},
  };
  for (const DifferCase& c : kCases) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(evaluate(c.expression), c.expected);
  }
}

// A literal's prefix gives its elements' width and what its escapes may
// reach: a byte, a 16-bit unit, any 32-bit value in a U character constant,
// and no more than U+10FFFF in a U string, which becomes a text.
TEST(ConstantEvaluatorTest, PrefixesGiveWidthsAndEscapeLimits) {
  // Every escape beyond its prefix's element width gives this one reason, for character constants
  // and strings alike.
  const std::string outOfRange = refusal(phrase(Phrase::EscapeOutOfRange));
  const struct PrefixCase {
    std::string expression;
    // The escape limit follows the prefix: a byte for none or u8, 16 bits for L and u, and 32 bits
    // for a U character constant. A U string stops at U+10FFFF. U"\x10FFFF" passes that check but
    // is then refused because code page 936 has no character for it.
    std::string expected;
  } kCases[] = {
      {"'\\xFF'", "int -1"},
      {"'\\x100'", outOfRange},
      {"u8'\\xFF'", "unsigned char 255"},
      {"u8'\\x100'", outOfRange},
      {"L'\\xFFFF'", "unsigned short 65535"},
      {"L'\\x10000'", outOfRange},
      {"u'\\xFFFF'", "unsigned short 65535"},
      {"U'\\xFFFFFFFF'", "unsigned 4294967295"},
      {"U'\\x100000000'", outOfRange},
      {"\"\\xFF\"", "text \xFF"},
      {"\"\\x100\"", outOfRange},
      {"u8\"\\400\"", outOfRange},
      {"L\"\\x10000\"", outOfRange},
      {"U\"\\x110000\"", outOfRange},
      {"U\"\\x10FFFF\"", refusal(phrase(Phrase::TextNotInCodePage))},
      {"U\"\\x4E2D\"", "text \xD6\xD0"},
      {"sizeof(u\"ab\")", "unsigned 6"},
      {"sizeof(u8\"ab\")", "unsigned 3"},
      {"sizeof(L\"a\")", "unsigned 4"},
      {"sizeof(\"a\" u\"b\")", "unsigned 6"},
      {"sizeof(u8\"a\" \"b\")", "unsigned 3"},
      {"sizeof(L\"a\" \"b\" L\"c\")", "unsigned 8"},
      {"sizeof(u\"a\" u\"b\")", "unsigned 6"},
      // Different prefixes do not concatenate, in GCC or in MSVC (the first
      // case gave the text xyz).
      {"u8\"x\" u\"y\" U\"z\"", refusal(phraseWith(Phrase::UnexpectedToken, "u\"y\""))},
      {"u8\"a\" U\"b\"", refusal(phraseWith(Phrase::UnexpectedToken, "U\"b\""))},
      {"L\"a\" u\"b\"", refusal(phraseWith(Phrase::UnexpectedToken, "u\"b\""))},
      {"\"a\" L\"b\" u\"c\"", refusal(phraseWith(Phrase::UnexpectedToken, "u\"c\""))},
  };
  for (const PrefixCase& c : kCases) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(evaluate(c.expression), c.expected);
  }
}

// "1" or "0", or "!" and the reason.
std::string condition(const std::string& text) {
  // No SDK table is passed, so no typedef or enumerator reaches the condition. Every identifier
  // left in it counts as 0, COLOR_WINDOW included.
  const Result<bool> result = evaluateCondition(tokenize(text));
  if (!result) return "!" + result.reason();
  // The boolean prints as "1" or "0", and a refusal uses the same "!" form as `evaluate`.
  return result.value() ? "1" : "0";
}

// Each value as i686-w64-mingw32-gcc -E takes the #if (or refuses it).
TEST(ConstantEvaluatorTest, ConditionsComputeAsThePreprocessorDoes) {
  // Conditions compute in 64-bit intmax_t or uintmax_t rather than int. That is why 1 << 40 stays
  // nonzero, and why 0xFFFFFFFF == -1 is 0 here while it is 1 in a definition's 32-bit arithmetic.
  // A mixed signed and unsigned comparison still converts to unsigned, so -1 / 2u > 0 holds.
  const struct ConditionCase {
    std::string condition;
    std::string expected;
  } kCases[] = {
      {"1", "1"},
      {"0", "0"},
      // intmax_t and uintmax_t, never the 32-bit int of a definition's value.
      {"0xFFFFFFFF == -1", "0"},
      {"2147483647 + 1 > 0", "1"},
      {"1 << 40 == 0x10000000000", "1"},
      {"(0 < 1) << 40 == 0x10000000000", "1"},  // a comparison gives intmax_t, not int
      {"!0 << 40 == 0x10000000000", "1"},
      {"-1 < 0", "1"},
      {"-1 < 0u", "0"},
      {"-1 / 2u > 0", "1"},
      {"(1 ? -1 : 0u) > 0", "1"},
      {"~0u == 0xFFFFFFFFFFFFFFFF", "1"},
      {"0xFFFFFFFFFFFFFFFF == -1", "1"},
      {"0xFFFFFFFFFFFFFFFF > 0", "1"},
      {"18446744073709551615 == -1", "1"},  // too large for intmax_t: unsigned
      {"9223372036854775807 > 0", "1"},
      {"0x7FFFFFFFFFFFFFFF + 1 < 0", "1"},  // wraps, as GCC's does with a warning
      {"-1 >> 1 == -1", "1"},
      // Character constants have their C values, then are intmax_t.
      {"'a' == 97", "1"},
      {"'\\377' < 0", "1"},
      {"L'\\xFFFF' == 65535", "1"},
      {"'ab' == 24930", "1"},
      // Every identifier left is 0: keywords, names of the SDK's enumerators.
      {"sizeof", "0"},
      {"true", "0"},
      {"int + 1", "1"},
      {"COLOR_WINDOW", "0"},
      {"UNDEFINED == 0", "1"},
      // GCC's preprocessor takes a comma, with parentheses or without.
      {"1, 0", "0"},
      {"0, 1", "1"},
      {"(1, 0)", "0"},
      // An operand that is not evaluated may divide by zero.
      {"0 && 1 / 0", "0"},
      {"1 || 1 % 0", "1"},
      {"0 ? 1 / 0 : 2", "1"},
      {"1 ? 2 : 1 / 0", "1"},
      // Bad conditions.
      {"", refusal(phrase(Phrase::EmptyAfterExpansion))},
      {"1 / 0", refusal(phrase(Phrase::DivisionByZero))},
      {"1 % (2 - 2)", refusal(phrase(Phrase::DivisionByZero))},
      {"0 || 1 / 0", refusal(phrase(Phrase::DivisionByZero))},
      {"1.0", refusal(phraseWith(Phrase::UnexpectedToken, "1.0"))},        // floating constant
      {"\"a\"", refusal(phraseWith(Phrase::UnexpectedToken, "\"a\""))},  // not valid in #if
      {"(int)1", refusal(phraseWith(Phrase::UnexpectedToken, "1"))},       // no casts: `(0) 1`
      {"sizeof(int)", refusal(phraseWith(Phrase::UnexpectedToken, "("))},
      {"f(1)", refusal(phraseWith(Phrase::UnexpectedToken, "("))},       // no calls
      {"1 = 1", refusal(phraseWith(Phrase::UnexpectedToken, "="))},
      {"X++", refusal(phraseWith(Phrase::UnexpectedToken, "++"))},
      {"--X", refusal(phraseWith(Phrase::UnexpectedToken, "--"))},
      {"10i64", refusal(phraseWith(Phrase::InvalidSuffix, "10i64"))},       // MSVC's suffix
      {"u8'a'", refusal(phraseWith(Phrase::UnexpectedToken, "u8'a'"))},    // C23's, GCC's u8 then 'a'
      {"1 2", refusal(phraseWith(Phrase::UnexpectedToken, "2"))},
      {"1 +", refusal(phrase(Phrase::ExpressionIncomplete))},
      {"(1", refusal(phrase(Phrase::ExpressionIncomplete))},
      {"@", refusal(phraseWith(Phrase::UnknownCharacter, "@"))},
      // GCC shifts by any count (1 << 64 is 0, with a warning); C leaves it
      // undefined, and a condition without a defined value has none here.
      {"1 << 64", refusal(phrase(Phrase::ShiftOutOfRange))},
      {"0 && 1 << 64", "0"},
  };
  // Each condition is checked separately and labelled in its own trace, so one failing case does
  // not hide the others.
  for (const ConditionCase& c : kCases) {
    SCOPED_TRACE(c.condition);
    EXPECT_EQ(condition(c.condition), c.expected);
  }
}

}  // namespace
}  // namespace tavrin::csemantics
