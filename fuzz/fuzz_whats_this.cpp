// The What's-This popup file from arbitrary bytes: the parser must not crash, and what it
// returns must keep its promises: texts trimmed of blank lines at both ends, no line breaks
// other than "\n", and valid UTF-8 decoded as UTF-8.
#include "WhatTopicText.h"

#include <QStringDecoder>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::map<int, QString> topics = ParseWhatTopicText(bytes);
    for (const auto& [number, text] : topics) {
        (void)number;
        if (text.contains(u'\r') || text.startsWith(u'\n') || text.endsWith(u'\n')) {
            std::abort();
        }
    }
    // Valid UTF-8 is taken as it is.
    const QString decoded = DecodePopupBytes(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString strict = utf8.decode(bytes);
    if (!utf8.hasError() && !bytes.startsWith("\xEF\xBB\xBF") && decoded != strict) {
        std::abort();
    }
    return 0;
}
