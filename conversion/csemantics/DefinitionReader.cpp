#include "csemantics/DefinitionReader.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "csemantics/ConditionalGroups.h"
#include "csemantics/ConstantEvaluator.h"
#include "csemantics/ConstantObjectReader.h"
#include "csemantics/DeclarationReader.h"
#include "csemantics/DirectiveCondition.h"
#include "csemantics/EnumerationReader.h"
#include "csemantics/HeaderSearch.h"
#include "csemantics/MacroEnvironment.h"
#include "csemantics/MacroExpander.h"
#include "csemantics/PpTokenizer.h"
#include "csemantics/SdkTable.h"

namespace tavrin::csemantics {
namespace {

// Steps through object-like macros that name other macros or keywords, as
// DECL_WINELIB_TYPE_AW names __MINGW_TYPEDEF_AW: the SDK's chains are one
// or two steps long.
constexpr int kMostAliasSteps = 8;

bool isSpaceByte(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The comments of one directive on one line: each trimmed of blanks and of
// the stars of `/** ... **/`, line ends made spaces, joined by one space.
std::string joinComments(const std::vector<std::string_view>& comments) {
  std::string joined;
  for (const std::string_view comment : comments) {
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

// Reads the parameter list whose `(` is tokens[0] into `macro`; gives
// whether it is well formed, and the index of the token after its `)`, or
// of the token where the error was found (tokens.size() for the line end).
std::pair<bool, std::size_t> readParameters(const std::vector<PpToken>& tokens, MacroDefinition& macro) {
  std::size_t at = 1;
  const auto is = [&](std::string_view spelling) { return at < tokens.size() && tokens[at].is(spelling); };
  if (is(")")) return {true, at + 1};
  while (true) {
    if (is("...")) {
      macro.variadic = true;
      macro.parameters.emplace_back("__VA_ARGS__");
      ++at;
      return is(")") ? std::pair(true, at + 1) : std::pair(false, at);
    }
    if (at == tokens.size() || tokens[at].kind != PpKind::Identifier) return {false, at};
    macro.parameters.emplace_back(tokens[at].text);
    ++at;
    if (is("...")) {  // GNU: a named variadic parameter
      macro.variadic = true;
      ++at;
      return is(")") ? std::pair(true, at + 1) : std::pair(false, at);
    }
    if (is(")")) return {true, at + 1};
    if (!is(",")) return {false, at};
    ++at;
  }
}

// How many `#` of the text (found by memchr) have `define` after them, past
// blanks: the definitions the text may hold, whose room is reserved before
// it is read. One in a comment or a literal is counted too, and one written
// as `# /* x */ define` is not: the list grows then, as for the headers
// that the text includes.
std::size_t countDefines(std::string_view text) {
  if (text.empty()) return 0;  // memchr must not see the null of an empty view
  std::size_t count = 0;
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  while (const void* found = std::memchr(at, '#', static_cast<std::size_t>(end - at))) {
    at = static_cast<const char*>(found) + 1;
    while (at != end && (*at == ' ' || *at == '\t')) ++at;
    if (static_cast<std::size_t>(end - at) >= 6 && std::memcmp(at, "define", 6) == 0) ++count;
  }
  return count;
}

// Whether `part` lies in `text`. Pointers into different arrays are ordered
// by std::less alone.
bool views(std::string_view text, std::string_view part) {
  const std::less<const char*> before;
  return !part.empty() && !before(part.data(), text.data()) &&
         !before(text.data() + text.size(), part.data() + part.size());
}

std::uint32_t hashOf(std::string_view name) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>{}(name));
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

Definition::Definition(std::string_view name, std::size_t firstToken, std::size_t tokenCount, std::size_t line)
    : name_(name.data()),
      nameLength_(static_cast<std::uint32_t>(name.size())),
      firstToken_(static_cast<std::uint32_t>(firstToken)),
      line_(static_cast<std::uint32_t>(line)),
      tokenCount_(static_cast<std::uint32_t>(std::min<std::size_t>(tokenCount, kLongCount))),
      problem_(0) {}

std::size_t DefinitionList::tokenCountOf(const Definition& definition) const {
  if (definition.tokenCount_ != Definition::kLongCount) return definition.tokenCount_;
  const auto found = longCounts_.find(definition.firstToken_);
  // Not kept yet: the definition being read, whose tokens end the store.
  return found != longCounts_.end() ? found->second : tokens_.size() - definition.firstToken_;
}

Text DefinitionList::problemOf(std::size_t index) const {
  const Phrase which = *definitions_[index].problem();
  if (which == Phrase::UnreadableCondition || which == Phrase::CompilerCondition ||
      which == Phrase::IncludedHeadersCondition) {
    const auto line = problemLines_.find(static_cast<std::uint32_t>(index));
    return conditionReason(which, line != problemLines_.end() ? line->second : 0);
  }
  return phrase(which);
}

std::string_view DefinitionList::nameOf(const Slot& slot) const {
  if ((slot.name & kRemovedOnlyName) != 0) return removedOnly_[slot.name & ~kRemovedOnlyName];
  return definitions_[slot.name - 1].name();
}

const DefinitionList::Slot* DefinitionList::findSlot(std::string_view name, std::uint32_t hash) const {
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash & mask; slots_[slot].name != 0; slot = (slot + 1) & mask) {
    if (slots_[slot].hash == hash && nameOf(slots_[slot]) == name) return &slots_[slot];
  }
  return nullptr;
}

const Enumerator* DefinitionList::enumeratorNamed(std::string_view name) const {
  if (enumeratorSlots_.empty()) return nullptr;
  const std::size_t mask = enumeratorSlots_.size() - 1;
  for (std::size_t slot = hashOf(name) & mask; enumeratorSlots_[slot] != 0; slot = (slot + 1) & mask) {
    const Enumerator& enumerator = enumerators_[enumeratorSlots_[slot] - 1];
    if (enumerator.name == name) return &enumerator;
  }
  return nullptr;
}

std::optional<CValue> DefinitionList::findEnumerator(std::string_view name) const {
  const Enumerator* found = enumeratorNamed(name);
  if (found == nullptr || !found->evaluated) return std::nullopt;
  return valueOf(*found);
}

CValue DefinitionList::valueOf(const Enumerator& enumerator) const {
  const std::int64_t value = enumerator.value;
  const auto bits = static_cast<std::uint64_t>(value);
  if (value >= INT32_MIN && value <= INT32_MAX) return CValue::integer(bits, kInt);
  const Range& range = ranges_[enumerator.enumeration];
  if (range.least >= 0 && range.most <= static_cast<std::int64_t>(UINT32_MAX)) return CValue::integer(bits, kUnsignedInt);
  return CValue::integer(bits, kLongLong);
}

std::optional<std::uint32_t> DefinitionList::enumerationSize(std::string_view name) const {
  const Enumerator* found = enumeratorNamed(name);
  if (found == nullptr) return std::nullopt;
  const Range& range = ranges_[found->enumeration];
  if (range.unknown) return std::nullopt;
  const bool fitsInt = range.least >= INT32_MIN && range.most <= INT32_MAX;
  const bool fitsUnsigned = range.least >= 0 && range.most <= static_cast<std::int64_t>(UINT32_MAX);
  return fitsInt || fitsUnsigned ? 4u : 8u;
}

std::string DefinitionList::commentOf(const DeclaredObject& object) const {
  const std::string_view text = object.fromSource ? sourceText_ : std::string_view(*prelude_);
  PpLexer lexer(text, static_cast<std::size_t>(object.name.data() - text.data()), true, true);
  lexer.skipToLineEnd();
  return joinComments(lexer.takeComments());
}

void DefinitionList::letGoOfKeptDeclarations() {
  // Swapped with empties, since clear() keeps the room.
  std::vector<RecordOfText>().swap(records_);
  std::vector<FunctionDeclaration>().swap(functions_);
  functionTexts_ = Arena();
}

std::string DefinitionList::commentAt(std::size_t place) const {
  if (place >= sourceText_.size()) return {};
  PpLexer lexer(sourceText_, place, true, true);
  lexer.skipToLineEnd();
  return joinComments(lexer.takeComments());
}

std::string DefinitionList::commentOf(const Enumerator& enumerator) const {
  const std::string_view text = enumerator.fromSource ? sourceText_ : std::string_view(*prelude_);
  const std::size_t offset = enumerator.place;
  // From the name to the token after the comma or brace that ends the
  // enumerator, or to the line end if that comes first: an enumeration on
  // one line costs no more than its tokens.
  PpLexer lexer(text, offset, true, true);
  (void)lexer.next();  // the name
  std::size_t depth = 0;
  for (bool ended = false;;) {
    const PpToken token = lexer.next();
    if (ended || token.kind == PpKind::Newline || token.kind == PpKind::End) break;
    if (token.is("(") || token.is("[") || token.is("{")) ++depth;
    if ((token.is(")") || token.is("]")) && depth > 0) --depth;
    if (token.is("}")) {
      if (depth == 0) ended = true;
      else --depth;
    }
    if (token.is(",") && depth == 0) ended = true;
  }
  return joinComments(lexer.takeComments());
}

NameState DefinitionList::lookup(std::string_view name) const {
  const Slot* slot = findSlot(name, hashOf(name));
  if (slot == nullptr) return {};
  if (slot->current == kRemoved) return {NameState::Kind::Removed, 0};
  return {NameState::Kind::Defined, slot->current};
}

// Builds a DefinitionList: the definitions in order and the definition each
// name has so far, which the reader's conditions ask about while it reads.
class DefinitionCollector {
 public:
  DefinitionCollector(SplicedText& spliced, std::size_t expected, std::string_view source,
                      std::unique_ptr<std::string> prelude, const SdkTable& sdk) {
    // The table's types answer behind the text's own.
    list_.sdkTypes_ = std::make_unique<SdkRecordTypes>(sdk);
    list_.types_->setFallback(list_.sdkTypes_.get());
    list_.splicedText_ = std::move(spliced.joined);
    list_.sourceText_ = source;
    list_.prelude_ = std::move(prelude);
    list_.definitions_.reserve(expected);
    list_.slots_.resize(1024);
  }

  [[nodiscard]] const DefinitionList& list() const { return list_; }
  [[nodiscard]] ReadingSummary& summary() { return list_.summary_; }
  [[nodiscard]] DeclaredTypes& types() { return *list_.types_; }
  [[nodiscard]] std::vector<RecordOfText>& records() { return list_.records_; }
  [[nodiscard]] TokenStore& tokens() { return list_.tokens_; }
  [[nodiscard]] std::vector<FunctionDeclaration>& functions() { return list_.functions_; }
  [[nodiscard]] Arena& functionTexts() { return list_.functionTexts_; }
  [[nodiscard]] std::string_view preludeText() const { return *list_.prelude_; }
  void addOwnHome(std::uint16_t home) {
    if (!list_.isOwnHome(home)) list_.ownHomes_.push_back(home);
  }
  // Keeps a header's text as long as the list, which views it.
  void keepText(std::unique_ptr<std::string> text) { list_.includedTexts_.push_back(std::move(text)); }

  void beginEnumeration(std::string name) {
    list_.enumerations_.push_back(std::move(name));
    list_.ranges_.emplace_back();
  }
  void nameEnumeration(std::string name) {
    if (!list_.enumerations_.empty()) list_.enumerations_.back() = std::move(name);
  }

  // Adds an enumerator of the latest enumeration, with its value or why it
  // has none; gives the index of its failure (when it has one).
  std::uint32_t addEnumerator(std::string_view name, std::size_t place, bool fromSource,
                              std::optional<std::int64_t> value, Text reason, Text valueText) {
    Enumerator enumerator;
    enumerator.name = name;
    enumerator.place = static_cast<std::uint32_t>(place);
    enumerator.beforeDefinition = static_cast<std::uint32_t>(list_.definitions_.size());
    enumerator.sequence = list_.sequence_++;
    enumerator.enumeration = static_cast<std::uint32_t>(list_.enumerations_.size() - 1);
    enumerator.fromSource = fromSource;
    enumerator.evaluated = value.has_value();
    if (value) {
      enumerator.value = *value;
      DefinitionList::Range& range = list_.ranges_.back();
      range.least = std::min(range.least, *value);
      range.most = std::max(range.most, *value);
    } else {
      list_.ranges_.back().unknown = true;
      enumerator.failure = static_cast<std::uint32_t>(list_.failures_.size());
      list_.failures_.push_back({std::move(reason), std::move(valueText)});
    }
    list_.enumerators_.push_back(enumerator);
    // A name declared twice is an error in C; the first one is kept.
    if (list_.enumeratorNamed(name) == nullptr) addEnumeratorName(name);
    return enumerator.failure;
  }

  // A copy of `name` that lasts as long as the list: an enumerator's name
  // that a macro's expansion made.
  std::string_view keepName(std::string_view name) { return list_.madeNames_.emplace_back(name); }

  // `problemLine`: the line of the condition without a value that the
  // definition's problem names, if it names one. The definition's tokens
  // are the last of the store.
  void define(Definition definition, std::size_t problemLine = 0) {
    const auto index = static_cast<std::uint32_t>(list_.definitions_.size());
    if (problemLine != 0) list_.problemLines_[index] = static_cast<std::uint32_t>(problemLine);
    if (definition.tokenCount_ == Definition::kLongCount) {
      list_.longCounts_[definition.firstToken_] =
          static_cast<std::uint32_t>(list_.tokens_.size() - definition.firstToken_);
    }
    list_.definitions_.push_back(definition);
    slotFor(definition.name(), index + 1).current = index;
  }

  // Makes `name` find the enumerator just added.
  void addEnumeratorName(std::string_view name) {
    std::vector<std::uint32_t>& slots = list_.enumeratorSlots_;
    if ((list_.enumeratorNames_ + 1) * 4 > slots.size() * 3) {
      std::vector<std::uint32_t> old(std::max<std::size_t>(slots.size() * 2, 64), 0);
      old.swap(slots);
      for (const std::uint32_t index : old) {
        if (index != 0) place(slots, list_.enumerators_[index - 1].name, index);
      }
    }
    place(slots, name, static_cast<std::uint32_t>(list_.enumerators_.size()));
    ++list_.enumeratorNames_;
  }
  static void place(std::vector<std::uint32_t>& slots, std::string_view name, std::uint32_t value) {
    const std::size_t mask = slots.size() - 1;
    std::size_t slot = hashOf(name) & mask;
    while (slots[slot] != 0) slot = (slot + 1) & mask;
    slots[slot] = value;
  }

  // `byHeader`: an included header's `#undef`, which the summary does not
  // count as the source's.
  void undefine(std::string_view name, bool byHeader) {
    if (byHeader) {
      removedByHeader_.insert(name);
    } else if (!removedByHeader_.empty()) {
      removedByHeader_.erase(name);
    }
    const auto removedOnly = static_cast<std::uint32_t>(list_.removedOnly_.size());
    DefinitionList::Slot& slot = slotFor(name, DefinitionList::kRemovedOnlyName | removedOnly);
    if (slot.name == (DefinitionList::kRemovedOnlyName | removedOnly)) list_.removedOnly_.push_back(name);
    slot.current = DefinitionList::kRemoved;
  }

  // Marks the definition `name` has now, if the source gave it one, with
  // `problem`.
  void markCurrent(std::string_view name, Phrase problem, std::size_t line) {
    const NameState state = list_.lookup(name);
    if (state.kind != NameState::Kind::Defined) return;
    Definition& definition = list_.definitions_[state.index];
    if (definition.problem()) return;
    definition.markProblem(problem);
    if (line != 0) list_.problemLines_[static_cast<std::uint32_t>(state.index)] = static_cast<std::uint32_t>(line);
  }

  void addObject(DeclaredObject object) {
    object.beforeDefinition = static_cast<std::uint32_t>(list_.definitions_.size());
    object.sequence = list_.sequence_++;
    list_.objects_.push_back(std::move(object));
  }

  // The list as the end of the text leaves it.
  DefinitionList take() {
    for (const DefinitionList::Slot& slot : list_.slots_) {
      if (slot.name == 0) continue;
      if (slot.current == DefinitionList::kRemoved) {
        if (!removedByHeader_.contains(list_.nameOf(slot))) ++list_.summary_.undefined;
      } else {
        list_.definitions_[slot.current].stands = true;
      }
    }
    // The lists grew by doubling while the text was read: what they hold is
    // kept while the lines are written, their spare room need not be.
    list_.enumerators_.shrink_to_fit();
    list_.failures_.shrink_to_fit();
    list_.objects_.shrink_to_fit();
    list_.enumerations_.shrink_to_fit();
    list_.ranges_.shrink_to_fit();
    list_.types_->shrinkToFit();
    return std::move(list_);
  }

 private:
  // The slot of `name`, made with `nameRef` for a name met the first time.
  DefinitionList::Slot& slotFor(std::string_view name, std::uint32_t nameRef) {
    const std::uint32_t hash = hashOf(name);
    if (const DefinitionList::Slot* found = list_.findSlot(name, hash)) {
      return const_cast<DefinitionList::Slot&>(*found);
    }
    grow();
    const std::size_t mask = list_.slots_.size() - 1;
    std::size_t slot = hash & mask;
    while (list_.slots_[slot].name != 0) slot = (slot + 1) & mask;
    list_.slots_[slot] = {nameRef, hash, DefinitionList::kRemoved};
    return list_.slots_[slot];
  }

  // Keeps the table at most three quarters full, counting the name about to
  // be added: a slot holds its hash, so that a longer run of probes seldom
  // reads a name.
  void grow() {
    if (4 * ++names_ <= 3 * list_.slots_.size()) return;
    std::vector<DefinitionList::Slot> slots(2 * list_.slots_.size());
    const std::size_t mask = slots.size() - 1;
    for (const DefinitionList::Slot& entry : list_.slots_) {
      if (entry.name == 0) continue;
      std::size_t slot = entry.hash & mask;
      while (slots[slot].name != 0) slot = (slot + 1) & mask;
      slots[slot] = entry;
    }
    list_.slots_ = std::move(slots);
  }

  DefinitionList list_;
  std::size_t names_ = 0;
  // Names whose last `#undef` was an included header's.
  std::unordered_set<std::string_view> removedByHeader_;
};

MacroDefinition DefinitionList::macroOf(const Definition& definition) const {
  MacroDefinition macro;
  macro.name = definition.name();
  macro.functionLike = definition.functionLike;
  // The tokens are placed from the name.
  const std::size_t first = definition.firstToken_;
  const std::size_t end = first + tokenCountOf(definition);
  std::vector<PpToken> tokens;
  tokens.reserve(end - first);  // most values are a few tokens: one allocation for them
  for (std::size_t i = first; i < end; ++i) {
    if (!tokens_.isComment(i)) tokens.push_back(tokens_.token(i, definition.name_));
  }
  std::size_t bodyStart = 0;
  if (!tokens.empty() && tokens[0].is("(") && !tokens[0].spaceBefore) {
    // A bad list leaves the parameters read before the error, and the body
    // begins where it was found.
    bodyStart = readParameters(tokens, macro).second;
  }
  if (bodyStart == 0) {
    macro.body = std::move(tokens);
  } else {
    macro.body.assign(tokens.begin() + static_cast<std::ptrdiff_t>(bodyStart), tokens.end());
  }
  if (!macro.body.empty()) macro.body.front().spaceBefore = false;
  return macro;
}

std::string DefinitionList::commentOf(const Definition& definition) const {
  const std::size_t first = definition.firstToken_;
  const std::size_t end = first + tokenCountOf(definition);
  std::vector<std::string_view> comments;
  for (std::size_t i = first; i < end; ++i) {
    if (tokens_.isComment(i)) comments.push_back(tokens_.comment(i, definition.name_));
  }
  return comments.empty() ? std::string() : joinComments(comments);
}

namespace {

// The directives the reader acts on; the rest (#pragma but `once`, #line,
// #error, unknown ones) are read past.
enum class Directive : std::uint8_t {
  Other, Define, Undef, If, Ifdef, Ifndef, Elif, Elifdef, Elifndef, Else, Endif, Include,
};

Directive directiveNamed(const PpToken& keyword) {
  if (keyword.kind != PpKind::Identifier) return Directive::Other;
  static constexpr std::pair<std::string_view, Directive> kNames[] = {
      {"define", Directive::Define}, {"undef", Directive::Undef},       {"if", Directive::If},
      {"ifdef", Directive::Ifdef},   {"ifndef", Directive::Ifndef},     {"elif", Directive::Elif},
      {"elifdef", Directive::Elifdef}, {"elifndef", Directive::Elifndef}, {"else", Directive::Else},
      {"endif", Directive::Endif}, {"include", Directive::Include},
  };
  for (const auto& [name, directive] : kNames) {
    if (keyword.text == name) return directive;
  }
  return Directive::Other;
}

// The tokens of the rest of the line; the lexer stands after its line end.
std::vector<PpToken> restOfLine(PpLexer& lexer) {
  std::vector<PpToken> tokens;
  for (PpToken token = lexer.next(); token.kind != PpKind::Newline && token.kind != PpKind::End;
       token = lexer.next()) {
    tokens.push_back(token);
  }
  return tokens;
}

// The name an include guard tests, when the condition's tokens are
// `NAME` of an #ifndef, or `! defined NAME` or `! defined ( NAME )` of an #if.
std::optional<std::string_view> guardName(Directive directive, const std::vector<PpToken>& tokens) {
  if (directive == Directive::Ifndef && tokens.size() == 1 && tokens[0].kind == PpKind::Identifier) {
    return tokens[0].text;
  }
  if (directive != Directive::If || tokens.size() < 3 || !tokens[0].is("!") || tokens[1].text != "defined") {
    return std::nullopt;
  }
  if (tokens.size() == 3 && tokens[2].kind == PpKind::Identifier) return tokens[2].text;
  if (tokens.size() == 5 && tokens[2].is("(") && tokens[3].kind == PpKind::Identifier && tokens[4].is(")")) {
    return tokens[3].text;
  }
  return std::nullopt;
}

// The bytes of `text` other than white space: a value as written and as the
// SDK table holds it compare equal so.
std::string withoutBlanks(std::string_view text) {
  std::string bytes;
  for (const char c : text) {
    if (!isSpaceByte(c)) bytes += c;
  }
  return bytes;
}

// Whether the directive after `from` (where the line of a conditional
// directive that tests `name` ends) defines `name` with the value `body`
// (empty for most guards; mmreg.h's is 158), and the one after that does not
// close the group already: then the conditional is an include guard, not a
// default (`#ifndef _W64` `#define _W64` `#endif`). Where the guard's group
// closes does not matter (winbase.h puts more after it), nor what comes
// before it (winioctl.h has other groups first).
bool isIncludeGuard(std::string_view text, std::size_t from, std::string_view name, std::string_view body) {
  PpLexer lexer(text, from, true, false);
  bool defined = false;
  for (PpToken token = lexer.next(); token.kind != PpKind::End; token = lexer.next()) {
    if (token.kind == PpKind::Newline) continue;
    if (!token.is("#")) {
      lexer.skipLine();
      continue;
    }
    const Directive directive = directiveNamed(lexer.next());
    if (defined) return directive != Directive::Endif;
    if (directive != Directive::Define) return false;
    const PpToken macro = lexer.next();
    if (macro.kind != PpKind::Identifier || macro.text != name) return false;
    std::string value;
    for (PpToken token = lexer.next(); token.kind != PpKind::Newline && token.kind != PpKind::End;
         token = lexer.next()) {
      value += token.text;
    }
    if (withoutBlanks(value) != withoutBlanks(body)) return false;
    defined = true;
  }
  return defined;
}

// The name of the guard that encloses the whole of `text`, if one does: its
// first directive, before any other token, is `#ifndef NAME` (or `#if
// !defined NAME`), and the `#endif` that closes that group is its last
// token, with no `#else` or `#elif` of the group between. While NAME is
// defined, a compiler finds nothing in such a header, and does not read it
// again.
std::optional<std::string_view> wholeFileGuard(std::string_view text) {
  PpLexer lexer(text, 0, true, false);
  PpToken token = lexer.next();
  while (token.kind == PpKind::Newline) token = lexer.next();
  if (!token.is("#")) return std::nullopt;
  const Directive first = directiveNamed(lexer.next());
  if (first != Directive::Ifndef && first != Directive::If) return std::nullopt;
  const std::optional<std::string_view> guard = guardName(first, restOfLine(lexer));
  if (!guard) return std::nullopt;
  std::size_t depth = 1;
  for (token = lexer.next(); token.kind != PpKind::End; token = lexer.next()) {
    if (token.kind == PpKind::Newline) continue;
    if (depth == 0) return std::nullopt;  // something after the guard's #endif
    if (!token.is("#")) {
      lexer.skipLine();
      continue;
    }
    const PpToken keyword = lexer.next();
    if (keyword.kind == PpKind::Newline) continue;  // a null directive
    switch (directiveNamed(keyword)) {
      case Directive::If:
      case Directive::Ifdef:
      case Directive::Ifndef:
        ++depth;
        break;
      case Directive::Endif:
        --depth;
        break;
      case Directive::Else:
      case Directive::Elif:
      case Directive::Elifdef:
      case Directive::Elifndef:
        if (depth == 1) return std::nullopt;
        break;
      default:
        break;
    }
    lexer.skipLine();
  }
  if (depth != 0) return std::nullopt;
  return guard;
}

// Whether the file `path` is named `header`, whatever folders come before
// it. Windows does not tell "Windows.h" from "windows.h".
bool isNamed(std::string_view path, std::string_view header) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return !header.empty() && header.size() == path.size() &&
         std::equal(header.begin(), header.end(), path.begin(), [&](char a, char b) { return lower(a) == lower(b); });
}

// Whether the SDK table knows the header `name` as the home of its macros.
bool isSdkHeader(const SdkTable& sdk, std::string_view name) {
  return std::any_of(sdk.headers().begin(), sdk.headers().end(),
                     [&](std::string_view header) { return isNamed(name, header); });
}

// A header name, as an `#include` gives it.
struct HeaderName {
  std::string name;  // between the delimiters
  bool quoted = false;  // "name" rather than <name>

  [[nodiscard]] std::string written() const { return quoted ? '"' + name + '"' : '<' + name + '>'; }
};

// The problem of what stands in a group whose condition has no value.
Phrase problemFor(ConditionalGroups::Uncertainty why) {
  return why == ConditionalGroups::Uncertainty::CompilerDependent ? Phrase::CompilerCondition
                                                                  : Phrase::UnreadableCondition;
}

const SdkTable& noSdkTable() {
  static constexpr SdkTable kEmpty({}, {}, {});
  return kEmpty;
}

bool isTypeKeyword(std::string_view word) {
  return word == "struct" || word == "union" || word == "enum" || word == "typedef";
}

// Reads the texts of a conversion in order, the prelude and then the source,
// into one DefinitionList: their directives, and the enumerators of their
// declarations.
class SourceReader final : public EnumerationReader::Handler,
                           public ConstantObjectReader::Handler,
                           public DeclarationReader::Handler {
 public:
  SourceReader(DefinitionCollector& collector, const SdkTable& sdk, const HeaderSearch* headers,
               KeptDeclarations keep)
      : keep_(keep),
        collector_(collector),
        sdk_(sdk),
        headers_(headers),
        macros_(collector.list(), sdk),
        expander_(macros_),
        enumerations_(*this),
        objects_(*this),
        declarations_(*this, collector.types(), sdk) {
    // What makes an enumeration's names is read as macroUse says: an
    // object-like macro of the SDK table is another header's, which the
    // text's enumerators may be named like.
    useExpander_.expandOnly([this](const MacroDefinition& macro) {
      return macro.functionLike || collector_.list().lookup(macro.name).kind == NameState::Kind::Defined;
    });
  }

  // `fromSource`: the text's definitions and enumerators give lines.
  // `path`: the text's file, where `#include "x.h"` looks first; "" for
  // none. Where a header includes the source's file again, what that
  // reading defines is the source's own as well.
  void read(std::string_view text, const std::vector<std::size_t>& splices, bool fromSource, std::string_view path);

  // EnumerationReader::Handler
  void beginEnumeration(std::string_view tag) override;
  void enumerator(const PpToken& name, std::vector<PpToken> initializer) override;
  void nameEnumeration(std::string_view name) override;
  MacroUse macroUse(std::string_view name, Place place) override;
  Result<std::vector<PpToken>> expandUse(std::vector<PpToken> use) override;

  // ConstantObjectReader::Handler
  void constantObject(ConstantObject object) override;
  void skippedConstantObject() override;

  // DeclarationReader::Handler
  bool mayDeclareType(std::string_view name) override {
    // An object-like macro whose whole body is another macro's name is that
    // macro (DECL_WINELIB_TYPE_AW(T) is __MINGW_TYPEDEF_AW(T), a typedef),
    // and one that ends in a keyword is that keyword (`interface` is
    // `struct`). The chain is followed a few steps, so that one that names
    // itself ends.
    for (int step = 0; step < kMostAliasSteps; ++step) {
      const MacroDefinition* macro = macros_.find(name);
      if (macro == nullptr) {
        return step > 0 && isTypeKeyword(name);
      }
      if (macro->functionLike) return true;
      if (macro->body.empty() || macro->body.front().kind != PpKind::Identifier) return false;
      // `#define RASCTRYINFO struct RASCTRYINFO`, which a body follows.
      if (macro->body.size() > 1) return isTypeKeyword(macro->body.front().text);
      name = macro->body.front().text;
    }
    return false;
  }
  Result<std::vector<PpToken>> expand(std::vector<PpToken> tokens) override { return expandHere(std::move(tokens)); }
  Result<std::vector<PpToken>> expandAside(std::vector<PpToken> tokens) override {
    return asideExpander_.expand(std::move(tokens));
  }
  Result<CValue> evaluate(const std::vector<PpToken>& tokens) override;
  std::optional<std::uint32_t> enumerationSize(std::string_view name) override {
    return collector_.list().enumerationSize(name);
  }
  bool uncertain() override { return groups_.uncertain().has_value() || groups_.inDefaults(); }
  bool hideTableMacro(std::string_view name) override {
    if (collector_.list().lookup(name).kind != NameState::Kind::Unknown) return false;
    const SdkMacro* macro = sdk_.findMacro(name);
    if (macro == nullptr || macro->functionLike) return false;
    collector_.undefine(name, true);
    ++generation_;
    return true;
  }
  std::uint32_t lineAt(std::size_t offset) override {
    offset = std::min(offset, sourceText_.size());
    if (offset < lineCountedTo_) {
      lineCountedTo_ = 0;
      linesBefore_ = 1;
    }
    linesBefore_ += countLineEnds(sourceText_.substr(lineCountedTo_, offset - lineCountedTo_));
    lineCountedTo_ = offset;
    const std::size_t splices =
        sourceSplices_ == nullptr
            ? 0
            : static_cast<std::size_t>(std::upper_bound(sourceSplices_->begin(), sourceSplices_->end(), offset) -
                                       sourceSplices_->begin());
    return static_cast<std::uint32_t>(linesBefore_ + splices);
  }
  std::string commentAfter(std::size_t offset, bool ownLineEnd) override {
    if (offset >= sourceText_.size()) return {};
    PpLexer lexer(sourceText_, offset, true, true);
    (void)lexer.next();  // the token itself
    if (!ownLineEnd) {
      lexer.skipToLineEnd();
      return joinComments(lexer.takeComments());
    }
    for (PpToken token = lexer.next(); token.kind != PpKind::Newline && token.kind != PpKind::End;
         token = lexer.next()) {
      if (!token.is(",") && !token.is(")") && !token.is(";")) return {};
    }
    return joinComments(lexer.takeComments());
  }

  // Keeps the source's functions (FunctionDeclaration.h) from here on.
  void keepFunctions() { declarations_.keepFunctions(&collector_.functions(), &collector_.functionTexts()); }

 private:
  // A file's text as the reader keeps it, and what the reader learnt of it.
  struct File {
    std::string_view text;  // spliced; the list keeps it
    std::vector<std::size_t> splices;
    bool once = false;         // it holds `#pragma once`
    bool readBefore = false;
    bool guardKnown = false;   // `guard` was looked for
    std::optional<std::string_view> guard;  // wholeFileGuard
  };

  // Reads the directives and declarations of one text, which the reader
  // stands in (`text_`) until it ends.
  void readText(std::string_view text, const std::vector<std::size_t>& splices, bool fromSource);
  // `#include`, with the lexer after its keyword; it leaves the lexer after
  // the line end.
  void include(PpLexer& lexer);
  // The header name of an `#include` line, expanded where it is not written
  // as one; nullopt when it is no header name. The lexer is left after the
  // line end.
  std::optional<HeaderName> headerName(PpLexer& lexer);
  // The file at `path`, read on first asking; null when there is none.
  File* fileAt(const std::string& path);
  void readIncluded(File& file, const std::string& path);
  // `#pragma`, with the lexer after its keyword: `once` marks the file.
  void pragma(PpLexer& lexer);
  // Whether the summary counts what the text being read does: the source's
  // and the prelude's directives, not an included header's.
  [[nodiscard]] bool countsAsSource() const { return depth_ == 0 || fromSource_; }
  // `end`: where the directive's line ends.
  void conditional(Directive directive, std::vector<PpToken> rest, std::size_t line, std::size_t end,
                   bool fromSource);
  // The SDK header whose include guard this conditional is, if it is one:
  // `#ifndef NAME` (or `#if !defined NAME`) where NAME is an object-like
  // macro of the table's with a home, which the text has not defined, right
  // before the text's `#define NAME` with the table's value.
  std::optional<std::uint16_t> guardedHome(Directive directive, const std::vector<PpToken>& rest,
                                           std::size_t end) const;
  // Whether this conditional opens a chain of defaults (ConditionalGroups.h):
  // `#ifndef NAME` (or `#if !defined NAME`) where NAME is the table's macro
  // from a header, which windows.h alone does not define and the texts read
  // have not defined. Such headers come in any order, so that group is
  // taken in some programs and not in others; windows.h comes first.
  bool isDefaultsOfOtherHeader(Directive directive, const std::vector<PpToken>& rest) const;
  // Whether the name of `definition`, in a group of defaults, has the same
  // macro whether the group is taken or not: the definition is C's same
  // definition as the one the name has here, or the name has none here.
  bool sameWhetherTakenOrNot(const Definition& definition);
  // `tokens` expanded where they stand, or why they cannot be.
  Result<std::vector<PpToken>> expandHere(std::vector<PpToken> tokens);
  // A skipped line in a chain of defaults, from `token` to its end (where
  // `token` is left), which
  // other programs read: each tag that it gives a body (`struct X {`), and
  // each name before `;` or `,` outside braces and parentheses (a
  // typedef's), names a type of no known layout from here on, so that the
  // table's type of that name, which may be another, does not stand for
  // the text's.
  void hideTypesDeclaredIn(PpLexer& lexer, PpToken& token);
  // The value of an enumerator's initializer where it stands.
  Result<std::int64_t> enumeratorValue(std::vector<PpToken> initializer);

  // The source's records are kept while it is read, not its headers'.
  void keepRecordsOf(std::string_view text, bool fromSource) {
    declarations_.keepRecords(keep_.records && fromSource ? &collector_.records() : nullptr, text);
  }

  KeptDeclarations keep_;
  DefinitionCollector& collector_;
  const SdkTable& sdk_;
  const HeaderSearch* headers_;
  // Every path looked at, by its normal form: the file there, or nullopt
  // when there is none.
  std::unordered_map<std::string, std::optional<File>> files_;
  std::unordered_set<std::string> missing_;  // the headers named in missingHeaders
  File* file_ = nullptr;  // the file being read; null for the prelude and a source without a path
  File* sourceFile_ = nullptr;  // the source's, when it has a path
  std::string path_;      // its path, for the includes beside it
  std::size_t depth_ = 0;  // how many includes deep the text being read is
  std::size_t includedBytes_ = 0;  // what the headers read cost, up to kMostIncludedBytes
  bool homeFound_ = false;  // the text being read is known as an SDK header
  MacroEnvironment macros_;
  MacroExpander expander_;
  EnumerationReader enumerations_;
  ConstantObjectReader objects_;
  DeclarationReader declarations_;
  ConditionalGroups groups_;
  std::string_view text_;
  bool fromSource_ = true;
  // The enumerator before, in the enumeration being read.
  bool firstEnumerator_ = true;
  std::optional<std::int64_t> previousValue_;
  std::uint32_t previousFailure_ = 0;
  std::string_view previousName_;
  // Macro uses that enumerations are written with: expanded by an expander
  // of their own, so that the tokens they make outlast the expansions of
  // initializers. The first definition with a problem that such a use
  // needed, and the use that needed it (by count), which taint the
  // enumeration it makes.
  MacroExpander useExpander_{macros_};
  // For the words of a declaration looked at while its expanded tokens,
  // which may hold texts that expander_ made, are read.
  MacroExpander asideExpander_{macros_};
  std::size_t uses_ = 0;
  std::optional<std::size_t> useProblem_;
  std::size_t useProblemAt_ = 0;
  // Whether a macro may make `enum` (mayMakeEnumeration), as found while the
  // definitions were as they are in generation `generation_`.
  struct MakesEnum {
    std::size_t generation;
    bool makes;
  };
  std::unordered_map<const MacroDefinition*, MakesEnum> makesEnum_;
  // How many of the texts' definitions so far have `enum` in their value:
  // with none, no macro can make an enumeration between declarations.
  std::size_t enumMacros_ = 0;
  std::size_t generation_ = 0;
  // The source's own text, where the functions kept stand, and what
  // lineAt counted of it.
  std::string_view sourceText_;
  const std::vector<std::size_t>* sourceSplices_ = nullptr;
  std::size_t lineCountedTo_ = 0;
  std::size_t linesBefore_ = 1;
  bool mayMakeEnumeration(const MacroDefinition& macro);
  std::vector<PpToken> lineTokens_;  // a definition's tokens after its name, while it is read
  // In the skipped lines of a chain of defaults: the token before, the tag
  // that a `{` would give a body, and the braces and parentheses open.
  PpToken hideBefore_;
  std::string pendingTag_;
  std::size_t hiddenBraces_ = 0;
  std::size_t hiddenParens_ = 0;
};

void SourceReader::hideTypesDeclaredIn(PpLexer& lexer, PpToken& token) {
  DeclaredTypes& types = collector_.types();
  for (; token.kind != PpKind::Newline && token.kind != PpKind::End; token = lexer.next()) {
    const bool outside = hiddenBraces_ == 0 && hiddenParens_ == 0;
    if (outside && (token.is(Punct::Semicolon) || token.is(Punct::Comma)) && hideBefore_.kind == PpKind::Identifier) {
      types.name(hideBefore_.text, types.foreign(LaidType{}));
    }
    if (token.is(Punct::LeftBrace) && !pendingTag_.empty()) types.name(pendingTag_, types.foreign(LaidType{}));
    pendingTag_.clear();
    if (token.kind == PpKind::Identifier &&
        (hideBefore_.text == "struct" || hideBefore_.text == "union" ||
         hideBefore_.text == "enum")) {
      pendingTag_ = std::string(hideBefore_.text) + " " + std::string(token.text);
    }
    if (token.is(Punct::LeftBrace)) ++hiddenBraces_;
    if (token.is(Punct::RightBrace) && hiddenBraces_ > 0) --hiddenBraces_;
    if (token.is(Punct::LeftParen)) ++hiddenParens_;
    if (token.is(Punct::RightParen) && hiddenParens_ > 0) --hiddenParens_;
    hideBefore_ = token;
  }
}

void SourceReader::conditional(Directive directive, std::vector<PpToken> rest, std::size_t line, std::size_t end,
                               bool fromSource) {
  // The condition's value; an unreadable one is counted.
  const auto ask = [&]() -> DirectiveCondition {
    DirectiveCondition condition;
    switch (directive) {
      case Directive::Ifdef:
      case Directive::Elifdef:
      case Directive::Ifndef:
      case Directive::Elifndef:
        if (!rest.empty() && rest[0].kind == PpKind::Identifier) {
          const bool negated = directive == Directive::Ifndef || directive == Directive::Elifndef;
          condition = definedCondition(rest[0].text, negated, macros_);
        }
        break;
      default:
        condition = evaluateDirectiveCondition(std::move(rest), macros_, expander_);
        break;
    }
    if (condition.compilerDependent) {
      condition.value = std::nullopt;
    } else if (!condition.value) {
      if (countsAsSource()) ++collector_.summary().unreadableConditions;
    }
    return condition;
  };
  const auto why = [](const DirectiveCondition& condition) {
    return condition.compilerDependent ? ConditionalGroups::Uncertainty::CompilerDependent
                                       : ConditionalGroups::Uncertainty::Unreadable;
  };
  switch (directive) {
    case Directive::If:
    case Directive::Ifdef:
    case Directive::Ifndef: {
      if (!groups_.wantsIf()) {
        groups_.enterIf(false, line);
        return;
      }
      // An SDK header's own guard is entered, though the table defines its
      // name: the text is that header, read for the first time, and the
      // table's macros from that header are the text's own to define. So is
      // the guard of an SDK header that an `#include` found: what is on disk
      // wins over the table.
      if (fromSource || depth_ > 0) {
        if (const std::optional<std::uint16_t> home = guardedHome(directive, rest, end)) {
          homeFound_ = true;
          collector_.addOwnHome(*home);
          groups_.enterIf(true, line);
          return;
        }
      }
      const bool defaults = fromSource && depth_ == 0 && isDefaultsOfOtherHeader(directive, rest);
      const DirectiveCondition condition = ask();
      if (defaults && condition.value == false) {
        groups_.enterDefaults(line);
        return;
      }
      groups_.enterIf(condition.value, line, why(condition));
      return;
    }
    case Directive::Elif:
    case Directive::Elifdef:
    case Directive::Elifndef: {
      DirectiveCondition condition{false};
      if (groups_.wantsElif()) condition = ask();
      groups_.enterElif(condition.value, line, why(condition));
      return;
    }
    case Directive::Else:
      groups_.enterElse(line);
      return;
    case Directive::Endif:
      groups_.leave();
      return;
    case Directive::Undef:
      if (groups_.reading() && !rest.empty() && rest[0].kind == PpKind::Identifier) {
        // Under a condition that could not be read, whether the name is
        // removed is not known: what it had is not trusted.
        if (const std::optional<ConditionalGroups::Uncertain> uncertain = groups_.uncertain()) {
          collector_.markCurrent(rest[0].text, problemFor(uncertain->why), uncertain->line);
        } else {
          collector_.undefine(rest[0].text, !countsAsSource());
          ++generation_;
        }
      }
      return;
    default:
      return;
  }
}

bool SourceReader::isDefaultsOfOtherHeader(Directive directive, const std::vector<PpToken>& rest) const {
  const std::optional<std::string_view> name = guardName(directive, rest);
  if (!name || collector_.list().lookup(*name).kind != NameState::Kind::Unknown) return false;
  const SdkMacro* macro = sdk_.findMacro(*name);
  return macro != nullptr && macro->home != 0 && !macro->withWindowsH;
}

bool SourceReader::sameWhetherTakenOrNot(const Definition& definition) {
  (void)macros_.takeProblemUse();
  const MacroDefinition* before = macros_.find(definition.name());
  if (macros_.takeProblemUse()) return false;
  return before == nullptr || sameDefinition(*before, collector_.list().macroOf(definition));
}

std::optional<std::uint16_t> SourceReader::guardedHome(Directive directive, const std::vector<PpToken>& rest,
                                                       std::size_t end) const {
  // The first guard tells which header the text is; later ones are its own
  // inner groups, or defaults of other headers' names.
  if (homeFound_) return std::nullopt;
  const std::optional<std::string_view> guard = guardName(directive, rest);
  if (!guard || collector_.list().lookup(*guard).kind != NameState::Kind::Unknown) return std::nullopt;
  const SdkMacro* macro = sdk_.findMacro(*guard);
  if (macro == nullptr || macro->functionLike || macro->home == 0) return std::nullopt;
  if (!isIncludeGuard(text_, end, *guard, macro->body)) return std::nullopt;
  // An included header is read for the first time only where the table has
  // its guard from that very header. Another header may define the guard
  // for it (winioctl.h holds ntddstor.h's own definitions, and defines
  // _NTDDSTOR_H_): a compiler that read that one first finds nothing more
  // in this one, and the table's names are that one's.
  if (depth_ > 0 && (macro->home >= sdk_.headers().size() || !isNamed(path_, sdk_.headers()[macro->home]))) {
    return std::nullopt;
  }
  return macro->home;
}

void SourceReader::beginEnumeration(std::string_view tag) {
  collector_.beginEnumeration(tag.empty() ? std::string("enum") : "enum " + std::string(tag));
  firstEnumerator_ = true;
  // A problem of the use that made this enumeration's head is its own; one
  // of an earlier use is not.
  if (useProblemAt_ != uses_) useProblem_ = std::nullopt;
}

EnumerationReader::Handler::MacroUse SourceReader::macroUse(std::string_view name, Place place) {
  // Between declarations, every name of every prototype passes here: none
  // is looked up before the texts define a macro with `enum` in it. Only
  // the texts' own macros count there (the SDK's that make an enumeration,
  // ras.h's RASCONNSTATE, are those of the header that uses them).
  if (place == Place::Declarations && enumMacros_ == 0) return MacroUse::None;
  const bool texts = collector_.list().lookup(name).kind == NameState::Kind::Defined;
  if (!texts) {
    // In an enumeration, a name followed by `(` is expanded, if the SDK has
    // a function-like macro of that name, and given back as it is if not:
    // so nothing is looked up for the names that are enumerators. An
    // object-like macro of the SDK table is another header's, and a name
    // that the text declares as an enumerator (or tag) is more likely than
    // a header that spells its enumeration with one of those.
    return place == Place::Enumeration ? MacroUse::FunctionLike : MacroUse::None;
  }
  const MacroDefinition* macro = macros_.find(name);
  if (macro == nullptr) return MacroUse::None;
  if (place == Place::Declarations && !mayMakeEnumeration(*macro)) return MacroUse::None;
  return macro->functionLike ? MacroUse::FunctionLike : MacroUse::ObjectLike;
}

bool SourceReader::mayMakeEnumeration(const MacroDefinition& macro) {
  if (const auto found = makesEnum_.find(&macro); found != makesEnum_.end() && found->second.generation == generation_) {
    return found->second.makes;
  }
  // The macros its body names, and theirs, up to kMostLooked of them: one
  // that makes `enum` only deeper than that is not seen through.
  constexpr std::size_t kMostLooked = 64;
  std::vector<const MacroDefinition*> looked{&macro};
  bool makes = false;
  for (std::size_t next = 0; next < looked.size() && !makes; ++next) {
    for (const PpToken& token : looked[next]->body) {
      if (token.kind != PpKind::Identifier) continue;
      if (token.text == "enum") {
        makes = true;
        break;
      }
      if (looked.size() >= kMostLooked || collector_.list().lookup(token.text).kind != NameState::Kind::Defined) {
        continue;
      }
      const MacroDefinition* other = macros_.find(token.text);
      if (other != nullptr && std::find(looked.begin(), looked.end(), other) == looked.end()) looked.push_back(other);
    }
  }
  makesEnum_[&macro] = MakesEnum{generation_, makes};
  return makes;
}

Result<std::vector<PpToken>> SourceReader::expandUse(std::vector<PpToken> use) {
  ++uses_;
  (void)macros_.takeProblemUse();  // what the lookups before found is not this use's
  Result<std::vector<PpToken>> expanded = useExpander_.expand(std::move(use));
  if (const std::optional<std::size_t> used = macros_.takeProblemUse()) {
    useProblem_ = used;
    useProblemAt_ = uses_;
  }
  return expanded;
}

void SourceReader::nameEnumeration(std::string_view name) { collector_.nameEnumeration(std::string(name)); }

Result<std::vector<PpToken>> SourceReader::expandHere(std::vector<PpToken> tokens) {
  (void)macros_.takeProblemUse();  // what earlier expansions used is not this one's
  Result<std::vector<PpToken>> expanded = expander_.expand(std::move(tokens));
  if (const std::optional<std::size_t> used = macros_.takeProblemUse()) {
    const Definition& other = collector_.list()[*used];
    return NotEvaluated{phraseWith(Phrase::DependsOn, other.name()) + phrase(Phrase::Semicolon) +
                        collector_.list().problemOf(*used)};
  }
  return expanded;
}

void SourceReader::constantObject(ConstantObject object) {
  DeclaredObject declared;
  declared.name = object.name.text;
  declared.fromSource = fromSource_;
  declared.valueText = spellTokens(object.initializer);
  const auto fail = [&](Text reason) {
    declared.reason = std::move(reason);
    collector_.addObject(std::move(declared));
  };
  if (const std::optional<ConditionalGroups::Uncertain> uncertain = groups_.uncertain()) {
    return fail(conditionReason(problemFor(uncertain->why), uncertain->line));
  }
  Result<std::vector<PpToken>> initializer = expandHere(std::move(object.initializer));
  if (!initializer) return fail(initializer.reason());
  // The initializer converted to the object's type, as a cast converts it.
  std::vector<PpToken> tokens;
  if (object.kind == ConstantObject::Kind::Arithmetic) {
    static const std::vector<PpToken> parentheses = tokenize("()");
    tokens.push_back(parentheses[0]);
    tokens.insert(tokens.end(), object.type.begin(), object.type.end());
    tokens.push_back(parentheses[1]);
    tokens.push_back(parentheses[0]);
    tokens.insert(tokens.end(), initializer.value().begin(), initializer.value().end());
    tokens.push_back(parentheses[1]);
  } else {
    tokens = std::move(initializer.value());
  }
  const DefinitionList& list = collector_.list();
  Result<Evaluation> evaluation = evaluateConstant(
      tokens, sdk_, [&list](std::string_view name) { return list.findEnumerator(name); }, &list.types());
  if (!evaluation) return fail(evaluation.reason());
  CValue& value = evaluation.value().value;
  const bool fits = object.kind == ConstantObject::Kind::Text
                        ? value.kind == CValue::Kind::Text && value.type.bits == object.textUnitBits
                        : value.kind != CValue::Kind::Text && !value.type.isPointer;
  if (!fits) return fail(phrase(Phrase::CannotCastTo));
  declared.evaluated = true;
  declared.value = std::move(value);
  collector_.addObject(std::move(declared));
}

Result<CValue> SourceReader::evaluate(const std::vector<PpToken>& tokens) {
  const DefinitionList& list = collector_.list();
  Result<Evaluation> evaluation = evaluateConstant(
      tokens, sdk_, [&list](std::string_view name) { return list.findEnumerator(name); }, &list.types());
  if (!evaluation) return evaluation.failure();
  return std::move(evaluation.value().value);
}

void SourceReader::skippedConstantObject() {
  if (fromSource_) ++collector_.summary().skippedObjects;
}

Result<std::int64_t> SourceReader::enumeratorValue(std::vector<PpToken> initializer) {
  Result<std::vector<PpToken>> expanded = expandHere(std::move(initializer));
  if (!expanded) return expanded.failure();
  const DefinitionList& list = collector_.list();
  Result<Evaluation> evaluation = evaluateConstant(
      expanded.value(), sdk_, [&list](std::string_view name) { return list.findEnumerator(name); }, &list.types());
  if (!evaluation) return evaluation.failure();
  const CValue& value = evaluation.value().value;
  if (!value.isInteger() || value.type.isPointer) return NotEvaluated{phrase(Phrase::NotIntegerConstant)};
  return value.signedValue();
}

void SourceReader::enumerator(const PpToken& name, std::vector<PpToken> initializer) {
  // A name that a macro made views what the expander keeps, or a macro's
  // text: the list keeps its own copy.
  const std::string_view stableName = views(text_, name.text) ? name.text : collector_.keepName(name.text);
  // An enumerator without an initializer is the one before plus one.
  Text valueText = initializer.empty() && !firstEnumerator_ ? std::string(previousName_) + " + 1"
                                                            : spellTokens(initializer);
  std::optional<std::int64_t> value;
  Text reason;
  if (const std::optional<ConditionalGroups::Uncertain> uncertain = groups_.uncertain()) {
    reason = conditionReason(problemFor(uncertain->why), uncertain->line);
  } else if (useProblem_) {
    const Definition& other = collector_.list()[*useProblem_];
    reason = phraseWith(Phrase::DependsOn, other.name()) + phrase(Phrase::Semicolon) +
             collector_.list().problemOf(*useProblem_);
  } else if (!initializer.empty()) {
    Result<std::int64_t> computed = enumeratorValue(std::move(initializer));
    if (computed) {
      value = computed.value();
    } else {
      reason = computed.reason();
    }
  } else if (firstEnumerator_) {
    value = 0;
  } else if (previousValue_) {
    // One more than the one before; GCC goes on past int's range.
    value = static_cast<std::int64_t>(static_cast<std::uint64_t>(*previousValue_) + 1);
  } else {
    reason = phraseWith(Phrase::DependsOn, previousName_) + phrase(Phrase::Semicolon) +
             collector_.list().failures()[previousFailure_].reason;
  }
  firstEnumerator_ = false;
  previousName_ = stableName;
  previousValue_ = value;
  previousFailure_ =
      collector_.addEnumerator(stableName, name.offset, fromSource_, value, std::move(reason), valueText);
}

void SourceReader::read(std::string_view text, const std::vector<std::size_t>& splices, bool fromSource,
                        std::string_view path) {
  enumerations_ = EnumerationReader(*this);
  objects_ = ConstantObjectReader(*this);
  path_ = path;
  file_ = nullptr;
  homeFound_ = false;
  if (!path.empty()) {
    // The source is a file that its headers may include again.
    std::optional<File>& file = files_[normalPath(path)];
    file.emplace();
    file->text = text;
    file->splices = splices;
    file->readBefore = true;
    file_ = &*file;
  }
  if (fromSource) sourceFile_ = file_;
  readText(text, splices, fromSource);
}

std::optional<HeaderName> SourceReader::headerName(PpLexer& lexer) {
  const PpToken first = lexer.next();
  if (first.kind == PpKind::Newline || first.kind == PpKind::End) return std::nullopt;
  if (first.is(Punct::Less) && !first.digraph) {
    // <name> is taken as written, up to the `>` on the line.
    const std::size_t close = text_.find_first_of(">\r\n", first.offset + 1);
    if (close != std::string_view::npos && text_[close] == '>') {
      lexer.seek(close + 1);
      lexer.skipLine();
      return HeaderName{std::string(text_.substr(first.offset + 1, close - first.offset - 1)), false};
    }
  }
  if (first.kind == PpKind::StringLiteral && first.text.starts_with('"') && !first.unterminated) {
    lexer.skipLine();
    return HeaderName{std::string(first.text.substr(1, first.text.size() - 2)), true};
  }
  // Any other form is expanded, and must then be one of those two.
  std::vector<PpToken> tokens{first};
  for (PpToken token = lexer.next(); token.kind != PpKind::Newline && token.kind != PpKind::End;
       token = lexer.next()) {
    tokens.push_back(token);
  }
  if (groups_.uncertain()) return std::nullopt;
  Result<std::vector<PpToken>> expanded = expandHere(std::move(tokens));
  if (!expanded || expanded.value().empty()) return std::nullopt;
  const std::vector<PpToken>& name = expanded.value();
  if (name.size() == 1 && name[0].kind == PpKind::StringLiteral && name[0].text.starts_with('"') &&
      !name[0].unterminated) {
    return HeaderName{std::string(name[0].text.substr(1, name[0].text.size() - 2)), true};
  }
  if (name.size() < 2 || !name.front().is(Punct::Less) || !name.back().is(Punct::Greater)) return std::nullopt;
  // The tokens between spelt as written, with one space where white space
  // stood between two, as GCC spells them.
  HeaderName header;
  for (std::size_t i = 1; i + 1 < name.size(); ++i) {
    if (i > 1 && name[i].spaceBefore) header.name += ' ';
    header.name.append(name[i].spelling());
  }
  return header;
}

SourceReader::File* SourceReader::fileAt(const std::string& path) {
  const auto [entry, isNew] = files_.try_emplace(path);
  if (!isNew) return entry->second ? &*entry->second : nullptr;
  std::optional<Text> text = headers_->read(path);
  if (!text) return nullptr;
  // A file's text, as a Text, ends at its first zero byte; its positions
  // are kept in 32 bits.
  auto owned = std::make_unique<std::string>(std::move(*text));
  owned->resize(std::min<std::size_t>(asText(*owned).size(), std::numeric_limits<std::uint32_t>::max()));
  SplicedText spliced = spliceLines(*owned);
  File& file = entry->second.emplace();
  file.text = spliced.text;
  file.splices = std::move(spliced.splices);
  collector_.keepText(spliced.joined ? std::move(spliced.joined) : std::move(owned));
  return &file;
}

void SourceReader::include(PpLexer& lexer) {
  if (!groups_.reading()) {
    lexer.skipLine();
    return;
  }
  const std::optional<HeaderName> header = headerName(lexer);
  // pshpack*.h and poppack.h hold just a pack pragma each (so do the SDK's
  // own on the disk): the reader applies it, found or not, and under a
  // condition without a value marks the packing after it uncertain.
  if (header && declarations_.include(header->name)) return;
  // Under a condition that could not be read, whether the header is read
  // is not known: it is not. Past the depth bound nothing is looked for, as
  // in GCC: so a cycle ends.
  if (!header || groups_.uncertain() || depth_ >= kMostIncludeDepth) {
    ++collector_.summary().includesNotRead;
    return;
  }
  File* file = nullptr;
  std::string path;
  if (headers_ != nullptr) {
    for (std::string& candidate : headers_->candidates(toUtf8(header->name), header->quoted, path_)) {
      file = fileAt(candidate);
      if (file != nullptr) {
        path = std::move(candidate);
        break;
      }
    }
  }
  if (file == nullptr) {
    // The SDK table stands for the SDK's headers; any other is named.
    if (!isSdkHeader(sdk_, header->name)) {
      std::string written = header->written();
      if (missing_.insert(written).second) collector_.summary().missingHeaders.push_back(std::move(written));
    }
    return;
  }
  if (file->once) return;
  if (file->readBefore) {
    if (!file->guardKnown) {
      file->guard = wholeFileGuard(file->text);
      file->guardKnown = true;
    }
    if (file->guard && collector_.list().lookup(*file->guard).kind == NameState::Kind::Defined) return;
  }
  const std::size_t cost = file->text.size() + kIncludeCost;
  if (cost > kMostIncludedBytes - includedBytes_) {
    ++collector_.summary().includesNotRead;
    return;
  }
  includedBytes_ += cost;
  readIncluded(*file, path);
}

void SourceReader::readIncluded(File& file, const std::string& path) {
  // The includer's place, taken up again after the header.
  const std::string_view text = text_;
  const bool fromSource = fromSource_;
  ConditionalGroups groups = std::move(groups_);
  File* const includer = file_;
  std::string includerPath = std::exchange(path_, path);
  const bool homeFound = std::exchange(homeFound_, false);
  file_ = &file;
  ++depth_;
  file.readBefore = true;
  readText(file.text, file.splices, &file == sourceFile_);
  --depth_;
  text_ = text;
  fromSource_ = fromSource;
  keepRecordsOf(text_, fromSource_);
  declarations_.setOwnText(depth_ == 0 && fromSource_);
  groups_ = std::move(groups);
  file_ = includer;
  path_ = std::move(includerPath);
  homeFound_ = homeFound;
}

void SourceReader::pragma(PpLexer& lexer) {
  const std::vector<PpToken> rest = restOfLine(lexer);
  if (!groups_.reading() || rest.empty()) return;
  if (rest[0].kind == PpKind::Identifier && rest[0].text == "once") {
    if (file_ != nullptr) file_->once = true;
    return;
  }
  // `#pragma pack` lays out the records after it.
  declarations_.pragma(rest);
}

void SourceReader::readText(std::string_view text, const std::vector<std::size_t>& splices, bool fromSource) {
  text_ = text;
  fromSource_ = fromSource;
  keepRecordsOf(text_, fromSource_);
  if (depth_ == 0 && fromSource) {
    sourceText_ = text;
    sourceSplices_ = &splices;
  }
  declarations_.setOwnText(depth_ == 0 && fromSource);
  groups_ = ConditionalGroups();
  const std::size_t readPastAtStart = declarations_.readPast();
  PpLexer lexer(text, 0, true, false);

  // The line of an offset, for offsets that only ever grow: line feeds and
  // splices are counted from the last offset asked.
  std::size_t countedTo = 0;
  std::size_t line = 1;
  std::size_t splicesBefore = 0;
  const auto lineOf = [&](std::size_t offset) {
    line += countLineEnds(text.substr(countedTo, offset - countedTo));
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
      if (!groups_.reading()) {
        if (groups_.inDefaults()) {
          hideTypesDeclaredIn(lexer, token);
          continue;
        }
        lexer.skipLine();
        token = lexer.next();
        continue;
      }
      // Declarations, read for their enumerations and constant objects.
      for (; token.kind != PpKind::Newline && token.kind != PpKind::End; token = lexer.next()) {
        enumerations_.feed(token);
        objects_.feed(token);
        declarations_.feed(token);
      }
      continue;
    }
    const bool commentOpenBefore = lexer.metUnterminatedComment();
    const std::size_t directiveOffset = token.offset;
    // A definition keeps the comments of its directive, from after the `#`.
    lexer.keepComments(true);
    const auto stopKeepingComments = [&lexer] {
      lexer.keepComments(false);
      (void)lexer.takeComments();
    };
    const PpToken keyword = lexer.next();
    const Directive directive = directiveNamed(keyword);
    if (keyword.kind == PpKind::End) break;
    if (keyword.kind == PpKind::Newline) {  // a null directive
      stopKeepingComments();
      token = lexer.next();
      continue;
    }
    PpToken name;
    if (directive == Directive::Define) name = lexer.next();
    if (directive != Directive::Define || name.kind != PpKind::Identifier) {
      stopKeepingComments();
      if (directive == Directive::Include) {
        include(lexer);
      } else if (directive == Directive::Other && keyword.text == "pragma") {
        pragma(lexer);
      } else if (directive != Directive::Define && directive != Directive::Other) {
        std::vector<PpToken> rest = restOfLine(lexer);
        conditional(directive, std::move(rest), lineOf(directiveOffset), lexer.position(), fromSource);
      } else if (name.kind != PpKind::Newline) {
        lexer.skipLine();
      }
      token = lexer.next();
      continue;
    }

    const std::size_t at = lineOf(directiveOffset);
    const std::optional<std::size_t> defaults = groups_.defaultsLine();
    if (!groups_.reading() && !defaults) {
      stopKeepingComments();
      if (countsAsSource()) ++collector_.summary().notTaken;
      lexer.skipLine();
      token = lexer.next();
      continue;
    }
    // The rest of the line, lexed once: the store keeps it, placed from the name.
    std::vector<PpToken>& rest = lineTokens_;
    rest.clear();
    PpToken next = lexer.next();
    for (; next.kind != PpKind::Newline && next.kind != PpKind::End; next = lexer.next()) rest.push_back(next);
    const std::vector<std::string_view> comments = lexer.takeComments();
    lexer.keepComments(false);

    std::optional<Phrase> problem;
    const bool functionLike = !rest.empty() && rest[0].is("(") && !rest[0].spaceBefore;
    std::size_t valueStart = 0;
    if (functionLike) {
      MacroDefinition parameters;  // only for reading them
      const auto [wellFormed, after] = readParameters(rest, parameters);
      if (!wellFormed) problem = Phrase::BadParameters;
      valueStart = after;
    }
    const bool hasValue = valueStart < rest.size();
    if (std::any_of(rest.begin() + static_cast<std::ptrdiff_t>(valueStart), rest.end(),
                    [](const PpToken& token) { return token.kind == PpKind::Identifier && token.text == "enum"; })) {
      ++enumMacros_;
    }
    if (lexer.metUnterminatedComment() && !commentOpenBefore) problem = Phrase::UnterminatedComment;

    TokenStore& store = collector_.tokens();
    const std::size_t firstToken = store.size();
    for (const PpToken& kept : rest) store.add(kept, name.offset);
    for (const std::string_view comment : comments) {
      store.addComment(static_cast<std::size_t>(comment.data() - text.data()), comment.size(), name.offset);
    }
    Definition definition(name.text, firstToken, store.size() - firstToken, at);
    definition.functionLike = functionLike;
    definition.hasValue = hasValue;
    definition.fromSource = fromSource;
    std::size_t problemLine = 0;
    if (problem) {
      definition.markProblem(*problem);
    } else if (const std::optional<ConditionalGroups::Uncertain> uncertain = groups_.uncertain()) {
      definition.markProblem(problemFor(uncertain->why));
      problemLine = uncertain->line;
    } else if (defaults && !sameWhetherTakenOrNot(definition)) {
      definition.markProblem(Phrase::IncludedHeadersCondition);
      problemLine = *defaults;
    }
    collector_.define(definition, problemLine);
    ++generation_;
    token = next.kind == PpKind::End ? std::move(next) : lexer.next();
  }
  groups_.finish();
  if (countsAsSource()) collector_.summary().unbalanced += groups_.problems();
  enumerations_.finish();
  declarations_.finish();
  if (fromSource) collector_.summary().declarationsReadPast += declarations_.readPast() - readPastAtStart;
}

}  // namespace

Text conditionReason(Phrase which, std::size_t line) {
  return phrase(Phrase::LineNumber) + " " + std::to_string(line) + " " + phrase(which);
}

DefinitionList readDefinitions(std::string_view source) { return readDefinitions(source, noSdkTable()); }

DefinitionList readDefinitions(std::string_view source, const SdkTable& sdk, std::string_view prelude,
                               const HeaderSearch* headers, std::string_view sourcePath, KeptDeclarations keep) {
  SplicedText spliced = spliceLines(source);
  SplicedText splicedPrelude = spliceLines(prelude);
  // A definition keeps its place in 32 bits: a text of 4 GiB or more is read
  // up to there (no such header exists, and a 32-bit program cannot hold one).
  constexpr std::size_t kMost = std::numeric_limits<std::uint32_t>::max();
  const std::string_view text = spliced.text.substr(0, kMost);
  // The prelude is the caller's: the list keeps its own copy.
  auto preludeCopy = std::make_unique<std::string>(splicedPrelude.text.substr(0, kMost));
  // Every definition has its own `#define`, and the shortest ("#define A"
  // and its line end) takes 10 bytes.
  const std::size_t expected = std::min(countDefines(text), text.size() / 10 + 1);
  const std::vector<std::size_t> splices = std::move(spliced.splices);
  DefinitionCollector collector(spliced, expected, text, std::move(preludeCopy), sdk);
  SourceReader reader(collector, sdk, headers, keep);
  if (keep.functions) reader.keepFunctions();
  reader.read(collector.preludeText(), splicedPrelude.splices, false, {});
  reader.read(text, splices, true, sourcePath);
  return collector.take();
}

}  // namespace tavrin::csemantics
