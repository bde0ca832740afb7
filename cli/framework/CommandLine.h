// The frame both command-line programs (meresszim-cli, meresszim-tanar) stand on: a table of
// commands, the streams they write to, the exit statuses and what a failed output returns.
//
// Exit statuses tell a script what happened, in the same way in both programs; each program's
// --help says what they mean for it (ExitStatusTable). Results go to the output stream,
// everything else to the error stream as lines starting with the program's name.
#pragma once

#include <QStringList>

#include <array>
#include <ostream>
#include <span>
#include <string>

class ConfigTextTable;

// Which program speaks: its name starts every message and usage line, and its --help ends with
// its table of exit statuses.
struct CliProgram {
    const char* name; // "meresszim-cli"
    std::string (*exitStatusHelp)();
};

struct CliStreams {
    std::ostream& out;
    std::ostream& err;
    // The experiment's configuration texts: null for those compiled into the program; tests
    // and benchmarks inject others.
    const ConfigTextTable* config = nullptr;
    // Set by the program's entry point before any command runs.
    const CliProgram* program = nullptr;
};

enum CliExit : int {
    CliSuccess = 0,
    CliBadValues = 1,     // the data do not fit the experiment: values out of range, too few
                          // variables, a result that cannot be computed
    CliUsage = 2,         // the command line was wrong
    CliSeriesModeOff = 3, // this build cannot do it: `run` with the series mode off (or a
                          // built-in configuration that does not load)
    CliFileError = 4,     // a file (or a standard stream) could not be read or written
};

// `arguments` starts with the command's own name ("info"), then its arguments.
using CliRun = int (*)(const QStringList& arguments, CliStreams& io);

struct CliCommand {
    const char* name;
    const char* summary; // one Hungarian line for the overview help
    CliRun run;
};

const CliCommand* FindCommand(std::span<const CliCommand> commands, const QString& name);

// "Kilépési kód:" and what each status 0..4 means for the program, one entry each.
std::string ExitStatusTable(const std::array<const char*, 5>& meanings);

// After the output is flushed: CliSuccess, or CliFileError with a line on the error stream when
// the output could not be written (a closed or full standard output).
int ReportOutputFailure(CliStreams& io);
