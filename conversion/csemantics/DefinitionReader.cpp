#include "csemantics/DefinitionReader.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

#include "csemantics/PpTokenizer.h"

namespace tavrin::csemantics {
namespace {

bool isSpaceByte(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The comments of one directive on one line: each trimmed of blanks and of
// the stars of `/** ... **/`, line ends made spaces, joined by one space.
std::string joinComments(const std::vector<std::string>& comments) {
  std::string joined;
  for (const std::string& comment : comments) {
    std::size_t begin = 0;
    std::size_t end = comment.size();
    while (begin < end && (isSpaceByte(comment[begin]) || comment[begin] == '*')) ++begin;
    while (end > begin && (isSpaceByte(comment[end - 1]) || comment[end - 1] == '*')) --end;
    if (begin == end) continue;
    if (!joined.empty()) joined += ' ';
    bool lastWasSpace = false;
    for (std::size_t i = begin; i < end; ++i) {
      const bool space = isSpaceByte(comment[i]);
      if (space && lastWasSpace) continue;
      joined += space ? ' ' : comment[i];
      lastWasSpace = space;
    }
  }
  return joined;
}

// Reads a parameter list after its `(`; false if it is malformed, and then the
// lexer stands wherever the error was found (`last` holds that token).
bool readParameters(PpLexer& lexer, MacroDefinition& macro, PpToken& last) {
  last = lexer.next();
  if (last.is(")")) return true;
  while (true) {
    if (last.is("...")) {
      macro.variadic = true;
      macro.parameters.emplace_back("__VA_ARGS__");
      last = lexer.next();
      return last.is(")");
    }
    if (last.kind != PpKind::Identifier) return false;
    macro.parameters.emplace_back(last.text);
    last = lexer.next();
    if (last.is("...")) {  // GNU: a named variadic parameter
      macro.variadic = true;
      last = lexer.next();
      return last.is(")");
    }
    if (last.is(")")) return true;
    if (!last.is(",")) return false;
    last = lexer.next();
  }
}

// Where the name of a directive stands, when the directive has the shape of
// nearly every definition: after the `#`, blanks, `define`, blanks and the
// name, followed by neither a comment nor a two-byte character. That shape is
// read here without making tokens; for any other the lexer reads the
// directive, with the same outcome.
struct NameAt {
  std::size_t begin = 0;
  std::size_t end = 0;
};

std::optional<NameAt> plainDefineName(std::string_view text, std::size_t at) {
  constexpr std::string_view kDefine = "define";
  const auto isBlankAt = [&](std::size_t i) { return i < text.size() && isBlankByte(text[i]); };
  while (isBlankAt(at)) ++at;
  if (text.substr(at, kDefine.size()) != kDefine || !isBlankAt(at + kDefine.size())) return std::nullopt;
  at += kDefine.size();
  while (isBlankAt(at)) ++at;
  if (at == text.size() || !isIdentifierByte(text[at]) || (text[at] >= '0' && text[at] <= '9')) return std::nullopt;
  NameAt name{at, at};
  while (name.end < text.size() && isIdentifierByte(text[name.end])) ++name.end;
  if (name.end < text.size() && static_cast<unsigned char>(text[name.end]) >= 0x80) return std::nullopt;
  return name;
}

// How many times `byte` occurs in `text`: memchr finds them far faster than
// a loop over every byte.
std::size_t countOf(std::string_view text, char byte) {
  if (text.empty()) return 0;  // memchr must not see the null of an empty view
  std::size_t count = 0;
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  while (const void* found = std::memchr(at, byte, static_cast<std::size_t>(end - at))) {
    ++count;
    at = static_cast<const char*>(found) + 1;
  }
  return count;
}

// What follows the name of a definition that plainDefineName read, when
// that is quickly told: blanks, then the line end (no value) or the first
// byte of the value. Null when a parameter list or a comment may follow.
struct ValueAt {
  bool present = false;
  std::size_t at = 0;  // the first byte of the value, or the line end
};

std::optional<ValueAt> plainValue(std::string_view text, std::size_t at) {
  if (at < text.size() && text[at] == '(') return std::nullopt;
  while (at < text.size() && isBlankByte(text[at])) ++at;
  if (at == text.size() || text[at] == '\n') return ValueAt{false, at};
  if (text[at] == '/') return std::nullopt;
  return ValueAt{true, at};
}

std::uint32_t hashOf(std::string_view name) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>{}(name));
}

// Where the parameter list or the value begins in the definition's directive.
std::size_t afterName(const Definition& definition) {
  return static_cast<std::size_t>(definition.name().data() - definition.directive().data()) +
         definition.name().size();
}

// C's rule for a harmless redefinition, for two definitions of one name.
// Object-like ones, the most common, are compared token by token as they
// are lexed, without building their macros.
bool sameDefinition(const Definition& a, const Definition& b) {
  if (a.functionLike != b.functionLike) return false;
  if (a.functionLike) return sameDefinition(macroOf(a), macroOf(b));
  PpLexer left(a.directive(), afterName(a), false, false);
  PpLexer right(b.directive(), afterName(b), false, false);
  for (bool first = true;; first = false) {
    const PpToken x = left.next();
    const PpToken y = right.next();
    if (x.kind != y.kind || x.text != y.text) return false;
    if (x.kind == PpKind::End) return true;
    if (!first && x.spaceBefore != y.spaceBefore) return false;
  }
}

}  // namespace

