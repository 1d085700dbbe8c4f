#include "csemantics/DefinitionReader.h"

#include <unordered_map>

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
    macro.parameters.push_back(last.text);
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

std::vector<Definition> readDefinitions(std::string_view source) {
  const SplicedText spliced = spliceLines(source);
  PpLexer lexer(spliced.text);
  std::vector<Definition> definitions;
  // Names as views of the spliced text, which outlives the map.
  std::unordered_map<std::string_view, std::size_t> firstByName;
  const std::string_view text = spliced.text;
  // Directives come in order, so their lines are counted on as the reading goes.
  std::size_t lineEndsBefore = 0;
  std::size_t splicesBefore = 0;
  const auto lineOf = [&](std::size_t offset) {
    while (lineEndsBefore < spliced.lineEnds.size() && spliced.lineEnds[lineEndsBefore] < offset) ++lineEndsBefore;
    while (splicesBefore < spliced.splices.size() && spliced.splices[splicesBefore] <= offset) ++splicesBefore;
    return 1 + lineEndsBefore + splicesBefore;
  };

  PpToken token = lexer.next();
  while (token.kind != PpKind::End) {
    // `token` is the first of a logical line.
    if (token.kind == PpKind::Newline) {
      (void)lexer.takeComments();
      token = lexer.next();
      continue;
    }
    if (!token.is("#")) {
      lexer.skipLine();
      (void)lexer.takeComments();
      token = lexer.next();
      continue;
    }
    (void)lexer.takeComments();  // those before the `#` belong to no definition
    const bool commentOpenBefore = lexer.metUnterminatedComment();
    const std::size_t directiveOffset = token.offset;
    PpToken keyword = lexer.next();
    PpToken name;
    if (keyword.kind == PpKind::Identifier && keyword.text == "define") name = lexer.next();
    if (name.kind != PpKind::Identifier) {
      // Another directive, a null one, or a `#define` without a name.
      const PpToken& seen = keyword.kind == PpKind::Identifier && keyword.text == "define" ? name : keyword;
      if (seen.kind == PpKind::End) break;
      if (seen.kind != PpKind::Newline) lexer.skipLine();
      (void)lexer.takeComments();
      token = lexer.next();
      continue;
    }

    Definition definition;
    definition.macro.name = name.text;
    definition.line = lineOf(directiveOffset);
    PpToken next = lexer.next();
    if (next.is("(") && !next.spaceBefore) {
      definition.macro.functionLike = true;
      if (readParameters(lexer, definition.macro, next)) {
        next = lexer.next();
      } else {
        definition.problem = Phrase::BadParameters;
      }
    }
    while (next.kind != PpKind::Newline && next.kind != PpKind::End) {
      definition.macro.body.push_back(std::move(next));
      next = lexer.next();
    }
    if (!definition.macro.body.empty()) definition.macro.body.front().spaceBefore = false;
    definition.comment = joinComments(lexer.takeComments());
    if (lexer.metUnterminatedComment() && !commentOpenBefore) {
      definition.problem = Phrase::UnterminatedComment;
    }

    const auto [first, inserted] =
        firstByName.try_emplace(text.substr(name.offset, name.text.size()), definitions.size());
    if (!inserted) {
      definition.firstDefinition = first->second;
      definition.sameAsFirst = sameDefinition(definitions[first->second].macro, definition.macro);
    }
    definitions.push_back(std::move(definition));
    token = next.kind == PpKind::End ? std::move(next) : lexer.next();
  }
  return definitions;
}

}  // namespace tavrin::csemantics
