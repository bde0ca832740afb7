/*
 * Shows a single input field with OK and Cancel. OK runs TryAccept, which closes the dialog only
 * if the normalized text passes IsStudentId; otherwise the hidden problem label appears and the
 * dialog stays open. Cancel goes straight to reject, with no check.
 */
#include "StudentIdDialog.h"

#include "StudentVariant.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

StudentIdDialog::StudentIdDialog(QWidget* parent)
    : QDialog(parent)
    , edit_(new QLineEdit(this))
    , problem_(new QLabel(this)) {
    setWindowTitle(StudentIdDialogTitle);
    setObjectName(QStringLiteral("StudentIdDialog"));
    auto* prompt = new QLabel(StudentIdPrompt, this);
    prompt->setWordWrap(true);
    edit_->setObjectName(QStringLiteral("StudentIdEdit"));
    edit_->setMaxLength(6);
    problem_->setObjectName(QStringLiteral("StudentIdProblem"));
    problem_->setWordWrap(true);
    problem_->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Mégse"));
    // Connecting by member pointer lets TryAccept be a plain private method, with no slot
    // declaration or Q_OBJECT in the class.
    connect(buttons, &QDialogButtonBox::accepted, this, &StudentIdDialog::TryAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(edit_);
    layout->addWidget(problem_);
    layout->addWidget(buttons);
}

QString StudentIdDialog::StudentId() const {
    return NormalizedStudentId(edit_->text());
}

void StudentIdDialog::TryAccept() {
    // Checks the same normalized value that the caller later gets from StudentId(), not the raw
    // text.
    if (IsStudentId(StudentId())) {
        accept();
        return;
    }
    problem_->setText(StudentIdFormatText);
    problem_->show();
    edit_->setFocus();
    // With the text selected, the next keystroke replaces the refused entry.
    edit_->selectAll();
}
