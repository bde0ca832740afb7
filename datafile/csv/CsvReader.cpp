/*
 * Loads a CSV into a DataTable in two passes over the same input. StartAndEncoding scans it once
 * to settle the encoding and count the records; Run then scans again from the same offset, giving
 * the first record to Header, letting Allocate reserve the cells, and passing later records to
 * Case or counting them as blanks for EmptyCases. Loader carries the state between these steps, so
 * their order is fixed: Allocate needs the names and the record count, and the cell fillers need
 * its columns. A failing step leaves its message and status in the result, and ReadCsv then drops
 * the table.
 */
#include "CsvReader.h"

#include "CsvNumberText.h"
#include "CsvScanner.h"
#include "FileMessages.h"
#include "StaFormat.h"
#include "TextEcho.h"
#include "TextEncoding.h"
#include "Windows1250.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

std::string Echo(const std::string& field, bool windows1250) {
    return "„" + EchoText(windows1250 ? Windows1250ToUtf8(field) : field) + "”";
}

std::string Place(std::uint64_t line, std::size_t column) {
    return "a(z) " + std::to_string(line) + ". sor " + std::to_string(column) + ". oszlopában";
}

// The physical line of a byte offset, for the first byte that is not UTF-8.
std::uint64_t LineOf(CsvInput& input, std::uint64_t offset) {
    std::uint64_t line = 1;
    std::vector<char> buffer(1 << 16);
    bool carriageReturn = false;
    for (std::uint64_t at = 0; at < offset;) {
        const long n = input.ReadAt(
            at, buffer.data(),
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), offset - at)));
        if (n <= 0) {
            break;
        }
        for (long i = 0; i < n; ++i) {
            const char c = buffer[static_cast<std::size_t>(i)];
            if (carriageReturn && c != '\n') {
                ++line;
            }
            carriageReturn = c == '\r';
            line += c == '\n';
        }
        at += static_cast<std::uint64_t>(n);
    }
    return line + (carriageReturn ? 1 : 0);
}

// What the first pass learns: how the bytes are encoded and how many records there are.
struct Survey {
    Utf8Census census;
    std::uint64_t records = 0;
    std::uint64_t blankRecords = 0;
};

class Loader {
public:
    Loader(CsvInput& input, CsvReadResult& result)
        : input_(input)
        , result_(result) {}

    bool Run();

private:
    bool Fail(std::string message, StaStatus status = StaErrIo) {
        result_.error = std::move(message);
        result_.status = status;
        result_.problem =
            status == StaErrMemory ? FileProblem::OutOfMemory : FileProblem::NotDataFile;
        return false;
    }
    bool ReadFailure(int error) {
        Fail("a fájl nem olvasható: " + FileMessage::SystemReason(error));
        // Must follow Fail, which has just set NotDataFile; the errno gives a more exact problem.
        result_.problem = FileMessage::SystemProblem(error);
        return false;
    }
    bool ScanFailure(const CsvScanner& scanner) {
        // The scanner's error text is empty after a failed read, so the errno has to be looked at
        // first.
        if (scanner.SystemError() != 0) {
            return ReadFailure(scanner.SystemError());
        }
        return Fail(scanner.Error());
    }
    bool StartAndEncoding();
    bool Header(const CsvRecord& header);
    bool Allocate();
    bool Case(const CsvRecord& record);
    void EmptyCases(std::uint64_t count);
    void FinishDialect();

    CsvInput& input_;
    CsvReadResult& result_;
    std::uint64_t start_ = 0;
    char separator_ = ';';
    bool windows1250_ = false;
    Survey survey_;
    // Points into result_.table; null until Allocate has succeeded.
    std::vector<DataColumn>* columns_ = nullptr;
    std::int64_t cases_ = 0;
    // What the fields looked like, to write new ones the same way.
    std::uint64_t numbers_ = 0, quotedNumbers_ = 0, empties_ = 0, quotedEmpties_ = 0;
    std::uint64_t commas_ = 0, points_ = 0;
    // Starts true because Header narrows it with each name: one unquoted name makes it false for
    // good.
    bool namesQuoted_ = true;
};

