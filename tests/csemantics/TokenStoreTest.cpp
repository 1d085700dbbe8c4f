#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "csemantics/PpTokenizer.h"
#include "csemantics/TokenStore.h"

namespace tavrin::csemantics {
namespace {

// Every token of `text`, kept from `origin` and read back, is the token the
// lexer made, but for its offset, which is the one from the origin.
void expectSameTokens(std::string_view text, std::size_t origin) {
  const std::vector<PpToken> lexed = tokenize(text);
  TokenStore store;
  for (const PpToken& token : lexed) store.add(token, origin);
  ASSERT_EQ(store.size(), lexed.size());
  for (std::size_t i = 0; i < lexed.size(); ++i) {
    SCOPED_TRACE(i);
    const PpToken kept = store.token(i, text.data() + origin);
    EXPECT_FALSE(store.isComment(i));
    EXPECT_EQ(kept.kind, lexed[i].kind);
    EXPECT_EQ(kept.text, lexed[i].text);
    EXPECT_EQ(kept.text.data(), lexed[i].text.data());  // a view of the text, not a copy
    EXPECT_EQ(kept.spelling(), lexed[i].spelling());
    EXPECT_EQ(kept.punctuator, lexed[i].punctuator);
    EXPECT_EQ(kept.spaceBefore, lexed[i].spaceBefore);
    EXPECT_EQ(kept.unterminated, lexed[i].unterminated);
    EXPECT_EQ(kept.digraph, lexed[i].digraph);
    EXPECT_EQ(kept.offset, lexed[i].offset - origin);
  }
}

TEST(TokenStoreTest, KeepsEveryKindAndFlag) {
  const struct Case {
    const char* text;
    std::size_t origin;
  } kCases[] = {
      {"A (1+2) 0x1fUL 1.5e+3f", 0},
      {"<: :> <% %> %: %:%: ... ->", 3},  // digraphs keep their spelling
      {"L\"wide\" u8\"x\" 'a' U'b'", 2},
      {"\"open", 0},  // unterminated
      {"x \\ @ $y", 1},
      {"\xB0\xA1 \xB0\xA1name", 0},  // two-byte characters of code page 936
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    expectSameTokens(c.text, c.origin);
  }
}

// Over many blocks, and with a token too long for the packed length.
TEST(TokenStoreTest, KeepsManyTokensAndLongOnes) {
  std::string text;
  for (int i = 0; i < 40000; ++i) {
    text += 'a';
    text += std::to_string(i);
    text += i % 3 == 0 ? " + " : " ";
  }
  text += std::string(600000, 'n') + " " + std::string(1 << 20, 'm') + " tail";
  expectSameTokens(text, 0);
}

TEST(TokenStoreTest, CommentsStandApartAndMayComeBeforeTheOrigin) {
  const std::string_view text = "# /* before */ define NAME 1 // after";
  const std::size_t origin = text.find("NAME");
  TokenStore store;
  PpToken one;
  one.kind = PpKind::Number;
  one.offset = text.find('1');
  one.text = text.substr(one.offset, 1);
  one.spaceBefore = true;
  store.addComment(text.find(" before"), 8, origin);
  store.add(one, origin);
  store.addComment(text.find(" after"), 6, origin);
  ASSERT_EQ(store.size(), 3u);
  const char* const at = text.data() + origin;
  EXPECT_TRUE(store.isComment(0));
  EXPECT_EQ(store.comment(0, at), " before ");
  EXPECT_FALSE(store.isComment(1));
  EXPECT_EQ(store.token(1, at).text, "1");
  EXPECT_TRUE(store.isComment(2));
  EXPECT_EQ(store.comment(2, at), " after");
}

}  // namespace
}  // namespace tavrin::csemantics
