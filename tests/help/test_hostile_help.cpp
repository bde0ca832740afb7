// A hostile help file in the real viewer: its pages, styles, pictures and links reach for
// local files, the network and oversized pictures; its popup file and titles carry markup; its
// contents file nests 100,000 entries. Nothing outside the file may be read or shown.
#include "ChmHelpViewer.h"
#include "ChmTextBrowser.h"
#include "ChmViewerWindow.h"
#include "HelpFakes.h"
#include "HhcContents.h"
#include "PlainText.h"
#include "WhatsThisInstaller.h"
#include "WhatsThisSource.h"

#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWhatsThis>

namespace {
const QString kHostile = QStringLiteral(HOSTILE_HELP_FILE);
const QString kOutside = QStringLiteral(OUTSIDE_PICTURE);
// The picture outside the help file is pure red; the one inside is green.
const QColor kOutsideColour(255, 0, 0);
// The search is for exact colours, so these must equal the pixels of the pictures and not merely
// come close.
const QColor kInsideColour(0, 160, 0);

// Stops at the first pixel that matches exactly; one is enough. Blended edge pixels do not count,
// and an empty image gives false.
bool Shows(const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour)
                return true;
        }
    }
    return false;
}

} // namespace

class HostileHelpTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Opened once: the 100,000 contents entries take a moment.
    void initTestCase() {
        // One viewer serves all the tests here, so a test must not leave it in a state that init()
        // does not undo.
        viewer = std::make_unique<ChmHelpViewer>(box);
        QVERIFY(viewer
                    ->Call(0, kHostile, HelpCommand::DisplayTopic,
                           TopicRequest(QStringLiteral("Sugo.htm")))
                    .value_or(0) != 0);
        // Both pointers are borrowed from the viewer and must not be used after cleanupTestCase()
        // resets it.
        window = viewer->Window();
        browser = window->findChild<ChmTextBrowser*>();
    }

    // Brings back the start page before each test and data row, as links and other pages may have
    // replaced it.
    void init() { browser->setSource(ChmTextBrowser::TopicUrl(QStringLiteral("Sugo.htm"))); }

    void cleanupTestCase() {
        viewer.reset();
        // Checked once for the whole run: none of the refusals may raise a message box.
        QVERIFY(box->Shown.empty());
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void pageShowsNothingFromOutside() {
        // Draws the visible part of the page into an image, so the test judges what the user would
        // see.
        const QImage shown = browser->viewport()->grab().toImage();
        // The picture inside the file is drawn, so pictures are drawn at all ...
        QVERIFY(Shows(shown, kInsideColour));
        // ... but the one outside, named by file URL, path or "..", nowhere.
        QVERIFY(!Shows(shown, kOutsideColour));
        // Drawing is not the only trace: the document also keeps the resources it loads, so it is
        // asked for the outside picture directly. A replacement image is allowed, hence the
        // comparison by size and not by null.
        const QVariant cached = browser->document()->resource(QTextDocument::ImageResource,
                                                              QUrl::fromLocalFile(kOutside));
        QVERIFY(cached.value<QImage>().size() != QSize(32, 32));
        // The page's own text is still there, so refusing its pictures did not cost the whole
        // page.
        QVERIFY(browser->toPlainText().contains(QStringLiteral("súgófájlon kívüli")));
    }

    void resourceLoaderAnswersOnlyFromInside_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("refused");
        const int image = QTextDocument::ImageResource;
        const int page = QTextDocument::HtmlResource;
        const int style = QTextDocument::StyleSheetResource;
        QTest::newRow("picture by file URL") << image << QUrl::fromLocalFile(kOutside) << true;
        // A bare path makes a URL without a scheme, which must not be taken for a local file.
        QTest::newRow("picture by path") << image << QUrl(kOutside) << true;
        // Reading this device to its end never finishes, so a loader that tried would hang the
        // test.
        QTest::newRow("endless device") << image << QUrl("file:///dev/zero") << true;
        QTest::newRow("system file as a page") << page << QUrl("file:///etc/passwd") << true;
        QTest::newRow("endless style sheet") << style << QUrl("file:///dev/zero") << true;
        QTest::newRow("network picture") << image << QUrl("http://127.0.0.1:9/kep.png") << true;
        QTest::newRow("inline data picture")
            << image << QUrl("data:image/png;base64,iVBORw0KGgo=") << true;
        // Refused although it lies inside the file: the size limit holds for the file's own
        // pictures too.
        QTest::newRow("picture too large") << image << QUrl("chm:/nagy.png") << true;
        // The last two rows show that the loader does not simply refuse everything.
        QTest::newRow("picture inside") << image << QUrl("chm:/kep.png") << false;
        QTest::newRow("page inside") << page << QUrl("chm:/masik.htm") << false;
    }

    void resourceLoaderAnswersOnlyFromInside() {
        QFETCH(int, type);
        QFETCH(QUrl, url);
        QFETCH(bool, refused);
        const QVariant answer = browser->loadResource(type, url);
        // Never an empty answer: the document would then read the name as a file itself.
        QVERIFY(answer.isValid() && !answer.isNull());
        if (type == QTextDocument::ImageResource) {
            // A refused picture gets the same replacement as one that does not exist, so equality
            // with this image tells refused from loaded.
            const QImage missing =
                browser->loadResource(type, QUrl("chm:/nincs.png")).value<QImage>();
            QCOMPARE(answer.value<QImage>() == missing, refused);
            if (!refused)
                QCOMPARE(answer.value<QImage>().size(), QSize(8, 8));
        } else if (type == QTextDocument::HtmlResource) {
            const QString text = answer.toString();
            // A refused page likewise reads as one that was not found.
            QCOMPARE(text.contains(QStringLiteral("nem található")), refused);
            // This text would come from the system file's own content.
            QVERIFY(!text.contains(QStringLiteral("root:")));
        } else {
            // The answer is valid but holds no rules, so the page simply goes unstyled.
            QVERIFY(answer.toString().isEmpty());
        }
    }

    void linksLeadOnlyInside_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("title"); // of the page shown afterwards
        // After a refused link the start page's title must still stand. It holds markup, which is
        // expected letter for letter.
        QTest::newRow("to a system file") << "passwd"
                                          << "<b>Ártalmas</b> súgó";
        QTest::newRow("to the network") << "háló"
                                        << "<b>Ártalmas</b> súgó";
        // Shows that the simulated click really follows a link; otherwise the refusals above would
        // prove nothing.
        QTest::newRow("to a page inside") << "Másik oldal"
                                          << "Másik oldal";
    }

    void linksLeadOnlyInside() {
        QFETCH(QString, link);
        QFETCH(QString, title);
        // A click on the link's text, as the user clicks it.
        QTextCursor cursor = browser->document()->find(link);
        // If the text were not found, the click would land elsewhere and the refusal rows would
        // pass for the wrong reason.
        QVERIFY(!cursor.isNull());
        // One character in, so the click falls inside the link and not on its edge. Setting the
        // position also drops the selection.
        cursor.setPosition(cursor.selectionStart() + 1);
        const QPoint at = browser->cursorRect(cursor).center();
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("TopicTitle"))->text(), title);
        // Checked beside the title, since an outside address could become the current source
        // without changing the label.
        QCOMPARE(browser->source().scheme(), QStringLiteral("chm"));
    }

    void titlesAndPopupsShownAsPlainText() {
        auto* title = window->findChild<QLabel*>(QStringLiteral("TopicTitle"));
        // With its default format a QLabel guesses from the text and would show the title in bold
        // instead of showing the tags.
        QCOMPARE(title->textFormat(), Qt::PlainText);
        QCOMPARE(title->text(), QStringLiteral("<b>Ártalmas</b> súgó"));

        // The part after "::" names a file inside the help file.
        const WhatsThisSource source(kHostile + QStringLiteral("::/WhatTopic.txt"));
        const QString popup = source.Text(1);
        // The source returns the text as it stands, markup included; making it plain is left to
        // the code that shows it.
        QVERIFY(popup.contains(QStringLiteral("<img")));
        QWidget control;
        // Ties the control to popup number 1 and must be set before InstallWhatsThis reads it.
        control.setProperty("WhatsThisHelpID", 1);
        InstallWhatsThis(control, source);
        // What's This text may be shown as rich text, so the popup is converted to rich text that
        // displays its tags as characters.
        QCOMPARE(control.whatsThis(), PlainTextAsRichText(popup));
        QVERIFY(!control.whatsThis().contains(QStringLiteral("<img")));

        HelpPopup request;
        request.PopupFile = QStringLiteral("WhatTopic.txt");
        request.PopupId = 1;
        // The optional holds 0 and is not empty: the request was handled, but there is no window
        // handle to return.
        QCOMPARE(viewer->ShowPopup(0, kHostile, request), std::optional<HelpWindowHandle>(0));
        // The popup is a top-level widget of its own, so it is closed here and does not reach the
        // check in cleanupTestCase().
        QWhatsThis::hideText();
    }

    // Deeply nested tables froze the window (25) or crashed it (5,000); pictures each within
    // their bound could together fill the memory. Such a page is replaced by a message.
    void pagesBeyondTheirBoundsShowAMessage_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("reason");
        QTest::newRow("5000 nested tables") << "Tablak5000.htm"
                                            << "táblázat van egymásba";
        QTest::newRow("25 nested tables") << "Tablak25.htm"
                                          << "táblázat van egymásba";
        QTest::newRow("pictures together") << "Kepek.htm"
                                           << "képei együtt túl nagyok";
    }

    void pagesBeyondTheirBoundsShowAMessage() {
        QFETCH(QString, page);
        QFETCH(QString, reason);
        browser->setSource(ChmTextBrowser::TopicUrl(page));
        // Forces the page to be laid out and drawn, the work in which an unbounded page would do
        // its damage.
        browser->viewport()->grab();
        const QString text = browser->toPlainText();
        QVERIFY2(text.contains(QStringLiteral("nem jeleníthető meg")), qPrintable(text.left(200)));
        // The reason must match the bound that was passed, so a page stopped by the wrong check
        // fails.
        QVERIFY2(text.contains(reason), qPrintable(text.left(200)));
        // The message stands in place of the page's own text, not in front of it.
        QVERIFY(!text.contains(QStringLiteral("mély")));
    }

    void deepContentsAreBounded() {
        const auto* contents = window->findChild<QTreeWidget*>(QStringLiteral("Contents"));
        int items = 0;
        int deepest = 0;
        // The iterator takes only a non-const tree; the loop just reads.
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(contents)); *it; ++it) {
            ++items;
            int depth = 0;
            // Counts the parents, so a root entry has depth 0, the same scale as the parsed
            // entries use.
            for (const QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
                ++depth;
            deepest = std::max(deepest, depth);
        }
        // Entries past the bound are moved up to it, not dropped, so the full number remains.
        QCOMPARE(items, 100000);
        // Equality shows that the bound is reached as well as kept; a flat tree would fail.
        QCOMPARE(deepest, MaxContentsDepth);
    }

private:
    std::shared_ptr<RecordingBox> box = std::make_shared<RecordingBox>();
    std::unique_ptr<ChmHelpViewer> viewer;
    ChmViewerWindow* window = nullptr;
    ChmTextBrowser* browser = nullptr;
};

QTEST_MAIN(HostileHelpTest)
#include "test_hostile_help.moc"
