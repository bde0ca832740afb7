#include "QtUserDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QWidget>

namespace {

// The main window when it is on screen, so that the boxes are modal to it.
QWidget* Owner() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("Form1") && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

// The program's texts break lines with CR LF; a Qt label wants LF alone. Texts often carry a
// path or a name from a file, so every box shows its text as plain text.
QString Displayed(QString text) {
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QString QtNameFilter(const QString& filter) {
    const qsizetype bar = filter.indexOf(u'|');
    if (bar < 0) {
        return filter;
    }
    const QString description = filter.left(bar);
    const QString pattern = filter.mid(bar + 1);
    const QString inParentheses = u'(' + pattern + u')';
    return description.endsWith(inParentheses) ? description : description + u' ' + inParentheses;
}

void QtUserDialogs::ShowMessage(const QString& text, const QString& caption, MessageIcon icon) {
    QMessageBox box(BoxIcon(icon), caption, Displayed(text), QMessageBox::Ok, Owner());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QString QtUserDialogs::AskOpenFileName(const OpenFileRequest& request) {
    // Qt's dialog has no read-only check box, so HideReadOnly needs nothing more.
    QFileDialog dialog(Owner());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.AllowNewFile ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDirectory(request.InitialFolder);
    dialog.setNameFilter(QtNameFilter(request.Filter));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

bool QtUserDialogs::AskYesNo(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Question, caption, Displayed(text),
                    QMessageBox::Yes | QMessageBox::No, Owner());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
