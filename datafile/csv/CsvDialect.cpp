/*
 * Provides the two ready-made dialects, words a dialect in Hungarian and tests a text for a
 * formula's first character. The plain dialect is simply the struct's defaults, so changing a
 * default there changes it too.
 */
#include "CsvDialect.h"

CsvDialect CsvPlainDialect() {
    return {};
}

CsvDialect CsvSpreadsheetHuDialect() {
    CsvDialect dialect;
    // With a decimal comma, a comma separator would split an unquoted 1,5 into two fields.
    dialect.separator = ';';
    dialect.decimalComma = true;
    dialect.encoding = CsvEncoding::Utf8WithBom;
    dialect.lineEnd = "\r\n";
    dialect.neutralizeFormulas = true;
    return dialect;
}

std::string DescribeCsvDialect(const CsvDialect& dialect) {
    std::string text = dialect.separator == '\t' ? std::string("tabulátor")
                                                 : "„" + std::string(1, dialect.separator) + "”";
    text += " elválasztó, ";
    text += dialect.decimalComma ? "tizedesvessző" : "tizedespont";
    switch (dialect.encoding) {
    case CsvEncoding::Utf8:
        text += ", UTF-8";
        break;
    case CsvEncoding::Utf8WithBom:
        text += ", UTF-8 BOM-mal";
        break;
    case CsvEncoding::Windows1250:
        text += ", windows-1250";
        break;
    }
    // Anything other than CR LF or CR is described as LF.
    text += dialect.lineEnd == "\r\n" ? ", CR LF sorvég"
            : dialect.lineEnd == "\r" ? ", CR sorvég"
                                      : ", LF sorvég";
    return text;
}

bool LooksLikeFormula(const std::string& text) {
    // Only the first character counts, so the text "-5" is a match while " =1" with a leading
    // blank is not.
    return !text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@' ||
                             text[0] == '\t' || text[0] == '\r');
}
