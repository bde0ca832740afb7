/*
 * Reads and saves spreadsheet files by pairing two results of one load: document_, the workbook as
 * a whole, and table_, its data. Load gives the document its own source for the package, which
 * must stay readable after the descriptor passed in is closed and the file replaced. Save and
 * WriteNew both end in SaveTo, which wraps the output descriptor in a device for WorkbookSave;
 * WriteNew uses a fresh document for that one call and needs no backend.
 */
#include "WorkbookBackend.h"

#include "FileMessages.h"
#include "Workbook.h"
#include "WorkbookFdDevice.h"

#ifdef _WIN32
#include <QBuffer>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>

namespace {

// Everything but Ods maps to Xlsx, so callers must pass one of the two workbook formats.
WorkbookFormat CodecFormat(StaFileFormat format) {
    return format == StaFileFormat::Ods ? WorkbookFormat::Ods : WorkbookFormat::Xlsx;
}

#ifndef _WIN32
// The loaded workbook reads its package again at every save, also after the file was replaced
// on disk: it keeps a descriptor of its own, which shares the lock of the one it came from.
class OwnedFdDevice final : public WorkbookFdDevice {
public:
    explicit OwnedFdDevice(int fd)
        : WorkbookFdDevice(fd)
        , fd_(fd) {}
    // The device is closed while its descriptor is still valid. The descriptor is released even if
    // the device was never opened, as when open() fails in Load.
    ~OwnedFdDevice() override {
        if (isOpen()) {
            QIODevice::close();
        }
        ::close(fd_);
    }

private:
    int fd_;
};
#endif

// `out` stays the caller's: WriteNewFile still syncs it and sets its mode after this returns, so
// only the device is closed here.
StaStatus SaveTo(WorkbookDocument& document, const DataTable& table, int out, std::string& reason) {
    WorkbookFdDevice device(out);
    if (!device.open(QIODevice::WriteOnly)) {
        reason = FileMessage::SystemReason(EIO);
        return StaErrIo;
    }
    const StaStatus status = WorkbookSave(document, table, device, reason);
    device.close();
    return status;
}

} // namespace

std::unique_ptr<DataFileBackend> WorkbookBackend::Open(const std::string& path,
                                                       StaFileFormat format, StaAccess access,
                                                       FileResult& error) {
    std::unique_ptr<WorkbookBackend> backend(new WorkbookBackend(format));
    // Attach calls back into the virtual Load, so it has to run after construction, not within it.
    if (backend->Attach(path, access, error) != StaOk) {
        return nullptr;
    }
    return backend;
}

std::unique_ptr<DataFileBackend> WorkbookBackend::Create(const std::string& path,
                                                         StaFileFormat format,
                                                         std::unique_ptr<DataTable> table,
                                                         bool atClose, bool replace,
                                                         FileResult& error) {
    std::unique_ptr<WorkbookBackend> backend(new WorkbookBackend(format));
    backend->document_ = WorkbookCreate(CodecFormat(format));
    if (backend->document_ == nullptr) {
        error = {FileProblem::OutOfMemory,
                 "Nincs elég memória a(z) " + FileMessage::Quoted(path) + " munkafüzethez."};
        return nullptr;
    }
    const StaStatus status = atClose
                                 ? backend->CreateAtClose(path, std::move(table), replace, error)
                                 : backend->CreateNow(path, std::move(table), error);
    return status == StaOk ? std::move(backend) : nullptr;
}

StaStatus WorkbookBackend::WriteNew(const DataTable& table, const std::string& path,
                                    StaFileFormat format, bool replace, FileResult& error) {
    const std::unique_ptr<WorkbookDocument> document = WorkbookCreate(CodecFormat(format));
    if (document == nullptr) {
        error = {FileProblem::OutOfMemory,
                 "Nincs elég memória a(z) " + FileMessage::Quoted(path) + " munkafüzethez."};
        return StaErrMemory;
    }
    return WriteNewFile(
        path, replace,
        [&](int out, std::string& why) { return SaveTo(*document, table, out, why); }, error);
}

std::string WorkbookBackend::Description() const {
    std::string text = "OpenDocument-táblázat (.ods)";
    if (format_ == StaFileFormat::Xlsx) {
        // Xlsx covers four kinds of file here: a template with macros is described as .xltm, one
        // without as .xltx. The null tests matter because document_ is empty until a load or
        // Create has set it.
        const bool macros = document_ != nullptr && document_->MacroEnabled();
        if (document_ != nullptr && document_->IsTemplate()) {
            text = macros ? "makrókat tartalmazó Excel-sablon (.xltm)" : "Excel-sablon (.xltx)";
        } else {
            text = macros ? "makrókat tartalmazó Excel-munkafüzet (.xlsm)"
                          : "Excel-munkafüzet (.xlsx)";
        }
    }
    if (document_ != nullptr && !document_->SheetName().empty()) {
        text += ", az adatok a(z) " + FileMessage::Quoted(document_->SheetName()) + " munkalapon";
    }
    return text;
}

StaStatus WorkbookBackend::Load(int fd, FileResult& error) {
    std::unique_ptr<QIODevice> device;
    int reason = 0;
#ifdef _WIN32
    // Windows renames over no file that has a handle open, and a save replaces this very file:
    // the document keeps the package it came from in memory instead of a handle of its own.
    WorkbookFdDevice file(fd);
    QByteArray package;
    if (file.open(QIODevice::ReadOnly)) {
        package = file.readAll();
        // readAll() has no way to report an error and may return a short result, so the device is
        // asked afterwards.
        reason = file.LastError();
    } else {
        reason = EIO;
    }
    if (reason == 0) {
        auto buffer = std::make_unique<QBuffer>();
        // The buffer holds its own reference to the bytes, so they outlive `package`. The data has
        // to be set before the buffer is opened.
        buffer->setData(package);
        buffer->open(QIODevice::ReadOnly);
        device = std::move(buffer);
    }
#else
    // The duplicate shares the open file description, and with it the lock, yet can be closed on
    // its own. After a save renames a new file over the path, the old contents stay readable until
    // the last descriptor to them is closed.
    const int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    auto owned = own >= 0 ? std::make_unique<OwnedFdDevice>(own) : nullptr;
    if (owned != nullptr && owned->open(QIODevice::ReadOnly)) {
        device = std::move(owned);
    } else {
        // errno is meaningful only when fcntl failed; for a device that would not open, the
        // general EIO is reported.
        reason = own < 0 ? errno : EIO;
    }
#endif
    if (device == nullptr) {
        error = {FileMessage::SystemProblem(reason),
                 "A(z) " + FileMessage::Quoted(Path()) +
                     " fájl nem olvasható: " + FileMessage::SystemReason(reason) + "."};
        return StaErrIo;
    }
    std::unique_ptr<WorkbookDocument> document;
    std::unique_ptr<DataTable> table;
    const StaStatus status = WorkbookLoad(std::move(device), Path(), document, table, error);
    if (status != StaOk) {
        return status;
    }
    // Stored together and only after success: a failed load keeps the earlier document and table
    // as a matching pair.
    document_ = std::move(document);
    table_ = std::move(table);
    return StaOk;
}

StaStatus WorkbookBackend::Save(int, int out, std::string& reason) {
    // The document reads the package it was loaded from: the descriptor of the last saved
    // version is not needed.
    return SaveTo(*document_, *table_, out, reason);
}
