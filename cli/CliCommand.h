// The command-line companion: a table of subcommands, each in its own file. A new subcommand
// is one function and one line in CliCommands.cpp.
//
// Exit statuses tell a script what happened (ExitStatusHelp() says it to the user). Results go
// to the output stream, everything else to the error stream as one Hungarian line
// (CliMessages.h); nothing is written on failure.
#pragma once

#include <QStringList>

#include <ostream>
#include <span>
#include <string>

class ConfigTextTable;

struct CliStreams {
    std::ostream& out;
    std::ostream& err;
    // The experiment's configuration texts: null for those compiled into the program; tests
    // and benchmarks inject others.
    const ConfigTextTable* config = nullptr;
};

enum CliExit : int {
    CliSuccess = 0,
    CliBadValues = 1,     // the design does not fit the experiment: values out of range, too few
                          // variables, a result that cannot be computed
    CliUsage = 2,         // the command line was wrong
    CliSeriesModeOff = 3, // this build cannot do it: `run` with the series mode off (or a
                          // built-in configuration that does not load)
    CliFileError = 4,     // a file (or a standard stream) could not be read or written
};

// The table of exit statuses, as --help shows it.
std::string ExitStatusHelp();

// `arguments` starts with the subcommand's own name ("info"), then its arguments.
using CliRun = int (*)(const QStringList& arguments, CliStreams& io);

struct CliCommand {
    const char* name;
    const char* summary; // one Hungarian line for the overview help
    CliRun run;
};

std::span<const CliCommand> CliCommands();

// After the output is flushed: CliSuccess, or CliFileError with a line on the error stream when
// the output could not be written (a closed or full standard output).
int ReportOutputFailure(CliStreams& io);

// Runs the program's command line (arguments[0] is the program).
int RunCli(const QStringList& arguments, CliStreams& io);

// The whole process: Qt's core, the command line on the standard streams, and an exit status
// that also says when the output could not be written.
int CliProcessMain(int argc, char* argv[], const ConfigTextTable* config = nullptr);

// The subcommands of this folder.
int RunInfo(const QStringList& arguments, CliStreams& io);
int RunExport(const QStringList& arguments, CliStreams& io);
int RunImport(const QStringList& arguments, CliStreams& io);
int RunRun(const QStringList& arguments, CliStreams& io);
int RunCheck(const QStringList& arguments, CliStreams& io);
