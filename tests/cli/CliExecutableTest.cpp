// Runs of the real meresszim-cli: exit codes, what reaches stderr, and that nothing is written
// on failure.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

struct CliResult {
    int exitCode;
    std::string out;
    std::string err;
};

class CliRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "cli-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    CliResult Cli(const std::string& arguments) const {
        const std::string command =
            std::string("cd '") + dir_ + "' && '" MERESSZIM_CLI "' " + arguments + " 2>stderr.txt";
        FILE* pipe = popen(command.c_str(), "r");
        std::string out;
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            out.append(buffer, n);
        }
        const int status = pclose(pipe);
        const std::string err = Read(Path("stderr.txt"));
        std::filesystem::remove(Path("stderr.txt"));
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, err};
    }

    std::string dir_;
};

TEST_F(CliRunTest, ImportInfoExportRoundTrip) {
    Write("in.csv", "Hőfok;Idő\r\n1,5;0,1\r\n;-0\r\n");
    ASSERT_EQ(Cli("import in.csv out.sta").exitCode, 0);
    const CliResult info = Cli("info out.sta");
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("Változók száma: 2"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Esetek száma: 2"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("2  Idő"), std::string::npos) << info.out;
    const CliResult exported = Cli("export out.sta");
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(exported.out, "Hőfok,Idő\n1.5,0.1\n,-0\n");
    EXPECT_TRUE(exported.err.empty());
    ASSERT_EQ(Cli("export out.sta --excel-hu -o out.csv").exitCode, 0);
    EXPECT_EQ(Read(Path("out.csv")), "\xEF\xBB\xBFHőfok;Idő\r\n1,5;0,1\r\n;-0\r\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"in.csv", "out.csv", "out.sta"}));
}

struct FailureCase {
    const char* name;
    const char* arguments;
    int exitCode;
    const char* messagePart;
};

class CliFailureTest : public CliRunTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CliFailureTest, ExitsNonZeroWithOneLineOnStderrAndWritesNothing) {
    const FailureCase& row = GetParam();
    Write("bad.csv", "a;b\n1;2\n3;négy\n");
    Write("good.csv", "a\n1\n");
    Write("not.sta", "hello\n");
    const auto before = Entries();
    const CliResult run = Cli(row.arguments);
    EXPECT_EQ(run.exitCode, row.exitCode);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_NE(run.err.find(row.messagePart), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(Entries(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliFailureTest,
    ::testing::Values(FailureCase{"NoCommand", "", 2, "hiányzik a parancs"},
                      FailureCase{"UnknownCommand", "frobnicate", 2, "ismeretlen parancs"},
                      FailureCase{"UnknownOption", "info --fast x.sta", 2, "ismeretlen kapcsoló"},
                      FailureCase{"MissingArgument", "import good.csv", 2,
                                  "hiányzik egy argumentum"},
                      FailureCase{"MissingFile", "info nincs.sta", 1, "nem található"},
                      FailureCase{"NotADataFile", "export not.sta -o x.csv", 1, "nem adatfájl"},
                      FailureCase{"BadNumber", "import bad.csv out.sta", 1, "3. sor 2. oszlopában"},
                      FailureCase{"ExistingTarget", "import good.csv bad.csv", 1, "--force"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliRunTest, ForceReplacesAnExistingFile) {
    Write("good.csv", "a\n1\n");
    Write("out.sta", "old");
    ASSERT_EQ(Cli("import good.csv out.sta --force").exitCode, 0);
    EXPECT_EQ(Cli("export out.sta").out, "a\n1\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"good.csv", "out.sta"}));
}

TEST_F(CliRunTest, HelpOfEachCommandIsHungarianOnStdout) {
    for (const char* command : {"--help", "info --help", "export --help", "import --help"}) {
        const CliResult run = Cli(command);
        EXPECT_EQ(run.exitCode, 0) << command;
        EXPECT_TRUE(run.out.starts_with("Használat: meresszim-cli")) << run.out;
        EXPECT_TRUE(run.err.empty());
    }
}

} // namespace
