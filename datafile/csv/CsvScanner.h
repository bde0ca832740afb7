// Splitting CSV bytes into records and fields, reading the input in large pieces so that a
// file of any size needs only the memory of one record. RFC 4180 quoting: a field that starts
// with a quote runs to the closing quote, "" inside it is one quote, and separators and line
// breaks inside it belong to the field; text after the closing quote is added to the field.
// Line breaks are CR LF, LF or CR.
#pragma once

#include "CsvStreams.h"

#include <cstdint>
#include <string>
#include <vector>

class Utf8Census;

struct CsvField {
    std::string value; // without the quotes, in the file's encoding
    std::string raw;   // exactly as in the file (kept only when asked for)
    bool quoted = false;
    bool tooLong = false; // longer than CsvMaxFieldBytes: value and raw are cut there
};

// Longer fields are never a number or a name, so their text need not be kept whole.
inline constexpr std::size_t CsvMaxFieldBytes = 1 << 16;

struct CsvRecord {
    std::vector<CsvField> fields; // the first `count` belong to the record; the rest are reused
    std::size_t count = 0;
    std::uint64_t line = 0; // the physical line where the record starts, from 1
    std::string lineEnd;    // "\r\n", "\n", "\r", or empty at the end of the input
    // An empty line: one empty, unquoted field.
    bool Blank() const { return count == 1 && !fields[0].quoted && fields[0].value.empty(); }
};

class CsvScanner {
public:
    // Reads from `start` (after a BOM). `census`, when given, sees every byte read.
    CsvScanner(CsvInput& input, std::uint64_t start, char separator, bool keepRaw,
               Utf8Census* census = nullptr);

    // The next record; false at the end of the input, and on failure (Failed()).
    bool Next(CsvRecord& record);

    bool Failed() const { return !error_.empty() || systemError_ != 0; }
    // A Hungarian sentence for a malformed file (an unclosed quote).
    const std::string& Error() const { return error_; }
    // errno of a failed read.
    int SystemError() const { return systemError_; }
    // The offset just after the last record read.
    std::uint64_t Offset() const { return bufferOffset_ + pos_; }

private:
    bool Fill();
    bool AtEnd();
    void Append(CsvField& field, const char* from, std::size_t n, bool toValue, bool toRaw);

    CsvInput& input_;
    char separator_;
    bool keepRaw_;
    Utf8Census* census_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::uint64_t bufferOffset_; // file offset of buffer_[0]
    bool eof_ = false;
    std::uint64_t line_ = 1;
    std::string error_;
    int systemError_ = 0;
};

// The separator that occurs most often outside quotes in the first record: ';' when it is at
// least as frequent as the others (also when none occurs: the file has one column, and a
// comma in it can only be a decimal comma), else tab or ','.
char DetectCsvSeparator(CsvInput& input, std::uint64_t start);
