/*
 * Reads one worksheet cell from its XML tokens into a number, a shared string index or a name
 * text, and converts _xHHHH_ escapes in both directions. Start resets the reader and takes the
 * reference and the type from the attributes; StartChild, Characters and EndChild then gather raw
 * text into two buffers, and Finish interprets the value text by the kind that Start set. The
 * result fields value, content and sharedString are settled only after Finish. The same reader
 * serves one cell after another, so each cell must begin with Start.
 */
#include "XlsxCell.h"

#include "DataTable.h"
#include "WorkbookLimits.h"
#include "WorkbookNumbers.h"
#include "WorkbookXml.h"

#include <cmath>
#include <cstdio>

namespace {

// Serial day 0 of the two date systems, as days since 1970-01-01.
const double Epoch1900 = static_cast<double>(WorkbookDaysFromCivil(1899, 12, 30));
// This epoch lies 1462 days after the 1899-12-30 one, so the same date has a serial number smaller
// by 1462 in a 1904 workbook.
const double Epoch1904 = static_cast<double>(WorkbookDaysFromCivil(1904, 1, 1));

// Takes hex digits of either case; -1 for anything else, which EscapeAt relies on to reject a
// false escape.
int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    return -1;
}

// Whether text[i..] is an escape "_xHHHH_"; its code in `code`.
bool EscapeAt(QStringView text, qsizetype i, char16_t& code) {
    // The length test must come first: it keeps the fixed offsets up to i + 6 inside the text.
    if (i + 7 > text.size() || text[i] != u'_' || text[i + 1] != u'x' || text[i + 6] != u'_') {
        return false;
    }
    int value = 0;
    for (qsizetype k = 2; k < 6; ++k) {
        const int d = HexDigit(text[i + k].unicode());
        if (d < 0) {
            return false;
        }
        // For "_x000D_" the digits 0, 0, 0, 13 give 13. Four digits reach 0xFFFF at most, so the
        // cast below loses nothing.
        value = value * 16 + d;
    }
    code = static_cast<char16_t>(value);
    return true;
}

} // namespace

QString XlsxDecodeEscapes(QStringView text) {
    // Most texts have no escape and are returned here without the character loop.
    if (!text.contains(QStringView(u"_x"))) {
        return text.toString();
    }
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        char16_t code = 0;
        if (EscapeAt(text, i, code)) {
            out.append(QChar(code));
            // Skipping the whole escape means that decoded output is not scanned again:
            // "_x005F_x0041_" gives "_x0041_", not "A".
            i += 7;
        } else {
            out.append(text[i]);
            ++i;
        }
    }
    return out;
}

QString XlsxEncodeEscapes(QStringView text) {
    QString out;
    out.reserve(text.size());
    // Exactly one escape: seven characters and the terminating null.
    char buffer[8];
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        char16_t code = 0;
        // A literal "_xHHHH_" would read back as an escape: its underscore is escaped.
        const bool literalEscape = EscapeAt(text, i, code);
        // Tab and newline may stand in XML as they are, but a carriage return is escaped because
        // XML parsers turn it into a newline. For a literal escape, c is its underscore, so
        // "_x0041_" is written as "_x005F_x0041_" and decodes back to itself.
        if (literalEscape || (c < 0x20 && c != u'\t' && c != u'\n') || c == 0xFFFE || c == 0xFFFF) {
            std::snprintf(buffer, sizeof buffer, "_x%04X_", static_cast<unsigned>(c));
            out.append(QLatin1StringView(buffer));
        } else {
            out.append(text[i]);
        }
    }
    return out;
}

void XlsxCellReader::Start(const QXmlStreamAttributes& attributes) {
    column = 0;
    overlong = false;
    row = 0;
    kind = XlsxCellKind::Number;
    content = false;
    value = StaEmptyCell;
    sharedString = -1;
    formula = false;
    sharedFormulaMaster = false;
    sharedFormulaDependent = false;
    sharedFormulaIndex.clear();
    // parts_ is not cleared: StartChild fills the entry of a depth before the children at the next
    // depth read it.
    collectDepth_ = 0;
    valueText_.truncate(0); // keeps its storage for the next cell
    inlineText_.truncate(0);
    hasValue_ = false;
    hasInline_ = false;
    for (const QXmlStreamAttribute& a : attributes) {
        // The cell's own attributes have no prefix and so no namespace; a prefixed one with the
        // same local name must not be mistaken for them.
        if (!a.namespaceUri().isEmpty()) {
            continue;
        }
        if (a.name() == u"r") {
            // A reference that does not parse counts as absent, with both numbers back at 0.
            if (!XlsxParseCellRef(a.value(), column, row)) {
                column = 0;
                row = 0;
            }
        } else if (a.name() == u"t") {
            // A missing or unrecognized type leaves the kind at Number, which is also the format's
            // default.
            const QStringView t = a.value();
            if (t == u"s") {
                kind = XlsxCellKind::SharedString;
            } else if (t == u"inlineStr") {
                kind = XlsxCellKind::InlineString;
            } else if (t == u"str") {
                kind = XlsxCellKind::FormulaString;
            } else if (t == u"b") {
                kind = XlsxCellKind::Boolean;
            } else if (t == u"e") {
                kind = XlsxCellKind::Error;
            } else if (t == u"d") {
                kind = XlsxCellKind::Date;
            }
        }
    }
}

