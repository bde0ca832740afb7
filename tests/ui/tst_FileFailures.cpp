// Every failure to create or open a file in the window says why: the fixed lines first, then,
// after an empty line, the data-file library's reason. One table for both workflows: the
// measurement log (created) and the design file (opened).
#include "DesignFiles.h"
#include "ProgramTexts.h"
#include "StaReader.h"
#include "TestWindow.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder cannot be written for the length of the scope: by its mode and, since root
// writes anywhere, by acting as an unprivileged user meanwhile.
class ReadOnlyFolder {
public:
    ReadOnlyFolder(const QString& parent, const QString& folder)
        : folder_(QFile::encodeName(folder)) {
        chmod(QFile::encodeName(parent).constData(), 0755);
        chmod(folder_.constData(), 0555);
        if (geteuid() == 0) {
            switched_ = seteuid(NobodyId) == 0;
        }
    }
    ~ReadOnlyFolder() {
        if (switched_ && seteuid(0) != 0) {
            qFatal("could not become root again");
        }
        chmod(folder_.constData(), 0755);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    static constexpr uid_t NobodyId = 65534;
    QByteArray folder_;
    bool switched_ = false;
};

// Another process holding a data file open, as a second copy of the program would.
class Holder {
public:
    explicit Holder(const QString& path) {
        process_.start(QStringLiteral(MERESSZIM_HOLDER), {QStringLiteral("hold"), path});
        // A watchdog wait: the holder answers at once unless something is broken.
        held_ = process_.waitForReadyRead() && process_.readLine() == "held\n";
    }
    ~Holder() {
        process_.closeWriteChannel();
        process_.waitForFinished();
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    bool Held() const { return held_; }

private:
    QProcess process_;
    bool held_ = false;
};

} // namespace

class FileFailuresTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void messageCarriesTheReason_data();
    void messageCarriesTheReason();

private:
    std::unique_ptr<QTemporaryDir> folder_;
};

void FileFailuresTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
}

void FileFailuresTest::messageCarriesTheReason_data() {
    QTest::addColumn<bool>("log");          // the measurement log, otherwise a design file
    QTest::addColumn<QString>("situation"); // what is wrong with the path
    QTest::addColumn<QString>("reason");    // a part of the library's reason
    QTest::newRow("log in a read-only folder") << true << "read-only folder"
                                               << "jogosultság";
    QTest::newRow("log in a missing folder") << true << "missing folder"
                                             << "nem létezik";
    QTest::newRow("log over a file another program holds") << true << "held"
                                                           << "másik program használja";
    QTest::newRow("design in a missing folder") << false << "missing folder"
                                                << "nem található";
    QTest::newRow("design another program holds") << false << "held"
                                                  << "másik program használja";
    QTest::newRow("design that is no data file") << false << "not a data file"
                                                 << "nem adatfájl";
    QTest::newRow("empty design file") << false << "empty"
                                       << "üres";
}

void FileFailuresTest::messageCarriesTheReason() {
    QFETCH(bool, log);
    QFETCH(QString, situation);
    QFETCH(QString, reason);
    const QString folder = folder_->filePath(QStringLiteral("mappa"));
    QVERIFY(QDir().mkdir(folder));
    QString path = folder + (log ? QStringLiteral("/naplo.sta") : QStringLiteral("/terv.sta"));
    if (situation == "missing folder") {
        path = folder_->filePath(QStringLiteral("nincs/") + QFileInfo(path).fileName());
    } else if (situation == "held") {
        QVERIFY(WriteDesignFile(path, {"X1", "X2", "X3"}, {{120, 350, 50}}));
    } else if (situation != "read-only folder") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Plain text would be a one-column CSV file: a document of another kind is no data file.
        file.write(situation == "empty" ? QByteArray() : QByteArray("%PDF-1.4\n%\xE2\xE3\n"));
    }
    const QByteArray before = FileBytes(path);

    TestWindow program(ShippedWith(999, QStringLiteral("1")));
    program.Dialogs.FileAnswers = {path};
    program.Dialogs.YesNoAnswers = {true}; // replace the held file, if asked
    {
        const std::unique_ptr<Holder> holder =
            situation == "held" ? std::make_unique<Holder>(path) : nullptr;
        QVERIFY(!holder || holder->Held());
        const std::unique_ptr<ReadOnlyFolder> readOnly =
            situation == "read-only folder"
                ? std::make_unique<ReadOnlyFolder>(folder_->path(), folder)
                : nullptr;
        if (log) {
            QTest::mouseClick(program.Controls().Command3, Qt::LeftButton);
        } else {
            program.Controls().Option2->click();
            QTest::mouseClick(program.Controls().Command5, Qt::LeftButton);
        }
    }

    QCOMPARE(program.Dialogs.Messages.size(), 1);
    const ShownMessage& box = program.Dialogs.Messages.constFirst();
    const QString lines = ProgramTexts::OpenFailedText + QStringLiteral("\r\n\r\n");
    QVERIFY2(box.Text.startsWith(lines), qPrintable(box.Text));
    QVERIFY2(box.Text.mid(lines.size()).contains(reason), qPrintable(box.Text));
    QCOMPARE(box.Caption, ProgramTexts::FileErrorCaption);
    QCOMPARE(box.Icon, MessageIcon::Warning);
    QVERIFY(!program.State.OpenDataFile.DataFileOpen);
    QCOMPARE(FileBytes(path), before);
}

QTEST_MAIN(FileFailuresTest)
#include "tst_FileFailures.moc"
