/*
 * Both helpers escape markup with Qt::convertFromPlainText and differ only in whether the shown
 * text may wrap.
 */
#include "PlainText.h"

#include <QTextDocument>

QString PlainTextAsRichText(const QString& text) {
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

QString PlainTextToolTip(const QString& text) {
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap);
}
