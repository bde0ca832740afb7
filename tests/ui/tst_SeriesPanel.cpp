// The series panel in the running window: loading a design file (directly or through the
// column selection dialog), every refusal and failure of the load, and the series run.
#include "CliCommand.h"
#include "DataFilePathBytes.h"
#include "DesignFiles.h"
#include "FilledRectangle.h"
#include "LibreOffice.h"
#include "QtUserDialogs.h"
#include "StaFile.h"
#include "StaReader.h"
#include "TestWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <sstream>

namespace {

// Tests compare this whole text with the last message to tell a successful load from a refusal.
const QString Loaded = "A fájl beolvasása sikeresen befejeződött!";
const QString Prompt = "Kattintson a Tallózás... gombra a fájl beolvasásához.";
// NaN stands for an empty cell in a design row. It compares unequal even to itself, so a check for
// it needs std::isnan or std::isfinite.
const double Empty = std::nan("");

// Acts on the column selection dialog once it is up; fails the test if it never comes.
void WhenColumnDialogShows(const std::function<void(QWidget&)>& act, bool& acted) {
    // Callers arm this timer before the click that opens the dialog. The click returns only after
    // the modal dialog has closed, so the dialog has to be answered from inside its own event
    // loop.
    auto* poll = new QTimer;
    int tries = 0;
    // `tries` and `act` are copied into the lambda, and `mutable` lets the copied counter grow
    // from tick to tick. `acted` is a reference, so the caller's flag must outlive the timer.
    QObject::connect(poll, &QTimer::timeout, poll, [=, &acted]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == "Form2") {
            acted = true;
            // The timer owns the running lambda, so deleting it at once would destroy `act` before
            // its call. deleteLater() waits until control is back in the event loop.
            poll->deleteLater();
            act(*modal);
        } else if (++tries > 500) { // a watchdog, so a missing dialog cannot hang the run
            // At 10 ms a tick this gives up after about five seconds. `acted` then stays false,
            // and it is the caller's check of the flag that reports the missing dialog.
            poll->deleteLater();
        }
    });
    poll->start(10);
}

// Rows count from 0 while variables count from 1, so {1, 2, 3} picks variables 2 to 4. An empty
// list presses the button with the selection untouched. The rows and the button name must exist in
// the dialog.
void SelectAndPress(QWidget& dialog, QList<int> rows, const char* button) {
    auto* list = dialog.findChild<QListWidget*>("List1");
    for (int r : rows) {
        list->item(r)->setSelected(true);
    }
    QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
}

} // namespace

// One object serves the whole run, so its members carry over from test to test unless init()
// renews them. Tests start a window with Start(), feed it a file through Browse(), and then check
// the recorded dialogs, the state and the file on disk.
class SeriesPanelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void loadsExactFactorCountDirectly();
    void loadFailures_data();
    void loadFailures();
    void browseRefusedWhileAFileIsOpen();
    void columnDialogChoosesTheOffset();
    void columnDialogCancelled();
    void runFillsResultsAndRestoresTheFactors();
    void runOnEmptyDesign();
    void windowRepaintedBeforeTheLoad();
    void designDialogStartsOnAllDataFilesAndRemembers();
    void busyCursorWhileTheLoopsRun();
    void failedRunLeavesTheDesignUnchanged();
    void spreadsheetDesignRoundTrip();
    void csvDesignRunsInPlace();
    void designMadeInLibreOffice_data();
    void designMadeInLibreOffice();

