// The command-line companion: a table of subcommands, each in its own file, on the frame it
// shares with meresszim-tanar (framework/CommandLine.h). A new subcommand is one function and
// one line in CliCommands.cpp.
//
// Results go to the output stream, everything else to the error stream as one Hungarian line
// (CliMessages.h); nothing is written on failure.
#pragma once

#include "CommandLine.h"

#include <span>
#include <string>

// The companion as it names itself in messages, with its table of exit statuses.
const CliProgram& CompanionProgram();

// The table of exit statuses, as --help shows it.
std::string ExitStatusHelp();

std::span<const CliCommand> CliCommands();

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
