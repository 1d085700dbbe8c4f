#include "csemantics/LiteralDecoder.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <vector>

#include "csemantics/Phrases.h"
#include "csemantics/PpTokenizer.h"
#include "text/CodePage936.h"

namespace tavrin::csemantics {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// 99 is above every base read here (2, 8, 10, 16), so a non-digit fails each `digit < base` test
// and ends a digit loop.
int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// A signed type of n bits holds up to 2^(n-1)-1 and an unsigned one up to 2^n-1, so 32 signed bits
// allow 0x7FFFFFFF and 32 unsigned bits allow 0xFFFFFFFF. Types of 64 bits are handled apart
// because shifting 1 by 64 is undefined.
bool fits(std::uint64_t value, CType type) {
  if (type.bits >= 64) return !type.isSigned || value <= 0x7FFFFFFFFFFFFFFFull;
  const unsigned width = type.isSigned ? type.bits - 1u : type.bits;
  return value <= (std::uint64_t{1} << width) - 1;
}

// ---- integers ----

struct Suffix {
  std::string_view lowered;
  bool unsignedSuffix;
  int longs;       // 0, 1 (l) or 2 (ll)
  int sizedBits;   // Microsoft's iN and uiN; 0 otherwise
};
// Matched by exact comparison with the suffix lowered to ASCII lower case, and the empty entry
// stands for no suffix. `ll` spellings with mixed case get a further check in decodeNumber.
constexpr std::array<Suffix, 16> kSuffixes = {{
    {"", false, 0, 0},      {"u", true, 0, 0},      {"l", false, 1, 0},    {"ul", true, 1, 0},
    {"lu", true, 1, 0},     {"ll", false, 2, 0},    {"ull", true, 2, 0},   {"llu", true, 2, 0},
    {"i8", false, 0, 8},    {"i16", false, 0, 16},  {"i32", false, 0, 32}, {"i64", false, 0, 64},
    {"ui8", true, 0, 8},    {"ui16", true, 0, 16},  {"ui32", true, 0, 32}, {"ui64", true, 0, 64},
}};

// Strips one `f` or `l` suffix, so "1.5f" becomes a 32-bit float. For hex, "0x" is removed first,
// because from_chars in hex format does not take the prefix.
Result<CValue> decodeFloating(std::string_view literal) {
  std::string_view digits = literal;
  bool isFloat = false;
  bool isLong = false;
  if (!digits.empty() && (lower(digits.back()) == 'f' || lower(digits.back()) == 'l')) {
    isFloat = lower(digits.back()) == 'f';
    isLong = !isFloat;
    digits.remove_suffix(1);
  }
  double number = 0;
  std::from_chars_result parsed{};
  if (digits.size() > 2 && digits[0] == '0' && lower(digits[1]) == 'x') {
    digits.remove_prefix(2);
    parsed = std::from_chars(digits.data(), digits.data() + digits.size(), number,
                             std::chars_format::hex);
  } else {
    parsed = std::from_chars(digits.data(), digits.data() + digits.size(), number,
                             std::chars_format::general);
  }
  if (parsed.ec == std::errc::result_out_of_range) {
    return NotEvaluated{phraseWith(Phrase::NumberTooLarge, literal)};
  }
  // The whole literal must be consumed, so a stray character or a second suffix fails. A leading
  // sign is rejected because from_chars itself accepts '-'.
  if (parsed.ec != std::errc() || parsed.ptr != digits.data() + digits.size() || digits.empty() ||
      digits.front() == '+' || digits.front() == '-') {
    return NotEvaluated{phraseWith(Phrase::InvalidNumber, literal)};
  }
  // A value that is finite as a double but infinite as a float, such as "1e39f", is reported as
  // too large.
  if (isFloat) {
    const auto single = static_cast<float>(number);
    if (!std::isfinite(single)) return NotEvaluated{phraseWith(Phrase::NumberTooLarge, literal)};
    return CValue::real(single, 32);
  }
  return CValue::real(number, isLong ? kLongDoubleBits : 64);
}

// In a hex literal `e` is a digit, so only `.` or `p` makes it floating: "0x1e" is an integer and
// "1e5" is floating.
bool isFloatingLiteral(std::string_view literal) {
  const bool hex = literal.size() > 1 && literal[0] == '0' && lower(literal[1]) == 'x';
  for (const char c : literal) {
    if (c == '.') return true;
    if (!hex && lower(c) == 'e') return true;
    if (hex && lower(c) == 'p') return true;
  }
  return false;
}

// ---- characters and strings ----

struct Unit {
  enum class Kind : std::uint8_t { Source, Byte, CodePoint } kind;
  std::uint32_t value = 0;      // Byte, CodePoint
  std::string_view source;      // Source: one or two bytes of code page 936
};

// A character constant or string literal: its prefix, its body between the
// quotes, and what its escapes may reach.
struct Literal {
  std::string_view prefix;
  std::string_view body;
  bool wide = false;              // L, u or U: escapes give characters, not bytes
  std::uint32_t maxEscape = 0xFF;
};

// A narrow escape is one byte; an L or u one a 16-bit unit. A U character
// constant holds any 32-bit value, but a U string becomes a text of code
// page 936, whose characters end at U+10FFFF.
Literal splitLiteral(std::string_view literal, bool isString) {
  Literal parts;
  parts.prefix = literalPrefix(literal);
  // The body drops the prefix, the opening quote and the last character. This assumes the literal
  // ends with its closing quote.
  parts.body = literal.substr(parts.prefix.size() + 1, literal.size() - parts.prefix.size() - 2);
  parts.wide = parts.prefix == "L" || parts.prefix == "u" || parts.prefix == "U";
  if (parts.prefix == "U") {
    parts.maxEscape = isString ? 0x10FFFFu : 0xFFFFFFFFu;
  } else if (parts.wide) {
    parts.maxEscape = 0xFFFFu;
  }
  return parts;
}

Result<std::vector<Unit>> decodeBody(const Literal& literal) {
  const std::string_view body = literal.body;
  const bool wide = literal.wide;
  const std::uint32_t maxEscape = literal.maxEscape;
  std::vector<Unit> units;
  std::size_t i = 0;
  while (i < body.size()) {
    // A double-byte pair is taken whole first. Its second byte, which in code page 936 may be a
    // backslash, is therefore never read as the start of an escape.
    if (startsDoubleByte(body, i)) {
      units.push_back({Unit::Kind::Source, 0, body.substr(i, 2)});
      i += 2;
      continue;
    }
    const char c = body[i];
    // A byte of 0x80 or above that does not start a pair is not code page 936 text.
    if (static_cast<unsigned char>(c) >= 0x80) return NotEvaluated{phrase(Phrase::NotCodePage936)};
    if (c != '\\') {
      units.push_back({Unit::Kind::Source, 0, body.substr(i, 1)});
      ++i;
      continue;
    }
    if (i + 1 >= body.size()) return NotEvaluated{phrase(Phrase::UnknownEscape)};
    const char e = body[i + 1];
    i += 2;
    const Unit::Kind escapeKind = wide ? Unit::Kind::CodePoint : Unit::Kind::Byte;
    std::uint32_t value = 0;
    switch (e) {
      case 'n': value = '\n'; break;
      case 't': value = '\t'; break;
      case 'r': value = '\r'; break;
      case 'a': value = 7; break;
      case 'b': value = 8; break;
      case 'f': value = 12; break;
      case 'v': value = 11; break;
      case 'e': case 'E': value = 27; break;
      case '\\': case '\'': case '"': case '?': value = static_cast<std::uint32_t>(e); break;
      // Any number of hex digits is read, with the limit checked after each one so the value
      // cannot overflow. In a narrow literal "\x100" fails once it passes 0xFF.
      case 'x': {
        std::size_t digits = 0;
        std::uint64_t wideValue = 0;
        while (i < body.size() && digitValue(body[i]) < 16) {
          wideValue = wideValue * 16 + static_cast<std::uint64_t>(digitValue(body[i]));
          if (wideValue > maxEscape) return NotEvaluated{phrase(Phrase::EscapeOutOfRange)};
          ++i;
          ++digits;
        }
        if (digits == 0) return NotEvaluated{phrase(Phrase::UnknownEscape)};
        value = static_cast<std::uint32_t>(wideValue);
        break;
      }
      // Exactly 4 or 8 digits are required. Surrogates and values above U+10FFFF are refused. The
      // unit is always a CodePoint, even in a narrow literal, so it is pushed here and the shared
      // push below is skipped.
      case 'u': case 'U': {
        const std::size_t count = e == 'u' ? 4 : 8;
        if (i + count > body.size()) return NotEvaluated{phrase(Phrase::UnknownEscape)};
        std::uint64_t codePoint = 0;
        for (std::size_t k = 0; k < count; ++k) {
          const int digit = digitValue(body[i + k]);
          if (digit >= 16) return NotEvaluated{phrase(Phrase::UnknownEscape)};
          codePoint = codePoint * 16 + static_cast<std::uint64_t>(digit);
        }
        i += count;
        if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
          return NotEvaluated{phrase(Phrase::EscapeOutOfRange)};
        }
        units.push_back({Unit::Kind::CodePoint, static_cast<std::uint32_t>(codePoint), {}});
        continue;
      }
      default:
        // At most three octal digits are read: "\101" is 65, and "\777" (511) is out of range for
        // a narrow literal.
        if (e >= '0' && e <= '7') {
          value = static_cast<std::uint32_t>(e - '0');
          for (int k = 0; k < 2 && i < body.size() && body[i] >= '0' && body[i] <= '7'; ++k, ++i) {
            value = value * 8 + static_cast<std::uint32_t>(body[i] - '0');
          }
          if (value > maxEscape) return NotEvaluated{phrase(Phrase::EscapeOutOfRange)};
          break;
        }
        return NotEvaluated{phraseWith(Phrase::UnknownEscape, body.substr(i - 2, 2))};
    }
    units.push_back({escapeKind, value, {}});
  }
  return units;
}

