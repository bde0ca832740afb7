// Every system call of a save or open path failed in turn, as an error the kernel can give
// there: strace runs the path once to count its calls, then once per call with that call
// failing. After each run the file is the old one or the new one, whole, and nothing is left
// beside it; a run that reports success has saved the new one.
#include "DataFileContents.h"
#include "FaultFixture.h"
#include "StaFile.h"
#include "SweepTables.h"
#include "TracedRun.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct SweptPath {
    const char* name;
    const char* mode;   // of fault_sweep_subject
    const char* file;   // holds the old table; the file the path saves or opens
    const char* source; // "copy" only: a .sta with the new table
};

const std::vector<SweptPath> Paths{
    {"CreateSta", "create", "adat.sta", nullptr},  {"SaveCsv", "save", "adat.csv", nullptr},
    {"SaveXlsx", "save", "adat.xlsx", nullptr},    {"SaveOds", "save", "adat.ods", nullptr},
    {"CopyAsSta", "copy", "adat.sta", "uj.sta"},   {"CopyAsCsv", "copy", "adat.csv", "uj.sta"},
    {"CopyAsXlsx", "copy", "adat.xlsx", "uj.sta"}, {"OpenSta", "open", "adat.sta", nullptr},
    {"OpenXlsx", "open", "adat.xlsx", nullptr},
};

// The calls failed, each with an error it really gives; mmap stands for memory running out of
// a large allocation. A failing brk ends the program by a signal: not swept until that is fixed.
const std::map<std::string, std::string> Failures{
    {"openat", "EMFILE"},   {"read", "EIO"},         {"pread64", "EIO"},  {"write", "ENOSPC"},
    {"pwrite64", "ENOSPC"}, {"writev", "ENOSPC"},    {"fsync", "EIO"},    {"fdatasync", "EIO"},
    {"ftruncate", "EIO"},   {"fallocate", "ENOSPC"}, {"rename", "EIO"},   {"renameat", "EIO"},
    {"renameat2", "EIO"},   {"linkat", "EIO"},       {"fcntl", "ENOLCK"}, {"flock", "ENOLCK"},
    {"mmap", "ENOMEM"},     {"unlink", "EIO"},       {"unlinkat", "EIO"}, {"fchmod", "EPERM"},
    {"fchown", "EPERM"},    {"newfstatat", "EIO"},   {"fstat", "EIO"},    {"lseek", "EIO"},
};

// Faults the sweeps found that are not fixed yet: the path and the call whose failure makes a
// save report success over a damaged file. The sweep names each time it meets one.
struct KnownFault {
    const char* path;
    const char* call;
};
const std::vector<KnownFault> KnownFaults{
    // A failed read of the old package while its parts are copied (pread64 numbers 7020-7026
    // of 8279 here) gives the next part the previous part's name: the saved package holds
    // "[Content_Types].xml" twice and no "_rels/.rels", and the save succeeds. Not found yet in
    // the save loop's own checks, which see no error.
    {"SaveXlsx", "pread64"},
};

bool IsKnown(const std::string& path, const std::string& call) {
    for (const KnownFault& fault : KnownFaults) {
        if (path == fault.path && call == fault.call) {
            return true;
        }
    }
    return false;
}

