// The command line of meresszim-tanar: `model`, `grade FILE...`, `plot [FILE] -o PICTURE`.
// Results go to the output stream, messages to the error stream as "meresszim-tanar: ..." lines.
// Exit codes: 0 success, 1 a file could not be read, graded or written, 2 a wrong command line.
#pragma once

#include <QStringList>

#include <ostream>

struct TanarStreams {
    std::ostream& out;
    std::ostream& err;
};

// `arguments[0]` is the program. Needs a QGuiApplication when TanarDraws(arguments), a
// QCoreApplication otherwise.
int RunTanar(const QStringList& arguments, TanarStreams& io);

// Whether the command line asks for pictures (`plot`, `grade --plot-dir`).
bool TanarDraws(const QStringList& arguments);