// One character as code page 936 bytes, or why it has none.
Result<Text> codePointText(std::uint32_t codePoint) {
  if (codePoint < 0x80) return Text(1, static_cast<char>(codePoint));
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return NotEvaluated{phrase(Phrase::TextNotInCodePage)};
  std::wstring wide;
  // With a 16-bit wchar_t, a code point above U+FFFF becomes a surrogate pair. For U+1F600, 0xF600
  // >> 10 gives 0xD83D and 0xF600 & 0x3FF gives 0xDE00.
  if constexpr (sizeof(wchar_t) == 2) {
    if (codePoint > 0xFFFF) {
      wide.push_back(static_cast<wchar_t>(0xD800 + ((codePoint - 0x10000) >> 10)));
      wide.push_back(static_cast<wchar_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF)));
    } else {
      wide.push_back(static_cast<wchar_t>(codePoint));
    }
  } else {
    wide.push_back(static_cast<wchar_t>(codePoint));
  }
  Text text = fromWide(wide);
  // A character without a place in the code page comes back as "?" or as a
  // look-alike: only an exact round trip counts.
  if (text.empty() || toWide(text) != wide) return NotEvaluated{phrase(Phrase::TextNotInCodePage)};
  return text;
}

}  // namespace

// The text before the first quote, such as "L" for L'a' or "" for "abc". u8 is kept whole.
std::string_view literalPrefix(std::string_view literal) {
  return literal.substr(0, literal.find_first_of("\"'"));
}

