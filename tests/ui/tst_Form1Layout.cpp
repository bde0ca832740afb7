// The main window as designed and as its load handler leaves it: every control's kind,
// container, place and size, texts, states, help numbers and tab order.
#include "DecimalText.h"
#include "ProgramTexts.h"
#include "QtUserDialogs.h"
#include "ReadOnlyCellLook.h"
#include "TestWindow.h"
#include "Twips.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

// Checks the main window by building it afresh in the slots that need it and reading controls back
// by object name or through Controls(). Expected places are tables in twips, turned into pixels by
// the same TwipsToPixels that has its own table here, so a wrong conversion should be looked for
// in that test first. Other slots type, click or grab the drawn picture to see how the window
// behaves after loading. The palette is the one application-wide state changed, and its test puts
// it back.
class Form1LayoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void twipsToPixels_data();
    void twipsToPixels();
    void roundHalfToEven_data();
    void roundHalfToEven();
    void controlPlaces_data();
    void controlPlaces();
    void controlStates_data();
    void controlStates();
    void helpNumbers_data();
    void helpNumbers();
    void tabOrder();
    void window();
    void loadHandlerTexts();
    void editorProvisionalSize();
    void textsFitTheirControls();
    void icons();
    void shapes();
    void fileDialogFilter_data();
    void fileDialogFilter();
    void computeTooltipOnceEnabled();
    void resultBoxIsReadOnly();
    void readOnlyCellsLookReadOnly_data();
    void readOnlyCellsLookReadOnly();
};

// An inch is 1440 twips, so pixels are twips * dpi / 1440, rounded to the nearest: 6115 at 96 dpi
// is 407.67 and gives 408, while 5655 at 120 dpi is 471.25 and gives 471.
void Form1LayoutTest::twipsToPixels_data() {
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    QTest::newRow("96 dpi, one pixel") << 96.0 << 15 << 1;
    QTest::newRow("96 dpi, grid width") << 96.0 << 5655 << 377;
    QTest::newRow("96 dpi, outer width rounds up") << 96.0 << 6115 << 408;
    QTest::newRow("96 dpi, an inch") << 96.0 << 1440 << 96;
    QTest::newRow("144 dpi, an inch") << 144.0 << 1440 << 144;
    QTest::newRow("120 dpi, grid width") << 120.0 << 5655 << 471;
}

void Form1LayoutTest::twipsToPixels() {
    QFETCH(double, dpi);
    QFETCH(int, twips);
    QFETCH(int, pixels);
    QCOMPARE(TwipsToPixels(twips, dpi), pixels);
}

// An exact half goes to the even neighbour, so 1300.5 and 1301.5 move in opposite directions, to
// 1300 and 1302. Other values go to the nearest whole number: 0.23 * 5655 is 1300.65 and gives
// 1301.
void Form1LayoutTest::roundHalfToEven_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");
    QTest::newRow("grid column width") << 0.23 * 5655 << 1301.0;
    QTest::newRow("half to even below") << 1300.5 << 1300.0;
    QTest::newRow("half to even above") << 1301.5 << 1302.0;
    QTest::newRow("just under a half") << 2.49 << 2.0;
    QTest::newRow("negative half") << -2.5 << -2.0;
}

void Form1LayoutTest::roundHalfToEven() {
    QFETCH(double, value);
    QFETCH(double, rounded);
    QCOMPARE(RoundHalfToEven(value), rounded);
}

