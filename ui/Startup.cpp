/*
 * Brings the window up in stages: the settings that shape it are read first, then it is built and
 * shown, then the factor grid and the model are filled from the configuration. `state` carries
 * results between the steps, so the factor count is loaded before the grid header needs it, and
 * the series flag before the window is adjusted. A ConfigError from any step ends the sequence
 * with a null window.
 */
#include "Startup.h"

#include "AppState.h"
#include "FillFactorGrid.h"
#include "ProgramTexts.h"
#include "StartupConfig.h"
#include "UserDialogs.h"
#include "WhatsThisInstaller.h"
#include "WhatsThisSource.h"

std::unique_ptr<Form1> Main(AppState& state, const ConfigTextTable& config,
                            const StartupServices& services) {
    std::unique_ptr<Form1> window;
    try {
        if (services.RegisterHelpFile) {
            services.RegisterHelpFile();
        }
        Experiment& experiment = state.Experiment;
        LoadFactorCount(config, experiment);
        LoadSeriesModeEnabled(config, experiment);
        // Loading the window runs its load handler, which detects the decimal separator.
        window = std::make_unique<Form1>(state, services.Window);
        if (!state.WhatsThisHelpSource.isEmpty()) {
            InstallWhatsThis(*window, WhatsThisSource(state.WhatsThisHelpSource), services.Popup);
        }
        if (!experiment.SeriesModeEnabled) {
            window->HideSeriesMode();
        }
        window->show();
        QTableWidget& grid = window->FactorGrid();
        FillFactorGrid::Header(grid, experiment.Factors.FactorCount);
        LoadFactors(config, experiment,
                    [&](int i) { FillFactorGrid::Row(grid, experiment.Factors, i); });
        window->ShowLogPrompt();
        state.OpenDataFile.DataFileOpen = false;
        FillFactorGrid::SelectFirstCell(grid);
        LoadModelCoefficients(config, experiment);
        LoadModelSettings(config, experiment);
    } catch (const ConfigError& error) {
        // `window` is declared outside the try, so after a failure later than show() it still
        // exists while this box is up; returning null then destroys it.
        ReportStartupFailure(*services.Window.Dialogs, error);
        return nullptr;
    }
    return window;
}

void ReportStartupFailure(UserDialogs& dialogs, const ConfigError& error) {
    dialogs.ShowMessage(ProgramTexts::StartupFailedText.arg(error.Message()),
                        ProgramTexts::StartupFailedCaption, MessageIcon::Critical);
}
