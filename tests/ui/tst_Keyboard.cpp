// The window without a mouse: Enter presses the focused button, F1 opens the manual at the
// focused control's topic through the program's help object.
#include "HelpFakes.h"
#include "HelpPaths.h"
#include "TestWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QTest>

namespace {

// The program's help object on scripted services that find "Sugo.chm" beside the program;
// the copy returned shares them and reads what they recorded.
FakeHelpPlatform UseFakeHelp(TestWindow& program) {
    FakeHelpPlatform platform;
    platform.Files->Present.insert(JoinHelpPath(program.ProgramFolder, QStringLiteral("Sugo.chm")));
    program.State.AppHelp = std::make_unique<HTMLHelp>(platform.Services(), program.ProgramFolder);
    return platform;
}

// A program whose folder holds the compiled manual.
const QString ManualFolder = QFileInfo(QStringLiteral(MERESSZIM_HELP_FILE)).absolutePath();

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void f1OpensTheFocusedControlsTopic_data();
    void f1OpensTheFocusedControlsTopic();
};

void KeyboardTest::enterPressesTheFocusedButton_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::newRow("Enter on Fájl megnyitása...") << "Command3" << int(Qt::Key_Return);
    QTest::newRow("keypad Enter on Fájl megnyitása...") << "Command3" << int(Qt::Key_Enter);
    QTest::newRow("Enter on Számol") << "Command1" << int(Qt::Key_Return);
    QTest::newRow("Enter on Súgó") << "Command4" << int(Qt::Key_Return);
    QTest::newRow("Enter on Kilép") << "Command2" << int(Qt::Key_Return);
}

void KeyboardTest::enterPressesTheFocusedButton() {
    QFETCH(QString, button);
    QFETCH(int, key);
    TestWindow program;
    const FakeHelpPlatform help = UseFakeHelp(program);
    program.EnterFactorValue(1, QStringLiteral("120")); // "Számol" is enabled from now on
    program.Dialogs.FileAnswers = {QString()};
    QWidget* focused = program.Window().findChild<QWidget*>(button);
    focused->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), focused);
    QTest::keyClick(focused, Qt::Key(key));

    QCOMPARE(program.Dialogs.FileRequests.size(), button == "Command3" ? 1 : 0);
    QCOMPARE(program.Controls().Text4->text().isEmpty(), button != "Command1");
    QCOMPARE(help.Viewer->Calls.size(), std::size_t(button == "Command4" ? 1 : 0));
    QCOMPARE(program.EndProgramCalls, button == "Command2" ? 1 : 0);
}

void KeyboardTest::f1OpensTheFocusedControlsTopic_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("topic"); // as the manual's context map names it
    QTest::newRow("the grid (2)") << "MSFlexGrid1"
                                  << "egyedi.htm#tablazat";
    QTest::newRow("the value editor (4)") << "Edit"
                                          << "egyedi.htm#ertek";
    QTest::newRow("Számol (6)") << "Command1"
                                << "egyedi.htm#meres";
    QTest::newRow("Kilép (8)") << "Command2"
                               << "Sugo.htm#ablak";
    QTest::newRow("Súgó (9)") << "Command4"
                              << "Sugo.htm#ablak";
    QTest::newRow("Fájl megnyitása... (10)") << "Command3"
                                             << "naplo.htm";
    // The result box has no number of its own: the window's (13).
    QTest::newRow("the result (13)") << "Text4"
                                     << "Sugo.htm";
}

void KeyboardTest::f1OpensTheFocusedControlsTopic() {
    QFETCH(QString, control);
    QFETCH(QString, topic);
    TestWindow program(ConfigTextTable::Shipped(), QLocale(QLocale::Hungarian, QLocale::Hungary),
                       ManualFolder);
    const FakeHelpPlatform help = UseFakeHelp(program);
    program.EnterFactorValue(1, QStringLiteral("120"));
    if (control == "Edit") {
        program.DoubleClickCell(1, 3);
    }
    QWidget* focused = program.Window().findChild<QWidget*>(control);
    focused->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), focused);
    QTest::keyClick(focused, Qt::Key_F1);

    // Through the program's help object, as "Súgó" goes, at the control's topic.
    QCOMPARE(help.Viewer->Calls.size(), std::size_t{1});
    const ViewerCall& call = help.Viewer->Calls.front();
    QCOMPARE(call.Command, HelpCommand::DisplayTopic);
    QCOMPARE(call.Request.Topic, topic);
    QCOMPARE(call.Target, JoinHelpPath(ManualFolder, QStringLiteral("Sugo.chm")));
    QVERIFY(help.Box->Shown.empty());
}

QTEST_MAIN(KeyboardTest)
#include "tst_Keyboard.moc"