private:
    // The counter gives terv1.sta, terv2.sta and so on, so a second design in one test does not
    // overwrite the first. A failed write ends the program with qFatal, because QVERIFY returns
    // without a value and cannot stand in a function that returns a path.
    QString Design(const QStringList& names, const std::vector<std::vector<double>>& rows) {
        const QString path = folder_->filePath(QString("terv%1.sta").arg(++files_));
        if (!WriteDesignFile(path, names, rows)) {
            qFatal("could not write %s", qPrintable(path));
        }
        return path;
    }
    // Option2 is clicked so that the series controls are in use before a test presses Command5 or
    // Command6. A test that needs other factor ranges passes its own table.
    std::unique_ptr<TestWindow> Start(const ConfigTextTable& config = ShippedWith(999, "1")) {
        auto program = std::make_unique<TestWindow>(config);
        program->Controls().Option2->click();
        return program;
    }
    // The answer must be queued before the click, since the file dialog is answered while the
    // click is being handled. An empty answer means that the user cancelled. On return the load is
    // over, with its messages recorded.
    static void Browse(TestWindow& program, const QString& answer) {
        program.Dialogs.FileAnswers << answer;
        QTest::mouseClick(program.Controls().Command5, Qt::LeftButton);
    }

    // Loads a design whose factors are its variables 2 to 4 through the column dialog, and runs.
    void LoadFactorsFromVariableTwoAndRun(const QString& path) {
        // The window lives only inside this helper, so it is gone before the caller reads the file
        // back.
        auto program = Start();
        bool acted = false;
        WhenColumnDialogShows([](QWidget& d) { SelectAndPress(d, {1, 2, 3}, "Command1"); }, acted);
        Browse(*program, path);
        // A failed check leaves only this helper, not the test that called it. Callers therefore
        // ask QTest::currentTestFailed() before they go on.
        QVERIFY(acted);
        QCOMPARE(program->Dialogs.Messages.last().Text, Loaded);
        QTest::mouseClick(program->Controls().Command6, Qt::LeftButton);
        QCOMPARE(program->Dialogs.Messages.last().Text,
                 QString("Az eredmények szimulációja sikeresen befejeződött!"));
    }

    // Replacing the pointer destroys the previous QTemporaryDir, which removes that folder with
    // its files.
    std::unique_ptr<QTemporaryDir> folder_;
    int files_ = 0;
    // A member rather than a local, because the dialog's timer keeps a reference to it after the
    // branch that arms the timer has ended.
    bool columnDialogActed_ = false;
};

// Qt Test calls this before every test function and again before each data row, so no test sees
// files left by another.
void SeriesPanelTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
}

// Two requests are compared: the first shows the starting folder and filter, the second shows what
// was kept from the user's choice in the first.
void SeriesPanelTest::designDialogStartsOnAllDataFilesAndRemembers() {
    auto program = Start();
    const QString first = Design({"X1", "X2", "X3"}, {{0, 210, 0}});
    // Chosen under "Excel-munkafüzet (*.xlsx)", the third filter.
    program->Dialogs.FilterAnswers << 2;
    Browse(*program, first);
    QCOMPARE(program->Dialogs.Messages.last().Text, Loaded);
    // The run closes the design. With the file still open the next browse would be refused and no
    // second request would be recorded.
    QTest::mouseClick(program->Controls().Command6, Qt::LeftButton);
    // The second dialog is cancelled, but its request is recorded all the same, and only the
    // request matters here.
    Browse(*program, QString());

    QCOMPARE(program->Dialogs.FileRequests.size(), 2);
    const OpenFileRequest& atFirst = program->Dialogs.FileRequests[0];
    QCOMPARE(atFirst.InitialFolder, QString("/opt/meresszim/Adatok"));
    // SelectedFilter counts from 0 in the list of names, so the index is resolved to its text and
    // the check does not depend on the filter's position.
    QCOMPARE(QtNameFilters(atFirst.Filter).at(atFirst.SelectedFilter),
             QString("Minden adatfájl (*.sta *.csv *.xlsx *.ods)"));
    // The .sta filter stays in the list under its designed name.
    QCOMPARE(QtNameFilters(atFirst.Filter).constFirst(), QString("STATISTICA adat fájl (*.sta)"));
    const OpenFileRequest& later = program->Dialogs.FileRequests[1];
    QCOMPARE(later.InitialFolder, folder_->path());
    // The same index 2 that was given as the answer to the first dialog.
    QCOMPARE(later.SelectedFilter, 2);
}

