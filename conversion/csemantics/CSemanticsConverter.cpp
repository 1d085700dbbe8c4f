#include "csemantics/CSemanticsConverter.h"

#include <algorithm>
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "csemantics/ConstantEvaluator.h"
#include "csemantics/DefinitionReader.h"
#include "csemantics/ExpressionPrecedence.h"
#include "csemantics/MacroEnvironment.h"
#include "csemantics/MacroExpander.h"
#include "csemantics/Phrases.h"
#include "csemantics/ValueFormatter.h"

namespace tavrin::csemantics {
namespace {

// What one object-like definition with a value comes to.
struct Outcome {
  bool evaluated = false;
  Text field;      // evaluated: the value field
  Text remark;     // evaluated: the tool's remark; otherwise the reason
  Text valueText;  // not evaluated: the definition's value, spelled
};

// The value of a definition as its line shows it.
Text valueTextOf(const DefinitionList& definitions, const Definition& definition) {
  return spellTokens(definitions.macroOf(definition).body);
}

bool givesLine(const Definition& definition) {
  return definition.stands && !definition.functionLike && definition.hasValue;
}

// Evaluates the definitions' values as the compiler would after the text.
//
// Each object-like definition's expansion and value are computed once and
// kept (Known): a definition that uses another then finds its value, and a
// chain of definitions that each use the one before costs one expansion of
// a few tokens per definition, in either order, instead of expansions that
// grow with the chain (MacroExpander::useKnownValues says where a kept value
// may stand). The definitions that one uses are evaluated first, from an
// explicit stack, so that a chain in reverse order recurses on nothing.
//
// A definition whose value is one name (`#define A B`) expands as that name
// does: the chain of such definitions is followed to its end once for all
// its members. A cycle of them (`#define A B`, `#define B A`) ends at the
// name where it closes, which C leaves unexpanded.
class Converter {
 public:
  Converter(const DefinitionList& definitions, const SdkTable& sdk)
      : definitions_(definitions),
        sdk_(sdk),
        macros_(definitions, sdk),
        expander_(macros_),
        enumerators_([&definitions](std::string_view name) { return definitions.findEnumerator(name); }),
        knownValues_([this](std::string_view name) { return knownValueOf(name); }),
        flags_(definitions.size(), 0) {
    expander_.useKnownValues([this](const MacroDefinition& macro) {
      const Known* known = knownOf(macro.name);
      return known == nullptr ? Precedence::None : known->precedence;
    });
  }

  Outcome evaluate(std::size_t index) {
    const Definition& definition = definitions_[index];
    if (definition.problem()) return notEvaluated(definition, definitions_.problemOf(index));
    Summary summary = summarizeWithUses(index);
    if (!summary.result) return notEvaluated(definition, summary.result.reason());
    const Evaluation& evaluation = summary.result.value();
    Result<ValueField> field = formatValue(evaluation.value);
    if (!field) return notEvaluated(definition, field.reason());
    Outcome out;
    out.evaluated = true;
    out.field = std::move(field.value().field);
    out.remark = joinRemarks({field.value().remark, evaluation.signedOverflow
                                                        ? std::string_view(phrase(Phrase::SignedOverflow))
                                                        : std::string_view()});
    return out;
  }

 private:
  // What the expansion of a definition comes to.
  struct Summary {
    Result<Evaluation> result = NotEvaluated{};
    bool clean = true;     // no macro's name was left unexpanded by its hide set
    // How the expansion holds together where the name stands
    // (ExpressionPrecedence.h); None where that cannot be told.
    Precedence precedence = Precedence::None;
    bool expanded = false; // it took the expander (or the chain of names) to compute
  };
  // What is kept of a definition's summary: how its value may stand for its
  // name in other expansions (never where the precedence is None), and that
  // value without a text (a text is never kept: adjacent literals join, and
  // sizeof counts its characters).
  struct Known {
    Precedence precedence = Precedence::None;
    bool signedOverflow = false;
    CValue::Kind kind = CValue::Kind::Integer;
    CType type;
    std::uint64_t bits = 0;
    double floating = 0;
  };
  // Where a definition whose value is one name leads: the first name that
  // is not such a definition, or the name where a cycle of them closes
  // (`repeated`).
  struct AliasEnd {
    std::string_view name;
    bool repeated = false;
  };

