/*
 * Paints a hidden model's response and writes the picture as PNG or SVG. WriteResponseMap opens
 * the file and picks the paint device; PaintResponseMap lays out a Frame, which ties data ranges
 * to the plot rectangle, and fills it with a colour map for two model factors or a curve
 * otherwise. The order of calls matters, because PaintCurve replaces the frame's Y range, so axes,
 * markers and design points can be placed only after it. The markers and points are also gathered
 * as pixel positions, from which DrawLegend, called last, looks for a free corner.
 */
#include "ResponseMap.h"

#include "MapNumerics.h"
#include "ModelReport.h"
#include "NumberStyle.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

// Counts intervals, so the grid and the image have 161 nodes each way. The contour transform in
// PaintMap divides by the same number.
constexpr int GridSteps = 160;

struct Axis {
    double Min = 0;
    double Max = 1;
    // Linear map in which `from` belongs to Min and `to` to Max; the two limits must differ. With
    // limits 0 and 10, from 450 and to 50, the value 5 lands on 250.
    double ToPixel(double value, double from, double to) const {
        return from + (value - Min) / (Max - Min) * (to - from);
    }
};

QColor Palette(double t) {
    static const QColor stops[] = {QColor(0x44, 0x01, 0x54), QColor(0x3b, 0x52, 0x8b),
                                   QColor(0x21, 0x91, 0x8c), QColor(0x5e, 0xc9, 0x62),
                                   QColor(0xfd, 0xe7, 0x25)};
    // Stretches t over the four gaps between the five stops: 0.625 becomes 2.5, halfway between
    // the third and the fourth. The cap of 3 keeps t = 1 in the last gap, with f = 1, instead of
    // reading past the array.
    t = std::clamp(t, 0.0, 1.0) * 4;
    const int i = std::min(3, static_cast<int>(t));
    const double f = t - i;
    const QColor& a = stops[i];
    const QColor& b = stops[i + 1];
    return QColor::fromRgbF(static_cast<float>(a.redF() + f * (b.redF() - a.redF())),
                            static_cast<float>(a.greenF() + f * (b.greenF() - a.greenF())),
                            static_cast<float>(a.blueF() + f * (b.blueF() - a.blueF())));
}

// `at` is in device pixels and the marker has a fixed size, so the same call serves the plot and
// the legend. The painter's pen and brush come back unchanged.
void DrawMarker(QPainter& p, QPointF at, const QColor& color, bool cross) {
    p.save();
    if (cross) {
        p.setPen(QPen(color, 3));
        p.drawLine(at + QPointF(-7, -7), at + QPointF(7, 7));
        p.drawLine(at + QPointF(-7, 7), at + QPointF(7, -7));
    } else {
        QPainterPath star;
        // Ten corners 36 degrees apart, alternating between radius 10 and 4, make a five-pointed
        // star. The first one is at -90 degrees, which points up because pixel y grows downwards.
        for (int k = 0; k < 10; ++k) {
            const double r = k % 2 == 0 ? 10 : 4;
            const double a = -M_PI / 2 + k * M_PI / 5;
            const QPointF q = at + QPointF(r * std::cos(a), r * std::sin(a));
            k == 0 ? star.moveTo(q) : star.lineTo(q);
        }
        star.closeSubpath();
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(color);
        p.drawPath(star);
    }
    p.restore();
}

struct Frame {
    QRectF Plot;
    Axis X;
    Axis Y;
    // The bottom edge goes with Y's minimum, so larger values are drawn higher although pixel y
    // grows downwards.
    QPointF Map(double x, double y) const {
        return {X.ToPixel(x, Plot.left(), Plot.right()), Y.ToPixel(y, Plot.bottom(), Plot.top())};
    }
};

