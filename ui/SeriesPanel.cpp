#include "SeriesPanel.h"

#include "AppState.h"
#include "DataFileDialogs.h"
#include "DesignSeries.h"
#include "FileFailureText.h"
#include "FilledRectangle.h"
#include "Form2.h"
#include "ProgramTexts.h"
#include "StaDesignData.h"
#include "UserDialogs.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>

SeriesPanel::SeriesPanel(AppState& state, UserDialogs& dialogs, std::function<QString()> dataFolder,
                         SeriesPanelWidgets widgets, QWidget* dialogParent)
    : state_(state)
    , dialogs_(dialogs)
    , dataFolder_(std::move(dataFolder))
    , w_(widgets)
    , dialogParent_(dialogParent) {}

void SeriesPanel::OnBrowseClicked() {
    if (state_.OpenDataFile.DataFileOpen) {
        dialogs_.ShowMessage(ProgramTexts::CloseOtherFileFirstText, ProgramTexts::ErrorCaption,
                             MessageIcon::Warning);
        return;
    }
    LoadDesignFile();
}

void SeriesPanel::LoadDesignFile() {
    OpenDataFile& file = state_.OpenDataFile;
    const OpenFileRequest request = DataFileRequest(dataFolder_(), false);
    file.DataFileName =
        WithFilterExtension(dialogs_.AskOpenFileName(request), request.Filter, true);
    if (file.DataFileName.isEmpty()) {
        return;
    }
    // The closed file dialog's picture must not stay over the window while a large design
    // opens: paint the window now, without handling any input.
    RepaintWindow();
    file.DataFileHandle = StaOpenFile(QFile::encodeName(file.DataFileName).constData());
    if (file.DataFileHandle == 0) {
        dialogs_.ShowMessage(OpenFailedMessage(), ProgramTexts::FileErrorCaption,
                             MessageIcon::Warning);
        return;
    }
    const std::int16_t variables = StaGetNVars(file.DataFileHandle);
    if (!LocateFactorColumns(variables)) {
        HideProgress();
        return;
    }

    w_.Shape2->setGeometry(w_.Shape2->x(), w_.Shape2->y(), 0, w_.Shape2->height());
    w_.Shape2->show();
    StaDesignData design(file.DataFileHandle);
    const RangeTestResult test = TestFactorRanges(
        design, state_.Experiment.Factors, state_.FactorColumnOffset, false,
        [this](std::int64_t done, std::int64_t total) { ShowProgress(done, total); },
        state_.RowChecks ? &*state_.RowChecks : nullptr);
    if (test.Status != RangeTestStatus::Passed) {
        CloseDesignFile();
        HideProgress();
        if (test.Status == RangeTestStatus::OutOfRange) {
            dialogs_.ShowMessage(ProgramTexts::SeriesOutOfRangeText, ProgramTexts::BadDataCaption,
                                 MessageIcon::Warning);
        } else {
            dialogs_.ShowMessage(ProgramTexts::DesignReadFailedText.arg(test.Error),
                                 ProgramTexts::FileErrorCaption, MessageIcon::Warning);
        }
        return;
    }

    w_.Command6->setEnabled(true);
    file.DataFileOpen = true;
    file.OpenFileKind = OpenFileKind::DesignFile;
    HideProgress();
    w_.Label3->setText(file.DataFileName);
    dialogs_.ShowMessage(ProgramTexts::LoadSucceededText, ProgramTexts::LoadSucceededCaption,
                         MessageIcon::Information);
}

bool SeriesPanel::LocateFactorColumns(std::int16_t variableCount) {
    if (variableCount == state_.Experiment.Factors.FactorCount) {
        state_.FactorColumnOffset = 0;
        return true;
    }
    {
        Form2 dialog(state_.OpenDataFile.DataFileHandle, state_.Experiment.Factors.FactorCount,
                     dialogs_, dialogParent_);
        dialog.exec();
        state_.FactorColumnOffset = dialog.FactorColumnOffset();
    }
    // The same for the column dialog before the range test.
    RepaintWindow();
    return state_.FactorColumnOffset != ColumnSelectionCancelled;
}

void SeriesPanel::OnStartClicked() {
    OpenDataFile& file = state_.OpenDataFile;
    if (!file.DataFileOpen || file.OpenFileKind != OpenFileKind::DesignFile) {
        return;
    }
    w_.Shape2->setGeometry(w_.Shape2->x(), w_.Shape2->y(), 0, w_.Shape2->height());
    w_.Shape2->show();
    StaDesignData design(file.DataFileHandle);
    const SeriesRunResult run = RunDesignSeries(
        design, state_.Experiment, state_.FactorColumnOffset,
        [this](std::int64_t done, std::int64_t total) { ShowProgress(done, total); },
        state_.RowChecks ? &*state_.RowChecks : nullptr);
    // The run has closed the file either way: committed when it completed, unchanged when not.
    file.DataFileOpen = false;
    HideProgress();
    w_.Label3->setText(ProgramTexts::SeriesFilePrompt);
    w_.Command6->setEnabled(false);
    if (run.Status == SeriesRunStatus::Completed) {
        dialogs_.ShowMessage(ProgramTexts::RunSucceededText, ProgramTexts::RunSucceededCaption,
                             MessageIcon::Information);
    } else {
        dialogs_.ShowMessage(ProgramTexts::RunFailedText.arg(SeriesRunFailureText(run)),
                             ProgramTexts::RunFailedCaption, MessageIcon::Warning);
    }
}

void SeriesPanel::ShowProgress(std::int64_t done, std::int64_t total) {
    const float width = static_cast<float>(static_cast<double>(done) * w_.Shape1->width() /
                                           static_cast<double>(total));
    const int pixels = static_cast<int>(width);
    if (pixels == w_.Shape2->width()) {
        return; // nothing visible changes; a repaint would only cost time
    }
    w_.Shape2->setGeometry(w_.Shape2->x(), w_.Shape2->y(), pixels, w_.Shape2->height());
    // A repaint costs about half a millisecond; some thirty a second look smooth and keep
    // the drawing to a few per cent of the run.
    if (repaintClock_.isValid() && repaintClock_.elapsed() < RepaintIntervalMs) {
        return;
    }
    repaintClock_.start();
    // Paints at once without processing input, so a click cannot interrupt the loop.
    w_.Shape2->repaint();
}

void SeriesPanel::RepaintWindow() {
    if (dialogParent_ != nullptr && dialogParent_->window()->isVisible()) {
        dialogParent_->window()->repaint();
    }
}

void SeriesPanel::HideProgress() {
    w_.Shape2->hide();
}

void SeriesPanel::CloseDesignFile() {
    // Only read so far: given up without a commit, so nothing can be written to it.
    StaAbandonFile(state_.OpenDataFile.DataFileHandle);
}
