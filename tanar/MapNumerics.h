// The numbers behind a response map, apart from its painting: axis ticks, the noise-free
// response on a grid over the model factors, and the contour lines through it.
#pragma once

#include "HiddenModel.h"

#include <QLineF>

#include <utility>
#include <vector>

// Rows are the second model factor (j), columns the first (i): grid[j][i].
using ResponseGridValues = std::vector<std::vector<double>>;

// About `count` ticks at 1, 2 or 5 times a power of ten, from min to max; {min} when the range
// is empty or not finite.
std::vector<double> Ticks(double min, double max, int count);

// The response without noise at xSteps + 1 by ySteps + 1 evenly spaced settings of the model
// factors (natural units, ends included), every other factor at its starting value; NaN where
// the program has no value. With one model factor ySteps is 0.
ResponseGridValues ResponseGrid(const HiddenModel& model, std::pair<double, double> x,
                                std::pair<double, double> y, int xSteps, int ySteps);

// The smallest and largest finite value; high is low + 1 when they do not differ.
std::pair<double, double> FiniteRange(const ResponseGridValues& grid);

// The `count` - 1 levels dividing [low, high] into `count` equal bands.
std::vector<double> ContourLevels(double low, double high, int count);

// Marching squares: the segments where the grid crosses `level`, in grid coordinates (x = i,
// y = j). A cell with a NaN corner has none; a saddle cell pairs its crossings by the side its
// centre lies on.
std::vector<QLineF> ContourSegments(const ResponseGridValues& grid, double level);
