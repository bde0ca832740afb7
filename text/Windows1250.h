#pragma once
// The Central European 8-bit code page of older popup files and Hungarian spreadsheets,
// decoded and encoded with a table of our own so that the result never depends on the
// system's codecs.

#include <QByteArrayView>
#include <QString>

#include <string>
#include <string_view>

QString DecodeWindows1250(QByteArrayView bytes);

// The same as UTF-8 text; the five unassigned bytes become U+FFFD.
std::string Windows1250ToUtf8(std::string_view bytes);
// UTF-8 text in windows-1250; false (and '?' in their place) when some characters have no
// byte there. Invalid UTF-8 bytes count as such characters.
bool Utf8ToWindows1250(std::string_view utf8, std::string& bytes);
