#include "FactorEditor.h"

#include "AppState.h"
#include "DecimalText.h"
#include "FactorEdit.h"
#include "FillFactorGrid.h"
#include "ProgramTexts.h"
#include "Twips.h"
#include "UserDialogs.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>
#include <QWindow>

#include <algorithm>

namespace {
constexpr int ProvisionalWidthShrink = 5;
constexpr int ProvisionalHeightShrink = 200;

bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A key that types text into a cell: a printable character without Ctrl, Alt or Meta.
bool TypesText(const QKeyEvent& key) {
    constexpr Qt::KeyboardModifiers commandKeys =
        Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const QString text = key.text();
    return !(key.modifiers() & commandKeys) && !text.isEmpty() && text.front().isPrint();
}
} // namespace

FactorEditor::FactorEditor(QTableWidget& grid, QLineEdit& edit, AppState& state,
                           UserDialogs& dialogs, QObject* parent)
    : QObject(parent)
    , grid_(grid)
    , edit_(edit)
    , state_(state)
    , dialogs_(dialogs) {
    connect(&grid_, &QTableWidget::cellDoubleClicked, this, [this] { Open(); });
    grid_.installEventFilter(this);
    edit_.installEventFilter(this);
}

void FactorEditor::SetProvisionalSize() {
    const int row = std::max(grid_.currentRow(), 1);
    const int column = std::max(grid_.currentColumn(), 0);
    const QRect cell = CellRectTwips(grid_, row, column);
    edit_.resize(TwipsToPixels(cell.width() - ProvisionalWidthShrink), edit_.height());
    edit_.resize(edit_.width(), TwipsToPixels(cell.height() - ProvisionalHeightShrink));
}

bool FactorEditor::IsOpen() const {
    return edit_.isVisible();
}

bool FactorEditor::CommitPending() {
    if (!pending_ || !IsOpen()) {
        return true;
    }
    return Commit(edit_.hasFocus() ? AfterCommit::FocusGrid : AfterCommit::KeepFocus);
}

bool FactorEditor::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == &grid_) {
        if (type == QEvent::FocusIn) {
            // Whatever gives the grid the focus drops an uncommitted text unapplied (Esc).
            Close();
        } else if (type == QEvent::KeyPress && GridKeyPress(*static_cast<QKeyEvent*>(event))) {
            return true;
        }
    } else if (watched == &edit_) {
        if (type == QEvent::KeyPress && EditKeyPress(*static_cast<QKeyEvent*>(event))) {
            return true;
        }
        if (type == QEvent::MouseButtonRelease) {
            // A click places the cursor on press; selecting on release makes the selection stay.
            SelectAll();
        } else if (type == QEvent::FocusOut && !pending_) {
            // Committed by Tab or by a click elsewhere: the editor closes as the focus leaves.
            Close();
        }
    } else if (watched == watchedWindow_ && type == QEvent::MouseButtonPress) {
        return WindowMousePress(*static_cast<QMouseEvent*>(event));
    }
    return QObject::eventFilter(watched, event);
}

bool FactorEditor::GridKeyPress(QKeyEvent& key) {
    const int row = grid_.currentRow();
    if (row < 1) {
        return false;
    }
    const bool opens = (IsEnter(key.key()) && !(key.modifiers() & ~Qt::KeypadModifier)) ||
                       (key.key() == Qt::Key_F2 && key.modifiers() == Qt::NoModifier);
    const bool types = TypesText(key);
    if (!opens && !types) {
        return false;
    }
    // A read-only cell of the row cannot take the value: the factor's value cell does.
    if (grid_.currentColumn() != FillFactorGrid::ValueColumn) {
        grid_.setCurrentCell(row, FillFactorGrid::ValueColumn);
    }
    if (types) {
        const QString typed = key.text();
        Open(&typed);
    } else {
        Open();
    }
    return true;
}

