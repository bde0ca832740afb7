/*
 * Picks the encoding of a path's bytes at compile time, by platform.
 */
#include "DataFilePathBytes.h"

#include <QFile>

QByteArray DataFilePathBytes(const QString& path) {
#ifdef _WIN32
    return path.toUtf8();
#else
    return QFile::encodeName(path);
#endif
}
