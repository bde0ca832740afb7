/*
 * Tests every factor value of a design and lists the bad ones on the output, one line each.
 * OpenDesign handles the arguments and the file, TestFactorRanges collects the violations, and the
 * closing summary goes to the error stream.
 */
#include "CliCommand.h"
#include "CliMessages.h"
#include "DesignArguments.h"
#include "DesignSeries.h"
#include "RangeViolationText.h"
#include "StaDesignData.h"

int RunCheck(const QStringList& arguments, CliStreams& io) {
    Experiment experiment;
    OpenDesign design;
    if (const auto done = design.Open(
            arguments, "check TERV [--first-factor N] [-q]",
            "A szabványos kimenetre soronként kiír minden faktorértéket, amely kívül esik a "
            "megengedett tartományon vagy nem szám. Kilépési kód 0, ha minden érték jó, 1, ha "
            "nem. Az összegzés a szabványos hibakimenetre kerül. A fájl nem változik.",
            false, experiment, io, true)) {
        // A value here means that the command is already finished, and it is the exit status to
        // return.
        return *done;
    }
    StaDesignData data(design.Handle());
    const RangeTestResult test = TestFactorRanges(data, experiment.Factors, design.Columns(), true);
    if (test.Status == RangeTestStatus::FileError) {
        return CliFail(io, CliFileError, {test.Error.toStdString()});
    }
    for (const RangeViolation& v : test.Violations) {
        io.out << RangeViolationText(v) << "\n";
    }
    io.out.flush();
    // Flushing first brings a write error to light. It is reported ahead of the bad values,
    // because a list that was cut short must not pass for a complete one.
    if (const int failed = ReportOutputFailure(io); failed != CliSuccess) {
        return failed;
    }
    if (!test.Violations.empty()) {
        return CliFail(io, CliBadValues,
                       {std::to_string(test.Violations.size()) +
                        " faktorérték kívül esik a megengedett tartományon vagy nem szám"});
    }
    if (!design.Quiet()) {
        CliNote(io, {"minden faktorérték a megengedett tartományon belül van"});
    }
    return CliSuccess;
}
