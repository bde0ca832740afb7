#include "WorkbookZip.h"

#include "TextEcho.h"
#include "WorkbookLimits.h"
#include "WorkbookStreamCopy.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

// Collects small writes (an XML writer makes one per name and value) into blocks, so that
// zlib sees large inputs.
class BlockWriter : public QIODevice {
public:
    explicit BlockWriter(QIODevice& target)
        : target_(target) {
        buffer_.reserve(BlockSize);
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    bool Flush() {
        if (!failed_ && !buffer_.isEmpty()) {
            failed_ = target_.write(buffer_) != buffer_.size();
        }
        buffer_.truncate(0); // keeps its block: freeing it would cost an munmap each time
        return !failed_;
    }
    bool Failed() const { return failed_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (failed_) {
            return -1;
        }
        buffer_.append(data, size);
        if (buffer_.size() >= BlockSize && !Flush()) {
            return -1;
        }
        return size;
    }

private:
    static constexpr qsizetype BlockSize = 256 * 1024;
    QIODevice& target_;
    QByteArray buffer_;
    bool failed_ = false;
};

// The package's way to its device. The first failed write is remembered and every later one
// reported done: minizip leaks what it has allocated when a write fails while it opens an
// entry, and a failed save is thrown away anyway, so it is told only at the end.
class StickyWriter : public QIODevice {
public:
    explicit StickyWriter(QIODevice& target)
        : target_(target) {
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    bool Failed() const { return failed_; }
    bool isSequential() const override { return false; }
    qint64 size() const override { return target_.size(); }
    bool seek(qint64 pos) override {
        if (!failed_ && !target_.seek(pos)) {
            failed_ = true;
        }
        return QIODevice::seek(pos);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (!failed_ && target_.write(data, size) != size) {
            failed_ = true;
        }
        return size;
    }

private:
    QIODevice& target_;
    bool failed_ = false;
};

} // namespace

bool WorkbookZipSource::Open(QIODevice& device) {
    zip_.setIoDevice(&device);
    zip_.setAutoClose(false);
    if (!device.isOpen() || !device.seek(0) || !zip_.open(QuaZip::mdUnzip)) {
        return false;
    }
    // The count comes from the archive's end record: known before any entry is listed.
    if (zip_.getEntriesCount() > WorkbookMaxEntries) {
        refusal_ = WorkbookLimitEntries();
        return false;
    }
    entries_ = zip_.getFileInfoList64();
    return zip_.getZipError() == UNZ_OK && CheckEntries();
}

namespace {

QString Echoed(const QString& name) {
    return QString::fromStdString(EchoText(name.toStdString()));
}

} // namespace

bool WorkbookZipSource::CheckEntries() {
    // Minizip reads no more of an entry than the size the archive states, so the stated sizes
    // bound what reading can inflate.
    std::int64_t total = 0;
    for (const QuaZipFileInfo64& e : entries_) {
        const auto size = static_cast<std::int64_t>(e.uncompressedSize);
        const auto stored = static_cast<std::int64_t>(e.compressedSize);
        if (size > WorkbookMaxPartBytes) {
            refusal_ = WorkbookLimitPart(Echoed(e.name));
            return false;
        }
        if (size > WorkbookRatioFromBytes &&
            size / std::max<std::int64_t>(stored, 1) > WorkbookMaxRatio) {
            refusal_ = WorkbookLimitRatio(Echoed(e.name));
            return false;
        }
        total += size;
    }
    if (total > WorkbookMaxPackageBytes) {
        refusal_ = WorkbookLimitPackage();
        return false;
    }
    // Parts are found without regard to case, so names that differ only in case are one name.
    QList<QString> names;
    names.reserve(entries_.size());
    for (const QuaZipFileInfo64& e : entries_) {
        names.push_back(e.name.toCaseFolded());
    }
    std::sort(names.begin(), names.end());
    const auto twice = std::adjacent_find(names.begin(), names.end());
    if (twice != names.end()) {
        refusal_ = QStringLiteral("a csomagban két rész neve azonos („%1”)").arg(Echoed(*twice));
        return false;
    }
    return true;
}

bool WorkbookZipSource::EntriesReadable() {
    for (bool more = zip_.goToFirstFile(); more; more = zip_.goToNextFile()) {
        QuaZipFile entry(&zip_);
        int method = 0;
        if (!entry.open(QIODevice::ReadOnly, &method, nullptr, true)) {
            return false;
        }
        entry.close();
    }
    return zip_.getZipError() == UNZ_OK;
}

QString WorkbookZipSource::Find(const QString& name) const {
    for (const QuaZipFileInfo64& e : entries_) {
        if (e.name == name) {
            return e.name;
        }
    }
    for (const QuaZipFileInfo64& e : entries_) {
        if (e.name.compare(name, Qt::CaseInsensitive) == 0) {
            return e.name;
        }
    }
    return {};
}

std::unique_ptr<QuaZipFile> WorkbookZipSource::OpenPart(const QString& name) {
    const QString stored = Find(name);
    if (stored.isEmpty() || !zip_.setCurrentFile(stored, QuaZip::csSensitive)) {
        return nullptr;
    }
    auto part = std::make_unique<QuaZipFile>(&zip_);
    if (!part->open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    return part;
}

bool WorkbookZipSource::ClosePart(QuaZipFile& part) {
    part.close();
    return part.getZipError() == UNZ_OK;
}

bool WorkbookZipSource::ReadWhole(const QString& name, qint64 limit, QByteArray& bytes) {
    std::unique_ptr<QuaZipFile> part = OpenPart(name);
    if (!part || part->usize() > limit) {
        return false;
    }
    bytes = part->readAll();
    return bytes.size() <= limit && ClosePart(*part);
}

WorkbookZipSink::WorkbookZipSink(QIODevice& device)
    : device_(device) {}

WorkbookZipSink::~WorkbookZipSink() {
    if (entry_) {
        entry_->close();
    }
    zip_.close();
}

bool WorkbookZipSink::Open(bool utf8Names) {
    if (!device_.isOpen() || !device_.isWritable() || !device_.seek(0)) {
        failed_ = true;
        return false;
    }
    sticky_ = std::make_unique<StickyWriter>(device_);
    zip_.setIoDevice(sticky_.get());
    zip_.setAutoClose(false);
    // The output is seekable: sizes go into the local headers, as .ods readers want for
    // "mimetype", and no data descriptors follow the entries.
    zip_.setDataDescriptorWritingEnabled(false);
    zip_.setUtf8Enabled(utf8Names);
    failed_ = !zip_.open(QuaZip::mdCreate);
    return !failed_;
}

bool WorkbookZipSink::CopyRaw(QuaZip& source) {
    if (failed_) {
        return false;
    }
    QuaZipFileInfo64 info;
    if (!source.getCurrentFileInfo(&info) || info.name.isEmpty()) {
        return false;
    }
    QuaZipFile in(&source);
    int method = 0;
    int level = 0;
    if (!in.open(QIODevice::ReadOnly, &method, &level, true)) {
        return false;
    }
    QuaZipNewInfo newInfo(info);
    newInfo.uncompressedSize = static_cast<ulong>(info.uncompressedSize);
    QuaZipFile out(&zip_);
    if (!out.open(QIODevice::WriteOnly, newInfo, nullptr, info.crc, method, level, true)) {
        failed_ = true;
        return false;
    }
    const qint64 copied = WorkbookCopyBytes(in, &out);
    if (copied < 0) {
        out.close();
        failed_ = true;
        return false;
    }
    in.close();
    out.close();
    if (copied != static_cast<qint64>(info.compressedSize) || in.getZipError() != UNZ_OK ||
        out.getZipError() != ZIP_OK) {
        failed_ = true;
        return false;
    }
    return true;
}

bool WorkbookZipSink::Begin(const QString& name, bool stored) {
    if (failed_) {
        return false;
    }
    QuaZipNewInfo info(name);
    info.dateTime = QDateTime::currentDateTime();
    // Regular file, rw-r--r--, as archivers show it.
    info.externalAttr = 0100644u << 16;
    entry_ = std::make_unique<QuaZipFile>(&zip_);
    if (!entry_->open(QIODevice::WriteOnly, info, nullptr, 0, stored ? 0 : Z_DEFLATED,
                      stored ? 0 : WorkbookDeflateLevel)) {
        failed_ = true;
        entry_.reset();
        return false;
    }
    buffer_ = std::make_unique<BlockWriter>(*entry_);
    return true;
}

bool WorkbookZipSink::End() {
    if (!entry_) {
        return false;
    }
    auto* writer = static_cast<BlockWriter*>(buffer_.get());
    const bool flushed = writer->Flush();
    entry_->close();
    const bool ok = flushed && entry_->getZipError() == ZIP_OK;
    entry_.reset();
    buffer_.reset();
    failed_ = failed_ || !ok;
    return ok;
}

bool WorkbookZipSink::WriteFailed() const {
    return sticky_ && static_cast<StickyWriter*>(sticky_.get())->Failed();
}

bool WorkbookZipSink::Close() {
    if (entry_) {
        End();
        failed_ = true;
    }
    zip_.close();
    const bool written = sticky_ && !static_cast<StickyWriter*>(sticky_.get())->Failed();
    return written && !failed_ && zip_.getZipError() == ZIP_OK;
}
