// The factor table's editor: CommitFactorEdit over the factor table alone, then the editor in
// the window (opening, Enter, the rejection box, Esc and the grid's focus).
#include "DecimalText.h"
#include "FactorEdit.h"
#include "FillFactorGrid.h"
#include "ProgramTexts.h"
#include "TestWindow.h"
#include "Twips.h"

#include <QApplication>
#include <QTest>

#include <cmath>

namespace {

const QLocale Hungarian(QLocale::Hungarian, QLocale::Hungary);
const QLocale EnglishUs(QLocale::English, QLocale::UnitedStates);

// A table with a single factor, reached with index 1 because the arrays count from 1.
FactorTable OneFactor(double min, double max, double value) {
    FactorTable f;
    f.FactorCount = 1;
    f.FactorMin = OneBased<double>(1, min);
    f.FactorMax = OneBased<double>(1, max);
    f.FactorValue = OneBased<double>(1, value);
    return f;
}

} // namespace

// commitFactorEdit calls the function on a table of its own. The other tests each start a
// TestWindow, where x1, x2 and x3 begin at 13, 250 and 42.
class FactorEditorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void commitFactorEdit_data();
    void commitFactorEdit();
    void openOnlyInValueColumn_data();
    void openOnlyInValueColumn();
    void editorPlacedOverCell();
    void acceptedEntry_data();
    void acceptedEntry();
    void rejectedEntry();
    void escapeDropsText();
    void clickSelectsAll();
    void pendingEditCommitted_data();
    void pendingEditCommitted();
    void keyOpensEditor_data();
    void keyOpensEditor();
    void tabLeavesTheGrid_data();
    void tabLeavesTheGrid();
    void cellTooltipsShowWholeValues();
};

void FactorEditorTest::commitFactorEdit_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("stored");
    // The same texts run under both locales, so a point and a comma must each be read as the
    // decimal sign whichever one the locale uses: "12.50" and "12,50" both store 12.5.
    const struct {
        const char* name;
        double min, max;
        const char* text;
        bool accepted;
        double stored; // the old value is 13 (or 250 in 210..490)
    } rows[] = {
        {"inside", 0, 240, "100", true, 100},
        {"at the minimum", 0, 240, "0", true, 0},
        {"at the maximum", 0, 240, "240", true, 240},
        {"just above, decimal point", 0, 240, "240.5", false, 13},
        {"just above, decimal comma", 0, 240, "240,5", false, 13},
        {"just below, negative", 0, 240, "-0,5", false, 13},
        {"decimal point", 0, 240, "12.50", true, 12.5},
        {"decimal comma", 0, 240, "12,50", true, 12.5},
        {"letters read as 0 inside the range", 0, 240, "abc", true, 0},
        {"letters read as 0 outside the range", 210, 490, "abc", false, 250},
        {"empty inside the range", 0, 240, "", true, 0},
        {"empty outside the range", 210, 490, "", false, 250},
        // Words for values that are not finite are no numbers: they read as 0 like letters.
        {"not a number text read as 0 inside the range", 0, 240, "nan", true, 0},
        {"infinity read as 0 outside the range", 210, 490, "inf", false, 250},
    };
    for (const QLocale& locale : {Hungarian, EnglishUs}) {
        for (const auto& row : rows) {
            // The minimum tells the two ranges apart: 210 stands for 210..490 with the old value
            // 250, otherwise it is 0..240 with 13. commitFactorEdit chooses its start value by the
            // same test, so the two must change together.
            const double old = row.min == 210 ? 250 : 13;
            // The locale name is part of the row name, which keeps the names distinct between the
            // two rounds.
            QTest::addRow("%s, %s", qPrintable(locale.name()), row.name)
                << locale << row.min << row.max << QString::fromLatin1(row.text) << row.accepted
                << (row.accepted ? row.stored : old);
        }
    }
}

void FactorEditorTest::commitFactorEdit() {
    QFETCH(QLocale, locale);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(double, stored);
    // DetectDecimalSeparator takes no argument, so the default locale has to be set before it is
    // called.
    QLocale::setDefault(locale);
    FactorTable factors = OneFactor(min, max, min == 210 ? 250 : 13);
    QCOMPARE(CommitFactorEdit(factors, 1, text, DetectDecimalSeparator()), accepted);
    // A refused text must leave the table alone: "240,5" is above 240, so the call returns false
    // and the value stays 13.
    QCOMPARE(factors.FactorValue(1), stored);
}

