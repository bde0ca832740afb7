// meresszim-cli with the series mode switched on or off (MERESSZIM_SERIES_MODE), and with
// student variants (MERESSZIM_STUDENT_VARIANTS), by an injected configuration, the shipped
// table otherwise: design runs are tested and benchmarked with it
// whatever the shipped table says.
#include "CliCommand.h"
#include "ConfigText.h"
#include "StartupConfig.h"
#include "StudentVariant.h"

int main(int argc, char* argv[]) {
    ConfigTextTable config = ConfigTextTable::Shipped();
    config.Set(ConfigId::SeriesModeEnabled, QStringLiteral(MERESSZIM_SERIES_MODE));
#ifdef MERESSZIM_STUDENT_VARIANTS
    // An exercise that gives every student a variant of the model.
    config.Set(VariantId::Enabled, QStringLiteral("1"));
    config.Set(VariantId::ShiftA, QStringLiteral("0,5"));
    config.Set(VariantId::ShiftB, QStringLiteral("0,5"));
    config.Set(VariantId::Scale, QStringLiteral("0,2"));
#endif
    return CliProcessMain(argc, argv, &config);
}
