/*
 * Hands the source's bytes on unchanged while Scan follows the markup with a small state machine.
 * Its state lives in members, so a tag or text may be split anywhere between two reads. The first
 * bound passed is noted in exceeded_ and makes that read and later ones fail, so after a reader
 * error Exceeded() tells whether a bound was the cause. The source is held by reference: it must
 * be open for reading and outlive the guard.
 */
#include "WorkbookXmlGuard.h"

#include "WorkbookLimits.h"

#include <cstring>

WorkbookXmlGuard::WorkbookXmlGuard(QIODevice& source)
    : source_(source) {
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 WorkbookXmlGuard::readData(char* data, qint64 maxSize) {
    // A refusal is final, even if the reader asks again.
    if (!exceeded_.isEmpty()) {
        return -1;
    }
    const qint64 n = source_.read(data, maxSize);
    // An end or error of the source is passed on as it is. The block in which a bound is passed is
    // withheld whole.
    if (n > 0 && !Scan(data, n)) {
        return -1;
    }
    return n;
}

bool WorkbookXmlGuard::Scan(const char* data, qint64 size) {
    static constexpr char CData[] = "[CDATA[";
    for (qint64 i = 0; i < size; ++i) {
        const char c = data[i];
        // Restarts only at a "<" met in text, so a tag and the text after it count as one run, as
        // does a whole comment. A run of exactly the maximum still passes.
        if (++run_ > WorkbookMaxXmlRunBytes) {
            exceeded_ = WorkbookLimitXmlRun();
            return false;
        }
        switch (state_) {
        case State::Text:
            if (c == '<') {
                state_ = State::Open;
                run_ = 0;
            }
            break;
        case State::Open:
            if (c == '/') {
                state_ = State::End;
            } else if (c == '?') {
                state_ = State::Pi;
            } else if (c == '!') {
                state_ = State::Bang;
                bangSeen_ = 0;
            } else {
                state_ = State::Start;
                quote_ = 0;
                // Counted before it is known whether the element is empty; "/>" takes it back
                // below.
                if (++depth_ > WorkbookMaxXmlDepth) {
                    exceeded_ = WorkbookLimitXmlDepth();
                    return false;
                }
            }
            break;
        case State::Bang:
            // bangSeen_ is -1 after one dash, otherwise the number of characters of "[CDATA["
            // matched so far.
            if (bangSeen_ == 0 && c == '-') {
                bangSeen_ = -1; // "<!-"
            } else if (bangSeen_ == -1 && c == '-') {
                state_ = State::Comment;
                // Cleared, and the update at the loop's end skipped, so that the opening dashes
                // cannot serve as closing ones: "<!-->" does not end the comment.
                last_ = beforeLast_ = 0;
                continue;
            } else if (bangSeen_ >= 0 && c == CData[bangSeen_]) {
                if (++bangSeen_ == static_cast<int>(std::strlen(CData))) {
                    state_ = State::CData;
                    last_ = beforeLast_ = 0;
                    continue;
                }
            } else {
                state_ = State::Declaration;
                brackets_ = c == '[' ? 1 : 0;
                if (c == '>') {
                    state_ = State::Text;
                }
            }
            break;
        case State::Comment:
            if (c == '>' && last_ == '-' && beforeLast_ == '-') {
                state_ = State::Text;
            }
            break;
        case State::CData:
            if (c == '>' && last_ == ']' && beforeLast_ == ']') {
                state_ = State::Text;
            }
            break;
        case State::Pi:
            if (c == '>' && last_ == '?') {
                state_ = State::Text;
            }
            break;
        case State::Declaration:
            if (c == '[') {
                ++brackets_;
            } else if (c == ']') {
                // In <!DOCTYPE a [<!ENTITY b "c">]> the first ">" comes at one open bracket and is
                // passed over; the last comes at zero and ends the declaration.
                --brackets_;
            } else if (c == '>' && brackets_ <= 0) {
                state_ = State::Text;
            }
            break;
        case State::Start:
            // A ">" or "/" inside a quoted value is not markup, and only the same kind of quote
            // closes it.
            if (quote_ != 0) {
                if (c == quote_) {
                    quote_ = 0;
                }
            } else if (c == '"' || c == '\'') {
                quote_ = c;
            } else if (c == '>') {
                if (last_ == '/') {
                    --depth_;
                }
                state_ = State::Text;
            }
            break;
        case State::End:
            if (c == '>') {
                // Names are not compared; matching tags is left to the XML reader.
                --depth_;
                state_ = State::Text;
            }
            break;
        }
        // Kept across calls, so "]]>" is recognized even when split between two reads.
        beforeLast_ = last_;
        last_ = c;
    }
    return true;
}