// The designed table, in twips; Frame4 as the load handler leaves it.
void Form1LayoutTest::controlPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("twips");
    // The name serves both as the row's tag and as the object name looked up in the window, so
    // renaming a control means changing its row.
    auto row = [](const char* name, const char* kind, const char* container, QRect twips) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind)
                            << QString::fromLatin1(container) << twips;
    };
    row("Text1", "QLineEdit", "Form1", {840, 5280, 735, 375});
    // Frame1 and Frame4 take the same rectangle because they are alternatives: controlStates
    // expects the first hidden and the second shown after loading.
    row("Frame1", "QGroupBox", "Form1", {0, 360, 6015, 4815});
    row("Command5", "QPushButton", "Frame1", {4200, 3120, 1455, 375});
    row("Command6", "QToolButton", "Frame1", {720, 3600, 1815, 735});
    row("Label2", "QLabel", "Frame1", {360, 480, 5160, 2475});
    row("Label3", "ElidedLabel", "Frame1", {360, 3240, 3735, 255});
    // Shape2 and Shape1 share their top left corner and height, and differ in width, so one can
    // fill the other from the left.
    row("Shape2", "FilledRectangle", "Frame1", {3720, 3840, 1215, 255});
    row("Shape1", "FilledRectangle", "Frame1", {3720, 3840, 1995, 255});
    row("Frame4", "QGroupBox", "Form1", {0, 360, 6015, 4815});
    row("Text4", "QLineEdit", "Frame4", {2040, 3480, 2055, 375});
    row("Command3", "QPushButton", "Frame4", {4440, 4200, 1455, 375});
    row("Frame2", "QGroupBox", "Frame4", {240, 3240, 4095, 855});
    row("Label4", "QLabel", "Frame2", {120, 360, 1935, 255});
    row("Command1", "QToolButton", "Frame4", {4440, 3360, 1455, 735});
    row("MSFlexGrid1", "QTableWidget", "Frame4", {240, 720, 5655, 2295});
    row("Label5", "QLabel", "Frame4", {360, 480, 2055, 255});
    row("Label1", "ElidedLabel", "Frame4", {120, 4320, 4320, 315});
    row("Option2", "QRadioButton", "Form1", {2640, 0, 3255, 375});
    row("Option1", "QRadioButton", "Form1", {120, 0, 2175, 375});
    row("Command2", "QPushButton", "Form1", {4080, 5280, 1815, 375});
    row("Command4", "QPushButton", "Form1", {1920, 5280, 1815, 375});
}

void Form1LayoutTest::controlPlaces() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, container);
    QFETCH(QRect, twips);
    TestWindow program(ShippedWith(999, QStringLiteral("1")));
    QVERIFY(program.Started());
    auto* control = program.Window().findChild<QWidget*>(name);
    QVERIFY(control);
    // The class name is compared exactly, not by inheritance, so a plain QLabel in place of an
    // ElidedLabel fails.
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), kind);
    QCOMPARE(control->parentWidget()->objectName(), container);
    // Geometry is relative to the parent widget, just as the twips are relative to the container
    // checked above. At 96 dpi the grid's {240, 720, 5655, 2295} is 16, 48, 377, 153.
    QCOMPARE(control->geometry(), TwipsToPixels(twips));
}

// Hidden means hidden in its own right. Command5 lies in the hidden Frame1 and cannot be seen, yet
// its row says false, because it appears as soon as the frame is shown.
void Form1LayoutTest::controlStates_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("toolTip");
    auto row = [](const char* name, const QString& text, bool hidden, bool enabled,
                  const QString& toolTip = {}) {
        QTest::newRow(name) << QString::fromLatin1(name) << text << hidden << enabled << toolTip;
    };
    row("Text1", NumberText(0.1), true, true);
    row("Frame1", QStringLiteral("Mérési sorozat automatikus végrehajtása"), true, true);
    row("Command5", QStringLiteral("Tallózás..."), false, true);
    row("Command6", QStringLiteral("Start"), false, false);
    row("Label3", ProgramTexts::SeriesFilePrompt, false, true);
    row("Shape2", {}, true, true);
    row("Shape1", {}, false, true);
    row("Frame4", QStringLiteral("Egyedi mérés szimulációja"), false, true);
    row("Text4", {}, false, true);
    row("Edit", {}, true, true);
    row("Command3", QStringLiteral("Fájl megnyitása..."), false, true,
        QStringLiteral("A mentés beállításai"));
    row("Frame2", QStringLiteral("Eredmény"), false, true);
    row("Label4", QStringLiteral("A kísérlet eredménye:"), false, true);
    // While disabled, the designed tooltip says why after an empty line.
    row("Command1", QStringLiteral("Számol"), false, false,
        QStringLiteral("Elindítja a számolást a megadott paraméterekkel\n\nMég nem "
                       "használható: előbb adjon meg egy értéket\n„A faktor értéke” oszlopban "
                       "(kattintson duplán a cellára,\nvagy kezdjen gépelni, majd nyomja le az "
                       "Entert),\nvagy nyisson meg egy mérési naplót."));
    row("Label5", QStringLiteral("Bemenő adatok táblázata:"), false, true);
    row("Label1", ProgramTexts::LogFilePrompt, false, true, ProgramTexts::LogFilePrompt);
    row("Option2", QStringLiteral("Mérési sorozat automatikus végrehajtása"), false, true);
    row("Option1", QStringLiteral("Egyedi mérés szimulációja"), false, true);
    row("Command2", QStringLiteral("Kilép"), false, true, QStringLiteral("Kilépés a programból"));
    row("Command4", QStringLiteral("Súgó"), false, true,
        QStringLiteral("Megnyitja a programhoz tartozó Súgót"));
}