bool Loader::StartAndEncoding() {
    char head[4] = {};
    const long n = input_.ReadAt(0, head, sizeof head);
    if (n < 0) {
        return ReadFailure(errno);
    }
    const std::string_view start(head, static_cast<std::size_t>(n));
    if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) {
        return Fail("a fájl UTF-16 kódolású szöveg, ezt a program nem olvassa; mentse el "
                    "UTF-8 kódolású CSV-ként, vagy .xlsx vagy .ods formában");
    }
    const bool bom = start.starts_with(Utf8Bom);
    start_ = bom ? Utf8Bom.size() : 0;
    // Comes after the BOM is skipped and before the scan, since the scanner splits by this
    // character.
    separator_ = DetectCsvSeparator(input_, start_);

    // The census starts after the BOM, so its offsets are relative to start_, which is added back
    // for the error message below.
    CsvScanner scanner(input_, start_, separator_, false, &survey_.census);
    CsvRecord record;
    while (scanner.Next(record)) {
        ++survey_.records;
        survey_.blankRecords += record.Blank();
    }
    if (scanner.Failed()) {
        return ScanFailure(scanner);
    }
    survey_.census.Finish();
    switch (DecideTextEncoding(survey_.census)) {
    case TextEncoding::Utf8:
        result_.original.dialect.encoding = bom ? CsvEncoding::Utf8WithBom : CsvEncoding::Utf8;
        break;
    case TextEncoding::Windows1250:
        if (bom) {
            break; // declared UTF-8 but is not: damaged
        }
        // Returns before the invalid byte test below, which these bytes would fail as UTF-8.
        windows1250_ = true;
        result_.encodingGuessed = true;
        result_.original.dialect.encoding = CsvEncoding::Windows1250;
        return true;
    case TextEncoding::DamagedUtf8:
        break;
    }
    // A UTF-8 verdict passes here only without invalid bytes; damaged text, or a BOM followed by
    // windows-1250 bytes, goes on to the error.
    if (survey_.census.InvalidBytes() == 0) {
        return true;
    }
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", survey_.census.FirstInvalidByte());
    return Fail("a fájl UTF-8 kódolású, de a(z) " +
                std::to_string(LineOf(input_, start_ + survey_.census.FirstInvalidOffset())) +
                ". sorában érvénytelen bájt (" + byte + ") áll; mentse el újra UTF-8 kódolással");
}

bool Loader::Header(const CsvRecord& header) {
    if (header.count > static_cast<std::size_t>(StaMaxVariables)) {
        return Fail("túl sok oszlop (" + std::to_string(header.count) + "); legfeljebb " +
                    std::to_string(StaMaxVariables) + " változó lehet");
    }
    for (std::size_t v = 0; v < header.count; ++v) {
        const CsvField& field = header.fields[v];
        const std::string& name = field.value;
        // The limit holds for the name as stored and written again: UTF-8, where a
        // windows-1250 letter may take two or three bytes.
        std::string stored = windows1250_ ? Windows1250ToUtf8(name) : name;
        // In windows-1250 a name of 600 letters "á" is 600 bytes in the file but 1200 as stored,
        // so it is refused.
        if (field.tooLong || stored.size() > CsvMaxNameBytes) {
            return Fail("a(z) " + std::to_string(v + 1) + ". oszlop neve (" +
                        Echo(name, windows1250_) + ") túl hosszú: legfeljebb " +
                        std::to_string(CsvMaxNameBytes) + " bájt lehet");
        }
        if (name.find('\0') != std::string::npos) {
            return Fail("a(z) " + std::to_string(v + 1) + ". oszlop nevében NUL (0) bájt áll (" +
                        Echo(name, windows1250_) + ")");
        }
        namesQuoted_ = namesQuoted_ && field.quoted;
        result_.original.names.push_back(std::move(stored));
    }
    result_.original.dialect.separator = separator_;
    // Empty when the header is the whole input and has no line break; FinishDialect then chooses
    // one.
    result_.original.dialect.lineEnd = header.lineEnd;
    return true;
}

