// The measurement log through the real data-file library: creating, recording, closing,
// refusals and failures, each checked in the file left on disk.
#include "DataFilePathBytes.h"
#include "DecimalText.h"
#include "LibreOffice.h"
#include "ProgramTexts.h"
#include "StaFile.h"
#include "StaReader.h"
#include "TestWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// The tests work a whole program window through its buttons and compare the files it leaves on
// disk. Answers queued in program.Dialogs replace the file dialog and the yes/no question, and the
// messages shown are collected there too. Command3 is a toggle: one click asks for a name and
// creates the log, the next closes it. In between, EnterFactorValue followed by ClickSzamol adds a
// record. Files are read back after the closing click, and LogVariables gives the column names a
// log must have, in order.
const QStringList LogVariables = {"X1", "X2", "X3", "EREDMENY"};

// Lowers the soft file-size limit so that every write that grows a file fails (SIGXFSZ
// ignored, so the write reports EFBIG instead of ending the process); restores both at the
// end of the scope.
class FileSizeLimit {
public:
    // The signal is ignored before the limit drops, since a write in between would otherwise end
    // the process. Only the soft limit changes: an unprivileged process may raise that again up to
    // the hard limit, but could not raise a lowered hard limit.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Undoes the constructor in reverse order, so that the low limit is never in force together
    // with the default signal handling.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    // A copy would restore the limit when it went out of scope, while the original still relied on
    // the lowered one.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

} // namespace

class MeasurementLogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void dialogRemembersFolderAndFilter();
    void createAskTheDialog();
    void threeRecordsThenClose();
    void closeWithoutRecords();
    void cancelChangesNothing();
    void existingFile_data();
    void existingFile();
    void createFailure();
    void writeFailureReported();
    void designFileRefused();
    void logInEveryFormat_data();
    void logInEveryFormat();
    void typedNameGetsTheFiltersExtension_data();
    void typedNameGetsTheFiltersExtension();
    void logOpenInASpreadsheetNamesTheProgram();

private:
    std::unique_ptr<QTemporaryDir> folder_;
    // Takes ASCII names only: fromLatin1 would turn each byte of an accented UTF-8 literal into a
    // character of its own.
    QString Path(const char* name) const { return folder_->filePath(QString::fromLatin1(name)); }
    // Creates a log at `path` through Command3; Számol three times with x1 = 10, 20, 30.
    static QList<QStringList> RecordThree(TestWindow& program);
    static void ClickCommand3(TestWindow& program) {
        QTest::mouseClick(program.Controls().Command3, Qt::LeftButton);
    }
};

void MeasurementLogTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
}

// Needs a log already opened through Command3. The expected text is taken from the program's
// factor values and result box after each calculation, before the next round overwrites them, so
// no measured result is hard-coded in the tests.
QList<QStringList> MeasurementLogTest::RecordThree(TestWindow& program) {
    QList<QStringList> records;
    for (const char* x1 : {"10", "20", "30"}) {
        program.EnterFactorValue(1, QString::fromLatin1(x1));
        program.ClickSzamol();
        records.append(RecordText(program.State.Experiment.Factors.FactorValue.Values(),
                                  program.Controls().Text4->text()));
    }
    return records;
}

// The second log of the run starts where the first was made, with its filter; a name that
// ends in a dot gets the extension without a second dot.
void MeasurementLogTest::dialogRemembersFolderAndFilter() {
    TestWindow program;
    QVERIFY(QDir(folder_->path()).mkpath(QStringLiteral("sajat")));
    const QString own = folder_->filePath(QStringLiteral("sajat"));
    // One answer for each time the dialog is shown: a name ending in a dot, then an empty string,
    // which cancels. With filter 2 the first becomes "pont_vegu.xlsx", not "pont_vegu..xlsx".
    program.Dialogs.FileAnswers = {own + QStringLiteral("/pont_vegu."), QString()};
    program.Dialogs.FilterAnswers = {2};
    ClickCommand3(program);
    QCOMPARE(program.State.OpenDataFile.DataFileName, own + QStringLiteral("/pont_vegu.xlsx"));
    QVERIFY(QFileInfo::exists(own + QStringLiteral("/pont_vegu.xlsx")));
    ClickCommand3(program); // closes
    ClickCommand3(program); // asks again, cancelled
    // Three clicks but two requests, because the middle click closes the log without asking.
    QCOMPARE(program.Dialogs.FileRequests.size(), 2);
    QCOMPARE(program.Dialogs.FileRequests[0].SelectedFilter, 0);
    QCOMPARE(program.Dialogs.FileRequests[1].InitialFolder, own);
    QCOMPARE(program.Dialogs.FileRequests[1].SelectedFilter, 2);
}

