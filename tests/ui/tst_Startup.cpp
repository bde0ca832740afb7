// Start-up: the configuration steps with the window's steps between them, the state the
// window is left in, and a configuration failure reported before the program gives up.
#include "DecimalText.h"
#include "ProgramTexts.h"
#include "Startup.h"
#include "StartupConfig.h"
#include "TestWindow.h"
#include "Twips.h"

#include <QApplication>
#include <QTest>

Q_DECLARE_METATYPE(MessageIcon)

class StartupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void seriesModeChoice_data();
    void seriesModeChoice();
    void factorGrid_data();
    void factorGrid();
    void loadedValues_data();
    void loadedValues();
    void helpRegisteredFirst();
    void configurationFailure_data();
    void configurationFailure();
};

// The -1 row shows that the flag is not simply compared with 1: either non-zero text makes both
// option buttons appear.
void StartupTest::seriesModeChoice_data() {
    QTest::addColumn<QString>("text999");
    QTest::addColumn<bool>("offered");
    QTest::newRow("0 hides the mode choice") << "0" << false;
    QTest::newRow("1 offers the series mode") << "1" << true;
    QTest::newRow("-1 offers the series mode") << "-1" << true;
}

// Starts a whole window with one configuration text replaced and checks what start-up leaves
// behind. Option1 must be checked even when both buttons are hidden, because the mode still needs
// a definite value.
void StartupTest::seriesModeChoice() {
    QFETCH(QString, text999);
    QFETCH(bool, offered);
    TestWindow program(ShippedWith(999, text999));
    QVERIFY(program.Started());
    const WindowControls controls = program.Controls();
    QVERIFY(program.Window().isVisible());
    QCOMPARE(controls.Option1->isVisible(), offered);
    QCOMPARE(controls.Option2->isVisible(), offered);
    QVERIFY(controls.Option1->isChecked());
    QVERIFY(!controls.Frame1->isVisible());
    QVERIFY(controls.Frame4->isVisible());
    // Only the top-left corner is compared; the 1 by 1 size merely completes the rectangle that is
    // converted.
    QCOMPARE(controls.Frame4->pos(), TwipsToPixels(QRect(0, 360, 1, 1)).topLeft());
    QCOMPARE(controls.Label1->text(), ProgramTexts::LogFilePrompt);
    QCOMPARE(controls.Label1->toolTip(), ProgramTexts::LogFilePrompt);
    QVERIFY(!program.State.OpenDataFile.DataFileOpen);
    QVERIFY(program.Dialogs.Messages.isEmpty());
}

// These rows also serve loadedValues. The locale changes the separator expected in the state,
// while the whole numbers in the grid read the same under both.
void StartupTest::factorGrid_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("decimalSeparator");
    QTest::newRow("Hungarian") << QLocale(QLocale::Hungarian, QLocale::Hungary) << ",";
    QTest::newRow("English (US)") << QLocale(QLocale::English, QLocale::UnitedStates) << ".";
}

void StartupTest::factorGrid() {
    QFETCH(QLocale, locale);
    QFETCH(QString, decimalSeparator);
    TestWindow program(ConfigTextTable::Shipped(), locale);
    QCOMPARE(program.State.Experiment.DecimalSeparator, decimalSeparator);
    const QTableWidget& grid = *program.Controls().MSFlexGrid1;
    QCOMPARE(grid.rowCount(), 4);
    QCOMPARE(grid.columnCount(), 4);
    QVERIFY(grid.horizontalHeader()->isHidden());
    QVERIFY(grid.verticalHeader()->isHidden());
    // Row 0 holds the headings and column 0 the factor names; the other cells are each factor's
    // minimum, maximum and current value.
    const QStringList expected[] = {
        {"Faktorok", "Minimum értéke", "Maximum értéke", "A faktor értéke"},
        {"x1", "0", "240", "13"},
        {"x2", "210", "490", "250"},
        {"x3", "0", "100", "42"},
    };
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            QCOMPARE(grid.item(row, column)->text(), expected[row].at(column));
            // Comparing two booleans checks both directions: headings and names must be centred,
            // and value cells must not be.
            const bool centred = row == 0 || column == 0;
            QCOMPARE(grid.item(row, column)->textAlignment() ==
                         int(Qt::AlignHCenter | Qt::AlignVCenter),
                     centred);
        }
    }
    for (int column = 0; column < 4; ++column) {
        QCOMPARE(grid.columnWidth(column), TwipsToPixels(1301));
    }
    // Cell (1, 1), the minimum of x1, is the first one past the headings. It must be the current
    // cell and the whole selection, and the grid must have the keyboard focus.
    QCOMPARE(grid.currentRow(), 1);
    QCOMPARE(grid.currentColumn(), 1);
    QCOMPARE(grid.selectedItems(), QList<QTableWidgetItem*>{grid.item(1, 1)});
    QCOMPARE(QApplication::focusWidget(), &grid);
}

// QFETCH reads just the columns it names, so loadedValues can share these rows and leave
// decimalSeparator unread.
void StartupTest::loadedValues_data() {
    factorGrid_data();
}