  // Most values evaluate: the value text is spelled only for those that do
  // not, reading the definition again.
  Outcome notEvaluated(const Definition& definition, Text reason) const {
    Outcome out;
    out.remark = std::move(reason);
    out.valueText = valueTextOf(definitions_, definition);
    return out;
  }

  const Known* knownOf(std::string_view name) const {
    const NameState state = definitions_.lookup(name);
    if (state.kind != NameState::Kind::Defined) return nullptr;
    const auto found = known_.find(static_cast<std::uint32_t>(state.index));
    return found == known_.end() ? nullptr : &found->second;
  }

  std::optional<Evaluation> knownValueOf(std::string_view name) const {
    const Known* known = knownOf(name);
    if (known == nullptr || known->precedence == Precedence::None) return std::nullopt;
    Evaluation evaluation;
    evaluation.value.kind = known->kind;
    evaluation.value.type = known->type;
    evaluation.value.bits = known->bits;
    evaluation.value.floating = known->floating;
    evaluation.signedOverflow = known->signedOverflow;
    return evaluation;
  }

  // Keeps what the summary of `index` says for the definitions that use it.
  // A value is kept only when it took an expansion to compute: a literal
  // expands to itself at no cost, and most definitions are literals.
  void remember(std::size_t index, const Summary& summary) {
    flags_[index] |= kSummarized;
    if (!summary.result || !summary.clean || summary.precedence == Precedence::None || !summary.expanded) return;
    const Evaluation& evaluation = summary.result.value();
    const CValue& value = evaluation.value;
    if (value.kind == CValue::Kind::Text || value.type.isPointer) return;
    Known known;
    known.precedence = summary.precedence;
    known.signedOverflow = evaluation.signedOverflow;
    known.kind = value.kind;
    known.type = value.type;
    known.bits = value.bits;
    known.floating = value.floating;
    known_[static_cast<std::uint32_t>(index)] = known;
  }

  // The source definition `name` has at the end, if it is object-like, has
  // a value and no problem: one whose summary can be kept.
  std::optional<std::size_t> keepable(std::string_view name) const {
    const NameState state = definitions_.lookup(name);
    if (state.kind != NameState::Kind::Defined) return std::nullopt;
    const Definition& definition = definitions_[state.index];
    if (definition.functionLike || !definition.hasValue || definition.problem()) return std::nullopt;
    return state.index;
  }

  // The name that is the whole value of the definition `index`, if it is
  // one whose summary can be kept.
  std::optional<std::string_view> aliasTarget(std::size_t index) const {
    return aliasTarget(index, definitions_.macroOf(definitions_[index]));
  }
  std::optional<std::string_view> aliasTarget(std::size_t index, const MacroDefinition& macro) const {
    const Definition& definition = definitions_[index];
    if (definition.functionLike || !definition.hasValue || definition.problem()) return std::nullopt;
    if (macro.body.size() != 1 || macro.body.front().kind != PpKind::Identifier) return std::nullopt;
    return macro.body.front().text;  // views the definition's text, which the list keeps
  }

