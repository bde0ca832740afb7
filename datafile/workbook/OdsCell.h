// What one cell of an .ods table holds, fed token by token, so that loading (from the live
// reader) and saving (from a held copy of the row) read a cell the same way.
//
// A cell reads as a number when it holds one: a float, percentage or currency value, the cached
// value of a formula, a boolean (1 or 0), a date (its serial day number from the document's
// null date) or a time (in days). Text, errors and empty cells read as empty (NaN).
#pragma once

#include <QString>
#include <QStringView>
#include <QXmlStreamAttributes>

#include <cstdint>

class OdsCellReader {
public:
    // At the cell's start element (table:table-cell or table:covered-table-cell).
    void Start(const QXmlStreamAttributes& attributes);
    // Elements and text inside the cell; depth 1 is a child of the cell.
    void StartChild(QStringView namespaceUri, QStringView localName, int depth,
                    const QXmlStreamAttributes& attributes);
    void EndChild(int depth);
    void Characters(QStringView text);
    // At the cell's end; `nullDate` is serial day 0 as days since 1970-01-01.
    void Finish(double nullDate);

    std::int64_t repeat = 1; // table:number-columns-repeated
    bool content = false;    // a value, a formula or text
    double value = 0;        // NaN when it holds no number
    bool formula = false;
    bool overlong = false; // its text went beyond WorkbookMaxTextChars (the rest dropped)

    // The text a header cell gives as a variable name.
    QString NameText() const;

private:
    void Append(QStringView text);

    enum class ValueType : std::uint8_t { None, Number, Date, Time, Boolean, String, Other };
    ValueType type_ = ValueType::None;
    QString valueText_; // office:value, office:date-value ... as the type says
    QString stringValue_;
    bool hasStringValue_ = false;
    QString text_; // the paragraphs, joined by line breaks
    bool anyParagraph_ = false;
    int paragraphDepth_ = 0; // depth of the open text:p or text:h, 0 outside
    int skipDepth_ = 0;      // depth of a note or annotation whose text is not the cell's
};

// The serial day 0 that ODS uses when the document names none: 1899-12-30.
double OdsDefaultNullDate();