void SeriesPanelTest::busyCursorWhileTheLoopsRun() {
    auto program = Start();
    const QString path = Design({"X1", "X2", "X3"}, {{0, 210, 0}, {240, 490, 100}, {1, 300, 5}});
    // The progress fill changes size during both loops: what the cursor is then.
    QList<int> cursors;
    QStringList lines; // the file line meanwhile
    // A local struct cannot reach the function's variables, so it gets pointers to them. It needs
    // no Q_OBJECT, as it only overrides a virtual function and has no signals or slots.
    struct Watch : QObject {
        QList<int>* seen;
        QStringList* lines;
        QLabel* label;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Resize) {
                // A resize without an override cursor is noted as -1, so the list shows a moment
                // when the progress moved under the ordinary cursor.
                const QCursor* cursor = QGuiApplication::overrideCursor();
                *seen << (cursor != nullptr ? int(cursor->shape()) : -1);
                *lines << label->text();
            }
            // Returning false passes the event on, so the fill is still resized as usual.
            return false;
        }
    } watch;
    watch.seen = &cursors;
    watch.lines = &lines;
    watch.label = program->Controls().Label3;
    program->Controls().Shape2->installEventFilter(&watch);
    // Messages use their own codes in the same list: 0 when no override cursor is set, -2 when the
    // busy cursor is still on.
    program->Dialogs.WhileMessageShown = [&cursors] {
        // Every message asks for the user with the ordinary cursor.
        cursors << (QGuiApplication::overrideCursor() != nullptr ? -2 : 0);
    };
    Browse(*program, path);
    QTest::mouseClick(program->Controls().Command6, Qt::LeftButton);
    program->Controls().Shape2->removeEventFilter(&watch);

    // One message ends the load and one ends the run, which is why exactly two zeros are expected
    // among the cursors below.
    QCOMPARE(program->Dialogs.Messages.size(), 2);
    QVERIFY(cursors.count(int(Qt::WaitCursor)) >= 2);
    QVERIFY(!cursors.contains(-1));
    QVERIFY(!cursors.contains(-2));
    QCOMPARE(cursors.count(0), 2);
    // Each override that was set must also have been restored, or the application would keep the
    // busy cursor after the run.
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    // While the design loads, the file line names it; while it runs, its path.
    QVERIFY(lines.contains(
        QString("A(z) „%1” beolvasása folyamatban...").arg(QFileInfo(path).fileName())));
    QVERIFY(lines.contains(path));
}

// The design has exactly one variable for each of the three factors, so no column dialog comes and
// no timer is armed to answer one.
void SeriesPanelTest::loadsExactFactorCountDirectly() {
    auto program = Start();
    const QString path = Design({"X1", "X2", "X3"}, {{0, 210, 0}, {240, 490, 100}});
    Browse(*program, path);

    QCOMPARE(program->Dialogs.FileRequests.size(), 1);
    const OpenFileRequest& request = program->Dialogs.FileRequests[0];
    QCOMPARE(request.InitialFolder, QString("/opt/meresszim/Adatok"));
    // Descriptions and patterns alternate between the bars. The ten parts make five filters,
    // numbered 0 to 4.
    QCOMPARE(request.Filter,
             QStringLiteral("STATISTICA adat fájl (*.sta)|*.sta|CSV-fájl "
                            "(*.csv)|*.csv|Excel-munkafüzet (*.xlsx)|*.xlsx|"
                            "OpenDocument-táblázat (*.ods)|*.ods|"
                            "Minden adatfájl (*.sta *.csv *.xlsx *.ods)|*.sta;*.csv;*.xlsx;*.ods"));
    // "Minden adatfájl": spreadsheet designs show too.
    QCOMPARE(request.SelectedFilter, 4);
    QVERIFY(request.HideReadOnly);
    QCOMPARE(program->Dialogs.Messages.size(), 1);
    QCOMPARE(program->Dialogs.Messages[0].Text, Loaded);
    QCOMPARE(program->Dialogs.Messages[0].Caption, QString("Fájl megnyitása"));
    QCOMPARE(program->Dialogs.Messages[0].Icon, MessageIcon::Information);

    const AppState& s = program->State;
    QVERIFY(s.OpenDataFile.DataFileOpen);
    QCOMPARE(s.OpenDataFile.OpenFileKind, OpenFileKind::DesignFile);
    // Offset 0 means that factor 1 is variable 1, factor 2 is variable 2 and factor 3 is variable
    // 3.
    QCOMPARE(int(s.FactorColumnOffset), 0);
    QVERIFY(program->Controls().Command6->isEnabled());
    QCOMPARE(program->Controls().Label3->text(), path);
    QVERIFY(program->Controls().Shape2->isHidden());
}