std::string spellTokens(const std::vector<PpToken>& tokens) {
  std::string text;
  for (const PpToken& token : tokens) {
    if (!text.empty() && token.spaceBefore) text += ' ';
    text += token.text;
  }
  return text;
}

bool sameDefinition(const MacroDefinition& a, const MacroDefinition& b) {
  if (a.functionLike != b.functionLike || a.variadic != b.variadic ||
      a.parameters != b.parameters || a.body.size() != b.body.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.body.size(); ++i) {
    if (a.body[i].kind != b.body[i].kind || a.body[i].text != b.body[i].text) return false;
    if (i > 0 && a.body[i].spaceBefore != b.body[i].spaceBefore) return false;
  }
  return true;
}

Definition::Definition(std::string_view directive, std::size_t nameOffset, std::size_t nameLength,
                       std::size_t line)
    : directive_(directive.data()),
      directiveLength_(static_cast<std::uint32_t>(directive.size())),
      nameOffset_(static_cast<std::uint32_t>(nameOffset)),
      nameLength_(static_cast<std::uint32_t>(nameLength)),
      line_(static_cast<std::uint32_t>(line)) {}

std::optional<std::size_t> DefinitionList::findFirst(std::string_view name) const {
  if (slots_.empty()) return std::nullopt;
  const std::uint32_t hash = hashOf(name);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash & mask; slots_[slot].entry != 0; slot = (slot + 1) & mask) {
    if (slots_[slot].hash != hash) continue;
    const std::size_t index = slots_[slot].entry - 1;
    if (definitions_[index].name() == name) return index;
  }
  return std::nullopt;
}

// Builds a DefinitionList: the definitions in order, the lookup of first
// definitions, and the chains of later definitions of a name.
class DefinitionCollector {
 public:
  DefinitionCollector(SplicedText& spliced, std::size_t expected) {
    list_.splicedText_ = std::move(spliced.joined);
    list_.definitions_.reserve(expected);
    list_.slots_.resize(1024);
  }

  void add(Definition definition) {
    const auto index = static_cast<std::uint32_t>(list_.definitions_.size());
    const std::uint32_t hash = hashOf(definition.name());
    const std::size_t mask = list_.slots_.size() - 1;
    std::size_t slot = hash & mask;
    for (; list_.slots_[slot].entry != 0; slot = (slot + 1) & mask) {
      DefinitionList::Slot& entry = list_.slots_[slot];
      if (entry.hash != hash) continue;
      const std::uint32_t first = entry.entry - 1;
      if (list_.definitions_[first].name() != definition.name()) continue;
      definition.first_ = first;
      definition.sameAsFirst = sameDefinition(list_.definitions_[first], definition);
      list_.definitions_[entry.last].next_ = index;
      entry.last = index;
      break;
    }
    list_.definitions_.push_back(definition);
    if (list_.slots_[slot].entry == 0) {
      list_.slots_[slot] = {index + 1, hash, index};
      grow();
    }
  }

  DefinitionList take() { return std::move(list_); }

 private:
  // Keeps the table at most three quarters full: a slot holds its hash, so
  // that a longer run of probes seldom reads a name.
  void grow() {
    if (4 * ++firsts_ <= 3 * list_.slots_.size()) return;
    std::vector<DefinitionList::Slot> slots(2 * list_.slots_.size());
    const std::size_t mask = slots.size() - 1;
    for (const DefinitionList::Slot& entry : list_.slots_) {
      if (entry.entry == 0) continue;
      std::size_t slot = entry.hash & mask;
      while (slots[slot].entry != 0) slot = (slot + 1) & mask;
      slots[slot] = entry;
    }
    list_.slots_ = std::move(slots);
  }

  DefinitionList list_;
  std::size_t firsts_ = 0;
};

