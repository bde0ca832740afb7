/*
 * Converts between the text found in workbook files and numbers, cell references, dates and
 * durations. Parsers return false for text they do not accept, and most work on a position that
 * small helpers move forward. WorkbookParseNumber is the common base: seconds, duration amounts
 * and column spans all end up in it. Dates and durations both come out in days, with the time of
 * day as a fraction.
 */
#include "WorkbookNumbers.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>

namespace {

// These four are the whole of XML's white space. Others, such as a no-break space, are not trimmed
// and make the parsers refuse the text.
bool IsXmlSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

QStringView Trimmed(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsXmlSpace(text[begin].unicode())) {
        ++begin;
    }
    while (end > begin && IsXmlSpace(text[end - 1].unicode())) {
        --end;
    }
    return text.mid(begin, end - begin);
}

// Copies ASCII text into `out`; false when it is too long or holds anything else.
template <std::size_t N>
bool ToAscii(QStringView text, char (&out)[N], std::size_t& length) {
    if (static_cast<std::size_t>(text.size()) >= N) {
        return false;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80) {
            return false;
        }
        out[i] = static_cast<char>(c);
    }
    length = static_cast<std::size_t>(text.size());
    return true;
}

// A run of decimal digits as an unsigned number; false when empty or too long.
bool Digits(QStringView text, qsizetype& pos, qsizetype minCount, qsizetype maxCount,
            std::int64_t& value) {
    value = 0;
    qsizetype count = 0;
    // Stopping at maxCount bounds the value and leaves further digits for the caller to trip over.
    // The position moves even when too few digits are found.
    while (pos < text.size() && count < maxCount && text[pos] >= u'0' && text[pos] <= u'9') {
        value = value * 10 + (text[pos].unicode() - u'0');
        ++pos;
        ++count;
    }
    return count >= minCount;
}

// A leading '-', passed over.
bool MinusSign(QStringView text, qsizetype& pos) {
    if (pos < text.size() && text[pos] == u'-') {
        ++pos;
        return true;
    }
    return false;
}

// Seconds with an optional fraction ("05", "05.25"), exactly as a decimal number reads.
bool Seconds(QStringView text, qsizetype& pos, double& seconds) {
    const qsizetype begin = pos;
    // Takes digits and points without judging them; a run such as 1.2.3 is refused by
    // WorkbookParseNumber, which must use up its whole input.
    while (pos < text.size() && ((text[pos] >= u'0' && text[pos] <= u'9') || text[pos] == u'.')) {
        ++pos;
    }
    return pos > begin && WorkbookParseNumber(text.mid(begin, pos - begin), seconds);
}

} // namespace

bool WorkbookParseNumber(QStringView text, double& value) {
    text = Trimmed(text);
    // from_chars accepts a leading minus but no plus, so the plus is removed here. The second sign
    // check keeps +-5 from then passing as -5.
    if (!text.isEmpty() && text[0] == u'+') {
        text = text.mid(1);
        if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+')) {
            return false;
        }
    }
    char buffer[400];
    std::size_t length = 0;
    if (text.isEmpty() || !ToAscii(text, buffer, length)) {
        return false;
    }
    // from_chars would also take "inf" and "nan", which are no spreadsheet numbers.
    for (std::size_t i = 0; i < length; ++i) {
        const char c = buffer[i];
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+')) {
            return false;
        }
    }
    double parsed = 0;
    const auto [end, ec] = std::from_chars(buffer, buffer + length, parsed);
    // The number must reach the end of the text, so 1-2 and 3e are refused although their
    // beginnings would parse.
    if (end != buffer + length || (ec != std::errc{} && ec != std::errc::result_out_of_range)) {
        return false;
    }
    if (ec == std::errc::result_out_of_range) {
        // Underflow reads as zero of the right sign; overflow is no finite number.
        if (std::strpbrk(buffer, "eE") == nullptr) {
            return false;
        }
        const char* e = std::strpbrk(buffer, "eE");
        if (e[1] != '-') {
            return false;
        }
        parsed = buffer[0] == '-' ? -0.0 : 0.0;
    }
    value = parsed;
    return true;
}