bool Loader::Allocate() {
    const std::size_t variables = result_.original.names.size();
    // The first pass counted the header too, hence the minus one; Run has already ruled out a
    // count of zero. Blank lines at the end are included, so this is an upper bound on the cases,
    // not their number.
    const std::uint64_t maxCases = survey_.records - 1;
    if (maxCases > static_cast<std::uint64_t>(INT32_MAX)) {
        return Fail("túl sok sor; legfeljebb " + std::to_string(INT32_MAX) + " eset lehet");
    }
    auto table = std::make_unique<DataTable>(StaDefaultBlockCases);
    // For example, 1000 cases of 5 variables need 1000 * 5 * 8 = 40,000 bytes.
    const std::uint64_t bytes = maxCases * variables * sizeof(double);
    const auto tooLarge = [&] {
        return Fail("a fájl túl nagy: " + std::to_string(maxCases) + " eset és " +
                        std::to_string(variables) + " változó adatai nem férnek el a memóriában",
                    StaErrMemory);
    };
    if (!StaFitsInMemory(bytes)) {
        return tooLarge();
    }
    // Reserving everything here brings a memory shortage to light before the second pass, and
    // spares the columns from regrowing as cells are added.
    try {
        std::vector<DataColumn>& columns = table->Columns();
        columns.resize(variables);
        for (std::size_t v = 0; v < variables; ++v) {
            columns[v].name = result_.original.names[v];
            // Ids are the column's position in the file plus one; the writer subtracts one to find
            // the original field again.
            columns[v].storageId = static_cast<std::int64_t>(v) + 1;
            columns[v].cells.reserve(maxCases);
        }
    } catch (const std::bad_alloc&) {
        return tooLarge();
    }
    result_.table = std::move(table);
    // Taken after the move: the table itself stays where it is on the heap, so the pointer holds
    // as long as the result keeps the table.
    columns_ = &result_.table->Columns();
    return true;
}

// Adds the same number of empty cells to each column, so that the columns stay equally long. The
// cells count as unquoted empties: 3 blank lines in a file of 4 columns add 12 to empties_ and
// nothing to quotedEmpties_, which alone makes quoteEmpty false.
void Loader::EmptyCases(std::uint64_t count) {
    for (DataColumn& column : *columns_) {
        column.cells.insert(column.cells.end(), count, StaEmptyCell);
    }
    cases_ += static_cast<std::int64_t>(count);
    empties_ += count * columns_->size();
}

// Adds one cell to each column, or fails. A failure midway leaves the columns with unequal
// lengths, which is why the table must not be used afterwards.
bool Loader::Case(const CsvRecord& record) {
    const std::size_t variables = columns_->size();
    if (record.count != variables) {
        return Fail("a(z) " + std::to_string(record.line) + ". sorban " +
                    std::to_string(record.count) + " mező van, a fejlécben " +
                    std::to_string(variables));
    }
    for (std::size_t v = 0; v < variables; ++v) {
        const CsvField& field = record.fields[v];
        if (field.tooLong) {
            // Saving keeps a text field as it is, which needs all of it.
            return Fail(Place(record.line, v + 1) + " álló mező túl hosszú: legfeljebb " +
                        std::to_string(CsvMaxFieldBytes) + " bájt lehet");
        }
        const CellNumber number = ParseCellNumber(field.value);
        switch (number.status) {
        case CellNumberStatus::Ok:
            break;
        case CellNumberStatus::NotANumber:
            // Text reads as an empty cell, as a text cell of a workbook does, and saving
            // keeps it; a factor that is text fails the range test, which names its place.
            (*columns_)[v].cells.push_back(StaEmptyCell);
            // Skips the counters as well: text says nothing about how numbers or empty cells are
            // quoted.
            continue;
        case CellNumberStatus::OutOfRange:
            return Fail(Place(record.line, v + 1) + " álló szám (" +
                        Echo(field.value, windows1250_) +
                        ") kívül esik a tárolható tartományon (a 0-tól különböző számok "
                        "nagysága 4,9·10^-324 és 1,8·10^308 közé kell essen)");
        }
        (*columns_)[v].cells.push_back(number.value);
        if (std::isnan(number.value)) {
            ++empties_;
            quotedEmpties_ += field.quoted;
        } else {
            ++numbers_;
            quotedNumbers_ += field.quoted;
            // A whole number such as 12 has no decimal mark and votes for neither.
            commas_ += number.decimalMark == ',';
            points_ += number.decimalMark == '.';
        }
    }
    ++cases_;
    return true;
}

