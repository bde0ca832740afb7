/*
 * Starts the program for a test and works its window with simulated mouse and key events. The
 * constructor sets the locale and font, then hands Main the scripted dialogs and a callback that
 * counts end requests, so what the program asks for can be read from the public fields. The
 * helpers look the controls up in the built window, so they need a start that succeeded.
 */
#include "TestWindow.h"

#include "AppSetup.h"
#include "Startup.h"

#include <QApplication>
#include <QTableWidget>
#include <QTest>
#include <QWindow>

TestWindow::TestWindow(const ConfigTextTable& config, const QLocale& locale,
                       const QString& programFolder)
    : ProgramFolder(programFolder) {
    QLocale::setDefault(locale);
    ApplyProgramFont(*qApp);
    StartupServices services;
    services.Window.Dialogs = &Dialogs;
    services.Window.ProgramFolder = ProgramFolder;
    // The callback keeps this object's address, so the object must outlive any use of it by the
    // window.
    services.Window.EndProgram = [this] { ++EndProgramCalls; };
    window_ = Main(State, config, services);
    if (window_) {
        QApplication::setActiveWindow(window_.get());
    }
}

TestWindow::~TestWindow() = default;

void TestWindow::DoubleClickCell(int row, int column) {
    QTableWidget& grid = *Controls().MSFlexGrid1;
    const QPoint centre = grid.visualRect(grid.model()->index(row, column)).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, centre);
}

void TestWindow::EnterFactorValue(int row, const QString& text) {
    DoubleClickCell(row, 3);
    QLineEdit& edit = *Controls().Edit;
    edit.selectAll();
    // With the whole text selected one Backspace empties the field, so an empty `text` enters an
    // empty value.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, text);
    QTest::keyClick(&edit, Qt::Key_Return);
}

void TestWindow::ClickSzamol() {
    QTest::mouseClick(Controls().Command1, Qt::LeftButton);
}

void TestWindow::ClickThroughWindow(QWidget& target) {
    QWindow* native = window_->windowHandle();
    // The native window takes positions in its own coordinates, not the control's.
    const QPoint at = target.mapTo(window_.get(), target.rect().center());
    QTest::mouseClick(native, Qt::LeftButton, {}, at);
}

ConfigTextTable ShippedWith(int id, const QString& text) {
    ConfigTextTable table = ConfigTextTable::Shipped();
    table.Set(id, text);
    return table;
}
