// The operations of the data-file library on good files: shape changes, names, cells, and
// what survives a close and reopen.
#include "StaFile.h"
#include "StaTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Gives each test its own folder and one handle that is closed for it. A test that closes handle_
// itself sets it to 0 or opens the file again, so that TearDown does not close it twice.
class StaFileTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT has left the test early, and before folder_ is destroyed, so the
    // file is closed by the time its folder object goes.
    void TearDown() override {
        if (handle_ != 0) {
            StaCloseFile(handle_);
        }
    }
    // Puts the handle in handle_, where TearDown finds it. The check is an EXPECT because the
    // ASSERT macros cannot be used in a function that returns a value.
    StaHandle Open(const std::string& path) {
        handle_ = StaOpenFile(path.c_str());
        EXPECT_NE(handle_, 0) << StaLastError();
        return handle_;
    }
    // Closes and opens again, so that every later check reads what the file holds.
    StaHandle Reopen(const std::string& path) {
        // The close commits what is still pending, so changes made without a flush are in the file
        // by the time it is opened again.
        EXPECT_EQ(StaCloseFile(handle_), StaOk) << StaLastError();
        return Open(path);
    }

    TempFolder folder_;
    // 0 means that nothing is open, the same value that a failed open or create returns.
    StaHandle handle_ = 0;
};

TEST_F(StaFileTest, CreatedFileHasNumberedNamesAndEmptyCellsAndLeavesNoJournal) {
    const std::string path = folder_.Path("new.sta");
    handle_ = StaCreateFile(3, 2, path.c_str());
    ASSERT_NE(handle_, 0) << StaLastError();
    Reopen(path);
    EXPECT_EQ(StaGetNVars(handle_), 3);
    EXPECT_EQ(StaGetNCases(handle_), 2);
    for (std::int16_t v = 1; v <= 3; ++v) {
        EXPECT_EQ(Name(handle_, v), "VAR" + std::to_string(v));
        for (std::int32_t c = 1; c <= 2; ++c) {
            EXPECT_TRUE(std::isnan(Cell(handle_, v, c)));
        }
    }
    // Closed before the folder is listed, because the test is about what remains beside the file
    // once nobody has it open.
    ASSERT_EQ(StaCloseFile(handle_), StaOk);
    handle_ = 0;
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"new.sta"});
}

// The old file has 4 variables and 10 cases and the new one 1 and 1, so either count would show if
// something of the old contents came through.
TEST_F(StaFileTest, CreateReplacesAnExistingFileWithoutLeftovers) {
    const std::string path = folder_.Path("design.sta");
    MakeSampleFile(path, 4, 10);
    handle_ = StaCreateFile(1, 1, path.c_str());
    ASSERT_NE(handle_, 0) << StaLastError();
    EXPECT_EQ(StaGetNVars(handle_), 1);
    EXPECT_EQ(StaGetNCases(handle_), 1);
    ASSERT_EQ(StaCloseFile(handle_), StaOk);
    handle_ = 0;
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"design.sta"});
}

struct AddVarsCase {
    const char* name;
    // The new variables go in behind the one with this number; 0 puts them before the first.
    std::int16_t after;
    std::int16_t count;
    std::vector<std::string> names; // V<n> were there before, VAR<n> are new
};

class StaAddVarsTest : public StaFileTest, public ::testing::WithParamInterface<AddVarsCase> {};

