#include "csemantics/ExpressionPrecedence.h"

#include <gtest/gtest.h>

#include <vector>

#include "csemantics/PpTokenizer.h"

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

}  // namespace
}  // namespace tavrin::csemantics
