/*
 * Decides which format a data file has and passes the work to the backend for it.
 * RecognizeDataFile judges an existing file by its first bytes, going from sure signatures to
 * guesses, with CSV as what remains; FormatForNewFile looks only at the name. The open, create and
 * write functions trust the format they are given and do not check it against the file. In their
 * switches Sta breaks out to the SQLite call at the end.
 */
#include "DataFileFormats.h"

#include "CsvBackend.h"
#include "FileMessages.h"
#include "FileSystem.h"
#include "StaSqliteBackend.h"
#include "WorkbookBackend.h"
#include "WorkbookDetect.h"

#include <QFile>

#include <array>
#include <cstring>
#include <string_view>

namespace {

using FileMessage::Quoted;

// The tests in RecognizeDataFile see no more than this; a mark further into the file is not found.
constexpr std::size_t HeadBytes = 4096;

const char* const SaveAsAdvice = "Mentse el a táblázatkezelővel .xlsx, .ods vagy .csv formában, "
                                 "és azt nyissa meg.";

// `what` continues the sentence right after the quoted name, so it must be a phrase without a
// closing mark.
std::string Refusal(const std::string& path, const std::string& what) {
    return "A(z) " + Quoted(path) + " " + what + "; ezt a program nem olvassa. " + SaveAsAdvice;
}

std::string LowerExtension(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/a.b/terv" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    std::string extension = path.substr(dot);
    // Changes ASCII letters only, so the locale has no say and the bytes of UTF-8 letters stay as
    // they are.
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return extension;
}

// UTF-16 without a BOM: the high bytes of ASCII text are NUL, at every other position.
bool LooksLikeUtf16(std::string_view head) {
    std::size_t even = 0, odd = 0;
    for (std::size_t i = 0; i < head.size(); ++i) {
        if (head[i] == '\0') {
            (i % 2 == 0 ? even : odd) += 1;
        }
    }
    const std::size_t half = head.size() / 2;
    // One side must be at least nine tenths NUL and the other nearly free of it. "a;b\n" as
    // little-endian UTF-16 has 8 bytes, so half is 4, odd is 4 and even is 0: it passes. A block
    // of nothing but NUL has both sides equal and fails.
    return half >= 2 && (even * 10 >= half * 9 || odd * 10 >= half * 9) &&
           (even == 0 || odd == 0 || even * 10 < odd || odd * 10 < even);
}

// Many NUL or control bytes: not text. A few are left for the CSV reader to name where.
bool LooksBinary(std::string_view head) {
    std::size_t control = 0;
    for (const char c : head) {
        // Where char is signed, the bytes of accented letters would be negative and count as
        // control bytes without this cast.
        const auto byte = static_cast<unsigned char>(c);
        control += byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' &&
                   byte != '\v';
    }
    // Both limits must be passed: a head of 100 bytes needs 9 control bytes, a full one of 4096
    // needs 205, just over a twentieth.
    return control > 8 && control * 20 > head.size();
}

// Zip packages, old Office files and XML spreadsheets: the workbook codec knows them.
DataFileKind RecognizeWorkbook(const std::string& path, bool& decided) {
    // True tells the caller that the returned kind is final. A file that does not open, or that
    // the probe calls Other, sets it back to false, and the caller goes on with its own tests.
    decided = true;
    QFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::ReadOnly)) {
        decided = false;
        return {};
    }
    const WorkbookProbe probe = WorkbookDetect(file);
    switch (probe.kind) {
    case WorkbookKind::Xlsx:
        return {true, StaFileFormat::Xlsx, {}};
    case WorkbookKind::Ods:
        return {true, StaFileFormat::Ods, {}};
    case WorkbookKind::Foreign:
    case WorkbookKind::Damaged:
        return {false, StaFileFormat::Xlsx, Refusal(path, probe.foreignName)};
    case WorkbookKind::Other:
        break;
    }
    decided = false;
    return {};
}

} // namespace