// Rebuilds the expected contents from the names. In the InTheMiddle row two variables go in after
// V1: they stand at 2 and 3 and are named VAR2 and VAR3 after those places, while the old V2 moves
// to 4 and keeps its name and cells.
TEST_P(StaAddVarsTest, InsertsEmptyVariablesAndMovesLaterOnesUp) {
    const AddVarsCase& row = GetParam();
    const std::string path = folder_.Path("vars.sta");
    MakeSampleFile(path, 3, 2);
    Open(path);
    ASSERT_EQ(StaAddVars(handle_, row.after, row.count), StaOk) << StaLastError();
    Reopen(path);
    ASSERT_EQ(StaGetNVars(handle_), static_cast<std::int16_t>(row.names.size()));
    for (std::size_t i = 0; i < row.names.size(); ++i) {
        const auto v = static_cast<std::int16_t>(i + 1);
        EXPECT_EQ(Name(handle_, v), row.names[i]) << "variable " << v;
        const std::string& name = row.names[i];
        for (std::int32_t c = 1; c <= 2; ++c) {
            // Old names are V and a digit, so the longer prefix picks out the new variables, whose
            // cells must be empty.
            if (name.starts_with("VAR")) {
                EXPECT_TRUE(std::isnan(Cell(handle_, v, c))) << name;
            } else {
                // The number in the name is the variable's old place, and the sample values go by
                // that: V2, now at place 4, must still hold the values of variable 2.
                EXPECT_EQ(Cell(handle_, v, c), SampleValue(std::stoi(name.substr(1)), c)) << name;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Positions, StaAddVarsTest,
    ::testing::Values(AddVarsCase{"AtFront", 0, 1, {"VAR1", "V1", "V2", "V3"}},
                      AddVarsCase{"InTheMiddle", 1, 2, {"V1", "VAR2", "VAR3", "V2", "V3"}},
                      AddVarsCase{"AtEnd", 3, 1, {"V1", "V2", "V3", "VAR4"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Case shape changes over a file of several storage blocks, so that moved cells cross block
// boundaries; `expected` lists, per remaining case, the original case number or 0 for new.
struct CaseShapeCase {
    const char* name;
    std::function<StaStatus(StaHandle)> change;
    // A function and not a list, so that the thousands of numbers are built when the row runs and
    // not when the suite is registered.
    std::function<std::vector<std::int32_t>()> expected;
};

// The rows below also use fixed numbers that fit 2500 cases, such as deleting 1 to 2000 and then
// adding after case 500. They have to change along with it.
constexpr std::int32_t ShapeCases = 2500;

// The case numbers from the first to the last, both included; a start beyond the end gives an
// empty list.
std::vector<std::int32_t> Original(std::int32_t from, std::int32_t to) {
    std::vector<std::int32_t> cases;
    for (std::int32_t c = from; c <= to; ++c) {
        cases.push_back(c);
    }
    return cases;
}

// Joins the parts in the order given, so that a row's expected list reads like the file: kept
// cases and zeros for new ones, from front to back.
std::vector<std::int32_t> Concat(std::vector<std::vector<std::int32_t>> parts) {
    std::vector<std::int32_t> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

class StaCaseShapeTest : public StaFileTest, public ::testing::WithParamInterface<CaseShapeCase> {};

// Applies the row's change, reopens the file and compares each case with the list. When entry i
// names an original case, both variables must hold that case's sample values at place i + 1; when
// it is 0, both must be empty.
TEST_P(StaCaseShapeTest, KeepsEveryCellInItsCaseAfterReopen) {
    const CaseShapeCase& row = GetParam();
    const std::string path = folder_.Path("cases.sta");
    MakeSampleFile(path, 2, ShapeCases);
    Open(path);
    ASSERT_EQ(row.change(handle_), StaOk) << StaLastError();
    Reopen(path);
    const std::vector<std::int32_t> expected = row.expected();
    // For DeleteAll the list is empty, so this count of 0 is the whole check: a file without cases
    // has to open again.
    ASSERT_EQ(StaGetNCases(handle_), static_cast<std::int32_t>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto c = static_cast<std::int32_t>(i + 1);
        for (std::int16_t v = 1; v <= 2; ++v) {
            const double cell = Cell(handle_, v, c);
            if (expected[i] == 0) {
                // ASSERT stops at the first wrong cell. One misplaced case shifts all those behind
                // it and would otherwise print thousands of failures.
                ASSERT_TRUE(std::isnan(cell)) << "case " << c;
            } else {
                ASSERT_EQ(cell, SampleValue(v, expected[i])) << "case " << c;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StaCaseShapeTest,
    ::testing::Values(
        CaseShapeCase{"AddAtFront", [](StaHandle h) { return StaAddCases(h, 0, 3); },
                      [] {
                          // Gives 2503 cases, with the old case 1 now at 4.
                          return Concat({{0, 0, 0}, Original(1, ShapeCases)});
                      }},
        CaseShapeCase{"AddInTheMiddle", [](StaHandle h) { return StaAddCases(h, 1500, 2); },
                      [] {
                          // The old case 1500 stays where it is and 1501 moves to 1503, so the cut
                          // falls right behind the given number.
                          return Concat({Original(1, 1500), {0, 0}, Original(1501, ShapeCases)});
                      }},
        CaseShapeCase{"AddAtEnd", [](StaHandle h) { return StaAddCases(h, ShapeCases, 1); },
                      [] {
                          return Concat({Original(1, ShapeCases), {0}});
                      }},
        CaseShapeCase{"DeleteOne", [](StaHandle h) { return StaDeleteCases(h, 7, 7); },
                      [] {
                          // Both ends of the range are deleted, so 7 to 7 removes one case and the
                          // old case 8 becomes case 7.
                          return Concat({Original(1, 6), Original(8, ShapeCases)});
                      }},
        CaseShapeCase{"DeleteRangeAcrossBlocks",
                      [](StaHandle h) { return StaDeleteCases(h, 1000, 2100); },
                      [] {
                          // 1000 to 2100 are 1101 cases, which leaves 1399; the old case 2101
                          // becomes case 1000.
                          return Concat({Original(1, 999), Original(2101, ShapeCases)});
                      }},
        CaseShapeCase{"DeleteTailDropsBlocks",
                      [](StaHandle h) { return StaDeleteCases(h, 10, ShapeCases); },
                      [] { return Original(1, 9); }},
        CaseShapeCase{"DeleteAll", [](StaHandle h) { return StaDeleteCases(h, 1, ShapeCases); },
                      [] { return std::vector<std::int32_t>{}; }},
        CaseShapeCase{"DeleteThenAddBack",
                      [](StaHandle h) {
                          // 500 cases are left after the delete, so adding after 500 appends at
                          // the end. This works only if the second call sees the new count. A
                          // failed delete is returned as it is, so that the test shows its status.
                          const StaStatus s = StaDeleteCases(h, 1, 2000);
                          return s != StaOk ? s : StaAddCases(h, 500, 1);
                      },
                      [] {
                          return Concat({Original(2001, 2500), {0}});
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StaFileTest, MeasurementLogAppendsFlushedCasesAcrossABlockBoundary) {
    const std::string path = folder_.Path("log.sta");
    handle_ = StaCreateFile(2, 1, path.c_str());
    ASSERT_NE(handle_, 0) << StaLastError();
    // Records flushed one by one from just before the end of the first storage block on; the
    // ones before are flushed together to keep the test quick (each flush is two fsyncs).
    constexpr std::int32_t records = 1040;
    constexpr std::int32_t flushedOneByOne = 1015;
    // At the start of round n the file has n cases, of which the last is still empty. The round
    // fills that one and appends the next, as a log does that keeps a free record at its end.
    for (std::int32_t n = 1; n <= records; ++n) {
        ASSERT_EQ(StaGetNCases(handle_), n);
        ASSERT_EQ(StaSetData(handle_, 1, n, n), StaOk);
        ASSERT_EQ(StaSetData(handle_, 2, n, -n), StaOk);
        ASSERT_EQ(StaAddCases(handle_, n, 1), StaOk);
        // Holds for rounds 1015 to 1040, so 26 of the 1040 records are flushed on their own.
        if (n >= flushedOneByOne) {
            ASSERT_EQ(StaFlush(handle_), StaOk) << StaLastError();
        }
    }
    // The last round left an empty case 1041 behind, which goes so that the file holds the records
    // alone.
    ASSERT_EQ(StaDeleteCases(handle_, records + 1, records + 1), StaOk);
    Reopen(path);
    ASSERT_EQ(StaGetNCases(handle_), records);
    for (std::int32_t n = 1; n <= records; ++n) {
        ASSERT_EQ(Cell(handle_, 1, n), n);
        ASSERT_EQ(Cell(handle_, 2, n), -n);
    }
}

// Compares bit patterns and not values, because -0.0 == 0.0 is true and a NaN is not equal to
// itself: a lost sign would pass unseen, and a correct empty cell would fail.
TEST_F(StaFileTest, CellsKeepTheirExactBitsAndNaNMeansEmpty) {
    const double values[] = {0.1,
                             -0.0,
                             1e-300,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::signaling_NaN(),
                             -std::numeric_limits<double>::quiet_NaN()};
    const std::string path = folder_.Path("bits.sta");
    handle_ = StaCreateFile(1, std::size(values), path.c_str());
    ASSERT_NE(handle_, 0) << StaLastError();
    for (std::size_t i = 0; i < std::size(values); ++i) {
        ASSERT_EQ(StaSetData(handle_, 1, static_cast<std::int32_t>(i + 1), values[i]), StaOk);
    }
    Reopen(path);
    // The one pattern expected for an empty cell. The signaling and the negative NaN in the list
    // both have to come back as this one, while the other values keep their own bits.
    const std::uint64_t quietNaN = Bits(std::numeric_limits<double>::quiet_NaN());
    for (std::size_t i = 0; i < std::size(values); ++i) {
        const double cell = Cell(handle_, 1, static_cast<std::int32_t>(i + 1));
        EXPECT_EQ(Bits(cell), std::isnan(values[i]) ? quietNaN : Bits(values[i])) << "row " << i;
    }
}

TEST_F(StaFileTest, NamesRoundTripAsGivenBytes) {
    // The fourth name is not valid UTF-8 and must come back unchanged, so names may not be
    // converted or rejected by encoding. The last has 63 bytes, the longest that is accepted; the
    // refusal rows try 64.
    const std::string names[] = {"Hőfok", "", "EREDMENY", "\xF5r\xE9s", std::string(63, 'n')};
    const std::string path = folder_.Path("names.sta");
    handle_ = StaCreateFile(std::size(names), 1, path.c_str());
    ASSERT_NE(handle_, 0) << StaLastError();
    for (std::size_t i = 0; i < std::size(names); ++i) {
        ASSERT_EQ(StaSetVarName(handle_, static_cast<std::int16_t>(i + 1), names[i].c_str()),
                  StaOk);
    }
    Reopen(path);
    for (std::size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(Name(handle_, static_cast<std::int16_t>(i + 1)), names[i]);
    }
}

struct CutCase {
    // Names the test row, since name below is the text that the variable gets.
    const char* label;
    std::string name;
    // The size told to the library, with the terminating NUL counted in: 10 leaves room for 9
    // bytes of text.
    std::size_t bufferSize;
    std::string expected;
};

class StaNameCutTest : public StaFileTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(StaNameCutTest, WritesAWholeCharacterPrefixAndNothingPastTheBuffer) {
    const CutCase& row = GetParam();
    handle_ = StaCreateFile(1, 1, folder_.Path("cut.sta").c_str());
    ASSERT_NE(handle_, 0) << StaLastError();
    ASSERT_EQ(StaSetVarName(handle_, 1, row.name.c_str()), StaOk);
    // Larger than any size in the rows, so a write past the stated size still lands inside the
    // array, where the loop below can see it.
    char buffer[80];
    std::memset(buffer, '#', sizeof buffer);
    ASSERT_EQ(StaGetVarName(handle_, 1, buffer, row.bufferSize), StaOk);
    // Reads up to the first NUL. A missing terminator would show as well, since the text would run
    // on into the # filler.
    EXPECT_EQ(std::string(buffer), row.expected);
    for (std::size_t i = row.bufferSize; i < sizeof buffer; ++i) {
        ASSERT_EQ(buffer[i], '#') << "byte " << i << " written past the buffer";
    }
}

// In the halving row, "Hőmérs" takes 8 of the 9 bytes and the next é needs two, so the cut comes
// before it. "Mérőfej" takes exactly 9 and stays whole. Text in a single-byte code page has no
// whole characters to keep together, so there the cut falls at the byte limit, and size 4 gives 3
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Buffers, StaNameCutTest,
    ::testing::Values(CutCase{"FitsExactly", "ABCDEFGHI", 10, "ABCDEFGHI"},
                      CutCase{"AsciiCut", "ABCDEFGHIJKL", 10, "ABCDEFGHI"},
                      CutCase{"TwoByteLetterNotHalved", "Hőmérséklet", 10, "Hőmérs"},
                      CutCase{"TwoByteLettersFitExactly", "Mérőfej", 10, "Mérőfej"},
                      CutCase{"FourByteCharacterNotHalved", "abcdef\xF0\x9F\x98\x80", 10, "abcdef"},
                      CutCase{"OnlyRoomForTheNul", "Hőfok", 1, ""},
                      CutCase{"SingleByteCodePageCutPerByte", "\xF5\xF5\xF5\xF5\xF5\xF5", 4,
                              "\xF5\xF5\xF5"},
                      // Bytes past 0xF4 and overlong forms start no character, even when
                      // continuation bytes follow.
                      CutCase{"NoLeadPastF4",
                              "ab\xF5\x80\x80"
                              "c",
                              4, "ab\xF5"},
                      CutCase{"OverlongCutPerByte",
                              "ab\xE0\x80\x80"
                              "c",
                              4, "ab\xE0"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(StaFileTest, FlushKeepsAndDiscardDropsEverythingSinceTheLastCommit) {
    const std::string path = folder_.Path("discard.sta");
    MakeSampleFile(path, 2, 3);
    Open(path);
    ASSERT_EQ(StaSetData(handle_, 1, 1, 42.0), StaOk);
    // The commit that the discard goes back to: 42.0 is behind it and must stay, while the four
    // changes that follow must all go.
    ASSERT_EQ(StaFlush(handle_), StaOk) << StaLastError();
    ASSERT_EQ(StaSetData(handle_, 1, 2, 43.0), StaOk);
    ASSERT_EQ(StaAddVars(handle_, 0, 1), StaOk);
    ASSERT_EQ(StaAddCases(handle_, 1, 5), StaOk);
    // After the insertion at the front, variable 2 is the old V1, so the discard has to undo the
    // move and the new name together.
    ASSERT_EQ(StaSetVarName(handle_, 2, "changed"), StaOk);
    ASSERT_EQ(StaDiscardChanges(handle_), StaOk) << StaLastError();

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "after discard" : "after reopen");
        EXPECT_EQ(StaGetNVars(handle_), 2);
        EXPECT_EQ(StaGetNCases(handle_), 3);
        EXPECT_EQ(Name(handle_, 1), "V1");
        EXPECT_EQ(Cell(handle_, 1, 1), 42.0);
        EXPECT_EQ(Cell(handle_, 1, 2), SampleValue(1, 2));
        // The first pass checks the open handle right after the discard. This reopen then lets the
        // second pass make the same checks on what the file holds.
        Reopen(path);
    }
}

TEST_F(StaFileTest, SeriesRunAppendsAResultVariable) {
    const std::string path = folder_.Path("series.sta");
    MakeSampleFile(path, 3, 2000);
    Open(path);
    ASSERT_EQ(StaAddVars(handle_, 3, 1), StaOk);
    ASSERT_EQ(StaSetVarName(handle_, 4, "EREDMENY"), StaOk);
    for (std::int32_t c = 1; c <= 2000; ++c) {
        // Reads two columns and writes a third through the same handle while the new variable is
        // still uncommitted, so pending changes may not disturb the reads.
        ASSERT_EQ(StaSetData(handle_, 4, c, Cell(handle_, 1, c) + Cell(handle_, 3, c)), StaOk);
    }
    Reopen(path);
    ASSERT_EQ(StaGetNVars(handle_), 4);
    EXPECT_EQ(Name(handle_, 4), "EREDMENY");
    for (std::int32_t c = 1; c <= 2000; ++c) {
        // The sums can be compared exactly, because both sides add the same two doubles in the
        // same order.
        ASSERT_EQ(Cell(handle_, 4, c), SampleValue(1, c) + SampleValue(3, c));
        // Variable 2 took no part in the run, so a write that went to the wrong column would show
        // here.
        ASSERT_EQ(Cell(handle_, 2, c), SampleValue(2, c));
    }
}

// Every call that must be refused, on a file with 2 variables and 3 cases; none may change it.
struct RefusalCase {
    const char* name;
    std::function<StaStatus(StaHandle)> call;
    StaStatus expected;
};

class StaRefusalTest : public StaFileTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(StaRefusalTest, ReturnsTheStatusWithAMessageAndChangesNothing) {
    const RefusalCase& row = GetParam();
    const std::string path = folder_.Path("refuse.sta");
    MakeSampleFile(path, 2, 3);
    Open(path);
    // The text is kept from one failure to the next: start from a known one, so that a
    // refusal that says nothing cannot pass on an earlier failure's text.
    ASSERT_EQ(StaGetNVars(-7777), StaErrHandle);
    const std::string earlier = StaLastError();
    // Each row gets the live handle. Rows about bad handles use 0 or a number 1000 higher, and the
    // others pass it on with one bad argument.
    EXPECT_EQ(row.call(handle_), row.expected);
    EXPECT_FALSE(StaLastError().empty());
    EXPECT_NE(StaLastError(), earlier);
    // The close would commit anything a refused call had changed before it gave up, so the checks
    // after the reopen would find it.
    Reopen(path);
    EXPECT_EQ(StaGetNVars(handle_), 2);
    EXPECT_EQ(StaGetNCases(handle_), 3);
    EXPECT_EQ(Name(handle_, 1), "V1");
    EXPECT_EQ(Cell(handle_, 2, 3), SampleValue(2, 3));
}

// Supplies a proper place for the value, so that a refusal can only be due to the handle, the
// variable or the case.
StaStatus GetInto(StaHandle h, std::int16_t v, std::int32_t c) {
    double value = 0;
    return StaGetData(h, v, c, &value);
}

// Does the same for names, with a buffer that is large enough for the names in the sample file.
StaStatus NameInto(StaHandle h, std::int16_t v) {
    char buffer[10];
    return StaGetVarName(h, v, buffer, sizeof buffer);
}

// Several numbers lie just past an edge: the file has variables 1 to 2 and cases 1 to 3, so 0, 3
// and 4 are the nearest wrong ones. Adding 32766 variables to 2 would make 32768, one more than a
// 16-bit count can hold.
INSTANTIATE_TEST_SUITE_P(
    Calls, StaRefusalTest,
    ::testing::Values(
        RefusalCase{"UnknownHandleGet", [](StaHandle h) { return GetInto(h + 1000, 1, 1); },
                    StaErrHandle},
        RefusalCase{"ZeroHandleSet", [](StaHandle) { return StaSetData(0, 1, 1, 1.0); },
                    StaErrHandle},
        RefusalCase{"UnknownHandleCounts",
                    [](StaHandle h) {
                        // Two calls share one row: the expected status comes out only when both
                        // refuse, and otherwise StaOk makes the row fail.
                        return StaGetNVars(h + 1000) == StaErrHandle &&
                                       StaGetNCases(h + 1000) == StaErrHandle
                                   ? StaErrHandle
                                   : StaOk;
                    },
                    StaErrHandle},
        RefusalCase{"UnknownHandleFlush", [](StaHandle h) { return StaFlush(h + 1000); },
                    StaErrHandle},
        RefusalCase{"UnknownHandleDiscard", [](StaHandle h) { return StaDiscardChanges(h + 1000); },
                    StaErrHandle},
        RefusalCase{"VariableZero", [](StaHandle h) { return GetInto(h, 0, 1); }, StaErrRange},
        RefusalCase{"VariablePastEnd", [](StaHandle h) { return StaSetData(h, 3, 1, 1.0); },
                    StaErrRange},
        RefusalCase{"NegativeVariable", [](StaHandle h) { return NameInto(h, -1); }, StaErrRange},
        RefusalCase{"CaseZero", [](StaHandle h) { return StaSetData(h, 1, 0, 1.0); }, StaErrRange},
        RefusalCase{"CasePastEnd", [](StaHandle h) { return GetInto(h, 1, 4); }, StaErrRange},
        RefusalCase{"NullValuePointer", [](StaHandle h) { return StaGetData(h, 1, 1, nullptr); },
                    StaErrArgument},
        RefusalCase{"NullNameBuffer", [](StaHandle h) { return StaGetVarName(h, 1, nullptr, 10); },
                    StaErrArgument},
        RefusalCase{"ZeroSizedNameBuffer",
                    [](StaHandle h) {
                        char buffer[1] = {'#'};
                        // The pointer is good but the stated size of 0 leaves no room even for the
                        // NUL, so nothing may be written and the call has to be refused.
                        return StaGetVarName(h, 1, buffer, 0);
                    },
                    StaErrArgument},
        RefusalCase{"NullName", [](StaHandle h) { return StaSetVarName(h, 1, nullptr); },
                    StaErrArgument},
        RefusalCase{"NameOneByteTooLong",
                    [](StaHandle h) { return StaSetVarName(h, 1, std::string(64, 'x').c_str()); },
                    StaErrName},
        RefusalCase{"AddVarsAfterPastEnd", [](StaHandle h) { return StaAddVars(h, 3, 1); },
                    StaErrRange},
        RefusalCase{"AddVarsZeroCount", [](StaHandle h) { return StaAddVars(h, 2, 0); },
                    StaErrRange},
        RefusalCase{"AddVarsNegativeCount", [](StaHandle h) { return StaAddVars(h, 2, -1); },
                    StaErrRange},
        RefusalCase{"AddVarsBeyondTheLimit", [](StaHandle h) { return StaAddVars(h, 2, 32766); },
                    StaErrRange},
        RefusalCase{"AddCasesAfterNegative", [](StaHandle h) { return StaAddCases(h, -1, 1); },
                    StaErrRange},
        RefusalCase{"AddCasesZeroCount", [](StaHandle h) { return StaAddCases(h, 3, 0); },
                    StaErrRange},
        RefusalCase{"AddCasesOverflowingTheCount",
                    [](StaHandle h) {
                        // 3 cases and this number make 2,147,483,648, one more than the 32-bit
                        // count can hold. A check that added them in 32 bits would itself
                        // overflow.
                        return StaAddCases(h, 3, std::numeric_limits<std::int32_t>::max() - 2);
                    },
                    StaErrRange},
        RefusalCase{"AddCasesBeyondMemory",
                    [](StaHandle h) {
                        // 32000 variables of 2^31 cases would need half a petabyte.
                        const StaStatus added = StaAddVars(h, 2, 32000);
                        // Returned as it is, so that a failure in the preparation shows as a wrong
                        // status and is not taken for the refusal under test.
                        if (added != StaOk) {
                            return added;
                        }
                        // Here the total is exactly 2,147,483,647, which still fits the count. The
                        // range check therefore passes, and memory is what is left to refuse the
                        // call.
                        const StaStatus status =
                            StaAddCases(h, 3, std::numeric_limits<std::int32_t>::max() - 3);
                        // The 32000 variables were added successfully and would be committed by
                        // the close, but the test expects the file to have 2 again.
                        StaDiscardChanges(h);
                        return status;
                    },
                    StaErrMemory},
        RefusalCase{"DeleteReversedRange", [](StaHandle h) { return StaDeleteCases(h, 3, 2); },
                    StaErrRange},
        RefusalCase{"DeletePastEnd", [](StaHandle h) { return StaDeleteCases(h, 2, 4); },
                    StaErrRange},
        RefusalCase{"DeleteFromZero", [](StaHandle h) { return StaDeleteCases(h, 0, 1); },
                    StaErrRange}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StaFileTest, AClosedHandleIsRefusedEverywhere) {
    const std::string path = folder_.Path("closed.sta");
    MakeSampleFile(path, 1, 1);
    // Kept in a local variable, so that handle_ stays 0 and TearDown does not try to close a
    // handle that this test has already closed.
    const StaHandle h = StaOpenFile(path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    ASSERT_EQ(StaCloseFile(h), StaOk);
    EXPECT_EQ(StaCloseFile(h), StaErrHandle);
    EXPECT_EQ(StaGetNVars(h), StaErrHandle);
    EXPECT_EQ(StaSetData(h, 1, 1, 1.0), StaErrHandle);
    EXPECT_EQ(StaAddCases(h, 1, 1), StaErrHandle);
    EXPECT_EQ(StaDeleteCases(h, 1, 1), StaErrHandle);
    EXPECT_EQ(StaSetVarName(h, 1, "x"), StaErrHandle);
    // A new open gets a new handle: the closed one stays invalid.
    handle_ = StaOpenFile(path.c_str());
    ASSERT_NE(handle_, 0);
    // If the number were used again, code that still held the old handle would read and write the
    // newly opened file without noticing.
    EXPECT_NE(handle_, h);
    EXPECT_EQ(StaGetNVars(h), StaErrHandle);
}

TEST(StaCreateArguments, RefusesBadCountsAndPaths) {
    TempFolder folder;
    const std::string path = folder.Path("x.sta");
    EXPECT_EQ(StaCreateFile(-1, 1, path.c_str()), 0);
    EXPECT_EQ(StaCreateFile(1, -1, path.c_str()), 0);
    EXPECT_EQ(StaCreateFile(1, 1, nullptr), 0);
    EXPECT_EQ(StaCreateFile(1, 1, ""), 0);
    // An existing folder given as the file: the create must not put anything in its place, and the
    // message has to say that it is a folder.
    EXPECT_EQ(StaCreateFile(1, 1, folder.Root().c_str()), 0);
    EXPECT_NE(StaLastError().find("mappa"), std::string::npos) << StaLastError();
    // The parent folder does not exist. The create has to fail and not make the folder, which the
    // last check would find.
    EXPECT_EQ(StaCreateFile(1, 1, folder.Path("missing/x.sta").c_str()), 0);
    EXPECT_EQ(StaOpenFile(nullptr), 0);
    // One check for all the attempts above: none of them may leave a file, a temporary file or a
    // folder behind.
    EXPECT_TRUE(folder.Entries().empty());
}

} // namespace
