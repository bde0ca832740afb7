// How a CSV file is written: what a file was read in is kept when it is saved again, and a new
// file gets one of two dialects.
#pragma once

#include <string>

enum class CsvEncoding { Utf8, Utf8WithBom, Windows1250 };

struct CsvDialect {
    char separator = ',';
    bool decimalComma = false;
    CsvEncoding encoding = CsvEncoding::Utf8;
    std::string lineEnd = "\n";
    bool finalLineEnd = true;
    // Fields put in quotes although they need none.
    bool quoteNames = false;
    bool quoteNumbers = false;
    bool quoteEmpty = false;
    // A name the program writes that starts with =, +, -, @, tab or CR gets a leading
    // apostrophe, so that a spreadsheet shows it as text instead of running it as a formula.
    bool neutralizeFormulas = false;
};

// Exact: ",", decimal point, UTF-8 without BOM, LF; names go out as they are.
CsvDialect CsvPlainDialect();
// What a Hungarian spreadsheet opens right by double-click: ";", decimal comma, UTF-8 with a
// BOM (the BOM makes it read the file as UTF-8), CR LF, formulas neutralized.
CsvDialect CsvSpreadsheetHuDialect();

// "„;” elválasztó, tizedesvessző, UTF-8 BOM-mal, CR LF sorvég", for `info`.
std::string DescribeCsvDialect(const CsvDialect& dialect);

// Whether a text field would be taken for a formula by a spreadsheet.
bool LooksLikeFormula(const std::string& text);
