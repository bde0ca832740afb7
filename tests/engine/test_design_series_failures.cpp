// The series loops against design data that fails at each point where a file can: the data is
// given up unchanged (abandoned, never committed) and the failure is reported with the data
// layer's own text. Nothing here touches a file.
#include "ConfigText.h"
#include "DesignSeries.h"
#include "FakeDesignData.h"
#include "FrozenClock.h"
#include "LocaleGuard.h"
#include "StartupConfig.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Failure = FakeDesignData::Failure;

// Shipped ranges: x1 0..240, x2 210..490, x3 0..100. Three good cases.
const std::vector<std::vector<double>> GoodRows = {{120, 350, 50}, {0, 210, 0}, {240, 490, 100}};

class SeriesFailures : public testing::Test {
protected:
    void SetUp() override {
        LoadConfiguration(ConfigTextTable::Shipped(), e);
        e.Random.SetClock(clock);
        e.Factors.FactorValue(1) = 17;
    }

    LocaleGuard locale{UsEnglish()};
    FrozenClock clock;
    Experiment e;
    FakeDesignData data{{"X1", "X2", "X3"}, GoodRows};
};

struct RunFailureCase {
    const char* name;
    Failure failure;
    std::int64_t failingCase;
    std::function<void(Experiment&)> arrange;
    SeriesRunStatus status;
    std::int64_t reportedCase;
    bool committed; // only a failing commit has committed; it has released the data itself
};

const RunFailureCase RunFailureCases[] = {
    {"CaseCountFails", Failure::CaseCount, 0, {}, SeriesRunStatus::FileError, 0, false},
    {"VariableCountFails", Failure::VariableCount, 0, {}, SeriesRunStatus::FileError, 0, false},
    {"AddingTheVariableFails", Failure::AddVariable, 0, {}, SeriesRunStatus::FileError, 0, false},
    {"ReadFailsInTheFirstCase", Failure::Read, 1, {}, SeriesRunStatus::FileError, 1, false},
    {"ReadFailsInTheLastCase", Failure::Read, 3, {}, SeriesRunStatus::FileError, 3, false},
    {"WriteFails", Failure::Write, 2, {}, SeriesRunStatus::FileError, 2, false},
    {"SimulationFails", Failure::None, 0,
     [](Experiment& e) { e.Factors.FactorMax(3) = e.Factors.FactorMin(3); },
     SeriesRunStatus::SimulationFailed, 1, false},
    {"CommitFails", Failure::Commit, 0, {}, SeriesRunStatus::FileError, 0, true},
};

class RunFailure : public SeriesFailures, public testing::WithParamInterface<RunFailureCase> {};

TEST_P(RunFailure, GivesTheDataUpUnchangedAndSaysWhy) {
    const RunFailureCase& c = GetParam();
    data.FailAt(c.failure, c.failingCase);
    if (c.arrange) {
        c.arrange(e);
    }
    const SeriesRunResult run = RunDesignSeries(data, e, 0);
    EXPECT_EQ(run.Status, c.status);
    EXPECT_EQ(run.Case, c.reportedCase);
    EXPECT_EQ(data.commits, c.committed ? 1 : 0);
    EXPECT_EQ(data.abandons, c.committed ? 0 : 1);
    EXPECT_FALSE(data.usedAfterRelease);
    const std::string text = SeriesRunFailureText(run).toStdString();
    if (c.status == SeriesRunStatus::FileError) {
        EXPECT_EQ(run.Error.toStdString(), FakeDesignData::FailureText);
        EXPECT_NE(text.find(FakeDesignData::FailureText), std::string::npos) << text;
    } else {
        EXPECT_NE(text.find("1. eset"), std::string::npos) << text;
    }
    // The factor table is the user's again.
    EXPECT_EQ(e.Factors.FactorValue(1), 17);
}

INSTANTIATE_TEST_SUITE_P(Table, RunFailure, testing::ValuesIn(RunFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SeriesFailures, CompletedRunCommitsOnceAndNeverAbandons) {
    const SeriesRunResult run = RunDesignSeries(data, e, 0);
    ASSERT_EQ(run.Status, SeriesRunStatus::Completed) << SeriesRunFailureText(run).toStdString();
    EXPECT_EQ(data.commits, 1);
    EXPECT_EQ(data.abandons, 0);
    EXPECT_FALSE(data.usedAfterRelease);
    EXPECT_EQ(data.Names().back(), ResultColumnName);
    EXPECT_EQ(run.ResultVariable, 4);
    for (double result : data.LastColumn()) {
        EXPECT_NE(result, 0.0);
        EXPECT_TRUE(std::isfinite(result));
    }
}

TEST_F(SeriesFailures, VariableNumbersPastSixteenBitsDoNotWrap) {
    // A format with more variables than a 16-bit number holds: the result variable and
    // every write use its true number.
    data.ReportVariableCount(40'000);
    const SeriesRunResult run = RunDesignSeries(data, e, 0);
    ASSERT_EQ(run.Status, SeriesRunStatus::Completed) << SeriesRunFailureText(run).toStdString();
    EXPECT_EQ(run.ResultVariable, 40'001);
    EXPECT_EQ(data.writtenVariables, (std::vector<std::int64_t>(3, 40'001)));
}

TEST_F(SeriesFailures, RangeTestReportsAFailedReadAndLeavesTheDataOpen) {
    data.FailAt(Failure::Read, 2);
    const RangeTestResult test = TestFactorRanges(data, e.Factors, 0);
    EXPECT_EQ(test.Status, RangeTestStatus::FileError);
    EXPECT_EQ(test.Error.toStdString(), FakeDesignData::FailureText);
    // Releasing is the caller's: the range test only reads.
    EXPECT_EQ(data.commits + data.abandons, 0);
    EXPECT_TRUE(data.writtenVariables.empty());
}

TEST_F(SeriesFailures, RangeTestReportsAFailedCount) {
    data.FailAt(Failure::CaseCount);
    const RangeTestResult test = TestFactorRanges(data, e.Factors, 0);
    EXPECT_EQ(test.Status, RangeTestStatus::FileError);
    EXPECT_EQ(test.Error.toStdString(), FakeDesignData::FailureText);
}

} // namespace
