#include "SeriesPanel.h"

#include "AppState.h"
#include "DataFileDialogs.h"
#include "DataFilePathBytes.h"
#include "DesignSeries.h"
#include "FileFailureText.h"
#include "FilledRectangle.h"
#include "Form2.h"
#include "ProgramTexts.h"
#include "RangeViolationMessage.h"
#include "StaDesignData.h"
#include "UserDialogs.h"
#include "WaitCursor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

SeriesPanel::SeriesPanel(AppState& state, UserDialogs& dialogs, std::function<QString()> dataFolder,
                         FileDialogMemory& memory, SeriesPanelWidgets widgets,
                         QWidget* dialogParent)
    : state_(state)
    , dialogs_(dialogs)
    , dataFolder_(std::move(dataFolder))
    , memory_(memory)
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
    file.DataFileName = AskDataFile(dialogs_, memory_, DataFileDialogKind::Design, dataFolder_);
    if (file.DataFileName.isEmpty()) {
        return;
    }
    // A large spreadsheet takes seconds to read: the file line says what is going on until the
    // load ends, and a failed load puts the earlier line back.
    const QString lineBefore = w_.Label3->text();
    w_.Label3->setText(ProgramTexts::LoadingText.arg(QFileInfo(file.DataFileName).fileName()));
    {
        WaitCursor busy;
        // The closed file dialog's picture must not stay over the window while a large design
        // opens: paint the window now, without handling any input.
        RepaintWindow();
        file.DataFileHandle = StaOpenFile(DataFilePathBytes(file.DataFileName).constData());
    }
    if (file.DataFileHandle == 0) {
        w_.Label3->setText(lineBefore);
        dialogs_.ShowMessage(OpenFailedText(), ProgramTexts::FileErrorCaption,
                             MessageIcon::Warning);
        return;
    }
    const std::int16_t variables = StaGetNVars(file.DataFileHandle);
    if (!LocateFactorColumns(variables)) {
        w_.Label3->setText(lineBefore);
        HideProgress();
        return;
    }

    WaitCursor busy;
    w_.Shape2->setGeometry(w_.Shape2->x(), w_.Shape2->y(), 0, w_.Shape2->height());
    w_.Shape2->show();
    StaDesignData design(file.DataFileHandle);
    const RangeTestResult test = TestFactorRanges(
        design, state_.Experiment.Factors, state_.FactorColumnOffset, false,
        [this](std::int64_t done, std::int64_t total) { ShowProgress(done, total); });
    busy.Release();
    if (test.Status != RangeTestStatus::Passed) {
        CloseDesignFile();
        HideProgress();
        w_.Label3->setText(lineBefore);
        if (test.Status == RangeTestStatus::OutOfRange) {
            dialogs_.ShowMessage(RangeViolationMessage(test), ProgramTexts::BadDataCaption,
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
    WaitCursor busy;
    w_.Shape2->setGeometry(w_.Shape2->x(), w_.Shape2->y(), 0, w_.Shape2->height());
    w_.Shape2->show();
    StaDesignData design(file.DataFileHandle);
    const SeriesRunResult run = RunDesignSeries(
        design, state_.Experiment, state_.FactorColumnOffset,
        [this](std::int64_t done, std::int64_t total) { ShowProgress(done, total); },
        state_.RowChecks ? &*state_.RowChecks : nullptr);
    busy.Release();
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
    if (pixels != w_.Shape2->width()) {
        w_.Shape2->setGeometry(w_.Shape2->x(), w_.Shape2->y(), pixels, w_.Shape2->height());
    }
    // Some twenty repaints a second look smooth, mend a picture left over the window quickly,
    // and keep the drawing to a few per cent of the run.
    if (repaintClock_.isValid() && repaintClock_.elapsed() < RepaintIntervalMs) {
        return;
    }
    repaintClock_.start();
    // The whole window, not only the fill: a window raised over it and moved away meanwhile
    // leaves its picture behind until the window paints again. Paints at once without
    // processing input, so a click cannot interrupt the loop.
    RepaintWindow();
}

void SeriesPanel::RepaintWindow() {
    if (dialogParent_ == nullptr || !dialogParent_->window()->isVisible()) {
        return;
    }
    // Every window of the program: the help viewer runs on this thread too and cannot paint
    // itself meanwhile.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !window->isMinimized()) {
            window->repaint();
        }
    }
}

void SeriesPanel::HideProgress() {
    w_.Shape2->hide();
}

void SeriesPanel::CloseDesignFile() {
    // Only read so far: given up without a commit, so nothing can be written to it.
    StaAbandonFile(state_.OpenDataFile.DataFileHandle);
}