std::uint8_t literalUnitBits(std::string_view literal) {
  const std::string_view prefix = literalPrefix(literal);
  if (prefix == "L" || prefix == "u") return 16;
  if (prefix == "U") return 32;
  return 8;
}

Result<CValue> decodeNumber(std::string_view literal) {
  if (isFloatingLiteral(literal)) return decodeFloating(literal);
  int base = 10;
  std::size_t i = 0;
  // A lone "0" takes the octal branch and reads as 0 in base 8.
  if (literal.size() > 1 && literal[0] == '0' && lower(literal[1]) == 'x') {
    base = 16;
    i = 2;
  } else if (literal.size() > 1 && literal[0] == '0' && lower(literal[1]) == 'b') {
    base = 2;
    i = 2;
  } else if (literal[0] == '0') {
    base = 8;
  }
  const std::size_t firstDigit = i;
  std::uint64_t value = 0;
  bool tooLarge = false;
  for (; i < literal.size(); ++i) {
    const int digit = digitValue(literal[i]);
    // A decimal digit too large for the base, such as the 8 in "08", is an error. A letter ends
    // the digits and starts the suffix.
    if (digit >= base) {
      if (digit < 10) return NotEvaluated{phraseWith(Phrase::InvalidNumber, literal)};
      break;
    }
    // Without a division for each digit: numbers are many.
    if (__builtin_mul_overflow(value, static_cast<std::uint64_t>(base), &value) ||
        __builtin_add_overflow(value, static_cast<std::uint64_t>(digit), &value)) {
      tooLarge = true;
    }
  }
  if (i == firstDigit) return NotEvaluated{phraseWith(Phrase::InvalidNumber, literal)};

  const std::string_view written = literal.substr(i);
  std::string lowered;
  for (const char c : written) lowered += lower(c);
  const Suffix* suffix = nullptr;
  for (const Suffix& candidate : kSuffixes) {
    if (candidate.lowered == lowered) {
      suffix = &candidate;
      break;
    }
  }
  // `ll` must be written in one case: lL and Ll are no suffix of C.
  if (suffix != nullptr && suffix->longs == 2 && written.find("ll") == std::string_view::npos &&
      written.find("LL") == std::string_view::npos) {
    suffix = nullptr;
  }
  if (suffix == nullptr) return NotEvaluated{phraseWith(Phrase::InvalidSuffix, literal)};
  if (tooLarge) return NotEvaluated{phraseWith(Phrase::NumberTooLarge, literal)};

  // The value is tested against the unsigned range of the width even when the type is signed, so
  // 255i8 is accepted with a signed 8-bit type.
  if (suffix->sizedBits != 0) {
    const CType type{static_cast<std::uint8_t>(suffix->sizedBits), !suffix->unsignedSuffix};
    if (!fits(value, CType{type.bits, false})) {
      return NotEvaluated{phraseWith(Phrase::NumberTooLarge, literal)};
    }
    return CValue::integer(value, type);
  }

  // C's lists, with long as wide as int and long long as wide as 64 bits.
  std::array<CType, 6> candidates{};  // every number has one, so no allocation
  std::size_t count = 0;
  const bool decimal = base == 10;
  const auto add = [&](CType type, bool alsoUnsigned) {
    if (!suffix->unsignedSuffix) candidates[count++] = type;
    if (suffix->unsignedSuffix || alsoUnsigned) candidates[count++] = CType{type.bits, false};
  };
  if (suffix->longs == 0) add(kInt, !decimal);
  if (suffix->longs <= 1) add(kInt, !decimal);  // long
  add(kLongLong, !decimal);
  for (std::size_t k = 0; k < count; ++k) {
    if (fits(value, candidates[k])) return CValue::integer(value, candidates[k]);
  }
  // No type in C: GCC takes it as long long (and warns that it is unsigned),
  // MSVC and the preprocessor as unsigned long long.
  return CValue::integer(value, kUnsignedLongLong);
}