  // Where the definition `start`, whose value is one name, leads; each
  // definition on the way is followed once for all the chains that pass it.
  std::optional<AliasEnd> aliasEnd(std::size_t start) {
    if (const auto found = aliasEnds_.find(static_cast<std::uint32_t>(start)); found != aliasEnds_.end()) {
      return found->second;
    }
    if (!isAlias(start)) return std::nullopt;
    std::vector<std::uint32_t> path;
    std::unordered_map<std::uint32_t, std::size_t> onPath;
    auto node = static_cast<std::uint32_t>(start);
    AliasEnd end;
    while (true) {
      if (const auto found = aliasEnds_.find(node); found != aliasEnds_.end()) {
        // A chain followed before: it ends where this one does, and when it
        // closes a cycle, this one closes it at the name where it entered.
        end = found->second.repeated ? AliasEnd{definitions_[node].name(), true} : found->second;
        break;
      }
      if (const auto seen = onPath.find(node); seen != onPath.end()) {
        // A cycle: each of its definitions expands to its own name, left
        // unexpanded; those that lead into it, to the name where it begins.
        for (std::size_t i = seen->second; i < path.size(); ++i) {
          aliasEnds_[path[i]] = AliasEnd{definitions_[path[i]].name(), true};
        }
        path.resize(seen->second);
        end = AliasEnd{definitions_[node].name(), true};
        break;
      }
      const std::string_view target = *aliasTarget(node);
      onPath.emplace(node, path.size());
      path.push_back(node);
      const std::optional<std::size_t> next = keepable(target);
      if (next && isAlias(*next)) {
        node = static_cast<std::uint32_t>(*next);
        continue;
      }
      end = AliasEnd{target, false};
      break;
    }
    for (const std::uint32_t member : path) aliasEnds_[member] = end;
    return aliasEnds_[static_cast<std::uint32_t>(start)];
  }

  // Whether the definition `index` has one name for its value, asking the
  // definition only the first time.
  bool isAlias(std::size_t index) {
    if ((flags_[index] & kAliasAsked) == 0) {
      flags_[index] |= kAliasAsked;
      if (aliasTarget(index)) flags_[index] |= kAlias;
    }
    return (flags_[index] & kAlias) != 0;
  }

  // The definitions whose summaries the summary of `index` uses: those of
  // the source named in its value, or the one its chain of names ends at.
  std::vector<std::uint32_t> usesOf(std::size_t index) { return usesOf(index, definitions_.macroOf(definitions_[index])); }
  // The same, with the definition read already.
  std::vector<std::uint32_t> usesOf(std::size_t index, const MacroDefinition& macro) {
    if ((flags_[index] & kAliasAsked) == 0) {
      flags_[index] |= kAliasAsked;
      if (aliasTarget(index, macro)) flags_[index] |= kAlias;
    }
    std::vector<std::uint32_t> uses;
    if (const std::optional<AliasEnd> end = aliasEnd(index)) {
      if (!end->repeated) {
        if (const std::optional<std::size_t> used = keepable(end->name)) uses.push_back(static_cast<std::uint32_t>(*used));
      }
      return uses;
    }
    for (const PpToken& token : macro.body) {
      if (token.kind != PpKind::Identifier) continue;
      const std::optional<std::size_t> used = keepable(token.text);
      if (used && *used != index) uses.push_back(static_cast<std::uint32_t>(*used));
    }
    return uses;
  }

  // The summary of `index`, after those of the definitions it uses that are
  // not known yet, each after those it uses in turn. Definitions that use
  // one another in a cycle are found as one strongly connected component
  // (Tarjan's algorithm, on an explicit stack) and summarized together, once
  // the first of them that was reached is done.
  Summary summarizeWithUses(std::size_t index) {
    std::vector<Frame>& stack = stack_;
    std::vector<std::uint32_t>& component = component_;
    std::unordered_map<std::uint32_t, std::uint32_t>& reached = reached_;
    // All three are empty between calls: a map's clear() would cost its
    // buckets, which the longest chain so far has grown.
    const auto root = static_cast<std::uint32_t>(index);
    if ((flags_[index] & kExpandsToItself) != 0) return undeclaredSelf(index);
    // The definition itself is read once, for what it uses and its value.
    std::optional<MacroDefinition> rootMacro = definitions_.macroOf(definitions_[index]);
    const auto enter = [&](std::uint32_t node, std::vector<std::uint32_t> uses) {
      const auto order = static_cast<std::uint32_t>(reached.size());
      reached.emplace(node, order);
      component.push_back(node);
      stack.push_back({node, std::move(uses), 0, order, order});
    };
    enter(root, usesOf(index, *rootMacro));
    Summary rootSummary;
    while (true) {
      Frame& top = stack.back();
      if (top.next < top.uses.size()) {
        const std::uint32_t used = top.uses[top.next++];
        if ((flags_[used] & kSummarized) != 0) continue;
        if (const auto seen = reached.find(used); seen != reached.end()) {
          top.low = std::min(top.low, seen->second);  // still in `component`: not summarized
          continue;
        }
        enter(used, usesOf(used));
        continue;
      }
      const Frame done = std::move(top);
      stack.pop_back();
      if (!stack.empty()) stack.back().low = std::min(stack.back().low, done.low);
      if (done.low != done.order) continue;  // part of a cycle that an earlier definition closes
      // `done` and the definitions after it in `component` use one another.
      const auto first = std::find(component.rbegin(), component.rend(), done.index).base() - 1;
      const std::vector<std::uint32_t> members(first, component.end());
      component.erase(first, component.end());
      const bool shortcut = members.size() > 1 && expandsToItself(members);
      // The last reached first, as the definitions of a chain that uses
      // them before they are known.
      for (auto member = members.rbegin(); member != members.rend(); ++member) {
        Summary summary;
        if (shortcut) {
          flags_[*member] |= kExpandsToItself;
          summary = undeclaredSelf(*member);
        } else {
          summary = *member == root ? summarize(root, std::move(rootMacro)) : summarize(*member);
        }
        remember(*member, summary);
        reached.erase(*member);
        if (*member == root) rootSummary = std::move(summary);
      }
      if (stack.empty()) return rootSummary;
    }
  }

