// A private folder per fault test, the programs under test, and the small design the
// command-line cases run.
#pragma once

#include "ChildProcess.h"
#include "FileBytes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class FaultTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return folder_.Path(name); }
    const std::string& Folder() const { return folder_.Root(); }
    // Every entry of the folder, sorted: shows leftover journals and temporary files.
    std::vector<std::string> Entries() const { return folder_.Entries(); }

    // meresszim-cli with these arguments.
    static std::vector<std::string> Cli(const std::vector<std::string>& arguments);
    // The measurement-log child with these arguments.
    static std::vector<std::string> LogWriter(const std::vector<std::string>& arguments);

    // Imports a design of `cases` cases with factors inside their ranges as `name`.
    void MakeDesign(const std::string& name, int cases) const;

private:
    TempFolder folder_;
};

// What a reopened measurement log holds: the number of complete records, or a failure that
// names the first case that is neither a whole record nor the trailing empty case.
::testing::AssertionResult LogHoldsWholeRecords(const std::string& path, int acknowledged);

// A design after an interrupted run: byte-identical to `before`, or complete with an
// EREDMENY variable last and every result non-zero.
::testing::AssertionResult DesignUnchangedOrComplete(const std::string& path,
                                                     const std::string& before, int cases);