void Loader::FinishDialect() {
    CsvDialect& dialect = result_.original.dialect;
    // The majority decides: three numbers like 1,5 against one like 1.5 give a decimal comma. A
    // tie, including no marks at all, falls back on the separator, where ';' goes with the decimal
    // comma.
    if (commas_ != points_) {
        dialect.decimalComma = commas_ > points_;
    } else {
        dialect.decimalComma = separator_ == ';';
    }
    if (dialect.lineEnd.empty()) {
        dialect.lineEnd = separator_ == ';' ? "\r\n" : "\n";
    }
    dialect.quoteNames = namesQuoted_ && !result_.original.names.empty();
    // One unquoted number is enough to write new numbers without quotes; with no numbers there is
    // nothing to imitate.
    dialect.quoteNumbers = numbers_ > 0 && quotedNumbers_ == numbers_;
    dialect.quoteEmpty = empties_ > 0 && quotedEmpties_ == empties_;
}

bool Loader::Run() {
    if (!StartAndEncoding()) {
        return false;
    }
    CsvScanner scanner(input_, start_, separator_, false);
    CsvRecord record;
    if (!scanner.Next(record)) {
        if (scanner.Failed()) {
            return ScanFailure(scanner);
        }
        return Fail("a fájl üres: nincs benne fejléc a változók neveivel");
    }
    // The input held only blank lines. The second scanner cannot tell this from its first record,
    // so the counts of the first pass are used.
    if (survey_.records == survey_.blankRecords) {
        return Fail("a fájl üres: nincs benne fejléc a változók neveivel");
    }
    if (!Header(record) || !Allocate()) {
        return false;
    }
    bool finalLineEnd = !record.lineEnd.empty();
    std::uint64_t blanks = 0; // blank lines are empty cases unless nothing follows them
    while (scanner.Next(record)) {
        // Set for blank records too, because the last record of the file decides, whether or not
        // it is a case.
        finalLineEnd = !record.lineEnd.empty();
        // Blank lines are held back until a record with content follows. In "x\n1\n\n\n2\n\n" the
        // two after 1 become empty cases and the one after 2 does not, so there are 4 cases.
        if (record.Blank()) {
            ++blanks;
            continue;
        }
        if (blanks > 0) {
            EmptyCases(blanks);
            blanks = 0;
        }
        if (!Case(record)) {
            return false;
        }
    }
    // Next returns false both at the end and on failure; without this test a file cut short by a
    // read error would pass as complete.
    if (scanner.Failed()) {
        return ScanFailure(scanner);
    }
    result_.original.dialect.finalLineEnd = finalLineEnd;
    FinishDialect();
    DataTable& table = *result_.table;
    const auto blocks = static_cast<std::size_t>(table.BlockCountFor(cases_));
    for (DataColumn& column : *columns_) {
        // No block is dirty yet, which lets a rewrite copy the original text of the fields without
        // comparing values.
        column.dirtyBlocks.assign(blocks, false);
    }
    // Allocate gave out the ids 1 to n, so n + 1 is the first one free.
    table.SetLoadedShape(static_cast<std::int32_t>(cases_),
                         static_cast<std::int64_t>(columns_->size()) + 1);
    table.SetOriginalColumnCount(static_cast<std::int64_t>(columns_->size()));
    table.MarkClean();
    // A rewrite uses the origins to pair each case with its record in the old file.
    if (!table.TrackCaseOrigins()) {
        return Fail("nincs elég memória a fájl beolvasásához", StaErrMemory);
    }
    result_.original.headerOffset = start_;
    result_.original.cases = static_cast<std::int32_t>(cases_);
    // Set last: the status starts as StaErrIo, so an earlier exit cannot look like success.
    result_.status = StaOk;
    return true;
}

} // namespace

CsvReadResult ReadCsv(CsvInput& input) {
    CsvReadResult result;
    Loader loader(input, result);
    if (!loader.Run()) {
        // A failed load may have filled some columns further than others; the caller gets the
        // error without them.
        result.table.reset();
    }
    return result;
}