// Checks the numbers behind the grid: the shipped texts must give the same doubles whether the
// locale uses a decimal comma or a point.
void StartupTest::loadedValues() {
    QFETCH(QLocale, locale);
    TestWindow program(ConfigTextTable::Shipped(), locale);
    const FactorTable& f = program.State.Experiment.Factors;
    const ModelParameters& m = program.State.Experiment.Model;
    QCOMPARE(f.FactorCount, 3);
    QCOMPARE(f.FactorMin.Values(), (std::vector<double>{0, 210, 0}));
    QCOMPARE(f.FactorMax.Values(), (std::vector<double>{240, 490, 100}));
    QCOMPARE(f.FactorValue.Values(), (std::vector<double>{13, 250, 42}));
    QCOMPARE(f.CodedLow.Values(), (std::vector<double>{-4, -2, -2}));
    QCOMPARE(f.CodedHigh.Values(), (std::vector<double>{4, 2, 2}));
    // The coded values are still 0 here, not derived from the current ones: on a linear scale that
    // maps 0 to 240 onto -4 to 4, the 13 of x1 would be about -3.6.
    QCOMPARE(f.CodedValue.Values(), (std::vector<double>{0, 0, 0}));
    // Arrays are compared with ==, without the tolerance QCOMPARE has for single doubles, so 4.3
    // must be read as exactly the double of the literal.
    QCOMPARE(m.ModelCoef,
             (std::array<double, 12>{12, 4.3, 2.3, -5, 0, 4.3, -5, 4, 4.3, 21, -5, -50}));
    QCOMPARE(m.NoiseSigma, 2.0);
    QCOMPARE(m.TermFactorA, 1);
    QCOMPARE(m.TermFactorB, 2);
    QCOMPARE(m.ResponseSign, 1);
    QCOMPARE(m.TransformKind, Transform::Reciprocal);
    QVERIFY(!program.State.Experiment.SeriesModeEnabled);
}

// Calls Main directly in order to supply its own RegisterHelpFile. The hook samples FactorCount,
// and a 0 there shows that registration ran before the factors were loaded.
void StartupTest::helpRegisteredFirst() {
    AppState state;
    ScriptedDialogs dialogs;
    StartupServices services;
    services.Window.Dialogs = &dialogs;
    // -1 is no possible count, so a hook that is not called at all fails the last check instead of
    // passing as 0.
    int factorCountAtRegistration = -1;
    services.RegisterHelpFile = [&] {
        factorCountAtRegistration = state.Experiment.Factors.FactorCount;
    };
    // Declared last, so the window is destroyed before the state and the dialogs it was given.
    const std::unique_ptr<Form1> window = Main(state, ConfigTextTable::Shipped(), services);
    QVERIFY(window);
    QCOMPARE(factorCountAtRegistration, 0);
}

// Each row replaces text `id`; `failingId` is the text the error must name, which can be another
// one. With a count of 4 the count itself is accepted and loading fails later, at text 16.
// `windowWasShown` records on which side of the window's appearance the failing text is read: 0
// and 999 before it, 16 and 204 after it.
void StartupTest::configurationFailure_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("failingId");
    QTest::addColumn<bool>("windowWasShown");
    QTest::newRow("four factors need text 16") << 0 << "4" << 16 << true;
    QTest::newRow("no factors") << 0 << "0" << 0 << false;
    QTest::newRow("factor count not a number") << 0 << "három" << 0 << false;
    QTest::newRow("series flag not a boolean") << 999 << "talán" << 999 << false;
    QTest::newRow("transform not a number") << 204 << "x" << 204 << true;
}

// Runs Main on a damaged table, then loads the same table without a window to obtain the message
// the report should contain.
void StartupTest::configurationFailure() {
    QFETCH(int, id);
    QFETCH(QString, text);
    QFETCH(int, failingId);
    QFETCH(bool, windowWasShown);
    // No locale is passed to Main here, so the default is set for the process; otherwise the
    // outcome could depend on the machine or on an earlier test.
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    const ConfigTextTable config = ShippedWith(id, text);
    AppState state;
    ScriptedDialogs dialogs;
    bool windowShownAtReport = false;
    // The window has to be looked for while the message is up, since a failed Main returns none to
    // inspect. It is found by object name among the top-level widgets.
    dialogs.WhileMessageShown = [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            windowShownAtReport |= w->objectName() == QLatin1String("Form1") && w->isVisible();
        }
    };
    StartupServices services;
    services.Window.Dialogs = &dialogs;
    const std::unique_ptr<Form1> window = Main(state, config, services);

    QVERIFY(!window);
    // A status of 0 would tell whoever started the program that it had succeeded.
    QVERIFY(StartupFailureExitStatus != 0);
    QCOMPARE(dialogs.Messages.size(), 1);
    const ShownMessage& box = dialogs.Messages.constFirst();
    QCOMPARE(box.Icon, MessageIcon::Critical);
    QCOMPARE(box.Caption, ProgramTexts::StartupFailedCaption);
    // The report carries the engine's own message for the failing text.
    QString engineMessage;
    // A fresh state keeps whatever the failed start left in `state` out of this second load. If
    // nothing is thrown, engineMessage stays empty and the check after the block fails.
    try {
        AppState probe;
        LoadConfiguration(config, probe.Experiment);
    } catch (const ConfigError& error) {
        QCOMPARE(error.Id(), failingId);
        engineMessage = error.Message();
    }
    QVERIFY(!engineMessage.isEmpty());
    QCOMPARE(box.Text, ProgramTexts::StartupFailedText.arg(engineMessage));
    QCOMPARE(windowShownAtReport, windowWasShown);
}

// Supplies the QApplication that the widgets need and runs each test slot once per data row.
QTEST_MAIN(StartupTest)
#include "tst_Startup.moc"
