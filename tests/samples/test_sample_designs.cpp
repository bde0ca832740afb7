// The sample designs an exercise build makes from its table: inside the ranges, the shapes
// their names promise, and one value out of range where that is the point.
#include "ConfigText.h"
#include "SampleDesigns.h"
#include "StartupConfig.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

// The ASSERT_ macros need a function returning void, so a file that fails to open is recorded with
// EXPECT_TRUE and parsing still goes on with whatever readAll returns.
FactorTable FactorsOf(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    Experiment experiment;
    LoadConfiguration(ConfigTextTable::Parse(QString::fromUtf8(file.readAll())), experiment);
    return experiment.Factors;
}

// Moves zero-based pairs into the table's one-based arrays: Box({{0.5, 2.5}}) gives FactorCount 1,
// FactorMin(1) = 0.5 and FactorMax(1) = 2.5.
FactorTable Box(std::vector<std::pair<double, double>> ranges) {
    FactorTable factors;
    factors.FactorCount = static_cast<std::int16_t>(ranges.size());
    factors.FactorMin = OneBased<double>(static_cast<int>(ranges.size()));
    factors.FactorMax = OneBased<double>(static_cast<int>(ranges.size()));
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        factors.FactorMin(static_cast<int>(i + 1)) = ranges[i].first;
        factors.FactorMax(static_cast<int>(i + 1)) = ranges[i].second;
    }
    return factors;
}

// The result points into `designs`, so it is valid only while that vector lives unchanged; null
// means that no design has the name.
const SampleDesign* Find(const std::vector<SampleDesign>& designs, const std::string& name) {
    for (const SampleDesign& design : designs) {
        if (design.name == name) {
            return &design;
        }
    }
    return nullptr;
}

// Values out of their factor's range, counted over the whole design.
int OutOfRange(const SampleDesign& design, const FactorTable& factors) {
    // A leading run-number column is no factor: with it, factor 1 is read from row[1] instead of
    // row[0].
    const std::size_t first = design.columns.front() == "Futás" ? 1 : 0;
    int count = 0;
    for (const std::vector<double>& row : design.rows) {
        for (int i = 1; i <= factors.FactorCount; ++i) {
            const double x = row[first + static_cast<std::size_t>(i - 1)];
            // Both ends belong to the range, so a point exactly on a limit is not counted.
            count += x < factors.FactorMin(i) || x > factors.FactorMax(i) ? 1 : 0;
        }
    }
    return count;
}

struct TableCase {
    const char* name;
    FactorTable factors;
};

class SampleDesignsTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(SampleDesignsTest, FitTheTableAndHaveTheirShapes) {
    const FactorTable& factors = GetParam().factors;
    const std::size_t k = static_cast<std::size_t>(factors.FactorCount);
    const std::vector<SampleDesign> designs = MakeSampleDesigns(factors);

    for (const SampleDesign& design : designs) {
        const std::size_t columns = design.columns.size();
        EXPECT_EQ(design.columns.back(), "X" + std::to_string(k)) << design.name;
        for (const std::vector<double>& row : design.rows) {
            // This must stop the test on a short row, because OutOfRange below indexes rows by
            // factor without a check.
            ASSERT_EQ(row.size(), columns) << design.name;
        }
        EXPECT_EQ(OutOfRange(design, factors), design.name == "hibas_ertek" ? 1 : 0) << design.name;
    }

    const SampleDesign* ccd = Find(designs, "kozponti_osszetett");
    // Checks both directions: the design must exist from two factors up and must be absent for
    // one.
    ASSERT_EQ(ccd != nullptr, k >= 2);
    if (ccd != nullptr) {
        // Five levels per factor (axial, cube, centre) and 2^k + 2k runs besides the centres.
        std::size_t centres = 0;
        // The set compares doubles exactly, so a level has to be the same bit pattern in each row
        // that uses it; rounding differences would show up as a sixth level.
        for (std::size_t i = 0; i < k; ++i) {
            std::set<double> levels;
            for (const std::vector<double>& row : ccd->rows) {
                levels.insert(row[i]);
            }
            EXPECT_EQ(levels.size(), 5U) << "X" << i + 1;
        }
        for (const std::vector<double>& row : ccd->rows) {
            // The last row is taken as the centre point, so the design has to end with one, and
            // its repeats have to be exactly equal to it.
            centres += row == ccd->rows.back() ? 1 : 0;
        }
        // For k = 3 this is 8 corners + 6 axial points = 14 runs; for k = 2 it is 4 + 4 = 8.
        EXPECT_EQ(ccd->rows.size() - centres, (std::size_t{1} << k) + 2 * k);
        EXPECT_GE(centres, 5U);
    }

    const SampleDesign* bb = Find(designs, "box_behnken");
    ASSERT_EQ(bb != nullptr, k >= 3);
    // The k(k - 1)/2 factor pairs take four runs each, and three centre runs follow: k = 3 gives
    // 12 + 3 = 15, k = 4 gives 24 + 3 = 27.
    if (bb != nullptr) {
        // Each run moves two factors from the centre, or none; no corner of the box.
        EXPECT_EQ(bb->rows.size(), 2 * k * (k - 1) + 3);
        for (const std::vector<double>& row : bb->rows) {
            int moved = 0;
            for (std::size_t i = 0; i < k; ++i) {
                const int f = static_cast<int>(i + 1);
                // The tolerance scales with the factor's range, so rounding in the midpoint does
                // not count as a move; for -300..-100 it is 2e-7.
                moved += std::abs(row[i] - (factors.FactorMin(f) + factors.FactorMax(f)) / 2) >
                                 1e-9 * (factors.FactorMax(f) - factors.FactorMin(f))
                             ? 1
                             : 0;
            }
            EXPECT_TRUE(moved == 2 || moved == 0) << moved;
        }
    }

    const SampleDesign* numbered = Find(designs, "futasszammal");
    ASSERT_NE(numbered, nullptr);
    EXPECT_EQ(numbered->columns.front(), "Futás");
    for (std::size_t r = 0; r < numbered->rows.size(); ++r) {
        // Run numbers start at 1 and follow the row order without gaps.
        EXPECT_EQ(numbered->rows[r].front(), static_cast<double>(r + 1));
    }
}

// The two Box tables cover the small sizes: one factor expects neither response-surface design,
// two expect the composite without Box-Behnken. The last argument turns each name into a test name
// suffix, so names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Tables, SampleDesignsTest,
    ::testing::Values(
        TableCase{"Shipped", FactorsOf(MERESSZIM_SHIPPED_TABLE)},
        TableCase{"FourFactors", FactorsOf(MERESSZIM_EXERCISES "/negy-faktor-maximum.txt")},
        TableCase{"MultiplicativeNoise", FactorsOf(MERESSZIM_EXERCISES "/szorzo-zaj.txt")},
        TableCase{"OneFactor", Box({{0.5, 2.5}})},
        TableCase{"TwoFactorsNegative", Box({{-1, 1}, {-300, -100}})}),
    [](const auto& info) { return std::string(info.param.name); });

// The CSV text is what the build imports: a header, then numbers with a decimal point.
TEST(SampleDesignCsvTest, WritesHeaderAndPlainNumbers) {
    const SampleDesign design{"d", {"Futás", "X1"}, {{1, 0.5}, {2, 170.27}}};
    EXPECT_EQ(SampleDesignCsv(design), "Futás,X1\n1,0.5\n2,170.27\n");
}

} // namespace
