/*
 * Goes through workbook XML token by token and, where it writes, copies what it reads apart from
 * cached formula results and the recalculation flag. For .xlsx there are three separate passes,
 * each with its own reader: one looks for a cached result, one rewrites a sheet, one rewrites the
 * workbook part. For .ods the caller drives the reader: it asks about the cell the reader is on
 * and, for a formula, hands over the same reader to have the cell written through its end.
 */
#include "WorkbookStaleFormulas.h"

#include "OdsNames.h"

#include <QXmlStreamWriter>

#include <array>
#include <vector>

namespace {

// Children of an .xlsx cell, by local name, at the cell's first level of tokens [begin, end).
bool HasChild(const std::vector<WorkbookXmlToken>& tokens, QStringView localName) {
    // The first and last tokens are the cell's own start and end and are passed over, so depth 1
    // means a direct child. Comparing i + 1 with size() also copes with an empty vector, where
    // size() - 1 would wrap around.
    int depth = 0;
    for (std::size_t i = 1; i + 1 < tokens.size(); ++i) {
        const WorkbookXmlToken& t = tokens[i];
        if (t.type == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1 && t.localName == localName) {
                return true;
            }
        } else if (t.type == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return false;
}

// A formula cell's t attribute says what its result is: without the result it goes.
QXmlStreamAttributes WithoutResultType(const QXmlStreamAttributes& attributes) {
    QXmlStreamAttributes out;
    for (const QXmlStreamAttribute& a : attributes) {
        // The namespace test keeps a prefixed attribute that happens to be called t.
        if (!(a.namespaceUri().isEmpty() && a.name() == u"t")) {
            out.append(a);
        }
    }
    return out;
}

// Needs at least one held token, the cell's start. That start is written without its t, then the
// loop passes on the rest, the cell's end included.
void WriteFormulaCell(const std::vector<WorkbookXmlToken>& held, WorkbookXmlOut& out) {
    const WorkbookXmlToken& start = held.front();
    out.StartElement(start.qualifiedName, start.namespaces, WithoutResultType(start.attributes));
    int depth = 0;
    int skipDepth = 0;
    for (std::size_t i = 1; i < held.size(); ++i) {
        const WorkbookXmlToken& t = held[i];
        if (t.type == QXmlStreamReader::StartElement) {
            ++depth;
            // From here tokens are held back until the matching end. For <f>, <v>: f opens and
            // closes at depth 1 and is written; v sets skipDepth to 1, so its start and text are
            // dropped.
            if (depth == 1 && skipDepth == 0 && t.localName == u"v") {
                skipDepth = depth;
            }
        }
        if (skipDepth == 0) {
            out.Write(t);
        }
        // This comes after the write above, so the end of <v> is still dropped before skipDepth
        // returns to 0. Clearing it earlier would write an end element without its start.
        if (t.type == QXmlStreamReader::EndElement) {
            if (depth == skipDepth) {
                skipDepth = 0;
            }
            --depth;
        }
    }
}

// CT_Workbook's children after calcPr: a calcPr added goes before the first of them.
bool AfterCalcPr(QStringView localName) {
    static constexpr std::array<QStringView, 9> names = {
        u"oleSize",        u"customWorkbookViews", u"pivotCaches",
        u"smartTagPr",     u"smartTagTypes",       u"webPublishing",
        u"fileRecoveryPr", u"webPublishObjects",   u"extLst"};
    for (QStringView n : names) {
        if (n == localName) {
            return true;
        }
    }
    return false;
}

// Goes by namespace, not prefix, as a document may bind these namespaces to other prefixes. The
// value type is matched in two namespaces, so that neither copy of it outlives the result.
bool IsOdsValueAttribute(const QXmlStreamAttribute& a) {
    const QStringView ns = a.namespaceUri();
    const QStringView name = a.name();
    if (ns == OdsOfficeNs) {
        return name == u"value-type" || name == u"value" || name == u"date-value" ||
               name == u"time-value" || name == u"boolean-value" || name == u"string-value" ||
               name == u"currency";
    }
    return ns == OdsCalcextNs && name == u"value-type";
}

} // namespace

bool XlsxSheetHasFormulaResults(QIODevice& in) {
    QXmlStreamReader reader(&in);
    bool inCell = false;
    bool formula = false;
    bool value = false;
    int depth = 0;
    int cellDepth = 0;
    while (WorkbookXmlMore(reader)) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (!inCell && reader.name() == u"c") {
                inCell = true;
                cellDepth = depth;
                // Cleared for each cell; otherwise a plain cell with a <v> followed by a formula
                // without a result would count as one cell with both.
                formula = value = false;
            } else if (inCell && depth == cellDepth + 1) {
                formula = formula || reader.name() == u"f";
                value = value || reader.name() == u"v";
                if (formula && value) {
                    return true;
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // Tested before depth goes down: a cell that opened at depth 4 sees its own end while
            // depth is still 4.
            if (inCell && depth == cellDepth) {
                inCell = false;
            }
            --depth;
        }
    }
    return false;
}

bool XlsxDropFormulaResults(QIODevice& in, QIODevice& out) {
    QXmlStreamReader reader(&in);
    QXmlStreamWriter writer(&out);
    WorkbookXmlOut copy(writer);
    std::vector<WorkbookXmlToken> held;
    while (WorkbookXmlMore(reader)) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"c") {
            // The whole cell is held because its start, with the t attribute, has to be written
            // before it is known whether an <f> follows. Just one cell is in memory at a time.
            WorkbookXmlHoldElement(reader, copy.Names(), held);
            if (HasChild(held, u"f")) {
                WriteFormulaCell(held, copy);
            } else {
                for (const WorkbookXmlToken& t : held) {
                    copy.Write(t);
                }
            }
            continue;
        }
        copy.CopyCurrent(reader);
    }
    return !reader.hasError() && !writer.hasError();
}

