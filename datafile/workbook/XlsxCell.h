// What one <c> element of an .xlsx worksheet holds, fed token by token, so that loading (from
// the live reader) and saving (from a held copy of the cell) read a cell the same way.
//
// A cell reads as a number when it holds one: a number, the cached number of a formula, a
// boolean (1 or 0), or a date (its serial day number, as the workbook counts days). Text,
// errors, formulas without a cached number and empty cells read as empty (NaN).
#pragma once

#include <QString>
#include <QStringView>
#include <QXmlStreamAttributes>

#include <cstdint>

enum class XlsxCellKind : std::uint8_t {
    Number,
    SharedString,
    InlineString,
    FormulaString,
    Boolean,
    Error,
    Date
};

class XlsxCellReader {
public:
    // At the <c> start element.
    void Start(const QXmlStreamAttributes& attributes);
    // Elements and text inside the cell; depth 1 is a child of <c>.
    void StartChild(QStringView namespaceUri, QStringView localName, int depth,
                    const QXmlStreamAttributes& attributes);
    void EndChild(int depth);
    void Characters(QStringView text);
    // At the </c> end element.
    void Finish(bool date1904);

    std::int64_t column = 0; // from the r attribute; 0 when it has none
    std::int64_t row = 0;
    XlsxCellKind kind = XlsxCellKind::Number;
    bool content = false;  // a value, a formula or text
    bool overlong = false; // its text went beyond WorkbookMaxTextChars (the rest dropped)
    double value = 0;      // NaN when it holds no number
    std::int64_t sharedString = -1;
    bool formula = false;
    bool sharedFormulaMaster = false;    // <f t="shared" ref=...>: others take its formula
    bool sharedFormulaDependent = false; // <f t="shared" si=...> without ref
    QString sharedFormulaIndex;          // si

    // The text a header cell gives as a variable name (not for shared strings).
    QString NameText() const;

private:
    enum class Part : std::uint8_t { Other, V, F, Is, R, RPh, T };
    static constexpr int MaxDepth = 16;
    Part parts_[MaxDepth] = {};
    int collectDepth_ = 0; // depth of the <t> or <v> whose text is collected, 0 for none
    QString valueText_;
    QString inlineText_;
    bool hasValue_ = false;
    bool hasInline_ = false;
};

// OOXML writes characters that XML cannot hold as _xHHHH_.
QString XlsxDecodeEscapes(QStringView text);
QString XlsxEncodeEscapes(QStringView text);
