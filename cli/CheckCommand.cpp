#include "CliCommand.h"
#include "CliParser.h"
#include "DesignArguments.h"
#include "DesignSeries.h"
#include "RangeViolationText.h"

int RunCheck(const QStringList& arguments, CliStreams& io) {
    const QCommandLineOption first = FirstFactorOption();
    const CliSyntax syntax{"check TERV.sta [--first-factor N]",
                           "Felsorol minden faktorértéket, amely kívül esik a megengedett\n"
                           "tartományon vagy nem szám. Kilépési kód 0, ha minden érték jó.\n"
                           "A fájl nem változik.",
                           1,
                           {first}};
    QCommandLineParser parser;
    if (const auto done = ParseSubcommand(parser, arguments, syntax, io)) {
        return *done;
    }
    Experiment experiment;
    OpenDesign design;
    if (const auto failed = design.Open(parser, first, experiment, io)) {
        return *failed;
    }
    const RangeTestResult test =
        TestFactorRanges(design.Handle(), experiment.Factors, design.FactorColumnOffset(), true);
    if (test.Status == RangeTestStatus::FileError) {
        io.err << "meresszim-cli: " << test.Error.toStdString() << "\n";
        return CliFailure;
    }
    for (const RangeViolation& v : test.Violations) {
        io.out << RangeViolationText(v) << "\n";
    }
    if (test.Violations.empty()) {
        io.out << "Minden faktorérték a megengedett tartományon belül van.\n";
        return CliSuccess;
    }
    io.out << test.Violations.size() << " hibás érték.\n";
    return CliFailure;
}