// `kind` chooses the file that loadFailures() builds. An expected message that ends in an empty
// line is compared only as a beginning, because the text after it comes from the library.
void SeriesPanelTest::loadFailures_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message"); // empty: no message at all
    QTest::addColumn<QString>("caption");
    // The designed line, an empty line, and the first bad value's place in the user's format.
    const QString outOfRange =
        "A faktorok értékeinek az értelmezési tartományon belül kell lenniük!\r\n\r\n";
    // Only x2 of the third case is wrong, 209.9 against a minimum of 210, so the check has to
    // reach the last case. The message writes the number with a decimal comma.
    QTest::newRow("below minimum in last case")
        << "low"
        << outOfRange + "A(z) 3. eset x2 faktorának (2. változó) értéke 209,9, de 210 és 490 "
                        "között kell lennie."
        << "Hibás adat";
    // Case 1 has x1 = 250, above 240, and case 2 has x3 = 101, above 100. Only the first is
    // reported, and in a single message.
    QTest::newRow("two bad values, one message")
        << "two"
        << outOfRange + "A(z) 1. eset x1 faktorának (1. változó) értéke 250, de 0 és 240 között "
                        "kell lennie."
        << "Hibás adat";
    QTest::newRow("empty cell") << "empty"
                                << outOfRange + "A(z) 1. eset x2 faktorának (2. változó) értéke "
                                                "nem szám: a cella üres, vagy szöveg áll benne."
                                << "Hibás adat";
    // The message names both the factor and its place in the file: with the run number in front,
    // x3 is variable 3 + 1 = 4. Its value 100.5 in case 2 is just over 100.
    QTest::newRow("factors after another variable")
        << "offset"
        << outOfRange + "A(z) 2. eset x3 faktorának (4. változó) értéke 100,5, de 0 és 100 "
                        "között kell lennie."
        << "Hibás adat";
    // The library's reason follows after an empty line (the file failures' own test).
    QTest::newRow("not a data file") << "garbage"
                                     << "A fájl megnyitása NEM sikerült !\r\n\r\nZárja be az "
                                        "adatfájlt a Statistica programban.\r\n\r\n"
                                     << "Fájlkezelési hiba";
    // `path` stays empty for this kind, and that is also the answer of a cancelled file dialog.
    QTest::newRow("dialog cancelled") << "cancel" << QString() << QString();
}

void SeriesPanelTest::loadFailures() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    auto program = Start();
    QString path;
    if (kind == "low") {
        path = Design({"X1", "X2", "X3"}, {{0, 210, 0}, {240, 490, 100}, {120, 209.9, 50}});
    } else if (kind == "two") {
        path = Design({"X1", "X2", "X3"}, {{250, 210, 0}, {120, 350, 101}});
    } else if (kind == "empty") {
        path = Design({"X1", "X2", "X3"}, {{120, Empty, 50}});
    } else if (kind == "offset") {
        path = Design({"N", "X1", "X2", "X3"}, {{1, 120, 300, 50}, {2, 120, 300, 100.5}});
        // Four variables for three factors bring up the column dialog, so its answer must be armed
        // before Browse() is called.
        WhenColumnDialogShows(
            [](QWidget& d) {
                SelectAndPress(d, {1, 2, 3}, "Command1");
            },
            columnDialogActed_);
    } else if (kind == "garbage") {
        // Text would be read as CSV: a document of another kind is no data file.
        path = folder_->filePath("dokumentum.sta");
        // The file object ends with this branch, which closes it and writes out its buffer before
        // the bytes are read below.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    }
    // The bytes are kept to show that a refused load writes nothing into the user's file. A
    // cancelled dialog has no file to compare.
    const QByteArray before = path.isEmpty() ? QByteArray() : FileBytes(path);
    Browse(*program, path);

    if (message.isEmpty()) {
        QVERIFY(program->Dialogs.Messages.isEmpty());
    } else {
        QCOMPARE(program->Dialogs.Messages.size(), 1);
        if (message.endsWith("\r\n\r\n")) {
            QVERIFY(program->Dialogs.Messages[0].Text.startsWith(message));
        } else {
            QCOMPARE(program->Dialogs.Messages[0].Text, message);
        }
        QCOMPARE(program->Dialogs.Messages[0].Caption, caption);
        QCOMPARE(program->Dialogs.Messages[0].Icon, MessageIcon::Warning);
    }
    // From here on each kind must end in the same state, that of a window in which no design was
    // ever loaded.
    QVERIFY(!program->State.OpenDataFile.DataFileOpen);
    QVERIFY(!program->Controls().Command6->isEnabled());
    QCOMPARE(program->Controls().Label3->text(), Prompt);
    QVERIFY(program->Controls().Shape2->isHidden());
    if (!path.isEmpty()) {
        QCOMPARE(FileBytes(path), before);
    }
    // The file is released and the browse button works again at once.
    const QString good = Design({"X1", "X2", "X3"}, {{120, 350, 50}});
    // A failed load has already left its message in the list, so only the last one is checked.
    Browse(*program, good);
    QCOMPARE(program->Dialogs.Messages.last().Text, Loaded);
}

