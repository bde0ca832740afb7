#include "FileFailureText.h"

#include "StaFile.h"

QString FileFailureText(const QString& text) {
    const QString reason = QString::fromStdString(StaLastError());
    return reason.isEmpty() ? text : text + QStringLiteral("\r\n\r\n") + reason;
}