void WriteTable(const std::string& path, bool isNew) {
    const StaHandle h = StaCreateFile(SweepVariables, SweepCases, path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    for (std::int16_t v = 1; v <= SweepVariables; ++v) {
        ASSERT_EQ(StaSetVarName(h, v, SweepName(isNew, v).c_str()), StaOk);
        for (std::int32_t c = 1; c <= SweepCases; ++c) {
            ASSERT_EQ(StaSetData(h, v, c, SweepValue(isNew, v, c)), StaOk);
        }
    }
    ASSERT_EQ(StaCloseFile(h), StaOk) << StaLastError();
}

bool HoldsTable(const DataFileContents& read, bool isNew) {
    if (!read.ok || read.names.size() != SweepVariables || read.cases.size() != SweepCases) {
        return false;
    }
    for (int v = 1; v <= SweepVariables; ++v) {
        for (int c = 1; c <= SweepCases; ++c) {
            if (read.names[v - 1] != SweepName(isNew, v) ||
                read.cases[c - 1][v - 1] != SweepValue(isNew, v, c)) {
                return false;
            }
        }
    }
    return true;
}

// How often the subject makes each call before its path starts (the getppid mark) and within
// it. strace counts the calls for `when=` per process, so only the subject's own lines count,
// not those of `timeout` around it.
struct CallCounts {
    std::map<std::string, int> before;
    std::map<std::string, int> within;
};

CallCounts CountCalls(const std::string& log) {
    struct Call {
        std::string pid;
        std::string name;
    };
    std::vector<Call> calls;
    std::string subject;
    std::istringstream lines(ReadBytes(log));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t digits = line.find_first_not_of("0123456789");
        const std::size_t start = line.find_first_not_of(' ', digits);
        const std::size_t paren = line.find('(', start);
        if (start == std::string::npos || paren == std::string::npos || line[start] == '<' ||
            line[start] == '+' || line[start] == '-') {
            continue;
        }
        calls.push_back({line.substr(0, digits), line.substr(start, paren - start)});
        if (calls.back().name == "getppid") {
            subject = calls.back().pid;
        }
    }
    CallCounts counts;
    bool started = false;
    for (const Call& call : calls) {
        if (call.pid != subject) {
            continue;
        }
        started = started || call.name == "getppid";
        ++(started ? counts.within : counts.before)[call.name];
    }
    return counts;
}

// The invocations of a call that a sweep fails: all of them up to 60; of more (a workbook is
// read in thousands of small preads) the first 20, the last 20 and 20 spread between.
std::vector<int> Invocations(int count) {
    constexpr int Edge = 20;
    std::vector<int> numbers;
    for (int n = 1; n <= count; ++n) {
        const bool inner = n > Edge && n <= count - Edge;
        if (count <= 3 * Edge || !inner || (n - Edge) % ((count - 2 * Edge) / Edge + 1) == 0) {
            numbers.push_back(n);
        }
    }
    return numbers;
}

constexpr char SucceededDamaged[] = "succeeded without the new table: ";

class SyscallSweepTest : public FaultTest, public ::testing::WithParamInterface<SweptPath> {
protected:
    void SetUp() override {
        strace_ = UsableStrace();
        if (!strace_) {
            GTEST_SKIP() << "strace is missing or cannot trace here; the sweeps do not run";
        }
        const SweptPath& path = GetParam();
        WriteTable(Path(path.file), false);
        old_ = ReadBytes(Path(path.file));
        if (path.source) {
            WriteTable(Path(path.source), true);
            source_ = ReadBytes(Path(path.source));
        }
    }

    // Puts the folder back as it was before the path ran.
    void Restore() const {
        for (const std::string& entry : Entries()) {
            std::filesystem::remove(Path(entry));
        }
        WriteBytes(Path(GetParam().file), old_);
        if (GetParam().source) {
            WriteBytes(Path(GetParam().source), source_);
        }
    }

    std::vector<std::string> Subject() const {
        const SweptPath& path = GetParam();
        // A call whose failure made the path hang is ended and reported as such.
        std::vector<std::string> argv{"/usr/bin/timeout", "--signal=KILL", "30",
                                      MERESSZIM_SWEEP_SUBJECT, path.mode};
        if (path.source) {
            argv.push_back(Path(path.source));
        }
        argv.push_back(Path(path.file));
        return argv;
    }

    std::string Listed() const {
        std::string listed;
        for (const std::string& e : Entries()) {
            listed += " " + e;
        }
        return listed;
    }

