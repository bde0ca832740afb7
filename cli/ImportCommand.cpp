/*
 * Turns the arguments of `import` into a ConversionRequest and runs it through ConvertDataFile. It
 * differs from `export` in requiring the output as a second argument and in falling back to the
 * .sta format.
 */
#include "CliCommand.h"
#include "CliMessages.h"
#include "CliParser.h"
#include "FileConversion.h"
#include "StandardStreamFiles.h"

int RunImport(const QStringList& arguments, CliStreams& io) {
    const QCommandLineOption force("force", "Egy már létező KIMENET felülírása.");
    const QCommandLineOption excel("excel-hu", ExcelHuDescription);
    // The 2 near the end is the number of positional arguments, which at(0) and at(1) below rely
    // on.
    const CliSyntax syntax{
        "import BEMENET KIMENET [--force] [--excel-hu]",
        "Adatfájlt ír át új adatfájlba, akár más formátumba. A BEMENET .sta, .csv, .xlsx vagy\n"
        ".ods lehet (a tartalma dönt, nem a neve); táblázatban az első munkalap első sora a\n"
        "változók neve, minden további sora egy eset. A KIMENET formátumát a kiterjesztése\n"
        "adja: .csv, .xlsx, .ods, minden más .sta.\n"
        "CSV-bemenet: elválasztó „,”, „;” vagy tabulátor (a fejlécből derül ki); tizedesjel\n"
        "pont vagy vessző; idézőjeles mezők; UTF-8 (BOM-mal vagy anélkül), vagy windows-1250,\n"
        "ha a fájl nem UTF-8. Az üres mező, és mint a munkafüzetekben a szöveg (a „nan” is),\n"
        "üres cella. Létező fájlt csak --force mellett ír felül; az új fájl csak egészben\n"
        "jelenik meg. A „-” BEMENET a szabványos bemenet, a „-” KIMENET a szabványos kimenet\n"
        "(.sta formátumban).",
        2,
        {force, excel}};
    QCommandLineParser parser;
    if (const auto done = ParseSubcommand(parser, arguments, syntax, io)) {
        return *done;
    }
    ConversionRequest request;
    request.input = LocalPath(parser.positionalArguments().at(0));
    request.output = LocalPath(parser.positionalArguments().at(1));
    request.replace = parser.isSet(force);
    request.spreadsheetCsv = parser.isSet(excel);
    // Both paths go in by address, and the callback reads them from the same request, so it works
    // with whatever they hold when it runs.
    return WithStandardStreams(io, {&request.input, &request.output, ".sta"}, [&](CliStreams& io) {
        // "result.csv" becomes CSV, but "result.dat" becomes .sta, and with --excel-hu
        // ConvertDataFile then refuses it as not being CSV.
        request.format = OutputFormat(request.output, StaFileFormat::Sta);
        return ConvertDataFile(request, io);
    });
}