void MeasurementLogTest::createAskTheDialog() {
    TestWindow program;
    program.Dialogs.FileAnswers = {Path("naplo.sta")};
    ClickCommand3(program);
    QCOMPARE(program.Dialogs.FileRequests.size(), 1);
    const OpenFileRequest& request = program.Dialogs.FileRequests.constFirst();
    QVERIFY(request.HideReadOnly);
    QVERIFY(request.AllowNewFile);
    QCOMPARE(request.InitialFolder, program.ProgramFolder + QStringLiteral("/Adatok"));
    // The program's own format first and chosen, then one filter per format and all of them.
    QCOMPARE(request.Filter,
             QStringLiteral("STATISTICA adat fájl (*.sta)|*.sta|CSV-fájl "
                            "(*.csv)|*.csv|Excel-munkafüzet (*.xlsx)|*.xlsx|"
                            "OpenDocument-táblázat (*.ods)|*.ods|"
                            "Minden adatfájl (*.sta *.csv *.xlsx *.ods)|*.sta;*.csv;*.xlsx;*.ods"));
    QCOMPARE(request.SelectedFilter, 0);

    const OpenDataFile& file = program.State.OpenDataFile;
    QVERIFY(file.DataFileOpen);
    QVERIFY(file.DataFileHandle != 0);
    QCOMPARE(file.OpenFileKind, OpenFileKind::MeasurementLog);
    QCOMPARE(file.DataFileName, Path("naplo.sta"));
    QCOMPARE(program.Controls().Command3->text(), QStringLiteral("Fájl bezárása"));
    QCOMPARE(program.Controls().Command3->toolTip(), QStringLiteral("A mentés beállításai"));
    QCOMPARE(program.Controls().Label1->text(), Path("naplo.sta"));
    QCOMPARE(program.Controls().Label1->toolTip(), Path("naplo.sta"));
    // No factor value has been entered, so the open log alone enables the button;
    // cancelChangesNothing finds it disabled.
    QVERIFY(program.Controls().Command1->isEnabled());
    QVERIFY(program.Dialogs.Messages.isEmpty());
    ClickCommand3(program);
}

void MeasurementLogTest::threeRecordsThenClose() {
    TestWindow program;
    program.Dialogs.FileAnswers = {Path("naplo.sta")};
    ClickCommand3(program);
    const auto records = RecordThree(program);
    // Each record is on disk before the next one: the file holds it, plus the empty case.
    QCOMPARE(StaGetNCases(program.State.OpenDataFile.DataFileHandle), 4);
    ClickCommand3(program);

    const StaContents contents = ReadStaFile(Path("naplo.sta"));
    QVERIFY(contents.Opened);
    QCOMPARE(contents.VariableNames, LogVariables);
    // Closing drops the trailing empty case: the library counted 4 cases while the log was open,
    // and exactly the 3 records are read back.
    QCOMPARE(CasesAsText(contents), records);
    QVERIFY(!program.State.OpenDataFile.DataFileOpen);
    QCOMPARE(program.Controls().Command3->text(), QStringLiteral("Fájl megnyitása..."));
    QCOMPARE(program.Controls().Label1->text(), ProgramTexts::LogFilePrompt);
    QCOMPARE(program.Controls().Label1->toolTip(), ProgramTexts::LogFilePrompt);
    QVERIFY(program.Dialogs.Messages.isEmpty());
}

void MeasurementLogTest::closeWithoutRecords() {
    TestWindow program;
    program.Dialogs.FileAnswers = {Path("ures.sta")};
    ClickCommand3(program);
    ClickCommand3(program);
    const StaContents contents = ReadStaFile(Path("ures.sta"));
    QVERIFY(contents.Opened);
    QCOMPARE(contents.VariableNames, LogVariables);
    // Even a log that never received a record must not keep a blank case after closing.
    QVERIFY(contents.Cases.empty());
}