void Form1LayoutTest::controlStates() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, hidden);
    QFETCH(bool, enabled);
    QFETCH(QString, toolTip);
    TestWindow program(ShippedWith(999, QStringLiteral("1")));
    QVERIFY(program.Started());
    auto* control = program.Window().findChild<QWidget*>(name);
    QVERIFY(control);
    QString shown;
    // A group box keeps its caption in title, not in a text property. A control with neither
    // leaves the string empty, which is what the rows of the two shapes expect.
    if (auto* box = qobject_cast<QGroupBox*>(control)) {
        shown = box->title();
    } else if (control->metaObject()->indexOfProperty("text") >= 0) {
        shown = control->property("text").toString();
    }
    QCOMPARE(shown, text);
    QCOMPARE(control->isHidden(), hidden);
    QCOMPARE(control->isEnabled(), enabled);
    QCOMPARE(control->toolTip(), toolTip);
}

void Form1LayoutTest::helpNumbers_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("context");
    QTest::addColumn<QVariant>("whatsThis");
    // An empty pair of braces makes an invalid QVariant, which is what property() returns for a
    // property never set. It therefore demands that the number is absent, and a 0 would not match.
    auto row = [](const char* name, QVariant context, QVariant whatsThis) {
        QTest::newRow(name) << QString::fromLatin1(name) << context << whatsThis;
    };
    row("Form1", 13, {});
    row("MSFlexGrid1", 2, 7);
    row("Edit", 4, 4);
    row("Command1", 6, 8);
    row("Command2", 8, 9);
    row("Command4", 9, 10);
    row("Command3", 10, 11);
    row("Frame2", 12, 12);
    row("Label1", {}, 12);
    row("Label4", {}, 13);
    row("Text4", {}, 13);
    row("Frame4", {}, 14);
    // These controls must carry neither number, so giving one of them a help number means moving
    // it to a row of its own.
    for (const char* name : {"Text1", "Frame1", "Command5", "Command6", "Label2", "Label3",
                             "Shape1", "Shape2", "Label5", "Option1", "Option2"}) {
        row(name, {}, {});
    }
}

void Form1LayoutTest::helpNumbers() {
    QFETCH(QString, name);
    QFETCH(QVariant, context);
    QFETCH(QVariant, whatsThis);
    TestWindow program;
    QWidget& window = program.Window();
    // findChild searches the descendants and never returns the window itself, so Form1 has to be
    // picked by name.
    QWidget* control = name == window.objectName() ? &window : window.findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->property("HelpContextID"), context);
    QCOMPARE(control->property("WhatsThisHelpID"), whatsThis);
}

void Form1LayoutTest::tabOrder() {
    TestWindow program(ShippedWith(999, QStringLiteral("1")));
    // The focusable controls in their designed order; labels and frames take no focus.
    const QStringList expected = {"Command4", "Command2",    "Option1",  "Option2",
                                  "Command1", "Command3",    "Command6", "Command5",
                                  "Edit",     "MSFlexGrid1", "Text1",    "Text4"};
    QWidget* first = program.Window().findChild<QWidget*>(expected.first());
    QStringList order{first->objectName()};
    // The focus chain is a ring that also holds labels, frames and inner widgets. The walk starts
    // at Command4, goes round once and keeps just the expected names, so it compares their
    // relative order and tolerates other widgets in between.
    for (QWidget* w = first->nextInFocusChain(); w != first; w = w->nextInFocusChain()) {
        if (expected.contains(w->objectName())) {
            order.append(w->objectName());
        }
    }
    QCOMPARE(order, expected);
}

