#include "CliCommand.h"
#include "DesignArguments.h"
#include "DesignSeries.h"
#include "RangeViolationText.h"
#include "StaDesignData.h"
#include "TerminalProgress.h"

int RunRun(const QStringList& arguments, CliStreams& io) {
    Experiment experiment;
    OpenDesign design;
    if (const auto done = design.Open(
            arguments, "run TERV [--first-factor N]",
            "Lefuttatja a kísérleti tervet: minden faktorértéket ellenőriz, majd a fájl végére\n"
            "új EREDMENY változót ír, esetenként egy szimulált mérési eredménnyel.\n"
            "Ha bármi nem sikerül, a fájl változatlan marad.\n"
            "Csak olyan programváltozatban működik, amelyben az oktató bekapcsolta a mérési\n"
            "sorozat módot; különben a kilépési kód 3.",
            true, experiment, io)) {
        return *done;
    }
    {
        TerminalProgress progress(stderr, "Ellenőrzés");
        StaDesignData data(design.Handle());
        const RangeTestResult test = TestFactorRanges(
            data, experiment.Factors, design.FactorColumnOffset(), false,
            [&](std::int64_t done, std::int64_t total) { progress.Update(done, total); });
        progress.Finish();
        if (test.Status == RangeTestStatus::FileError) {
            io.err << "meresszim-cli: " << test.Error.toStdString() << "\n";
            return CliFailure;
        }
        if (test.Status == RangeTestStatus::OutOfRange) {
            io.err << "meresszim-cli: " << RangeViolationText(test.Violations.front())
                   << "; a fájl nem változott.\n";
            return CliFailure;
        }
    }
    TerminalProgress progress(stderr, "Szimuláció");
    const std::int32_t cases = StaGetNCases(design.Handle());
    StaDesignData data(design.Release());
    const SeriesRunResult run = RunDesignSeries(
        data, experiment, design.FactorColumnOffset(),
        [&](std::int64_t done, std::int64_t total) { progress.Update(done, total); });
    progress.Finish();
    if (run.Status != SeriesRunStatus::Completed) {
        io.err << "meresszim-cli: " << SeriesRunFailureText(run).toStdString()
               << "; a fájl nem változott.\n";
        return CliFailure;
    }
    io.out << cases << " eset eredménye a(z) " << run.ResultVariable << ". változóba ("
           << ResultColumnName << ") került.\n";
    return CliSuccess;
}
