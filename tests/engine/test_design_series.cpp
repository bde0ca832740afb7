/*
 * Exercises the range test and the series run on real design files in a temporary directory. The
 * fixture loads the shipped configuration, freezes the clock, and offers one helper that writes a
 * design and tests its ranges, and another that runs the series on a file already written. Tests
 * of the run then reopen the file to look at the added result variable, or compare its bytes to
 * show that a failed run changed nothing. The helpers differ in who releases the data: the range
 * test leaves that to its caller, the run does it itself.
 */
#include "ConfigText.h"
#include "DesignFileFixture.h"
#include "DesignSeries.h"
#include "FrozenClock.h"
#include "LocaleGuard.h"
#include "StaDesignData.h"
#include "StartupConfig.h"

#include <QFileInfo>

#include <cmath>

namespace {

// Stands for an empty cell: it fails the range test, and a case holding one gives the run no
// result.
const double Empty = std::nan("");

class DesignSeries : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no test goes on without its
        // directory.
        ASSERT_TRUE(dir.isValid());
        LoadConfiguration(ConfigTextTable::Shipped(), e);
        e.Random.SetClock(clock);
    }

    StaHandle Open(const std::string& path) {
        const StaHandle h = StaOpenFile(path.c_str());
        EXPECT_NE(h, 0) << StaLastError();
        return h;
    }

    RangeTestResult Test(const std::vector<std::vector<double>>& rows, std::int16_t offset = 0,
                         bool findAll = false) {
        // With no rows there is no width to take, so an empty design gets three variables, one per
        // factor. The names are all alike because the offset alone says where the factors stand.
        std::vector<std::string> names(rows.empty() ? 3 : rows[0].size(), "V");
        const StaHandle h = Open(WriteDesign(dir, "test.sta", names, rows));
        StaDesignData data(h);
        RangeTestResult result = TestFactorRanges(data, e.Factors, offset, findAll,
                                                  [this](std::int64_t done, std::int64_t total) {
                                                      progress.push_back(done);
                                                      progressTotal = total;
                                                  });
        // TestFactorRanges only reads and leaves the data open, so it is given up here.
        data.Abandon();
        return result;
    }

    SeriesRunResult Run(const std::string& path, std::int64_t offset = 0,
                        const SeriesProgress& progress = {}) {
        // No Abandon follows: RunDesignSeries commits or abandons the data itself, whether it
        // completes or fails.
        StaDesignData data(Open(path));
        return RunDesignSeries(data, e, offset, progress);
    }

    // Declared first, so the locale is set before the other members are built and put back after
    // they are gone.
    LocaleGuard locale{UsEnglish()};
    QTemporaryDir dir;
    // Declared before the experiment, whose noise source receives it in SetUp, and therefore
    // destroyed after it.
    FrozenClock clock;
    Experiment e;
    std::vector<std::int64_t> progress;
    std::int64_t progressTotal = 0;
};

// Shipped ranges: x1 0..240, x2 210..490, x3 0..100.
struct RangeCase {
    const char* name;
    std::vector<std::vector<double>> rows;
    RangeTestStatus status;
    // Case and factor count from 1; both are 0 where the design passes.
    std::int32_t failingCase;
    int failingFactor;
};

// The limits themselves are in range, while 209.999 and 100.001 lie just outside 210 and 100. In
// the last entry both case 2 and case 3 are bad, and only case 2 may be reported.
const RangeCase RangeCases[] = {
    {"BothLimitsPass", {{0, 210, 0}, {240, 490, 100}}, RangeTestStatus::Passed, 0, 0},
    {"BelowMinimumInLastCase",
     {{0, 210, 0}, {120, 350, 50}, {120, 209.999, 50}},
     RangeTestStatus::OutOfRange,
     3,
     2},
    {"AboveMaximumInLastCase",
     {{0, 210, 0}, {120, 350, 100.001}},
     RangeTestStatus::OutOfRange,
     2,
     3},
    {"EmptyCellIsNoNumber", {{120, Empty, 50}}, RangeTestStatus::OutOfRange, 1, 2},
    {"FirstOfTwoInCaseOrder",
     {{120, 350, 50}, {120, 350, 150}, {-1, 350, 50}},
     RangeTestStatus::OutOfRange,
     2,
     3},
};