DataFileKind RecognizeDataFile(const std::string& path) {
    std::array<char, HeadBytes> buffer{};
    int error = 0;
    const long n =
        ReadFileStart(path, reinterpret_cast<unsigned char*>(buffer.data()), buffer.size(), error);
    // An empty file reads 0 bytes and goes the same way as a failed read.
    if (n <= 0) {
        return {true, StaFileFormat::Sta, {}};
    }
    const std::string_view head(buffer.data(), static_cast<std::size_t>(n));
    // The length is given because the signature ends in a NUL, which a view made from the plain
    // literal would leave out.
    if (head.starts_with(std::string_view("SQLite format 3\0", 16))) {
        return {true, StaFileFormat::Sta, {}};
    }
    // Zip packages, old Office files and anything with an early "<" get the closer look. The "<"
    // need not be first, as a byte order mark or blanks may precede it; without one, find gives
    // npos, which is far above 64. A CSV with an early "<" loses nothing if the probe leaves it
    // undecided.
    if (head.starts_with("PK\x03\x04") || head.starts_with("PK\x05\x06") ||
        head.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") || head.find('<') < 64) {
        bool decided = false;
        DataFileKind workbook = RecognizeWorkbook(path, decided);
        if (decided) {
            return workbook;
        }
    }
    // Must come before LooksBinary: ASCII text in UTF-16 is half NUL and would be refused as an
    // unknown binary file, without the advice to save it as UTF-8.
    if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF") || LooksLikeUtf16(head)) {
        return {false, StaFileFormat::Csv,
                "A(z) " + Quoted(path) +
                    " UTF-16 kódolású szövegfájl; ezt a program nem olvassa. Mentse el UTF-8 "
                    "kódolású CSV-ként, vagy .xlsx vagy .ods formában."};
    }
    struct Signature {
        std::string_view start;
        const char* what;
    };
    // The ELF mark is split in two literals because "\x7FELF" would take the E as a further hex
    // digit.
    static constexpr Signature signatures[] = {
        {"%PDF-", "PDF-dokumentum"},
        {"{\\rtf", "RTF-dokumentum"},
        {"\x89PNG", "PNG-kép"},
        {"\xFF\xD8\xFF", "JPEG-kép"},
        {"GIF8", "GIF-kép"},
        {"\x7F"
         "ELF",
         "futtatható program"},
        {"MZ", "Windows-program"},
        {"\x1F\x8B", "gzip-tömörített fájl"},
        {"Rar!", "RAR-tömörített fájl"},
        {"7z\xBC\xAF", "7-Zip-tömörített fájl"},
    };
    // Compared with the untrimmed head, so a signature counts only at the very first byte.
    for (const Signature& signature : signatures) {
        if (head.starts_with(signature.start)) {
            return {false, StaFileFormat::Sta,
                    Refusal(path, std::string(signature.what) + ", nem adatfájl")};
        }
    }
    // A trimmed view used only to see whether the content starts with "<"; the searches below
    // still go through the whole head.
    std::string_view text = head;
    // The byte order mark goes first, since it stands before any blanks and would stop the loop
    // that skips them.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    while (!text.empty() && (text.front() == ' ' || text.front() == '\n' || text.front() == '\r' ||
                             text.front() == '\t')) {
        text.remove_prefix(1);
    }
    // Only markup that the workbook probe left undecided gets here.
    if (text.starts_with("<")) {
        const bool spreadsheet2003 =
            head.find("urn:schemas-microsoft-com:office:spreadsheet") != std::string_view::npos;
        const bool flatOds =
            head.find("application/vnd.oasis.opendocument.spreadsheet") != std::string_view::npos;
        const bool html = head.find("<html") != std::string_view::npos ||
                          head.find("<HTML") != std::string_view::npos ||
                          head.find("<!DOCTYPE html") != std::string_view::npos;
        // The first match names the file, and plain XML is what is left when no mark is in the
        // head.
        const char* what = spreadsheet2003 ? "XML-táblázat (Excel 2003 XML)"
                           : flatOds       ? "egyfájlos OpenDocument-táblázat (.fods)"
                           : html          ? "HTML-dokumentum (weblap)"
                                           : "XML-dokumentum";
        return {false, StaFileFormat::Sta, Refusal(path, what)};
    }
    // Comes after the signatures, so that a PNG or a gzip file is named for what it is and not
    // called unknown.
    if (LooksBinary(head)) {
        return {false, StaFileFormat::Sta, Refusal(path, "ismeretlen formátumú bináris fájl")};
    }
    // Whatever is left counts as CSV, even text without a single separator.
    return {true, StaFileFormat::Csv, {}};
}

