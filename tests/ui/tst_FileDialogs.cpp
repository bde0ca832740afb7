// What the file dialogs do with what the user chose or typed: the remembered folder and filter
// per dialog and per user, the extension a name gets, and the names that are refused.
#include "DataFileDialogs.h"
#include "FileDialogMemory.h"
#include "ProgramTexts.h"
#include "ScriptedDialogs.h"
#include "TypedFileName.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Drives the naming and memory behind the data-file dialogs without showing one. The table-driven
// slots pass a single name or path to CheckTypedFileName or WithFilterExtension; the dialog slots
// run AskDataFile, where ScriptedDialogs hands out queued answers and records the requests. What
// one call leaves in FileDialogMemory shows in the starting folder and filter of a later request,
// so the order of calls within a slot matters. Slots that need a memory build their own.
class FileDialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typedName_data();
    void typedName();
    void filterExtension_data();
    void filterExtension();
    void eachDialogStartsOnItsOwnFilter();
    void rememberedPerDialogAcrossRuns();
    void cancelRemembersNothing();
    void removedFolderIsForgotten();
};

// A final dot asks for the extension: "pont_vegu." becomes "pont_vegu.sta", unless a file of
// exactly that name exists, which keeps its name. A name with no dot at all comes back unchanged
// here.
void FileDialogsTest::typedName_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("blank");
    QTest::addColumn<QString>("taken");
    QTest::newRow("plain name") << "naplo" << false << false << "naplo";
    QTest::newRow("ends in a dot") << "pont_vegu." << false << false << "pont_vegu.sta";
    QTest::newRow("ends in a dot, in a folder")
        << "a.b/pont_vegu." << false << false << "a.b/pont_vegu.sta";
    QTest::newRow("ends in a dot and exists") << "pont_vegu." << true << false << "pont_vegu.";
    // Blankness is judged on the last part of the path, so "sub/  " is blank although its folder
    // is not. The name comes back untrimmed.
    QTest::newRow("blanks only") << "   " << false << true << "   ";
    QTest::newRow("blanks only in a folder") << "sub/  " << false << true << "sub/  ";
    QTest::newRow("a tab") << "\t" << false << true << "\t";
    QTest::newRow("blanks around a name") << " x " << false << false << " x ";
    // This ends in a dot too, but it names a folder and gets no extension.
    QTest::newRow("the parent folder") << ".." << false << false << "..";
    // Empty text is told apart from blanks: the flag stays false.
    QTest::newRow("nothing typed") << "" << false << false << "";
}

void FileDialogsTest::typedName() {
    QFETCH(QString, typed);
    QFETCH(bool, exists);
    QFETCH(bool, blank);
    QFETCH(QString, taken);
    const TypedFileName checked = CheckTypedFileName(typed, QStringLiteral("sta"), exists);
    QCOMPARE(checked.Blank, blank);
    QCOMPARE(checked.Name, taken);
}

// The filter is a zero-based index into the pairs of DataFileFilter. Index 4 covers several
// extensions, so a bare name falls back to .sta there; a name that has an extension keeps it, even
// against the chosen filter.
void FileDialogsTest::filterExtension_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("result");
    QTest::newRow("no extension, .sta") << "/d/naplo" << 0 << "/d/naplo.sta";
    QTest::newRow("no extension, .xlsx") << "/d/naplo" << 2 << "/d/naplo.xlsx";
    QTest::newRow("all data files") << "/d/naplo" << 4 << "/d/naplo.sta";
    QTest::newRow("ends in a dot") << "/d/pont_vegu." << 0 << "/d/pont_vegu.sta";
    QTest::newRow("ends in a dot, .ods") << "/d/pont_vegu." << 3 << "/d/pont_vegu.ods";
    QTest::newRow("has an extension") << "/d/naplo.csv" << 0 << "/d/naplo.csv";
}

void FileDialogsTest::filterExtension() {
    QFETCH(QString, path);
    QFETCH(int, filter);
    QFETCH(QString, result);
    QCOMPARE(WithFilterExtension({path, filter}, ProgramTexts::DataFileFilter, false), result);
}

void FileDialogsTest::eachDialogStartsOnItsOwnFilter() {
    // Descriptions and patterns alternate, so after the split the description of filter n sits at
    // 2 * n; filter 2, for example, is at element 4.
    const QStringList filters = ProgramTexts::DataFileFilter.split(u'|');
    QCOMPARE(filters.at(2 * DefaultDataFileFilter(DataFileDialogKind::MeasurementLog)),
             QStringLiteral("STATISTICA adat fájl (*.sta)"));
    QCOMPARE(filters.at(2 * DefaultDataFileFilter(DataFileDialogKind::Design)),
             QStringLiteral("Minden adatfájl (*.sta *.csv *.xlsx *.ods)"));
}