  // The summary of a definition whose expansion holds its own name
  // (expandsToItself): an undeclared name for C.
  Summary undeclaredSelf(std::size_t index) const {
    Summary summary;
    summary.result = NotEvaluated{phraseWith(Phrase::UndefinedName, definitions_[index].name())};
    summary.clean = false;
    return summary;
  }

  // Whether each of `members`, definitions that use one another in a cycle,
  // expands to a text that holds its own name, left unexpanded, which C
  // then reads as an undeclared name: each one's value is made only of
  // literals, operators and names of definitions that have a value and no
  // parameters, so that the expansion follows the cycle back to the name
  // it began with, and no name of the cycle is declared otherwise (an
  // enumerator, an SDK name), nor may be a member's name (after `.` or
  // `->`) or a call's. Then expanding each (around the cycle, and the cycle
  // again for each) would only tell the same, at a cost that grows with the
  // square of the cycle's length.
  bool expandsToItself(const std::vector<std::uint32_t>& members) {
    for (const std::uint32_t member : members) {
      const Definition& definition = definitions_[member];
      const MacroDefinition macro = definitions_.macroOf(definition);
      for (std::size_t i = 0; i < macro.body.size(); ++i) {
        const PpToken& token = macro.body[i];
        if (token.is(Punct::Hash) || token.is(Punct::HashHash) || token.is(Punct::Dot) || token.is(Punct::Arrow)) {
          return false;
        }
        if (token.kind != PpKind::Identifier) continue;
        if (keepable(token.text)) continue;
        if (definitions_.lookup(token.text).kind == NameState::Kind::Defined) return false;
        if (macros_.find(token.text) != nullptr) return false;
        if (i + 1 < macro.body.size() && macro.body[i + 1].is(Punct::LeftParen)) return false;
      }
      PpToken name;
      name.kind = PpKind::Identifier;
      name.text = definition.name();
      const Result<Evaluation> alone =
          evaluateConstant({name}, sdk_, enumerators_, &definitions_.types(), knownValues_);
      if (alone || alone.reason() != phraseWith(Phrase::UndefinedName, name.text)) return false;
    }
    return true;
  }

  Summary summarize(std::size_t index, std::optional<MacroDefinition> macro = std::nullopt) {
    if (const std::optional<AliasEnd> end = aliasEnd(index)) {
      if (std::optional<Summary> summary = summarizeEnd(*end)) {
        summary->expanded = true;  // its uses are spared the chain
        return std::move(*summary);
      }
    }
    return expandAndEvaluate(index, std::move(macro));
  }

