/*
 * Runs a design in two passes: the factor values are tested against their ranges first, and only a
 * clean test lets the series be simulated and its result variable added. Each pass has its own
 * progress bar and data object, and each failure is turned into an exit code with a message.
 */
#include "CliCommand.h"
#include "CliMessages.h"
#include "DesignArguments.h"
#include "DesignSeries.h"
#include "RangeViolationText.h"
#include "StaDesignData.h"
#include "TerminalProgress.h"

#include <optional>

namespace {

constexpr char Unchanged[] = "a fájl nem változott";

} // namespace

int RunRun(const QStringList& arguments, CliStreams& io) {
    Experiment experiment;
    OpenDesign design;
    // Open gives an exit code when the command is to end here, and nothing when it is to go on.
    if (const auto done = design.Open(
            arguments, "run TERV [--first-factor N] [-q]",
            "Lefuttatja a kísérleti tervet: minden faktorértéket ellenőriz, majd a fájl végére "
            "új EREDMENY változót ír, esetenként egy szimulált mérési eredménnyel. Ha bármi nem "
            "sikerül, a fájl változatlan marad.\n\n"
            "A szabványos kimenetre nem ír semmit; az összegzés (és terminálon a folyamatjelző) "
            "a szabványos hibakimenetre kerül.\n\n"
            "Csak olyan programváltozatban működik, amelyben az oktató bekapcsolta a mérési "
            "sorozat módot; különben a kilépési kód 3.",
            true, experiment, io)) {
        return *done;
    }
    {
        TerminalProgress progress(stderr, "Ellenőrzés");
        StaDesignData data(design.Handle());
        const RangeTestResult test = TestFactorRanges(
            data, experiment.Factors, design.Columns(), false,
            [&](std::int64_t done, std::int64_t total) { progress.Update(done, total); });
        // The bar is cleared before CliFail writes its message; leaving that to the destructor
        // would be too late, as it runs after the return value is computed.
        progress.Finish();
        if (test.Status == RangeTestStatus::FileError) {
            return CliFail(io, CliFileError, {test.Error.toStdString(), Unchanged});
        }
        if (test.Status == RangeTestStatus::OutOfRange) {
            // Only the first violation is named; front() relies on OutOfRange coming with at least
            // one.
            return CliFail(io, CliBadValues,
                           {RangeViolationText(test.Violations.front()), Unchanged});
        }
    }
    TerminalProgress progress(stderr, "Szimuláció");
    // Counted while design still holds the handle, because Release gives it up and the summary
    // needs the number later.
    const std::int32_t cases = StaGetNCases(design.Handle());
    StaDesignData data(design.Release());
    // Stays empty without a student id, and the run then gets a null signer. It is declared out
    // here because the run receives a pointer into it.
    std::optional<RowSigner> signer;
    if (!design.StudentId().isEmpty()) {
        signer.emplace(BuiltInSeal().Key, design.StudentId());
    }
    const SeriesRunResult run = RunDesignSeries(
        data, experiment, design.Columns(),
        [&](std::int64_t done, std::int64_t total) { progress.Update(done, total); },
        signer ? &*signer : nullptr);
    progress.Finish();
    if (run.Status != SeriesRunStatus::Completed) {
        return CliFail(io, run.Status == SeriesRunStatus::FileError ? CliFileError : CliBadValues,
                       {SeriesRunFailureText(run).toStdString(), Unchanged});
    }
    // The results are committed: from here on the run has succeeded, whatever becomes of its
    // summary, so that a script does not run it again and add a second result variable.
    if (!design.Quiet()) {
        CliNote(io, {std::to_string(cases) + " eset eredménye a(z) " +
                     std::to_string(run.ResultVariable) + ". változóba (" + ResultColumnName +
                     ") került"});
    }
    return CliSuccess;
}
