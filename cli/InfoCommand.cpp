#include "CliCommand.h"
#include "CliParser.h"
#include "RowNumberHint.h"
#include "StaFile.h"

#include <iomanip>
#include <sstream>

int RunInfo(const QStringList& arguments, CliStreams& io) {
    const CliSyntax syntax{"info FÁJL",
                           "Kiírja az adatfájl (.sta, .csv, .xlsx vagy .ods) formátumát, "
                           "változóinak és eseteinek\nszámát, majd minden változó sorszámát és "
                           "nevét. A fájl nem változik.",
                           1,
                           {}};
    QCommandLineParser parser;
    if (const auto done = ParseSubcommand(parser, arguments, syntax, io)) {
        return *done;
    }
    const std::string path = LocalPath(parser.positionalArguments().front());
    const StaHandle h = StaOpenFileReadOnly(path.c_str());
    if (h == 0) {
        io.err << "meresszim-cli: " << StaLastError() << "\n";
        return CliFailure;
    }
    std::ostringstream text;
    const std::int16_t variables = StaGetNVars(h);
    text << "Formátum: " << StaDescribeFormat(h) << "\n";
    if (const std::string note = StaReadingNote(h); !note.empty()) {
        text << "Megjegyzés: " << note << ".\n";
    }
    text << "Változók száma: " << variables << "\n";
    text << "Esetek száma: " << StaGetNCases(h) << "\n";
    bool ok = variables >= 0;
    for (std::int16_t v = 1; ok && v <= variables; ++v) {
        char name[StaMaxNameBytes + 1];
        ok = StaGetVarName(h, v, name, sizeof name) == StaOk;
        text << std::setw(6) << v << "  " << name << "\n";
    }
    if (ok) {
        if (const std::string hint = RowNumberHint(h); !hint.empty()) {
            text << "Megjegyzés: " << hint << "\n";
        }
    } else {
        io.err << "meresszim-cli: " << StaLastError() << "\n";
    }
    StaCloseFile(h);
    if (!ok) {
        return CliFailure;
    }
    io.out << text.str();
    io.out.flush();
    return ReportOutputFailure(io);
}
