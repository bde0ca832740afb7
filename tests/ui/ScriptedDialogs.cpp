/*
 * Records each call and, where an answer is needed, takes the next one from the front of its
 * queue. A file dialog or question without one sets UnscriptedRequest and gets an empty path or a
 * no.
 */
#include "ScriptedDialogs.h"

void ScriptedDialogs::ShowMessage(const QString& text, const QString& caption, MessageIcon icon) {
    Messages.append({text, caption, icon});
    // The message is already in Messages when the hook runs, so the hook can look at it.
    if (WhileMessageShown) {
        WhileMessageShown();
    }
}

OpenFileAnswer ScriptedDialogs::AskOpenFileName(const OpenFileRequest& request) {
    FileRequests.append(request);
    OpenFileAnswer answer;
    answer.SelectedFilter =
        FilterAnswers.isEmpty() ? request.SelectedFilter : FilterAnswers.takeFirst();
    if (WhileFileDialogShown) {
        WhileFileDialogShown();
    }
    if (FileAnswers.isEmpty()) {
        UnscriptedRequest = true;
        return answer;
    }
    answer.Path = FileAnswers.takeFirst();
    return answer;
}

bool ScriptedDialogs::AskYesNo(const QString& text, const QString& caption) {
    Questions.append({text, caption});
    if (YesNoAnswers.isEmpty()) {
        UnscriptedRequest = true;
        return false;
    }
    return YesNoAnswers.takeFirst();
}
