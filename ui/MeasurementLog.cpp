/*
 * Carries a log file from creation through its records to closing, with the handle and the open
 * state kept in AppState. CreateMeasurementLog sets the open flag last, and CloseMeasurementLog
 * clears it. Appending and closing do not check IsOpen themselves, so the caller must. Failures
 * are reported before the next library call, because the message tells the library's last failure.
 */
#include "MeasurementLog.h"

#include "AppState.h"
#include "DataFileDialogs.h"
#include "DataFilePathBytes.h"
#include "DesignSeries.h"
#include "FileFailureText.h"
#include "ProgramTexts.h"
#include "StaFile.h"
#include "UserDialogs.h"

#include <QFile>
#include <QFileInfo>

MeasurementLog::MeasurementLog(AppState& state, UserDialogs& dialogs,
                               std::function<QString()> dataFolder, FileDialogMemory& memory)
    : state_(state)
    , dialogs_(dialogs)
    , dataFolder_(std::move(dataFolder))
    , memory_(memory) {}

// The flag alone is not enough, as the same state also describes an open design file.
bool MeasurementLog::IsOpen() const {
    const OpenDataFile& file = state_.OpenDataFile;
    return file.DataFileOpen && file.OpenFileKind == OpenFileKind::MeasurementLog;
}

bool MeasurementLog::CreateMeasurementLog() {
    const QString path =
        AskDataFile(dialogs_, memory_, DataFileDialogKind::MeasurementLog, dataFolder_);
    if (path.isEmpty()) {
        return false;
    }
    if (QFileInfo::exists(path) && !dialogs_.AskYesNo(ProgramTexts::ReplaceFileQuestion.arg(path),
                                                      ProgramTexts::ReplaceFileCaption)) {
        return false;
    }
    const std::int16_t factorCount = state_.Experiment.Factors.FactorCount;
    // One column is for the result and, with RowChecks set, one more for the check value: three
    // factors make 4 or 5 variables. The single case created with them is the first trailing empty
    // one.
    const std::int16_t extra = state_.RowChecks ? 2 : 1;
    const StaHandle handle = StaCreateFile(static_cast<std::int16_t>(factorCount + extra), 1,
                                           DataFilePathBytes(path).constData());
    if (handle == 0) {
        dialogs_.ShowMessage(OpenFailedText(), ProgramTexts::FileErrorCaption,
                             MessageIcon::Warning);
        return false;
    }
    OpenDataFile& file = state_.OpenDataFile;
    // NameVariables reads the handle from the state, so it is stored before the file counts as
    // open.
    file.DataFileName = path;
    file.DataFileHandle = handle;
    if (!NameVariables()) {
        ReportFailure(ProgramTexts::LogNotPreparedText);
        StaCloseFile(handle);
        return false;
    }
    file.OpenFileKind = OpenFileKind::MeasurementLog;
    file.DataFileOpen = true;
    return true;
}

// With three factors the names go to variables 1 to 3, the result's to 4 and the check column's to
// 5. The flush commits them, giving a later StaDiscardChanges a named, empty log to return to.
bool MeasurementLog::NameVariables() {
    const StaHandle handle = state_.OpenDataFile.DataFileHandle;
    const std::int16_t factorCount = state_.Experiment.Factors.FactorCount;
    for (std::int16_t i = 1; i <= factorCount; ++i) {
        if (StaSetVarName(handle, i, QByteArray("X" + QByteArray::number(i)).constData()) !=
            StaOk) {
            return false;
        }
    }
    if (state_.RowChecks && StaSetVarName(handle, static_cast<std::int16_t>(factorCount + 2),
                                          CheckColumnName) != StaOk) {
        return false;
    }
    return StaSetVarName(handle, static_cast<std::int16_t>(factorCount + 1), ResultColumnName) ==
               StaOk &&
           StaFlush(handle) == StaOk;
}

bool MeasurementLog::AppendMeasurementRecord(const OneBased<double>& factorValues,
                                             double measurement) {
    const StaHandle handle = state_.OpenDataFile.DataFileHandle;
    // The last case is the empty one to fill: after two records there are three cases, and the
    // next record goes into case 3. A count below 1 is treated as a failure.
    const std::int32_t last = StaGetNCases(handle);
    bool written = last >= 1;
    const std::int16_t factorCount = static_cast<std::int16_t>(factorValues.Count());
    // Testing written in the condition stops at the first failed write, so no later call replaces
    // its reason.
    for (std::int16_t i = 1; written && i <= factorCount; ++i) {
        written = StaSetData(handle, i, last, factorValues(i)) == StaOk;
    }
    written = written && StaSetData(handle, static_cast<std::int16_t>(factorCount + 1), last,
                                    measurement) == StaOk;
    if (written && state_.RowChecks) {
        // The check value covers the factor values followed by the measurement, in column order.
        std::vector<double> row = factorValues.Values();
        row.push_back(measurement);
        written = StaSetData(handle, static_cast<std::int16_t>(factorCount + 2), last,
                             state_.RowChecks->Sign(row)) == StaOk;
    }
    // The new empty case is added before the flush, so the record and its successor are committed
    // together.
    written = written && StaAddCases(handle, last, 1) == StaOk && StaFlush(handle) == StaOk;
    if (!written) {
        ReportFailure(ProgramTexts::RecordNotSavedText);
        // Back to the last committed state: the earlier records and one trailing empty case.
        StaDiscardChanges(handle);
    }
    return written;
}

bool MeasurementLog::CloseMeasurementLog() {
    OpenDataFile& file = state_.OpenDataFile;
    const StaHandle handle = file.DataFileHandle;
    const std::int32_t last = StaGetNCases(handle);
    bool closed = last >= 1 && StaDeleteCases(handle, last, last) == StaOk;
    if (!closed) {
        ReportFailure(ProgramTexts::LogNotClosedText);
    }
    // Closing commits the records even when the trailing case could not be removed.
    if (StaCloseFile(handle) != StaOk) {
        // A failure already reported above does not bring up a second message.
        if (closed) {
            ReportFailure(ProgramTexts::LogNotClosedText);
        }
        closed = false;
    }
    // Cleared after a failure too, so the window can offer a new log.
    file.DataFileOpen = false;
    return closed;
}

void MeasurementLog::ReportFailure(const QString& text) {
    dialogs_.ShowMessage(FileFailureText(text), ProgramTexts::FileErrorCaption,
                         MessageIcon::Warning);
}
