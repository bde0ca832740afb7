// The measurement log: a new .sta file with the variables X1..Xn and EREDMENY and one case
// per computed measurement. While it is open one empty case trails the records; closing
// removes it. Every record is committed to disk before the append returns.
//
// Failures are reported through UserDialogs here; the window only mirrors the open state.
#pragma once

#include "Experiment.h"

#include <QString>

#include <functional>

struct AppState;
class FileDialogMemory;
class UserDialogs;

class MeasurementLog {
public:
    // `dataFolder` gives the folder the file dialog starts in when `memory` holds none.
    MeasurementLog(AppState& state, UserDialogs& dialogs, std::function<QString()> dataFolder,
                   FileDialogMemory& memory);

    bool IsOpen() const;

    // Asks for a path and creates the log there; asks first before replacing an existing
    // file. True when the log is open afterwards.
    bool CreateMeasurementLog();
    // Fills the trailing empty case with the factor values and the measurement and adds a new
    // empty case after it. A failure is reported and the file keeps its last committed state.
    // True when the record is on disk.
    bool AppendMeasurementRecord(const OneBased<double>& factorValues, double measurement);
    // Removes the trailing empty case and closes the file. Reports a failure; the log counts
    // as closed either way. True when everything succeeded.
    bool CloseMeasurementLog();

private:
    bool NameVariables();
    void ReportFailure(const QString& text);

    AppState& state_;
    UserDialogs& dialogs_;
    std::function<QString()> dataFolder_;
    FileDialogMemory& memory_;
};
