// Number, cell-reference and date texts of the spreadsheet formats: exact decimal to double,
// the shortest text that reads back bit for bit, A1 references, ISO 8601 dates and durations.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>

// Reads an xsd:double as the exactly nearest double. Surrounding XML white space and a leading
// '+' are allowed; anything else that is not a whole finite number (also "INF", "NaN") is not.
bool WorkbookParseNumber(QStringView text, double& value);

// Shortest decimal text that reads back as exactly `value` (finite only); returns its length.
// The buffer must hold WorkbookNumberChars bytes; the text is not NUL-terminated.
inline constexpr std::size_t WorkbookNumberChars = 32;
std::size_t WorkbookFormatNumber(double value, char* buffer);
// The same as text: how every workbook writer prints a number.
QString WorkbookNumberText(double value);

// Column letters: 1 = "A", 16384 = "XFD". Rows and columns are 1-based.
inline constexpr std::int64_t WorkbookMaxRows = 1'048'576;
inline constexpr std::int64_t WorkbookMaxColumns = 16'384;
bool XlsxParseCellRef(QStringView text, std::int64_t& column, std::int64_t& row);
// Writes "B12" into the buffer (at least 16 bytes); returns its length.
std::size_t XlsxFormatCellRef(std::int64_t column, std::int64_t row, char* buffer);
// The first and last column of a row's "spans" ("1:4", or several ranges "1:2 5:9").
bool XlsxParseSpans(QStringView spans, std::int64_t& first, std::int64_t& last);
// A column reference alone ("B").
bool XlsxParseColumn(QStringView text, std::int64_t& column);

// Days since 1970-01-01 of an ISO 8601 date with an optional time ("2024-03-01",
// "2024-03-01T12:30:00.5"); a time zone suffix is ignored, as spreadsheets keep local times.
bool WorkbookParseIsoDateTime(QStringView text, double& days);
// An ISO 8601 duration in days ("PT12H30M00S", "-P1DT2H"); years and months have no fixed
// length and are refused.
bool WorkbookParseIsoDuration(QStringView text, double& days);
// Days since 1970-01-01 of a calendar date.
std::int64_t WorkbookDaysFromCivil(std::int64_t year, unsigned month, unsigned day);
