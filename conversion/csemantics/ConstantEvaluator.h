// ConstantEvaluator: the value of an expanded definition, as a C compiler for
// 32-bit Windows computes it, or why there is none.
//
//   evaluateConstant(tokens of "(DWORD)-1", sdk)   -> unsigned long 4294967295
//   evaluateConstant(tokens of "1 / 0", sdk)       -> cannot: 除数为零
//   evaluateConstant(tokens of "L\"ab\" \"c\"", sdk) -> the text abc
//
// Integer constant expressions with every unary, binary and conditional
// operator, the integer promotions and the usual arithmetic conversions;
// casts to integer types, to the text's own types and the SDK's typedefs
// (TypeLookup.h) and to pointers (32 bits); type
// names with their specifiers in any order and an abstract declarator
// (`unsigned long int`, `int (*)[4]`, `char[16]`), and a structure's body
// (`struct { char x; t test; }`, as TYPE_ALIGNMENT writes one); sizeof,
// _Alignof, __alignof__ and __alignof of those, and sizeof of an
// expression's type; `__builtin_offsetof(T, member.sub[2])`, and the members
// of a null pointer, `sizeof(((T *)0)->member)` and `&((T *)0)->member`,
// which is the member's offset (FIELD_OFFSET and RTL_FIELD_SIZE expand to
// these); the source's and the SDK's enumeration constants. Floating
// literals and arithmetic on them give a double. Adjacent string literals
// are one text.
//
// Division or remainder by zero, a shift by a negative count or by the
// width of the type or more, a floating value out of an integer type's range
// or a result that is not finite: no value. In an operand that C does not
// evaluate (the unused side of &&, || and ?: and the operand of sizeof) these
// are no error, as in C. Signed overflow wraps as the compilers do, and the
// evaluation notes it. What makes no constant expression where it is
// evaluated has no value either: the comma operator (a list such as
// `OBJ_iso,2L`), calls, assignments, ++, -- and addresses. Nor has what GCC
// and MSVC give different values for: the size of a long double (and of a
// record that holds one, or uses `__declspec(align(n))`), and a decimal
// literal too large for long long. A record whose layout is not known has no
// size, offsets or alignment.
//
// No recursion grows with the input beyond kMaxNesting levels of parentheses
// and operators: deeper input cannot be evaluated, with a reason.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "csemantics/CValue.h"
#include "csemantics/PpToken.h"
#include "csemantics/Result.h"
#include "csemantics/SdkTable.h"
#include "csemantics/TypeLookup.h"

namespace tavrin::csemantics {

struct Evaluation {
  CValue value;
  bool signedOverflow = false;
};

inline constexpr int kMaxNesting = 256;

// The value of an enumerator that the source itself declares, with its
// type, if `name` is one; these are looked up before the SDK table's.
using EnumeratorLookup = std::function<std::optional<CValue>(std::string_view name)>;

// `types`, when given, answers for every type name: the text's own
// (DeclaredTypes.h), which win over the SDK table's of the same name, and
// the table's behind them (its fallback, SdkRecordTypes.h). Without it the
// table's types and records alone are known.
//
// `knownValues`: the value of an object-like macro whose expansion the
// expander left as one KnownValue token (MacroExpander::useKnownValues), by
// the macro's name; the evaluation notes the signed overflow that the
// value's own evaluation noted, unless the token stands where C does not
// evaluate.
using KnownValueLookup = std::function<std::optional<Evaluation>(std::string_view name)>;

[[nodiscard]] Result<Evaluation> evaluateConstant(const std::vector<PpToken>& tokens, const SdkTable& sdk,
                                                  const EnumeratorLookup& enumerators = {},
                                                  const TypeLookup* types = nullptr,
                                                  const KnownValueLookup& knownValues = {});

// Whether the condition of `#if` or `#elif` holds, as the preprocessor of
// GCC computes it for i686-w64-mingw32. `tokens` are the condition with every
// `defined X` already replaced by a Number 0 or 1 and every macro expanded.
//
//   evaluateCondition(tokens of "-1 < 0u")          -> false (0u is uintmax_t)
//   evaluateCondition(tokens of "0 && 1 / 0")       -> false
//   evaluateCondition(tokens of "sizeof(int) == 4") -> cannot: sizeof is 0 here
//
// Every integer is intmax_t (64 bits), or uintmax_t when a literal has a u
// suffix or does not fit intmax_t; the usual conversions between the two.
// Every identifier left is 0, keywords (sizeof, int, true) included.
// Character constants have their C values ('\377' is -1, L'\xFFFF' 65535).
// A comma is accepted, within parentheses or not, and gives its right
// operand, as GCC's preprocessor does outside -pedantic.
// No value for: floating literals, strings, casts (`(int)1` is `0 1`),
// assignments, ++ and --, Microsoft's i64 suffixes, division or remainder by
// zero and shifts out of range outside the unevaluated operand of &&, || and
// ?:, and an empty condition. The reason comes back as for evaluateConstant.
[[nodiscard]] Result<bool> evaluateCondition(const std::vector<PpToken>& tokens);

}  // namespace tavrin::csemantics
