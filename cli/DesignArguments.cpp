#include "DesignArguments.h"

#include "CliParser.h"
#include "ConfigText.h"
#include "RowNumberHint.h"
#include "StartupConfig.h"

namespace {

QCommandLineOption FirstFactorOption() {
    return QCommandLineOption("first-factor",
                              "Az 1. faktort tartalmazó változó sorszáma; a többi faktor a "
                              "következő változókban áll. Nélküle a fájlnak pontosan annyi "
                              "változója lehet, ahány faktor van.",
                              "N");
}

} // namespace

OpenDesign::~OpenDesign() {
    // Only read: given up without a commit, so nothing can be written to it.
    if (handle_ != 0) {
        StaAbandonFile(handle_);
    }
}

StaHandle OpenDesign::Release() {
    const StaHandle h = handle_;
    handle_ = 0;
    return h;
}

std::optional<int> OpenDesign::Open(const QStringList& arguments, const char* usage,
                                    const char* description, bool needsSeriesMode,
                                    Experiment& experiment, CliStreams& io, bool readOnly) {
    const QCommandLineOption first = FirstFactorOption();
    const CliSyntax syntax{usage, description, 1, {first}};
    QCommandLineParser parser;
    if (const auto done = ParseSubcommand(parser, arguments, syntax, io)) {
        return *done;
    }
    try {
        LoadConfiguration(io.config ? *io.config : ConfigTextTable::Shipped(), experiment);
    } catch (const ConfigError& e) {
        io.err << "meresszim-cli: " << e.Message().toStdString() << "\n";
        return CliFailure;
    }
    if (needsSeriesMode && !experiment.SeriesModeEnabled) {
        io.err << "meresszim-cli: a mérési sorozat mód ebben a programváltozatban nincs "
                  "bekapcsolva, ezért kísérleti terv nem futtatható.\n";
        return CliSeriesModeOff;
    }
    const int factors = experiment.Factors.FactorCount;
    std::optional<int> firstFactor;
    if (parser.isSet(first)) {
        bool ok = false;
        firstFactor = parser.value(first).toInt(&ok);
        if (!ok || *firstFactor < 1) {
            io.err << "meresszim-cli: a --first-factor értéke pozitív egész szám legyen.\n";
            return CliUsage;
        }
    }
    const std::string path = LocalPath(parser.positionalArguments().front());
    handle_ = readOnly ? StaOpenFileReadOnly(path.c_str()) : StaOpenFile(path.c_str());
    if (handle_ == 0) {
        io.err << "meresszim-cli: " << StaLastError() << "\n";
        return CliFailure;
    }
    const int variables = StaGetNVars(handle_);
    if (variables < 0) {
        io.err << "meresszim-cli: " << StaLastError() << "\n";
        return CliFailure;
    }
    if (!firstFactor) {
        if (variables != factors) {
            const std::string hint = RowNumberHint(handle_);
            io.err << "meresszim-cli: a fájlban " << variables << " változó van, a faktorok "
                   << "száma " << factors << "; a --first-factor N adja meg, melyik változóban "
                   << "áll az 1. faktor." << (hint.empty() ? "" : " ") << hint << "\n";
            return CliFailure;
        }
        firstFactor = 1;
    }
    // In 64 bits: a first factor near the largest int must not wrap around.
    if (std::int64_t{*firstFactor} + factors - 1 > variables) {
        io.err << "meresszim-cli: a(z) " << *firstFactor << ". változótól kezdve nem fér el "
               << factors << " faktor (a fájlban " << variables << " változó van).\n";
        return CliFailure;
    }
    offset_ = static_cast<std::int16_t>(*firstFactor - 1);
    return std::nullopt;
}
