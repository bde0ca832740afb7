// The response map: a real PNG or SVG of the asked size, with the true optimum where the model
// puts it.
#include "ResponseMap.h"
#include "TanarFixture.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ResponseMapTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path(const char* name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

struct SizeCase {
    const char* name;
    const char* exercise;
    QSize size;
};

class MapSize : public ResponseMapTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(MapSize, IsAValidPngAndSvgOfThatSize) {
    const SizeCase& c = GetParam();
    const HiddenModel model = ModelOf(c.exercise);
    const ModelOptimum optimum = FindModelOptimum(model);
    const ResponseMapInput input{&model, &optimum, nullptr, true};

    ASSERT_EQ(WriteResponseMap(Path("terkep.png"), c.size, input), std::nullopt);
    QImageReader reader(Path("terkep.png"));
    EXPECT_EQ(reader.format(), "png");
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), c.size);

    ASSERT_EQ(WriteResponseMap(Path("terkep.svg"), c.size, input), std::nullopt);
    const QSvgRenderer svg(Path("terkep.svg"));
    EXPECT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBox(), QRect(QPoint(0, 0), c.size));
}

INSTANTIATE_TEST_SUITE_P(Table, MapSize,
                         ::testing::Values(SizeCase{"ShippedDefault", "", DefaultMapSize},
                                           SizeCase{"FourFactorsSmall", "negy-faktor-maximum.txt",
                                                    QSize(640, 480)}),
                         [](const auto& info) { return std::string(info.param.name); });

// The axes carry the table's names and units where it gives them; x3 (pH) has no unit.
TEST_F(ResponseMapTest, AxesNameTheFactorsWithTheirUnits) {
    const HiddenModel model = ModelOf("negy-faktor-maximum.txt");
    const ModelOptimum optimum = FindModelOptimum(model);
    ASSERT_EQ(WriteResponseMap(Path("terkep.svg"), DefaultMapSize, {&model, &optimum, nullptr}),
              std::nullopt);
    QFile file(Path("terkep.svg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString svg = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(svg.contains(QStringLiteral(">x1 – hőmérséklet (°C)<"))) << svg.toStdString();
    EXPECT_TRUE(svg.contains(QStringLiteral(">x3 – pH<")));

    const HiddenModel shipped = ModelOf("");
    EXPECT_EQ(shipped.Caption(1), QStringLiteral("x1"));
}

TEST_F(ResponseMapTest, TheTrueOptimumIsMarkedWhereItLies) {
    // x1 = 217.39 of 150..250 and x3 = 5.139 of 3..9; the plot area of a 900 x 700 picture
    // runs from x 95 to 780 and from y 625 up to 50.
    const HiddenModel model = ModelOf("negy-faktor-maximum.txt");
    const ModelOptimum optimum = FindModelOptimum(model);
    ASSERT_EQ(
        WriteResponseMap(Path("terkep.png"), DefaultMapSize, {&model, &optimum, nullptr, true}),
        std::nullopt);
    const QImage image(Path("terkep.png"));
    const double x = 95 + (optimum.BestNatural(0) - 150) / 100 * 685;
    const double y = 625 - (optimum.BestNatural(1) - 3) / 6 * 575;
    const QColor centre = image.pixelColor(qRound(x), qRound(y));
    EXPECT_GT(centre.red(), 180) << x << "," << y;
    EXPECT_LT(centre.green(), 90);
    EXPECT_LT(centre.blue(), 90);
    // The map itself is no red anywhere: its palette runs from violet to yellow.
    const QColor corner = image.pixelColor(100, 620);
    EXPECT_FALSE(corner.red() > 180 && corner.green() < 90);
}

TEST_F(ResponseMapTest, TheLegendLeavesTheOptimumInSight) {
    // szorzo-zaj: the best is x2 = 69,5 of 20..80 at the top edge (x3 = 0,5), under the top
    // right corner where the legend used to stand.
    const HiddenModel model = ModelOf("szorzo-zaj.txt");
    const ModelOptimum optimum = FindModelOptimum(model);
    ASSERT_EQ(
        WriteResponseMap(Path("terkep.png"), DefaultMapSize, {&model, &optimum, nullptr, true}),
        std::nullopt);
    const QImage image(Path("terkep.png"));
    const double x = 95 + (optimum.BestNatural(0) - 20) / 60 * 685;
    // The star reaches 10 pixels from its centre at the plot's top edge (y 50); the legend's
    // white box, wherever it stands, must leave that neighbourhood alone. The map itself is
    // never white there: its palette ends in yellow.
    int white = 0;
    for (int px = qRound(x) - 12; px <= qRound(x) + 12; ++px) {
        for (int py = 50; py <= 62; ++py) {
            const QColor c = image.pixelColor(px, py);
            white += c.red() > 200 && c.green() > 200 && c.blue() > 200 ? 1 : 0;
        }
    }
    EXPECT_EQ(white, 0) << x;
    EXPECT_EQ(image.pixelColor(qRound(x), 50), QColor(0xe0, 0x20, 0x20));
}

TEST_F(ResponseMapTest, RefusesOtherPictureKindsAndUnwritablePlaces) {
    const HiddenModel model = ModelOf("");
    const ModelOptimum optimum = FindModelOptimum(model);
    const ResponseMapInput input{&model, &optimum, nullptr, true};
    const auto kind = WriteResponseMap(Path("terkep.jpg"), DefaultMapSize, input);
    ASSERT_TRUE(kind);
    EXPECT_NE(kind->indexOf(".png vagy .svg"), -1);
    const auto place = WriteResponseMap(Path("nincs/terkep.png"), DefaultMapSize, input);
    ASSERT_TRUE(place);
    EXPECT_NE(place->indexOf("nem írható"), -1) << place->toStdString();
    EXPECT_FALSE(QFile::exists(Path("terkep.jpg")));
}

} // namespace
