#pragma once
// The Central European 8-bit code page that older popup files are written in, decoded with a
// table of our own so that the result never depends on the system's codecs.

#include <QByteArrayView>
#include <QString>

QString DecodeWindows1250(QByteArrayView bytes);
