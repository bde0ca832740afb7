#include "ScriptedDialogs.h"

void ScriptedDialogs::ShowMessage(const QString& text, const QString& caption, MessageIcon icon) {
    Messages.append({text, caption, icon});
    if (WhileMessageShown) {
        WhileMessageShown();
    }
}

QString ScriptedDialogs::AskOpenFileName(const OpenFileRequest& request) {
    FileRequests.append(request);
    if (WhileFileDialogShown) {
        WhileFileDialogShown();
    }
    if (FileAnswers.isEmpty()) {
        UnscriptedRequest = true;
        return {};
    }
    return FileAnswers.takeFirst();
}

bool ScriptedDialogs::AskYesNo(const QString& text, const QString& caption) {
    Questions.append({text, caption});
    if (YesNoAnswers.isEmpty()) {
        UnscriptedRequest = true;
        return false;
    }
    return YesNoAnswers.takeFirst();
}
