#pragma once
// The context map of a compiled help file: "/#IVB" holds pairs of a context number and an
// offset into "/#STRINGS", where the topic's path stands as NUL-ended text. Pure and
// tolerant: entries that point outside the strings are skipped.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The stored topic path of `contextId`: the first pair that names it; empty when none does.
QString FindChmContextTopic(QByteArrayView ivb, QByteArrayView strings, qint32 contextId);

// The path inside the file that a stored topic path names: the path itself when the file
// holds it, otherwise its longest tail that the file holds (some compilers store the path of
// the source folder in front of the topic), with any "#place" kept. Empty when neither is
// there.
QString ContextTopicInFiles(const QString& stored, const QStringList& files);
