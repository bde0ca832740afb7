#include "QtUserDialogs.h"

#include "TypedFileName.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QTreeView>
#include <QWidget>

#include <algorithm>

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

// "Adatfájl (*.sta *.csv)" gives "sta": what Qt's dialog adds to a name typed without one.
QString FirstSuffix(const QString& nameFilter) {
    const qsizetype open = nameFilter.lastIndexOf(QLatin1String("(*."));
    if (open < 0) {
        return {};
    }
    const QString patterns = nameFilter.mid(open + 3);
    qsizetype end = 0;
    while (end < patterns.size() && patterns[end].isLetterOrNumber()) {
        ++end;
    }
    return patterns.left(end);
}

// Qt's own file dialog, with the name the user typed checked before it is taken.
class DataFileDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // The detail view's columns: the size, type and date whole, the name taking the rest.
    void FitColumns() {
        auto* view = findChild<QTreeView*>(QStringLiteral("treeView"));
        if (view == nullptr) {
            return; // the platform's own dialog lays itself out
        }
        QHeaderView& header = *view->header();
        header.setStretchLastSection(false);
        header.setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header.count(); ++column) {
            header.setSectionResizeMode(column, QHeaderView::ResizeToContents);
        }
    }

    void accept() override {
        auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (edit != nullptr && !edit->text().isEmpty()) {
            const QString typed = edit->text();
            const TypedFileName checked = CheckTypedFileName(
                typed, defaultSuffix(), QFileInfo::exists(directory().filePath(typed)));
            if (checked.Blank) {
                QMessageBox box(QMessageBox::Warning, QStringLiteral("Hibás fájlnév"),
                                QStringLiteral("A fájl neve nem állhat csak szóközökből."),
                                QMessageBox::Ok, this);
                box.exec();
                return;
            }
            if (checked.Name != typed) {
                edit->setText(checked.Name);
            }
        }
        QFileDialog::accept();
    }
};

} // namespace

QStringList QtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        // Qt separates the patterns of one filter with blanks.
        const QString inParentheses = u'(' + QString(parts[i + 1]).replace(u';', u' ') + u')';
        filters << (description.endsWith(inParentheses) ? description
                                                        : description + u' ' + inParentheses);
    }
    if (parts.size() % 2 == 1 && !parts.back().isEmpty()) {
        filters << parts.back();
    }
    return filters;
}

void QtUserDialogs::ShowMessage(const QString& text, const QString& caption, MessageIcon icon) {
    QMessageBox box(BoxIcon(icon), caption, Displayed(text), QMessageBox::Ok, Owner());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

OpenFileAnswer QtUserDialogs::AskOpenFileName(const OpenFileRequest& request) {
    // Qt's dialog has no read-only check box, so HideReadOnly needs nothing more.
    DataFileDialog dialog(Owner());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.AllowNewFile ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDirectory(request.InitialFolder);
    const QStringList filters = QtNameFilters(request.Filter);
    dialog.setNameFilters(filters);
    if (request.SelectedFilter >= 0 && request.SelectedFilter < filters.size()) {
        dialog.selectNameFilter(filters[request.SelectedFilter]);
        dialog.setDefaultSuffix(FirstSuffix(filters[request.SelectedFilter]));
    }
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog](const QString& filter) { dialog.setDefaultSuffix(FirstSuffix(filter)); });
    dialog.FitColumns();
    OpenFileAnswer answer;
    answer.SelectedFilter = request.SelectedFilter;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return answer;
    }
    answer.Path = dialog.selectedFiles().constFirst();
    answer.SelectedFilter =
        std::max<int>(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
    return answer;
}

bool QtUserDialogs::AskYesNo(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Question, caption, Displayed(text),
                    QMessageBox::Yes | QMessageBox::No, Owner());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