void MeasurementLogTest::cancelChangesNothing() {
    TestWindow program;
    program.Dialogs.FileAnswers = {QString()};
    ClickCommand3(program);
    QVERIFY(!program.State.OpenDataFile.DataFileOpen);
    QCOMPARE(program.Controls().Command3->text(), QStringLiteral("Fájl megnyitása..."));
    QCOMPARE(program.Controls().Label1->text(), ProgramTexts::LogFilePrompt);
    QVERIFY(!program.Controls().Command1->isEnabled());
    QVERIFY(program.Dialogs.Messages.isEmpty());
    QVERIFY(program.Dialogs.Questions.isEmpty());
    QVERIFY(QDir(folder_->path()).isEmpty());
}

void MeasurementLogTest::existingFile_data() {
    QTest::addColumn<bool>("replace");
    QTest::newRow("replacing refused") << false;
    QTest::newRow("replacing confirmed") << true;
}

void MeasurementLogTest::existingFile() {
    QFETCH(bool, replace);
    const QString path = Path("regi.sta");
    // Two variables and three cases, unlike the log's four variables, so the checks below can tell
    // the old file from its replacement.
    QVERIFY(WriteStaFile(path, 2, 3));
    const QByteArray before = FileBytes(path);
    TestWindow program;
    program.Dialogs.FileAnswers = {path};
    program.Dialogs.YesNoAnswers = {replace};
    ClickCommand3(program);

    QCOMPARE(program.Dialogs.Questions.size(), 1);
    QCOMPARE(program.Dialogs.Questions.constFirst().Text,
             ProgramTexts::ReplaceFileQuestion.arg(path));
    // The answer to the question is itself the expected state: "yes" opens a log, "no" leaves the
    // window as it was.
    QCOMPARE(program.State.OpenDataFile.DataFileOpen, replace);
    QCOMPARE(program.Controls().Command1->isEnabled(), replace);
    if (replace) {
        // Closes the new log, so that what is read back is its final content.
        ClickCommand3(program);
        QCOMPARE(ReadStaFile(path).VariableNames, LogVariables);
        QVERIFY(ReadStaFile(path).Cases.empty());
    } else {
        // Compared byte by byte, which also catches a file that was truncated or rewritten before
        // the question was answered.
        QCOMPARE(FileBytes(path), before);
        QCOMPARE(program.Controls().Label1->text(), ProgramTexts::LogFilePrompt);
    }
    QVERIFY(program.Dialogs.Messages.isEmpty());
}

void MeasurementLogTest::createFailure() {
    TestWindow program;
    // The parent folder does not exist, so creation fails whatever rights the test runs with,
    // which a read-only folder would not ensure for root.
    program.Dialogs.FileAnswers = {Path("nincs-ilyen-mappa/naplo.sta")};
    ClickCommand3(program);
    QCOMPARE(program.Dialogs.Messages.size(), 1);
    const ShownMessage& box = program.Dialogs.Messages.constFirst();
    // The design's lines, then the library's reason (every reason: tst_FileFailures).
    QVERIFY2(box.Text.startsWith(QStringLiteral("A fájl megnyitása NEM sikerült !\r\n\r\n"
                                                "Zárja be az adatfájlt a Statistica programban."
                                                "\r\n\r\n")),
             qPrintable(box.Text));
    QVERIFY(box.Text.contains(Path("nincs-ilyen-mappa/naplo.sta")));
    QCOMPARE(box.Caption, QStringLiteral("Fájlkezelési hiba"));
    QCOMPARE(box.Icon, MessageIcon::Warning);
    QVERIFY(!program.State.OpenDataFile.DataFileOpen);
    QCOMPARE(program.Controls().Command3->text(), QStringLiteral("Fájl megnyitása..."));
    QVERIFY(!program.Controls().Command1->isEnabled());
}

void MeasurementLogTest::writeFailureReported() {
    const QString path = Path("naplo.sta");
    TestWindow program;
    program.Dialogs.FileAnswers = {path};
    ClickCommand3(program);
    const auto saved = RecordThree(program);
    {
        // With 0 bytes allowed no file can grow, so the fourth record cannot be stored. The limit
        // ends with this block because the closing click below has to write normally again.
        const FileSizeLimit noRoom(0);
        program.EnterFactorValue(1, QStringLiteral("40"));
        program.ClickSzamol();
    }
    QCOMPARE(program.Dialogs.Messages.size(), 1);
    const ShownMessage& box = program.Dialogs.Messages.constFirst();
    QVERIFY2(box.Text.startsWith(ProgramTexts::RecordNotSavedText + QStringLiteral("\r\n\r\n")),
             qPrintable(box.Text));
    // The library's own explanation follows.
    QVERIFY(box.Text.size() > ProgramTexts::RecordNotSavedText.size() + 4);
    QCOMPARE(box.Caption, ProgramTexts::FileErrorCaption);
    QCOMPARE(box.Icon, MessageIcon::Warning);
    // The result was measured and stays shown; only the file misses it.
    QVERIFY(!program.Controls().Text4->text().isEmpty());

    ClickCommand3(program);
    // Still one message: closing after the failed write reports nothing new. The file then holds
    // the three earlier records, with no trace of the fourth.
    QCOMPARE(program.Dialogs.Messages.size(), 1);
    QCOMPARE(CasesAsText(ReadStaFile(path)), saved);
}

