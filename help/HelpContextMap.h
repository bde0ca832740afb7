#pragma once
// F1's topics: the manual carries "HelpContext.txt", which names for each help context number
// of the window's controls the topic that explains the control, one "number=topic" a line
// (";" starts a comment). Kept in the manual, beside the pages it names, so that the pages
// can change without the program.

#include <QByteArrayView>
#include <QString>

#include <map>

std::map<qint32, QString> ParseHelpContextMap(QByteArrayView bytes);

// The topic of `contextId` in the map inside the compiled help file `chmFile`; empty when the
// file, its map or the number is missing.
QString HelpContextTopic(const QString& chmFile, qint32 contextId);
