// A pass-through device between a part's decompressed bytes and a QXmlStreamReader that maps
// the reader's character offsets (UTF-16 units) back to byte offsets in the part, and can show
// the bytes of the tokens just read. With it, a load notes where rows end, so that a save can
// copy everything else as the original bytes and put only new XML in between.
#pragma once

#include <QByteArray>
#include <QIODevice>

#include <cstdint>
#include <deque>

class WorkbookByteMap : public QIODevice {
public:
    explicit WorkbookByteMap(QIODevice& source);

    // The byte offset of a character offset the reader reported; offsets asked must not
    // decrease and must lie in the recently read bytes. -1 when they do not.
    qint64 ByteOffset(qint64 characterOffset);
    // Whether the bytes at [offset, offset + text size) are `text`, among the recent bytes.
    bool BytesAre(qint64 offset, QByteArrayView text) const;
    // The byte at an offset among the recent bytes, or -1.
    int ByteAt(qint64 offset) const;
    // The bytes [from, to) among the recent bytes; empty when they are not all there.
    QByteArray Bytes(qint64 from, qint64 to) const;

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    struct Chunk {
        qint64 byteStart = 0;
        qint64 charStart = 0;
        qint64 charEnd = 0;
        bool ascii = true;
        QByteArray bytes;
    };
    QIODevice& source_;
    std::deque<Chunk> chunks_;
    qint64 bytesRead_ = 0;
    qint64 kept_ = 0; // bytes in chunks_
    qint64 charsRead_ = 0;
    // Where the last mapping ended, to continue from there in a chunk that is not ASCII.
    qint64 cursorByte_ = 0;
    qint64 cursorChar_ = 0;
};
