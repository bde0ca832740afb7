// The command-line companion: a table of subcommands, each in its own file. A new subcommand
// is one function and one line in CliCommands.cpp.
//
// Exit codes: 0 success, 1 the work failed (file, data), 2 the command line was wrong, 3 `run`
// in a build whose series mode is off. Errors go to the error stream as one Hungarian line;
// nothing is written on failure.
#pragma once

#include <QStringList>

#include <ostream>
#include <span>

class ConfigTextTable;

struct CliStreams {
    std::ostream& out;
    std::ostream& err;
    // The experiment's configuration texts: null for those compiled into the program; tests
    // and benchmarks inject others.
    const ConfigTextTable* config = nullptr;
};

enum CliExit : int { CliSuccess = 0, CliFailure = 1, CliUsage = 2, CliSeriesModeOff = 3 };

// `arguments` starts with the subcommand's own name ("info"), then its arguments.
using CliRun = int (*)(const QStringList& arguments, CliStreams& io);

struct CliCommand {
    const char* name;
    const char* summary; // one Hungarian line for the overview help
    CliRun run;
};

std::span<const CliCommand> CliCommands();

// After the output is flushed: CliSuccess, or CliFailure with a line on the error stream when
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
