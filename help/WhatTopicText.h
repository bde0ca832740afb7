#pragma once
// The text-popup file "WhatTopic.txt": ".topic N" lines, each followed by the popup text up
// to the next ".topic" line. A pure function over bytes: UTF-8 (with or without BOM) or
// windows-1250, LF or CRLF; a ".topic" line without a valid number drops its text.

#include <QByteArrayView>
#include <QString>

#include <map>

// Number → popup text, trimmed of surrounding blank lines; the first entry of a number wins.
std::map<int, QString> ParseWhatTopicText(QByteArrayView bytes);

// UTF-8 when the bytes are valid UTF-8 (a BOM is dropped), windows-1250 otherwise.
QString DecodePopupBytes(QByteArrayView bytes);