void FactorEditorTest::openOnlyInValueColumn_data() {
    // Row 0 holds the headings and column 0 the factor names; columns 1 to 3 are minimum, maximum
    // and value. Only column 3 from row 1 down may open the editor.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("opens");
    QTest::newRow("factor name") << 1 << 0 << false;
    QTest::newRow("minimum") << 2 << 1 << false;
    QTest::newRow("maximum") << 3 << 2 << false;
    QTest::newRow("header of the value column") << 0 << 3 << false;
    QTest::newRow("value of x2") << 2 << 3 << true;
}

void FactorEditorTest::openOnlyInValueColumn() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, opens);
    TestWindow program;
    program.DoubleClickCell(row, column);
    QCOMPARE(program.Controls().Edit->isVisible(), opens);
    // Holds for the heading row too: a double-click there must not make row 0 the current one.
    QVERIFY(program.Controls().MSFlexGrid1->currentRow() >= 1);
}

void FactorEditorTest::editorPlacedOverCell() {
    TestWindow program;
    QTableWidget& grid = *program.Controls().MSFlexGrid1;
    program.DoubleClickCell(2, 3);
    const QLineEdit& edit = *program.Controls().Edit;
    // The editor covers its cell exactly, inside the grid lines.
    const QRect cell = grid.visualRect(grid.model()->index(2, 3));
    QCOMPARE(edit.parentWidget(), program.Controls().Frame4);
    // The cell's rectangle is in viewport coordinates while the editor's geometry counts from
    // Frame4, so the corner is mapped before comparing. The size needs no mapping.
    QCOMPARE(edit.geometry(),
             QRect(grid.viewport()->mapTo(program.Controls().Frame4, cell.topLeft()), cell.size()));
    QCOMPARE(edit.text(), QStringLiteral("250"));
    // The old value is offered fully selected, so the first typed character replaces it.
    QCOMPARE(edit.selectedText(), QStringLiteral("250"));
    QCOMPARE(QApplication::focusWidget(), &edit);
}

void FactorEditorTest::acceptedEntry_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed");
    // The cell shows the stored number formatted anew, not the typed text. "12,50" is stored as
    // 12.5 and appears as "12,5" in Hungarian and "12.5" in English.
    QTest::addColumn<QString>("cellText");
    QTest::newRow("Hungarian, typed with a point") << Hungarian << "12.50"
                                                   << "12,5";
    QTest::newRow("Hungarian, typed with a comma") << Hungarian << "12,50"
                                                   << "12,5";
    QTest::newRow("English (US), typed with a comma") << EnglishUs << "12,50"
                                                      << "12.5";
    QTest::newRow("empty text inside the range") << Hungarian << ""
                                                 << "0";
}

void FactorEditorTest::acceptedEntry() {
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    QFETCH(QString, cellText);
    TestWindow program(ConfigTextTable::Shipped(), locale);
    program.EnterFactorValue(1, typed);
    QTableWidget& grid = *program.Controls().MSFlexGrid1;
    QCOMPARE(grid.item(1, 3)->text(), cellText);
    // The typed texts are either empty, which counts as 0, or a spelling of 12.5.
    QCOMPARE(program.State.Experiment.Factors.FactorValue(1), typed.isEmpty() ? 0 : 12.5);
    QVERIFY(!program.Controls().Edit->isVisible());
    QCOMPARE(grid.currentRow(), 1);
    QCOMPARE(grid.currentColumn(), 3);
    // After a commit the focus returns to the grid on the edited cell, so the user can go on with
    // the keyboard.
    QCOMPARE(QApplication::focusWidget(), &grid);
    QVERIFY(program.Controls().Command1->isEnabled());
    QVERIFY(program.Dialogs.Messages.isEmpty());
}

