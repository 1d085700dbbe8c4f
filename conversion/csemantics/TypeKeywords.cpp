/*
 * Turns type-specifier keywords into counters in one shared sum and maps the finished sum to a
 * basic type. A caller adds specifierOf of each word, asking mayAdd first so that no counter goes
 * past what C allows, then calls basicTypeOf. isQualifier lets the caller pass over qualifiers,
 * which add nothing.
 */
#include "csemantics/TypeKeywords.h"

namespace tavrin::csemantics {

unsigned specifierOf(std::string_view word) {
  if (word == "void") return typeword::Void;
  if (word == "_Bool") return typeword::Bool;
  if (word == "char" || word == "__int8") return typeword::Char;
  if (word == "short" || word == "__int16") return typeword::Short;
  if (word == "int" || word == "__int32") return typeword::Int;
  if (word == "long") return typeword::Long;
  // __int64 adds two to the long counter at once, as if written long long.
  if (word == "__int64") return 2 * typeword::Long;
  if (word == "float") return typeword::Float;
  if (word == "double") return typeword::Double;
  if (word == "signed" || word == "__signed" || word == "__signed__") return typeword::Signed;
  if (word == "unsigned") return typeword::Unsigned;
  return 0;
}

bool mayAdd(unsigned sum, unsigned specifier) {
  const unsigned unit = specifier == 2 * typeword::Long ? typeword::Long : specifier;  // __int64: two longs
  const unsigned mask = unit >= typeword::Other ? 1u : 3u;  // the fields from Other up are one bit wide
  const unsigned limit = unit == typeword::Long ? 2u : 1u;
  // A counter is read by dividing by its unit and masking its field. For long + int (1280), adding
  // int gives (1280 / 256 & 3) + 1 = 2, over its limit of 1. Adding a second long to one long
  // gives 1 + 1 = 2, within long's limit of 2. __int64 after one long gives 1 + 2 = 3, which is
  // refused.
  return ((sum / unit) & mask) + specifier / unit <= limit;
}

bool isQualifier(std::string_view word) {
  return word == "const" || word == "volatile" || word == "__w64" || word == "__unaligned" ||
         word == "__ptr32" || word == "__ptr64" || word == "restrict" || word == "__restrict" ||
         word == "__restrict__" || word == "__const" || word == "__volatile__";
}

std::optional<BasicType> basicTypeOf(unsigned sum) {
  using typeword::Bool, typeword::Char, typeword::Double, typeword::Float, typeword::Int, typeword::Long,
      typeword::Short, typeword::Signed, typeword::Unsigned, typeword::Void;
  using Kind = LaidType::Kind;
  // Each case is one exact sum, so word order makes no difference: long unsigned int is 1024 +
  // 262144 + 256, the Unsigned + Long + Int case. Any sum holding Other, and any combination not
  // listed, falls to default.
  switch (sum) {
    case Void:
      return BasicType{Kind::Void, kInt, false};
    case Bool:
      return BasicType{Kind::Integer, kUnsignedChar, true};
    case Char:
    case Signed + Char:
      return BasicType{Kind::Integer, kChar, false};
    case Unsigned + Char:
      return BasicType{Kind::Integer, kUnsignedChar, false};
    case Short:
    case Short + Int:
    case Signed + Short:
    case Signed + Short + Int:
      return BasicType{Kind::Integer, kShort, false};
    case Unsigned + Short:
    case Unsigned + Short + Int:
      return BasicType{Kind::Integer, kUnsignedShort, false};
    case Int:
    case Signed:
    case Signed + Int:
    // A long on its own, in all its spellings, gets the same CType as int.
    case Long:
    case Long + Int:
    case Signed + Long:
    case Signed + Long + Int:
      return BasicType{Kind::Integer, kInt, false};
    case Unsigned:
    case Unsigned + Int:
    case Unsigned + Long:
    case Unsigned + Long + Int:
      return BasicType{Kind::Integer, kUnsignedInt, false};
    case Long + Long:
    case Long + Long + Int:
    case Signed + Long + Long:
    case Signed + Long + Long + Int:
      return BasicType{Kind::Integer, kLongLong, false};
    case Unsigned + Long + Long:
    case Unsigned + Long + Long + Int:
      return BasicType{Kind::Integer, kUnsignedLongLong, false};
    case Float:
      return BasicType{Kind::Floating, CType{32, true}, false};
    case Double:
      return BasicType{Kind::Floating, CType{64, true}, false};
    case Long + Double:  // 12 bytes aligned to 4 in GCC, 8 aligned to 8 in MSVC
      return BasicType{Kind::Floating, CType{kLongDoubleBits, true}, false};
    default:
      return std::nullopt;
  }
}

}  // namespace tavrin::csemantics
