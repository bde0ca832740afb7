// Giving a file up unchanged: StaAbandonFile drops what was not committed without reading the
// file back or writing to it, and the engine's adapter over a handle.
#include "StaDesignData.h"
#include "StaFile.h"
#include "StaTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace {

// Opens sample files, changes them through a handle and gives the handle up, then compares bytes,
// cells and folder entries with what was last committed. The first tests call the Sta functions
// directly and learn of failure from status codes and StaLastError. The later ones go through
// StaDesignData, which wraps an open handle and reports failure as false with a text in LastError.
// They share a fixture that makes a new 3 by 4 file for each test, and the refusal table builds on
// that same fixture.
struct AbandonCase {
    const char* name;
    std::function<void(StaHandle)> use;
};

class StaAbandonTest : public ::testing::TestWithParam<AbandonCase> {};

TEST_P(StaAbandonTest, LeavesTheFileAsLastCommittedAndReleasesIt) {
    TempFolder folder;
    const std::string path = folder.Path("design.sta");
    MakeSampleFile(path, 3, 1500);
    const StaHandle h = StaOpenFile(path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    GetParam().use(h);
    // Read after the changes but before the abandon, so that any difference found below was
    // written by StaAbandonFile itself.
    const std::string committed = ReadBytes(path);
    ASSERT_EQ(StaAbandonFile(h), StaOk);
    EXPECT_TRUE(ReadBytes(path) == committed);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"design.sta"});
    // The handle is dead once abandoned: an ordinary call and a second abandon must both report a
    // bad handle and not act on some other file.
    EXPECT_EQ(StaGetNVars(h), StaErrHandle);
    EXPECT_EQ(StaAbandonFile(h), StaErrHandle);
    // Released: the file opens again.
    const StaHandle again = StaOpenFile(path.c_str());
    ASSERT_NE(again, 0) << StaLastError();
    EXPECT_EQ(StaGetNVars(again), 3);
    EXPECT_EQ(StaCloseFile(again), StaOk);
}

// Applies each kind of edit in an order where the numbers fit. Variable 4 follows the three
// existing ones and is filled for all 1500 cases. Deleting 10 cases leaves 1490, so adding 3000
// after case 1490 appends them at the end.
void ChangeEverything(StaHandle h) {
    StaAddVars(h, 3, 1);
    StaSetVarName(h, 4, "EREDMENY");
    for (std::int32_t c = 1; c <= 1500; ++c) {
        StaSetData(h, 4, c, c);
    }
    StaSetData(h, 1, 1, -1.0);
    StaDeleteCases(h, 1, 10);
    StaAddCases(h, 1490, 3000);
}

