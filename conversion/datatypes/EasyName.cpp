/*
 * Gives Easy Language names to C names within one scope. isLegalEasyName checks a name byte by
 * byte under code page 936, and legalized rewrites a name that fails the check. EasyNames::take
 * then adds a numeric suffix until the name clashes neither with a basic type's name nor with a
 * name already taken, and records it case-folded. Since isTaken and take share taken_, the order
 * of take calls decides which name keeps its C form.
 */
#include "datatypes/EasyName.h"

#include "datatypes/EasyType.h"

namespace tavrin::datatypes {
namespace {

bool isAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// A lead byte of code page 936 and the trail byte after it.
bool isLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
// A trail byte lies in 0x40..0xFE, with 0x7F excluded.
bool isTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// Only ASCII letters are folded, and code page 936 bytes (all at least 0x81) stay as they are, so
// "Point" and "POINT" compare equal.
std::string folded(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// `name` with what no name may hold made `_`, and what may not begin one
// left out from its beginning; a name of code page 936 characters stays whole.
std::string legalized(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    // A lead byte without a valid trail falls through to the other branches: it becomes `_`, or is
    // dropped at the start.
    if (isLead(c) && i + 1 < name.size() && isTrail(static_cast<unsigned char>(name[i + 1]))) {
      out += name.substr(i, 2);
      ++i;
    } else if (isAsciiLetter(c) || isDigit(c) || c == '_') {
      if (!out.empty() || isAsciiLetter(c)) out += static_cast<char>(c);
    } else if (!out.empty()) {
      out += '_';
    }
  }
  // For example "_1" leaves nothing, so the name becomes "C".
  if (out.empty()) out.push_back('C');
  return out;
}

bool isBasicTypeName(std::string_view name) {
  for (const EasyType type : {EasyType::Byte, EasyType::Short, EasyType::Int, EasyType::Long, EasyType::Float,
                              EasyType::Double, EasyType::Bool, EasyType::Text, EasyType::Bytes,
                              EasyType::SubroutinePointer}) {
    if (easyTypeName(type) == name) return true;
  }
  return false;
}

}  // namespace

bool isLegalEasyName(std::string_view name) {
  if (name.empty()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (isLead(c)) {
      // A lead and trail pair counts as one letter; a lone lead byte makes the name illegal.
      if (i + 1 == name.size() || !isTrail(static_cast<unsigned char>(name[i + 1]))) return false;
      ++i;
      continue;
    }
    if (isAsciiLetter(c)) continue;
    if (i == 0) return false;
    if (!isDigit(c) && c != '_') return false;
  }
  return true;
}

bool EasyNames::isTaken(std::string_view name) const {
  return isBasicTypeName(name) || taken_.contains(folded(name));
}

EasyNames::Taken EasyNames::take(std::string_view cName) {
  Taken out;
  out.name = isLegalEasyName(cName) ? std::string(cName) : legalized(cName);
  out.renamed = out.name != cName;
  if (isTaken(out.name)) {
    const std::string base = out.name;
    // Suffixes count up from 2 on the legalized base, so "point" after "POINT" gives "point_2",
    // then "point_3" if that is taken too.
    for (unsigned n = 2;; ++n) {
      out.name = base;
      out.name += '_';
      out.name += std::to_string(n);
      if (!isTaken(out.name)) break;
    }
    out.renamed = true;
  }
  // Basic type names are never stored; isTaken checks them on every call.
  taken_.insert(folded(out.name));
  return out;
}

}  // namespace tavrin::datatypes
