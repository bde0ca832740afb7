/*
 * Carries command-line arguments between raw bytes and QString so that bytes which are not valid
 * UTF-8 survive. DecodeArgument turns a byte that Utf8Length refuses into a lone low surrogate,
 * and EncodeArgument turns it back, so both must keep the same mapping.
 */
#include "FileNameText.h"

#include "FileMessages.h"

#include <string>

namespace {

constexpr char16_t EscapeBase = 0xDC00;

} // namespace

QString DecodeArgument(const QByteArray& bytes) {
    const std::string text = bytes.toStdString();
    QString decoded;
    std::size_t runStart = 0;
    std::size_t i = 0;
    // Converts the accepted bytes from runStart up to `i`, so it must run before `i` passes a
    // refused byte.
    auto flushRun = [&] {
        decoded += QString::fromUtf8(text.data() + runStart, static_cast<qsizetype>(i - runStart));
    };
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            ++i;
            continue;
        }
        if (const std::size_t length = FileMessage::Utf8Length(text, i); length > 0) {
            i += length;
            continue;
        }
        // C1 control characters are valid UTF-8 but Utf8Length refuses them: keep their bytes.
        flushRun();
        // Byte 0xFF becomes U+DCFF. ASCII was handled above, so the units made here lie between
        // U+DC80 and U+DCFF.
        decoded += QChar(static_cast<char16_t>(EscapeBase + byte));
        runStart = ++i;
    }
    flushRun();
    return decoded;
}

QByteArray EncodeArgument(const QString& text) {
    QByteArray bytes;
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // A low surrogate after a high one belongs to a real character: U+1F480 is D83D DC80, and
        // its second half must not become byte 0x80.
        const bool lone = unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF &&
                          (i == 0 || !text[i - 1].isHighSurrogate());
        if (lone) {
            bytes += text.mid(runStart, i - runStart).toUtf8();
            bytes += static_cast<char>(unit - EscapeBase);
            runStart = i + 1;
        }
    }
    bytes += text.mid(runStart).toUtf8();
    return bytes;
}

QStringList ArgumentsFromArgv(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << DecodeArgument(QByteArray(argv[i]));
    }
    return arguments;
}
