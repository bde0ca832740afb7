// The column selection dialog built directly: its list, the selections "O K" accepts or
// refuses, Enter and Esc, and what "Mégse" leaves behind.
#include "DataFilePathBytes.h"
#include "DesignFiles.h"
#include "Form2.h"
#include "PlainText.h"
#include "ScriptedDialogs.h"
#include "StaFile.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Each test writes a small design file into a fresh temporary folder, opens it with OpenDesign and
// builds a Form2 on the handle, passing 3 as the number of factors. It then drives the dialog's
// own widgets, found by object name, and reads the outcome from the dialog, from the messages
// collected in ScriptedDialogs and from the library's view of the handle. An accepted dialog
// leaves the file open and a cancelled one closes it, so handle_ is shared with cleanup, which
// closes whatever a test left open.
class Form2Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void listsEveryVariable();
    void selection_data();
    void selection();
    void enterAndEsc_data();
    void enterAndEsc();
    void noCloseButton();
    void preselectsTheFactorsByName();

private:
    StaHandle OpenDesign(const QStringList& names);

    std::unique_ptr<QTemporaryDir> folder_;
    StaHandle handle_ = 0;
};

// QtTest runs this before each test and each data row, after the previous cleanup. The old folder
// is therefore deleted only once the file in it has been closed.
void Form2Test::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
}

// Also runs after a failed check has returned early from the test, which is why closing is done
// here and not at the end of each test.
void Form2Test::cleanup() {
    if (handle_ != 0) {
        StaCloseFile(handle_); // harmless when the dialog closed it already
        handle_ = 0;
    }
}

// Returns 0 both when writing and when opening fails, because QVERIFY's plain return does not fit
// a function with a result. Call it once per test: a second call would overwrite handle_ and the
// first file would stay open.
StaHandle Form2Test::OpenDesign(const QStringList& names) {
    const QString path = folder_->filePath("terv.sta");
    if (!WriteDesignFile(path, names, {})) {
        return 0;
    }
    handle_ = StaOpenFile(DataFilePathBytes(path).constData());
    return handle_;
}

void Form2Test::listsEveryVariable() {
    ScriptedDialogs dialogs;
    // The longest name the library keeps: 63 bytes, "ő" taking two.
    const QString longest = QString("Hőmérséklet a reaktor belsejében, percenként mérve: 1. p.");
    // 57 characters, six of them accented and two bytes long: 51 + 12 = 63. If the literal is
    // edited, this fails first, before the test silently stops covering the limit.
    QCOMPARE(longest.toUtf8().size(), 63);
    const StaHandle h =
        OpenDesign({"Futás", "", "  Hő  ", "Hőmérséklet 1", "Hőmérséklet 2", longest});
    QVERIFY(h != 0);
    Form2 dialog(h, 3, dialogs);
    auto* list = dialog.findChild<QListWidget*>("List1");
    QCOMPARE(list->count(), 6);
    // Labels count from 1 while rows count from 0. An empty name keeps its row and number, so a
    // row index is still a column index.
    QCOMPARE(list->item(0)->text(), QString("1 - Futás"));
    QCOMPARE(list->item(1)->text(), QString("2 - "));
    QCOMPARE(list->item(2)->text(), QString("3 - Hő"));
    // Whole names, so that similar ones can be told apart.
    QCOMPARE(list->item(3)->text(), QString("4 - Hőmérséklet 1"));
    QCOMPARE(list->item(4)->text(), QString("5 - Hőmérséklet 2"));
    QCOMPARE(list->item(5)->text(), "6 - " + longest);
    // Too wide for the list: drawn cut in the middle, read whole in the tooltip.
    QCOMPARE(list->textElideMode(), Qt::ElideMiddle);
    QCOMPARE(list->item(5)->toolTip(), PlainTextToolTip("6 - " + longest));
    QCOMPARE(dialog.findChild<QLabel*>("Label1")->text(),
             QString("Jelölje ki a faktorokat tartalmazó oszlopokat. A faktoroknak egymás utáni "
                     "oszlopokban kell következniük."));
    QCOMPARE(dialog.windowTitle(), QString("Az oszlopok beállítása..."));
    QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(list->selectedItems().isEmpty());
}

// Selected rows and offset both count from 0, the offset being the first selected row: {2, 3, 4}
// gives 2. The count and adjacency rows each break one rule only: {0, 1, 2, 3} is adjacent but
// four, {0, 1, 3} is three with a gap.
void Form2Test::selection_data() {
    QTest::addColumn<int>("variables");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("offset");      // -1: the dialog stays open
    QTest::addColumn<QString>("message"); // part of the warning shown, if any

    const QString count = "számának meg kell egyeznie";
    const QString adjacent = "egymás után kell következniük";
    QTest::newRow("first three") << 5 << QList<int>{0, 1, 2} << 0 << QString();
    QTest::newRow("last three") << 5 << QList<int>{2, 3, 4} << 2 << QString();
    QTest::newRow("middle three") << 6 << QList<int>{1, 2, 3} << 1 << QString();
    QTest::newRow("two") << 5 << QList<int>{0, 1} << -1 << count;
    QTest::newRow("four") << 5 << QList<int>{0, 1, 2, 3} << -1 << count;
    QTest::newRow("not adjacent") << 5 << QList<int>{0, 1, 3} << -1 << adjacent;
    QTest::newRow("fewer variables than factors") << 2 << QList<int>{0, 1} << -1 << count;
    // The largest 16-bit number is the last variable's: a 16-bit counter never gets past it.
    QTest::newRow("last three of 32,767 variables")
        << 32767 << QList<int>{32764, 32765, 32766} << 32764 << QString();
}

