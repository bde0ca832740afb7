/*
 * Writes the factor table's texts into the widget and reads texts and cell positions back. Every
 * write goes through Cell, which creates a missing item, while CellText leaves an empty position
 * as it is. Header must run before Row and SelectFirstCell, because it creates the rows they
 * address.
 */
#include "FillFactorGrid.h"

#include "DecimalText.h"
#include "Twips.h"

#include <QHeaderView>
#include <QTableWidget>

namespace {

// Four columns of this share take 0.92 of the grid's width and leave the rest free.
constexpr double ColumnWidthShare = 0.23;
constexpr Qt::Alignment Centred = Qt::AlignHCenter | Qt::AlignVCenter;

// The grid owns the item once setItem has taken it, so callers must not delete it. The row and
// column must already exist in the grid.
QTableWidgetItem& Cell(QTableWidget& grid, int row, int column) {
    QTableWidgetItem* item = grid.item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        grid.setItem(row, column, item);
    }
    return *item;
}

void SetCentredText(QTableWidget& grid, int row, int column, const QString& text) {
    QTableWidgetItem& item = Cell(grid, row, column);
    item.setText(text);
    item.setTextAlignment(Centred);
}

// The fixed row looks like a header and can never become the current cell.
void MakeFixed(QTableWidgetItem& item, const QTableWidget& grid) {
    item.setFlags(Qt::NoItemFlags);
    item.setBackground(grid.palette().button());
    item.setForeground(grid.palette().buttonText());
}

} // namespace

void FillFactorGrid::Header(QTableWidget& grid, int factorCount) {
    // A grid 4810 twips wide gives 1106.3, so each column gets 1106 twips before the conversion to
    // pixels.
    const double widthTwips = RoundHalfToEven(ColumnWidthShare * PixelsToTwips(grid.width()));
    for (int column = 0; column < grid.columnCount(); ++column) {
        grid.setColumnWidth(column, TwipsToPixels(widthTwips));
    }
    grid.setRowCount(factorCount + 1);
    const QString headers[] = {QStringLiteral("Faktorok"), QStringLiteral("Minimum értéke"),
                               QStringLiteral("Maximum értéke"), QStringLiteral("A faktor értéke")};
    for (int column = 0; column < 4; ++column) {
        SetCentredText(grid, 0, column, headers[column]);
        MakeFixed(Cell(grid, 0, column), grid);
    }
}

void FillFactorGrid::Row(QTableWidget& grid, const FactorTable& factors, int i) {
    // The row number is the factor number, without an offset: i = 2 writes "x2" into row 2, and i
    // = 0 would overwrite the header.
    SetCentredText(grid, i, 0, QStringLiteral("x%1").arg(i));
    SetCellText(grid, i, ValueColumn, NumberText(factors.FactorValue(i)));
    SetCellText(grid, i, 1, NumberText(factors.FactorMin(i)));
    SetCellText(grid, i, 2, NumberText(factors.FactorMax(i)));
}

void FillFactorGrid::SelectFirstCell(QTableWidget& grid) {
    grid.setCurrentCell(1, 1);
    grid.setFocus(Qt::OtherFocusReason);
}

QString CellText(const QTableWidget& grid, int row, int column) {
    const QTableWidgetItem* item = grid.item(row, column);
    return item ? item->text() : QString();
}

void SetCellText(QTableWidget& grid, int row, int column, const QString& text) {
    QTableWidgetItem& item = Cell(grid, row, column);
    item.setText(text);
    // A long number is cut in its cell; its tooltip shows it whole.
    item.setToolTip(text);
}

QRect CellRectTwips(const QTableWidget& grid, int row, int column) {
    // The view reports positions relative to its viewport. Mapping them to the grid adds the
    // viewport's own offset; in a scrolled grid the result can be negative.
    const QPoint topLeft = grid.viewport()->mapTo(
        &grid, QPoint(grid.columnViewportPosition(column), grid.rowViewportPosition(row)));
    return {PixelsToTwips(topLeft.x()), PixelsToTwips(topLeft.y()),
            PixelsToTwips(grid.columnWidth(column)), PixelsToTwips(grid.rowHeight(row))};
}