void DrawAxes(QPainter& p, const Frame& f, const QString& xTitle, const QString& yTitle,
              const NumberStyle& number) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(f.Plot);
    const QFontMetricsF metrics(p.font());
    for (const double t : Ticks(f.X.Min, f.X.Max, 7)) {
        const double px = f.X.ToPixel(t, f.Plot.left(), f.Plot.right());
        p.drawLine(QPointF(px, f.Plot.bottom()), QPointF(px, f.Plot.bottom() + 5));
        const QString label = number(t, 6);
        p.drawText(QPointF(px - metrics.horizontalAdvance(label) / 2,
                           f.Plot.bottom() + 7 + metrics.ascent()),
                   label);
    }
    for (const double t : Ticks(f.Y.Min, f.Y.Max, 7)) {
        const double py = f.Y.ToPixel(t, f.Plot.bottom(), f.Plot.top());
        p.drawLine(QPointF(f.Plot.left() - 5, py), QPointF(f.Plot.left(), py));
        const QString label = number(t, 6);
        // Labels end 8 pixels left of the plot whatever their width, and half the ascent brings
        // their middle near the tick.
        p.drawText(QPointF(f.Plot.left() - 8 - metrics.horizontalAdvance(label),
                           py + metrics.ascent() / 2 - 1),
                   label);
    }
    p.drawText(QRectF(f.Plot.left(), f.Plot.bottom() + 28, f.Plot.width(), 24), Qt::AlignCenter,
               xTitle);
    p.save();
    // After the turn the local x axis runs up the page, so the text rectangle takes the plot's
    // height as its width. The 72 pixels stay inside the left margin of 95 that PaintResponseMap
    // reserves.
    p.translate(f.Plot.left() - 72, f.Plot.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-f.Plot.height() / 2, -12, f.Plot.height(), 24), Qt::AlignCenter, yTitle);
    p.restore();
}

// The legend goes to the first corner of the plot where it covers none of `avoid` (the
// markers and design points), top right when every corner would cover one.
void DrawLegend(QPainter& p, const QRectF& plot, const std::vector<std::pair<int, QString>>& items,
                const std::vector<QPointF>& avoid) {
    if (items.empty()) {
        return;
    }
    const QFontMetricsF metrics(p.font());
    double width = 0;
    for (const auto& item : items) {
        width = std::max(width, metrics.horizontalAdvance(item.second));
    }
    const double line = metrics.height() + 6;
    const QSizeF size(width + 40, line * static_cast<double>(items.size()) + 8);
    // The order is the preference: top right, top left, bottom right, bottom left. All are inset
    // by 8 pixels.
    const QPointF corners[] = {{plot.right() - size.width() - 8, plot.top() + 8},
                               {plot.left() + 8, plot.top() + 8},
                               {plot.right() - size.width() - 8, plot.bottom() - size.height() - 8},
                               {plot.left() + 8, plot.bottom() - size.height() - 8}};
    QRectF box(corners[0], size);
    for (const QPointF& corner : corners) {
        const QRectF candidate(corner, size);
        // `avoid` holds centres only, so the box is widened by 12 pixels to clear the marks around
        // them; the largest, the star, reaches 10.
        const QRectF margin = candidate.adjusted(-12, -12, 12, 12);
        if (std::none_of(avoid.begin(), avoid.end(),
                         [&](const QPointF& at) { return margin.contains(at); })) {
            box = candidate;
            break;
        }
    }
    p.save();
    p.setPen(QPen(QColor(0, 0, 0, 120), 1));
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawRect(box);
    for (std::size_t k = 0; k < items.size(); ++k) {
        // The 4 is half of the 8 pixels of padding counted in the size, and the 0.5 puts the mark
        // at the middle of its line.
        const QPointF at(box.left() + 16, box.top() + 4 + line * (static_cast<double>(k) + 0.5));
        // The numbers are those PaintResponseMap pushes with each text: 0 a design point, 1 the
        // star, anything else the cross. Colours and sizes repeat those used in the plot and must
        // change together with them.
        switch (items[k].first) {
        case 0:
            p.setPen(QPen(Qt::black, 1.5));
            p.setBrush(Qt::white);
            p.drawEllipse(at, 4.5, 4.5);
            break;
        case 1:
            DrawMarker(p, at, QColor(0xe0, 0x20, 0x20), false);
            break;
        default:
            DrawMarker(p, at, QColor(0x10, 0x60, 0xf0), true);
            break;
        }
        p.setPen(Qt::black);
        p.drawText(QPointF(box.left() + 32, at.y() + metrics.ascent() / 2 - 1), items[k].second);
    }
    p.restore();
}

// Serves both as the heading in the picture and as the title of the SVG document. Only the
// student's file name is shown, without its directory.
QString Title(const ResponseMapInput& in) {
    QString title = QStringLiteral("A valódi válasz zaj nélkül; a mérés: ") +
                    TransformText(in.Model->TransformKind());
    if (in.Student) {
        title += QStringLiteral(" — ") + QFileInfo(in.Student->File).fileName();
    }
    return title;
}

