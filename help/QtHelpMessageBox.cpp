/*
 * Shows a help message in a modal Qt box with a single OK button; Show returns once the user has
 * closed it.
 */
#include "QtHelpMessageBox.h"

#include <QMessageBox>

void QtHelpMessageBox::Show(const QString& text, const QString& caption, HelpBoxIcon icon) {
    // Any icon other than Warning or Error is shown as Information.
    const QMessageBox::Icon qtIcon = icon == HelpBoxIcon::Warning ? QMessageBox::Warning
                                     : icon == HelpBoxIcon::Error ? QMessageBox::Critical
                                                                  : QMessageBox::Information;
    QMessageBox box(qtIcon, caption, text, QMessageBox::Ok);
    // The text may carry a path: never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