StaFileFormat FormatForNewFile(const std::string& path) {
    const std::string extension = LowerExtension(path);
    if (extension == ".csv") {
        return StaFileFormat::Csv;
    }
    if (extension == ".xlsx") {
        return StaFileFormat::Xlsx;
    }
    if (extension == ".ods") {
        return StaFileFormat::Ods;
    }
    // Also the answer for no extension or an unknown one: "terv" and "terv.txt" both become .sta
    // files.
    return StaFileFormat::Sta;
}

bool RefuseNewFileName(const std::string& path, std::string& reason) {
    const std::string extension = LowerExtension(path);
    // FormatForNewFile would give .sta for these names, so a caller that wants them refused has to
    // ask here as well.
    if (extension == ".xls" || extension == ".xlsb" || extension == ".xlsm" ||
        extension == ".fods" || extension == ".ots" || extension == ".xltx") {
        // Starts in lower case and without a full stop, ready to follow other words; `reason` is
        // left untouched when the name is accepted.
        reason = "a program " + extension +
                 " formátumot nem ír; válassza a .sta, .csv, .xlsx vagy .ods kiterjesztést";
        return true;
    }
    return false;
}

const char* FormatExtension(StaFileFormat format) {
    // Without a default label, a compiler that warns about unhandled enumerators points here when
    // a format is added.
    switch (format) {
    case StaFileFormat::Sta:
        break;
    case StaFileFormat::Csv:
        return ".csv";
    case StaFileFormat::Xlsx:
        return ".xlsx";
    case StaFileFormat::Ods:
        return ".ods";
    }
    return ".sta";
}

std::unique_ptr<DataFileBackend> OpenDataFileBackend(const std::string& path, StaFileFormat format,
                                                     StaAccess access, FileResult& error) {
    switch (format) {
    case StaFileFormat::Sta:
        break;
    case StaFileFormat::Csv:
        return CsvBackend::Open(path, access, error);
    case StaFileFormat::Xlsx:
    case StaFileFormat::Ods:
        // One backend serves both workbook formats, so it has to be told which of the two this is.
        return WorkbookBackend::Open(path, format, access, error);
    }
    return StaSqliteBackend::Open(path, access, error);
}

std::unique_ptr<DataFileBackend> CreateDataFileBackend(const std::string& path,
                                                       StaFileFormat format,
                                                       std::unique_ptr<DataTable> table,
                                                       bool atClose, bool replace,
                                                       FileResult& error) {
    switch (format) {
    case StaFileFormat::Sta:
        break;
    case StaFileFormat::Csv:
        return CsvBackend::Create(path, std::move(table), atClose, replace, error);
    case StaFileFormat::Xlsx:
    case StaFileFormat::Ods:
        // The table is moved into the backend, so the caller's pointer is empty after the call,
        // whether or not it succeeds.
        return WorkbookBackend::Create(path, format, std::move(table), atClose, replace, error);
    }
    // CreateOnClose takes over the table, as the file is written later. Create gets only a
    // reference, so `table` must not be null, and it is freed when this function ends. `replace`
    // matters only in the first case.
    return atClose ? StaSqliteBackend::CreateOnClose(path, std::move(table), replace, error)
                   : StaSqliteBackend::Create(path, *table, error);
}

StaStatus WriteNewDataFile(const DataTable& table, const std::string& path, StaFileFormat format,
                           const CsvDialect* dialect, bool replace, FileResult& error) {
    switch (format) {
    case StaFileFormat::Sta:
        break;
    case StaFileFormat::Csv:
        // Only CSV gets the dialect; the other formats ignore it. The table is borrowed here and
        // stays the caller's.
        return CsvBackend::WriteNew(table, path, dialect, replace, error);
    case StaFileFormat::Xlsx:
    case StaFileFormat::Ods:
        return WorkbookBackend::WriteNew(table, path, format, replace, error);
    }
    return StaSqliteBackend::WriteNew(table, path, replace, error);
}
