/*
 * Closes the open data file in the way its kind needs, then calls the function that ends the
 * program.
 */
#include "ExitSequence.h"

#include "AppState.h"
#include "MeasurementLog.h"
#include "StaFile.h"

ExitSequence::ExitSequence(AppState& state, MeasurementLog& log, std::function<void()> endProgram)
    : state_(state)
    , log_(log)
    , endProgram_(std::move(endProgram)) {}

void ExitSequence::Run() {
    if (hasRun_) {
        return;
    }
    // Set before the work starts, so a second Run made while the log is closing or the program is
    // ending returns at once.
    hasRun_ = true;
    OpenDataFile& file = state_.OpenDataFile;
    if (file.DataFileOpen) {
        if (file.OpenFileKind == OpenFileKind::MeasurementLog) {
            log_.CloseMeasurementLog();
        } else {
            // A design file leaves unchanged: closed without a commit, nothing removed.
            StaAbandonFile(file.DataFileHandle);
            file.DataFileOpen = false;
        }
    }
    if (endProgram_) {
        endProgram_();
    }
}
