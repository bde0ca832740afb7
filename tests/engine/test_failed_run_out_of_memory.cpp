// A series run that fails half way through a real .sta file, at a moment when memory has run
// out: the file must be given up as it was. Reading the file back to drop the partial result
// would fail then, and a close that commits would write the partial result into the file.
#include "AllocationLimit.h"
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

constexpr std::int32_t Cases = 20'000;
constexpr std::int32_t FailingCase = 15'000;
// Far below a column of the design (160,000 bytes), far above anything a run allocates.
constexpr std::size_t LargeAllocation = 64 * 1024;

class FailedRunOutOfMemory : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        LoadConfiguration(ConfigTextTable::Shipped(), e);
        e.Random.SetClock(clock);
        std::vector<std::vector<double>> rows(Cases, {120, 350, 50});
        rows[FailingCase - 1][2] = std::nan(""); // x3 is no number: no result for that case
        path = WriteDesign(dir, "terv.sta", {"X1", "X2", "X3"}, rows);
        before = FileBytes(path);
    }

    LocaleGuard locale{UsEnglish()};
    QTemporaryDir dir;
    FrozenClock clock;
    Experiment e;
    std::string path;
    QByteArray before;
};

TEST_F(FailedRunOutOfMemory, ReloadingTheFileFailsThen) {
    // The premise: with the limit set, dropping changes by reading the file back fails.
    const StaHandle h = StaOpenFile(path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    ASSERT_EQ(StaSetData(h, 1, 1, 7.0), StaOk);
    {
        AllocationLimit limit(LargeAllocation);
        EXPECT_EQ(StaDiscardChanges(h), StaErrMemory);
    }
    EXPECT_EQ(StaAbandonFile(h), StaOk);
    EXPECT_EQ(FileBytes(path), before);
}

TEST_F(FailedRunOutOfMemory, FileStaysByteIdentical) {
    std::unique_ptr<AllocationLimit> limit;
    StaDesignData data(StaOpenFile(path.c_str()));
    const SeriesRunResult run = RunDesignSeries(data, e, 0, [&](std::int64_t done, std::int64_t) {
        if (done == FailingCase - 1) {
            limit = std::make_unique<AllocationLimit>(LargeAllocation);
        }
    });
    limit.reset();
    ASSERT_EQ(run.Status, SeriesRunStatus::SimulationFailed)
        << SeriesRunFailureText(run).toStdString();
    EXPECT_EQ(run.Case, FailingCase);
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path + "-journal")));
    const StaHandle again = StaOpenFile(path.c_str());
    ASSERT_NE(again, 0) << StaLastError();
    EXPECT_EQ(StaGetNVars(again), 3);
    StaAbandonFile(again);
}

} // namespace
