#include "csemantics/CSemanticsConverter.h"

#include <algorithm>
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "csemantics/ConstantEvaluator.h"
#include "csemantics/DefinitionReader.h"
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
Text valueTextOf(const Definition& definition) { return spellTokens(macroOf(definition).body); }

bool givesLine(const Definition& definition) {
  return definition.stands && !definition.functionLike && definition.hasValue;
}

class Converter {
 public:
  Converter(const DefinitionList& definitions, const SdkTable& sdk)
      : definitions_(definitions),
        sdk_(sdk),
        macros_(definitions, sdk),
        expander_(macros_),
        enumerators_([&definitions](std::string_view name) { return definitions.findEnumerator(name); }) {}

  Outcome evaluate(std::size_t index) {
    const Definition& definition = definitions_[index];
    // Most values evaluate: the value text is spelled only for those that
    // do not, reading the definition again.
    const auto notEvaluated = [&](Text reason) {
      Outcome out;
      out.remark = std::move(reason);
      out.valueText = valueTextOf(definition);
      return out;
    };
    if (definition.problem) return notEvaluated(problemOf(definition));
    MacroDefinition macro = macroOf(definition);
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
      if (const std::optional<std::size_t> used = macros_.takeProblemUse()) {
        const Definition& other = definitions_[*used];
        return notEvaluated(phraseWith(Phrase::DependsOn, other.name()) + phrase(Phrase::Semicolon) +
                            problemOf(other));
      }
      if (!expanded) return notEvaluated(expanded.reason());
      body = std::move(expanded.value());
    } else {
      body = std::move(macro.body);
    }
    Result<Evaluation> evaluation = evaluateConstant(body, sdk_, enumerators_, &definitions_.types());
    if (!evaluation) return notEvaluated(evaluation.reason());
    Result<ValueField> field = formatValue(evaluation.value().value);
    if (!field) return notEvaluated(field.reason());
    Outcome out;
    out.evaluated = true;
    out.field = std::move(field.value().field);
    out.remark = joinRemarks({field.value().remark, evaluation.value().signedOverflow
                                                        ? std::string_view(phrase(Phrase::SignedOverflow))
                                                        : std::string_view()});
    return out;
  }

 private:
  const DefinitionList& definitions_;
  const SdkTable& sdk_;
  MacroEnvironment macros_;
  MacroExpander expander_;
  EnumeratorLookup enumerators_;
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
  // has space for the line that crosses that size: no piece grows by
  // doubling.
  constexpr std::size_t kPieceRoom = kPieceSize + kPieceSize / 4;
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
    const std::string comment = commentOf(definition);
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
                                 std::string_view prelude, ReadingSummary& reading) {
  const DefinitionList definitions = readDefinitions(source, sdk, prelude);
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
  std::vector<Lines> lines;
  lines.push_back(writeLines(definitions, 0, bounds[1], sdk));
  for (std::future<Lines>& other : others) lines.push_back(other.get());
  return lines;
}

}  // namespace

Conversion convertWithCSemantics(std::string_view source, const SdkTable& sdk, unsigned threads,
                                 std::string_view prelude) {
  ReadingSummary reading;
  std::vector<Lines> lines = writeAllLines(asText(source), sdk, threads, asText(prelude), reading);
  Conversion conversion;
  conversion.summary.notTaken = reading.notTaken;
  conversion.summary.skippedObjects = reading.skippedObjects;
  conversion.summary.declarationsReadPast = reading.declarationsReadPast;
  conversion.summary.undefined = reading.undefined;
  conversion.summary.conditionalProblems = reading.unreadableConditions + reading.unbalanced;
  std::size_t size = 0;
  for (const Lines& part : lines) {
    add(conversion.summary, part.summary);
    for (const Text& piece : part.pieces) size += piece.size();
  }
  // Each piece is copied to its place from the last to the first and let go
  // at once, so that the text and its pieces are never both whole in memory.
  conversion.declarations.resize(size);
  for (auto part = lines.rbegin(); part != lines.rend(); ++part) {
    for (auto piece = part->pieces.rbegin(); piece != part->pieces.rend(); ++piece) {
      size -= piece->size();
      std::copy(piece->begin(), piece->end(), conversion.declarations.begin() + static_cast<std::ptrdiff_t>(size));
      Text().swap(*piece);
    }
  }
  return conversion;
}

}  // namespace tavrin::csemantics
