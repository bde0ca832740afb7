// The dialog seam for tests: answers come from scripts queued beforehand, and everything
// shown is recorded. A question or file dialog without a scripted answer fails the test.
#pragma once

#include "UserDialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct ShownMessage {
    QString Text;
    QString Caption;
    MessageIcon Icon;
};

struct AskedQuestion {
    QString Text;
    QString Caption;
};

class ScriptedDialogs final : public UserDialogs {
public:
    void ShowMessage(const QString& text, const QString& caption, MessageIcon icon) override;
    OpenFileAnswer AskOpenFileName(const OpenFileRequest& request) override;
    bool AskYesNo(const QString& text, const QString& caption) override;

    // Runs while a message is "on screen", as the user's view of the window at that moment.
    std::function<void()> WhileMessageShown;
    // Runs while the file dialog is "on screen".
    std::function<void()> WhileFileDialogShown;

    QStringList FileAnswers;  // one per file dialog; an empty text is a cancel
    QList<int> FilterAnswers; // the filter chosen in each file dialog; none: the initial one
    QList<bool> YesNoAnswers; // one per question

    QList<ShownMessage> Messages;
    QList<OpenFileRequest> FileRequests;
    QList<AskedQuestion> Questions;
    bool UnscriptedRequest = false;
};
