/*
 * Turns evaluated C values into Easy Language value fields and writes constant lines, including
 * lines for values that could not be evaluated. formatValue picks the field by the value's kind
 * and refuses any text that textProblem finds unable to stand on one line. writeOneLine flattens
 * remarks and value texts before appendDeclarationLine writes them.
 */
#include "csemantics/ValueFormatter.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "csemantics/Phrases.h"
#include "csemantics/PpTokenizer.h"
#include "text/CodePage936.h"
#include "text/DeclarationLine.h"

namespace tavrin::csemantics {
namespace {

// Adds no escaping: formatValue quotes only texts that textProblem let through, and those hold no
// double quote.
Text quoted(std::string_view inner) {
  Text field = "\"";
  field.append(inner);
  field += '"';
  return field;
}

// Why a decoded text cannot be one Easy Language text, or nothing.
std::optional<Phrase> textProblem(const Text& text) {
  const std::string_view rightQuote = phrase(Phrase::RightQuote);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Line breaks are tested before other control characters, so they get a reason of their own.
    if (byte == '\r' || byte == '\n') return Phrase::TextLineBreak;
    if (byte < 0x20 || byte == 0x7F) return Phrase::TextControlCharacter;
    if (byte == '"') return Phrase::TextDoubleQuote;  // it would end the line's value field
    if (startsDoubleByte(text, i)) {
      if (std::string_view(text).substr(i, 2) == rightQuote) return Phrase::TextRightQuote;
      ++i;
    } else if (byte >= 0x80) {
      return Phrase::TextNotInCodePage;
    }
  }
  // A pair of bytes in the right ranges may still be no character.
  if (fromWide(toWide(text)) != text) return Phrase::TextNotInCodePage;
  return std::nullopt;
}

}  // namespace

Text asOneLine(std::string_view text) {
  Text out;
  writeOneLine(out, text);
  return out;
}

void writeOneLine(Text& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Printable ASCII, the most of any remark, is copied a run at a time.
    std::size_t plain = i;
    while (plain < text.size() && text[plain] >= 0x20 && text[plain] < 0x7F) ++plain;
    out.append(text.substr(i, plain - i));
    // A control byte, or any byte from 0x80 up, ends the run. The code below handles that byte or
    // byte pair, and the loop's increment moves past it.
    if (plain == text.size()) break;
    i = plain;
    const auto byte = static_cast<unsigned char>(text[i]);
    if (startsDoubleByte(text, i)) {
      out.append(text.substr(i, 2));
      ++i;
    } else if (byte < 0x20 || byte == 0x7F) {
      out += ' ';
    } else {
      // A high byte that starts no double-byte character.
      out += '?';
    }
  }
}

Result<ValueField> formatValue(const CValue& value) {
  ValueField out;
  switch (value.kind) {
    case CValue::Kind::Integer: {
      if (value.type.bits <= 32) {
        // Only the low 32 bits count, read as signed: an unsigned 0xFFFFFFFF writes "-1".
        const auto narrow = static_cast<std::int32_t>(static_cast<std::uint32_t>(value.bits));
        out.field = quoted(std::to_string(narrow));
        return out;
      }
      const std::int64_t wide = value.signedValue();
      out.field = quoted(std::to_string(wide));
      const std::uint64_t magnitude =
          wide < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(wide) : static_cast<std::uint64_t>(wide);
      // The magnitude is taken in unsigned arithmetic, so the most negative value does not
      // overflow. Above 2^53 a double may not hold the value exactly, so 2^53 + 1 gets the remark
      // and 2^53 does not.
      if (magnitude > (std::uint64_t{1} << 53)) out.remark = phrase(Phrase::BeyondDouble);
      return out;
    }
    case CValue::Kind::Floating: {
      if (!std::isfinite(value.floating)) return NotEvaluated{phrase(Phrase::NotFinite)};
      char buffer[64];
      // Writes the shortest decimal that reads back as the same double; 64 bytes is more than any
      // such form needs.
      const auto written = std::to_chars(buffer, buffer + sizeof buffer, value.floating);
      out.field = quoted(std::string_view(buffer, static_cast<std::size_t>(written.ptr - buffer)));
      return out;
    }
    case CValue::Kind::Text: {
      if (const std::optional<Phrase> problem = textProblem(value.text)) return NotEvaluated{phrase(*problem)};
      Text inner = phrase(Phrase::LeftQuote);
      inner += value.text;
      inner += phrase(Phrase::RightQuote);
      out.field = quoted(inner);
      return out;
    }
  }
  // Reached only for a kind outside the three cases.
  return NotEvaluated{phrase(Phrase::NotFinite)};
}

Text joinRemarks(std::initializer_list<std::string_view> parts) {
  Text joined;
  for (const std::string_view part : parts) {
    // Empty parts are skipped so that no separator is doubled: {"", "a", "b"} joins to a；b.
    if (part.empty()) continue;
    if (!joined.empty()) joined += phrase(Phrase::Semicolon);
    joined.append(part);
  }
  return joined;
}

void writeConstantLine(Text& out, std::string_view name, std::string_view field, std::string_view remark) {
  Text oneLine;
  writeOneLine(oneLine, remark);
  appendDeclarationLine(out, kConstantKeyword, {name, field, {}, oneLine});
}

void writeNotEvaluatedLine(Text& out, std::string_view name, std::string_view reason, std::string_view valueText,
                           std::string_view remark) {
  // The reason and then the value text follow the cannot-evaluate phrase, each after a colon; the
  // value field stays empty.
  Text why = phrase(Phrase::CannotEvaluate);
  why += phrase(Phrase::Colon);
  why.append(reason);
  why += phrase(Phrase::Colon);
  why.append(valueText);
  Text oneLine;
  writeOneLine(oneLine, joinRemarks({why, remark}));
  appendDeclarationLine(out, kConstantKeyword, {name, {}, {}, oneLine});
}

}  // namespace tavrin::csemantics