void Form1LayoutTest::window() {
    TestWindow program;
    Form1& window = program.Window();
    QCOMPARE(window.windowTitle(), QStringLiteral("Mérések szimulációja"));
    // At 96 dpi this is 408 by 383 pixels.
    QCOMPARE(window.width(), TwipsToPixels(6115));
    QCOMPARE(window.height(), TwipsToPixels(5745));
    // Equal limits are what makes the size fixed.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowContextHelpButtonHint);
    // The centre is that of the frame, title bar and borders included, within the part of the
    // screen that panels leave free.
    QCOMPARE(window.frameGeometry().center(), window.screen()->availableGeometry().center());
    QVERIFY(!window.windowIcon().isNull());
}

void Form1LayoutTest::loadHandlerTexts() {
    TestWindow program;
    const QString text = program.Controls().Label2->text();
    // The length is compared first, so a lost blank or line end shows as a number before the long
    // texts are printed. Each line end counts as two characters.
    QCOMPARE(text.size(), 538);
    // Every character matters here, including the leading blank, the double blank after
    // "Statistica" and the blank before the final exclamation mark.
    QCOMPARE(text,
             QStringLiteral(" A Statistica  Experimental Design programmal előre elkészített "
                            "kísérleti terv paraméterei alapján a program automatikusan "
                            "elvégzi a kívánt kísérletek szimulációját, és azok eredményét a "
                            "fájlba írja vissza.\r\n\r\nA faktorok értékeinek az értelmezési "
                            "tartományon belül kell esniük. Ezt a program ellenőrzi, és "
                            "probléma esetén hibaüzenetben figyelmeztet.\r\n\r\nAz eredmények "
                            "egy új, EREDMENY nevű oszlopba kerülnek. \r\n\r\nFONTOS: A "
                            "szimuláció idejére a Statistica programban be kell zárni az "
                            "adatfájlt, ellenkező esetben fájlkezelési hiba lép fel !"));
    QVERIFY(program.Controls().Label2->wordWrap());
    QCOMPARE(program.Controls().Label3->text(),
             QStringLiteral("Kattintson a Tallózás... gombra a fájl beolvasásához."));
}

void Form1LayoutTest::editorProvisionalSize() {
    // The load handler sizes the editor from the current cell before the grid is filled: row
    // 1, column 0 of the designed grid.
    AppState state;
    // The state and the dialogs are declared before the window that uses them, so they are
    // destroyed after it.
    ScriptedDialogs dialogs;
    Form1 window(state, {&dialogs, {}, {}});
    const QTableWidget& grid = *ControlsOf(window).MSFlexGrid1;
    const QLineEdit& edit = *ControlsOf(window).Edit;
    // The margins are taken off in twips, then rounded to pixels. At 96 dpi a pixel is 15 twips: a
    // width of 100 pixels gives 1495 twips and rounds back to 100, while a height of 30 gives 250
    // twips and shrinks to 17.
    QCOMPARE(edit.width(), TwipsToPixels(PixelsToTwips(grid.columnWidth(0)) - 5));
    QCOMPARE(edit.height(), TwipsToPixels(PixelsToTwips(grid.rowHeight(1)) - 200));
    // Loading must also have stored the decimal separator in the shared state by the time the
    // constructor returns.
    QVERIFY(!state.Experiment.DecimalSeparator.isEmpty());
}