  // The summary of a chain of names that ends at `end`: that of the name
  // alone, or nothing when only expanding the chain itself can tell.
  std::optional<Summary> summarizeEnd(const AliasEnd& end) {
    const auto nameAlone = [&](bool clean) {
      PpToken token;
      token.kind = PpKind::Identifier;
      token.text = end.name;
      Summary summary;
      summary.result = evaluateConstant({token}, sdk_, enumerators_, &definitions_.types(), knownValues_);
      summary.clean = clean;
      return summary;
    };
    if (end.repeated) return nameAlone(false);
    const NameState state = definitions_.lookup(end.name);
    if (state.kind == NameState::Kind::Removed) return nameAlone(true);
    if (state.kind == NameState::Kind::Defined) {
      const Definition& definition = definitions_[state.index];
      // One with a problem taints the value: the expander tells.
      if (definition.problem()) return std::nullopt;
      if (definition.functionLike) return nameAlone(true);
      const auto key = static_cast<std::uint32_t>(state.index);
      auto found = ends_.find(key);
      if (found == ends_.end()) found = ends_.emplace(key, expandAndEvaluate(state.index)).first;
      if (!found->second.clean) return std::nullopt;
      return found->second;
    }
    const MacroDefinition* macro = macros_.find(end.name);
    if (macro == nullptr || macro->functionLike) return nameAlone(true);
    return std::nullopt;  // a macro of the SDK table: expanded with the chain, as it is short
  }

  // `read`: the definition as a macro, when the caller has read it.
  Summary expandAndEvaluate(std::size_t index, std::optional<MacroDefinition> read = std::nullopt) {
    const Definition& definition = definitions_[index];
    Summary summary;
    if (definition.problem()) {
      summary.result = NotEvaluated{definitions_.problemOf(index)};
      return summary;
    }
    MacroDefinition macro = read ? std::move(*read) : definitions_.macroOf(definition);
    // Without a name or a `##` in it, a value expands to itself: the
    // expander is spared.
    const bool expands = std::any_of(macro.body.begin(), macro.body.end(), [](const PpToken& token) {
      return token.kind == PpKind::Identifier || token.is("##");
    });
    std::vector<PpToken> body;
    if (expands) {
      macros_.forgetSourceMacros();  // what the last definition needed is not kept
      // Expanded as a use of the name would be, so that `##` pastes too: the
      // definition that stands is the macro its name stands for.
      const MacroDefinition* self = macros_.keepSourceMacro(index, std::move(macro));
      Result<std::vector<PpToken>> expanded = expander_.expandDefinition(*self, self);
      summary.clean = !expander_.blocked();
      if (const std::optional<std::size_t> used = macros_.takeProblemUse()) {
        const Definition& other = definitions_[*used];
        summary.result = NotEvaluated{phraseWith(Phrase::DependsOn, other.name()) + phrase(Phrase::Semicolon) +
                                      definitions_.problemOf(*used)};
        return summary;
      }
      if (!expanded) {
        summary.result = expanded.failure();
        return summary;
      }
      body = std::move(expanded.value());
    } else {
      body = std::move(macro.body);
    }
    summary.expanded = expands;
    summary.precedence = precedenceOf(body, [this](const PpToken& token) {
      const Known* known = knownOf(token.text);
      return known == nullptr ? Precedence::None : known->precedence;
    });
    summary.result = evaluateConstant(body, sdk_, enumerators_, &definitions_.types(), knownValues_);
    return summary;
  }