std::size_t WorkbookFormatNumber(double value, char* buffer) {
    // to_chars without a precision writes the shortest text that reads back as the same double,
    // whatever the locale. It adds no terminator, so callers must use the returned length.
    const auto result = std::to_chars(buffer, buffer + WorkbookNumberChars, value);
    return static_cast<std::size_t>(result.ptr - buffer);
}

QString WorkbookNumberText(double value) {
    char buffer[WorkbookNumberChars];
    return QString::fromLatin1(buffer, static_cast<qsizetype>(WorkbookFormatNumber(value, buffer)));
}

bool XlsxParseColumn(QStringView text, std::int64_t& column) {
    column = 0;
    // Three letters are enough for the last column, XFD: 24 * 676 + 6 * 26 + 4 = 16384. The limit
    // also keeps the sum small.
    if (text.isEmpty() || text.size() > 3) {
        return false;
    }
    for (const QChar ch : text) {
        char16_t c = ch.unicode();
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - u'a' + u'A');
        }
        if (c < u'A' || c > u'Z') {
            return false;
        }
        column = column * 26 + (c - u'A' + 1);
    }
    return column <= WorkbookMaxColumns;
}

bool XlsxParseCellRef(QStringView text, std::int64_t& column, std::int64_t& row) {
    text = Trimmed(text);
    qsizetype letters = 0;
    // isLetter accepts letters of any script; XlsxParseColumn then refuses those outside A to Z.
    while (letters < text.size() && text[letters].isLetter()) {
        ++letters;
    }
    if (!XlsxParseColumn(text.left(letters), column)) {
        return false;
    }
    qsizetype pos = letters;
    // An eighth digit stays unread, so the position falls short of the end and the reference is
    // refused. A dollar sign fails as well, being neither letter nor digit.
    if (!Digits(text, pos, 1, 7, row) || pos != text.size()) {
        return false;
    }
    return row >= 1 && row <= WorkbookMaxRows;
}

// Expects a column of at least 1 and room for 16 characters, and writes no terminator.
std::size_t XlsxFormatCellRef(std::int64_t column, std::int64_t row, char* buffer) {
    char letters[4];
    std::size_t n = 0;
    while (column > 0 && n < sizeof letters) {
        // There is no zero digit, so one is taken off before each division. Column 28 gives 27,
        // hence B and 1 left over, then 0, hence A; the letters come out last first and are
        // reversed below.
        --column;
        letters[n++] = static_cast<char>('A' + column % 26);
        column /= 26;
    }
    std::size_t length = 0;
    while (n > 0) {
        buffer[length++] = letters[--n];
    }
    const auto result = std::to_chars(buffer + length, buffer + 16, row);
    return static_cast<std::size_t>(result.ptr - buffer);
}

std::int64_t WorkbookDaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    using namespace std::chrono;
    // Days count from 1 January 1970, which is 0; earlier dates are negative.
    const sys_days d = std::chrono::year{static_cast<int>(year)} / std::chrono::month{month} /
                       std::chrono::day{day};
    return d.time_since_epoch().count();
}