void SeriesPanelTest::browseRefusedWhileAFileIsOpen() {
    auto program = Start();
    Browse(*program, Design({"X1", "X2", "X3"}, {{120, 350, 50}}));
    // Clicked directly instead of through Browse(), since the refusal must come before any file
    // dialog and no answer should be needed.
    QTest::mouseClick(program->Controls().Command5, Qt::LeftButton);
    QCOMPARE(program->Dialogs.FileRequests.size(), 1); // no second dialog
    QCOMPARE(program->Dialogs.Messages.last().Text,
             QString("Előbb be kell zárni a már megnyitott fájlt."));
    QCOMPARE(program->Dialogs.Messages.last().Caption, QString("Hiba"));
    // Starting the series with the measurement log open instead does nothing.
    auto logging = Start();
    // The state is set by hand and no file is really opened, so the handle is 0. Only the kind of
    // the open file matters to this check.
    logging->State.OpenDataFile = {true, 0, "naplo.sta", OpenFileKind::MeasurementLog};
    // The handler is called directly, so the check reaches it whether or not the button is
    // enabled.
    logging->Window().Series().OnStartClicked();
    QVERIFY(logging->Dialogs.Messages.isEmpty());
    QVERIFY(logging->State.OpenDataFile.DataFileOpen);
}

void SeriesPanelTest::columnDialogChoosesTheOffset() {
    auto program = Start();
    program->State.FactorColumnOffset = 5; // left from an earlier load; must not be used
    const QString path = Design({"Futás", "X1", "X2", "X3"}, {{1, 0, 210, 0}, {2, 240, 490, 100}});
    bool acted = false;
    WhenColumnDialogShows([](QWidget& d) { SelectAndPress(d, {1, 2, 3}, "Command1"); }, acted);
    Browse(*program, path);
    QVERIFY(acted);
    // Factor 1 was found in variable 2, so the offset is 2 - 1 = 1. The 5 set before the load is
    // gone.
    QCOMPARE(int(program->State.FactorColumnOffset), 1);
    QCOMPARE(program->Dialogs.Messages.last().Text, Loaded);
}

void SeriesPanelTest::columnDialogCancelled() {
    auto program = Start();
    const QString path = Design({"Futás", "X1", "X2", "X3"}, {{1, 0, 210, 0}});
    bool acted = false;
    WhenColumnDialogShows([](QWidget& d) { SelectAndPress(d, {}, "Command2"); }, acted);
    Browse(*program, path);
    QVERIFY(acted);
    // Cancelling leaves a value that cannot be taken for a real offset. 0 would not do, because it
    // is the offset of a design that starts with its factors.
    QCOMPARE(int(program->State.FactorColumnOffset), -9999);
    QVERIFY(program->Dialogs.Messages.isEmpty());
    QVERIFY(!program->State.OpenDataFile.DataFileOpen);
    QVERIFY(program->Controls().Shape2->isHidden());
    // The dialog closed the file: it opens again.
    const StaHandle h = StaOpenFile(DataFilePathBytes(path).constData());
    QVERIFY(h != 0);
    // The test opened this handle itself, so it must close it before the temporary folder is
    // removed.
    StaCloseFile(h);
}

