// Two meresszim-cli processes on one design file, and a run killed midway, with Windows' own
// locks, temporaries and replaces (run under Wine). The program is the command line with the
// series mode on, beside this test.
#include "CliProcess.h"
#include "FileBytes.h"
#include "FileLock.h"
#include "StaFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::wstring Wide(const std::string& utf8) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), size);
    return wide;
}

std::wstring SeriesCli() {
    wchar_t self[MAX_PATH]{};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    return path.substr(0, path.rfind(L'\\') + 1) + L"cli_series_on.exe";
}

// Whether some process holds the file with the lock that every format shares.
bool HeldElsewhere(const std::string& path) {
    FileLock probe;
    return probe.Acquire(path, FileLockMode::Shared).problem == FileProblem::InUse;
}

class CliWindowsProcess : public ::testing::TestWithParam<const char*> {
protected:
    TempFolder folder;
    const std::string name = std::string("nagy") + GetParam();

    DWORD Cli(const std::string& arguments, std::string* output = nullptr) {
        CliProcess cli(SeriesCli(), Wide(arguments));
        EXPECT_TRUE(cli.Started());
        const DWORD code = cli.Wait();
        if (output != nullptr)
            *output = cli.Output();
        return code;
    }
    std::string Quoted(const std::string& file) const { return '"' + folder.Path(file) + '"'; }
};

TEST_P(CliWindowsProcess, SecondProcessIsRefusedAndAKilledRunLeavesTheFileWhole) {
    // A design of 300,000 runs, as a .sta file written here and turned into the format.
    const std::string sta = folder.Path("terv.sta");
    const StaHandle h = StaCreateFile(3, 300'000, sta.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    for (std::int32_t c = 1; c <= 300'000; ++c) {
        StaSetData(h, 1, c, c % 241);
        StaSetData(h, 2, c, 210 + c % 281);
        StaSetData(h, 3, c, c % 101);
    }
    ASSERT_EQ(StaCloseFile(h), StaOk);
    ASSERT_EQ(Cli("import " + Quoted("terv.sta") + ' ' + Quoted(name)), 0u);
    DeleteFileW(Wide(sta).c_str());
    const std::string before = ReadBytes(folder.Path(name));

    // The run is frozen as soon as it holds the file (its progress bar, which needs a console,
    // cannot be read under Wine); a second run is refused meanwhile; then the first is killed.
    std::string refusal;
    {
        CliProcess first(SeriesCli(), L"run " + Wide(Quoted(name)));
        ASSERT_TRUE(first.Started());
        // Looked at only while it is frozen, so that the look never meets its own locking.
        for (;;) {
            ASSERT_TRUE(first.Suspend()) << "the first run ended before it held the file";
            if (HeldElsewhere(folder.Path(name)))
                break;
            first.Resume();
            WaitForSingleObject(first.Handle(), 5);
        }
        EXPECT_EQ(Cli("run " + Quoted(name), &refusal), 4u) << refusal;
        EXPECT_EQ(first.Kill(), 9u) << "the first run ended before it was killed";
    }
    EXPECT_NE(refusal.find("használja"), std::string::npos) << refusal;
    EXPECT_TRUE(ReadBytes(folder.Path(name)) == before);
    // Windows has no unnamed temporaries: the killed run's may stay, until the next save.
    const auto left = folder.Entries();
    EXPECT_LE(left.size(), 2u) << ::testing::PrintToString(left);
    EXPECT_EQ(std::count(left.begin(), left.end(), name), 1);

    std::string output;
    EXPECT_EQ(Cli("run " + Quoted(name), &output), 0u) << output;
    EXPECT_TRUE(ReadBytes(folder.Path(name)) != before);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{name});
}

INSTANTIATE_TEST_SUITE_P(Formats, CliWindowsProcess,
                         ::testing::Values(".sta", ".csv", ".xlsx", ".ods"),
                         [](const auto& info) { return std::string(info.param + 1); });
} // namespace
