#pragma once
// The Central European 8-bit code page of older popup files and Hungarian spreadsheets,
// decoded with a table of our own so that the result never depends on the system's codecs.

#include <QByteArrayView>
#include <QString>

QString DecodeWindows1250(QByteArrayView bytes);
