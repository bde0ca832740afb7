// The command line of meresszim-tanar: `model`, `grade FILE...`, `plot [FILE] -o PICTURE`, a
// table of commands on the frame meresszim-cli stands on (CommandLine.h): the same streams,
// `help COMMAND` and `COMMAND --help`, and the same exit statuses. Results go to the output
// stream, messages to the error stream as "meresszim-tanar: ..." lines. Options may stand
// before or after the command.
#pragma once

#include "CommandLine.h"

#include <QStringList>

#include <span>

// The instructor's program as it names itself in messages, with its table of exit statuses.
const CliProgram& TanarProgram();

// Each command is given the whole command line with its own name in the program's place.
std::span<const CliCommand> TanarCommands();

// `arguments[0]` is the program. Needs a QGuiApplication when TanarDraws(arguments), a
// QCoreApplication otherwise.
int RunTanar(const QStringList& arguments, CliStreams& io);

// Whether the command line asks for pictures (`plot`, `grade --plot-dir`, `grade --jelentes`).
bool TanarDraws(const QStringList& arguments);
