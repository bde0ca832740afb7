// Everything said to or asked of the user goes through this interface, so that every
// workflow can run in a test against a scripted fake.
#pragma once

#include <QString>

enum class MessageIcon { Warning, Information, Critical };

// A file-open dialog as the workflows ask for it.
struct OpenFileRequest {
    bool HideReadOnly = true; // no read-only check box
    bool AllowNewFile = true; // a name that does not exist yet is accepted
    QString InitialFolder;
    // "description|pattern" pairs, joined by "|"; a pattern may list several, joined by ";".
    QString Filter;
    int SelectedFilter = 0; // the pair chosen at first, from 0
};

struct OpenFileAnswer {
    QString Path;           // empty when the user cancelled
    int SelectedFilter = 0; // the pair chosen when the dialog closed
};

class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    // A modal box with an OK button only.
    virtual void ShowMessage(const QString& text, const QString& caption, MessageIcon icon) = 0;
    // The chosen path (empty when the user cancelled) and the filter chosen last.
    virtual OpenFileAnswer AskOpenFileName(const OpenFileRequest& request) = 0;
    // Yes/No, No being the default button. True for Yes.
    virtual bool AskYesNo(const QString& text, const QString& caption) = 0;
};
