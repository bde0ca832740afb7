// The program's fixed Hungarian texts that more than one place, or a test, needs.
#pragma once

#include <QString>

namespace ProgramTexts {

// The series mode's description: four paragraphs, an empty line between them.
QString SeriesModeDescription();
inline const QString SeriesFilePrompt =
    QStringLiteral("Kattintson a Tallózás... gombra a fájl beolvasásához.");
inline const QString LogFilePrompt =
    QStringLiteral("Fájl létrehozásához kattintson a Fájl megnyitása... gombra");
inline const QString OpenLogCaption = QStringLiteral("Fájl megnyitása...");
inline const QString CloseLogCaption = QStringLiteral("Fájl bezárása");
// The file dialogs' filters: the program's own format first (the default), one per format,
// then all data files.
inline const QString DataFileFilter =
    QStringLiteral("STATISTICA adat fájl (*.sta)|*.sta|"
                   "CSV-fájl (*.csv)|*.csv|"
                   "Excel-munkafüzet (*.xlsx)|*.xlsx|"
                   "OpenDocument-táblázat (*.ods)|*.ods|"
                   "Minden adatfájl (*.sta *.csv *.xlsx *.ods)|*.sta;*.csv;*.xlsx;*.ods");
inline const QString DataFolderName = QStringLiteral("Adatok");
// "Számol"'s tooltip, and what it adds while the button waits for a first value (broken into
// lines: a tooltip does not wrap).
inline const QString ComputeTooltip =
    QStringLiteral("Elindítja a számolást a megadott paraméterekkel");
inline const QString ComputeWaitingTooltip =
    QStringLiteral("Még nem használható: előbb adjon meg egy értéket\n„A faktor értéke” "
                   "oszlopban (kattintson duplán a cellára,\nvagy kezdjen gépelni, majd nyomja "
                   "le az Entert),\nvagy nyisson meg egy mérési naplót.");

inline const QString OutOfRangeText =
    QStringLiteral("A faktor értékének a fenti határokon belül kell lennie!");
inline const QString BadDataCaption = QStringLiteral("Hibás adat");
inline const QString FileErrorCaption = QStringLiteral("Fájlkezelési hiba");
inline const QString OpenFailedText =
    QStringLiteral("A fájl megnyitása NEM sikerült !\r\n\r\n"
                   "Zárja be az adatfájlt a Statistica programban.");
// The second line of OpenFailedText when a spreadsheet program has the file open ("a
// LibreOffice programban", "az Excel programban").
inline const QString CloseInProgramText = QStringLiteral("Zárja be az adatfájlt %1 programban.");
inline const QString CloseOtherFileFirstText =
    QStringLiteral("Előbb be kell zárni a már megnyitott fájlt.");
inline const QString ErrorCaption = QStringLiteral("Hiba");

inline const QString SeriesOutOfRangeText =
    QStringLiteral("A faktorok értékeinek az értelmezési tartományon belül kell lenniük!");
// The series panel's file line while a design loads.
inline const QString LoadingText = QStringLiteral("A(z) „%1” beolvasása folyamatban...");
inline const QString LoadSucceededText =
    QStringLiteral("A fájl beolvasása sikeresen befejeződött!");
inline const QString LoadSucceededCaption = QStringLiteral("Fájl megnyitása");
inline const QString RunSucceededText =
    QStringLiteral("Az eredmények szimulációja sikeresen befejeződött!");
inline const QString RunSucceededCaption = QStringLiteral("Mérések szimulációja");

// Texts of this program's own, for failures that must not go unnoticed.
inline const QString NoMeasurementCaption = QStringLiteral("Számolási hiba");
inline const QString NoMeasurementText = QStringLiteral("Nem született mérési eredmény.");
inline const QString RecordNotSavedText =
    QStringLiteral("A mérés eredménye NEM került be a fájlba!");
inline const QString LogNotPreparedText =
    QStringLiteral("A fájl oszlopainak elnevezése NEM sikerült, a fájl nem használható!");
// Every record was committed when it was made; only the removal of the trailing empty case is
// lost when the close fails.
inline const QString LogNotClosedText =
    QStringLiteral("A fájl lezárása NEM sikerült! A rögzített mérések mind a fájlban vannak, "
                   "de a végén maradt egy üres eset.");
inline const QString ReplaceFileCaption = QStringLiteral("A fájl már létezik");
inline const QString ReplaceFileQuestion =
    QStringLiteral("A(z) „%1” fájl már létezik.\r\n\r\nLecseréli egy új, üres fájlra?");
inline const QString DesignReadFailedText =
    QStringLiteral("A fájl olvasása NEM sikerült!\r\n\r\n%1");
inline const QString RunFailedCaption = QStringLiteral("Szimulációs hiba");
inline const QString RunFailedText =
    QStringLiteral("Az eredmények szimulációja NEM sikerült, az adatfájl változatlan "
                   "maradt!\r\n\r\n%1");
inline const QString StartupFailedCaption = QStringLiteral("Indítási hiba");
inline const QString StartupFailedText =
    QStringLiteral("A program nem indítható el, mert a beállításai hibásak:\r\n\r\n%1");

} // namespace ProgramTexts
