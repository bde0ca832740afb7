// The main window "Mérések szimulációja": the mode choice, the single-measurement panel
// Frame4, the series panel Frame1, "Súgó" and "Kilép". Form1 receives the events and hands
// the work to FactorEditor (the grid's editor), MeasurementLog (the log file) and
// ExitSequence (the way out). Controls keep their designer names as objectName.
#pragma once

#include "ExitSequence.h"
#include "FileDialogMemory.h"
#include "MeasurementLog.h"
#include "SeriesPanel.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

struct AppState;
class FactorEditor;
class QTableWidget;
class UserDialogs;
namespace Ui {
class Form1;
}

// What the window needs from outside: the dialog seam, the program's folder (its data folder
// "Adatok" is the file dialog's start), and the step that ends the program.
struct Form1Services {
    UserDialogs* Dialogs = nullptr;
    QString ProgramFolder;
    std::function<void()> EndProgram;
    // The folder the file dialogs start in, asked each time one opens (DataFolder.h); unset:
    // the program's "Adatok".
    std::function<QString()> DataFolder = {};
    // The user's settings file where the file dialogs remember their folder and filter;
    // empty: they remember for this run only.
    QString SettingsFile = {};
};

class Form1 final : public QWidget {
    Q_OBJECT

public:
    // Loading the window runs its load handler.
    Form1(AppState& state, Form1Services services, QWidget* parent = nullptr);
    ~Form1() override;

    // Start-up: hides the mode choice and the series panel.
    void HideSeriesMode();
    // Start-up: Label1 shows the log prompt (and its tooltip follows).
    void ShowLogPrompt();

    // The factor grid, which start-up fills from the configuration. Other controls are
    // reached by their object names (the designer's names), as a user's tools would.
    QTableWidget& FactorGrid();
    // Chooses the series mode as a click on Option2 does.
    void ChooseSeriesMode();
    MeasurementLog& Log() { return log_; }
    ExitSequence& Exit() { return exit_; }
    SeriesPanel& Series() { return *series_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Load();
    void DetectDecimalSeparator();
    void ConnectHandlers();

    void Option1Clicked();
    void Option2Clicked();
    void Command1Clicked();
    void Command2Clicked();
    void Command3Clicked();
    void Command4Clicked();

    void EnableCommand1();
    void SetLabel1Caption(const QString& text);
    void ShowLogState();

    AppState& state_;
    Form1Services services_;
    std::unique_ptr<Ui::Form1> ui_;
    FactorEditor* editor_ = nullptr;
    FileDialogMemory dialogMemory_;
    MeasurementLog log_;
    ExitSequence exit_;
    std::unique_ptr<SeriesPanel> series_;
    bool centred_ = false;
};
