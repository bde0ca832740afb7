// The series panel's work: loading a design file (open, factor columns, range test) and the
// series run that fills its result variable. The loops run to their end without handing
// control to the event loop; the program's windows are repainted on the way (the progress
// fill with them), under the busy cursor.
#pragma once

#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <functional>

struct AppState;
class FileDialogMemory;
class UserDialogs;
class FilledRectangle;
class QLabel;
class QAbstractButton;
class QWidget;

struct SeriesPanelWidgets {
    QAbstractButton* Command6 = nullptr; // "Start"
    QLabel* Label3 = nullptr;            // the design file's state or path
    FilledRectangle* Shape1 = nullptr;
    FilledRectangle* Shape2 = nullptr;
};

class SeriesPanel {
public:
    // `dataFolder` gives the folder the file dialog starts in when `memory` holds none.
    SeriesPanel(AppState& state, UserDialogs& dialogs, std::function<QString()> dataFolder,
                FileDialogMemory& memory, SeriesPanelWidgets widgets, QWidget* dialogParent);

    // "Tallózás...": refused while any data file is open.
    void OnBrowseClicked();
    void LoadDesignFile();
    // "Start": runs the loaded design and closes it.
    void OnStartClicked();

private:
    bool LocateFactorColumns(std::int16_t variableCount);
    void ShowProgress(std::int64_t done, std::int64_t total);
    void HideProgress();
    void RepaintWindow();
    void CloseDesignFile();

    AppState& state_;
    UserDialogs& dialogs_;
    std::function<QString()> dataFolder_;
    FileDialogMemory& memory_;
    SeriesPanelWidgets w_;
    QWidget* dialogParent_;
    QElapsedTimer repaintClock_;
    static constexpr qint64 RepaintIntervalMs = 50;
};
