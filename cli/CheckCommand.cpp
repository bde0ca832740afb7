#include "CliCommand.h"
#include "DesignArguments.h"
#include "DesignSeries.h"
#include "RangeViolationText.h"
#include "StaDesignData.h"

int RunCheck(const QStringList& arguments, CliStreams& io) {
    Experiment experiment;
    OpenDesign design;
    if (const auto done = design.Open(arguments, "check TERV [--first-factor N]",
                                      "Felsorol minden faktorértéket, amely kívül esik a "
                                      "megengedett\ntartományon vagy nem szám. Kilépési kód 0, "
                                      "ha minden érték jó.\nA fájl nem változik.",
                                      false, experiment, io, true)) {
        return *done;
    }
    StaDesignData data(design.Handle());
    const RangeTestResult test =
        TestFactorRanges(data, experiment.Factors, design.FactorColumnOffset(), true);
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
