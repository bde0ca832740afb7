// The zip container of .xlsx and .ods through QuaZip: reading parts of an existing package,
// and writing a new package whose untouched parts are copied as their compressed bytes.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QList>
#include <QString>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>

#include <memory>

// An open package, read from a seekable device that stays the caller's.
class WorkbookZipSource {
public:
    // False when the device holds no zip archive QuaZip can read, or one that Refusal() says
    // we do not read.
    bool Open(QIODevice& device);
    // Why an archive that opened is refused: two entries of one name (readers would disagree
    // on which is the part), or a bound of WorkbookLimits.h; Hungarian words, empty otherwise.
    const QString& Refusal() const { return refusal_; }
    // Whether every entry's local header can be read, so that a save can copy every entry.
    bool EntriesReadable();
    const QList<QuaZipFileInfo64>& Entries() const { return entries_; }
    QuaZip& Zip() { return zip_; }

    // The stored name of a part, matched without regard to case as package names are; empty
    // when there is none.
    QString Find(const QString& name) const;
    // The whole of a small part; false when it is missing, larger than `limit` or damaged.
    bool ReadWhole(const QString& name, qint64 limit, QByteArray& bytes);
    // A part opened for streaming; null when it is missing or cannot be read.
    std::unique_ptr<QuaZipFile> OpenPart(const QString& name);
    // Closes a streamed part and says whether everything read was intact (its CRC checked).
    static bool ClosePart(QuaZipFile& part);

private:
    bool CheckEntries();

    QuaZip zip_;
    QList<QuaZipFileInfo64> entries_;
    QString refusal_;
};

// A new package written to a seekable device that stays the caller's. Local headers carry
// their sizes, so the first stored entry of an .ods ("mimetype") is where readers look.
class WorkbookZipSink {
public:
    explicit WorkbookZipSink(QIODevice& device);
    ~WorkbookZipSink();

    bool Open(bool utf8Names);
    // Copies the source's current entry as its compressed bytes, with its name, time,
    // attributes and CRC.
    bool CopyRaw(QuaZip& source);
    // Starts a new entry; its content goes through Entry() and is deflated unless `stored`.
    bool Begin(const QString& name, bool stored = false);
    QIODevice& Entry() { return *buffer_; }
    bool End();
    bool Close();
    // Whether a write to the device failed (not a read of a copied entry).
    bool WriteFailed() const;

private:
    QIODevice& device_;
    std::unique_ptr<QIODevice> sticky_;
    QuaZip zip_;
    std::unique_ptr<QuaZipFile> entry_;
    std::unique_ptr<QIODevice> buffer_;
    bool failed_ = false;
};

// Deflate level of rewritten parts: the fastest level; a sheet of numbers compresses well
// even there, and saving is on the path of every measurement record.
inline constexpr int WorkbookDeflateLevel = 1;
