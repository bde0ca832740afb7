#include "FactorEditor.h"

#include "AppState.h"
#include "DecimalText.h"
#include "FactorEdit.h"
#include "FillFactorGrid.h"
#include "ProgramTexts.h"
#include "Twips.h"
#include "UserDialogs.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>

#include <algorithm>

namespace {
// Where the editor sits relative to the cell, in twips, the grid standing at 240, 720 in the
// panel: 10 twips right of and 20 twips above the cell.
constexpr int EditorLeftOffset = 250;
constexpr int EditorTopOffset = 700;
constexpr int EditorHeightShrink = 50;
constexpr int ProvisionalWidthShrink = 5;
constexpr int ProvisionalHeightShrink = 200;
} // namespace

FactorEditor::FactorEditor(QTableWidget& grid, QLineEdit& edit, AppState& state,
                           UserDialogs& dialogs, QObject* parent)
    : QObject(parent)
    , grid_(grid)
    , edit_(edit)
    , state_(state)
    , dialogs_(dialogs) {
    connect(&grid_, &QTableWidget::cellDoubleClicked, this, &FactorEditor::Open);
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

bool FactorEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &grid_ && event->type() == QEvent::FocusIn) {
        // Whatever gives the grid the focus drops the editor's text unapplied.
        edit_.hide();
    } else if (watched == &edit_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Commit();
            return true;
        }
        if (key == Qt::Key_Escape) {
            grid_.setFocus(Qt::OtherFocusReason);
            return true;
        }
    } else if (watched == &edit_ && event->type() == QEvent::MouseButtonRelease) {
        // A click places the cursor on press; selecting on release makes the selection stay.
        SelectAll();
    }
    return QObject::eventFilter(watched, event);
}

void FactorEditor::Open() {
    const int row = grid_.currentRow();
    if (grid_.currentColumn() != FillFactorGrid::ValueColumn || row < 1) {
        return;
    }
    const QRect cell = CellRectTwips(grid_, row, FillFactorGrid::ValueColumn);
    edit_.setGeometry(
        TwipsToPixels(QRect(cell.left() + EditorLeftOffset, cell.top() + EditorTopOffset,
                            cell.width(), cell.height() - EditorHeightShrink)));
    edit_.show();
    edit_.raise();
    edit_.setText(CellText(grid_, row, FillFactorGrid::ValueColumn));
    SelectAll();
    edit_.setFocus(Qt::OtherFocusReason);
}

void FactorEditor::Commit() {
    Q_EMIT EnterPressed();
    const int row = grid_.currentRow();
    if (row < 1) {
        return;
    }
    FactorTable& factors = state_.Experiment.Factors;
    if (CommitFactorEdit(factors, row, edit_.text(), state_.Experiment.DecimalSeparator)) {
        grid_.setCurrentCell(row, FillFactorGrid::ValueColumn);
        SetCellText(grid_, row, FillFactorGrid::ValueColumn, NumberText(factors.FactorValue(row)));
        grid_.setFocus(Qt::OtherFocusReason);
        edit_.hide();
        return;
    }
    dialogs_.ShowMessage(ProgramTexts::OutOfRangeText, ProgramTexts::BadDataCaption,
                         MessageIcon::Warning);
    SelectAll();
    edit_.setFocus(Qt::OtherFocusReason);
}

void FactorEditor::SelectAll() {
    edit_.setSelection(0, static_cast<int>(edit_.text().size()));
}
