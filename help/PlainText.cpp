#include "PlainText.h"

#include <QTextDocument>

QString PlainTextAsRichText(const QString& text) {
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}
