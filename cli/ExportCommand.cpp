#include "CliCommand.h"
#include "CliMessages.h"
#include "CliParser.h"
#include "CsvWriter.h"
#include "SafeSave.h"
#include "StaTableIo.h"
#include "StandardStreamFiles.h"

int RunExport(const QStringList& arguments, CliStreams& io) {
    const QCommandLineOption output({"o", "output"},
                                    "A CSV ide kerül. Nélküle, vagy ha a neve „-”, a "
                                    "szabványos kimenetre.",
                                    "fájl");
    const QCommandLineOption excel("excel-hu", "Magyar táblázatkezelőnek: „;” elválasztó, "
                                               "tizedesvessző, UTF-8 BOM-mal.");
    const CliSyntax syntax{
        "export FÁJL.sta [-o KIMENET.csv] [--excel-hu]",
        "Az adatfájlt CSV-be írja: első sora a változók neve, utána esetenként egy sor.\n"
        "Alapból „,” az elválasztó és „.” a tizedesjel; minden szám a legrövidebb alakban,\n"
        "amely visszaolvasva ugyanazt az értéket adja. Az üres cella üres mező.\n"
        "A kimeneti fájl csak akkor jelenik meg, ha az írás teljesen sikerült. A „-” FÁJL a "
        "szabványos bemenet.",
        1,
        {output, excel}};
    QCommandLineParser parser;
    if (const auto done = ParseSubcommand(parser, arguments, syntax, io)) {
        return *done;
    }
    std::string input = LocalPath(parser.positionalArguments().front());
    std::string target = parser.isSet(output) ? LocalPath(parser.value(output)) : "-";
    return WithStandardStreams(io, {&input, &target, ".csv"}, [&](CliStreams& io) {
        CsvTable table;
        std::string error;
        if (!LoadStaTable(input, table, error)) {
            return CliFail(io, CliFileError, {error});
        }
        const std::string csv = WriteCsv(table, parser.isSet(excel) ? CsvExcelHungarian : CsvPlain);
        const FileResult saved = SaveFileAtomically(target, csv, ExistingFile::Replace);
        if (!saved.Ok()) {
            return CliFail(io, CliFileError, {saved.message});
        }
        return static_cast<int>(CliSuccess);
    });
}