void MeasurementLogTest::designFileRefused() {
    const QString path = Path("terv.sta");
    QVERIFY(WriteStaFile(path, 3, 4));
    const QByteArray before = FileBytes(path);
    TestWindow program;
    OpenDataFile& file = program.State.OpenDataFile;
    // The open design file is set up by hand in the program's state, since Command3 creates only
    // logs. All four fields are filled in before the click, because the refusal depends on them.
    file.DataFileHandle = StaOpenFile(DataFilePathBytes(path).constData());
    QVERIFY(file.DataFileHandle != 0);
    file.DataFileName = path;
    file.OpenFileKind = OpenFileKind::DesignFile;
    file.DataFileOpen = true;

    ClickCommand3(program);
    QCOMPARE(program.Dialogs.Messages.size(), 1);
    const ShownMessage& box = program.Dialogs.Messages.constFirst();
    QCOMPARE(box.Text, QStringLiteral("Előbb be kell zárni a már megnyitott fájlt."));
    QCOMPARE(box.Caption, QStringLiteral("Hiba"));
    QCOMPARE(box.Icon, MessageIcon::Warning);
    QVERIFY(program.Dialogs.FileRequests.isEmpty());
    QCOMPARE(program.Controls().Command3->text(), QStringLiteral("Fájl megnyitása..."));

    program.EnterFactorValue(1, QStringLiteral("50"));
    program.ClickSzamol();
    QVERIFY(!program.Controls().Text4->text().isEmpty());
    // The calculation ran and showed its result, but nothing was added: the file keeps the 4 cases
    // and 3 variables it was written with.
    QCOMPARE(StaGetNCases(file.DataFileHandle), 4);
    QCOMPARE(StaGetNVars(file.DataFileHandle), 3);
    // Command3 refuses to close a design file, so the test does it and clears the flag to match.
    // The bytes are compared only after closing, to include anything written at that point.
    StaCloseFile(file.DataFileHandle);
    file.DataFileOpen = false;
    QCOMPARE(FileBytes(path), before);
}

// The log works the same in every format the dialog offers; the file's extension chooses.
void MeasurementLogTest::logInEveryFormat_data() {
    // Rows hold bare names because QtTest calls a _data function before init, and init makes a new
    // folder for each row. A full path built here would point into the wrong folder.
    QTest::addColumn<QString>("name");
    QTest::newRow("sta") << "naplo.sta";
    QTest::newRow("csv") << "naplo.csv";
    QTest::newRow("xlsx") << "naplo.xlsx";
    QTest::newRow("ods") << "naplo.ods";
}

void MeasurementLogTest::logInEveryFormat() {
    QFETCH(QString, name);
    const QString path = folder_->filePath(name);
    TestWindow program;
    program.Dialogs.FileAnswers = {path};
    ClickCommand3(program);
    QVERIFY(program.State.OpenDataFile.DataFileOpen);
    const auto records = RecordThree(program);
    ClickCommand3(program);
    QVERIFY(program.Dialogs.Messages.isEmpty());
    const StaContents contents = ReadStaFile(path);
    QVERIFY(contents.Opened);
    QCOMPARE(contents.VariableNames, LogVariables);
    QCOMPARE(CasesAsText(contents), records);
    // Hidden files are listed too, so a lock or temporary file left beside the closed log fails
    // the test.
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});

    // A spreadsheet opens the log with its records.
    if (name.endsWith(".sta")) {
        return;
    }
    // Placed after the checks made with the program's own library, so those have run even where
    // LibreOffice is absent.
    if (LibreOfficeProgram().isEmpty()) {
        QSKIP("LibreOffice (soffice) is not installed: the log is not read back with it");
    }
    QString log;
    // The new CSV log is in the Hungarian dialect: ";" and decimal commas.
    const QString back =
        ConvertWithLibreOffice(path, "csv", folder_->filePath("vissza"),
                               name.endsWith(".csv") ? "CSV:59,34,76,1,,1038" : QString(), log);
    QVERIFY2(!back.isEmpty(), qPrintable(log));
    const QList<QStringList> lines = ReadCsvLines(back);
    // One header line and three records; hence c + 1 in the loop, which steps over the header.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], LogVariables);
    for (int c = 0; c < 3; ++c) {
        // Checked before the columns are indexed, as a short line would be read past its end.
        QCOMPARE(lines[c + 1].size(), LogVariables.size());
        for (qsizetype v = 0; v < LogVariables.size(); ++v) {
            // The numbers come back as text written by another program, so they are compared to 15
            // significant digits, the precision a double keeps through decimal text, and not
            // character by character.
            QVERIFY2(SameTo15Digits(
                         lines[c + 1][v],
                         contents.Cases[static_cast<std::size_t>(c)][static_cast<std::size_t>(v)]),
                     qPrintable(lines[c + 1][v]));
        }
    }
}