// Classifies a child by its local name and its parent's Part, kept in parts_ by depth. So a <t> in
// <is> or in its <r> is collected, while a <t> under <rPh>, the phonetic reading, is not.
void XlsxCellReader::StartChild(QStringView, QStringView localName, int depth,
                                const QXmlStreamAttributes& attributes) {
    // Collected text sits at depth 1 to 3 (<v>, <is><t>, <is><r><t>), so the depths ignored here
    // hold none of it.
    if (depth < 1 || depth >= MaxDepth) {
        return;
    }
    Part part = Part::Other;
    const Part parent = depth > 1 ? parts_[depth - 1] : Part::Other;
    if (depth == 1 && localName == u"v") {
        part = Part::V;
        hasValue_ = true;
        collectDepth_ = depth;
    } else if (depth == 1 && localName == u"f") {
        part = Part::F;
        formula = true;
        const bool shared = attributes.value(QString(), QStringLiteral("t")) == u"shared";
        const bool hasRef = attributes.hasAttribute(QString(), QStringLiteral("ref"));
        sharedFormulaMaster = shared && hasRef;
        sharedFormulaDependent = shared && !hasRef;
        sharedFormulaIndex = attributes.value(QString(), QStringLiteral("si")).toString();
    } else if (depth == 1 && localName == u"is") {
        part = Part::Is;
        hasInline_ = true;
    } else if (parent == Part::Is && localName == u"r") {
        part = Part::R;
    } else if (parent == Part::Is && localName == u"rPh") {
        part = Part::RPh;
    } else if ((parent == Part::Is || parent == Part::R) && localName == u"t") {
        part = Part::T;
        collectDepth_ = depth;
    }
    parts_[depth] = part;
}

void XlsxCellReader::EndChild(int depth) {
    // The end of an element nested deeper leaves collection running; only the collecting element's
    // own end stops it.
    if (depth == collectDepth_) {
        collectDepth_ = 0;
    }
}

void XlsxCellReader::Characters(QStringView text) {
    if (collectDepth_ == 0) {
        return;
    }
    QString& into = parts_[collectDepth_] == Part::V ? valueText_ : inlineText_;
    // The limit applies to each buffer separately and is tested before the append, so neither
    // grows beyond it. The pieces of a rich text are joined: runs "Ab" and "c" give "Abc".
    if (into.size() + text.size() > WorkbookMaxTextChars) {
        overlong = true;
        return;
    }
    into.append(text);
}

void XlsxCellReader::Finish(bool date1904) {
    const bool hasText = hasValue_ && !valueText_.isEmpty();
    // An inline string counts as content even when its text is empty, whereas an empty <v> alone
    // does not.
    content = formula || hasText || (kind == XlsxCellKind::InlineString && hasInline_);
    value = StaEmptyCell;
    // A formula without a cached result leaves here with content true and value empty.
    if (!hasText) {
        return;
    }
    double parsed = 0;
    switch (kind) {
    case XlsxCellKind::Number:
        if (WorkbookParseNumber(valueText_, parsed)) {
            value = parsed;
        }
        break;
    case XlsxCellKind::Boolean:
        if (valueText_ == u"1" || valueText_ == u"true") {
            value = 1;
        } else if (valueText_ == u"0" || valueText_ == u"false") {
            value = 0;
        }
        break;
    case XlsxCellKind::Date:
        if (WorkbookParseIsoDateTime(valueText_, parsed)) {
            // The parsed date counts days from 1970-01-01: 1970-01-02 is 1, and its serial number
            // is 1 + 25569 = 25570, or 24108 in a 1904 workbook.
            value = parsed - (date1904 ? Epoch1904 : Epoch1900);
        }
        break;
    case XlsxCellKind::SharedString:
        // Only whole indexes from 0 to 2^31 - 1 pass; "-1" or "3.5" leaves sharedString at -1. The
        // range is checked before the cast, which is undefined for a double that does not fit.
        if (WorkbookParseNumber(valueText_, parsed) && parsed >= 0 && parsed < 2147483648.0 &&
            parsed == std::floor(parsed)) {
            sharedString = static_cast<std::int64_t>(parsed);
        }
        break;
    // Texts and errors keep value empty; their characters stay in valueText_ or inlineText_ for
    // NameText.
    default:
        break;
    }
}

QString XlsxCellReader::NameText() const {
    switch (kind) {
    case XlsxCellKind::InlineString:
        return XlsxDecodeEscapes(inlineText_);
    case XlsxCellKind::FormulaString:
    case XlsxCellKind::Error:
        return XlsxDecodeEscapes(valueText_);
    default:
        // Numbers, booleans and dates give the text of their numeric value, so Finish must have
        // run. A shared string has no number and gives an empty text; its caller looks the name up
        // by sharedString.
        if (std::isnan(value)) {
            return {};
        }
        return WorkbookNumberText(value);
    }
}