void FactorEditorTest::rejectedEntry() {
    TestWindow program;
    QLineEdit& edit = *program.Controls().Edit;
    bool editorShownDuringBox = false;
    // The callback records the state while the box is up. EnterFactorValue returns only after
    // that, when it could no longer be told whether the editor had been hidden in between.
    program.Dialogs.WhileMessageShown = [&] { editorShownDuringBox = edit.isVisible(); };
    // An empty text is 0, outside x2's range 210..490.
    program.EnterFactorValue(2, QString());
    QCOMPARE(program.Dialogs.Messages.size(), 1);
    const ShownMessage& box = program.Dialogs.Messages.constFirst();
    QCOMPARE(box.Text, QStringLiteral("A faktor értékének a fenti határokon belül kell lennie!"));
    QCOMPARE(box.Caption, QStringLiteral("Hibás adat"));
    QCOMPARE(box.Icon, MessageIcon::Warning);
    QVERIFY(editorShownDuringBox);
    QVERIFY(edit.isVisible());
    QCOMPARE(QApplication::focusWidget(), &edit);
    QCOMPARE(program.State.Experiment.Factors.FactorValue(2), 250.0);
    QCOMPARE(program.Controls().MSFlexGrid1->item(2, 3)->text(), QStringLiteral("250"));
    // Enter enables Command1 even though the value was refused, whereas after Esc it stays
    // disabled, as escapeDropsText checks.
    QVERIFY(program.Controls().Command1->isEnabled());

    // The editor is still open and focused, so typing goes on without another double-click. 500 is
    // above the maximum of 490, which brings the second box.
    QTest::keyClicks(&edit, QStringLiteral("500"));
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(program.Dialogs.Messages.size(), 2);
    QCOMPARE(edit.text(), QStringLiteral("500"));
    // The refused text is kept and selected, so the user can see it and type over it.
    QCOMPARE(edit.selectedText(), QStringLiteral("500"));
}

void FactorEditorTest::escapeDropsText() {
    TestWindow program;
    program.DoubleClickCell(3, 3);
    QLineEdit& edit = *program.Controls().Edit;
    // The opened text is selected, so these keys replace "42" in the editor; Esc must then drop
    // "55" without a range test or a message.
    QTest::keyClicks(&edit, QStringLiteral("55"));
    QTest::keyClick(&edit, Qt::Key_Escape);
    QVERIFY(!edit.isVisible());
    QCOMPARE(QApplication::focusWidget(), program.Controls().MSFlexGrid1);
    QCOMPARE(program.State.Experiment.Factors.FactorValue(3), 42.0);
    QCOMPARE(program.Controls().MSFlexGrid1->item(3, 3)->text(), QStringLiteral("42"));
    QVERIFY(!program.Controls().Command1->isEnabled());
}

void FactorEditorTest::clickSelectsAll() {
    TestWindow program;
    program.DoubleClickCell(1, 3);
    QLineEdit& edit = *program.Controls().Edit;
    // Opening has already selected the text. Without clearing that first, the check would pass
    // even if the click did nothing.
    edit.deselect();
    // A plain line edit would only place the cursor near the left edge on such a click and select
    // nothing.
    QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(2, edit.height() / 2));
    QCOMPARE(edit.selectionStart(), 0);
    QCOMPARE(edit.selectedText(), edit.text());
}

// A typed value counts once the editor closes, whatever closes it: each way commits with the
// range test, and a rejected value stops the action that asked for it.
void FactorEditorTest::pendingEditCommitted_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    // Six ways of closing times two values give twelve rows. x1 runs from 0 to 240, so 55 is
    // accepted and 999 refused.
    for (const char* how : {"Számol", "Tab", "Shift+Tab", "click on the result box",
                            "click on the grid", "click on the log button"}) {
        QTest::addRow("%s, value inside the range", how) << how << "55" << true;
        QTest::addRow("%s, value outside the range", how) << how << "999" << false;
    }
}

