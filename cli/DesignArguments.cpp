/*
 * Brings a command from its raw arguments to an open design file whose factor columns are known.
 * OpenDesign::Open settles the configuration first, because it decides which options exist,
 * whether the command may run and how many factors to look for. Only after that does it open the
 * file and place the factors, by an explicit position, by name or by a matching variable count. A
 * returned number is the exit status to finish with; an empty optional means that the members are
 * ready for use.
 */
#include "DesignArguments.h"

#include "BuildSecret.h"
#include "CliMessages.h"
#include "CliParser.h"
#include "ConfigText.h"
#include "DataFileFailure.h"
#include "RowNumberHint.h"
#include "StartupConfig.h"
#include "StudentIdStore.h"
#include "StudentVariant.h"
#include "VariableNames.h"

namespace {

QCommandLineOption FirstFactorOption() {
    return QCommandLineOption("first-factor",
                              "Az 1. faktort tartalmazó változó sorszáma; a többi faktor a "
                              "következő változókban áll. Nélküle a faktorok az x1, x2, ... "
                              "nevű változókban állnak, ha a fájl mindet tartalmazza, különben "
                              "a fájlnak pontosan annyi változója lehet, ahány faktor van.",
                              "N");
}

QCommandLineOption QuietOption() {
    return QCommandLineOption({"q", "quiet"},
                              "Sikeres végén nem ír összegzést; a hibákat így is jelzi.");
}

// Added to the syntax only when the configuration has a variant spread.
QCommandLineOption StudentIdOption() {
    return QCommandLineOption("azonosito",
                              "A hallgató azonosítója (Neptun-kód: 6 betű vagy számjegy); "
                              "nélküle az ablakban megadott, megjegyzett azonosító.",
                              "KÓD");
}

} // namespace