void FileDialogsTest::rememberedPerDialogAcrossRuns() {
    QTemporaryDir home;
    const QString settings = home.filePath(QStringLiteral("meresszim.ini"));
    // The folders have to exist on disk, because Recall gives no folder once the remembered one is
    // gone.
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("logs")));
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("designs")));
    const auto dataFolder = [] { return QStringLiteral("/opt/meresszim/Adatok"); };
    {
        // This memory ends with the block, before the second one opens the same settings file, so
        // the values seen later must come from the file.
        FileDialogMemory memory(settings);
        ScriptedDialogs dialogs;
        dialogs.FileAnswers = {home.filePath(QStringLiteral("logs/naplo")),
                               home.filePath(QStringLiteral("designs/terv.ods"))};
        // One filter per dialog, in the order of the calls: 2 turns "naplo" into "naplo.xlsx",
        // while "terv.ods" already has its extension.
        dialogs.FilterAnswers = {2, 3};
        QCOMPARE(AskDataFile(dialogs, memory, DataFileDialogKind::MeasurementLog, dataFolder),
                 home.filePath(QStringLiteral("logs/naplo.xlsx")));
        QCOMPARE(AskDataFile(dialogs, memory, DataFileDialogKind::Design, dataFolder),
                 home.filePath(QStringLiteral("designs/terv.ods")));
    }
    // The next run of the program, for the same user.
    FileDialogMemory memory(settings);
    ScriptedDialogs dialogs;
    // Empty answers stand for cancelled dialogs. The requests are still recorded, and they are
    // what is compared below.
    dialogs.FileAnswers = {QString(), QString()};
    AskDataFile(dialogs, memory, DataFileDialogKind::MeasurementLog, dataFolder);
    AskDataFile(dialogs, memory, DataFileDialogKind::Design, dataFolder);
    QCOMPARE(dialogs.FileRequests.size(), 2);
    QCOMPARE(dialogs.FileRequests[0].InitialFolder, home.filePath(QStringLiteral("logs")));
    QCOMPARE(dialogs.FileRequests[0].SelectedFilter, 2);
    // A log may be a new file, whereas a design has to exist already.
    QVERIFY(dialogs.FileRequests[0].AllowNewFile);
    QCOMPARE(dialogs.FileRequests[1].InitialFolder, home.filePath(QStringLiteral("designs")));
    QCOMPARE(dialogs.FileRequests[1].SelectedFilter, 3);
    QVERIFY(!dialogs.FileRequests[1].AllowNewFile);
}

void FileDialogsTest::cancelRemembersNothing() {
    FileDialogMemory memory;
    ScriptedDialogs dialogs;
    dialogs.FileAnswers = {QString(), QString()};
    // The user switches to filter 1 and then cancels. Were that remembered, the second request
    // would start on 1 instead of the default.
    dialogs.FilterAnswers = {1};
    const auto dataFolder = [] { return QStringLiteral("/opt/meresszim/Adatok"); };
    QVERIFY(AskDataFile(dialogs, memory, DataFileDialogKind::Design, dataFolder).isEmpty());
    AskDataFile(dialogs, memory, DataFileDialogKind::Design, dataFolder);
    QCOMPARE(dialogs.FileRequests[1].InitialFolder, dataFolder());
    QCOMPARE(dialogs.FileRequests[1].SelectedFilter,
             DefaultDataFileFilter(DataFileDialogKind::Design));
}

void FileDialogsTest::removedFolderIsForgotten() {
    FileDialogMemory memory;
    {
        QTemporaryDir gone;
        // Remember takes the path of a file but keeps its folder. The file itself is never
        // created; Recall depends on the folder alone.
        memory.Remember(QStringLiteral("log"), gone.filePath(QStringLiteral("naplo.sta")), 1);
        QCOMPARE(memory.Recall(QStringLiteral("log")).Folder, gone.path());
    }
    const FileDialogMemory::Entry entry = memory.Recall(QStringLiteral("log"));
    QVERIFY(entry.Folder.isEmpty());
    // The filter outlives the folder, since it is still valid when the folder is not.
    QCOMPARE(entry.Filter, 1);
}

// No widget is created here, so a core application without a display is enough.
QTEST_GUILESS_MAIN(FileDialogsTest)
#include "tst_FileDialogs.moc"
