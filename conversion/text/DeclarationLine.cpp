/*
 * Writes one declaration line or one quoted field into a Text; the static asserts keep the
 * constant-line prefix equal to its keyword plus one space.
 */
#include "text/DeclarationLine.h"

#include <algorithm>

namespace tavrin {

static_assert(kConstantLinePrefix.substr(0, kConstantKeyword.size()) == kConstantKeyword);
static_assert(kConstantLinePrefix.size() == kConstantKeyword.size() + 1 && kConstantLinePrefix.back() == ' ');

void appendDeclarationLine(Text& out, std::string_view keyword, std::initializer_list<std::string_view> fields) {
  // last is one past the final non-empty field, or begin when all fields are empty, which leaves
  // just the keyword, a space and CR LF.
  const auto last = std::find_if(std::make_reverse_iterator(fields.end()), std::make_reverse_iterator(fields.begin()),
                                 [](std::string_view field) { return !field.empty(); })
                        .base();
  out.append(keyword);
  out.push_back(' ');
  for (auto field = fields.begin(); field != last; ++field) {
    if (field != fields.begin()) out.append(kFieldSeparator);
    out.append(*field);
  }
  out.append(kLineEnd);
}

Text quotedField(std::string_view text) {
  if (text.empty()) return {};
  Text out;
  out.reserve(text.size() + 2);
  out += '"';
  out.append(text);
  out += '"';
  return out;
}

}  // namespace tavrin
