#include "csemantics/CSemanticsConverter.h"

#include <algorithm>
#include <optional>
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
  Text valueText;  // the definition's value, spelled
};

bool givesLine(const Definition& definition) { return !definition.functionLike && definition.hasValue; }

class Converter {
 public:
  Converter(const DefinitionList& definitions, const SdkTable& sdk)
      : sdk_(sdk), macros_(definitions, sdk), expander_(macros_) {}

  Outcome evaluate(const Definition& definition) {
    MacroDefinition macro = macroOf(definition);
    std::vector<PpToken>& body = macro.body;
    Outcome out;
    out.valueText = spellTokens(body);
    if (definition.problem) {
      out.remark = phrase(*definition.problem);
      return out;
    }
    // Without a name or a `##` in it, a value expands to itself: the
    // expander is spared.
    const bool expands = std::any_of(body.begin(), body.end(), [](const PpToken& token) {
      return token.kind == PpKind::Identifier || token.is("##");
    });
    if (expands) {
      macros_.forgetSourceMacros();  // what the last definition needed is not kept
      // Expanded as a use of the name would be, so that `##` pastes too.
      Result<std::vector<PpToken>> expanded =
          expander_.expandDefinition(macro, macros_.find(definition.name()));
      if (!expanded) {
        out.remark = expanded.reason();
        return out;
      }
      body = std::move(expanded.value());
    }
    Result<Evaluation> evaluation = evaluateConstant(body, sdk_);
    if (!evaluation) {
      out.remark = evaluation.reason();
      return out;
    }
    Result<ValueField> field = formatValue(evaluation.value().value);
    if (!field) {
      out.remark = field.reason();
      return out;
    }
    out.evaluated = true;
    out.field = std::move(field.value().field);
    out.remark = joinRemarks({field.value().remark, evaluation.value().signedOverflow
                                                        ? std::string_view(phrase(Phrase::SignedOverflow))
                                                        : std::string_view()});
    return out;
  }

 private:
  const SdkTable& sdk_;
  MacroEnvironment macros_;
  MacroExpander expander_;
};

// The lines of `source`, in pieces of about kPieceSize bytes: the text never
// grows by copying itself while the definitions are in memory.
std::vector<Text> writeLines(std::string_view source, const SdkTable& sdk, ConversionSummary& summary) {
  constexpr std::size_t kPieceSize = 1 << 16;
  const DefinitionList definitions = readDefinitions(source);
  Converter converter(definitions, sdk);
  std::vector<Text> pieces(1);
  pieces.back().reserve(kPieceSize);

  for (const Definition& definition : definitions) {
    if (definition.firstDefinition()) {
      ++summary.redefinitions;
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
    const Outcome outcome = converter.evaluate(definition);

    // The value text of the first later definition of the name that gives a
    // different value.
    Text otherValue;
    for (std::optional<std::size_t> next = definition.nextDefinition(); next;
         next = definitions[*next].nextDefinition()) {
      const Definition& later = definitions[*next];
      if (later.sameAsFirst) continue;
      Text laterText;
      bool different = true;
      if (givesLine(later)) {
        Outcome laterOutcome = converter.evaluate(later);
        laterText = std::move(laterOutcome.valueText);
        different = outcome.evaluated != laterOutcome.evaluated ||
                    (outcome.evaluated ? outcome.field != laterOutcome.field : outcome.valueText != laterText);
      } else {
        laterText = spellTokens(macroOf(later).body);
      }
      if (different) {
        otherValue = phrase(Phrase::DifferentValue) + phrase(Phrase::Colon) + laterText;
        break;
      }
    }

    ++summary.written;
    const std::string comment = commentOf(definition);
    if (pieces.back().size() >= kPieceSize) {
      pieces.emplace_back();
      pieces.back().reserve(kPieceSize + kPieceSize / 4);
    }
    if (outcome.evaluated) {
      pieces.back() +=
          constantLine(definition.name(), outcome.field, joinRemarks({outcome.remark, otherValue, comment}));
    } else {
      ++summary.notEvaluated;
      pieces.back() += notEvaluatedLine(definition.name(), outcome.remark, outcome.valueText,
                                        joinRemarks({otherValue, comment}));
    }
  }
  return pieces;
}

}  // namespace

Conversion convertWithCSemantics(std::string_view source, const SdkTable& sdk) {
  source = asText(source);
  Conversion conversion;
  const std::vector<Text> pieces = writeLines(source, sdk, conversion.summary);
  std::size_t size = 0;
  for (const Text& piece : pieces) size += piece.size();
  conversion.declarations.reserve(size);
  for (const Text& piece : pieces) conversion.declarations += piece;
  return conversion;
}

}  // namespace tavrin::csemantics
