// Texts that come from a path, a file or the user are shown literally, never read as markup:
// the window's path labels (elided in the middle, whole in their tooltips) and the message
// boxes.
#include "DesignFiles.h"
#include "ElidedLabel.h"
#include "PlainText.h"
#include "QtUserDialogs.h"
#include "TestWindow.h"

#include <QHelpEvent>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

namespace {

// Inspects the message box once it is up and closes it; `seen` tells that it came at all,
// and a watchdog keeps a missing box from hanging the run.
void WhenMessageBoxShows(const std::function<void(QMessageBox&)>& inspect, bool& seen) {
    auto* poll = new QTimer;
    int tries = 0;
    QObject::connect(poll, &QTimer::timeout, poll, [=, &seen]() mutable {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen = true;
            poll->deleteLater();
            inspect(*box);
            box->done(QMessageBox::No);
        } else if (++tries > 500) {
            poll->deleteLater();
        }
    });
    poll->start(10);
}

} // namespace

class PlainTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pathLabels_data();
    void pathLabels();
    void messageBoxes_data();
    void messageBoxes();
};

void PlainTextTest::pathLabels_data() {
    QTest::addColumn<bool>("log"); // Label1 of a measurement log, otherwise Label3 of a design
    QTest::addColumn<bool>("longPath");
    QTest::newRow("log, short path") << true << false;
    QTest::newRow("log, long path") << true << true;
    QTest::newRow("design, long path") << false << true;
}

void PlainTextTest::pathLabels() {
    QFETCH(bool, log);
    QFETCH(bool, longPath);
    QTemporaryDir root;
#ifdef Q_OS_WIN
    // Windows allows no "<" or ">" in a name: entities, which rich text would turn into them.
    const QString markup = QStringLiteral("&lt;b&gt;vastag&amp;dőlt");
#else
    const QString markup = QStringLiteral("<b>vastag<i>dőlt<img src=x.png>");
#endif
    const QString folder =
        longPath
            ? root.filePath(markup + QStringLiteral("/nagyon_hosszu_"
                                                    "mappanev_a_gyakorlathoz_2024_osz_B_csoport"))
            : root.filePath(markup.left(8));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + (log ? QStringLiteral("/naplo.sta") : QStringLiteral("/t.sta"));
    TestWindow program(ShippedWith(999, QStringLiteral("1")));
    program.Dialogs.FileAnswers = {path};
    ElidedLabel* label = nullptr;
    if (log) {
        QTest::mouseClick(program.Controls().Command3, Qt::LeftButton);
        label = program.Controls().Label1;
    } else {
        QVERIFY(WriteDesignFile(path, {"X1", "X2", "X3"}, {{120, 350, 50}}));
        program.Controls().Option2->click();
        QTest::mouseClick(program.Controls().Command5, Qt::LeftButton);
        label = program.Controls().Label3;
    }
    QVERIFY(program.State.OpenDataFile.DataFileOpen);

    // Caption and tooltip as designed: the whole path, as plain text; Label1's tooltip follows
    // its caption, Label3 has none.
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->text(), path);
    QCOMPARE(label->toolTip(), log ? path : QString());
    const QString shown = label->DisplayedText();
    if (longPath) {
        // Cut in the middle: the start and the file name stay in view.
        QVERIFY(shown.contains(QChar(0x2026)));
        QVERIFY(shown.startsWith(path.left(8)));
        QVERIFY(shown.endsWith(QFileInfo(path).fileName()));
        QVERIFY(label->fontMetrics().horizontalAdvance(shown) <= label->contentsRect().width());
    } else {
        QCOMPARE(shown, path);
    }
    if (!log) {
        return;
    }
    // The tooltip shows the path literally.
    label->show();
    QHelpEvent hover(QEvent::ToolTip, label->rect().center(), label->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(label, &hover);
    QCOMPARE(QToolTip::text(), PlainTextToolTip(path));
    QToolTip::hideText();
}

void PlainTextTest::messageBoxes_data() {
    QTest::addColumn<bool>("question");
    QTest::newRow("message") << false;
    QTest::newRow("yes/no question") << true;
}

void PlainTextTest::messageBoxes() {
    QFETCH(bool, question);
    const QString text = QStringLiteral("A(z) „/tmp/<b>x<img src=/dev/zero>.sta” fájl már "
                                        "létezik.\r\n\r\nLecseréli?");
    QtUserDialogs dialogs;
    bool seen = false;
    WhenMessageBoxShows(
        [](QMessageBox& box) {
            QCOMPARE(box.textFormat(), Qt::PlainText);
            QVERIFY(box.text().contains(QStringLiteral("<b>x<img src=/dev/zero>")));
        },
        seen);
    if (question) {
        QVERIFY(!dialogs.AskYesNo(text, QStringLiteral("A fájl már létezik")));
    } else {
        dialogs.ShowMessage(text, QStringLiteral("Fájlkezelési hiba"), MessageIcon::Warning);
    }
    QVERIFY(seen);
}

QTEST_MAIN(PlainTextTest)
#include "tst_PlainText.moc"
