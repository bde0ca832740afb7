// Command-line arguments are bytes, and a file name need not be UTF-8. Valid UTF-8 is decoded as
// usual; any other byte b becomes the lone surrogate U+DC00 + b, which LocalPath turns back into
// b, so that every name reaches the file system exactly as it was typed.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

QStringList ArgumentsFromArgv(int argc, char* argv[]);
QString DecodeArgument(const QByteArray& bytes);
QByteArray EncodeArgument(const QString& text);
