// The in-place editor `Edit` over the value column of MSFlexGrid1. A double-click, Enter, F2
// or typing on a value cell opens it; Enter, F2 or typing on another cell of a factor's row
// opens it on that row's value cell. Its text counts once the editor closes: Enter, Tab, a
// click that moves the focus elsewhere, "Számol" and the log button commit it through
// CommitFactorEdit (a rejected value keeps the editor open after the warning); Esc drops it.
#pragma once

#include <QObject>
#include <QPointer>

struct AppState;
class QKeyEvent;
class QLineEdit;
class QMouseEvent;
class QTableWidget;
class QWidget;
class QWindow;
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
    // Commits an open editor's text before another action uses the factor values. True when
    // nothing was pending or the value was accepted; false when it was rejected: the warning
    // has been shown and the editor keeps the focus, so the caller must not go on.
    bool CommitPending();

Q_SIGNALS:
    // A typed value was offered to the range test, whether it was then accepted or not.
    void CommitAttempted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class AfterCommit { FocusGrid, KeepFocus };

    bool GridKeyPress(QKeyEvent& key);
    bool EditKeyPress(const QKeyEvent& key);
    bool WindowMousePress(const QMouseEvent& press);
    bool TakesFocusFromEditor(QWidget* target) const;
    void Open(const QString* typed = nullptr);
    bool Commit(AfterCommit after);
    void Close();
    void SelectAll();

    QTableWidget& grid_;
    QLineEdit& edit_;
    AppState& state_;
    UserDialogs& dialogs_;
    // The editor is open and its text has not been committed yet.
    bool pending_ = false;
    // The main window's native window, watched while the editor is open: its mouse presses
    // arrive there before any widget takes the focus.
    QPointer<QWindow> watchedWindow_;
};
