/*
 * Joins the series mode's description from four paragraphs: what the mode does, the range the
 * factors must keep, where the results go and the warning to close the file elsewhere first.
 */
#include "ProgramTexts.h"

QString ProgramTexts::SeriesModeDescription() {
    // Two line ends leave one empty line; using this at each joint keeps the spacing even.
    const QString paragraphBreak = QStringLiteral("\r\n\r\n");
    return QStringLiteral(" A Statistica  Experimental Design programmal előre elkészített "
                          "kísérleti terv paraméterei alapján a program automatikusan elvégzi "
                          "a kívánt kísérletek szimulációját, és azok eredményét a fájlba írja "
                          "vissza.") +
           paragraphBreak +
           QStringLiteral("A faktorok értékeinek az értelmezési tartományon belül kell esniük. "
                          "Ezt a program ellenőrzi, és probléma esetén hibaüzenetben "
                          "figyelmeztet.") +
           paragraphBreak +
           QStringLiteral("Az eredmények egy új, EREDMENY nevű oszlopba kerülnek. ") +
           paragraphBreak +
           QStringLiteral("FONTOS: A szimuláció idejére a Statistica programban be kell zárni az "
                          "adatfájlt, ellenkező esetben fájlkezelési hiba lép fel !");
}
