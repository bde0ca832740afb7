/*
 * Holds the table that ties each subcommand's name to its one-line summary and the function that
 * runs it; lookup and the help overview both read it, the overview in this order.
 */
#include "CliCommand.h"

#include <array>

namespace {

constexpr std::array Commands = {
    CliCommand{"info", "egy adatfájl formátuma, változói és esetszáma", RunInfo},
    CliCommand{"export", "egy adatfájl kiírása CSV-be (vagy más formátumba)", RunExport},
    CliCommand{"import", "adatfájl átírása új adatfájlba, akár más formátumba", RunImport},
    CliCommand{"run", "kísérleti terv futtatása: EREDMENY változó szimulált mérésekkel", RunRun},
    CliCommand{"check", "a terv faktorértékeinek ellenőrzése", RunCheck},
};

} // namespace

std::span<const CliCommand> CliCommands() {
    return Commands;
}
