/*
 * Follows the What's-This help of a window from the popup file in the compiled manual to the text
 * on a control and the click that shows it. WhatsThisSource reads the texts, InstallWhatsThis puts
 * them on child widgets by the number in their WhatsThisHelpID property, and an optional callback
 * gets the first chance to show a clicked text. The tests need a QApplication, which QTEST_MAIN
 * creates, and a build that defines MERESSZIM_HELP_FILE. The class has Q_OBJECT in a source file,
 * so the .moc include at the end has to stay.
 */
#include "PlainText.h"
#include "WhatTopicText.h"
#include "WhatsThisInstaller.h"
#include "WhatsThisSource.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWhatsThis>

namespace {
const QString kManual = QStringLiteral(MERESSZIM_HELP_FILE);

// Takes the expected texts from the manual itself, so a change of wording there does not break
// these tests. A number used with at() below has to be in this list, because at() throws for a
// missing key.
std::map<int, QString> ManualTopics() {
    const QString folder = QFileInfo(kManual).absolutePath();
    const WhatsThisSource source(WhatsThisSourceFor(folder));
    std::map<int, QString> topics;
    for (const int number : {4, 7, 8, 9, 10, 11, 12, 13, 14})
        topics[number] = source.Text(number);
    return topics;
}
} // namespace

class WhatsThisInstallerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sourceReadsThePopupFileInsideTheManual() {
        const QString folder = QFileInfo(kManual).absolutePath();
        QCOMPARE(WhatsThisSourceFor(folder), folder + QStringLiteral("/Sugo.chm::/WhatTopic.txt"));
        const WhatsThisSource source(WhatsThisSourceFor(folder));
        QVERIFY(!source.IsEmpty());
        // One check against a literal text, accents included; without it a wrongly decoded file
        // could pass, as the other tests compare the source with itself.
        QVERIFY(source.Text(10).startsWith(QStringLiteral("Súgó")));
        QVERIFY(source.Text(99).isEmpty());
    }

    // Three ways to fail: a path without "::", an archive that does not exist, and an archive that
    // does exist but lacks the named file. Each must give an empty source and no error to the
    // caller.
    void unusableSourceIsEmpty_data() {
        QTest::addColumn<QString>("source");
        QTest::newRow("no separator") << kManual;
        QTest::newRow("missing help file") << QStringLiteral("/nincs/Sugo.chm::/WhatTopic.txt");
        QTest::newRow("missing popup file") << kManual + QStringLiteral("::/Nincs.txt");
    }

    void unusableSourceIsEmpty() {
        QFETCH(QString, source);
        QVERIFY(WhatsThisSource(source).IsEmpty());
    }

    void controlsGetTheTextOfTheirNumber() {
        QWidget window;
        window.setObjectName(QStringLiteral("Form1"));
        // Numbers 12 and 13 each stand on two controls, so a text must go to every control with
        // its number and not just to the first.
        const std::pair<const char*, int> numbered[] = {
            {"MSFlexGrid1", 7}, {"Edit", 4},      {"Command1", 8}, {"Command2", 9},
            {"Command4", 10},   {"Command3", 11}, {"Frame2", 12},  {"Label1", 12},
            {"Label4", 13},     {"Text4", 13},    {"Frame4", 14}};
        for (const auto& [name, number] : numbered) {
            auto* control = new QLabel(&window);
            control->setObjectName(QString::fromLatin1(name));
            control->setProperty("WhatsThisHelpID", number);
            // A second, different number on the same control, 1007 beside 7 for example. Reading
            // the wrong property would find no text and fail the comparison.
            control->setProperty("HelpContextID", 1000 + number);
        }
        // One control without a number and one whose number has no text in the file; both must end
        // up with no help text at all.
        auto* plain = new QPushButton(&window);
        plain->setObjectName(QStringLiteral("Command6"));
        auto* unknown = new QLabel(&window);
        unknown->setObjectName(QStringLiteral("Unknown"));
        unknown->setProperty("WhatsThisHelpID", 99);

        const QString folder = QFileInfo(kManual).absolutePath();
        InstallWhatsThis(window, WhatsThisSource(WhatsThisSourceFor(folder)));

        const auto topics = ManualTopics();
        for (const auto& [name, number] : numbered) {
            auto* control = window.findChild<QWidget*>(QString::fromLatin1(name));
            // The popup file is plain text: it goes in as rich text that shows it literally.
            QCOMPARE(control->whatsThis(), PlainTextAsRichText(topics.at(number)));
            // The comparison alone would also hold if both sides were empty.
            QVERIFY(!control->whatsThis().isEmpty());
        }
        QVERIFY(plain->whatsThis().isEmpty());
        QVERIFY(unknown->whatsThis().isEmpty());
        // The window must offer both ways into What's-This mode: the title bar button, through
        // this hint, and an action on Shift+F1.
        QVERIFY(window.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
        const auto actions = window.actions();
        QVERIFY(std::any_of(actions.begin(), actions.end(), [](const QAction* action) {
            return action->shortcut() == QKeySequence(Qt::SHIFT | Qt::Key_F1);
        }));
    }

    // A click in What's-This mode hands the plain text to the popup; when the popup cannot
    // show it (no viewer), Qt's own popup still does.
    void clickedControlGoesToThePopupFirst_data() {
        QTest::addColumn<bool>("popupShows");
        QTest::newRow("the viewer shows it") << true;
        QTest::newRow("no viewer") << false;
    }

    void clickedControlGoesToThePopupFirst() {
        QFETCH(bool, popupShows);
        QWidget window;
        auto* button = new QPushButton(&window);
        button->setProperty("WhatsThisHelpID", 10);
        auto* plain = new QPushButton(&window);
        std::vector<std::pair<QWidget*, QString>> asked;
        const QString folder = QFileInfo(kManual).absolutePath();
        InstallWhatsThis(window, WhatsThisSource(WhatsThisSourceFor(folder)),
                         [&](QWidget& control, const QString& text) {
                             asked.emplace_back(&control, text);
                             return popupShows;
                         });
        for (QWidget* control : std::initializer_list<QWidget*>{button, plain}) {
            // Sends the event that Qt delivers for a click in What's-This mode, so no mode has to
            // be entered and no mouse moved.
            QHelpEvent click(QEvent::WhatsThis, QPoint(1, 1), QPoint(1, 1));
            QApplication::sendEvent(control, &click);
        }
        // Only the numbered button may ask; the plain one has nothing to show. The text arrives as
        // plain text, not in the rich form stored on the control.
        QCOMPARE(asked.size(), std::size_t{1});
        QCOMPARE(asked[0].first, button);
        QCOMPARE(asked[0].second, ManualTopics().at(10));
        const auto tops = QApplication::topLevelWidgets();
        // Qt's popup widget is a private class, so it can only be recognised by its class name
        // among the top-level windows.
        const bool qtPopup = std::any_of(tops.begin(), tops.end(), [](const QWidget* top) {
            return top->isVisible() && qstrcmp(top->metaObject()->className(), "QWhatsThat") == 0;
        });
        QCOMPARE(qtPopup, !popupShows);
        // Closes Qt's popup, which would otherwise stay open into the tests that follow.
        QWhatsThis::hideText();
    }

    // Changing the window flags of a visible widget hides it in Qt until it is shown again.
    // Setting the help button hint must therefore not cost an open window its visibility.
    void installingOnAShownWindowKeepsItShown() {
        QWidget window;
        window.show();
        InstallWhatsThis(window, WhatsThisSource(QString()));
        QVERIFY(window.isVisible());
    }
};

QTEST_MAIN(WhatsThisInstallerTest)
#include "test_whatsthis_installer.moc"