// Design points projected onto the model factors, with how many runs each holds.
std::map<std::pair<double, double>, int> DesignPoints(const HiddenModel& model, const Grade& g,
                                                      bool withResponse) {
    std::map<std::pair<double, double>, int> points;
    // ModelFactors counts from 1 while the columns of Settings count from 0. With a single model
    // factor front and back are the same.
    const int a = model.ModelFactors.front() - 1;
    const int b = model.ModelFactors.back() - 1;
    for (std::size_t r = 0; r < g.Data.Settings.size(); ++r) {
        const double x = g.Data.Settings[r][static_cast<std::size_t>(a)];
        const double y =
            withResponse ? g.Data.Responses[r] : g.Data.Settings[r][static_cast<std::size_t>(b)];
        // Runs that differ only in factors left out of the key fall together: with model factors 1
        // and 2, settings (1, 2, 5) and (1, 2, 9) give {1, 2} a count of 2. In the curve view the
        // key holds the response, so repeats merge only when their responses are equal too.
        ++points[{x, y}];
    }
    return points;
}

void DrawPoints(QPainter& p, const Frame& f,
                const std::map<std::pair<double, double>, int>& points) {
    p.save();
    // A circle on the plot's edge reaches 4.5 pixels plus half its pen, 5.25 in all, so a margin
    // of 6 shows it whole while points farther out are cut off.
    p.setClipRect(f.Plot.adjusted(-6, -6, 6, 6));
    const QFontMetricsF metrics(p.font());
    for (const auto& [xy, count] : points) {
        const QPointF at = f.Map(xy.first, xy.second);
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(Qt::white);
        p.drawEllipse(at, 4.5, 4.5);
        if (count > 1) {
            // Up and to the right, unless that leaves the plot: factorial points sit on its
            // edges.
            const QString label = QStringLiteral("×%1").arg(count);
            const double width = metrics.horizontalAdvance(label);
            // With the point at 600, a label 15 wide and the plot ending at 610, the text would
            // reach 621, so it starts at 600 - 6 - 15 = 579 instead.
            const double x = at.x() + 6 + width <= f.Plot.right() ? at.x() + 6 : at.x() - 6 - width;
            const double y = at.y() - 6 - metrics.ascent() >= f.Plot.top()
                                 ? at.y() - 6
                                 : at.y() + 6 + metrics.ascent();
            p.setPen(Qt::black);
            p.drawText(QPointF(x, y), label);
        }
    }
    p.restore();
}

void PaintMap(QPainter& p, const Frame& frame, const ResponseMapInput& in,
              const NumberStyle& number, const QRectF& barArea) {
    const HiddenModel& model = *in.Model;
    const auto grid = ResponseGrid(model, {frame.X.Min, frame.X.Max}, {frame.Y.Min, frame.Y.Max},
                                   GridSteps, GridSteps);
    // The same two limits drive the colours, the contour levels and the bar's scale, which is what
    // lets the bar be read against the map.
    const auto [low, high] = FiniteRange(grid);

    QImage image(GridSteps + 1, GridSteps + 1, QImage::Format_RGB32);
    for (int j = 0; j <= GridSteps; ++j) {
        for (int i = 0; i <= GridSteps; ++i) {
            const double v = grid[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)];
            // Row 0 of an image is its top while row 0 of the grid is the lowest Y, hence the
            // flip. Nodes without a finite response turn grey and never reach the palette.
            image.setPixelColor(i, GridSteps - j,
                                std::isfinite(v) ? Palette((v - low) / (high - low))
                                                 : QColor(0xdd, 0xdd, 0xdd));
        }
    }
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(frame.Plot, image);
    p.restore();

    p.save();
    p.setClipRect(frame.Plot);
    // These calls apply to a point from the last to the first: flip, shift up by the grid's
    // height, stretch to pixels, move to the plot. Grid point (0, 0) goes to (0, 160) and ends at
    // the bottom left; (160, 160) goes to (160, 0) and ends at the top right. Changing their order
    // would misplace the contours.
    p.translate(frame.Plot.topLeft());
    p.scale(frame.Plot.width() / GridSteps, frame.Plot.height() / GridSteps);
    p.translate(0, GridSteps);
    p.scale(1, -1);
    QPen pen(QColor(255, 255, 255, 170), 0);
    // A cosmetic pen ignores the transform; otherwise the unequal stretch in x and y would thicken
    // the lines unevenly.
    pen.setCosmetic(true);
    p.setPen(pen);
    constexpr int Levels = 12;
    for (const double level : ContourLevels(low, high, Levels)) {
        const auto segments = ContourSegments(grid, level);
        p.drawLines(segments.data(), static_cast<int>(segments.size()));
    }
    p.restore();

    // The colour bar with its scale.
    const QFontMetricsF metrics(p.font());
    QLinearGradient gradient(barArea.bottomLeft(), barArea.topLeft());
    // Nine stops in steps of 1/8 include the palette's own at every quarter, so the gradient
    // matches the map's colours.
    for (int k = 0; k <= 8; ++k) {
        gradient.setColorAt(k / 8.0, Palette(k / 8.0));
    }
    p.fillRect(barArea, gradient);
    p.setPen(Qt::black);
    p.drawRect(barArea);
    p.drawText(QRectF(barArea.left() - 40, barArea.top() - 22, barArea.width() + 80, 18),
               Qt::AlignCenter, QStringLiteral("válasz"));
    for (const double t : Ticks(low, high, 6)) {
        const double py = barArea.bottom() - (t - low) / (high - low) * barArea.height();
        p.drawLine(QPointF(barArea.right(), py), QPointF(barArea.right() + 4, py));
        p.drawText(QPointF(barArea.right() + 7, py + metrics.ascent() / 2 - 1), number(t, 4));
    }
}

