#include "AtomicFile.h"
#include "CliCommand.h"
#include "CliMessages.h"
#include "CliParser.h"
#include "CsvReader.h"
#include "StaFile.h"
#include "StaTableIo.h"
#include "StandardStreamFiles.h"

#include <filesystem>

int RunImport(const QStringList& arguments, CliStreams& io) {
    const QCommandLineOption force("force", "Egy már létező KIMENET.sta felülírása.");
    const CliSyntax syntax{
        "import BEMENET.csv KIMENET.sta [--force]",
        "CSV-fájlból új adatfájlt készít. Az első sor a változók neve; minden további sor egy\n"
        "eset. Elválasztó: „,”, „;” vagy tabulátor (a fejlécből derül ki); tizedesjel: pont\n"
        "vagy vessző; idézőjeles mezők; UTF-8 (BOM-mal vagy anélkül) vagy windows-1250.\n"
        "Az üres mező üres cella. Ha egy mező nem szám, nem készül fájl. Létező fájlt csak\n"
        "--force mellett ír felül; az új fájl csak egészben jelenik meg. A „-” BEMENET a "
        "szabványos bemenet, a „-” KIMENET a szabványos kimenet.",
        2,
        {force}};
    QCommandLineParser parser;
    if (const auto done = ParseSubcommand(parser, arguments, syntax, io)) {
        return *done;
    }
    std::string input = LocalPath(parser.positionalArguments().at(0));
    std::string target = LocalPath(parser.positionalArguments().at(1));
    const bool replace = parser.isSet(force);
    return WithStandardStreams(io, {&input, &target, ".sta"}, [&](CliStreams& io) {
        std::error_code ignored;
        if (!replace && std::filesystem::exists(std::filesystem::symlink_status(target, ignored))) {
            return CliFail(io, CliFileError,
                           {"a(z) " + CliQuotedPath(target) + " fájl már létezik",
                            "felülírásához adja meg a --force kapcsolót"});
        }
        std::string bytes;
        std::string error;
        if (!ReadWholeFile(input, bytes, error)) {
            return CliFail(io, CliFileError, {error});
        }
        const CsvReadResult csv = ReadCsv(bytes, StaMaxNameBytes);
        if (!csv.ok) {
            return CliFail(io, CliFileError, {CliQuotedPath(input) + ": " + csv.error});
        }
        if (!csv.table.columns.empty() && csv.table.columns.front().size() > INT32_MAX) {
            return CliFail(io, CliFileError, {CliQuotedPath(input) + ": túl sok eset"});
        }
        if (!SaveStaTable(target, csv.table, replace, error)) {
            return CliFail(io, CliFileError, {error});
        }
        return static_cast<int>(CliSuccess);
    });
}
