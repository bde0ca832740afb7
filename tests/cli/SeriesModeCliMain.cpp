// meresszim-cli with the series mode switched on or off (MERESSZIM_SERIES_MODE) by an injected
// configuration, the shipped table otherwise: design runs are tested and benchmarked with it
// whatever the shipped table says.
#include "CliCommand.h"
#include "ConfigText.h"
#include "StartupConfig.h"

int main(int argc, char* argv[]) {
    ConfigTextTable config = ConfigTextTable::Shipped();
    config.Set(ConfigId::SeriesModeEnabled, QStringLiteral(MERESSZIM_SERIES_MODE));
    return CliProcessMain(argc, argv, &config);
}