  const DefinitionList& definitions_;
  const SdkTable& sdk_;
  MacroEnvironment macros_;
  MacroExpander expander_;
  EnumeratorLookup enumerators_;
  KnownValueLookup knownValues_;
  std::unordered_map<std::uint32_t, Known> known_;          // by definition
  std::unordered_map<std::uint32_t, AliasEnd> aliasEnds_;   // of definitions whose value is one name
  // What is known of each definition, in a byte.
  static constexpr std::uint8_t kSummarized = 1;  // remember() has seen it
  static constexpr std::uint8_t kAliasAsked = 2;  // isAlias() has read it
  static constexpr std::uint8_t kAlias = 4;       // its value is one name
  static constexpr std::uint8_t kExpandsToItself = 8;  // in a cycle that expandsToItself() tells
  std::vector<std::uint8_t> flags_;
  std::unordered_map<std::uint32_t, Summary> ends_;         // of chains of names, by definition
  // summarizeWithUses's stack of definitions, kept for the next call.
  struct Frame {
    std::uint32_t index;
    std::vector<std::uint32_t> uses;
    std::size_t next = 0;
    std::uint32_t order = 0;  // when it was reached in this call
    std::uint32_t low = 0;    // the earliest definition in `component_` that it reaches
  };
  std::vector<Frame> stack_;
  std::vector<std::uint32_t> component_;  // reached, and not summarized yet
  std::unordered_map<std::uint32_t, std::uint32_t> reached_;  // their orders
};

// The lines and counts of the definitions from `begin` to `end`.
struct Lines {
  std::vector<Text> pieces;  // of about kPieceSize bytes each
  ConversionSummary summary;
};

// The lines of definitions [begin, end), in pieces of about kPieceSize bytes:
// the text never grows by copying itself while the definitions are in memory.
Lines writeLines(const DefinitionList& definitions, std::size_t begin, std::size_t end, const SdkTable& sdk) {
  constexpr std::size_t kPieceSize = 1 << 16;
  Converter converter(definitions, sdk);
  Lines lines;
  ConversionSummary& summary = lines.summary;
  std::vector<Text>& pieces = lines.pieces;
  // A piece is begun once the last one has kPieceSize bytes, so each room
  // has space for the usual line that crosses that size: a piece grows by
  // doubling only for a line longer than 1 KiB, and the pieces, all in
  // memory together before they are joined, waste little room.
  constexpr std::size_t kPieceRoom = kPieceSize + 1024;
  pieces.resize(1);
  pieces.back().reserve(kPieceRoom);

  const auto newPieceIfFull = [&] {
    if (pieces.back().size() < kPieceSize) return;
    pieces.emplace_back();
    pieces.back().reserve(kPieceRoom);
  };
  // Enumerators and constant objects stand among the definitions, each
  // before the definition that followed it in the source: those of this part
  // are the ones before its definitions, and after them for the last part.
  // Between two definitions they keep their own order.
  const auto range = [&](const auto& items) {
    const auto before = [&](std::size_t index) {
      return std::partition_point(items.begin(), items.end(),
                                  [&](const auto& item) { return item.beforeDefinition < index; });
    };
    return std::pair(before(begin), end == definitions.size() ? items.end() : before(end));
  };
  // Plain variables, not structured bindings: clang 14 does not let lambdas
  // capture those.
  const auto enumerators = range(definitions.enumerators());
  auto enumerator = enumerators.first;
  const auto lastEnumerator = enumerators.second;
  const auto objects = range(definitions.objects());
  auto object = objects.first;
  const auto lastObject = objects.second;
  const auto writeEnumerator = [&](const Enumerator& item) {
    ++summary.enumerators;
    ++summary.written;
    newPieceIfFull();
    const std::string_view enumeration = definitions.enumerations()[item.enumeration];
    const std::string comment = definitions.commentOf(item);
    if (item.evaluated) {
      Result<ValueField> field = formatValue(definitions.valueOf(item));
      if (field) {
        writeConstantLine(pieces.back(), item.name, field.value().field,
                          joinRemarks({field.value().remark, enumeration, comment}));
        return;
      }
    }
    ++summary.notEvaluated;
    const EnumeratorFailure& failure = definitions.failures()[item.failure];
    writeNotEvaluatedLine(pieces.back(), item.name, failure.reason, failure.valueText,
                          joinRemarks({enumeration, comment}));
  };
  const auto writeObject = [&](const DeclaredObject& item) {
    ++summary.constantObjects;
    ++summary.written;
    newPieceIfFull();
    const std::string comment = definitions.commentOf(item);
    Result<ValueField> field =
        item.evaluated ? formatValue(item.value) : Result<ValueField>(NotEvaluated{item.reason});
    if (field) {
      writeConstantLine(pieces.back(), item.name, field.value().field,
                        joinRemarks({field.value().remark, "const", comment}));
      return;
    }
    ++summary.notEvaluated;
    writeNotEvaluatedLine(pieces.back(), item.name, field.reason(),
                          item.valueText,
                          joinRemarks({"const", comment}));
  };
  const auto writeDeclaredBefore = [&](std::size_t index) {
    while (true) {
      const bool hasEnumerator = enumerator != lastEnumerator && enumerator->beforeDefinition <= index;
      const bool hasObject = object != lastObject && object->beforeDefinition <= index;
      if (!hasEnumerator && !hasObject) return;
      if (hasEnumerator && (!hasObject || enumerator->sequence < object->sequence)) {
        if (enumerator->fromSource) writeEnumerator(*enumerator);
        ++enumerator;
      } else {
        if (object->fromSource) writeObject(*object);
        ++object;
      }
    }
  };

  for (std::size_t index = begin; index < end; ++index) {
    writeDeclaredBefore(index);
    const Definition& definition = definitions[index];
    if (!definition.fromSource) continue;
    if (!definition.stands) {
      // Replaced by a later definition; one that `#undef` removed is counted
      // with the names it left undefined.
      if (definitions.lookup(definition.name()).kind == NameState::Kind::Defined) ++summary.redefinitions;
      continue;
    }
    if (definition.functionLike) {
      ++summary.functionLike;
      continue;
    }
    if (!definition.hasValue) {
      ++summary.empty;
      continue;
    }
    const Outcome outcome = converter.evaluate(index);
    ++summary.written;
    const std::string comment = definitions.commentOf(definition);
    newPieceIfFull();
    if (outcome.evaluated) {
      writeConstantLine(pieces.back(), definition.name(), outcome.field, joinRemarks({outcome.remark, comment}));
    } else {
      ++summary.notEvaluated;
      writeNotEvaluatedLine(pieces.back(), definition.name(), outcome.remark, outcome.valueText, comment);
    }
  }
  writeDeclaredBefore(definitions.size());
  return lines;
}

// Hands the pages of what was just freed back to the system. The GNU C
// library keeps freed memory of the heap for the next allocations, where
// it counts as the process's own even though no new allocation needs it:
// the functions and records kept for the declarations, and the lines'
// pieces as they are joined, would otherwise stay in the peak.
void giveBackFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

// How many parts the definitions are evaluated in, one a thread: none with
// fewer than kPerThread definitions, whose thread would cost more than it
// saves.
std::size_t partsFor(std::size_t definitions, unsigned threads) {
  constexpr std::size_t kPerThread = 4096;
  constexpr unsigned kMostThreads = 8;
  if (threads == 0) threads = std::min(std::max(std::thread::hardware_concurrency(), 1u), kMostThreads);
  return std::clamp<std::size_t>(definitions / kPerThread, 1, threads);
}

// Where each of `parts` parts of the definitions begins, and the end: parts
// of about equal work, which is in the definitions that give lines.
std::vector<std::size_t> partBounds(const DefinitionList& definitions, std::size_t parts) {
  const auto work = [](const Definition& definition) -> std::size_t { return givesLine(definition) ? 1 : 0; };
  std::size_t total = 0;
  for (const Definition& definition : definitions) total += work(definition);
  std::vector<std::size_t> bounds{0};
  std::size_t done = 0;
  for (std::size_t index = 0; index < definitions.size() && bounds.size() < parts; ++index) {
    done += work(definitions[index]);
    if (done * parts >= total * bounds.size()) bounds.push_back(index + 1);
  }
  while (bounds.size() <= parts) bounds.push_back(definitions.size());
  return bounds;
}

void add(ConversionSummary& total, const ConversionSummary& part) {
  total.written += part.written;
  total.notEvaluated += part.notEvaluated;
  total.functionLike += part.functionLike;
  total.empty += part.empty;
  total.redefinitions += part.redefinitions;
  total.enumerators += part.enumerators;
  total.constantObjects += part.constantObjects;
}

// The lines of every definition of `source`, in parts. The definitions are
// gone when this returns, before the parts are joined.
std::vector<Lines> writeAllLines(std::string_view source, const SdkTable& sdk, unsigned threads,
                                 std::string_view prelude, const HeaderSearch* headers, std::string_view sourcePath,
                                 ReadingSummary& reading, const DeclarationsUse& alsoUse, bool keepFunctions) {
  // What else is made of the reading needs the source's records as written.
  DefinitionList definitions = readDefinitions(source, sdk, prelude, headers, sourcePath,
                                               KeptDeclarations{static_cast<bool>(alsoUse), keepFunctions});
  // Each definition's line depends only on the list and the table, which no
  // one changes now: the parts share nothing else, and their lines are
  // joined in order. A part that cannot have a thread runs when its lines
  // are asked for (launch::deferred).
  reading = definitions.summary();
  const std::size_t parts = partsFor(definitions.size(), threads);
  const std::vector<std::size_t> bounds = partBounds(definitions, parts);
  std::vector<std::future<Lines>> others;
  for (std::size_t part = 1; part < parts; ++part) {
    others.push_back(std::async(std::launch::async | std::launch::deferred, [&, part] {
      return writeLines(definitions, bounds[part], bounds[part + 1], sdk);
    }));
  }
  // While the other parts are evaluated, and before this thread's part:
  // the memory of a conversion peaks at the end of the lines, and the
  // functions and records kept for `alsoUse` are gone by then.
  if (alsoUse) {
    alsoUse(definitions);
    definitions.letGoOfKeptDeclarations();
    giveBackFreedMemory();
  }
  std::vector<Lines> lines;
  lines.push_back(writeLines(definitions, 0, bounds[1], sdk));
  for (std::future<Lines>& other : others) lines.push_back(other.get());
  return lines;
}

}  // namespace

void DeclarationsSummary::countNotWritten(std::string_view reason) {
  for (auto& [counted, count] : notWritten) {
    if (counted == reason) {
      ++count;
      return;
    }
  }
  notWritten.emplace_back(reason, 1);
}

std::size_t DeclarationsSummary::notWrittenCount() const {
  std::size_t count = 0;
  for (const auto& reason : notWritten) count += reason.second;
  return count;
}

Conversion convertWithCSemantics(std::string_view source, const SdkTable& sdk, unsigned threads,
                                 std::string_view prelude, const HeaderSearch* headers, std::string_view sourcePath,
                                 const DeclarationsUse& alsoUse, bool keepFunctions) {
  ReadingSummary reading;
  std::vector<Lines> lines = writeAllLines(asText(source), sdk, threads, asText(prelude), headers, sourcePath,
                                           reading, alsoUse, alsoUse && keepFunctions);
  Conversion conversion;
  conversion.summary.notTaken = reading.notTaken;
  conversion.summary.skippedObjects = reading.skippedObjects;
  conversion.summary.declarationsReadPast = reading.declarationsReadPast;
  conversion.summary.undefined = reading.undefined;
  conversion.summary.conditionalProblems = reading.unreadableConditions + reading.unbalanced;
  conversion.summary.missingHeaders = std::move(reading.missingHeaders);
  conversion.summary.includesNotRead = reading.includesNotRead;
  std::size_t size = 0;
  for (const Lines& part : lines) {
    add(conversion.summary, part.summary);
    for (const Text& piece : part.pieces) size += piece.size();
  }
  // Each piece is let go once it is copied, and their memory is given back
  // a few times on the way, so that the text and its pieces are never both
  // whole in memory: reserved room is not the process's until written.
  constexpr std::size_t kGiveBackEvery = std::size_t{1} << 20;
  conversion.declarations.reserve(size);
  std::size_t freed = 0;
  for (Lines& part : lines) {
    for (Text& piece : part.pieces) {
      conversion.declarations += piece;
      freed += piece.size();
      Text().swap(piece);
      if (freed >= kGiveBackEvery) {
        giveBackFreedMemory();
        freed = 0;
      }
    }
  }
  return conversion;
}

}  // namespace tavrin::csemantics