void SeriesPanelTest::runFillsResultsAndRestoresTheFactors() {
    auto program = Start();
    program->Controls().Option1->click();
    // 100 is not among the x1 values of the design (0, 240 and 120), so finding it after the run
    // proves that the user's value came back.
    program->EnterFactorValue(1, "100");
    program->Controls().Option2->click();
    // The design already has an EREDMENY variable filled with 5. The run must add a second one
    // beside it and leave the old values alone.
    const QString path = Design({"Futás", "X1", "X2", "X3", "EREDMENY"},
                                {{1, 0, 210, 0, 5}, {2, 240, 490, 100, 5}, {3, 120, 350, 50, 5}});
    bool acted = false;
    WhenColumnDialogShows([](QWidget& d) { SelectAndPress(d, {1, 2, 3}, "Command1"); }, acted);
    Browse(*program, path);
    QVERIFY(acted);
    QTest::mouseClick(program->Controls().Command6, Qt::LeftButton);

    QCOMPARE(program->Dialogs.Messages.last().Text,
             QString("Az eredmények szimulációja sikeresen befejeződött!"));
    QCOMPARE(program->Dialogs.Messages.last().Caption, QString("Mérések szimulációja"));
    QCOMPARE(program->Dialogs.Messages.last().Icon, MessageIcon::Information);
    QVERIFY(!program->State.OpenDataFile.DataFileOpen);
    QVERIFY(!program->Controls().Command6->isEnabled());
    QCOMPARE(program->Controls().Label3->text(), Prompt);
    QVERIFY(program->Controls().Shape2->isHidden());
    // The grid and the next computation agree again: the user's value, not the last case's.
    QCOMPARE(program->State.Experiment.Factors.FactorValue(1), 100.0);

    const StaContents file = ReadStaFile(path);
    QCOMPARE(file.VariableNames, QStringList({"Futás", "X1", "X2", "X3", "EREDMENY", "EREDMENY"}));
    for (const auto& row : file.Cases) {
        QCOMPARE(row[4], 5.0);
        // Zero, NaN and infinity all count as a missing result, so this fails if the new variable
        // was added but some case was not filled.
        QVERIFY(row[5] != 0.0 && std::isfinite(row[5]));
    }
}

// With no cases there is no value to refuse, so the load succeeds. The run still adds its result
// variable and ends with the usual message, leaving the file without cases.
void SeriesPanelTest::runOnEmptyDesign() {
    auto program = Start();
    const QString path = Design({"X1", "X2", "X3"}, {});
    Browse(*program, path);
    QVERIFY(program->Controls().Command6->isEnabled());
    QTest::mouseClick(program->Controls().Command6, Qt::LeftButton);
    QCOMPARE(program->Dialogs.Messages.last().Caption, QString("Mérések szimulációja"));
    const StaContents file = ReadStaFile(path);
    QCOMPARE(file.VariableNames, QStringList({"X1", "X2", "X3", "EREDMENY"}));
    QVERIFY(file.Cases.empty());
}

// While a large design opens and is tested, no input is handled and nothing repaints on its
// own: the window paints itself once when the file dialog has closed, so that the dialog's
// picture does not stay over it.
void SeriesPanelTest::windowRepaintedBeforeTheLoad() {
    auto program = Start();
    // On screen as a user sees it: exposed, and everything pending painted.
    QVERIFY(QTest::qWaitForWindowExposed(&program->Window()));
    // Paint events still waiting from the first showing are delivered now, so they cannot be
    // mistaken for the repaint under test.
    QCoreApplication::processEvents();
    // No cases: the load draws no progress, so any painting comes from the repaint itself.
    const QString path = Design({"X1", "X2", "X3"}, {});
    int paints = 0;
    // -1 means that no message came at all, which also fails the final check.
    int paintsAtTheEnd = -1;
    class PaintCounter : public QObject {
    public:
        explicit PaintCounter(int& count)
            : count_(count) {}
        bool eventFilter(QObject*, QEvent* event) override {
            // The filter sits on the window alone, so it sees the window's own paint events and
            // not those of its child widgets.
            count_ += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }

    private:
        int& count_;
    } counter(paints);
    program->Window().installEventFilter(&counter);
    // The count starts again while the file dialog is up, so only painting after that moment is
    // counted.
    program->Dialogs.WhileFileDialogShown = [&] { paints = 0; };
    // The count is taken when the closing message appears. A repaint that came only after the
    // message would be too late and does not count.
    program->Dialogs.WhileMessageShown = [&] { paintsAtTheEnd = paints; };
    Browse(*program, path);
    program->Window().removeEventFilter(&counter);
    QCOMPARE(program->Dialogs.Messages.last().Text, Loaded);
    QVERIFY(paintsAtTheEnd >= 1);
}

