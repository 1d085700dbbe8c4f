#include "csemantics/ExpressionPrecedence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csemantics/MacroEnvironment.h"
#include "csemantics/MacroExpander.h"
#include "csemantics/DefinitionReader.h"
#include "csemantics/PpTokenizer.h"
#include "TestSdkTable.h"

namespace tavrin::csemantics {
namespace {

// What an expansion's tokens bind as, where the rules can tell; a name or a
// group that may be a cast leaves them unable to.
TEST(ExpressionPrecedenceTest, PrecedenceOfAnExpansion) {
  const struct Case {
    const char* tokens;
    Precedence expected;
  } kCases[] = {
      {"1", Precedence::Primary},
      {"(a + b)", Precedence::Primary},
      {"((T)1)", Precedence::Primary},
      {"-1", Precedence::Unary},
      {"- ~ !1", Precedence::Unary},
      {"1 + 2 * 3", Precedence::Additive},
      {"1 * 2 + 3", Precedence::Additive},
      {"1 << 2", Precedence::Shift},
      {"1 < 2 == 3", Precedence::Equality},
      {"1 & 2 ^ 3 | 4", Precedence::BitOr},
      {"1 && 2 || 3", Precedence::LogicalOr},
      {"(1)-1", Precedence::Additive},   // nothing in the group is a type
      {"(2) * -1", Precedence::Multiplicative},
      {"(T)-1", Precedence::None},       // a cast or a subtraction
      {"(T)1", Precedence::None},
      {"(a) / 2", Precedence::Multiplicative},  // no cast comes before `/`
      {"a + 1", Precedence::None},       // a name: an enumerator, or a keyword
      {"sizeof 1", Precedence::None},
      {"1 ? 2 : 3", Precedence::None},
      {"1, 2", Precedence::None},
      {"1 2", Precedence::None},
      {"1 (2)", Precedence::None},
      {"1 +", Precedence::None},
      {"\"a\" + 1", Precedence::None},
      {"(1", Precedence::None},
      {"", Precedence::None},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.tokens);
    const std::vector<PpToken> tokens = tokenize(c.tokens);
    EXPECT_EQ(precedenceOf(tokens, nullptr), c.expected);
  }
}

// Where a macro whose value is known (`1 + 2`, `-1`) stays as its name
// (`K!`), and where it is expanded because its tokens would not hold
// together as one operand.
TEST(ExpressionPrecedenceTest, KnownValuesStandWhereTheirTokensHoldTogether) {
  const DefinitionList definitions =
      readDefinitions("#define K 1 + 2\n#define N -1\n#define P (3)\n#define G K\n");
  MacroEnvironment macros(definitions, test::emptySdkTable());
  MacroExpander expander(macros);
  expander.useKnownValues([](const MacroDefinition& macro) {
    if (macro.name == "K") return Precedence::Additive;
    if (macro.name == "N") return Precedence::Unary;
    if (macro.name == "P") return Precedence::Primary;
    return Precedence::None;
  });
  const struct Case {
    const char* use;
    const char* expected;  // tokens; `K!` is K left as a known value
  } kCases[] = {
      {"K", "K!"},
      {"K + 2", "K! + 2"},
      {"K - 2 < 1", "K! - 2 < 1"},
      {"2 < K", "2 < K!"},
      {"(K) * 2", "( K! ) * 2"},
      {"x ? K : K", "x ? K! : K!"},
      {"G", "K!"},
      {"K * 2", "1 + 2 * 2"},
      {"2 * K", "2 * 1 + 2"},
      {"2 - K", "2 - 1 + 2"},        // binds as tightly as `-` from the right
      {"-K", "- 1 + 2"},
      {"x - K", "x - 1 + 2"},        // x may be a keyword: `sizeof -K`
      {"(int)K", "( int ) 1 + 2"},
      {"K K", "1 + 2 1 + 2"},        // each one's neighbour is an operand
      {"K[0]", "1 + 2 [ 0 ]"},
      {"K = 1", "1 + 2 = 1"},
      {"2 * N", "2 * N!"},
      {"- N", "- N!"},
      {"N * N", "N! * N!"},
      {"x - N", "x - N!"},
      {"N (1)", "- 1 ( 1 )"},
      {"(int)P", "( int ) P!"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.use);
    Result<std::vector<PpToken>> result = expander.expand(tokenize(c.use));
    ASSERT_TRUE(result);
    std::string text;
    for (const PpToken& token : result.value()) {
      if (!text.empty()) text += ' ';
      text += token.text;
      if (token.kind == PpKind::KnownValue) text += '!';
    }
    EXPECT_EQ(text, c.expected);
  }
}

}  // namespace
}  // namespace tavrin::csemantics
