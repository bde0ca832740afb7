// The in-place editor `Edit` over the value column of MSFlexGrid1: opened by a double-click,
// committed by Enter through CommitFactorEdit, dropped by Esc or whenever the grid takes the
// focus.
#pragma once

#include <QObject>

struct AppState;
class QLineEdit;
class QTableWidget;
class UserDialogs;

class FactorEditor final : public QObject {
    Q_OBJECT

public:
    FactorEditor(QTableWidget& grid, QLineEdit& edit, AppState& state, UserDialogs& dialogs,
                 QObject* parent = nullptr);

    // The editor's size before its first opening: the current cell's width - 5 and
    // height - 200 twips.
    void SetProvisionalSize();
    bool IsOpen() const;

Q_SIGNALS:
    // Enter was pressed in the editor, whether the value is then accepted or not.
    void EnterPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Open();
    void Commit();
    void SelectAll();

    QTableWidget& grid_;
    QLineEdit& edit_;
    AppState& state_;
    UserDialogs& dialogs_;
};
