// Arguments are bytes: every byte string must come back from QString unchanged, and valid UTF-8
// must read as the text it is.
#include "FileNameText.h"

#include <gtest/gtest.h>

namespace {

// A row with an empty `text` is checked only for getting its bytes back.
struct NameCase {
    const char* name;
    QByteArray bytes;
    QString text; // what a valid name reads as; empty when it is not valid UTF-8
};

class FileNameTextTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNameTextTest, DecodesAndEncodesBackToTheSameBytes) {
    const NameCase& row = GetParam();
    const QString decoded = DecodeArgument(row.bytes);
    // Checked for each row, because a file can be opened again only under exactly the bytes it was
    // named with.
    EXPECT_EQ(EncodeArgument(decoded), row.bytes);
    if (!row.text.isEmpty()) {
        EXPECT_EQ(decoded, row.text);
    }
}

// E2 82 is a three-byte sequence without its last byte. C2 9B is well-formed UTF-8 for the control
// character U+009B, and here too only the bytes are compared; its literal is split because the b
// that follows would be read as a hex digit. The emoji takes four bytes in UTF-8 and two units in
// a QString.
INSTANTIATE_TEST_SUITE_P(Names, FileNameTextTest,
                         ::testing::Values(NameCase{"Ascii", "terv.sta", "terv.sta"},
                                           NameCase{"HungarianUtf8", "m\xC3\xA9r\xC3\xA9s.sta",
                                                    QString::fromUtf8("mérés.sta")},
                                           NameCase{"Windows1250", "h\xE9t.sta", ""},
                                           NameCase{"Latin2MixedWithUtf8", "\xC3\xA1-\xE1-\xF5",
                                                    ""},
                                           NameCase{"CutUtf8Sequence", "ab\xE2\x82", ""},
                                           NameCase{"C1Control",
                                                    "a\xC2\x9B"
                                                    "b",
                                                    ""},
                                           NameCase{"EmojiAsSurrogatePair", "\xF0\x9F\x98\x80.sta",
                                                    QString::fromUtf8("\xF0\x9F\x98\x80.sta")},
                                           NameCase{"EveryHighByte",
                                                    [] {
                                                        QByteArray all;
                                                        // The counter is an int because an unsigned char
                                                        // would wrap from FF to 0 and the loop would never
                                                        // end. The 128 bytes in rising order are not valid
                                                        // UTF-8.
                                                        for (int b = 0x80; b <= 0xFF; ++b) {
                                                            all += static_cast<char>(b);
                                                        }
                                                        return all;
                                                    }(),
                                                    ""}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