void SeriesPanelTest::failedRunLeavesTheDesignUnchanged() {
    // Factor 3's range is empty: the load passes x3 = 0, but no computation has a result.
    ConfigTextTable config = ShippedWith(999, "1");
    // This changes the configuration before the window is made from it, so the load and the run
    // both work with the changed range.
    config.Set(12, "0");
    auto program = Start(config);
    const QString path = Design({"X1", "X2", "X3"}, {{120, 350, 0}, {10, 220, 0}});
    Browse(*program, path);
    // Taken after the load and before the run, so the comparison below covers exactly what the run
    // did to the file.
    const QByteArray before = FileBytes(path);
    QTest::mouseClick(program->Controls().Command6, Qt::LeftButton);

    const ShownMessage& shown = program->Dialogs.Messages.last();
    QCOMPARE(shown.Caption, QString("Szimulációs hiba"));
    QCOMPARE(shown.Icon, MessageIcon::Warning);
    // The message has to tell the user that the design is unchanged, and the byte comparison below
    // checks that this is true.
    QVERIFY2(shown.Text.contains("változatlan"), qPrintable(shown.Text));
    QVERIFY(!shown.Text.contains("sikeresen"));
    QCOMPARE(FileBytes(path), before);
    // A failed run closes the file just as a successful one does, so the user can browse again.
    QVERIFY(!program->State.OpenDataFile.DataFileOpen);
    QVERIFY(!program->Controls().Command6->isEnabled());
}

// Takes a design through import, the window and export in turn, so a value lost or misread at one
// step shows in the exported text.
void SeriesPanelTest::spreadsheetDesignRoundTrip() {
    // A design saved by a Hungarian spreadsheet: BOM, ";" and decimal commas, a run column.
    const QString csv = folder_->filePath("terv.csv");
    const QString sta = folder_->filePath("terv.sta");
    QFile file(csv);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The literal is split after the BOM because a hex escape takes in every hex digit that
    // follows, and the "F" of the first name would become part of \xBF.
    file.write("\xEF\xBB\xBF"
               "Fut\xC3\xA1s;X1;X2;X3\r\n1;19,09;350;50\r\n2;220,91;350;50\r\n"
               "3;120;232,27;7,96\r\n");
    // Closing writes out the buffer, and the import below opens the file by its path.
    file.close();
    std::ostringstream out;
    std::ostringstream err;
    CliStreams io{out, err};
    QCOMPARE(RunCli({"meresszim-cli", "import", csv, sta}, io), 0);

    auto program = Start();
    bool acted = false;
    WhenColumnDialogShows([](QWidget& d) { SelectAndPress(d, {1, 2, 3}, "Command1"); }, acted);
    Browse(*program, sta);
    QVERIFY(acted);
    QCOMPARE(program->Dialogs.Messages.last().Text, Loaded);
    QTest::mouseClick(program->Controls().Command6, Qt::LeftButton);
    QCOMPARE(program->Dialogs.Messages.last().Caption, QString("Mérések szimulációja"));

    // Both commands write to the same stream, so the import's output is cleared before the
    // export's lines are counted.
    out.str("");
    QCOMPARE(RunCli({"meresszim-cli", "export", sta}, io), 0);
    // The text ends with a line break, which would give an empty last piece. Without it there are
    // four lines, the names and three cases.
    const QStringList lines = QString::fromStdString(out.str()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QString("Futás,X1,X2,X3,EREDMENY"));
    // 19,09 went in and 19.09 comes out, as the export separates fields with commas. Only the
    // first digits of the result are compared.
    QVERIFY(lines[1].startsWith("1,19.09,350,50,0.00"));
}

// The same design opened as it is, without a conversion: the run adds its column in the
// file's own dialect and leaves every other byte as the spreadsheet wrote it.
void SeriesPanelTest::csvDesignRunsInPlace() {
    const QString csv = folder_->filePath("terv.csv");
    // The lines are kept without their endings, so each can be looked for as an unchanged
    // beginning in the file after the run.
    const QByteArrayList lines = {"\xEF\xBB\xBF"
                                  "Fut\xC3\xA1s;X1;X2;X3",
                                  "1;19,09;350;50", "2;220,91;350;50", "3;120;232,27;7,96"};
    QFile file(csv);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(lines.join("\r\n") + "\r\n");
    file.close();

    LoadFactorsFromVariableTwoAndRun(csv);
    if (QTest::currentTestFailed()) {
        return;
    }

    // Splitting at "\n" leaves "\r" at the end of each line and an empty piece after the last
    // break, so four lines give five pieces.
    const QByteArrayList after = FileBytes(csv).split('\n');
    QCOMPARE(after.size(), lines.size() + 1);
    QCOMPARE(after.last(), QByteArray());
    QCOMPARE(after[0], lines[0] + ";EREDMENY\r");
    // A result must have a decimal comma if it has a fraction, may have an exponent, and must end
    // in the file's own "\r". For example, 0,0012 fits and 0.0012 does not.
    const QRegularExpression decimalComma("^-?[0-9]+(,[0-9]+)?(e-?[0-9]+)?\r$");
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QVERIFY2(after[i].startsWith(lines[i] + ";"), after[i].constData());
        // Skips the original line and the one separator after it. "1;19,09;350;50" has 14
        // characters, so its result starts at index 15.
        const QString result = QString::fromLatin1(after[i].mid(lines[i].size() + 1));
        QVERIFY2(decimalComma.match(result).hasMatch(), qPrintable(result));
    }
}

