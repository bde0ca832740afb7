/*
 * Cuts a stream of bytes into CSV records through one buffer that is reloaded as it runs out. Next
 * drives the work: it asks AtEnd before looking at a byte, which calls Fill when needed, and hands
 * runs of bytes to Append, so a field may span several buffers. Errors stick: after a failed read
 * or an unclosed quote Fill reads no more, and callers must check Failed when Next returns false.
 * DetectCsvSeparator has its own buffer and no part in this state; its answer is needed before a
 * scanner can be built.
 */
#include "CsvScanner.h"

#include "TextEncoding.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t ChunkBytes = 1 << 20;

// A chunk, or less for an input known to be smaller: one more byte than it holds lets the
// first read show the end. A file that grows meanwhile is still read whole, in more reads.
std::size_t BufferBytes(const CsvInput& input, std::uint64_t start) {
    const std::uint64_t size = input.SizeHint();
    if (size == 0) {
        return ChunkBytes;
    }
    const std::uint64_t left = size > start ? size - start : 0;
    // With 9,999 bytes left the buffer gets 10,000; with 100 left it gets the minimum of 4096.
    return static_cast<std::size_t>(std::clamp<std::uint64_t>(left + 1, 4096, ChunkBytes));
}

std::string UnclosedQuote(std::uint64_t line) {
    return "A(z) " + std::to_string(line) + ". sorban kezdődő idézőjeles mező nincs lezárva.";
}

} // namespace

CsvScanner::CsvScanner(CsvInput& input, std::uint64_t start, char separator, bool keepRaw,
                       Utf8Census* census)
    : input_(input)
    , separator_(separator)
    , keepRaw_(keepRaw)
    , census_(census)
    , buffer_(BufferBytes(input, start))
    , bufferOffset_(start) {}

bool CsvScanner::Fill() {
    if (eof_ || Failed()) {
        return false;
    }
    // Right only because AtEnd calls this when the whole buffer is used up. Moving the offset
    // while zeroing pos_ keeps Offset() unchanged even if the read then fails.
    bufferOffset_ += end_;
    pos_ = end_ = 0;
    const long n = input_.ReadAt(bufferOffset_, buffer_.data(), buffer_.size());
    if (n < 0) {
        // A zero errno would make Failed() false and the error would look like the end of the
        // input.
        systemError_ = errno != 0 ? errno : EIO;
        return false;
    }
    if (n == 0) {
        eof_ = true;
        return false;
    }
    end_ = static_cast<std::size_t>(n);
    if (census_ != nullptr) {
        census_->Add(std::string_view(buffer_.data(), end_));
    }
    return true;
}

// May replace the buffer's contents and reset pos_, so pointers into the buffer must be taken
// again after each call. Also true after a failed read.
bool CsvScanner::AtEnd() {
    return pos_ >= end_ && !Fill();
}

void CsvScanner::Append(CsvField& field, const char* from, std::size_t n, bool toValue,
                        bool toRaw) {
    if (toValue) {
        // With 65,530 bytes held and 10 arriving, room is 6: six are kept and tooLong is set. The
        // scan itself goes on, so the field still ends at its real separator.
        const std::size_t room = CsvMaxFieldBytes - std::min(CsvMaxFieldBytes, field.value.size());
        field.value.append(from, std::min(n, room));
        field.tooLong = field.tooLong || n > room;
    }
    if (toRaw && keepRaw_) {
        const std::size_t room = CsvMaxFieldBytes - std::min(CsvMaxFieldBytes, field.raw.size());
        field.raw.append(from, std::min(n, room));
    }
}

