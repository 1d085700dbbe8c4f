#include "datatypes/EasyName.h"

#include <gtest/gtest.h>

#include <string>

#include "text/CodePage936.h"

namespace tavrin::datatypes {
namespace {

TEST(EasyNameTest, TellsLegalNames) {
  const struct Case {
    const char* utf8;
    bool legal;
  } kCases[] = {
      {"POINT", true},
      {"x1_y", true},
      {"数据", true},      // code page 936 letters
      {"数据_2", true},
      {"", false},
      {"_X", false},       // no name begins with _
      {"1st", false},      // nor with a digit
      {"a-b", false},
      {"a b", false},
      {"a$", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(isLegalEasyName(fromUtf8(c.utf8)), c.legal);
  }
  // A lead byte without its trail byte, and a byte no name holds.
  EXPECT_FALSE(isLegalEasyName("a\xB0"));
  EXPECT_FALSE(isLegalEasyName(std::string("a\0b", 3)));
  EXPECT_FALSE(isLegalEasyName("a\x7F"));
}

// One scope's names, taken in order: each result depends on those before.
TEST(EasyNameTest, MakesEachNameLegalAndUnique) {
  const struct Case {
    const char* cName;
    const char* name;
    bool renamed;
  } kCases[] = {
      {"POINT", "POINT", false},
      {"_POINT", "POINT_2", true},   // made legal, then clashes in its made form
      {"point", "point_3", true},    // names differ in more than ASCII case
      {"__", "C", true},             // nothing left of it
      {"_1", "C_2", true},
      {"a$b", "a_b", true},
      {"整数型", "整数型_2", true},  // a basic type's name
      {"文本型", "文本型_2", true},
      {"数据", "数据", false},
  };
  EasyNames names;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.cName);
    const EasyNames::Taken taken = names.take(fromUtf8(c.cName));
    EXPECT_EQ(toUtf8(taken.name), c.name);
    EXPECT_EQ(taken.renamed, c.renamed);
    EXPECT_TRUE(isLegalEasyName(taken.name));
    EXPECT_TRUE(names.isTaken(taken.name));
  }
}

}  // namespace
}  // namespace tavrin::datatypes