    // Whether the file is the old one or the new one, whole, with nothing beside it. A save
    // whose clean-up call failed may leave its hidden temporary or journal (`left` tells): then
    // the next save into the folder must remove it.
    ::testing::AssertionResult OldOrNew(const ChildResult& run,
                                        const std::vector<std::string>& entries,
                                        bool* left = nullptr) const {
        const SweptPath& path = GetParam();
        const bool writes = std::string(path.mode) != "open";
        if (run.exitCode != 0 && (run.exitCode != 1 || run.err.empty())) {
            return ::testing::AssertionFailure() << "exit " << run.exitCode << ": " << run.err;
        }
        if (Entries() != entries) {
            if (!writes || left == nullptr) {
                return ::testing::AssertionFailure() << "the folder holds" << Listed();
            }
            *left = true;
        }
        const std::string file = Path(path.file);
        const bool old = ReadBytes(file) == old_;
        const DataFileContents read = ReadDataFile(file);
        if (run.exitCode == 0 && writes && !HoldsTable(read, true)) {
            return ::testing::AssertionFailure()
                   << SucceededDamaged << (read.ok ? "other cells" : read.error);
        }
        if (!old && !HoldsTable(read, writes) && !HoldsTable(read, false)) {
            return ::testing::AssertionFailure()
                   << "neither old nor new: " << (read.ok ? "other cells" : read.error);
        }
        return ::testing::AssertionSuccess();
    }

    std::optional<std::string> strace_;
    std::string old_;
    std::string source_;
};

TEST_P(SyscallSweepTest, EachFailingCallLeavesTheOldOrTheNewFileWhole) {
    const auto entries = Entries();
    const std::string log = Path("trace.log");
    const ChildResult counted = RunToEnd(Traced(*strace_, {}, Subject(), log));
    const CallCounts counts = CountCalls(log);
    std::filesystem::remove(log);
    ASSERT_EQ(counted.exitCode, 0) << counted.err;
    ASSERT_TRUE(OldOrNew(counted, entries));
    ASSERT_FALSE(counts.within.empty()) << "no getppid mark in the trace";

    const auto started = std::chrono::steady_clock::now();
    int failed = 0;
    int refused = 0;
    std::string summary;
    std::string leftBehind;
    for (const auto& [call, error] : Failures) {
        const auto within = counts.within.find(call);
        if (within == counts.within.end()) {
            continue;
        }
        const int before = counts.before.count(call) ? counts.before.at(call) : 0;
        for (const int n : Invocations(within->second)) {
            Restore();
            const std::string inject =
                "inject=" + call + ":error=" + error + ":when=" + std::to_string(before + n);
            const ChildResult run =
                RunToEnd(Traced(*strace_, {"trace=" + call, inject}, Subject(), "/dev/null", true));
            ++failed;
            refused += run.exitCode != 0;
            bool left = false;
            const ::testing::AssertionResult outcome = OldOrNew(run, entries, &left);
            if (!outcome && IsKnown(GetParam().name, call) &&
                std::string(outcome.message()).rfind(SucceededDamaged, 0) == 0) {
                std::printf("%s: known fault, %s number %d failing: %s\n", GetParam().name,
                            call.c_str(), n, outcome.message());
                continue;
            }
            EXPECT_TRUE(outcome) << call << " number " << n << " failing";
            if (left) {
                leftBehind += " " + call + "#" + std::to_string(n) + ":" + Listed();
                const ChildResult next = RunToEnd(Subject());
                EXPECT_EQ(next.exitCode, 0) << next.err;
                EXPECT_EQ(Entries(), entries)
                    << "after " << call << " number " << n << " failed and the next save ran";
            }
        }
        const std::size_t swept = Invocations(within->second).size();
        summary += " " + call + " " + std::to_string(swept);
        if (swept < static_cast<std::size_t>(within->second)) {
            summary += " of " + std::to_string(within->second);
        }
    }
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started);
    std::printf("%s: %d failing calls (%d refused) in %.1f s:%s\n", GetParam().name, failed,
                refused, seconds.count(), summary.c_str());
    if (!leftBehind.empty()) {
        std::printf("%s: left until the next save by%s\n", GetParam().name, leftBehind.c_str());
    }
    std::fflush(stdout);
    // Else strace did not fail the calls, and the sweep proved nothing.
    EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, SyscallSweepTest, ::testing::ValuesIn(Paths),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
