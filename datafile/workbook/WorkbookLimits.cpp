/*
 * Builds the Hungarian phrases for exceeded bounds, taking each number from its constant in the
 * header so that text and check cannot drift apart. Larger numbers pass through Grouped, and byte
 * sizes through Mebibytes or a shift to KiB.
 */
#include "WorkbookLimits.h"

namespace {

// 25000000 as "25 000 000", as the program's messages write large numbers.
QString Grouped(std::int64_t n) {
    QString digits = QString::number(n);
    // Working from the right keeps the remaining positions valid after each insert: 25000000
    // becomes 25000 000, then 25 000 000. Stopping above zero avoids a leading space for 512000.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3) {
        digits.insert(i, u' ');
    }
    return digits;
}

QString Mebibytes(std::int64_t bytes) {
    // The shift drops any part of a MiB, so a bound should be a whole number of them to be shown
    // exactly.
    return Grouped(bytes >> 20) + QStringLiteral(" MiB");
}

} // namespace

QString WorkbookLimitCells() {
    return QStringLiteral("az első munkalap használt területe több mint %1 cella (változók × "
                          "esetek), ennyit ez a program nem tölt be")
        .arg(Grouped(WorkbookMaxCells));
}

QString WorkbookLimitText() {
    return QStringLiteral("egy cella szövege hosszabb %1 karakternél")
        .arg(Grouped(WorkbookMaxTextChars));
}

QString WorkbookLimitXmlRun() {
    return QStringLiteral("egy XML-szöveg vagy -elem hosszabb %1 KiB-nál")
        .arg(Grouped(WorkbookMaxXmlRunBytes >> 10));
}

QString WorkbookLimitXmlDepth() {
    return QStringLiteral("az XML elemei %1 szintnél mélyebben egymásba ágyazottak")
        .arg(WorkbookMaxXmlDepth);
}

QString WorkbookLimitEntries() {
    return QStringLiteral("a csomag több mint %1 részből áll").arg(Grouped(WorkbookMaxEntries));
}

QString WorkbookLimitPart(const QString& part) {
    // Both values go in with one call, so a percent sign and digit inside the part's name is not
    // taken for a placeholder.
    return QStringLiteral("a(z) „%1” rész kibontva nagyobb %2-nál")
        .arg(part, Mebibytes(WorkbookMaxPartBytes));
}

QString WorkbookLimitPackage() {
    return QStringLiteral("a csomag részei kibontva együtt nagyobbak %1-nál")
        .arg(Mebibytes(WorkbookMaxPackageBytes));
}

QString WorkbookLimitRatio(const QString& part) {
    return QStringLiteral("a(z) „%1” rész kibontva több mint %2-szor akkora, mint tömörítve")
        .arg(part)
        .arg(WorkbookMaxRatio);
}
