// Parsing a subcommand's own arguments with QCommandLineParser, with help and error texts in
// Hungarian (Qt's own are English).
#pragma once

#include "CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <optional>
#include <vector>

struct CliSyntax {
    const char* usage;       // "info FÁJL.sta"
    const char* description; // a few Hungarian sentences
    int positionalCount;     // exactly this many positional arguments
    std::vector<QCommandLineOption> options;
};

// Parses `arguments` (the subcommand's name first). Returns an exit code when the command is
// done already (help shown, or a usage error reported), nothing when the work should start.
std::optional<int> ParseSubcommand(QCommandLineParser& parser, const QStringList& arguments,
                                   const CliSyntax& syntax, CliStreams& io);

// "Használat: PROGRAM USAGE", the description, the options with -h, --help, and the program's
// exit statuses, on the output stream.
void PrintCommandHelp(const CliSyntax& syntax, const CliStreams& io);

// A path argument as the file system wants it: the bytes it was given (FileNameText.h).
std::string LocalPath(const QString& path);
