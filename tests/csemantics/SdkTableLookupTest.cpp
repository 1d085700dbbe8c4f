/*
 * Checks SdkTable's name lookups against the small test fixture and an empty table. Every macro,
 * enumerator, type and record is found as the very entry the table holds. A name one character
 * longer or shorter, differently cased, empty, or of another kind finds nothing. The first test
 * confirms that the fixture's arrays are in the name order the table requires.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "TestSdkTable.h"

namespace tavrin::csemantics {
namespace {

using test::emptySdkTable;
using test::testSdkTable;

// Equal neighbouring names still pass std::is_sorted, so this checks order only, not that each
// name occurs once.
template <typename Entries>
bool sortedByName(const Entries& entries) {
  return std::is_sorted(entries.begin(), entries.end(),
                        [](const auto& a, const auto& b) { return a.name < b.name; });
}

TEST(SdkTableLookupTest, FixtureIsSortedAsTheTableRequires) {
  EXPECT_TRUE(sortedByName(testSdkTable().macros()));
  EXPECT_TRUE(sortedByName(testSdkTable().enumerators()));
  EXPECT_TRUE(sortedByName(testSdkTable().types()));
  EXPECT_TRUE(sortedByName(testSdkTable().records()));
}

TEST(SdkTableLookupTest, FindsEveryEntryAndNothingElse) {
  const SdkTable& table = testSdkTable();
  for (const SdkMacro& macro : table.macros()) {
    SCOPED_TRACE(std::string(macro.name));
    // Comparing pointers proves the lookup returns the table's own entry rather than an equal
    // copy.
    EXPECT_EQ(table.findMacro(macro.name), &macro);
    // A name with one byte added, or one taken off, must miss, so a lookup that accepted a prefix
    // would fail here.
    EXPECT_EQ(table.findMacro(std::string(macro.name) + "X"), nullptr);
    EXPECT_EQ(table.findMacro(macro.name.substr(0, macro.name.size() - 1)), nullptr);
  }
  for (const SdkEnumerator& enumerator : table.enumerators()) {
    EXPECT_EQ(table.findEnumerator(enumerator.name), &enumerator);
  }
  for (const SdkType& type : table.types()) {
    EXPECT_EQ(table.findType(type.name), &type);
  }
  EXPECT_EQ(table.findMacro(""), nullptr);
  EXPECT_EQ(table.findMacro("A"), nullptr);      // before the first
  EXPECT_EQ(table.findMacro("zzz"), nullptr);    // after the last
  EXPECT_EQ(table.findType("DWORD")->size, 4);
  EXPECT_EQ(table.findEnumerator("WM_USER"), nullptr);  // a macro is no enumerator
  // An empty table answers with null for any name.
  EXPECT_EQ(emptySdkTable().findMacro("WM_USER"), nullptr);
  EXPECT_EQ(emptySdkTable().findType("DWORD"), nullptr);
}

TEST(SdkTableLookupTest, FindsRecordsAndTheirMembersByName) {
  const SdkTable& table = testSdkTable();
  for (const SdkRecord& record : table.records()) {
    SCOPED_TRACE(std::string(record.name));
    EXPECT_EQ(table.findRecord(record.name), &record);
    EXPECT_EQ(table.findRecord(std::string(record.name) + "X"), nullptr);
  }
  EXPECT_EQ(table.findRecord("struct"), nullptr);
  EXPECT_EQ(table.findRecord("DWORD"), nullptr);  // a type, but not a record
  EXPECT_EQ(emptySdkTable().findRecord("RECT"), nullptr);
  EXPECT_TRUE(emptySdkTable().records().empty());

  // The result is dereferenced unchecked, so the fixture must hold RECT.
  const SdkRecord& rect = *table.findRecord("RECT");
  const SdkMember* bottom = findMember(rect, "bottom");
  ASSERT_NE(bottom, nullptr);
  EXPECT_EQ(bottom->offset, 12u);
  EXPECT_EQ(findMember(rect, "left")->offset, 0u);
  // Member names are matched case-sensitively, so "Bottom" finds nothing.
  EXPECT_EQ(findMember(rect, "Bottom"), nullptr);
  EXPECT_EQ(findMember(rect, ""), nullptr);
}

}  // namespace
}  // namespace tavrin::csemantics