Result<CValue> decodeCharacter(std::string_view literal) {
  const Literal parts = splitLiteral(literal, false);
  const bool wide = parts.wide;
  Result<std::vector<Unit>> decoded = decodeBody(parts);
  if (!decoded) return decoded.failure();
  const std::vector<Unit>& units = decoded.value();
  if (units.empty()) return NotEvaluated{phrase(Phrase::EmptyCharConstant)};

  if (!wide) {
    // Narrow constants pack up to four units high byte first, so 'ab' is 0x6162. u8 allows one
    // unit only.
    if (units.size() > (parts.prefix == "u8" ? 1u : 4u)) {
      return NotEvaluated{phrase(Phrase::CharConstantTooLong)};
    }
    std::uint64_t value = 0;
    for (const Unit& unit : units) {
      std::uint32_t byte = unit.value;
      if (unit.kind == Unit::Kind::Source) {
        if (unit.source.size() != 1) return NotEvaluated{phrase(Phrase::CharConstantNotAscii)};
        byte = static_cast<unsigned char>(unit.source[0]);
      } else if (unit.kind == Unit::Kind::CodePoint && byte >= 0x80) {
        return NotEvaluated{phrase(Phrase::CharConstantNotAscii)};
      }
      value = (value << 8) | byte;
    }
    if (parts.prefix == "u8") return CValue::integer(value, kUnsignedChar);
    // char is signed: the constant is sign-extended from its own width.
    const CType width{static_cast<std::uint8_t>(units.size() * 8), true};
    return CValue::integer(normalizeBits(value, width), kInt);
  }

  // A wide constant holds one unit only. A source character must convert to exactly one wide unit.
  if (units.size() != 1) return NotEvaluated{phrase(Phrase::CharConstantTooLong)};
  const Unit& unit = units.front();
  std::uint64_t value = unit.value;
  if (unit.kind == Unit::Kind::Source) {
    const std::wstring character = toWide(unit.source);
    if (character.size() != 1) return NotEvaluated{phrase(Phrase::TextNotInCodePage)};
    value = static_cast<std::uint64_t>(character[0]);
  }
  // U gives unsigned int. L and u give unsigned short, so a `\U0001F600` in L'' is out of range.
  if (parts.prefix == "U") return CValue::integer(value, kUnsignedInt);
  if (value > 0xFFFF) return NotEvaluated{phrase(Phrase::EscapeOutOfRange)};
  return CValue::integer(value, kUnsignedShort);
}

Result<Text> decodeString(std::string_view literal) {
  Result<std::vector<Unit>> decoded = decodeBody(splitLiteral(literal, true));
  if (!decoded) return decoded.failure();
  Text text;
  // Source bytes are copied as they are, and narrow escape bytes are added as single bytes. Code
  // points are converted to code page 936 bytes, and the first one that cannot be converted fails
  // the whole string.
  for (const Unit& unit : decoded.value()) {
    if (unit.kind == Unit::Kind::Source) {
      text.append(unit.source);
    } else if (unit.kind == Unit::Kind::Byte) {
      text.push_back(static_cast<char>(unit.value));
    } else {
      Result<Text> character = codePointText(unit.value);
      if (!character) return character.failure();
      text += character.value();
    }
  }
  return text;
}

}  // namespace tavrin::csemantics