// Each format is a row of its own, so a failure names the format and the others still run.
void SeriesPanelTest::designMadeInLibreOffice_data() {
    QTest::addColumn<QString>("format"); // what LibreOffice saves the design as
    QTest::newRow("xlsx") << "xlsx";
    QTest::newRow("ods") << "ods";
    QTest::newRow("csv") << "csv";
}

// The whole road: LibreOffice saves a design typed with Hungarian settings, the window loads it
// through the column dialog and runs it, and LibreOffice reads back the factors unchanged and
// our results in the new last column.
void SeriesPanelTest::designMadeInLibreOffice() {
    QFETCH(QString, format);
    // Without LibreOffice the test is skipped, not failed, so the rest of the suite can run on any
    // machine.
    if (LibreOfficeProgram().isEmpty()) {
        QSKIP("LibreOffice (soffice) is not installed: the end-to-end check is skipped");
    }
    const QString typed = folder_->filePath("terv.csv");
    QFile file(typed);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBF"
               "Fut\xC3\xA1s;X1;X2;X3\r\n1;19,09;350;50\r\n2;220,91;350;50\r\n"
               "3;120;232,27;7,96\r\n");
    file.close();
    // ";" between fields, UTF-8, Hungarian number format.
    const QString hungarian = QStringLiteral("CSV:59,34,76,1,,1038");
    QString log;
    // For CSV the typed file is itself the design and runs in place. The other formats are first
    // converted from it, with the Hungarian settings that make 19,09 a number and not text.
    QString design = typed;
    if (format != "csv") {
        design = ConvertWithLibreOffice(typed, format, folder_->path(), hungarian, log);
        QVERIFY2(!design.isEmpty(), qPrintable(log));
    }

    LoadFactorsFromVariableTwoAndRun(design);
    if (QTest::currentTestFailed()) {
        return;
    }

    // The window is closed by now, so this reads what the run really left on disk. Read-only is
    // enough, because LibreOffice still has to open the same file below.
    const StaHandle h = StaOpenFileReadOnly(DataFilePathBytes(design).constData());
    QVERIFY2(h != 0, StaLastError().c_str());
    // The run number and three factors make four variables, and the run adds the fifth.
    QCOMPARE(StaGetNVars(h), std::int16_t{5});
    std::vector<double> results;
    // Cases count from 1 in the library, so the result of case c is stored at index c - 1.
    for (std::int32_t c = 1; c <= StaGetNCases(h); ++c) {
        double value = 0;
        QCOMPARE(StaGetData(h, 5, c, &value), StaOk);
        results.push_back(value);
    }
    StaCloseFile(h);

    // The output goes to a folder of its own. LibreOffice keeps the base name, so a CSV design
    // converted to CSV in place would land on itself. Only CSV input needs the import settings, as
    // the other formats store numbers as numbers.
    const QString back = ConvertWithLibreOffice(design, "csv", folder_->filePath("vissza"),
                                                format == "csv" ? hungarian : QString(), log);
    QVERIFY2(!back.isEmpty(), qPrintable(log));
    const QList<QStringList> lines = ReadCsvLines(back);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QStringList({"Futás", "X1", "X2", "X3", "EREDMENY"}));
    // The run number and the factors are compared as text, so even a changed last digit or an
    // added zero would show.
    const QList<QStringList> factors = {
        {"1", "19.09", "350", "50"}, {"2", "220.91", "350", "50"}, {"3", "120", "232.27", "7.96"}};
    for (int c = 0; c < 3; ++c) {
        QCOMPARE(lines[c + 1].size(), 5);
        QCOMPARE(lines[c + 1].mid(0, 4), factors[c]);
        QVERIFY2(SameTo15Digits(lines[c + 1][4], results[static_cast<std::size_t>(c)]),
                 qPrintable(lines[c + 1][4]));
    }
}

// Makes the QApplication that the windows and dialogs need and runs the slots. The moc file is
// included after it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(SeriesPanelTest)
#include "tst_SeriesPanel.moc"
