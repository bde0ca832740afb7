/*
 * Supplies the CSV reading and writing that the whole-file backend calls. Load fills table_ and
 * original_ from one reading, Save writes the table with the help of original_, and Saved brings
 * original_ in line with the file just written, ready for the next Save. WriteNew stands apart: it
 * writes a given table once and keeps no backend.
 */
#include "CsvBackend.h"

#include "CsvWriter.h"
#include "FileMessages.h"

#include <unistd.h>

#include <cerrno>

namespace {

// Lets the CSV writer put its bytes into a descriptor, which stays the caller's to close.
class FileOutput final : public CsvOutput {
public:
    explicit FileOutput(int fd)
        : fd_(fd) {}
    bool Write(std::string_view bytes) override {
        // write may take only part of the bytes: if it takes 600 of 1000, the next round offers
        // the remaining 400. A call interrupted by a signal is simply repeated.
        while (!bytes.empty()) {
            const ssize_t n = write(fd_, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                if (n == 0) {
                    // A write of zero bytes is no error to the system and leaves errno with an old
                    // value, so a reason is set here for whoever reads it.
                    errno = ENOSPC;
                }
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

private:
    int fd_;
};

} // namespace

std::unique_ptr<DataFileBackend> CsvBackend::Open(const std::string& path, StaAccess access,
                                                  FileResult& error) {
    // The constructor is private, which rules out make_unique. Attach locks the file and calls
    // Load; on failure the backend is dropped here and `error` holds the reason.
    std::unique_ptr<CsvBackend> backend(new CsvBackend());
    if (backend->Attach(path, access, error) != StaOk) {
        return nullptr;
    }
    return backend;
}

std::unique_ptr<DataFileBackend> CsvBackend::Create(const std::string& path,
                                                    std::unique_ptr<DataTable> table, bool atClose,
                                                    bool replace, FileResult& error) {
    std::unique_ptr<CsvBackend> backend(new CsvBackend());
    // Has to be set before either creating call, because both run Save at once and that takes the
    // dialect from here.
    backend->original_.dialect = CsvSpreadsheetHuDialect();
    // `replace` matters only with `atClose`; CreateNow replaces what is there.
    const StaStatus status = atClose
                                 ? backend->CreateAtClose(path, std::move(table), replace, error)
                                 : backend->CreateNow(path, std::move(table), error);
    return status == StaOk ? std::move(backend) : nullptr;
}

StaStatus CsvBackend::WriteNew(const DataTable& table, const std::string& path,
                               const CsvDialect* dialect, bool replace, FileResult& error) {
    // The dialect is copied before writing starts. The lambda may capture by reference, as
    // WriteNewFile runs it before returning.
    const CsvDialect chosen = dialect != nullptr ? *dialect : CsvPlainDialect();
    return WriteNewFile(
        path, replace,
        [&](int out, std::string& why) {
            FileOutput output(out);
            return WriteNewCsv(table, chosen, output, why) ? StaOk : StaErrIo;
        },
        error);
}

std::string CsvBackend::Description() const {
    return "CSV-szövegfájl (" + DescribeCsvDialect(original_.dialect) + ")";
}

std::string CsvBackend::ReadingNote() const {
    return encodingGuessed_ ? "a fájl nem UTF-8 kódolású, ezért windows-1250 kódolásúként "
                              "olvastam (a magyar táblázatkezelők régi kódolása)"
                            : std::string();
}

StaStatus CsvBackend::Load(int fd, FileResult& error) {
    CsvFileInput input(fd);
    CsvReadResult read = ReadCsv(input);
    // The result stays in `read` until its status is known, so a failed reload leaves table_ and
    // original_ as they were, still matching each other.
    if (read.status != StaOk) {
        error = {read.problem, "A(z) " + FileMessage::Quoted(Path()) +
                                   " adatfájl nem olvasható be: " + read.error + "."};
        return read.status;
    }
    table_ = std::move(read.table);
    original_ = std::move(read.original);
    encodingGuessed_ = read.encodingGuessed;
    return StaOk;
}

StaStatus CsvBackend::Save(int in, int out, std::string& reason) {
    FileOutput output(out);
    // With no earlier version there is no field text to keep, so everything is written from the
    // table in the chosen dialect.
    if (in < 0) {
        return WriteNewCsv(*table_, original_.dialect, output, reason) ? StaOk : StaErrIo;
    }
    CsvFileInput input(in);
    return RewriteCsv(*table_, original_, input, output, reason) ? StaOk : StaErrIo;
}

void CsvBackend::Saved() {
    // original_ must describe the file that the next Save will get as input. The names and the
    // case count therefore come from the table just written.
    std::vector<std::string> names;
    names.reserve(table_->Columns().size());
    for (const DataColumn& column : table_->Columns()) {
        names.push_back(column.name);
    }
    original_.names = std::move(names);
    original_.cases = table_->CaseCount();
    // The UTF-8 byte order mark takes three bytes, so the header starts at offset 3 after one and
    // at 0 otherwise.
    original_.headerOffset = original_.dialect.encoding == CsvEncoding::Utf8WithBom ? 3 : 0;
    // A file saved with cases ends as the dialect says; one ending without a line end keeps
    // that (RewriteCsv copies the last record's end).
}