// Takes WithParamInterface rather than TestWithParam, because DesignSeries already derives from
// testing::Test and a second such base would be ambiguous.
class RangeTest : public DesignSeries, public testing::WithParamInterface<RangeCase> {};

TEST_P(RangeTest, StopsAtTheFirstFailingValue) {
    const RangeCase& c = GetParam();
    const RangeTestResult r = Test(c.rows);
    EXPECT_EQ(r.Status, c.status);
    if (c.status == RangeTestStatus::OutOfRange) {
        ASSERT_EQ(r.Violations.size(), 1u);
        EXPECT_EQ(r.Violations[0].Case, c.failingCase);
        EXPECT_EQ(r.Violations[0].Factor, c.failingFactor);
        // Progress counts only the values that passed before it.
        const auto passed =
            static_cast<std::int64_t>((c.failingCase - 1) * 3 + c.failingFactor - 1);
        // One progress call for each passed value: a failure in case 3, factor 2 gives (3 - 1) * 3
        // + 2 - 1 = 7 calls.
        EXPECT_EQ(static_cast<std::int64_t>(progress.size()), passed);
    } else {
        EXPECT_TRUE(r.Violations.empty());
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), progressTotal);
        EXPECT_EQ(progressTotal, static_cast<std::int64_t>(c.rows.size() * 3));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RangeTest, testing::ValuesIn(RangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesignSeries, RangeTestCanListEveryViolation) {
    const RangeTestResult r = Test({{300, 350, 50}, {120, 100, Empty}}, 0, true);
    // These are 300 above x1's 240 in case 1, then 100 below x2's 210 and the empty x3 in case 2.
    ASSERT_EQ(r.Violations.size(), 3u);
    EXPECT_EQ(r.Violations[2].Case, 2);
    EXPECT_EQ(r.Violations[2].Factor, 3);
    EXPECT_TRUE(std::isnan(r.Violations[2].Value));
    EXPECT_EQ(r.Violations[1].Min, 210);
}

TEST_F(DesignSeries, RangeTestReadsFromTheOffset) {
    // The run number in variable 1 would fail factor 2's range if it were read.
    const RangeTestResult r = Test({{1, 120, 350, 50, 999}, {2, 0, 210, 0, 999}}, 1);
    // Offset 1 puts the factors in variables 2 to 4; the 999 in variable 5 would exceed x3's
    // maximum if it were read.
    EXPECT_EQ(r.Status, RangeTestStatus::Passed);
}

TEST_F(DesignSeries, EmptyDesignPassesAtOnce) {
    EXPECT_EQ(Test({}).Status, RangeTestStatus::Passed);
    EXPECT_TRUE(progress.empty());
}

