/*
 * Turns the XML tokens of one spreadsheet cell into a number, a text and a few flags. Start clears
 * what the last cell left and takes in the attributes, StartChild, EndChild and Characters gather
 * the paragraph text while two depth marks decide which text counts, and Finish converts the kept
 * attribute text to a value. The calls must come in that order for each cell, as content and
 * value, and with them NameText, are settled only by Finish.
 */
#include "OdsCell.h"

#include "DataTable.h"
#include "OdsNames.h"
#include "WorkbookLimits.h"
#include "WorkbookNumbers.h"

#include <algorithm>
#include <cmath>

double OdsDefaultNullDate() {
    // Counted from 1970-01-01, so the result is negative: -25569.
    return static_cast<double>(WorkbookDaysFromCivil(1899, 12, 30));
}

void OdsCellReader::Start(const QXmlStreamAttributes& attributes) {
    repeat = 1;
    content = false;
    value = StaEmptyCell;
    formula = false;
    overlong = false;
    type_ = ValueType::None;
    valueText_.truncate(0); // keeps its storage for the next cell
    stringValue_.clear();
    hasStringValue_ = false;
    text_.truncate(0);
    anyParagraph_ = false;
    paragraphDepth_ = 0;
    skipDepth_ = 0;
    QStringView valueType;
    QStringView numberValue, dateValue, timeValue, booleanValue;
    // Attributes may come in any order, so the candidate values are only noted here and the choice
    // waits until the type is known.
    for (const QXmlStreamAttribute& a : attributes) {
        const QStringView ns = a.namespaceUri();
        const QStringView name = a.name();
        if (ns == OdsOfficeNs) {
            if (name == u"value-type") {
                valueType = a.value();
            } else if (name == u"value") {
                numberValue = a.value();
            } else if (name == u"date-value") {
                dateValue = a.value();
            } else if (name == u"time-value") {
                timeValue = a.value();
            } else if (name == u"boolean-value") {
                booleanValue = a.value();
            } else if (name == u"string-value") {
                stringValue_ = a.value().toString();
                hasStringValue_ = true;
            }
        } else if (ns == OdsTableNs) {
            if (name == u"number-columns-repeated") {
                double n = 0;
                // A count of "3" gives 3, while "0" or unreadable text gives 1. The cap of 1e9
                // keeps the cast to an integer in range.
                repeat = WorkbookParseNumber(a.value(), n) && n >= 1
                             ? static_cast<std::int64_t>(std::min(n, 1e9))
                             : 1;
            } else if (name == u"formula") {
                formula = true;
            }
        }
    }
    if (valueType.isEmpty() || valueType == u"void") {
        type_ = ValueType::None;
    } else if (valueType == u"float" || valueType == u"percentage" || valueType == u"currency") {
        type_ = ValueType::Number;
        valueText_ = numberValue.toString();
    } else if (valueType == u"date") {
        type_ = ValueType::Date;
        valueText_ = dateValue.toString();
    } else if (valueType == u"time") {
        type_ = ValueType::Time;
        valueText_ = timeValue.toString();
    } else if (valueType == u"boolean") {
        type_ = ValueType::Boolean;
        valueText_ = booleanValue.toString();
    } else if (valueType == u"string") {
        type_ = ValueType::String;
    } else {
        type_ = ValueType::Other;
    }
}

void OdsCellReader::StartChild(QStringView namespaceUri, QStringView localName, int depth,
                               const QXmlStreamAttributes& attributes) {
    // Inside a skipped element nothing may open a paragraph or add text, until EndChild meets the
    // depth at which the skipping began.
    if (skipDepth_ != 0) {
        return;
    }
    if (depth == 1) {
        if (namespaceUri == OdsTextNs && (localName == u"p" || localName == u"h")) {
            // The break goes before each paragraph but the first, so "a" and "b" give "a\nb" with
            // none at the end. An empty first paragraph counts too.
            if (anyParagraph_) {
                Append(u"\n");
            }
            anyParagraph_ = true;
            paragraphDepth_ = depth;
        } else {
            // Comments (office:annotation), frames and the like are not the cell's text.
            skipDepth_ = depth;
        }
        return;
    }
    if (paragraphDepth_ == 0) {
        return;
    }
    if (namespaceUri == OdsTextNs) {
        if (localName == u"s") {
            double n = 1;
            const QStringView c = attributes.value(OdsTextNs.toString(), QStringLiteral("c"));
            if (!c.isEmpty() && (!WorkbookParseNumber(c, n) || n < 1)) {
                n = 1;
            }
            // One element stands for a run of spaces: c="3" adds three, no count adds one. The cap
            // of 1000 bounds the string built here, before Append can weigh its length.
            Append(QString(static_cast<qsizetype>(std::min(n, 1000.0)), u' '));
        } else if (localName == u"tab") {
            Append(u"\t");
        } else if (localName == u"line-break") {
            Append(u"\n");
        } else if (localName == u"note" || localName == u"ruby-text") {
            skipDepth_ = depth;
        }
    } else if (namespaceUri == OdsOfficeNs && localName == u"annotation") {
        skipDepth_ = depth;
    }
}

void OdsCellReader::EndChild(int depth) {
    // With a paragraph at depth 1 and a note at depth 2, the end at 2 only stops the skipping, and
    // the paragraph's later text counts again. This needs the same depth numbers that StartChild
    // was given.
    if (depth == skipDepth_) {
        skipDepth_ = 0;
    } else if (depth == paragraphDepth_) {
        paragraphDepth_ = 0;
    }
}

void OdsCellReader::Characters(QStringView text) {
    if (paragraphDepth_ != 0 && skipDepth_ == 0) {
        Append(text);
    }
}

void OdsCellReader::Append(QStringView text) {
    // The piece that would pass the bound is left out whole, not cut to fit.
    if (text_.size() + text.size() > WorkbookMaxTextChars) {
        overlong = true;
        return;
    }
    text_.append(text);
}

void OdsCellReader::Finish(double nullDate) {
    // A typed cell whose value can't be parsed still counts as content, though its value stays
    // empty.
    content = type_ != ValueType::None || formula || !text_.isEmpty();
    value = StaEmptyCell;
    double parsed = 0;
    switch (type_) {
    case ValueType::Number:
        if (WorkbookParseNumber(valueText_, parsed)) {
            value = parsed;
        }
        break;
    case ValueType::Date:
        if (WorkbookParseIsoDateTime(valueText_, parsed)) {
            // Both numbers count days from 1970-01-01: 1900-01-01 is -25567, and less the default
            // null date of -25569 it becomes serial day 2.
            value = parsed - nullDate;
        }
        break;
    case ValueType::Time:
        if (WorkbookParseIsoDuration(valueText_, parsed)) {
            value = parsed;
        }
        break;
    case ValueType::Boolean:
        if (valueText_ == u"true" || valueText_ == u"1") {
            value = 1;
        } else if (valueText_ == u"false" || valueText_ == u"0") {
            value = 0;
        }
        break;
    default:
        break;
    }
}

QString OdsCellReader::NameText() const {
    // A number wins over the displayed text, so a header cell holding 2020 is named from its
    // value, however it was formatted.
    if (!std::isnan(value)) {
        return WorkbookNumberText(value);
    }
    if (hasStringValue_) {
        return stringValue_;
    }
    return text_;
}
