// The dialog that asks a student for the identifier once, in a build with student variants.
// It accepts only a well-formed identifier and says what the form is otherwise.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

class StudentIdDialog : public QDialog {
public:
    explicit StudentIdDialog(QWidget* parent = nullptr);

    // The identifier in capitals; valid once the dialog was accepted.
    QString StudentId() const;

private:
    void TryAccept();

    QLineEdit* edit_;
    QLabel* problem_;
};

inline const QString StudentIdDialogTitle = QStringLiteral("Hallgatói azonosító");
inline const QString StudentIdPrompt =
    QStringLiteral("Adja meg a hallgatói azonosítóját (Neptun-kódját). A program ebből "
                   "készíti el az Ön saját kísérletét, és megjegyzi a következő indításra.");
inline const QString StudentIdFormatText =
    QStringLiteral("Az azonosító pontosan 6 betű (A–Z) vagy számjegy, például ABC123.");