bool WorkbookParseIsoDateTime(QStringView text, double& days) {
    text = Trimmed(text);
    qsizetype pos = 0;
    const bool negative = MinusSign(text, pos);
    std::int64_t year = 0, month = 0, day = 0;
    // The checks run from left to right, and each separator is passed over as it is compared, so
    // their order is the order of the text.
    if (!Digits(text, pos, 4, 6, year) || pos >= text.size() || text[pos++] != u'-' ||
        !Digits(text, pos, 2, 2, month) || pos >= text.size() || text[pos++] != u'-' ||
        !Digits(text, pos, 2, 2, day)) {
        return false;
    }
    if (negative) {
        year = -year;
    }
    const std::chrono::year_month_day ymd{std::chrono::year{static_cast<int>(year)},
                                          std::chrono::month{static_cast<unsigned>(month)},
                                          std::chrono::day{static_cast<unsigned>(day)}};
    // Refuses dates such as 30 February, which the conversion to days would otherwise carry over
    // into March.
    if (!ymd.ok()) {
        return false;
    }
    double seconds = 0;
    if (pos < text.size() && text[pos] == u'T') {
        ++pos;
        std::int64_t hour = 0, minute = 0;
        double second = 0;
        if (!Digits(text, pos, 2, 2, hour) || pos >= text.size() || text[pos++] != u':' ||
            !Digits(text, pos, 2, 2, minute)) {
            return false;
        }
        if (pos < text.size() && text[pos] == u':') {
            ++pos;
            if (!Seconds(text, pos, second)) {
                return false;
            }
        }
        // Hour 24 and a leap second's 60 are accepted; the sum carries them into the next day or
        // minute.
        if (hour > 24 || minute > 59 || second >= 61) {
            return false;
        }
        seconds = static_cast<double>(hour * 3600 + minute * 60) + second;
    }
    // A zone suffix: Z, +hh:mm or -hh:mm.
    if (pos < text.size()) {
        // The zone is only checked for its form and does not shift the result: the time stays as
        // written.
        const QStringView zone = text.mid(pos);
        if (!(zone == u"Z" || ((zone[0] == u'+' || zone[0] == u'-') && zone.size() <= 6))) {
            return false;
        }
    }
    const std::int64_t whole =
        WorkbookDaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // 1970-01-02T12:00 gives 1 + 43200 / 86400 = 1.5.
    days = static_cast<double>(whole) + seconds / 86400.0;
    return true;
}

bool WorkbookParseIsoDuration(QStringView text, double& days) {
    text = Trimmed(text);
    qsizetype pos = 0;
    const bool negative = MinusSign(text, pos);
    if (pos >= text.size() || text[pos++] != u'P') {
        return false;
    }
    double total = 0; // seconds
    bool inTime = false;
    bool any = false;
    while (pos < text.size()) {
        if (text[pos] == u'T') {
            if (inTime) {
                return false;
            }
            inTime = true;
            ++pos;
            continue;
        }
        double number = 0;
        // Each amount needs a unit after it, so a number at the very end is refused.
        if (!Seconds(text, pos, number) || pos >= text.size()) {
            return false;
        }
        const char16_t unit = text[pos++].unicode();
        if (!inTime && unit == u'D') {
            total += number * 86400.0;
        } else if (!inTime && (unit == u'Y' || unit == u'M')) {
            // Years and months have no fixed length in days, so only a zero amount can be
            // converted. The letter M means months before the T and minutes after it: PT1H30M is
            // 5400 seconds, or 0.0625 days.
            if (number != 0) {
                return false;
            }
        } else if (inTime && unit == u'H') {
            total += number * 3600.0;
        } else if (inTime && unit == u'M') {
            total += number * 60.0;
        } else if (inTime && unit == u'S') {
            total += number;
        } else {
            return false;
        }
        any = true;
    }
    // At least one amount is required, so a bare P or PT is no duration.
    if (!any) {
        return false;
    }
    days = (negative ? -total : total) / 86400.0;
    return true;
}

// Reduces a list of ranges to its outer bounds: 1:3 6:9 gives 1 and 9, without the hole between.
// Text without a range returns false, and after a bad range the outputs may hold bounds from those
// before it.
bool XlsxParseSpans(QStringView spans, std::int64_t& first, std::int64_t& last) {
    first = 0;
    last = 0;
    for (const QStringView range : spans.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype colon = range.indexOf(u':');
        double a = 0, b = 0;
        if (colon < 0 || !WorkbookParseNumber(range.left(colon), a) ||
            !WorkbookParseNumber(range.mid(colon + 1), b) || a < 1 || b < a ||
            b > static_cast<double>(WorkbookMaxColumns)) {
            return false;
        }
        // Zero means that no range has been seen yet, which works because accepted columns start
        // at 1.
        first = first == 0 ? static_cast<std::int64_t>(a)
                           : std::min(first, static_cast<std::int64_t>(a));
        last = std::max(last, static_cast<std::int64_t>(b));
    }
    return first != 0;
}
