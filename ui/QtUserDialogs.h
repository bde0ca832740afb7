// The production dialogs: QMessageBox and QFileDialog, modal to the main window.
#pragma once

#include "UserDialogs.h"

class QWidget;

class QtUserDialogs final : public UserDialogs {
public:
    void ShowMessage(const QString& text, const QString& caption, MessageIcon icon) override;
    QString AskOpenFileName(const OpenFileRequest& request) override;
    bool AskYesNo(const QString& text, const QString& caption) override;
};

// "Description (*.x)|*.x" as a Qt name filter.
QString QtNameFilter(const QString& filter);