void Form1LayoutTest::textsFitTheirControls() {
    TestWindow program(ShippedWith(999, QStringLiteral("1")));
    // The widths come from the control's own font on the machine running the test, so the outcome
    // depends on the installed fonts. The failure message names the font family for that reason.
    for (const char* name :
         {"Label1", "Label3", "Label4", "Label5", "Command2", "Command3", "Command4", "Command5"}) {
        auto* control = program.Window().findChild<QWidget*>(QString::fromLatin1(name));
        const QString text = control->property("text").toString();
        QVERIFY2(control->fontMetrics().horizontalAdvance(text) <= control->width(),
                 qPrintable(QStringLiteral("%1: \"%2\" is %3 wide in %4, the control %5")
                                .arg(QLatin1String(name), text)
                                .arg(control->fontMetrics().horizontalAdvance(text))
                                .arg(control->font().family())
                                .arg(control->width())));
    }
    // A radio button needs room for its indicator beside the text, so its size hint is compared
    // instead of the bare text width.
    for (auto* option : {program.Controls().Option1, program.Controls().Option2}) {
        QVERIFY2(option->sizeHint().width() <= option->width(), qPrintable(option->text()));
    }
    QTableWidget& grid = *program.Controls().MSFlexGrid1;
    // The column titles are ordinary items in row 0, not a header view. They must be strictly
    // narrower than their columns.
    for (int column = 0; column < 4; ++column) {
        QVERIFY(grid.fontMetrics().horizontalAdvance(grid.item(0, column)->text()) <
                grid.columnWidth(column));
    }
}

void Form1LayoutTest::icons() {
    TestWindow program;
    for (QToolButton* button : {program.Controls().Command1, program.Controls().Command6}) {
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        // The size asked for puts the middle of the picture at pixel 16, 16, which is sampled
        // below.
        const QImage picture = button->icon().pixmap(32, 32).toImage();
        QVERIFY(!picture.isNull());
        // A black check mark: black pixels in the middle of the picture.
        QCOMPARE(picture.pixelColor(16, 16), QColor(Qt::black));
    }
}

void Form1LayoutTest::shapes() {
    TestWindow program(ShippedWith(999, QStringLiteral("1")));
    FilledRectangle& fill = *program.Controls().Shape2;
    FilledRectangle& track = *program.Controls().Shape1;
    QCOMPARE(fill.PaintedFill(), QColor(0, 0, 128));
    // The track takes the palette's button colour, so it follows the desktop's colours, while the
    // fill has a fixed dark blue.
    QCOMPARE(track.PaintedFill(), track.palette().color(QPalette::Button));
    QCOMPARE(track.borderColor(), QColor(Qt::white));
    // The fill lies in front of the track.
    const QObjectList& siblings = program.Controls().Frame1->children();
    // Qt paints sibling widgets in the order of the children list, so the later one covers the
    // earlier. Creating the shapes the other way round would hide the fill.
    QVERIFY(siblings.indexOf(&fill) > siblings.indexOf(&track));
}

// The file dialog's "description|pattern" pairs as Qt's dialog takes them.
void Form1LayoutTest::fileDialogFilter_data() {
    // A description that already names its patterns is kept. Otherwise the patterns are appended
    // in brackets with blanks for the semicolons, as Qt expects: "Kettő|*.b;*.c" becomes "Kettő
    // (*.b *.c)". Text without a bar passes through unchanged.
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("nameFilters");
    QTest::newRow("pattern already in the description")
        << "STATISTICA adat fájl (*.sta)|*.sta" << QStringList{"STATISTICA adat fájl (*.sta)"};
    QTest::newRow("pattern only after the bar")
        << "Adatfájl|*.sta" << QStringList{"Adatfájl (*.sta)"};
    QTest::newRow("no bar") << "Minden fájl (*)" << QStringList{"Minden fájl (*)"};
    QTest::newRow("several pairs, several patterns")
        << "Egy (*.a)|*.a|Kettő|*.b;*.c|Mind (*.a *.b *.c)|*.a;*.b;*.c"
        << QStringList{"Egy (*.a)", "Kettő (*.b *.c)", "Mind (*.a *.b *.c)"};
}

void Form1LayoutTest::fileDialogFilter() {
    QFETCH(QString, filter);
    QFETCH(QStringList, nameFilters);
    QCOMPARE(QtNameFilters(filter), nameFilters);
}