bool CsvScanner::Next(CsvRecord& record) {
    if (AtEnd()) {
        return false;
    }
    record.count = 0;
    record.line = line_;
    record.lineEnd.clear();
    for (;;) {
        // Grows only for a record wider than those before; otherwise the old strings are cleared
        // and reused.
        if (record.fields.size() == record.count) {
            record.fields.emplace_back();
        }
        CsvField& field = record.fields[record.count++];
        field.value.clear();
        field.raw.clear();
        field.quoted = false;
        field.tooLong = false;
        // At the end of the input the field just opened stays empty, so "a," gives two fields.
        if (!AtEnd() && buffer_[pos_] == '"') {
            field.quoted = true;
            const std::uint64_t startLine = line_;
            Append(field, "\"", 1, false, true);
            ++pos_;
            bool carriageReturn = false; // a CR just read: a line break unless LF follows
            for (;;) {
                if (AtEnd()) {
                    if (!Failed()) {
                        error_ = UnclosedQuote(startLine);
                    }
                    return false;
                }
                const char* begin = buffer_.data() + pos_;
                const auto* quote = static_cast<const char*>(std::memchr(begin, '"', end_ - pos_));
                const std::size_t n =
                    quote != nullptr ? static_cast<std::size_t>(quote - begin) : end_ - pos_;
                for (std::size_t k = 0; k < n; ++k) {
                    if (carriageReturn && begin[k] != '\n') {
                        ++line_;
                    }
                    carriageReturn = begin[k] == '\r';
                    line_ += begin[k] == '\n';
                }
                Append(field, begin, n, true, true);
                pos_ += n;
                // The closing quote is not in this buffer; the next turn loads more and goes on
                // with the same field.
                if (quote == nullptr) {
                    continue;
                }
                if (carriageReturn) {
                    ++line_;
                    carriageReturn = false;
                }
                Append(field, "\"", 1, false, true);
                ++pos_;
                // A second quote means a literal one: "a""b" has the value a"b, while raw keeps
                // all six characters. AtEnd lets the pair lie across two buffers.
                if (!AtEnd() && buffer_[pos_] == '"') {
                    Append(field, "\"", 1, true, true);
                    ++pos_;
                    continue;
                }
                break;
            }
        }
        // The unquoted field, or what follows a closing quote, up to a separator or line break.
        while (!AtEnd()) {
            const char* begin = buffer_.data() + pos_;
            const char* stop = begin;
            const char* const limit = buffer_.data() + end_;
            while (stop < limit && *stop != separator_ && *stop != '\n' && *stop != '\r') {
                ++stop;
            }
            const auto n = static_cast<std::size_t>(stop - begin);
            Append(field, begin, n, true, true);
            pos_ += n;
            // Stopping at a separator or line break ends the field; reaching the buffer's limit
            // only means that more must be loaded.
            if (stop < limit) {
                break;
            }
        }
        // The last record may lack a line break; it still counts, with lineEnd left empty.
        if (AtEnd()) {
            return !Failed();
        }
        const char c = buffer_[pos_++];
        if (c == separator_) {
            continue;
        }
        if (c == '\r') {
            // Looks past the CR, loading more if it was the buffer's last byte, so that CR LF does
            // not yield an extra blank record.
            if (!AtEnd() && buffer_[pos_] == '\n') {
                ++pos_;
                record.lineEnd = "\r\n";
            } else {
                record.lineEnd = "\r";
            }
        } else {
            record.lineEnd = "\n";
        }
        ++line_;
        return !Failed();
    }
}

char DetectCsvSeparator(CsvInput& input, std::uint64_t start) {
    std::size_t comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    std::vector<char> buffer(BufferBytes(input, start));
    std::uint64_t offset = start;
    for (bool done = false; !done;) {
        const long n = input.ReadAt(offset, buffer.data(), buffer.size());
        if (n <= 0) {
            break;
        }
        offset += static_cast<std::uint64_t>(n);
        for (long i = 0; i < n; ++i) {
            const char c = buffer[static_cast<std::size_t>(i)];
            if (c == '"') {
                // A doubled quote flips this twice and so changes nothing. In "a,b";c;d the comma
                // is skipped and two semicolons are counted.
                quoted = !quoted;
            } else if (!quoted && (c == '\n' || c == '\r')) {
                done = true;
                break;
            } else if (!quoted) {
                comma += c == ',';
                semicolon += c == ';';
                tab += c == '\t';
            }
        }
    }
    if (semicolon >= comma && semicolon >= tab) {
        return ';';
    }
    // Between comma and tab a tie goes to the comma.
    return tab > comma ? '\t' : ',';
}