TEST_F(DesignSeries, RunAppendsResultsAfterTheLastVariableAndRestoresFactorValues) {
    const std::vector<std::vector<double>> rows = {
        {1, 0, 210, 0, 7}, {2, 240, 490, 100, 7}, {3, 120, 350, 50, 7}};
    const std::string path =
        WriteDesign(dir, "run.sta", {"Futás", "X1", "X2", "X3", "EREDMENY"}, rows);
    // A value found in none of the cases' x1 cells (0, 240, 120), so a factor left over from the
    // run would show.
    e.Factors.FactorValue(1) = 17;
    std::vector<std::int64_t> steps;
    const SeriesRunResult run =
        Run(path, 1, [&](std::int64_t done, std::int64_t) { steps.push_back(done); });
    ASSERT_EQ(run.Status, SeriesRunStatus::Completed) << SeriesRunFailureText(run).toStdString();
    // The file already has an EREDMENY as variable 5; the run does not reuse it but adds a sixth
    // with the same name.
    EXPECT_EQ(run.ResultVariable, 6);
    EXPECT_EQ(steps, (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(e.Factors.FactorValue(1), 17);
    EXPECT_EQ(e.Factors.FactorValue(2), 250);

    const StaHandle h = Open(path);
    ASSERT_EQ(StaGetNVars(h), 6);
    char name[10] = {};
    StaGetVarName(h, 6, name, sizeof name);
    EXPECT_STREQ(name, "EREDMENY");
    for (std::int32_t i = 1; i <= 3; ++i) {
        double x1 = 0, x2 = 0, result = 0;
        StaGetData(h, 2, i, &x1);
        StaGetData(h, 3, i, &x2);
        StaGetData(h, 6, i, &result);
        // Each result is the reciprocal of its case's model value plus noise within 22.37.
        Experiment noiseFree = e;
        // Works on a copy without noise or transform, so the response is the bare model value and
        // the experiment under test stays as it was.
        noiseFree.Model.NoiseSigma = 0;
        noiseFree.Model.TransformKind = Transform::Additive;
        noiseFree.Factors.FactorValue(1) = x1;
        noiseFree.Factors.FactorValue(2) = x2;
        const double model = SimulateResponse(noiseFree).Value;
        EXPECT_NE(result, 0.0);
        EXPECT_NEAR(1 / result, model, 22.37) << "case " << i;
    }
    StaCloseFile(h);
}

TEST_F(DesignSeries, RunOnEmptyDesignStillAddsTheResultVariable) {
    const std::string path = WriteDesign(dir, "empty.sta", {"X1", "X2", "X3"}, {});
    ASSERT_EQ(Run(path).Status, SeriesRunStatus::Completed);
    const StaHandle h = Open(path);
    EXPECT_EQ(StaGetNVars(h), 4);
    EXPECT_EQ(StaGetNCases(h), 0);
    StaCloseFile(h);
}

TEST_F(DesignSeries, FailedRunLeavesTheFileByteIdenticalAndReleased) {
    // Case 3 has no result (x3 is no number), after two cases were written in memory.
    const std::string path = WriteDesign(dir, "fail.sta", {"X1", "X2", "X3"},
                                         {{120, 350, 50}, {120, 350, 50}, {120, 350, Empty}});
    // Taken before the run, so that the added variable or either of the two results would show as
    // a difference.
    const QByteArray before = FileBytes(path);
    const SeriesRunResult run = Run(path);
    EXPECT_EQ(run.Status, SeriesRunStatus::SimulationFailed);
    EXPECT_EQ(run.Case, 3);
    EXPECT_FALSE(SeriesRunFailureText(run).isEmpty());
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path + "-journal")));
    // And the file is released: it opens again.
    StaAbandonFile(Open(path));
}

TEST_F(DesignSeries, RangeTestReachesTheLastOfTheMostVariables) {
    // 32,767 variables, the most a file holds; the factors are the last three.
    std::vector<std::string> names(32'767, "V");
    // Zeros make a wrong offset visible: one too low, x2 would read 120, below its minimum of 210.
    std::vector<double> row(32'767, 0.0);
    row[32'764] = 120;
    row[32'765] = 350;
    row[32'766] = 50;
    const std::string path = WriteDesign(dir, "wide.sta", names, {row});
    StaDesignData data(Open(path));
    // Offset 32,764 plus factor 3 is variable 32,767, the largest signed 16-bit number.
    EXPECT_EQ(TestFactorRanges(data, e.Factors, 32'764).Status, RangeTestStatus::Passed);
    data.Abandon();
}

TEST_F(DesignSeries, FileWithTheMostVariablesRefusesTheResultVariableUnchanged) {
    std::vector<std::string> names(32'767, "V");
    std::vector<double> row(32'767, 0.0);
    // All three factors are in range, so the refusal comes from the number of variables and not
    // from a failed simulation.
    row[0] = 120;
    row[1] = 350;
    row[2] = 50;
    const std::string path = WriteDesign(dir, "full.sta", names, {row, row});
    const QByteArray before = FileBytes(path);
    const SeriesRunResult run = Run(path);
    ASSERT_EQ(run.Status, SeriesRunStatus::FileError);
    const QString text = SeriesRunFailureText(run);
    EXPECT_TRUE(text.contains("32767 változó")) << text.toStdString();
    EXPECT_TRUE(text.contains("EREDMENY")) << text.toStdString();
    EXPECT_EQ(FileBytes(path), before);
    const StaHandle h = Open(path);
    EXPECT_EQ(StaGetNVars(h), 32'767);
    StaAbandonFile(h);
}

} // namespace
