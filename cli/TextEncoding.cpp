/*
 * Finds the encoding of a text by elimination: whatever passes a strict UTF-8 check is UTF-8, and
 * the rest is decoded as windows-1250. Plain ASCII and empty input therefore count as UTF-8.
 */
#include "TextEncoding.h"

#include "Windows1250.h"

#include <cstdint>

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        char32_t c = 0;
        // The ranges leave out continuation bytes, C0 and C1, which could only begin overlong
        // forms, and F5 upwards, which lies past U+10FFFF.
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is invalid; this also keeps the reads below
        // within bounds.
        if (i + length > bytes.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            // Each continuation byte adds six bits: C5 91 starts as 5 and becomes 5 * 64 + 17 =
            // 337, which is U+0151.
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
            (c >= 0xD800 && c <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string Windows1250ToUtf8(std::string_view bytes) {
    return DecodeWindows1250(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())))
        .toStdString();
}

std::string DecodeTextFile(std::string_view bytes, SourceEncoding& encoding) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    // A BOM before invalid UTF-8 does not count: its three bytes are then decoded as windows-1250
    // with the rest.
    if (bytes.starts_with(bom) && IsValidUtf8(bytes.substr(bom.size()))) {
        encoding = SourceEncoding::Utf8WithBom;
        return std::string(bytes.substr(bom.size()));
    }
    if (IsValidUtf8(bytes)) {
        encoding = SourceEncoding::Utf8;
        return std::string(bytes);
    }
    encoding = SourceEncoding::Windows1250;
    return Windows1250ToUtf8(bytes);
}