std::optional<int> OpenDesign::Open(const QStringList& arguments, const char* usage,
                                    const char* description, bool needsSeriesMode,
                                    Experiment& experiment, CliStreams& io, bool readOnly) {
    const QCommandLineOption first = FirstFactorOption();
    const QCommandLineOption quiet = QuietOption();
    const QCommandLineOption student = StudentIdOption();
    // The table comes first: only a build with student variants takes an identifier.
    std::optional<ConfigTextTable> table;
    std::optional<ConfigError> tableError;
    bool variants = false;
    try {
        table = io.config ? *io.config : ConfigTextTable::Shipped();
        variants = ReadVariantSpread(*table).has_value();
    } catch (const ConfigError& e) {
        // Held back instead of reported at once, so that help and errors in the arguments are
        // still answered when the configuration is faulty.
        tableError = e;
    }
    CliSyntax syntax{usage, description, 1, {first, quiet}};
    if (variants) {
        syntax.options.push_back(student);
    }
    QCommandLineParser parser;
    if (const auto done = ParseSubcommand(parser, arguments, syntax, io)) {
        return *done;
    }
    quiet_ = parser.isSet(quiet);
    try {
        if (tableError) {
            // Thrown again here to reach the same handler as the errors of the steps below. It
            // also guarantees that `table` holds a value wherever it is dereferenced further down.
            throw *tableError;
        }
        if (variants) {
            // The option wins over the remembered identifier, which is loaded only when the option
            // is absent. A malformed option is therefore refused, not replaced by the stored
            // value.
            const std::optional<QString> id =
                parser.isSet(student) ? parser.value(student) : StudentIdStore().Load();
            // The normalized form is what gets checked and used, while the error message quotes
            // the identifier as it was given.
            if (!id || !IsStudentId(NormalizedStudentId(*id))) {
                return CliFail(io, CliUsage,
                               {id ? "hibás azonosító: " + CliQuoted(id->toStdString())
                                   : std::string("hiányzik a hallgatói azonosító"),
                                "az --azonosito KÓD adja meg (6 betű vagy számjegy, például "
                                "ABC123)"});
            }
            studentId_ = NormalizedStudentId(*id);
            // Has to come before LoadConfiguration, so that the experiment is built from the
            // student's own table and not from the common one.
            table = StudentTable(*table, BuiltInSeal().Key, studentId_);
        }
        LoadConfiguration(*table, experiment);
    } catch (const ConfigError& e) {
        return CliFail(io, CliSeriesModeOff, {e.Message().toStdString()});
    }
    // The switch is part of the loaded experiment, so this test cannot move above
    // LoadConfiguration.
    if (needsSeriesMode && !experiment.SeriesModeEnabled) {
        return CliFail(io, CliSeriesModeOff,
                       {"a mérési sorozat mód ebben a programváltozatban nincs bekapcsolva, ezért "
                        "kísérleti terv nem futtatható"});
    }
    const int factors = experiment.Factors.FactorCount;
    std::optional<int> firstFactor;
    if (parser.isSet(first)) {
        bool ok = false;
        firstFactor = parser.value(first).toInt(&ok);
        // toInt clears `ok` for text that is no number and for one too large for an int; 0 and
        // below are refused because variables are counted from 1.
        if (!ok || *firstFactor < 1) {
            return CliFail(io, CliUsage, {"a --first-factor értéke pozitív egész szám legyen"});
        }
    }
    const std::string path = LocalPath(parser.positionalArguments().front());
    // The member owns the handle from here on, so the failing returns below need no close of their
    // own.
    file_ =
        readOnly ? StaFileHandle::OpenReadOnly(path.c_str()) : StaFileHandle::Open(path.c_str());
    if (!file_) {
        return CliDataFileFailure(io);
    }
    const int variables = StaGetNVars(file_.Get());
    const auto names = VariableNames(file_.Get());
    if (variables < 0 || !names) {
        return CliDataFileFailure(io);
    }
    // An explicit --first-factor skips the search by name altogether; names that contradict it
    // only lead to the warning at the end.
    if (!firstFactor) {
        // The factors' own names decide where they stand, whatever their place.
        if (const auto byName = FactorColumnsByName(*names, factors)) {
            columns_ = *byName;
            // Silent only in the plain case: for 3 factors, a file of exactly 3 variables with the
            // factors at offset 0. A gap, a shift or an additional variable is worth telling,
            // unless -q was given.
            if (!quiet_ && (!byName->Offset() || *byName->Offset() != 0 || variables != factors)) {
                CliNote(io, {"a faktorok a nevük szerint: " + FactorColumnsText(columns_)});
            }
            return std::nullopt;
        }
        // With neither names nor a position, only an equal count leaves no doubt: 3 factors in a
        // file of 5 variables could start at the 1st, 2nd or 3rd.
        if (variables != factors) {
            const std::string hint = RowNumberHint(file_.Get());
            return CliFail(io, CliBadValues,
                           {"a fájlban " + std::to_string(variables) + " változó van, a faktorok " +
                                "száma " + std::to_string(factors),
                            "a --first-factor N adja meg, melyik változóban áll az 1. faktor",
                            hint});
        }
        firstFactor = 1;
    }
    // In 64 bits: a first factor near the largest int must not wrap around.
    if (std::int64_t{*firstFactor} + factors - 1 > variables) {
        return CliFail(io, CliBadValues,
                       {"a(z) " + std::to_string(*firstFactor) + ". változótól kezdve nem fér el " +
                        std::to_string(factors) + " faktor (a fájlban " +
                        std::to_string(variables) + " változó van)"});
    }
    columns_ = FactorColumns::Consecutive(factors, *firstFactor);
    // A warning and not a failure: the columns stay as chosen by position, and the note appears
    // even with -q.
    if (const auto conflicts = NameConflicts(columns_, *names); !conflicts.empty()) {
        CliNote(io, {"figyelem: " + NameConflictText(conflicts).toStdString()});
    }
    return std::nullopt;
}
