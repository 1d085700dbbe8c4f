// ConstantEvaluator: the value of an expanded definition, as a C compiler for
// 32-bit Windows computes it, or why there is none.
//
//   evaluateConstant(tokens of "(DWORD)-1", sdk)   -> unsigned long 4294967295
//   evaluateConstant(tokens of "1 / 0", sdk)       -> cannot: 除数为零
//   evaluateConstant(tokens of "L\"ab\" \"c\"", sdk) -> the text abc
//
// Integer constant expressions with every unary, binary and conditional
// operator, the integer promotions and the usual arithmetic conversions;
// casts to integer types, to the SDK's typedefs (SdkTable::findType) and to
// pointers (32 bits); sizeof of basic types, of the table's types and of an
// expression's type; the source's and the SDK's enumeration constants. Floating literals and
// arithmetic on them give a double. Adjacent string literals are one text.
//
// Division or remainder by zero, a shift by a negative count or by the
// width of the type or more, a floating value out of an integer type's range
// or a result that is not finite: no value. In an operand that C does not
// evaluate (the unused side of &&, || and ?:) these are no error, as in C.
// Signed overflow wraps as the compilers do, and the evaluation notes it.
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

namespace tavrin::csemantics {

struct Evaluation {
  CValue value;
  bool signedOverflow = false;
};

inline constexpr int kMaxNesting = 256;

// The value of an enumerator that the source itself declares, with its
// type, if `name` is one; these are looked up before the SDK table's.
using EnumeratorLookup = std::function<std::optional<CValue>(std::string_view name)>;

[[nodiscard]] Result<Evaluation> evaluateConstant(const std::vector<PpToken>& tokens, const SdkTable& sdk,
                                                  const EnumeratorLookup& enumerators = {});

}  // namespace tavrin::csemantics