// The frame is taken by reference because its Y range is replaced here by one of responses, which
// the caller then uses for the axis and the markers.
void PaintCurve(QPainter& p, Frame& frame, const ResponseMapInput& in, const NumberStyle& number) {
    const HiddenModel& model = *in.Model;
    const auto grid =
        ResponseGrid(model, {frame.X.Min, frame.X.Max}, {frame.Y.Min, frame.Y.Max}, 400, 0);
    auto [low, high] = FiniteRange(grid);
    // Measured responses can lie beyond the curve, so they widen the range before it is fixed.
    if (in.Student) {
        for (const double r : in.Student->Data.Responses) {
            low = std::min(low, r);
            high = std::max(high, r);
        }
    }
    // Leaves 5 % free at both ends: responses from 10 to 30 give an axis from 9 to 31.
    const double pad = (high - low) * 0.05;
    frame.Y = Axis{low - pad, high + pad};
    QPainterPath path;
    // False while the pen is up. A value that is not finite lifts it, and the next finite one
    // starts a new piece, so no line bridges the gap.
    bool drawing = false;
    for (int i = 0; i <= 400; ++i) {
        const double v = grid[0][static_cast<std::size_t>(i)];
        if (!std::isfinite(v)) {
            drawing = false;
            continue;
        }
        const QPointF at = frame.Map(frame.X.Min + (frame.X.Max - frame.X.Min) * i / 400, v);
        drawing ? path.lineTo(at) : path.moveTo(at);
        drawing = true;
    }
    p.save();
    p.setClipRect(frame.Plot);
    p.setPen(QPen(QColor(0x21, 0x91, 0x8c), 2.5));
    p.drawPath(path);
    p.restore();
    (void)number;
}

} // namespace

