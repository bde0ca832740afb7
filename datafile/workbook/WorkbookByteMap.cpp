/*
 * Counts UTF-8 bytes against UTF-16 units while an XML reader pulls a part through it. Each
 * successful read passes its bytes on unchanged and stores a copy as a chunk, stamped with both
 * running totals. The lookups answer from these chunks alone, so they cover only data already read
 * and not yet dropped from the front of the queue.
 */
#include "WorkbookByteMap.h"

#include <algorithm>

namespace {

// Bytes kept for mapping: a few of the reader's reads, which are far smaller.
constexpr qint64 KeptBytes = 256 * 1024;

// UTF-16 units a UTF-8 byte starts: 0 for a continuation byte, 2 for a four-byte sequence.
int Units(unsigned char b) {
    if (b < 0x80) {
        return 1;
    }
    if (b < 0xC0) {
        return 0;
    }
    return b >= 0xF0 ? 2 : 1;
}

} // namespace

WorkbookByteMap::WorkbookByteMap(QIODevice& source)
    : source_(source) {
    // Unbuffered, so that QIODevice does not read ahead on its own. The source is held by
    // reference and must outlive this object.
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 WorkbookByteMap::readData(char* data, qint64 maxSize) {
    const qint64 n = source_.read(data, maxSize);
    if (n <= 0) {
        return n;
    }
    Chunk chunk;
    chunk.byteStart = bytesRead_;
    chunk.charStart = charsRead_;
    chunk.bytes = QByteArray(data, n);
    qint64 units = 0;
    for (qint64 i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        units += Units(b);
        chunk.ascii = chunk.ascii && b < 0x80;
    }
    chunk.charEnd = charsRead_ + units;
    bytesRead_ += n;
    charsRead_ += units;
    kept_ += n;
    chunks_.push_back(std::move(chunk));
    // The oldest chunk goes only if at least KeptBytes remain without it, and two chunks stay in
    // any case.
    while (chunks_.size() > 2 && kept_ - chunks_.front().bytes.size() >= KeptBytes) {
        kept_ -= chunks_.front().bytes.size();
        chunks_.pop_front();
    }
    return n;
}

qint64 WorkbookByteMap::ByteOffset(qint64 characterOffset) {
    // Offsets asked are those just read: the newest chunks first.
    for (auto it = chunks_.rbegin(); it != chunks_.rend(); ++it) {
        const Chunk& c = *it;
        // Both ends count as inside: an offset on a border goes to the newer chunk, which may
        // begin with the rest of a split character.
        if (characterOffset < c.charStart || characterOffset > c.charEnd) {
            continue;
        }
        if (c.ascii) {
            return c.byteStart + (characterOffset - c.charStart);
        }
        qint64 byte = c.byteStart;
        qint64 chars = c.charStart;
        // A cursor outside this chunk or past the offset is ignored, and counting starts at the
        // chunk's beginning.
        if (cursorByte_ >= c.byteStart && cursorByte_ <= c.byteStart + c.bytes.size() &&
            cursorChar_ <= characterOffset) {
            byte = cursorByte_;
            chars = cursorChar_;
        }
        // In "aé<" (bytes 61 C3 A9 3C) offset 2 stops this loop at byte 2, inside the é; the next
        // loop moves on to 3, where < begins.
        while (chars < characterOffset && byte < c.byteStart + c.bytes.size()) {
            chars += Units(static_cast<unsigned char>(c.bytes[byte - c.byteStart]));
            ++byte;
        }
        // Continuation bytes belong to the character before them.
        while (byte < c.byteStart + c.bytes.size() &&
               Units(static_cast<unsigned char>(c.bytes[byte - c.byteStart])) == 0) {
            ++byte;
        }
        // A four-byte character adds two units at once, so an offset between its surrogates is
        // overshot.
        if (chars != characterOffset) {
            return -1;
        }
        cursorByte_ = byte;
        cursorChar_ = chars;
        return byte;
    }
    return -1;
}

int WorkbookByteMap::ByteAt(qint64 offset) const {
    for (auto it = chunks_.rbegin(); it != chunks_.rend(); ++it) {
        const Chunk& c = *it;
        if (offset >= c.byteStart && offset < c.byteStart + c.bytes.size()) {
            return static_cast<unsigned char>(c.bytes[offset - c.byteStart]);
        }
    }
    return -1;
}

bool WorkbookByteMap::BytesAre(qint64 offset, QByteArrayView text) const {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A byte no longer kept gives -1, which equals no unsigned char.
        if (ByteAt(offset + i) != static_cast<unsigned char>(text[i])) {
            return false;
        }
    }
    return true;
}

QByteArray WorkbookByteMap::Bytes(qint64 from, qint64 to) const {
    QByteArray bytes;
    for (const Chunk& c : chunks_) {
        const qint64 begin = std::max(from, c.byteStart);
        const qint64 end = std::min(to, c.byteStart + c.bytes.size());
        // A chunk is taken only where it continues the bytes gathered so far, so a missing start
        // leaves the result short.
        if (begin == from + bytes.size() && begin < end) {
            bytes.append(c.bytes.constData() + (begin - c.byteStart), end - begin);
        }
    }
    return bytes.size() == to - from ? bytes : QByteArray();
}
