// The parts of an .xlsx package that lead to its first worksheet: the package relationships,
// the workbook with its sheets in tab order, and the workbook's relationships.
#pragma once

#include "WorkbookZip.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

struct XlsxLayout {
    QString contentTypesPart;    // "[Content_Types].xml"
    QString workbookPart;        // usually "xl/workbook.xml"
    QString workbookRelsPart;    // usually "xl/_rels/workbook.xml.rels"
    QString sheetPart;           // the first worksheet, usually "xl/worksheets/sheet1.xml"
    QString sheetName;           // its tab name
    QString sharedStringsPart;   // empty when the workbook has no shared strings
    QString calcChainPart;       // empty when the workbook has no calculation chain
    bool date1904 = false;       // serial dates count from 1904-01-01
    bool macroEnabled = false;   // .xlsm, .xltm: the package carries macros
    bool isTemplate = false;     // .xltx, .xltm
    QStringList otherSheetParts; // the other worksheets, whose formulas a save marks stale
};

enum class XlsxLayoutStatus {
    Ok,
    NotPackage,  // no content types or no office document: not an OOXML package
    NotWorkbook, // an OOXML package of another kind; `foreign` names it
    Binary,      // a binary workbook (.xlsb)
    NoWorksheet, // a workbook without a worksheet (only chart sheets)
    Damaged,
};

XlsxLayoutStatus XlsxReadLayout(WorkbookZipSource& zip, XlsxLayout& layout, QString& foreign);

// The relationships part of a part: "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels".
QString XlsxRelsPathOf(const QString& part);

// A copy of the content types without the calculation chain's entry, and of the workbook's
// relationships without its relationship; used when cells that held formulas get plain
// values, so that no reader finds a chain naming cells without formulas.
bool XlsxDropCalcChainType(const QByteArray& contentTypes, const QString& calcChainPart,
                           QIODevice& out);
bool XlsxDropCalcChainRelationship(const QByteArray& rels, QIODevice& out);
