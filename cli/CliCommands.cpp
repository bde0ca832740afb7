#include "CliCommand.h"

#include <array>

namespace {

constexpr std::array Commands = {
    CliCommand{"info", "egy .sta adatfájl változói és esetszáma", RunInfo},
    CliCommand{"export", "egy .sta adatfájl kiírása CSV-fájlba", RunExport},
    CliCommand{"import", "CSV-fájlból új .sta adatfájl", RunImport},
};

} // namespace

std::span<const CliCommand> CliCommands() {
    return Commands;
}