// A name typed without an extension gets the one of the filter it was typed under, so that
// the filter shows the file afterwards.
void MeasurementLogTest::typedNameGetsTheFiltersExtension_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("created");
    QTest::newRow("own format") << "naplo2" << 0 << "naplo2.sta";
    QTest::newRow("csv filter") << "naplo2" << 1 << "naplo2.csv";
    QTest::newRow("xlsx filter") << "naplo2" << 2 << "naplo2.xlsx";
    QTest::newRow("ods filter") << "naplo2" << 3 << "naplo2.ods";
    // This filter covers several extensions, so it cannot choose one, and the name falls back to
    // the program's own format.
    QTest::newRow("all data files") << "naplo2" << 4 << "naplo2.sta";
    // A typed extension wins over the filter: ".csv" under the sta filter does not become
    // "naplo2.csv.sta".
    QTest::newRow("an extension is kept") << "naplo2.csv" << 0 << "naplo2.csv";
}

void MeasurementLogTest::typedNameGetsTheFiltersExtension() {
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QString, created);
    TestWindow program;
    program.Dialogs.FileAnswers = {folder_->filePath(typed)};
    program.Dialogs.FilterAnswers = {filter};
    ClickCommand3(program);
    QCOMPARE(program.State.OpenDataFile.DataFileName, folder_->filePath(created));
    QCOMPARE(program.Controls().Label1->text(), folder_->filePath(created));
    ClickCommand3(program);
    // Exactly one file: no empty "naplo2" without its extension may remain beside the log.
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files), QStringList{created});
}

// The program's own message, its second line naming the spreadsheet program that has the
// file open, and the library's reason after an empty line.
void MeasurementLogTest::logOpenInASpreadsheetNamesTheProgram() {
    const QString path = Path("naplo.csv");
    QFile existing(path);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("X1;X2;X3;EREDMENY\r\n");
    existing.close();
    // LibreOffice marks an open document with a file of this form beside it: ".~lock.", the
    // document's name, then "#".
    QFile lock(Path(".~lock.naplo.csv#"));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    // The first comma-separated field is the user's name, which the message must repeat in
    // parentheses.
    lock.write("Kiss Anna,anna,gep,2025.01.02 10:00,file:///x;\n");
    // Closed so that the line has reached the disk before the program looks for it.
    lock.close();
    const QByteArray before = FileBytes(path);
    TestWindow program;
    program.Dialogs.FileAnswers = {path};
    // Replacement is agreed to, so the refusal that follows can come only from the lock and not
    // from the answer.
    program.Dialogs.YesNoAnswers = {true};
    ClickCommand3(program);
    QCOMPARE(program.Dialogs.Messages.size(), 1);
    const QString text = program.Dialogs.Messages[0].Text;
    QVERIFY2(text.startsWith(QStringLiteral("A fájl megnyitása NEM sikerült !\r\n\r\n"
                                            "Zárja be az adatfájlt a LibreOffice programban."
                                            "\r\n\r\nA(z) „")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("meg van nyitva a LibreOffice programban (Kiss Anna)")),
             qPrintable(text));
    QCOMPARE(program.Dialogs.Messages[0].Caption, ProgramTexts::FileErrorCaption);
    QVERIFY(!program.State.OpenDataFile.DataFileOpen);
    // Although replacing was confirmed, the old content must survive: the lock has to be noticed
    // before the file is emptied.
    QCOMPARE(FileBytes(path), before);
}

QTEST_MAIN(MeasurementLogTest)
#include "tst_MeasurementLog.moc"
