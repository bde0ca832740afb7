// Where a design's factors stand: by their names x1..xn when the file has them all, whatever
// their place; otherwise by position, with a warning where a name says otherwise.
#include "FactorColumns.h"

#include <gtest/gtest.h>

namespace {

struct NamesCase {
    const char* name;
    std::vector<QString> variables;
    std::vector<std::int64_t> byName; // empty: the names do not decide
};

// The lookup is all or nothing: one factor missing or named twice, and no columns are returned at
// all.
class ColumnsByName : public ::testing::TestWithParam<NamesCase> {};

TEST_P(ColumnsByName, AreFoundWhereverTheyStand) {
    const NamesCase& c = GetParam();
    const auto columns = FactorColumnsByName(c.variables, 3);
    if (c.byName.empty()) {
        EXPECT_FALSE(columns);
        return;
    }
    ASSERT_TRUE(columns);
    EXPECT_TRUE(columns->ByName);
    // Entry i holds the variable number, from 1, of factor i + 1. In AnyCaseAndBlanks x1 stands
    // second, x2 first and x3 fourth, which gives 2, 1, 4.
    EXPECT_EQ(columns->Variables, c.byName);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ColumnsByName,
    ::testing::Values(NamesCase{"InOrder", {"X1", "X2", "X3"}, {1, 2, 3}},
                      NamesCase{"Reversed", {"X3", "X2", "X1"}, {3, 2, 1}},
                      NamesCase{"AfterARunNumber", {"Futás", "x1", "x2", "x3"}, {2, 3, 4}},
                      NamesCase{"AnyCaseAndBlanks", {" x2 ", "X1", "EREDMENY", "x3"}, {2, 1, 4}},
                      NamesCase{"OneMissing", {"X1", "X2", "C"}, {}},
                      NamesCase{"NamedTwice", {"X1", "X2", "X3", "x1"}, {}},
                      NamesCase{"NotQuiteTheName", {"X01", "X2", "X3"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColumnsByPosition, WarnWhereANameNamesAnotherFactor) {
    // Three factors from variable 1 on; the offset counts the variables before the first factor,
    // here none.
    const FactorColumns columns = FactorColumns::Consecutive(3, 1);
    EXPECT_EQ(columns.Offset(), 0);
    const auto conflicts = NameConflicts(columns, {"X2", "B", "x3"});
    // Only X2 conflicts, standing where x1 belongs. B names no factor, and x3 is in its own place.
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_EQ(conflicts[0].Factor, 1);
    EXPECT_EQ(conflicts[0].Variable, 1);
    EXPECT_EQ(NameConflictText(conflicts),
              "a(z) 1. változó neve X2, de a sorrend szerint az x1 faktor áll benne");
    // Starting at variable 2, every name agrees with its position, and Futás lies outside the
    // columns.
    EXPECT_TRUE(
        NameConflicts(FactorColumns::Consecutive(3, 2), {"Futás", "X1", "X2", "X3"}).empty());
    // Reversed columns do not follow one another, so no single offset describes them.
    EXPECT_FALSE(FactorColumnsByName({"X3", "X2", "X1"}, 3)->Offset());
}

} // namespace
