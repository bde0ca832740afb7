// Where the file dialogs start: the program's own "Adatok" where a file can be saved in it,
// otherwise a documents "Adatok" made on first use and given the sample designs, never at
// the cost of a file the user already has.
#include "DataFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// RefusesToSave only means that the folder exists while the probe answers no; its permissions on
// disk are not changed.
enum class ProgramAdatok { Missing, Writable, RefusesToSave };
enum class DocumentsAdatok { Missing, HoldsUserFiles, CannotBeMade };

// A file that cannot be opened gives a marker text, so a failed comparison tells it apart from an
// empty file.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// QVERIFY needs a function that returns void, and on failure it leaves only this helper. The data
// reaches the disk when `file` goes out of scope.
void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Hidden files are included so that a leftover probe file would show up, and sorting by name lets
// the result be compared with a fixed list. A missing folder gives an empty list.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// QFETCH and addColumn can carry these enums only once they are declared as metatypes.
Q_DECLARE_METATYPE(ProgramAdatok)
Q_DECLARE_METATYPE(DocumentsAdatok)

class DataFolderTest : public QObject {
    Q_OBJECT

private:
    // One directory serves the whole test object; cleanup empties it after each test or row.
    QTemporaryDir root_;
    QString program_, documents_, samples_;

    // Two samples, one of them read-only as an installed file is to its user.
    void MakeSamples() {
        QVERIFY(QDir().mkpath(samples_));
        Write(samples_ + "/kozponti.sta", "sample 1");
        Write(samples_ + "/box.sta", "sample 2");
        QVERIFY(QFile::setPermissions(samples_ + "/box.sta", QFileDevice::ReadOwner |
                                                                 QFileDevice::ReadGroup |
                                                                 QFileDevice::ReadOther));
    }

    // The probe gives the same answer for whichever folder is asked about, so a test picks the
    // outcome without touching permissions.
    DataFolderPlaces Places(bool canSave) const {
        DataFolderPlaces places;
        places.ProgramFolder = program_;
        places.DocumentsFolder = documents_;
        places.SamplesFolder = samples_;
        places.CanSaveIn = [canSave](const QString&) { return canSave; };
        return places;
    }

private Q_SLOTS:
    void init() {
        QVERIFY(root_.isValid());
        program_ = root_.filePath("prefix/bin");
        documents_ = root_.filePath("home/Dokumentumok");
        // The position relative to prefix/bin matters:
        // standardPlacesTakeTheSamplesBesideTheProgramFirst expects StandardDataFolderPlaces to
        // find exactly this folder from the program folder.
        samples_ = root_.filePath("prefix/share/meresszim/Adatok");
        QVERIFY(QDir().mkpath(program_));
        MakeSamples();
    }

