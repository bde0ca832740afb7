// The window without a mouse: Enter presses the focused button, F1 opens the manual at the
// focused control's topic through the program's help object.
#include "HelpFakes.h"
#include "TestWindow.h"

#include <QApplication>
#include <QTest>

namespace {

// The program's help object on scripted services that find "Sugo.chm" beside the program;
// the copy returned shares them and reads what they recorded.
FakeHelpPlatform UseFakeHelp(TestWindow& program) {
    FakeHelpPlatform platform;
    platform.Files->Present.insert(program.ProgramFolder + QStringLiteral("/Sugo.chm"));
    program.State.AppHelp = std::make_unique<HTMLHelp>(platform.Services(), program.ProgramFolder);
    return platform;
}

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
    QTest::addColumn<int>("context");
    QTest::newRow("the grid") << "MSFlexGrid1" << 2;
    QTest::newRow("the value editor") << "Edit" << 4;
    QTest::newRow("Számol") << "Command1" << 6;
    QTest::newRow("Kilép") << "Command2" << 8;
    QTest::newRow("Súgó") << "Command4" << 9;
    QTest::newRow("Fájl megnyitása...") << "Command3" << 10;
    // The result box has no number of its own: the window's.
    QTest::newRow("the result") << "Text4" << 13;
}

void KeyboardTest::f1OpensTheFocusedControlsTopic() {
    QFETCH(QString, control);
    QFETCH(int, context);
    TestWindow program;
    const FakeHelpPlatform help = UseFakeHelp(program);
    program.EnterFactorValue(1, QStringLiteral("120"));
    if (control == "Edit") {
        program.DoubleClickCell(1, 3);
    }
    QWidget* focused = program.Window().findChild<QWidget*>(control);
    focused->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), focused);
    QTest::keyClick(focused, Qt::Key_F1);

    QCOMPARE(help.Viewer->Calls.size(), std::size_t{1});
    const ViewerCall& call = help.Viewer->Calls.front();
    QCOMPARE(call.Command, HelpCommand::HelpContext);
    QCOMPARE(call.Request.TopicId, context);
    QCOMPARE(call.Target, program.ProgramFolder + QStringLiteral("/Sugo.chm"));
    QVERIFY(help.Box->Shown.empty());
}

QTEST_MAIN(KeyboardTest)
#include "tst_Keyboard.moc"