// Widgets, fonts and palettes need a full QApplication, which this macro creates. The slots
// defined further down still run, because the class declares them above.
QTEST_MAIN(Form1LayoutTest)
void Form1LayoutTest::computeTooltipOnceEnabled() {
    TestWindow program;
    // One factor value is enough to enable the button, and the tooltip must then lose the
    // explanation that controlStates expects while it is disabled.
    program.EnterFactorValue(1, QStringLiteral("12"));
    QVERIFY(program.Controls().Command1->isEnabled());
    QCOMPARE(program.Controls().Command1->toolTip(),
             QStringLiteral("Elindítja a számolást a megadott paraméterekkel"));
}

void Form1LayoutTest::resultBoxIsReadOnly() {
    TestWindow program;
    program.EnterFactorValue(1, QStringLiteral("12"));
    // A real result is needed first: with an empty box the typing test would prove little, and
    // there would be nothing to select.
    program.ClickSzamol();
    QLineEdit& box = *program.Controls().Text4;
    const QString result = box.text();
    QVERIFY(!result.isEmpty());
    box.setFocus();
    // The keys go straight to the box, so it is the box itself that has to ignore them. Both
    // typing and deleting are tried.
    QTest::keyClicks(&box, QStringLiteral("999"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(box.text(), result);
    // Still selectable, for copying.
    box.selectAll();
    // Disabling the box would also stop the typing, but would keep the user from selecting the
    // result with the mouse.
    QCOMPARE(box.selectedText(), result);
}

void Form1LayoutTest::readOnlyCellsLookReadOnly_data() {
    QTest::addColumn<QPalette>("palette");
    // The last colour is the base, which the value column must show: white here and a near-black
    // grey in the dark palette. Both palettes are needed, since a fixed read-only colour could
    // suit one and fail in the other.
    QTest::newRow("light") << QPalette(Qt::black, QColor(0xef, 0xef, 0xef), Qt::white, Qt::darkGray,
                                       Qt::gray, Qt::black, Qt::white);
    QPalette dark(Qt::white, QColor(0x35, 0x35, 0x35), QColor(0x5a, 0x5a, 0x5a), Qt::black,
                  QColor(0x45, 0x45, 0x45), Qt::white, QColor(0x2a, 0x2a, 0x2a));
    QTest::newRow("dark") << dark;
}

// Drawn as a user sees it: the value column on the editable base, every other cell of a
// factor's row on a read-only colour of the same palette.
void Form1LayoutTest::readOnlyCellsLookReadOnly() {
    QFETCH(QPalette, palette);
    // As a desktop's palette reaches the program.
    const QPalette before = QApplication::palette();
    // The palette is set before the window is built, so the cells get their colours from it from
    // the start.
    QApplication::setPalette(palette);
    TestWindow program;
    QTableWidget& grid = *program.Controls().MSFlexGrid1;
    // Focus, current cell and selection are all cleared, because a highlight or focus frame would
    // be drawn over the colours sampled below.
    grid.clearFocus();
    grid.setCurrentCell(-1, -1);
    grid.clearSelection();
    // The viewport is grabbed rather than the whole table, so that the rectangles from visualRect,
    // which are in viewport coordinates, fit the picture.
    const QImage picture = grid.viewport()->grab().toImage();
    // The old palette returns before the first comparison: a failing check leaves the function at
    // once and would otherwise pass the test palette on to later tests.
    QApplication::setPalette(before);
    const QColor editable = palette.color(QPalette::Base);
    const QColor readOnly = ReadOnlyCellLook::ReadOnlyBackground(palette);
    // Without this check, a read-only colour equal to the base would let every cell below pass
    // while the two kinds looked alike.
    QVERIFY(readOnly != editable);
    // Row 0 holds the column titles and is left out.
    for (int row = 1; row < grid.rowCount(); ++row) {
        for (int column = 0; column < grid.columnCount(); ++column) {
            const QRect cell = grid.visualRect(grid.model()->index(row, column));
            // A corner inside the grid lines, clear of the text.
            const QColor shown = picture.pixelColor(cell.topLeft() + QPoint(2, 2));
            // Column 3 is the value column, the one the user can edit.
            QCOMPARE(shown, column == 3 ? editable : readOnly);
        }
    }
}

#include "tst_Form1Layout.moc"