// Model and Optimum must be set, as they are dereferenced at once; Student may be null. The size
// must leave room for the margins subtracted below.
void PaintResponseMap(QPainter& p, QSize size, const ResponseMapInput& in) {
    const HiddenModel& model = *in.Model;
    const ModelOptimum& optimum = *in.Optimum;
    const NumberStyle number(in.DecimalComma);
    p.setRenderHint(QPainter::Antialiasing);
    // The image made in WriteResponseMap starts with undefined pixels, and this fill gives them
    // their first content.
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    p.setFont(font);

    const bool map = model.ModelFactors.size() == 2;
    // The map needs room on the right for the colour bar: a gap of 20, the bar's 18 and its
    // labels. A picture of 900 by 700 leaves a map of 685 by 575.
    const double right = map ? 120 : 30;
    Frame frame;
    frame.Plot = QRectF(95, 50, size.width() - 95 - right, size.height() - 50 - 75);
    const int a = model.ModelFactors.front();
    const int b = model.ModelFactors.back();
    const FactorTable& f = model.Loaded.Factors;
    frame.X = Axis{f.FactorMin(a), f.FactorMax(a)};
    // For the curve this is only a placeholder, which PaintCurve overwrites.
    frame.Y = Axis{f.FactorMin(b), f.FactorMax(b)};

    QFont titleFont = font;
    titleFont.setPixelSize(15);
    titleFont.setBold(true);
    p.setFont(titleFont);
    p.setPen(Qt::black);
    p.drawText(QRectF(10, 10, size.width() - 20, 30), Qt::AlignCenter, Title(in));
    p.setFont(font);

    if (map) {
        const QRectF bar(frame.Plot.right() + 20, frame.Plot.top(), 18, frame.Plot.height());
        PaintMap(p, frame, in, number, bar);
    } else {
        PaintCurve(p, frame, in, number);
    }
    DrawAxes(p, frame, model.Caption(a), map ? model.Caption(b) : QStringLiteral("válasz"), number);

    // The markers first and the design points over them, so that a point at the optimum stays
    // in sight; the legend then keeps clear of all of them.
    std::vector<std::pair<int, QString>> legend;
    std::vector<QPointF> avoid;
    std::map<std::pair<double, double>, int> points;
    // A student's file with an error adds no design points; the map then stays empty and the later
    // loops do nothing.
    if (in.Student && in.Student->Error.isEmpty()) {
        points = DesignPoints(model, *in.Student, !map);
        legend.push_back({0, QStringLiteral("a terv pontjai")});
    }
    if (optimum.Bounded) {
        // BestNatural is indexed by position among the model factors, whereas PredictedNatural
        // further down is indexed by the factor's number less 1. With model factors 2 and 4 the
        // former reads 0 and 1, the latter 1 and 3.
        const double x = optimum.BestNatural(0);
        const double y = map ? optimum.BestNatural(1) : optimum.BestResponse;
        avoid.push_back(frame.Map(x, y));
        DrawMarker(p, avoid.back(), QColor(0xe0, 0x20, 0x20), false);
        legend.push_back({1, QStringLiteral("valódi optimum")});
    }
    if (in.Student && in.Student->HasPrediction) {
        const Grade& g = *in.Student;
        const double x = g.PredictedNatural(a - 1);
        // In the curve view the cross stands at the true response for the predicted setting. NaN
        // marks a missing one, so the test below drops the cross together with its legend line.
        const double y =
            map ? g.PredictedNatural(b - 1)
                : (g.HasTrueResponse ? g.TrueResponse : std::numeric_limits<double>::quiet_NaN());
        // A factor the fit cannot place has no value: no cross is drawn for it.
        if (std::isfinite(x) && std::isfinite(y)) {
            avoid.push_back(frame.Map(x, y));
            DrawMarker(p, avoid.back(), QColor(0x10, 0x60, 0xf0), true);
            legend.push_back({2, QStringLiteral("becsült optimum")});
        }
    }
    DrawPoints(p, frame, points);
    for (const auto& [xy, count] : points) {
        avoid.push_back(frame.Map(xy.first, xy.second));
    }
    DrawLegend(p, frame.Plot, legend, avoid);
}

// Returns nothing on success and otherwise the message to show.
std::optional<QString> WriteResponseMap(const QString& path, QSize size,
                                        const ResponseMapInput& input) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != u"png" && suffix != u"svg") {
        return QStringLiteral("A kép neve .png vagy .svg végű legyen: „%1”.").arg(path);
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so each early
    // return leaves an existing picture untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return QStringLiteral("A(z) „%1” nem írható: %2").arg(path, file.errorString());
    }
    if (suffix == u"svg") {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(size);
        svg.setResolution(96); // CSS pixels: a browser shows the picture at `size`
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(Title(input));
        QPainter painter(&svg);
        PaintResponseMap(painter, size, input);
        // Painting must end before the commit, since the generator completes the SVG document at
        // that point.
        painter.end();
    } else {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        PaintResponseMap(painter, size, input);
        // The painter has to let go of the image before the writer reads it.
        painter.end();
        QImageWriter writer(&file, "png");
        if (!writer.write(image)) {
            return QStringLiteral("A(z) „%1” nem írható: %2").arg(path, writer.errorString());
        }
    }
    // Write errors that were held back until now, such as a full disk, surface here.
    if (!file.commit()) {
        return QStringLiteral("A(z) „%1” nem írható: %2").arg(path, file.errorString());
    }
    return std::nullopt;
}
