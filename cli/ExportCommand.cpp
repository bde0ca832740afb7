#include "CliCommand.h"
#include "CliParser.h"
#include "CsvWriter.h"
#include "SafeSave.h"
#include "StaTableIo.h"

int RunExport(const QStringList& arguments, CliStreams& io) {
    const QCommandLineOption output({"o", "output"},
                                    "A CSV ide kerül (a szabványos kimenet helyett).", "fájl");
    const QCommandLineOption excel("excel-hu", "Magyar táblázatkezelőnek: „;” elválasztó, "
                                               "tizedesvessző, UTF-8 BOM-mal.");
    const CliSyntax syntax{
        "export FÁJL.sta [-o KIMENET.csv] [--excel-hu]",
        "Az adatfájlt CSV-be írja: első sora a változók neve, utána esetenként egy sor.\n"
        "Alapból „,” az elválasztó és „.” a tizedesjel; minden szám a legrövidebb alakban,\n"
        "amely visszaolvasva ugyanazt az értéket adja. Az üres cella üres mező.\n"
        "A kimeneti fájl csak akkor jelenik meg, ha az írás teljesen sikerült.",
        1,
        {output, excel}};
    QCommandLineParser parser;
    if (const auto done = ParseSubcommand(parser, arguments, syntax, io)) {
        return *done;
    }
    CsvTable table;
    std::string error;
    if (!LoadStaTable(LocalPath(parser.positionalArguments().front()), table, error)) {
        io.err << "meresszim-cli: " << error << "\n";
        return CliFailure;
    }
    const std::string csv = WriteCsv(table, parser.isSet(excel) ? CsvExcelHungarian : CsvPlain);
    if (parser.isSet(output)) {
        const FileResult saved =
            SaveFileAtomically(LocalPath(parser.value(output)), csv, ExistingFile::Replace);
        if (!saved.Ok()) {
            io.err << "meresszim-cli: " << saved.message << "\n";
            return CliFailure;
        }
        return CliSuccess;
    }
    io.out << csv;
    io.out.flush();
    return ReportOutputFailure(io);
}