MacroDefinition macroOf(const Definition& definition) {
  MacroDefinition macro;
  macro.name = definition.name();
  macro.functionLike = definition.functionLike;
  macro.body.reserve(4);  // most values are a few tokens: one allocation for them
  PpLexer lexer(definition.directive(), afterName(definition), false, false);
  PpToken next = lexer.next();
  if (next.is("(") && !next.spaceBefore && readParameters(lexer, macro, next)) next = lexer.next();
  while (next.kind != PpKind::End) {
    macro.body.push_back(std::move(next));
    next = lexer.next();
  }
  if (!macro.body.empty()) macro.body.front().spaceBefore = false;
  return macro;
}

std::string commentOf(const Definition& definition) {
  if (definition.directive().find('/') == std::string_view::npos) return {};
  PpLexer lexer(definition.directive(), 0, true, true);
  lexer.skipToLineEnd();
  return joinComments(lexer.takeComments());
}

DefinitionList readDefinitions(std::string_view source) {
  SplicedText spliced = spliceLines(source);
  // A definition keeps its place in 32 bits: a text of 4 GiB or more is read
  // up to there (no such header exists, and a 32-bit program cannot hold one).
  const std::string_view text = spliced.text.substr(0, std::numeric_limits<std::uint32_t>::max());
  // Every directive has its own `#`, and the shortest definition ("#define A"
  // and its line end) takes 10 bytes: the smaller bound is reserved, so that
  // a text full of `#` does not reserve forty bytes for each.
  const std::size_t expected = std::min(countOf(text, '#'), text.size() / 10 + 1);
  const std::vector<std::size_t> splices = std::move(spliced.splices);
  DefinitionCollector collector(spliced, expected);
  PpLexer lexer(text, 0, true, false);

  // The line of an offset, for offsets that only ever grow: line feeds and
  // splices are counted from the last offset asked.
  std::size_t countedTo = 0;
  std::size_t line = 1;
  std::size_t splicesBefore = 0;
  const auto lineOf = [&](std::size_t offset) {
    line += countOf(text.substr(countedTo, offset - countedTo), '\n');
    countedTo = offset;
    while (splicesBefore < splices.size() && splices[splicesBefore] <= offset) ++splicesBefore;
    return line + splicesBefore;
  };

  PpToken token = lexer.next();
  while (token.kind != PpKind::End) {
    // `token` is the first of a logical line.
    if (token.kind == PpKind::Newline) {
      token = lexer.next();
      continue;
    }
    if (!token.is("#")) {
      lexer.skipLine();
      token = lexer.next();
      continue;
    }
    const bool commentOpenBefore = lexer.metUnterminatedComment();
    const std::size_t directiveOffset = token.offset;
    const std::size_t directiveStart = lexer.position();  // after the `#`
    PpToken name;
    const std::optional<NameAt> plain = plainDefineName(text, directiveStart);
    if (plain) {
      name.kind = PpKind::Identifier;
      name.offset = plain->begin;
      name.text = text.substr(plain->begin, plain->end - plain->begin);
      lexer.seek(plain->end);
    } else {
      PpToken keyword = lexer.next();
      if (keyword.kind == PpKind::Identifier && keyword.text == "define") name = lexer.next();
      if (name.kind != PpKind::Identifier) {
        // Another directive, a null one, or a `#define` without a name.
        const PpToken& seen = keyword.kind == PpKind::Identifier && keyword.text == "define" ? name : keyword;
        if (seen.kind == PpKind::End) break;
        if (seen.kind != PpKind::Newline) lexer.skipLine();
        token = lexer.next();
        continue;
      }
    }

    const std::size_t line = lineOf(directiveOffset);
    std::optional<Phrase> problem;
    bool functionLike = false;
    bool hasValue = false;
    PpToken next;
    if (const std::optional<ValueAt> value = plain ? plainValue(text, plain->end) : std::nullopt) {
      hasValue = value->present;
      lexer.seek(value->at);
    } else {
      next = lexer.next();
      functionLike = next.is("(") && !next.spaceBefore;
      if (functionLike) {
        MacroDefinition parameters;  // only for reading them
        if (readParameters(lexer, parameters, next)) {
          next = lexer.next();
        } else {
          problem = Phrase::BadParameters;
        }
      }
      hasValue = next.kind != PpKind::Newline && next.kind != PpKind::End;
      if (!hasValue) lexer.seek(next.offset);  // the line end comes next again
    }
    // The rest is read again when it is wanted.
    if (hasValue) lexer.skipToLineEnd();
    next = lexer.next();
    if (lexer.metUnterminatedComment() && !commentOpenBefore) problem = Phrase::UnterminatedComment;

    Definition definition(text.substr(directiveStart, next.offset - directiveStart),
                          name.offset - directiveStart, name.text.size(), line);
    definition.functionLike = functionLike;
    definition.hasValue = hasValue;
    definition.problem = problem;
    collector.add(definition);
    token = next.kind == PpKind::End ? std::move(next) : lexer.next();
  }
  return collector.take();
}

}  // namespace tavrin::csemantics
