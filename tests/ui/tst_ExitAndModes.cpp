// The way out ("Kilép" and the close button) with no file, a measurement log or a design
// file open, and the switching between the two panels.
#include "DataFilePathBytes.h"
#include "StaFile.h"
#include "StaReader.h"
#include "TestWindow.h"

#include <QTemporaryDir>
#include <QTest>

// Each test starts a TestWindow of its own and leaves it by Command2, by closing the window or by
// both, so no program state passes from one row to the next.
class ExitAndModesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void exitWithoutFile_data();
    void exitWithoutFile();
    void exitWithLogOpen_data();
    void exitWithLogOpen();
    void exitWithDesignFile_data();
    void exitWithDesignFile();
    void exitRunsOnce();
    void modeSwitching();

private:
    // "Kilép" or the window's close button.
    static void Leave(TestWindow& program, bool closeButton) {
        if (closeButton) {
            program.Window().close();
        } else {
            QTest::mouseClick(program.Controls().Command2, Qt::LeftButton);
        }
    }
    // Shared by the exit tests so that each of them runs once for both ways out.
    static void AddWayOutRows() {
        QTest::addColumn<bool>("closeButton");
        QTest::newRow("Kilép") << false;
        QTest::newRow("close button") << true;
    }
    std::unique_ptr<QTemporaryDir> folder_;
};

void ExitAndModesTest::init() {
    // init runs before each test and each data row. Assigning the new directory deletes the former
    // one with its files, so the same file names can be used again.
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
}

void ExitAndModesTest::exitWithoutFile_data() {
    AddWayOutRows();
}

void ExitAndModesTest::exitWithoutFile() {
    QFETCH(bool, closeButton);
    TestWindow program;
    Leave(program, closeButton);
    QCOMPARE(program.EndProgramCalls, 1);
    QVERIFY(program.Dialogs.Messages.isEmpty());
}

void ExitAndModesTest::exitWithLogOpen_data() {
    AddWayOutRows();
}

void ExitAndModesTest::exitWithLogOpen() {
    QFETCH(bool, closeButton);
    const QString path = folder_->filePath(QStringLiteral("naplo.sta"));
    TestWindow program;
    // The scripted dialog answers with a name that does not exist yet, so the click on Command3
    // starts a new log.
    program.Dialogs.FileAnswers = {path};
    QTest::mouseClick(program.Controls().Command3, Qt::LeftButton);
    QList<QStringList> records;
    for (const char* x3 : {"1", "2"}) {
        program.EnterFactorValue(3, QString::fromLatin1(x3));
        program.ClickSzamol();
        // The record is taken right after its click, because the next round changes x3 and
        // replaces the text in Text4.
        records.append(RecordText(program.State.Experiment.Factors.FactorValue.Values(),
                                  program.Controls().Text4->text()));
    }
    Leave(program, closeButton);

    QCOMPARE(program.EndProgramCalls, 1);
    QVERIFY(!program.State.OpenDataFile.DataFileOpen);
    // Read only after leaving: the exit itself must have closed the log, since nothing else in
    // this test does.
    const StaContents contents = ReadStaFile(path);
    QVERIFY(contents.Opened);
    QCOMPARE(contents.VariableNames, (QStringList{"X1", "X2", "X3", "EREDMENY"}));
    // The order counts as well: the case with X3 = 1 comes first, then the one with X3 = 2.
    QCOMPARE(CasesAsText(contents), records);
    QVERIFY(program.Dialogs.Messages.isEmpty());
}

void ExitAndModesTest::exitWithDesignFile_data() {
    AddWayOutRows();
}

