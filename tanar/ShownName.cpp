/*
 * Both functions encode a path as text for messages; TanarShownName gives EchoText the largest
 * possible limit, TanarQuotedName uses FileMessage::Quoted.
 */
#include "ShownName.h"

#include "FileMessages.h"
#include "FileNameText.h"
#include "TextEcho.h"

#include <limits>

std::string TanarQuotedName(const QString& path) {
    return FileMessage::Quoted(EncodeArgument(path).toStdString());
}

QString TanarShownName(const QString& path) {
    return QString::fromStdString(
        EchoText(EncodeArgument(path).toStdString(), std::numeric_limits<std::size_t>::max()));
}
