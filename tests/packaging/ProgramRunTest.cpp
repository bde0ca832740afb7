// The installed programs as a desktop or a script starts them: --help and --version answer on
// standard output with status 0 and need no display; a terminating signal ends the window
// program cleanly.
#include "ProgramOptions.h"
#include "ProgramVersion.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

namespace {

// The starting values describe a failed run, so a result that was never filled in cannot pass for
// a clean end with status 0.
struct ProcessRun {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    std::string out;
    std::string err;
};

// The environment of a machine without any display.
QProcessEnvironment WithoutDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: a value such as offscreen, common on build machines, would let the
    // window program run without a display and hide what these tests look for.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    return environment;
}

// Waits up to a minute, then collects the result and both outputs. The check is an EXPECT because
// an ASSERT cannot be used in a function that returns a value. A program that never started fails
// here as well.
ProcessRun Finish(QProcess& process) {
    ProcessRun run;
    EXPECT_TRUE(process.waitForFinished(60000)) << "still running";
    run.exitCode = process.exitCode();
    run.status = process.exitStatus();
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

// The process object ends with this function, so everything the test needs is copied into the
// returned run.
ProcessRun Start(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessEnvironment(WithoutDisplay());
    process.start(program, arguments);
    return Finish(process);
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits
// only. The texts are plain pointers and must live until the tests have run.
struct OptionCase {
    const char* name;
    const char* program;
    const char* option;
    const char* outputStart;
};

class InformationOptionTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(InformationOptionTest, AnswersOnStandardOutputWithStatusZeroWithoutADisplay) {
    const OptionCase& row = GetParam();
    const ProcessRun run = Start(QString::fromUtf8(row.program), {QString::fromUtf8(row.option)});
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // rfind with position 0 looks only at the beginning: it gives 0 when the output starts with
    // the text and npos otherwise.
    EXPECT_EQ(run.out.rfind(row.outputStart, 0), 0u) << run.out;
    EXPECT_EQ(run.out.back(), '\n');
    // Even a warning from Qt on standard error fails the test.
    EXPECT_TRUE(run.err.empty()) << run.err;
}

// Kept at namespace scope because the rows below hold c_str() pointers into these strings. The
// line break is part of the comparison, so an output ending in 1.25 does not pass for version 1.2.
const std::string WindowVersion = ProgramVersionLine("meresszim") + "\n";
const std::string CliVersion = ProgramVersionLine("meresszim-cli") + "\n";

// The space after the program's name matters: without it, the window program's expected text would
// also fit the help of meresszim-cli.
INSTANTIATE_TEST_SUITE_P(
    Programs, InformationOptionTest,
    ::testing::Values(
        OptionCase{"WindowHelp", MERESSZIM_WINDOW, "--help", "Használat: meresszim "},
        OptionCase{"WindowShortHelp", MERESSZIM_WINDOW, "-h", "Használat: meresszim "},
        OptionCase{"WindowVersion", MERESSZIM_WINDOW, "--version", WindowVersion.c_str()},
        OptionCase{"CliHelp", MERESSZIM_CLI, "--help", "Használat: meresszim-cli "},
        OptionCase{"CliVersion", MERESSZIM_CLI, "--version", CliVersion.c_str()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VersionLine, EndsInTheProjectVersionAfterTheLastSpace) {
    const std::string line = ProgramVersionLine("meresszim");
    // A line such as "meresszim (x) 1.2" gives "1.2", so a script can take the version as the last
    // word.
    EXPECT_EQ(line.substr(line.rfind(' ') + 1), MERESSZIM_PROJECT_VERSION);
    EXPECT_EQ(line.rfind("meresszim ", 0), 0u);
}

// The arguments leave out the program's name; the test puts it in front, as in a real argument
// list.
struct ArgumentsCase {
    const char* name;
    QStringList arguments;
    const char* answerStart; // nullptr: the program starts
};

class AnswerInformationOptionTest : public ::testing::TestWithParam<ArgumentsCase> {};

// Calls the function directly, without a process. No status means that the program should go on
// and start, and then nothing may have been written.
TEST_P(AnswerInformationOptionTest, AnswersOnlyItsOwnOptions) {
    const ArgumentsCase& row = GetParam();
    std::ostringstream out;
    const std::optional<int> status =
        AnswerInformationOption(QStringList{"meresszim"} + row.arguments, out);
    if (row.answerStart == nullptr) {
        EXPECT_FALSE(status.has_value());
        EXPECT_TRUE(out.str().empty());
    } else {
        // An empty optional is not equal to 0, so this also fails when the option was not
        // answered.
        EXPECT_EQ(status, 0);
        EXPECT_EQ(out.str().rfind(row.answerStart, 0), 0u) << out.str();
    }
}

// An unknown or misspelt option is not answered but left to the program. Options of Qt and their
// values are passed over, and of two known options the first one decides.
INSTANTIATE_TEST_SUITE_P(
    Arguments, AnswerInformationOptionTest,
    ::testing::Values(ArgumentsCase{"None", {}, nullptr},
                      ArgumentsCase{"QtPlatformOption", {"-platform", "offscreen"}, nullptr},
                      ArgumentsCase{"Misspelt", {"--hlep"}, nullptr},
                      ArgumentsCase{
                          "HelpAfterQtOption", {"-platform", "xcb", "--help"}, "Használat"},
                      ArgumentsCase{"FirstOfTwoWins", {"--version", "--help"}, "meresszim ("},
                      ArgumentsCase{"HelpFirst", {"--help", "--version"}, "Használat"}),
    [](const auto& info) { return std::string(info.param.name); });

// A terminating signal that reaches the window program before it could handle it is kept
// pending (blocked in the child, as a starter may do); the program unblocks it once its
// handler is in place, so the test needs no waiting.
TEST(WindowProgram, EndsCleanlyOnATerminatingSignal) {
    // Stands in for the user's home, so the program neither reads nor changes real settings. The
    // three runs share it.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        QProcess process;
        QProcessEnvironment environment = WithoutDisplay();
        // Qt's platform without a screen, put back after WithoutDisplay so that the program can
        // start fully and reach its signal handling.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("HOME", home.path());
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        environment.insert("XDG_DATA_HOME", home.filePath("data"));
        process.setProcessEnvironment(environment);
        // Runs in the child between fork and exec, where only async-signal-safe calls are allowed.
        // The set of blocked signals survives exec, so the new program begins with this one
        // blocked.
        process.setChildProcessModifier([signal] {
            sigset_t blocked;
            sigemptyset(&blocked);
            sigaddset(&blocked, signal);
            sigprocmask(SIG_BLOCK, &blocked, nullptr);
        });
        process.start(QStringLiteral(MERESSZIM_WINDOW), {});
        // Must stop the test on failure: the process id would be 0, and kill with 0 signals the
        // test's own process group.
        ASSERT_TRUE(process.waitForStarted());
        ::kill(static_cast<pid_t>(process.processId()), signal);
        const ProcessRun run = Finish(process);
        // A program killed by the signal itself would be reported as CrashExit, so a normal exit
        // shows that the signal was handled.
        EXPECT_EQ(run.status, QProcess::NormalExit) << run.err;
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }
}

// Without a display (none named, or one that cannot be reached) the window program does not
// abort: it says why in Hungarian and ends with status 1.
TEST(WindowProgram, EndsWithStatusOneAndAHungarianMessageWithoutADisplay) {
    // The empty string stands for no DISPLAY variable at all, and the other names a display number
    // with no server behind it.
    for (const char* display : {"", ":99999"}) {
        SCOPED_TRACE(display);
        QProcess process;
        QProcessEnvironment environment = WithoutDisplay();
        if (*display != '\0') {
            environment.insert("DISPLAY", display);
        }
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(MERESSZIM_WINDOW), {});
        const ProcessRun run = Finish(process);
        // An abort inside Qt would end the process by a signal and show up here as CrashExit.
        EXPECT_EQ(run.status, QProcess::NormalExit) << run.err;
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find("nem érhető el grafikus megjelenítő"), std::string::npos) << run.err;
    }
}

} // namespace