void ExitAndModesTest::exitWithDesignFile() {
    QFETCH(bool, closeButton);
    const QString path = folder_->filePath(QStringLiteral("terv.sta"));
    QVERIFY(WriteStaFile(path, 5, 8));
    const QByteArray before = FileBytes(path);
    TestWindow program;
    // The design file is opened through the library and entered into the program's state by hand.
    // Handle, name, kind and open flag are set together, so the program finds it open as if it had
    // opened it.
    OpenDataFile& file = program.State.OpenDataFile;
    file.DataFileHandle = StaOpenFile(DataFilePathBytes(path).constData());
    QVERIFY(file.DataFileHandle != 0);
    file.DataFileName = path;
    file.OpenFileKind = OpenFileKind::DesignFile;
    file.DataFileOpen = true;
    // This measurement would be written if a log were open. With a design file the bytes must stay
    // the same, which the comparison with `before` checks.
    program.EnterFactorValue(1, QStringLiteral("7"));
    program.ClickSzamol();
    Leave(program, closeButton);

    QCOMPARE(program.EndProgramCalls, 1);
    QVERIFY(!file.DataFileOpen);
    // Closed: another open succeeds, which the exclusive lock would refuse otherwise.
    QCOMPARE(FileBytes(path), before);
    QVERIFY(ReadStaFile(path).Opened);
    // Compared a second time to show that opening and reading the file did not change it either.
    QCOMPARE(FileBytes(path), before);
}

void ExitAndModesTest::exitRunsOnce() {
    const QString path = folder_->filePath(QStringLiteral("naplo.sta"));
    TestWindow program;
    program.Dialogs.FileAnswers = {path};
    QTest::mouseClick(program.Controls().Command3, Qt::LeftButton);
    Leave(program, false);
    // TestWindow still owns the window after the first exit, so the further attempts have a valid
    // target. They must neither end the program again nor show a message.
    Leave(program, true);
    Leave(program, false);
    QCOMPARE(program.EndProgramCalls, 1);
    QVERIFY(program.Dialogs.Messages.isEmpty());
    QVERIFY(ReadStaFile(path).Cases.empty());
}

void ExitAndModesTest::modeSwitching() {
    const QString path = folder_->filePath(QStringLiteral("naplo.sta"));
    // Unlike the other tests here, this one does not use the shipped table unchanged: id 999 is
    // set to 1.
    TestWindow program(ShippedWith(999, QStringLiteral("1")));
    const WindowControls controls = program.Controls();
    program.Dialogs.FileAnswers = {path};
    QTest::mouseClick(controls.Command3, Qt::LeftButton);
    QVERIFY(program.State.OpenDataFile.DataFileOpen);

    // The click goes 5 pixels from the left edge at half height, onto the round mark. A radio
    // button reacts only on its mark and text, so the centre of a wide one could miss.
    QTest::mouseClick(controls.Option2, Qt::LeftButton, {},
                      QPoint(5, controls.Option2->height() / 2));
    QVERIFY(controls.Option2->isChecked());
    QVERIFY(!controls.Option1->isChecked());
    QVERIFY(controls.Frame1->isVisible());
    QVERIFY(!controls.Frame4->isVisible());
    // The two panels share one place in the window, so exactly one of them may be visible at a
    // time.
    QCOMPARE(controls.Frame1->geometry(), controls.Frame4->geometry());
    QVERIFY(program.State.OpenDataFile.DataFileOpen);

    QTest::mouseClick(controls.Option1, Qt::LeftButton, {},
                      QPoint(5, controls.Option1->height() / 2));
    QVERIFY(controls.Option1->isChecked());
    QVERIFY(controls.Frame4->isVisible());
    QVERIFY(!controls.Frame1->isVisible());
    // Switching there and back must leave the log open, and the caption of Command3 must still
    // offer to close it.
    QVERIFY(program.State.OpenDataFile.DataFileOpen);
    QCOMPARE(controls.Command3->text(), QStringLiteral("Fájl bezárása"));
    QTest::mouseClick(controls.Command3, Qt::LeftButton);
}

QTEST_MAIN(ExitAndModesTest)
#include "tst_ExitAndModes.moc"
