#include "csemantics/CSemanticsConverter.h"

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
  Text field;   // evaluated: the value field
  Text remark;  // evaluated: the tool's remark; otherwise the reason
};

bool givesLine(const Definition& definition) {
  return !definition.macro.functionLike && !definition.macro.body.empty();
}

class Converter {
 public:
  Converter(const std::vector<Definition>& definitions, const SdkTable& sdk)
      : definitions_(definitions), sdk_(sdk), macros_(definitions, sdk), expander_(macros_),
        outcomes_(definitions.size()) {}

  const Outcome& outcome(std::size_t index) {
    std::optional<Outcome>& cached = outcomes_[index];
    if (!cached) cached = evaluate(definitions_[index]);
    return *cached;
  }

 private:
  Outcome evaluate(const Definition& definition) {
    Outcome out;
    if (definition.problem) {
      out.remark = phrase(*definition.problem);
      return out;
    }
    Result<std::vector<PpToken>> expanded =
        expander_.expandDefinition(definition.macro, macros_.find(definition.macro.name));
    if (!expanded) {
      out.remark = expanded.reason();
      return out;
    }
    Result<Evaluation> evaluation = evaluateConstant(expanded.value(), sdk_);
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

  const std::vector<Definition>& definitions_;
  const SdkTable& sdk_;
  MacroEnvironment macros_;
  MacroExpander expander_;
  std::vector<std::optional<Outcome>> outcomes_;
};

}  // namespace

Conversion convertWithCSemantics(std::string_view source, const SdkTable& sdk) {
  source = source.substr(0, source.find('\0'));  // a Text ends at its first zero byte
  const std::vector<Definition> definitions = readDefinitions(source);
  Converter converter(definitions, sdk);
  Conversion conversion;
  ConversionSummary& summary = conversion.summary;

  // For each first definition that gives a line: the value text of a later
  // definition of the name that gives a different value.
  std::vector<std::optional<Text>> differing(definitions.size());
  for (std::size_t i = 0; i < definitions.size(); ++i) {
    const Definition& later = definitions[i];
    if (!later.firstDefinition) continue;
    ++summary.redefinitions;
    const std::size_t first = *later.firstDefinition;
    if (later.sameAsFirst || differing[first] || !givesLine(definitions[first])) continue;
    const Text laterText = spellTokens(later.macro.body);
    bool different = !givesLine(later);
    if (!different) {
      const Outcome& a = converter.outcome(first);
      const Outcome& b = converter.outcome(i);
      different = a.evaluated != b.evaluated ||
                  (a.evaluated ? a.field != b.field : spellTokens(definitions[first].macro.body) != laterText);
    }
    if (different) differing[first] = laterText;
  }

  for (std::size_t i = 0; i < definitions.size(); ++i) {
    const Definition& definition = definitions[i];
    if (definition.firstDefinition) continue;
    if (definition.macro.functionLike) {
      ++summary.functionLike;
      continue;
    }
    if (definition.macro.body.empty()) {
      ++summary.empty;
      continue;
    }
    const Outcome& outcome = converter.outcome(i);
    Text otherValue;
    if (differing[i]) {
      otherValue = phrase(Phrase::DifferentValue) + phrase(Phrase::Colon) + *differing[i];
    }
    ++summary.written;
    if (outcome.evaluated) {
      conversion.declarations += constantLine(
          definition.macro.name, outcome.field, joinRemarks({outcome.remark, otherValue, definition.comment}));
    } else {
      ++summary.notEvaluated;
      conversion.declarations +=
          notEvaluatedLine(definition.macro.name, outcome.remark, spellTokens(definition.macro.body),
                           joinRemarks({otherValue, definition.comment}));
    }
  }
  return conversion;
}

}  // namespace tavrin::csemantics