    void cleanup() {
        // Makes the read-only sample writable again so that its permissions cannot hinder the
        // removal.
        QFile::setPermissions(samples_ + "/box.sta",
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(QDir(root_.path()).removeRecursively());
        // removeRecursively deletes the root as well, and root_ does not create it a second time,
        // so it is made again under the same path for the next init.
        QVERIFY(QDir().mkpath(root_.path()));
    }

    void choosesAndPreparesTheFolder_data() {
        QTest::addColumn<ProgramAdatok>("program");
        QTest::addColumn<DocumentsAdatok>("documents");
        // The data function runs before init has set the paths, so the column holds only the word
        // "program" or "documents", which the test turns into a path.
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("documentsFiles");

        const QStringList copied = {"box.sta", "kozponti.sta"};
        const QStringList usersOwn = {"kozponti.sta", "sajat.sta"};
        QTest::newRow("build folder: the program's own Adatok, nothing made")
            << ProgramAdatok::Writable << DocumentsAdatok::Missing << "program" << QStringList();
        QTest::newRow("installed: documents Adatok made with the samples")
            << ProgramAdatok::Missing << DocumentsAdatok::Missing << "documents" << copied;
        QTest::newRow("read-only program folder: documents Adatok made with the samples")
            << ProgramAdatok::RefusesToSave << DocumentsAdatok::Missing << "documents" << copied;
        QTest::newRow("documents Adatok exists: used, nothing copied or replaced")
            << ProgramAdatok::Missing << DocumentsAdatok::HoldsUserFiles << "documents" << usersOwn;
        QTest::newRow("documents Adatok cannot be made: the designed folder")
            << ProgramAdatok::RefusesToSave << DocumentsAdatok::CannotBeMade << "program"
            << QStringList();
    }

    void choosesAndPreparesTheFolder() {
        QFETCH(ProgramAdatok, program);
        QFETCH(DocumentsAdatok, documents);
        QFETCH(QString, expected);
        QFETCH(QStringList, documentsFiles);

        // Writable and RefusesToSave both get a real folder; they differ only in the answer passed
        // to Places.
        if (program != ProgramAdatok::Missing) {
            QVERIFY(QDir().mkpath(program_ + "/Adatok"));
        }
        const QString documentsAdatok = documents_ + "/Adatok";
        if (documents == DocumentsAdatok::HoldsUserFiles) {
            QVERIFY(QDir().mkpath(documentsAdatok));
            // This name also belongs to a sample, so a copy that replaced the user's file would
            // change its content.
            Write(documentsAdatok + "/kozponti.sta", "the user's own results");
            Write(documentsAdatok + "/sajat.sta", "the user's own design");
        } else if (documents == DocumentsAdatok::CannotBeMade) {
            // A file where the documents folder should be: nothing can be made under it.
            QVERIFY(QDir().mkpath(root_.filePath("home")));
            Write(documents_, "not a folder");
        }

        const QString chosen = PrepareDataFolder(Places(program == ProgramAdatok::Writable));

        // When the documents folder cannot be made, the program's own Adatok is expected although
        // the probe refuses it.
        QCOMPARE(chosen, expected == "program" ? program_ + "/Adatok" : documentsAdatok);
        if (documents != DocumentsAdatok::CannotBeMade) {
            QCOMPARE(Entries(documentsAdatok), documentsFiles);
        }
        // The list of names would look the same after an overwrite, so the content is compared
        // too.
        if (documents == DocumentsAdatok::HoldsUserFiles) {
            QCOMPARE(ReadAll(documentsAdatok + "/kozponti.sta"),
                     QByteArray("the user's own results"));
        }
        // Only the two rows that expect copied samples have this list; the user's own list
        // contains sajat.sta instead of box.sta.
        if (documentsFiles == QStringList{"box.sta", "kozponti.sta"}) {
            QCOMPARE(ReadAll(documentsAdatok + "/kozponti.sta"), QByteArray("sample 1"));
            QCOMPARE(ReadAll(documentsAdatok + "/box.sta"), QByteArray("sample 2"));
        }
    }

    // box.sta is the sample without write permission. A plain QFile::copy would carry that over
    // and leave the user with a copy that cannot be changed.
    void copiedSampleBelongsToTheUserEvenWhenTheSourceIsReadOnly() {
        const QString folder = PrepareDataFolder(Places(false));
        const QFileDevice::Permissions copy = QFile::permissions(folder + "/box.sta");
        QVERIFY(copy.testFlag(QFileDevice::WriteOwner));
        QVERIFY(copy.testFlag(QFileDevice::ReadOwner));
    }

    void samplesAreCopiedOnlyWhenTheFolderIsMade() {
        const QString folder = PrepareDataFolder(Places(false));
        QVERIFY(QFile::remove(folder + "/kozponti.sta"));
        // The folder exists by now, so the second call must return it as it is: a sample the user
        // deleted does not come back.
        QCOMPARE(PrepareDataFolder(Places(false)), folder);
        QCOMPARE(Entries(folder), QStringList{"box.sta"});
    }

    void standardPlacesTakeTheSamplesBesideTheProgramFirst() {
        // Installed: nothing beside the program, the samples in the prefix's data folder.
        QCOMPARE(StandardDataFolderPlaces(program_).SamplesFolder, samples_);
        // The real path depends on the user's system, so only its presence can be checked.
        QVERIFY(!StandardDataFolderPlaces(program_).DocumentsFolder.isEmpty());
        // A program folder of its own (a read-only share, say) keeps its samples beside it.
        QVERIFY(QDir().mkpath(program_ + "/Adatok"));
        QCOMPARE(StandardDataFolderPlaces(program_).SamplesFolder, program_ + "/Adatok");
    }

    void probeTellsWhetherAFileCanBeCreated() {
        QVERIFY(CanCreateFileIn(samples_));
        // The probe must leave nothing behind, not even a hidden file, and must not disturb what
        // is there.
        QCOMPARE(Entries(samples_), (QStringList{"box.sta", "kozponti.sta"}));
        QVERIFY(!CanCreateFileIn(root_.filePath("nincs")));
        // An existing path that is a file, not a folder, must be refused as well.
        QVERIFY(!CanCreateFileIn(samples_ + "/kozponti.sta"));
        // Permission bits do not stop root, so the last check would fail for a reason outside the
        // probe.
        if (geteuid() == 0) {
            QSKIP("root can write into a read-only folder");
        }
        QVERIFY(QFile::setPermissions(samples_, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // The answer is kept and checked only after the permissions are restored. A failing
        // QVERIFY returns at once, and cleanup could not delete files from a folder without write
        // permission.
        const bool canCreate = CanCreateFileIn(samples_);
        QFile::setPermissions(samples_, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner);
        QVERIFY(!canCreate);
    }
};

QTEST_GUILESS_MAIN(DataFolderTest)
#include "tst_DataFolder.moc"
