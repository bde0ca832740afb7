// A started program for a test: its own state, the scripted dialogs, the window that Main
// built, and a count of how often the program was told to end.
#pragma once

#include "AppState.h"
#include "ConfigText.h"
#include "Form1.h"
#include "ScriptedDialogs.h"
#include "WindowControls.h"

#include <QLocale>
#include <QString>

#include <memory>

class TestWindow {
public:
    // Starts with `config` (the shipped table unless given); `locale` becomes the default
    // locale first, as the user's locale would be.
    explicit TestWindow(const ConfigTextTable& config = ConfigTextTable::Shipped(),
                        const QLocale& locale = QLocale(QLocale::Hungarian, QLocale::Hungary),
                        const QString& programFolder = QStringLiteral("/opt/meresszim"));
    ~TestWindow();

    bool Started() const { return window_ != nullptr; }
    Form1& Window() { return *window_; }
    WindowControls Controls() { return ControlsOf(*window_); }

    // Enters `text` into the value cell of `row` the way a user does: double-click, type,
    // Enter.
    void EnterFactorValue(int row, const QString& text);
    void DoubleClickCell(int row, int column);
    void ClickSzamol();
    // A click as the window system delivers it: through the native window, before any
    // widget takes the focus.
    void ClickThroughWindow(QWidget& target);

    AppState State;
    ScriptedDialogs Dialogs;
    int EndProgramCalls = 0;
    const QString ProgramFolder;

private:
    std::unique_ptr<Form1> window_;
};

// A configuration table: the shipped one with `id` set to `text`.
ConfigTextTable ShippedWith(int id, const QString& text);

Q_DECLARE_METATYPE(ConfigTextTable)