bool XlsxSetFullCalcOnLoad(const QByteArray& workbook, QIODevice& out) {
    QXmlStreamReader reader(workbook);
    QXmlStreamWriter writer(&out);
    WorkbookXmlOut copy(writer);
    int depth = 0;
    bool placed = false;
    QString prefix;
    const auto addCalcPr = [&] {
        copy.StartElement(WorkbookXmlQualified(prefix, u"calcPr"));
        copy.Attribute(u"fullCalcOnLoad", u"1");
        copy.EndElement();
        placed = true;
    };
    while (WorkbookXmlMore(reader)) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1) {
                // The added element takes the root's prefix, so it lands in the same namespace:
                // under x:workbook it becomes x:calcPr. It is kept as a QString because the
                // reader's view does not outlast the next read.
                prefix = WorkbookXmlPrefix(reader.qualifiedName()).toString();
            } else if (depth == 2 && !placed && reader.name() == u"calcPr") {
                QXmlStreamAttributes attributes;
                for (const QXmlStreamAttribute& a : reader.attributes()) {
                    // The old flag is left out and set anew below, since an element must not carry
                    // the same attribute twice; the other calculation settings stay.
                    if (!(a.namespaceUri().isEmpty() && a.name() == u"fullCalcOnLoad")) {
                        attributes.append(a);
                    }
                }
                attributes.append(QStringLiteral("fullCalcOnLoad"), QStringLiteral("1"));
                copy.StartElement(reader.qualifiedName(), reader.namespaceDeclarations(),
                                  attributes);
                placed = true;
                // The start is already written. The element's end arrives as an ordinary token and
                // is copied below, which also brings depth back.
                continue;
            } else if (depth == 2 && !placed && AfterCalcPr(reader.name())) {
                // Written ahead of the current element, which is then copied below as it is.
                addCalcPr();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // No calcPr and no later sibling was met, so it becomes the last child, just before
            // the root's end is copied.
            if (depth == 1 && !placed) {
                addCalcPr();
            }
            --depth;
        }
        copy.CopyCurrent(reader);
    }
    return !reader.hasError() && !writer.hasError() && placed;
}

bool OdsIsFormulaCell(const QXmlStreamReader& reader) {
    return reader.namespaceUri() == OdsTableNs && reader.name() == u"table-cell" &&
           WorkbookXmlHasAttribute(reader.attributes(), OdsTableNs, u"formula");
}

void OdsWriteFormulaWithoutResult(QXmlStreamReader& reader, WorkbookXmlOut& out) {
    QXmlStreamAttributes attributes;
    for (const QXmlStreamAttribute& a : reader.attributes()) {
        if (!IsOdsValueAttribute(a)) {
            attributes.append(a);
        }
    }
    out.StartElement(reader.qualifiedName(), reader.namespaceDeclarations(), attributes);
    int depth = 0;
    while (WorkbookXmlMore(reader)) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Depth is 0 for a direct child of the cell, so paragraphs nested in a comment are at
            // 1 or more and are copied. The skip ends on the paragraph's own end element, so depth
            // must not count it.
            if (depth == 0 && reader.namespaceUri() == OdsTextNs) {
                // The paragraphs show the cached result; a comment keeps its own.
                reader.skipCurrentElement();
                continue;
            }
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            // An end at depth 0 is the cell's own. The reader stays on it, and the caller goes on
            // with what follows the cell.
            if (depth == 0) {
                out.EndElement();
                return;
            }
            --depth;
        }
        out.CopyCurrent(reader);
    }
}
