// The factor table MSFlexGrid1 in the grid's own numbering: row 0 is the fixed header row,
// row i (1..FactorCount) belongs to factor i, columns 0..3. The three steps of filling it run
// at the points of start-up that need them.
#pragma once

#include "Experiment.h"

#include <QRect>

class QTableWidget;

namespace FillFactorGrid {

inline constexpr int ValueColumn = 3;

// Step 1: column widths 0.23 x the grid's width (whole twips, half to even), FactorCount + 1
// rows, the centred header texts.
void Header(QTableWidget& grid, int factorCount);
// Step 2: the texts of factor i's row.
void Row(QTableWidget& grid, const FactorTable& factors, int i);
// Step 3: row 1, column 1 becomes the current cell, and the grid takes the focus.
void SelectFirstCell(QTableWidget& grid);

} // namespace FillFactorGrid

// A cell's text; empty when the cell has none.
QString CellText(const QTableWidget& grid, int row, int column);
void SetCellText(QTableWidget& grid, int row, int column, const QString& text);
// A cell's rectangle in twips, relative to the grid's top-left corner.
QRect CellRectTwips(const QTableWidget& grid, int row, int column);
