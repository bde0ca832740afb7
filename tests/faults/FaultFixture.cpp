/*
 * Builds the command lines and the design file that the fault tests start from, and judges the
 * data files left afterwards. Designs are made by the real import command, so they have the layout
 * the program itself writes. The two judging functions reopen a file through the library, compare
 * it case by case and close it again, returning the first mismatch as an assertion result for the
 * caller to report.
 */
#include "FaultFixture.h"

#include "MeasurementLogRecord.h"
#include "StaFile.h"

#include <cmath>
#include <filesystem>

std::vector<std::string> FaultTest::Cli(const std::vector<std::string>& arguments) {
    // The program comes first because ChildProcess executes argv[0] as a path, without searching
    // PATH.
    std::vector<std::string> argv{MERESSZIM_CLI};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

std::vector<std::string> FaultTest::LogWriter(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{MERESSZIM_LOG_WRITER};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

void FaultTest::MakeDesign(const std::string& name, int cases) const {
    // Shipped ranges: x1 0..240, x2 210..490, x3 0..100.
    std::string csv = "X1,X2,X3\n";
    for (int c = 0; c < cases; ++c) {
        // The remainders keep each factor in its range at any case count: c = 241 gives 0, 451 and
        // 39. The periods 241, 281 and 101 differ, so the columns do not repeat together.
        csv += std::to_string(c % 241) + "," + std::to_string(210 + c % 281) + "," +
               std::to_string(c % 101) + "\n";
    }
    WriteBytes(Path(name + ".csv"), csv);
    const ChildResult import = RunToEnd(Cli({"import", Path(name + ".csv"), Path(name)}));
    // A failed ASSERT leaves this function but not the calling test, which goes on with its next
    // statement.
    ASSERT_EQ(import.exitCode, 0) << import.err;
    // The source is removed so that a later listing of the folder shows the design without it.
    std::filesystem::remove(Path(name + ".csv"));
}

::testing::AssertionResult LogHoldsWholeRecords(const std::string& path, int acknowledged) {
    const StaHandle h = StaOpenFile(path.c_str());
    if (h == 0) {
        return ::testing::AssertionFailure() << "cannot reopen: " << StaLastError();
    }
    const std::int32_t cases = StaGetNCases(h);
    auto result = ::testing::AssertionSuccess();
    // One case more than acknowledged is required, for the empty case at the end. After 3
    // acknowledged records 4 cases are enough; 6 also pass if cases 4 and 5 are whole, since a
    // record can be flushed before its acknowledgement is read.
    if (StaGetNVars(h) != MeasurementLogVariables || cases < acknowledged + 1) {
        result = ::testing::AssertionFailure()
                 << StaGetNVars(h) << " variables, " << cases << " cases after " << acknowledged
                 << " acknowledged records";
    }
    // The break below leaves just the inner loop; testing `result` here ends the outer one, so the
    // first bad case is the one reported.
    for (std::int32_t c = 1; result && c <= cases; ++c) {
        for (std::int16_t v = 1; v <= MeasurementLogVariables; ++v) {
            double value = 0;
            StaGetData(h, v, c, &value);
            const bool wanted = c < cases ? value == MeasurementLogValue(v, c) : std::isnan(value);
            if (!wanted) {
                result = ::testing::AssertionFailure() << "case " << c << " of " << cases
                                                       << ", variable " << v << " holds " << value;
                break;
            }
        }
    }
    StaCloseFile(h);
    return result;
}

::testing::AssertionResult DesignUnchangedOrComplete(const std::string& path,
                                                     const std::string& before, int cases) {
    // The bytes are compared before the file is opened, because opening can itself change it.
    if (ReadBytes(path) == before) {
        return ::testing::AssertionSuccess();
    }
    const StaHandle h = StaOpenFile(path.c_str());
    if (h == 0) {
        return ::testing::AssertionFailure() << "changed and cannot reopen: " << StaLastError();
    }
    // Opening rolled back a hot journal: the design must now be exactly as before.
    if (StaGetNVars(h) == 3) {
        // The handle is closed before the bytes are read again, so the comparison sees the file as
        // the library leaves it.
        StaCloseFile(h);
        return ReadBytes(path) == before
                   ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure() << "rolled back, but not to the same bytes";
    }
    char name[64] = {};
    StaGetVarName(h, 4, name, sizeof name);
    auto result = ::testing::AssertionSuccess();
    // With more than the three factors present, the run must have committed everything: the fourth
    // variable, its name and the full number of cases.
    if (StaGetNVars(h) != 4 || StaGetNCases(h) != cases || std::string(name) != "EREDMENY") {
        result = ::testing::AssertionFailure() << "changed but incomplete: " << StaGetNVars(h)
                                               << " variables, " << StaGetNCases(h) << " cases";
    }
    for (std::int32_t c = 1; result && c <= cases; ++c) {
        double value = 0;
        StaGetData(h, 4, c, &value);
        if (value == 0 || std::isnan(value)) {
            result = ::testing::AssertionFailure() << "result of case " << c << " is " << value;
        }
    }
    StaCloseFile(h);
    return result;
}