INSTANTIATE_TEST_SUITE_P(Uses, StaAbandonTest,
                         ::testing::Values(AbandonCase{"NothingDone", [](StaHandle) {}},
                                           AbandonCase{"OnlyRead",
                                                       [](StaHandle h) { Cell(h, 3, 1500); }},
                                           AbandonCase{"EveryKindOfChange", ChangeEverything}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StaAbandon, KeepsWhatAFlushCommitted) {
    TempFolder folder;
    const std::string path = folder.Path("log.sta");
    MakeSampleFile(path, 2, 3);
    StaHandle h = StaOpenFile(path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    ASSERT_EQ(StaSetData(h, 2, 2, 42.0), StaOk);
    ASSERT_EQ(StaFlush(h), StaOk) << StaLastError();
    // Changed after the flush, so this is the only edit the abandon may drop. On reopening, cell
    // (2, 2) holds 42.0 while (2, 3) is back at its sample value.
    ASSERT_EQ(StaSetData(h, 2, 3, 43.0), StaOk);
    ASSERT_EQ(StaAbandonFile(h), StaOk);
    h = StaOpenFile(path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    EXPECT_EQ(Cell(h, 2, 2), 42.0);
    EXPECT_EQ(Cell(h, 2, 3), SampleValue(2, 3));
    EXPECT_EQ(StaCloseFile(h), StaOk);
}

TEST(StaAbandon, RefusesAnUnknownHandleWithAMessage) {
    EXPECT_EQ(StaGetNVars(-7777), StaErrHandle); // a text to tell a stale one from a new one
    const std::string stale = StaLastError();
    EXPECT_EQ(StaAbandonFile(4'242'424), StaErrHandle);
    EXPECT_NE(StaLastError(), stale);
    EXPECT_NE(StaLastError().find("4242424"), std::string::npos) << StaLastError();
}

// The adapter through which the engine's series loops reach a file.
class StaDesignDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        MakeSampleFile(path, 3, 4);
        // The adapter sits in an optional because it needs an open handle, and there is no file to
        // open until MakeSampleFile has written it.
        design.emplace(StaOpenFile(path.c_str()));
    }
    void TearDown() override {
        // Runs also after tests that have already committed or abandoned, so a repeated Abandon
        // has to be harmless.
        if (design) {
            design->Abandon();
        }
    }

    TempFolder folder;
    // Members are initialised in the order they are declared, so folder must stay above path,
    // which calls it. They are destroyed in reverse, so the adapter goes before the folder.
    std::string path = folder.Path("design.sta");
    std::optional<StaDesignData> design;
};

TEST_F(StaDesignDataTest, ReadsWritesAndAddsANamedVariable) {
    EXPECT_EQ(design->VariableCount(), 3);
    EXPECT_EQ(design->CaseCount(), 4);
    double value = 0;
    ASSERT_TRUE(design->ReadCell(2, 3, value)) << design->LastError();
    EXPECT_EQ(value, SampleValue(2, 3));
    ASSERT_TRUE(design->AddVariable("EREDMENY")) << design->LastError();
    ASSERT_TRUE(design->WriteCell(4, 4, 1.5)) << design->LastError();
    ASSERT_TRUE(design->Commit()) << design->LastError();

    // Reads back through a new handle, so the checks see what Commit put into the file and not
    // what the adapter remembers.
    const StaHandle h = StaOpenFile(path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    EXPECT_EQ(Name(h, 4), "EREDMENY");
    EXPECT_EQ(Cell(h, 4, 4), 1.5);
    // Only case 4 of the new variable was written. Its other cells must read as NaN, not as zero.
    EXPECT_TRUE(std::isnan(Cell(h, 4, 1)));
    EXPECT_EQ(StaCloseFile(h), StaOk);
}

TEST_F(StaDesignDataTest, AbandonDropsTheChanges) {
    const std::string before = ReadBytes(path);
    ASSERT_TRUE(design->AddVariable("EREDMENY")) << design->LastError();
    ASSERT_TRUE(design->WriteCell(4, 1, 1.5)) << design->LastError();
    design->Abandon();
    EXPECT_TRUE(ReadBytes(path) == before);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"design.sta"});
}

// A cell address outside the 3 by 4 sample file. Both numbers are 64-bit so that they can exceed
// narrower types: 5,000,000,000 cut to 32 bits would be 705,032,704, and the message would then
// name a case nobody asked for.
struct CellRefusal {
    const char* name;
    std::int64_t variable;
    std::int64_t caseNumber;
    const char* named; // the number the message must name, not a wrapped one
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in Test a second time.
class StaDesignDataRefusal : public StaDesignDataTest,
                             public ::testing::WithParamInterface<CellRefusal> {};

TEST_P(StaDesignDataRefusal, NamesTheTrueNumber) {
    const CellRefusal& c = GetParam();
    double value = 0;
    EXPECT_FALSE(design->ReadCell(c.variable, c.caseNumber, value));
    EXPECT_NE(design->LastError().find(c.named), std::string::npos) << design->LastError();
    // Writing is tried at the same address as reading, since each must check its range and name
    // the number itself. Variable 4 and case 5 are the first ones past the end.
    EXPECT_FALSE(design->WriteCell(c.variable, c.caseNumber, 1.0));
    EXPECT_NE(design->LastError().find(c.named), std::string::npos) << design->LastError();
}

INSTANTIATE_TEST_SUITE_P(
    Cells, StaDesignDataRefusal,
    ::testing::Values(CellRefusal{"VariablePastSixteenBits", 40'000, 1, "(40000)"},
                      CellRefusal{"VariableJustPastTheFile", 4, 1, "(4)"},
                      CellRefusal{"VariableZero", 0, 1, "(0)"},
                      CellRefusal{"CasePastThirtyTwoBits", 1, 5'000'000'000, "(5000000000)"},
                      CellRefusal{"CaseJustPastTheFile", 1, 5, "(5)"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
