// "Számol": one measurement from the stored factor values, shown in Text4; a computation
// that gives no measurement is reported and neither shown nor logged.
#include "DecimalText.h"
#include "ProgramTexts.h"
#include "ResponseSimulation.h"
#include "StaReader.h"
#include "TestWindow.h"

#include <QTemporaryDir>
#include <QTest>

class ComputeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs a `_data` slot first and then calls the slot of the same name once for each row
    // it added.
    void measurementShown_data();
    void measurementShown();
    void noMeasurement_data();
    void noMeasurement();
};

void ComputeTest::measurementShown_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("Hungarian") << QLocale(QLocale::Hungarian, QLocale::Hungary);
    QTest::newRow("English (US)") << QLocale(QLocale::English, QLocale::UnitedStates);
}

void ComputeTest::measurementShown() {
    QFETCH(QLocale, locale);
    TestWindow program(ConfigTextTable::Shipped(), locale);
    // Command1 is disabled after the start, and this entry enables it, so the click below has an
    // effect.
    program.EnterFactorValue(1, QStringLiteral("120"));
    program.ClickSzamol();
    const Experiment& experiment = program.State.Experiment;
    // The computation used the stored value: factor 1 at the middle of its range is coded 0.
    QCOMPARE(experiment.Factors.CodedValue(1), 0.0);
    bool isNumber = false;
    // The text is read with the default locale, which the TestWindow constructor has just set, so
    // one check serves both the decimal comma and the decimal point.
    const double shown = QLocale().toDouble(program.Controls().Text4->text(), &isNumber);
    QVERIFY(isNumber);
    QVERIFY(shown != 0);
    // Formatting the number that was read back must give the same text again, which shows that the
    // display has the form NumberText produces.
    QCOMPARE(program.Controls().Text4->text(), NumberText(shown));
    QVERIFY(program.Dialogs.Messages.isEmpty());
}

void ComputeTest::noMeasurement_data() {
    QTest::addColumn<ConfigTextTable>("config");
    // The fault travels as an int, so its enum needs no metatype declaration; noMeasurement casts
    // it back.
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("factor");
    QTest::addColumn<bool>("logOpen");
    // Only the configuration provokes the fault: 0 for ids 100 to 111 and 200 leads to
    // RetryLimitReached with factor 0, and 0 for id 2 leads to EmptyFactorRange with factor 1.
    ConfigTextTable alwaysZero = ConfigTextTable::Shipped();
    for (int id = 100; id <= 111; ++id) {
        alwaysZero.Set(id, QStringLiteral("0"));
    }
    alwaysZero.Set(200, QStringLiteral("0"));
    const ConfigTextTable emptyRange = ShippedWith(2, QStringLiteral("0"));
    for (bool logOpen : {false, true}) {
        const char* log = logOpen ? "log open" : "no log";
        QTest::addRow("every attempt gives 0, %s", log)
            << alwaysZero << int(SimulationFault::RetryLimitReached) << 0 << logOpen;
        QTest::addRow("factor without a range, %s", log)
            << emptyRange << int(SimulationFault::EmptyFactorRange) << 1 << logOpen;
    }
}

void ComputeTest::noMeasurement() {
    QFETCH(ConfigTextTable, config);
    QFETCH(int, fault);
    QFETCH(int, factor);
    QFETCH(bool, logOpen);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("naplo.sta"));
    TestWindow program(config);
    if (logOpen) {
        program.Dialogs.FileAnswers = {path};
        QTest::mouseClick(program.Controls().Command3, Qt::LeftButton);
        QVERIFY(program.State.OpenDataFile.DataFileOpen);
    } else {
        // Without a log an entry is needed to enable Command1. In the other branch no value is
        // entered, so opening the log has to enable it.
        program.EnterFactorValue(2, QStringLiteral("300"));
    }
    // A planted old result makes the later check meaningful: Text4 must be cleared by the failed
    // computation, not merely have stayed empty.
    program.Controls().Text4->setText(QStringLiteral("1,5"));
    program.ClickSzamol();

    QCOMPARE(program.Dialogs.Messages.size(), 1);
    const ShownMessage& box = program.Dialogs.Messages.constFirst();
    QCOMPARE(box.Icon, MessageIcon::Warning);
    QCOMPARE(box.Caption, ProgramTexts::NoMeasurementCaption);
    const SimulationResult expected{0, SimulationFault(fault), factor};
    QCOMPARE(box.Text, ProgramTexts::NoMeasurementText + QStringLiteral("\r\n\r\n") +
                           SimulationFaultText(expected));
    QVERIFY(program.Controls().Text4->text().isEmpty());
    if (logOpen) {
        // The same button closes the log again. This has to come before reading, because the open
        // file is locked against a second open.
        QTest::mouseClick(program.Controls().Command3, Qt::LeftButton);
        const StaContents contents = ReadStaFile(path);
        QVERIFY(contents.Opened);
        QCOMPARE(contents.Cases.size(), std::size_t{0});
    }
}

QTEST_MAIN(ComputeTest)
#include "tst_Compute.moc"
