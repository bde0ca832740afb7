/*
 * Drives ChmHelpViewer through Call with the real manual and inspects the widgets that result.
 * init() makes a new viewer for each test, while the message recorder lives as long as the test
 * object and is emptied in cleanup(). Child widgets are found by type or object name, so the
 * window must keep the names "TopicTitle", "Contents", "Back" and "Forward". After opening a topic
 * the tests navigate, change the window state, font or palette, and compare titles, contents and
 * style sheet. The last tests write damaged files and expect a message in place of a window.
 */
#include "ChmHelpViewer.h"
#include "ChmTextBrowser.h"
#include "ChmViewerWindow.h"
#include "HelpFakes.h"
#include "PlainText.h"

#include <QFile>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {
// The macro must expand to a string literal, as QStringLiteral takes nothing else. The titles and
// counts expected below belong to this manual and change with it.
const QString kManual = QStringLiteral(MERESSZIM_HELP_FILE);
} // namespace

// Q_OBJECT in a .cpp file needs the moc include at the end; without it the class does not link.
class ChmViewerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // No window, history or current page is carried over from the test before.
    void init() { viewer = std::make_unique<ChmHelpViewer>(box); }

    // Runs after each test function and each data row. The viewer goes first, because its window
    // must be gone before the check for leftover top-level widgets.
    void cleanup() {
        viewer.reset();
        box->Shown.clear();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void opensTheStartTopicWithItsTitle() {
        const auto handle = viewer->Call(0, kManual, HelpCommand::DisplayTopic,
                                         TopicRequest(QStringLiteral("Sugo.htm")));
        QVERIFY(handle.has_value());
        // Needed beside has_value(): a file that cannot be opened gives an optional that holds 0,
        // which the first check alone would accept.
        QVERIFY(*handle != 0);
        ChmViewerWindow* window = viewer->Window();
        QVERIFY(window->isVisible());
        // The caption and the topic label carry the same words in opposite order, so mixing up the
        // two sources fails here.
        QCOMPARE(window->windowTitle(), QStringLiteral("Súgó – Mérések szimulációja"));
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("TopicTitle"))->text(),
                 QStringLiteral("Mérések szimulációja – Súgó"));
        QVERIFY(window->findChild<ChmTextBrowser*>()->toPlainText().contains(
            QStringLiteral("Hibaüzenetek és megoldásuk")));
        const auto* contents = window->findChild<QTreeWidget*>(QStringLiteral("Contents"));
        QVERIFY(contents->isVisible());
        // Counts only the direct children of the first root entry. A topic added at that level of
        // the manual changes the 8.
        QCOMPARE(contents->topLevelItem(0)->childCount(), 8);
        QVERIFY(box->Shown.empty());
    }

    void secondRequestReusesTheWindowAndShowsTheTopic() {
        const auto first = viewer->Call(0, kManual, HelpCommand::DisplayTopic,
                                        TopicRequest(QStringLiteral("Sugo.htm")));
        ChmViewerWindow* window = viewer->Window();
        // Hidden, so the second call has to show the window again and not merely load another page
        // into it.
        window->hide();
        const auto second = viewer->Call(0, kManual, HelpCommand::DisplayTopic,
                                         TopicRequest(QStringLiteral("hibak.htm")));
        // An equal handle and an equal pointer together show that no second window was made.
        QCOMPARE(second, first);
        QCOMPARE(viewer->Window(), window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("TopicTitle"))->text(),
                 QStringLiteral("Hibaüzenetek és megoldásuk"));
    }

    // The title label serves as the witness of each step: Sugo.htm, then naplo.htm, Back to
    // Sugo.htm, Forward to naplo.htm.
    void followsLinksAndGoesBackAndForward() {
        viewer->Call(0, kManual, HelpCommand::DisplayTopic,
                     TopicRequest(QStringLiteral("Sugo.htm")));
        ChmViewerWindow* window = viewer->Window();
        auto* browser = window->findChild<ChmTextBrowser*>();
        auto* title = window->findChild<QLabel*>(QStringLiteral("TopicTitle"));
        auto* back = window->findChild<QToolButton*>(QStringLiteral("Back"));
        auto* forward = window->findChild<QToolButton*>(QStringLiteral("Forward"));
        QVERIFY(!back->isEnabled());
        // A relative link resolves inside the file, as a click on it would.
        browser->setSource(browser->source().resolved(QUrl(QStringLiteral("naplo.htm"))));
        QCOMPARE(title->text(), QStringLiteral("A mérési napló"));
        QVERIFY(back->isEnabled());
        // A simulated click also tests that the button is connected, which calling the browser's
        // own history method would not.
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(title->text(), QStringLiteral("Mérések szimulációja – Súgó"));
        QVERIFY(forward->isEnabled());
        QTest::mouseClick(forward, Qt::LeftButton);
        QCOMPARE(title->text(), QStringLiteral("A mérési napló"));
    }

    void minimisedWindowComesBackToTheFront() {
        viewer->Call(0, kManual, HelpCommand::DisplayTopic,
                     TopicRequest(QStringLiteral("Sugo.htm")));
        ChmViewerWindow* window = viewer->Window();
        window->showMinimized();
        QVERIFY(window->isMinimized());
        viewer->Call(0, kManual, HelpCommand::DisplayTopic,
                     TopicRequest(QStringLiteral("Sugo.htm")));
        QVERIFY(!window->isMinimized());
        QVERIFY(window->isVisible());
        // A window the user had maximised comes back maximised.
        window->showMaximized();
        // The OR keeps the maximised flag beside the minimised one, so the state still tells what
        // the window should return to.
        window->setWindowState(window->windowState() | Qt::WindowMinimized);
        viewer->Call(0, kManual, HelpCommand::DisplayTopic,
                     TopicRequest(QStringLiteral("Sugo.htm")));
        // The mask drops other flags, such as the active one, which depend on the desktop. Of the
        // two bits kept, only the maximised one may remain.
        QCOMPARE(window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized),
                 Qt::WindowStates(Qt::WindowMaximized));
    }

    void contentsFollowTheCurrentPage() {
        viewer->Call(0, kManual, HelpCommand::DisplayTopic,
                     TopicRequest(QStringLiteral("Sugo.htm")));
        ChmViewerWindow* window = viewer->Window();
        auto* browser = window->findChild<ChmTextBrowser*>();
        auto* contents = window->findChild<QTreeWidget*>(QStringLiteral("Contents"));
        QCOMPARE(contents->currentItem()->text(0), QStringLiteral("Mérések szimulációja – Súgó"));
        // A link, not the contents, leads to the next page: the contents still show where.
        browser->setSource(browser->source().resolved(QUrl(QStringLiteral("naplo.htm#x"))));
        // The fragment must not stop the match: naplo.htm#x still leads to the entry of naplo.htm.
        QCOMPARE(contents->currentItem()->text(0), QStringLiteral("A mérési napló"));
        // A tree keeps its current item and its selection apart, and the highlight follows the
        // selection, so both are checked.
        QVERIFY(contents->currentItem()->isSelected());
        // History moves must update the contents as links do, though neither starts in the tree.
        QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("Back")), Qt::LeftButton);
        QCOMPARE(contents->currentItem()->text(0), QStringLiteral("Mérések szimulációja – Súgó"));
    }

    void contentsTitlesAreReadableWhole() {
        viewer->Call(0, kManual, HelpCommand::DisplayTopic,
                     TopicRequest(QStringLiteral("Sugo.htm")));
        ChmViewerWindow* window = viewer->Window();
        auto* contents = window->findChild<QTreeWidget*>(QStringLiteral("Contents"));
        for (QTreeWidgetItemIterator it(contents); *it; ++it) {
            QTreeWidgetItem* item = *it;
            // Every title fits the pane ...
            const QRect shown = contents->visualItemRect(item);
            // The left edge already includes the indent for the entry's depth. With an indent of
            // 40 and a title 150 wide, the viewport must be at least 190 wide.
            QVERIFY2(shown.left() + contents->fontMetrics().horizontalAdvance(item->text(0)) <=
                         contents->viewport()->width(),
                     qPrintable(item->text(0)));
            // ... and its tooltip holds it whole in any case.
            QCOMPARE(item->toolTip(0), PlainTextToolTip(item->text(0)));
        }
    }

    // A larger font arriving after the contents were filled (a desktop theme) still shows
    // every title whole.
    void contentsTitlesFitALargerFont() {
        viewer->Call(0, kManual, HelpCommand::DisplayTopic,
                     TopicRequest(QStringLiteral("Sugo.htm")));
        ChmViewerWindow* window = viewer->Window();
        QFont larger = window->font();
        // A 10 point font becomes 12.5 points, so titles that just fitted before now need a wider
        // pane.
        larger.setPointSizeF(larger.pointSizeF() * 1.25);
        // Set on the window, not on the tree: the font reaches the contents by inheritance, as a
        // theme change would.
        window->setFont(larger);
        auto* contents = window->findChild<QTreeWidget*>(QStringLiteral("Contents"));
        for (QTreeWidgetItemIterator it(contents); *it; ++it) {
            const QRect shown = contents->visualItemRect(*it);
            QVERIFY2(shown.left() + contents->fontMetrics().horizontalAdvance((*it)->text(0)) <=
                         contents->viewport()->width(),
                     qPrintable((*it)->text(0)));
        }
    }

    // Under a dark palette the manual's light-page colours give way to the palette's.
    void stylesheetTakesThePalettesColours() {
        viewer->Call(0, kManual, HelpCommand::DisplayTopic,
                     TopicRequest(QStringLiteral("Sugo.htm")));
        auto* browser = viewer->Window()->findChild<ChmTextBrowser*>();
        // Starts from the current palette, so the roles not set below keep their colours.
        QPalette dark = browser->palette();
        dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
        dark.setColor(QPalette::Text, Qt::white);
        dark.setColor(QPalette::Link, Qt::blue);
        // Must come before the sheet is loaded, since the palette's rules are added to the text
        // that loadResource returns.
        browser->setPalette(dark);
        const QString css =
            browser->loadResource(QTextDocument::StyleSheetResource, QUrl("chm:/sugo.css"))
                .toString();
        // The manual's own rule stays; the palette's, read after it, wins.
        QVERIFY(css.indexOf(QStringLiteral("#1f3f6f")) < css.lastIndexOf(QStringLiteral("h1, h2")));
        // White from the Text role is written as #ffffff, so headings take the text colour.
        QVERIFY(css.contains(QStringLiteral("h1, h2 { color: #ffffff; }")));
    }

    void resolvesTheStylesheetFromInsideTheFile() {
        viewer->Call(0, kManual, HelpCommand::DisplayTopic,
                     TopicRequest(QStringLiteral("Sugo.htm")));
        auto* browser = viewer->Window()->findChild<ChmTextBrowser*>();
        const QString css =
            browser->loadResource(QTextDocument::StyleSheetResource, QUrl("chm:/sugo.css"))
                .toString();
        QVERIFY(css.contains(QStringLiteral("h1")));
    }

    void missingTopicIsShownAsAPageNotABox() {
        const auto handle = viewer->Call(0, kManual, HelpCommand::DisplayTopic,
                                         TopicRequest(QStringLiteral("nincs.htm")));
        // Turns "could not be started" and "no window" into the same failure.
        QVERIFY(handle.value_or(0) != 0);
        QVERIFY(box->Shown.empty());
        // The page names the topic that was asked for, so the user can see what is missing.
        QVERIFY(viewer->Window()->findChild<ChmTextBrowser*>()->toPlainText().contains(
            QStringLiteral("nincs.htm")));
    }

    void unusableFileGivesAMessageAndNoWindow_data() {
        QTest::addColumn<QByteArray>("bytes");
        QFile manual(kManual);
        QVERIFY(manual.open(QIODevice::ReadOnly));
        // The rows below cut or alter this good copy in memory; the manual itself is opened only
        // for reading.
        const QByteArray real = manual.readAll();
        QTest::newRow("garbage") << QByteArray(4096, '\x5a');
        QTest::newRow("empty") << QByteArray();
        // Leaves the first 96 bytes and nothing after them.
        QTest::newRow("header only") << real.left(0x60);
        QTest::newRow("truncated") << real.left(real.size() / 2);
        QByteArray scrambled = real;
        // Begins at 0x60, so the part kept by "header only" stays intact, then alters every
        // seventh byte: offsets 96, 103, 110 and so on. XOR with a non-zero value changes each
        // byte it touches.
        for (qsizetype i = 0x60; i < scrambled.size(); i += 7)
            scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5a);
        QTest::newRow("scrambled") << scrambled;
    }

    void unusableFileGivesAMessageAndNoWindow() {
        QFETCH(QByteArray, bytes);
        // The folder and the file in it are deleted when this object goes out of scope, so it has
        // to outlive the call to the viewer.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Sugo.chm"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the bytes to disk before the viewer reads them.
        file.close();
        const auto handle = viewer->Call(0, path, HelpCommand::DisplayTopic,
                                         TopicRequest(QStringLiteral("Sugo.htm")));
        // A damaged file may still open; then at least nothing crashed and a window answers.
        if (handle.value_or(0) == 0) {
            // One refused file gives one message, not one for each step that failed.
            QCOMPARE(box->Shown.size(), std::size_t{1});
            QVERIFY(box->Shown[0].Text.startsWith(QStringLiteral("A súgófájl nem nyitható meg")));
            QVERIFY(box->Shown[0].Text.contains(path));
            // Window() is used without a null check, so it must return an object even after a
            // refused file.
            QVERIFY(!viewer->Window()->isVisible());
        }
    }

    // Stricter than the "garbage" row above, where a window would also be accepted: these bytes
    // must be refused.
    void garbageFileIsRefused() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Sugo.chm"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, '\x5a'));
        file.close();
        // The expected optional holds 0, meaning the viewer answered but has no window; an empty
        // one would mean it could not be started. The request names no topic, as the file fails
        // before one matters.
        QCOMPARE(viewer->Call(0, path, HelpCommand::DisplayTopic, HelpRequest{}),
                 std::optional<HelpWindowHandle>(0));
        QCOMPARE(box->Shown.size(), std::size_t{1});
        QCOMPARE(box->Shown[0].Icon, HelpBoxIcon::Warning);
    }

private:
    std::shared_ptr<RecordingBox> box = std::make_shared<RecordingBox>();
    std::unique_ptr<ChmHelpViewer> viewer;
};

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(ChmViewerTest)
#include "test_chm_viewer.moc"