bool FactorEditor::EditKeyPress(const QKeyEvent& key) {
    if (IsEnter(key.key())) {
        Commit(AfterCommit::FocusGrid);
        return true;
    }
    if (key.key() == Qt::Key_Escape) {
        pending_ = false;
        grid_.setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) {
        // Accepted: the key goes on and moves the focus, which closes the editor. Rejected:
        // the key is spent and the editor keeps the focus.
        return pending_ && !Commit(AfterCommit::KeepFocus);
    }
    return false;
}

// A press reaches the native window before any widget takes the focus, so a value that the
// range test rejects can stop the click there, before it presses a button.
bool FactorEditor::WindowMousePress(const QMouseEvent& press) {
    if (!pending_ || !IsOpen()) {
        return false;
    }
    QWidget& window = *edit_.window();
    QWidget* target = window.childAt(press.position().toPoint());
    if (!TakesFocusFromEditor(target != nullptr ? target : &window)) {
        return false;
    }
    return !Commit(AfterCommit::KeepFocus);
}

// The widget that a click on `target` gives the focus to, walked up as the toolkit does it.
bool FactorEditor::TakesFocusFromEditor(QWidget* target) const {
    for (QWidget* w = target; w != nullptr; w = w->parentWidget()) {
        if (w == &edit_) {
            return false;
        }
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
            return true;
        }
        const QWidget* holder = w->focusProxy() != nullptr ? w->focusProxy() : w;
        if (w->isWindow() || holder->hasFocus()) {
            return false;
        }
    }
    return false;
}

void FactorEditor::Open(const QString* typed) {
    const int row = grid_.currentRow();
    if (grid_.currentColumn() != FillFactorGrid::ValueColumn || row < 1) {
        return;
    }
    // The editor covers the cell exactly, inside the grid lines.
    const QRect cell = grid_.visualRect(grid_.model()->index(row, FillFactorGrid::ValueColumn));
    const QWidget* panel = edit_.parentWidget();
    edit_.setGeometry(QRect(grid_.viewport()->mapTo(panel, cell.topLeft()), cell.size()));
    edit_.show();
    edit_.raise();
    if (typed != nullptr) {
        edit_.setText(*typed);
        edit_.deselect();
        edit_.end(false);
    } else {
        edit_.setText(CellText(grid_, row, FillFactorGrid::ValueColumn));
        SelectAll();
    }
    pending_ = true;
    edit_.setFocus(Qt::OtherFocusReason);
    if (QWindow* window = edit_.window()->windowHandle(); window != watchedWindow_) {
        if (watchedWindow_) {
            watchedWindow_->removeEventFilter(this);
        }
        watchedWindow_ = window;
        if (window != nullptr) {
            window->installEventFilter(this);
        }
    }
}

bool FactorEditor::Commit(AfterCommit after) {
    Q_EMIT CommitAttempted();
    const int row = grid_.currentRow();
    if (row < 1) {
        return true;
    }
    FactorTable& factors = state_.Experiment.Factors;
    if (CommitFactorEdit(factors, row, edit_.text(), state_.Experiment.DecimalSeparator)) {
        pending_ = false;
        grid_.setCurrentCell(row, FillFactorGrid::ValueColumn);
        SetCellText(grid_, row, FillFactorGrid::ValueColumn, NumberText(factors.FactorValue(row)));
        if (after == AfterCommit::FocusGrid) {
            grid_.setFocus(Qt::OtherFocusReason);
            Close();
        } else if (!edit_.hasFocus()) {
            Close();
        }
        return true;
    }
    dialogs_.ShowMessage(ProgramTexts::OutOfRangeText, ProgramTexts::BadDataCaption,
                         MessageIcon::Warning);
    SelectAll();
    edit_.setFocus(Qt::OtherFocusReason);
    return false;
}

void FactorEditor::Close() {
    pending_ = false;
    edit_.hide();
}

void FactorEditor::SelectAll() {
    edit_.setSelection(0, static_cast<int>(edit_.text().size()));
}
