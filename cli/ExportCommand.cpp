/*
 * Turns the arguments of `export` into a ConversionRequest and leaves the checks on the files and
 * the conversion itself to ConvertDataFile. The work runs inside WithStandardStreams, which is
 * given the addresses of both paths.
 */
#include "CliCommand.h"
#include "CliMessages.h"
#include "CliParser.h"
#include "FileConversion.h"
#include "StandardStreamFiles.h"

int RunExport(const QStringList& arguments, CliStreams& io) {
    const QCommandLineOption output({"o", "output"},
                                    "A kimenet ide kerül (a szabványos kimenet helyett; a „-” "
                                    "is azt jelenti). A formátumot a kiterjesztése adja: .sta, "
                                    ".xlsx, .ods, minden más CSV.",
                                    "fájl");
    const QCommandLineOption force("force", "Egy már létező kimeneti fájl felülírása.");
    const QCommandLineOption excel("excel-hu", ExcelHuDescription);
    const CliSyntax syntax{
        "export FÁJL [-o KIMENET] [--force] [--excel-hu]",
        "Az adatfájlt (.sta, .csv, .xlsx vagy .ods) CSV-be írja: első sora a változók neve,\n"
        "utána esetenként egy sor. Alapból „,” az elválasztó és „.” a tizedesjel; minden szám\n"
        "a legrövidebb alakban, amely visszaolvasva ugyanazt az értéket adja. Az üres cella\n"
        "üres mező. A -o kapcsolóval más formátumba is írhat. Létező fájlt csak --force\n"
        "mellett ír felül, a bemenetet soha; a kimeneti fájl csak akkor jelenik meg, ha az\n"
        "írás teljesen sikerült. A „-” FÁJL a szabványos bemenet.",
        1,
        {output, force, excel}};
    QCommandLineParser parser;
    if (const auto done = ParseSubcommand(parser, arguments, syntax, io)) {
        return *done;
    }
    ConversionRequest request;
    request.input = LocalPath(parser.positionalArguments().front());
    // Without -o the request looks just like one with "-o -", so both take the same way through
    // the conversion.
    request.output = parser.isSet(output) ? LocalPath(parser.value(output)) : std::string("-");
    request.replace = parser.isSet(force);
    request.spreadsheetCsv = parser.isSet(excel);
    // The inner `io` hides the outer one on purpose: the conversion must use the streams it is
    // handed here.
    return WithStandardStreams(io, {&request.input, &request.output, ".csv"}, [&](CliStreams& io) {
        // Decided inside the callback, from the path as it stands by then. The fallback makes "-o
        // result.txt" a CSV file, while "-o result.sta" keeps the .sta format.
        request.format = OutputFormat(request.output, StaFileFormat::Csv);
        return ConvertDataFile(request, io);
    });
}
