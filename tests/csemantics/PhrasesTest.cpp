#include <gtest/gtest.h>

#include <set>
#include <string>

#include "csemantics/Phrases.h"
#include "text/CodePage936.h"

namespace tavrin::csemantics {
namespace {

// Every phrase has words of its own, all of them in code page 936: a
// character the code page lacks would have become "?", and two phrases with
// the same words would mean one took the other's place.
TEST(PhrasesTest, EachPhraseHasItsOwnWordsInCodePage936) {
  std::set<Text> seen;
  for (std::size_t i = 0; i < static_cast<std::size_t>(Phrase::kCount); ++i) {
    SCOPED_TRACE(i);
    const Text& words = phrase(static_cast<Phrase>(i));
    EXPECT_FALSE(words.empty());
    EXPECT_EQ(words.find('?'), Text::npos);
    EXPECT_TRUE(seen.insert(words).second);
  }
  EXPECT_EQ(toUtf8(phrase(Phrase::DivisionByZero)), "除数为零");
  EXPECT_EQ(toUtf8(phrase(Phrase::CompilersDiffer)), "各编译器给出的值不同");
  EXPECT_EQ(phraseWith(Phrase::UndefinedName, "X"), phrase(Phrase::UndefinedName) + " X");
}

}  // namespace
}  // namespace tavrin::csemantics
