// The bytes of a path as the data-file library takes it: UTF-8 on Windows, where the library
// opens files by their UTF-16 names (the 8-bit code page cannot spell every name, "ő" outside
// Central Europe, for one), and the system's file-name encoding elsewhere.
#pragma once

#include <QByteArray>
#include <QString>

QByteArray DataFilePathBytes(const QString& path);