void FactorEditorTest::pendingEditCommitted() {
    QFETCH(QString, how);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    TestWindow program;
    const WindowControls c = program.Controls();
    // The value goes into x2 so that x1 still holds 13 when the edit under test begins.
    program.EnterFactorValue(2, QStringLiteral("300")); // "Számol" is enabled from now on
    program.Dialogs.FileAnswers = {QString()};          // the log dialog, if asked, is cancelled
    program.DoubleClickCell(1, 3);
    QLineEdit& edit = *c.Edit;
    QTest::keyClicks(&edit, typed);

    if (how == "Számol") {
        program.ClickSzamol();
    } else if (how == "Tab") {
        QTest::keyClick(&edit, Qt::Key_Tab);
    } else if (how == "Shift+Tab") {
        QTest::keyClick(&edit, Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (how == "click on the result box") {
        // Sent through the native window so that the press meets the open editor and the focus
        // changes as they would for a user.
        program.ClickThroughWindow(*c.Text4);
    } else if (how == "click on the grid") {
        program.ClickThroughWindow(*c.MSFlexGrid1);
    } else {
        program.ClickThroughWindow(*c.Command3);
    }

    const double x1 = program.State.Experiment.Factors.FactorValue(1);
    if (accepted) {
        QCOMPARE(x1, 55.0);
        QCOMPARE(c.MSFlexGrid1->item(1, 3)->text(), QStringLiteral("55"));
        QVERIFY(!edit.isVisible());
        QVERIFY(program.Dialogs.Messages.isEmpty());
        if (how == "Számol") {
            QVERIFY(!c.Text4->text().isEmpty());
            // Reading the result and formatting it again must give the same text, so what is shown
            // is a number in the program's own form.
            QCOMPARE(c.Text4->text(), NumberText(QLocale().toDouble(c.Text4->text())));
        }
        // Only the log button asks for a file, and it may do so only once the pending value has
        // been accepted.
        QCOMPARE(program.Dialogs.FileRequests.size(), how == "click on the log button" ? 1 : 0);
    } else {
        // The refused 999 must reach neither the table nor the cell, and a single box must appear
        // even though closing the editor and the clicked control are both involved.
        QCOMPARE(x1, 13.0);
        QCOMPARE(c.MSFlexGrid1->item(1, 3)->text(), QStringLiteral("13"));
        QCOMPARE(program.Dialogs.Messages.size(), 1);
        QCOMPARE(program.Dialogs.Messages[0].Text, ProgramTexts::OutOfRangeText);
        // Nothing else happened: no measurement, no log dialog; the editor waits for a fix.
        QVERIFY(c.Text4->text().isEmpty());
        QVERIFY(program.Dialogs.FileRequests.isEmpty());
        QVERIFY(edit.isVisible());
        QCOMPARE(QApplication::focusWidget(), &edit);
        // The refused text stays selected, ready to be typed over.
        QCOMPARE(edit.selectedText(), typed);
    }
}

void FactorEditorTest::keyOpensEditor_data() {
    QTest::addColumn<int>("column");
    // Keys are stored as int, a type QtTest columns already know, and cast back to Qt::Key in the
    // test.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text"); // what the key types
    QTest::addColumn<bool>("opens");
    QTest::newRow("Enter") << 3 << int(Qt::Key_Return) << "" << true;
    QTest::newRow("keypad Enter") << 3 << int(Qt::Key_Enter) << "" << true;
    QTest::newRow("F2") << 3 << int(Qt::Key_F2) << "" << true;
    QTest::newRow("a digit") << 3 << int(Qt::Key_7) << "7" << true;
    QTest::newRow("a minus sign") << 3 << int(Qt::Key_Minus) << "-" << true;
    QTest::newRow("a comma") << 3 << int(Qt::Key_Comma) << "," << true;
    // A read-only cell of the row hands the key to the factor's value cell.
    QTest::newRow("Enter on the minimum") << 1 << int(Qt::Key_Return) << "" << true;
    QTest::newRow("F2 on the factor's name") << 0 << int(Qt::Key_F2) << "" << true;
    QTest::newRow("a digit on the maximum") << 2 << int(Qt::Key_7) << "7" << true;
    QTest::newRow("a digit on the minimum") << 1 << int(Qt::Key_4) << "4" << true;
    QTest::newRow("Ctrl+C on the minimum") << 1 << int(Qt::Key_C) << "" << false;
}

void FactorEditorTest::keyOpensEditor() {
    QFETCH(int, column);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(bool, opens);
    TestWindow program;
    QTableWidget& grid = *program.Controls().MSFlexGrid1;
    QLineEdit& edit = *program.Controls().Edit;
    QCOMPARE(QApplication::focusWidget(), &grid);
    // Row 2 is x2 with the value 250; the column decides whether the key meets the value cell
    // itself or a read-only cell beside it.
    grid.setCurrentCell(2, column);
    // The Ctrl+C row is the only one with Key_C and no text, which is how it is recognised here.
    // The other rows are sent without a modifier.
    const Qt::KeyboardModifiers modifiers =
        key == Qt::Key_C && text.isEmpty() ? Qt::ControlModifier : Qt::NoModifier;
    QTest::keyClick(&grid, Qt::Key(key), modifiers);
    if (!text.isEmpty()) {
        // keyClick sends the key's text only for letters and digits; send the real event.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        // This event goes to the grid even if the key click above has already opened the editor,
        // and the editor must still end up with one character, not two.
        QApplication::sendEvent(&grid, &press);
    }
    QCOMPARE(edit.isVisible(), opens);
    if (!opens) {
        // A key that opens nothing must not move the current cell to the value column either.
        QCOMPARE(grid.currentColumn(), column);
        return;
    }
    // The row stays as it was while the column moves to 3, so the factor being edited is the one
    // the user was on.
    QCOMPARE(grid.currentRow(), 2);
    QCOMPARE(grid.currentColumn(), 3);
    QCOMPARE(QApplication::focusWidget(), &edit);
    if (text.isEmpty()) {
        // Enter and F2 offer the old value, selected, to be replaced or changed.
        QCOMPARE(edit.text(), QStringLiteral("250"));
        QCOMPARE(edit.selectedText(), QStringLiteral("250"));
    } else {
        // Typing starts the new text with the typed character.
        QCOMPARE(edit.text(), text);
        // With nothing selected and the cursor behind the first character, the next key adds to
        // the text: "7" and then "5" gives "75".
        QVERIFY(!edit.hasSelectedText());
        QCOMPARE(edit.cursorPosition(), 1);
    }
}

void FactorEditorTest::tabLeavesTheGrid_data() {
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QString>("reached");
    // The window's Tab order, hidden and disabled controls skipped: the grid, then Text4;
    // before the grid, "Fájl megnyitása...".
    QTest::newRow("Tab") << true << "Text4";
    QTest::newRow("Shift+Tab") << false << "Command3";
}

void FactorEditorTest::tabLeavesTheGrid() {
    QFETCH(bool, forward);
    QFETCH(QString, reached);
    TestWindow program;
    QTableWidget& grid = *program.Controls().MSFlexGrid1;
    // An inner cell is chosen because a table's default is to move to a neighbouring cell on Tab,
    // and that would be possible in both directions here.
    grid.setCurrentCell(2, 2);
    QCOMPARE(QApplication::focusWidget(), &grid);
    if (forward) {
        QTest::keyClick(&grid, Qt::Key_Tab);
    } else {
        QTest::keyClick(&grid, Qt::Key_Backtab, Qt::ShiftModifier);
    }
    // These are the object names by which ControlsOf finds the controls.
    QCOMPARE(QApplication::focusWidget()->objectName(), reached);
    // The arrow keys still move between the cells.
    grid.setFocus();
    // From column 2 one step right reaches column 3, and the focus stays on the grid: moving onto
    // the value cell does not open the editor.
    QTest::keyClick(&grid, Qt::Key_Right);
    QCOMPARE(grid.currentColumn(), 3);
    QCOMPARE(QApplication::focusWidget(), &grid);
}

void FactorEditorTest::cellTooltipsShowWholeValues() {
    TestWindow program;
    // The text uses the comma because TestWindow starts with the Hungarian locale. It has 14
    // significant digits and must come back without rounding.
    program.EnterFactorValue(1, QStringLiteral("33,333333333333"));
    const QTableWidget& grid = *program.Controls().MSFlexGrid1;
    // Covers minimum, maximum and value of the three factors; column 0 with the names is left out.
    for (int row = 1; row <= 3; ++row) {
        for (int column = 1; column <= 3; ++column) {
            QCOMPARE(grid.item(row, column)->toolTip(), grid.item(row, column)->text());
        }
    }
    QCOMPARE(grid.item(1, 3)->toolTip(), QStringLiteral("33,333333333333"));
}

QTEST_MAIN(FactorEditorTest)
#include "tst_FactorEditor.moc"
