// The production dialogs: QMessageBox and QFileDialog, modal to the main window.
#pragma once

#include "UserDialogs.h"

#include <QStringList>

class QWidget;

class QtUserDialogs final : public UserDialogs {
public:
    void ShowMessage(const QString& text, const QString& caption, MessageIcon icon) override;
    OpenFileAnswer AskOpenFileName(const OpenFileRequest& request) override;
    bool AskYesNo(const QString& text, const QString& caption) override;
};

// "Description (*.x)|*.x|Other (*.y;*.z)|*.y;*.z" as Qt name filters, one per pair.
QStringList QtNameFilters(const QString& filter);
