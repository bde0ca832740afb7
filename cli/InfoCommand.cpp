/*
 * Prints a data file's format, its counts and its numbered variable names, with at most one remark
 * on where the factors stand. ShowInfo collects everything in memory and writes it out only when
 * the file has been read without error, so a failure leaves no half list on the output. The remark
 * comes from FactorColumnsNote or, when that has nothing to say, from RowNumberHint.
 */
#include "CliCommand.h"
#include "CliMessages.h"
#include "CliParser.h"
#include "ConfigText.h"
#include "DataFileFailure.h"
#include "RowNumberHint.h"
#include "StaFile.h"
#include "StandardStreamFiles.h"
#include "StartupConfig.h"
#include "VariableNames.h"

#include <iomanip>
#include <sstream>

namespace {

// What the factors' names say: where run, check and grade find the factors.
std::string FactorColumnsNote(StaHandle h, const CliStreams& io) {
    Experiment experiment;
    try {
        LoadConfiguration(io.config ? *io.config : ConfigTextTable::Shipped(), experiment);
    } catch (const ConfigError&) {
        return {};
    }
    const int factors = experiment.Factors.FactorCount;
    const auto names = VariableNames(h);
    if (!names) {
        return {};
    }
    // Names are tried before positions, in the same order as OpenDesign::Open, so that the remark
    // agrees with what that method will choose.
    if (const auto byName = FactorColumnsByName(*names, factors)) {
        return "a faktorok a nevük szerint: " + FactorColumnsText(*byName) +
               "; a run, a check és az oktatói értékelés ezeket használja.";
    }
    // Positions count only when there are as many variables as factors. Otherwise the result is
    // empty, which lets the caller try its other hint.
    if (static_cast<int>(names->size()) == factors) {
        const auto conflicts = NameConflicts(FactorColumns::Consecutive(factors, 1), *names);
        if (!conflicts.empty()) {
            return "figyelem: " + NameConflictText(conflicts).toStdString() + ".";
        }
    }
    return {};
}

int ShowInfo(const std::string& path, CliStreams& io) {
    const StaHandle h = StaOpenFileReadOnly(path.c_str());
    if (h == 0) {
        return CliDataFileFailure(io);
    }
    std::ostringstream text;
    const int variables = StaGetNVars(h);
    text << "Formátum: " << StaDescribeFormat(h) << "\n";
    if (const std::string note = StaReadingNote(h); !note.empty()) {
        text << "Megjegyzés: " << CliSentence(note) << "\n";
    }
    text << "Változók száma: " << variables << "\n";
    text << "Esetek száma: " << StaGetNCases(h) << "\n";
    // A negative count is the sign of failure. It has gone into `text` already, but that text is
    // dropped when `ok` is false.
    bool ok = variables >= 0;
    // An int counter: a file may hold 32,767 variables, the most a 16-bit number reaches.
    for (int v = 1; ok && v <= variables; ++v) {
        const std::optional<std::string> name = StaVariableName(h, static_cast<std::int16_t>(v));
        // A name that cannot be read ends the loop through `ok`; the line added for it below is
        // never printed.
        ok = name.has_value();
        // A name is shown as text: control characters in it cannot steer the terminal.
        text << std::setw(6) << v << "  " << CliEcho(name.value_or(std::string())) << "\n";
    }
    if (ok) {
        if (const std::string note = FactorColumnsNote(h, io); !note.empty()) {
            text << "Megjegyzés: " << note << "\n";
        } else if (const std::string hint = RowNumberHint(h); !hint.empty()) {
            text << "Megjegyzés: " << hint << "\n";
        }
    }
    // Taken before the close, and only after a failure: a successful run does not look at what the
    // library last recorded.
    const FileResult error = ok ? FileResult{} : StaLastFailure();
    StaCloseFile(h);
    if (!ok) {
        return CliDataFileFailure(io, error);
    }
    io.out << text.str();
    // Flushed first, so that a write that fails late is known before ReportOutputFailure settles
    // the exit status.
    io.out.flush();
    return ReportOutputFailure(io);
}

} // namespace

int RunInfo(const QStringList& arguments, CliStreams& io) {
    const CliSyntax syntax{"info FÁJL",
                           "Kiírja az adatfájl (.sta, .csv, .xlsx vagy .ods) formátumát, "
                           "változóinak és eseteinek számát, majd minden változó sorszámát és "
                           "nevét; a nevekben a vezérlőkaraktereket \\xHH alakban. A „-” "
                           "fájlnév a szabványos bemenet. A fájl nem változik.",
                           1,
                           {}};
    QCommandLineParser parser;
    if (const auto done = ParseSubcommand(parser, arguments, syntax, io)) {
        return *done;
    }
    // Not const, because its address is passed on; the callback captures it by reference and so
    // opens the path as it is at that moment.
    std::string path = LocalPath(parser.positionalArguments().front());
    return WithStandardStreams(io, {&path},
                               [&](CliStreams& streams) { return ShowInfo(path, streams); });
}