void Form2Test::selection() {
    QFETCH(int, variables);
    QFETCH(QList<int>, selected);
    QFETCH(int, offset);
    QFETCH(QString, message);
    QStringList names;
    for (int v = 1; v <= variables; ++v) {
        // V1, V2 and so on match no factor name, so nothing is preselected and the selection is
        // just what the loop below sets.
        names << QString("V%1").arg(v);
    }
    ScriptedDialogs dialogs;
    const StaHandle h = OpenDesign(names);
    QVERIFY(h != 0);
    Form2 dialog(h, 3, dialogs);
    // Shown without exec(), which would block in its own event loop before the click could be
    // sent.
    dialog.show();
    auto* list = dialog.findChild<QListWidget*>("List1");
    for (int i : selected) {
        list->item(i)->setSelected(true);
    }
    QTest::mouseClick(dialog.findChild<QPushButton*>("Command1"), Qt::LeftButton);
    if (offset >= 0) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(int(dialog.FactorColumnOffset()), offset);
        QVERIFY(dialogs.Messages.isEmpty());
        QCOMPARE(StaGetNVars(h), std::int16_t(variables)); // the file stays open
    } else {
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialogs.Messages.size(), 1);
        QVERIFY2(dialogs.Messages[0].Text.contains(message), qPrintable(dialogs.Messages[0].Text));
        QCOMPARE(dialogs.Messages[0].Caption, QString("Kijelölési hiba"));
        QCOMPARE(dialogs.Messages[0].Icon, MessageIcon::Warning);
        // A refusal keeps the selection, so the user can correct it instead of starting again.
        QCOMPARE(list->selectedItems().size(), selected.size());
    }
}

void Form2Test::enterAndEsc_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focus"); // the control that has the focus
    QTest::addColumn<bool>("accepted");
    QTest::newRow("Enter in the list is O K") << int(Qt::Key_Return) << "List1" << true;
    QTest::newRow("Enter on O K") << int(Qt::Key_Return) << "Command1" << true;
    QTest::newRow("Enter on Mégse is Mégse") << int(Qt::Key_Return) << "Command2" << false;
    QTest::newRow("keypad Enter on Mégse is Mégse") << int(Qt::Key_Enter) << "Command2" << false;
    QTest::newRow("Esc is Mégse") << int(Qt::Key_Escape) << "List1" << false;
}

void Form2Test::enterAndEsc() {
    QFETCH(int, key);
    QFETCH(QString, focus);
    QFETCH(bool, accepted);
    ScriptedDialogs dialogs;
    const StaHandle h = OpenDesign({"A", "B", "C", "D"});
    QVERIFY(h != 0);
    Form2 dialog(h, 3, dialogs);
    dialog.show();
    // Keyboard focus counts only inside the active window; without this the focusWidget check
    // below could not hold.
    QApplication::setActiveWindow(&dialog);
    auto* list = dialog.findChild<QListWidget*>("List1");
    for (int i : {1, 2, 3}) {
        list->item(i)->setSelected(true);
    }
    QWidget* focused = dialog.findChild<QWidget*>(focus);
    focused->setFocus();
    QCOMPARE(QApplication::focusWidget(), focused);
    QTest::keyClick(focused, Qt::Key(key));
    QVERIFY(!dialog.isVisible());
    if (accepted) {
        QCOMPARE(int(dialog.FactorColumnOffset()), 1);
        QCOMPARE(StaGetNVars(h), std::int16_t(4));
    } else {
        QCOMPARE(dialog.FactorColumnOffset(), ColumnSelectionCancelled);
        QVERIFY(StaGetNVars(h) < 0); // the file was closed
        // Already closed by the dialog, so cleanup has nothing left to do.
        handle_ = 0;
    }
}

void Form2Test::noCloseButton() {
    ScriptedDialogs dialogs;
    const StaHandle h = OpenDesign({"A"});
    Form2 dialog(h, 3, dialogs);
    QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint));
    QVERIFY(dialog.findChild<QPushButton*>("Command1")->isDefault());
}

// Mixed case in "x1", "X2", "x3" shows that matching ignores it. The columns around them must stay
// unselected, and accepting without touching the list gives offset 1.
void Form2Test::preselectsTheFactorsByName() {
    ScriptedDialogs dialogs;
    const StaHandle h = OpenDesign({"Futás", "x1", "X2", "x3", "Megjegyzés"});
    QVERIFY(h != 0);
    Form2 dialog(h, 3, dialogs);
    dialog.show();
    auto* list = dialog.findChild<QListWidget*>("List1");
    QCOMPARE(list->selectedItems().size(), 3);
    for (int i : {1, 2, 3}) {
        QVERIFY(list->item(i)->isSelected());
    }
    QTest::mouseClick(dialog.findChild<QPushButton*>("Command1"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(int(dialog.FactorColumnOffset()), 1);
}

QTEST_MAIN(Form2Test)
#include "tst_Form2.moc"
