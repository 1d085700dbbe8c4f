// A header converted whole (convertHeader: C semantics' constants, data types
// and DLL commands) with the Windows SDK table, checked against what any
// correct conversion keeps. The constants are a sequence of lines, each the
// line prefix, a name, and either a value field or the empty value of a
// constant that could not be evaluated, ended by CR LF with no other line
// end; the lines are as many as the summary says, and so are those not
// evaluated. The data types and the DLL commands are each a sequence of
// blocks: a heading line (.数据类型, .DLL命令) and its indented member or
// parameter lines, each heading with a name, as many as the summary says
// were written.
// Its dictionary (csemantics.dict) gives it the words of conditional
// directives, enumerations, declarations, packing and layout operators to
// build texts from; the seeds include the SDK's win*.h headers, full of
// structures.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ConstantConverter.h"
#include "csemantics/CSemanticsConverter.h"
#include "csemantics/Phrases.h"
#include "header/HeaderConverter.h"
#include "text/DeclarationLine.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// A group of blocks: `heading` lines, each followed by its `item` lines
// (indented); returns the headings.
std::size_t checkBlocks(std::string_view group, std::string_view heading, std::string_view item) {
  const std::string headingPrefix = std::string(heading) + " ";
  const std::string itemPrefix = std::string(tavrin::kMemberIndent) + std::string(item) + " ";
  std::size_t headings = 0;
  while (!group.empty()) {
    const std::size_t end = group.find("\r\n");
    check(end != std::string_view::npos);
    const std::string_view line = group.substr(0, end);
    group.remove_prefix(end + 2);
    check(line.find('\r') == std::string_view::npos && line.find('\n') == std::string_view::npos);
    check(line.find('\0') == std::string_view::npos);
    std::string_view rest;
    if (line.substr(0, headingPrefix.size()) == headingPrefix) {
      ++headings;
      rest = line.substr(headingPrefix.size());
    } else {
      check(headings > 0 && line.substr(0, itemPrefix.size()) == itemPrefix);
      rest = line.substr(itemPrefix.size());
    }
    // A name first, which holds no separator.
    const std::size_t name = rest.find(',');
    check(name != 0 && rest.substr(0, name).find(' ') == std::string_view::npos);
  }
  return headings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace tavrin::csemantics;
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  tavrin::header::HeaderGroups groups;
  groups.dataTypes = true;
  groups.dllCommands = true;
  const tavrin::header::HeaderConversion whole = tavrin::header::convertHeader(source, groups);
  const Conversion& conversion = whole.constants;
  const ConversionSummary& summary = conversion.summary;
  check(checkBlocks(whole.dataTypes, tavrin::kDataTypeKeyword, tavrin::kMemberKeyword) ==
        whole.dataTypesSummary.written);
  check(checkBlocks(whole.dllCommands, tavrin::kDllCommandKeyword, tavrin::kParameterKeyword) ==
        whole.dllCommandsSummary.written);

  const std::string notEvaluated = ", , , " + phrase(Phrase::CannotEvaluate) + phrase(Phrase::Colon);
  std::string_view rest = conversion.declarations;
  std::size_t lines = 0;
  std::size_t notEvaluatedLines = 0;
  while (!rest.empty()) {
    const std::size_t end = rest.find("\r\n");
    check(end != std::string_view::npos);
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 2);
    ++lines;
    check(line.find('\r') == std::string_view::npos && line.find('\n') == std::string_view::npos);
    check(line.find('\0') == std::string_view::npos);
    check(line.substr(0, tavrin::kDefaultLinePrefix.size()) == tavrin::kDefaultLinePrefix);
    const std::string_view afterPrefix = line.substr(tavrin::kDefaultLinePrefix.size());
    const std::size_t comma = afterPrefix.find(", ");
    check(comma != std::string_view::npos && comma > 0);
    const std::string_view name = afterPrefix.substr(0, comma);
    check(name.find(' ') == std::string_view::npos && name.find(',') == std::string_view::npos);
    const std::string_view field = afterPrefix.substr(comma);
    if (field.substr(0, notEvaluated.size()) == notEvaluated) {
      ++notEvaluatedLines;
    } else {
      // `, "V"`, then perhaps `, , REMARK`.
      check(field.size() >= 4 && field[2] == '"');
      const std::size_t close = field.find('"', 3);
      check(close != std::string_view::npos);
      check(close + 1 == field.size() || field.substr(close + 1, 4) == ", , ");
    }
  }
  check(lines == summary.written);
  check(notEvaluatedLines == summary.notEvaluated);
  check(summary.notEvaluated <= summary.written);

  check(summary.enumerators + summary.constantObjects <= summary.written);

  // Without `#` (or its digraph `%:`) before the first zero byte there is no
  // directive: only enumerators and constant objects give lines.
  const std::string_view text = source.substr(0, source.find('\0'));
  if (text.find('#') == std::string_view::npos && text.find("%:") == std::string_view::npos) {
    check(summary.written == summary.enumerators + summary.constantObjects);
    check(summary.functionLike + summary.empty + summary.redefinitions + summary.notTaken + summary.undefined +
              summary.conditionalProblems ==
          0);
  }
  // Without `enum`, even one that a backslash-newline splits, there is no
  // enumerator.
  if (text.find("enum") == std::string_view::npos && text.find('\\') == std::string_view::npos) {
    check(summary.enumerators == 0);
  }
  return 0;
}
