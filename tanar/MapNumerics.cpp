/*
 * Samples the noise-free response on a grid and derives axis ticks, a value range, contour levels
 * and contour segments from plain numbers. A grid from ResponseGrid can go to FiniteRange, whose
 * pair suits ContourLevels, and each level then goes with the same grid to ContourSegments. Points
 * without a value stay in the grid as non-finite entries, which the later steps pass over. Nothing
 * is kept between calls.
 */
#include "MapNumerics.h"

#include "ModelOptimum.h"

#include <cmath>
#include <limits>

// Rounds the raw step up to the next 1, 2, 5 or 10 times a power of ten. From 0 to 10 with count 4
// the raw step is 2.5, the step becomes 5 and the ticks are 0, 5 and 10.
std::vector<double> Ticks(double min, double max, int count) {
    const double raw = (max - min) / count;
    // Written as a negation so that NaN is caught as well; a count of 0 ends here too.
    if (!(raw > 0) || !std::isfinite(raw)) {
        return {min};
    }
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * power;
        if (step >= raw) {
            break;
        }
    }
    std::vector<double> ticks;
    // The slack of a billionth of a step keeps an end tick that rounding would push just outside
    // the range.
    for (double t = std::ceil(min / step - 1e-9) * step; t <= max + step * 1e-9; t += step) {
        // Repeated adding can leave a tiny remainder where 0 is meant, which would show up as an
        // odd label.
        ticks.push_back(std::abs(t) < step * 1e-9 ? 0.0 : t);
    }
    return ticks;
}

ResponseGridValues ResponseGrid(const HiddenModel& model, std::pair<double, double> x,
                                std::pair<double, double> y, int xSteps, int ySteps) {
    ResponseGridValues grid(static_cast<std::size_t>(ySteps + 1),
                            std::vector<double>(static_cast<std::size_t>(xSteps + 1)));
    Eigen::VectorXd point(static_cast<Eigen::Index>(model.ModelFactors.size()));
    for (int j = 0; j <= ySteps; ++j) {
        for (int i = 0; i <= xSteps; ++i) {
            point(0) = x.first + (x.second - x.first) * i / xSteps;
            // With one model factor y is not read, so a ySteps of 0 never becomes a divisor.
            // xSteps must be at least 1.
            if (point.size() > 1) {
                point(1) = y.first + (y.second - y.first) * j / ySteps;
            }
            grid[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] =
                NoiseFreeResponse(model, FullSetting(model, point));
        }
    }
    return grid;
}

std::pair<double, double> FiniteRange(const ResponseGridValues& grid) {
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const auto& row : grid) {
        for (const double v : row) {
            if (std::isfinite(v)) {
                low = std::min(low, v);
                high = std::max(high, v);
            }
        }
    }
    // A constant grid of 5 gives {5, 6}, so that the bands between levels keep a width.
    if (!(low < high)) {
        high = low + 1;
    }
    return {low, high};
}

// From 0 to 10 with count 5 the levels are 2, 4, 6 and 8; the ends themselves are left out.
std::vector<double> ContourLevels(double low, double high, int count) {
    std::vector<double> levels;
    for (int k = 1; k < count; ++k) {
        levels.push_back(low + (high - low) * k / count);
    }
    return levels;
}

std::vector<QLineF> ContourSegments(const ResponseGridValues& g, double level) {
    std::vector<QLineF> segments;
    // Linear interpolation along a cell edge. It is called only for edges whose ends lie on
    // different sides of the level, so v1 − v0 is not 0.
    const auto cross = [&](double x0, double y0, double v0, double x1, double y1, double v1) {
        const double t = (level - v0) / (v1 - v0);
        return QPointF(x0 + t * (x1 - x0), y0 + t * (y1 - y0));
    };
    for (std::size_t j = 0; j + 1 < g.size(); ++j) {
        for (std::size_t i = 0; i + 1 < g[j].size(); ++i) {
            const double v[4] = {g[j][i], g[j][i + 1], g[j + 1][i + 1], g[j + 1][i]};
            // NaN or infinity in one corner carries into the sum, so one test covers all four.
            if (!std::isfinite(v[0] + v[1] + v[2] + v[3])) {
                continue;
            }
            const double x = static_cast<double>(i);
            const double y = static_cast<double>(j);
            const QPointF corner[4] = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
            std::vector<QPointF> points;
            // The corners are taken in a circle, so the side changes an even number of times and
            // there are 0, 2 or 4 points. A corner exactly at the level counts as not below.
            for (int e = 0; e < 4; ++e) {
                const int f = (e + 1) % 4;
                if ((v[e] < level) != (v[f] < level)) {
                    points.push_back(cross(corner[e].x(), corner[e].y(), v[e], corner[f].x(),
                                           corner[f].y(), v[f]));
                }
            }
            if (points.size() == 2) {
                segments.emplace_back(points[0], points[1]);
            } else if (points.size() == 4) {
                // Four crossings mean that opposite corners share a side. If the centre is on the
                // side of corner 0, corners 1 and 3 are cut off; otherwise corners 0 and 2 are.
                const bool centreBelow = (v[0] + v[1] + v[2] + v[3]) / 4 < level;
                const bool firstBelow = v[0] < level;
                if (centreBelow == firstBelow) {
                    segments.emplace_back(points[0], points[1]);
                    segments.emplace_back(points[2], points[3]);
                } else {
                    segments.emplace_back(points[0], points[3]);
                    segments.emplace_back(points[1], points[2]);
                }
            }
        }
    }
    return segments;
}
