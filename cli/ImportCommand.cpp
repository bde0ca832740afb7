#include "AtomicFile.h"
#include "CliCommand.h"
#include "CliParser.h"
#include "CsvReader.h"
#include "StaFile.h"
#include "StaMessages.h"
#include "StaTableIo.h"

#include <filesystem>

int RunImport(const QStringList& arguments, CliStreams& io) {
    const QCommandLineOption force("force", "Egy már létező KIMENET.sta felülírása.");
    const CliSyntax syntax{
        "import BEMENET.csv KIMENET.sta [--force]",
        "CSV-fájlból új adatfájlt készít. Az első sor a változók neve; minden további sor egy\n"
        "eset. Elválasztó: „,”, „;” vagy tabulátor (a fejlécből derül ki); tizedesjel: pont\n"
        "vagy vessző; idézőjeles mezők; UTF-8 (BOM-mal vagy anélkül) vagy windows-1250.\n"
        "Az üres mező üres cella. Ha egy mező nem szám, nem készül fájl. Létező fájlt csak\n"
        "--force mellett ír felül; az új fájl csak egészben jelenik meg.",
        2,
        {force}};
    QCommandLineParser parser;
    if (const auto done = ParseSubcommand(parser, arguments, syntax, io)) {
        return *done;
    }
    const std::string input = LocalPath(parser.positionalArguments().at(0));
    const std::string target = LocalPath(parser.positionalArguments().at(1));
    const bool replace = parser.isSet(force);
    std::error_code ignored;
    if (!replace && std::filesystem::exists(std::filesystem::symlink_status(target, ignored))) {
        io.err << "meresszim-cli: a(z) " << StaMessage::Quoted(target)
               << " fájl már létezik; felülírásához adja meg a --force kapcsolót.\n";
        return CliFailure;
    }
    std::string bytes;
    std::string error;
    if (!ReadWholeFile(input, bytes, error)) {
        io.err << "meresszim-cli: " << error << "\n";
        return CliFailure;
    }
    const CsvReadResult csv = ReadCsv(bytes, StaMaxNameBytes);
    if (!csv.ok) {
        io.err << "meresszim-cli: " << StaMessage::Readable(input) << ": " << csv.error << "\n";
        return CliFailure;
    }
    if (!csv.table.columns.empty() && csv.table.columns.front().size() > INT32_MAX) {
        io.err << "meresszim-cli: " << StaMessage::Readable(input) << ": túl sok eset.\n";
        return CliFailure;
    }
    if (!SaveStaTable(target, csv.table, replace, error)) {
        io.err << "meresszim-cli: " << error << "\n";
        return CliFailure;
    }
    return CliSuccess;
}
