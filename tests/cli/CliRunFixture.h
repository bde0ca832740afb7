// Runs the real meresszim-cli (or the same program with an injected configuration) in a
// temporary folder and collects its exit code and output.
#pragma once

#include "FileBytes.h"
#include "RunInFolder.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

class CliRunTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return folder_.Path(name); }

    static std::string Read(const std::string& path) { return ReadBytes(path); }
    void Write(const std::string& name, const std::string& bytes) const {
        WriteBytes(Path(name), bytes);
    }
    std::vector<std::string> Entries() const { return folder_.Entries(); }

    CliResult Cli(const std::string& arguments) const {
        return RunInFolder(dir_, program_, arguments);
    }

    TempFolder folder_;
    const std::string dir_ = folder_.Root();
    // The program Cli() runs: meresszim-cli as built (with the shipped table, series mode off).
    const char* program_ = MERESSZIM_CLI;
};
