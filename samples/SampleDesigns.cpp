#include "SampleDesigns.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Larger two-level cores than this would make sample files of thousands of runs.
constexpr int MaxFactorialFactors = 7;

struct Axis {
    double centre;
    double half; // half the range
    double min;
    double max;
};

std::vector<Axis> Axes(const FactorTable& factors) {
    std::vector<Axis> axes;
    for (int i = 1; i <= factors.FactorCount; ++i) {
        const double min = factors.FactorMin(i);
        const double max = factors.FactorMax(i);
        axes.push_back({(min + max) / 2, (max - min) / 2, min, max});
    }
    return axes;
}

// Rounded to about four significant digits of the range, and never past its ends: a sample
// should read as numbers a person would type.
double Tidy(const Axis& axis, double value) {
    const double range = axis.max - axis.min;
    if (!(range > 0)) {
        return value;
    }
    const double step = std::pow(10.0, std::floor(std::log10(range)) - 3);
    const double rounded = std::round(value / step) * step;
    return std::clamp(rounded, axis.min, axis.max);
}

std::vector<std::string> FactorNames(std::size_t count) {
    std::vector<std::string> names;
    for (std::size_t i = 1; i <= count; ++i) {
        names.push_back("X" + std::to_string(i));
    }
    return names;
}

// Coded points (each coordinate a multiple of the half range) to natural values.
std::vector<std::vector<double>> Natural(const std::vector<Axis>& axes,
                                         const std::vector<std::vector<double>>& coded) {
    std::vector<std::vector<double>> rows;
    for (const std::vector<double>& point : coded) {
        std::vector<double> row;
        for (std::size_t i = 0; i < axes.size(); ++i) {
            row.push_back(Tidy(axes[i], axes[i].centre + point[i] * axes[i].half));
        }
        rows.push_back(row);
    }
    return rows;
}

// The 2^k corners at ±level, first factor changing slowest (as the shipped samples list them).
std::vector<std::vector<double>> Corners(std::size_t k, double level) {
    std::vector<std::vector<double>> points;
    for (std::size_t n = 0; n < (std::size_t{1} << k); ++n) {
        std::vector<double> point(k);
        for (std::size_t i = 0; i < k; ++i) {
            point[i] = (n >> (k - 1 - i)) & 1 ? level : -level;
        }
        points.push_back(point);
    }
    return points;
}

void AddCentres(std::vector<std::vector<double>>& points, std::size_t k, int count) {
    for (int c = 0; c < count; ++c) {
        points.emplace_back(k, 0.0);
    }
}

// Axial points at 90 % of each half range; the cube at 90 %/α with α = (2^k)^¼, so the design
// is rotatable, with as many centre points as gives it uniform precision.
SampleDesign CentralComposite(const std::vector<Axis>& axes) {
    const std::size_t k = axes.size();
    constexpr double Star = 0.9;
    std::vector<std::vector<double>> points;
    if (k <= MaxFactorialFactors) {
        points = Corners(k, Star / std::pow(std::pow(2.0, static_cast<double>(k)), 0.25));
    }
    for (std::size_t i = 0; i < k; ++i) {
        for (const double sign : {-1.0, 1.0}) {
            std::vector<double> point(k, 0.0);
            point[i] = sign * Star;
            points.push_back(point);
        }
    }
    static constexpr int Centres[] = {0, 0, 5, 6, 7, 10, 15, 21};
    AddCentres(points, k, k < std::size(Centres) ? Centres[k] : 21);
    return {"kozponti_osszetett", FactorNames(k), Natural(axes, points)};
}

// Every pair of factors at the corners of its square (80 % of the half ranges), the others at
// the centre; three centre points.
SampleDesign BoxBehnken(const std::vector<Axis>& axes) {
    const std::size_t k = axes.size();
    constexpr double Edge = 0.8;
    std::vector<std::vector<double>> points;
    for (std::size_t a = 0; a < k; ++a) {
        for (std::size_t b = a + 1; b < k; ++b) {
            for (const std::vector<double>& corner : Corners(2, Edge)) {
                std::vector<double> point(k, 0.0);
                point[a] = corner[0];
                point[b] = corner[1];
                points.push_back(point);
            }
        }
    }
    AddCentres(points, k, 3);
    return {"box_behnken", FactorNames(k), Natural(axes, points)};
}

// The two-level screening design the other two samples rest on: the 2^k cube at two thirds of
// each half range (each factor alone at ±2/3 beyond seven factors) and two centre points.
std::vector<std::vector<double>> Screening(std::size_t k) {
    constexpr double Level = 2.0 / 3.0;
    std::vector<std::vector<double>> points;
    if (k <= MaxFactorialFactors) {
        points = Corners(k, Level);
    } else {
        for (std::size_t i = 0; i < k; ++i) {
            for (const double sign : {-1.0, 1.0}) {
                std::vector<double> point(k, 0.0);
                point[i] = sign * Level;
                points.push_back(point);
            }
        }
    }
    AddCentres(points, k, 2);
    return points;
}

SampleDesign WithRunNumbers(const std::vector<Axis>& axes) {
    SampleDesign design{"futasszammal", FactorNames(axes.size()),
                        Natural(axes, Screening(axes.size()))};
    design.columns.insert(design.columns.begin(), "Futás");
    for (std::size_t r = 0; r < design.rows.size(); ++r) {
        design.rows[r].insert(design.rows[r].begin(), static_cast<double>(r + 1));
    }
    return design;
}

// The screening design with the first factor of its third run a tenth of the range above its
// maximum.
SampleDesign OutOfRange(const std::vector<Axis>& axes) {
    SampleDesign design{"hibas_ertek", FactorNames(axes.size()),
                        Natural(axes, Screening(axes.size()))};
    const Axis& first = axes.front();
    const std::size_t run = std::min<std::size_t>(2, design.rows.size() - 1);
    const double beyond = first.max + (first.half > 0 ? first.half / 5 : 1.0);
    design.rows[run][0] = std::round(beyond * 1000) / 1000;
    return design;
}

} // namespace

std::vector<SampleDesign> MakeSampleDesigns(const FactorTable& factors) {
    const std::vector<Axis> axes = Axes(factors);
    std::vector<SampleDesign> designs;
    if (axes.empty()) {
        return designs;
    }
    if (axes.size() >= 2) {
        designs.push_back(CentralComposite(axes));
    }
    if (axes.size() >= 3) {
        designs.push_back(BoxBehnken(axes));
    }
    designs.push_back(WithRunNumbers(axes));
    designs.push_back(OutOfRange(axes));
    return designs;
}

std::string SampleDesignCsv(const SampleDesign& design) {
    std::string text;
    for (std::size_t c = 0; c < design.columns.size(); ++c) {
        text += (c > 0 ? "," : "") + design.columns[c];
    }
    text += '\n';
    for (const std::vector<double>& row : design.rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            text += (c > 0 ? "," : "") + QString::number(row[c], 'g', 12).toStdString();
        }
        text += '\n';
    }
    return text;
}
