// The real meresszim-tanar: its command line, exit codes, JSON keys and pictures.
#include "FrozenClock.h"
#include "ResponseMap.h"
#include "RunInFolder.h"
#include "TanarFixture.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <tuple>

namespace {

using TanarRun = CliResult;

// A test writes its input files into a temporary folder, runs the real program there, and then
// examines the exit code, both output streams and the files left behind.
class TanarCli : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Gives the full path for the test's own file access. Commands name the same file relative to
    // the folder, as anna.sta, because Tanar runs the program there.
    std::string Path(const std::string& name) const {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }

    TanarRun Tanar(const std::string& arguments) const {
        return RunInFolder(dir.path().toStdString(), MERESSZIM_TANAR, arguments);
    }

    // A parse error is recorded as a failure but does not stop the test; the object returned is
    // then empty, and lookups in it give defaults such as 0 or an empty text.
    static QJsonObject Json(const TanarRun& run) {
        QJsonParseError error{};
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out;
        return document.object();
    }

    // A central composite design of the shipped table run by the engine.
    void WriteDesign(const std::string& name, std::uint64_t seed = 1) const {
        const HiddenModel model = ModelOf("");
        FrozenClock clock;
        // With three factors this gives 2³ = 8 corner points, 2·3 = 6 axial points and 6 centre
        // points. The grade tests rely on that: 20 runs, but 15 distinct points because the centre
        // runs coincide.
        WriteFilledDesign(Path(name), model, CentralComposite(model, 1, 1.682, 6), clock, seed);
    }

    // GoogleTest builds a new fixture object for each test, so two tests that both write anna.sta
    // never share a folder. The folder and its contents are deleted with the object.
    QTemporaryDir dir;
};

TEST_F(TanarCli, HelpAndVersionGoToStandardOutput) {
    const TanarRun help = Tanar("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.starts_with("Használat: meresszim-tanar")) << help.out;
    EXPECT_EQ(help.err, "");
    const TanarRun version = Tanar("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.starts_with("meresszim-tanar (Mérések szimulációja) ")) << version.out;
    EXPECT_EQ(version.err, "");
}

// Each command's help names its usage and options, asked either way, and ends with the exit
// statuses both command-line programs share.
TEST_F(TanarCli, EachCommandHasItsOwnHelp) {
    for (const auto& [command, usage, option] :
         {std::tuple{"model", "Használat: meresszim-tanar model", "--config"},
          std::tuple{"grade", "Használat: meresszim-tanar grade", "--plot-dir"},
          std::tuple{"plot", "Használat: meresszim-tanar plot", "--output"}}) {
        SCOPED_TRACE(command);
        const TanarRun asked = Tanar(std::string("help ") + command);
        EXPECT_EQ(asked.exitCode, 0);
        EXPECT_TRUE(asked.out.starts_with(usage)) << asked.out;
        EXPECT_NE(asked.out.find(option), std::string::npos) << asked.out;
        EXPECT_NE(asked.out.find("Kilépési kód:\n"), std::string::npos) << asked.out;
        EXPECT_NE(asked.out.find("\n  4  egy fájl"), std::string::npos) << asked.out;
        EXPECT_EQ(asked.err, "");
        // Both routes must print the same text, so the checks made on the first hold for --help as
        // well.
        EXPECT_EQ(Tanar(std::string(command) + " --help").out, asked.out);
    }
    const TanarRun overview = Tanar("help");
    EXPECT_EQ(overview.exitCode, 0);
    EXPECT_EQ(overview.out, Tanar("--help").out);
    EXPECT_NE(overview.out.find("help [PARANCS]"), std::string::npos) << overview.out;
}

// A file that cannot be read is status 4, one whose data do not fit is 1, and grading the two
// together gives the higher.
TEST_F(TanarCli, ExitStatusTellsAnUnreadableFileFromDataThatDoNotFit) {
    WriteRows(Path("eredmeny-nelkul.sta"), {"X1", "X2", "X3", "Y"}, {{1, 2, 3, 4}});
    const TanarRun noResult = Tanar("grade eredmeny-nelkul.sta");
    EXPECT_EQ(noResult.exitCode, 1) << noResult.err;
    EXPECT_NE(noResult.err.find("nincs EREDMENY nevű változó"), std::string::npos) << noResult.err;
    EXPECT_EQ(Tanar("grade nincs.sta").exitCode, 4);
    // The file with status 1 comes first, so a run that stopped there or kept its first status
    // would fail this check.
    EXPECT_EQ(Tanar("grade eredmeny-nelkul.sta nincs.sta").exitCode, 4);
    EXPECT_EQ(Tanar("plot eredmeny-nelkul.sta -o x.png").exitCode, 1);
}

struct UsageCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    const char* arguments;
    const char* message;
};

// Joins the fixture's folder and Tanar() with GetParam(), which hands each test one row.
class TanarUsage : public TanarCli, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(TanarUsage, IsRefusedWithExitCodeTwoAndOneLine) {
    const TanarRun run = Tanar(GetParam().arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    // Exactly one newline: a usage text printed after the message would fail here.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TanarUsage,
    ::testing::Values(
        UsageCase{"NoCommand", "", "hiányzik a parancs"},
        UsageCase{"UnknownCommand", "frobnicate", "ismeretlen parancs: frobnicate"},
        UsageCase{"HelpOfAnUnknownCommand", "help frobnicate", "ismeretlen parancs: frobnicate"},
        UsageCase{"UnknownOption", "model --fast", "ismeretlen kapcsoló: fast"},
        UsageCase{"GradeWithoutFiles", "grade", "legalább egy fájlt"},
        UsageCase{"PlotWithoutPicture", "plot", "plot [FÁJL] -o"},
        UsageCase{"ModelWithAFile", "model x.sta", "nincs fájlja"},
        UsageCase{"TinyPicture", "plot -o x.png --size 10x10", "--size"},
        UsageCase{"FirstFactorZero", "grade x.sta --first-factor 0", "--first-factor"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TanarCli, ModelJsonHasTheKeysScriptsUse) {
    const TanarRun run = Tanar("model --json");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QJsonObject model = Json(run);
    const QJsonObject stationary = model["stationary_point"].toObject();
    EXPECT_EQ(stationary["kind"].toString(), "minimum");
    // The default true makes a missing key fail the check instead of passing as false.
    EXPECT_FALSE(stationary["inside"].toBool(true));
    // The x1 part of the model is 12 (z1 - 4.3)² + 4 (z1 - 4.3), whose slope 24 (z1 - 4.3) + 4 is
    // zero at z1 = 4.3 - 4/24 = 4.1333. One coded unit is 30 natural ones around 120, so x1 = 120
    // + 30 · 4.1333 = 244.
    EXPECT_NEAR(stationary["coded"].toObject()["x1"].toDouble(), 4.3 - 4.0 / 24, 1e-12);
    EXPECT_NEAR(stationary["natural"].toObject()["x1"].toDouble(), 244, 1e-9);
    // The stationary point lies past the range, so the best reachable point is on its edge: z1 = 4
    // and z2 = -2, in natural units 240 and 210.
    const QJsonObject best = model["best_in_range"].toObject();
    EXPECT_EQ(best["natural"].toObject()["x1"].toDouble(), 240);
    EXPECT_EQ(best["natural"].toObject()["x2"].toDouble(), 210);
    EXPECT_EQ(best["coded"].toObject()["x2"].toDouble(), -2);
    // The response is the reciprocal of the model value, so here the smallest value gives the best
    // response. At z1 = 4 and z2 = -2 the value is 12 · 0.09 - 4 · 0.3 + 2.3 · 9 + 21 · 3 - 50 =
    // 33.58.
    EXPECT_NEAR(best["response"].toDouble(), 1 / 33.58, 1e-12);
    EXPECT_NEAR(model["noise_sd"].toDouble(), 2 * std::sqrt(5.0 / 6), 1e-12);
    // The polynomial in both units, and the model value where it is stationary: the minimum of
    // 12 (z1 - 4,3)² + 4 (z1 - 4,3) is -4²/(4·12), of 2,3 (z2 + 5)² + 21 (z2 + 5) -21²/(4·2,3).
    const QJsonObject coded = model["polynomial_coded"].toObject();
    EXPECT_NEAR(coded["x1^2"].toDouble(), 12, 1e-12);
    EXPECT_NEAR(coded["x2^2"].toDouble(), 2.3, 1e-12);
    EXPECT_NEAR(coded["x1*x2"].toDouble(), 0, 1e-12);
    // With z1 = (x1 - 120) / 30, squaring puts 30² = 900 under the coded coefficient: 12 / 900 =
    // 0.01333.
    EXPECT_NEAR(model["polynomial_natural"].toObject()["x1^2"].toDouble(), 12.0 / 900, 1e-15);
    EXPECT_NEAR(stationary["model_value"].toDouble(), -16.0 / 48 - 441 / 9.2 - 50, 1e-9);
}

TEST_F(TanarCli, ModelTextWritesDecimalCommasUnlessAskedOtherwise) {
    const TanarRun comma = Tanar("model");
    ASSERT_EQ(comma.exitCode, 0) << comma.err;
    EXPECT_NE(comma.out.find("x1 = 240; x2 = 210 (kódolva: z1 = 4; z2 = -2)"), std::string::npos)
        << comma.out;
    EXPECT_NE(comma.out.find("a modellérték ott 33,58"), std::string::npos) << comma.out;
    EXPECT_NE(comma.out.find("sigma·√(5/6) = 1,826"), std::string::npos) << comma.out;
    const TanarRun point = Tanar("model --decimal-point");
    EXPECT_NE(point.out.find("a modellérték ott 33.58"), std::string::npos) << point.out;
}

TEST_F(TanarCli, AnotherTableIsCheckedAndDescribed) {
    const TanarRun exercise =
        Tanar("model --json --config '" MERESSZIM_EXERCISES "/negy-faktor-maximum.txt'");
    ASSERT_EQ(exercise.exitCode, 0) << exercise.err;
    const QJsonObject model = Json(exercise);
    // The model uses two of the four factors, yet the others are still described: x2 by its label
    // and unit, x4 by its line in the text output.
    EXPECT_EQ(model["model_factors"].toArray(), (QJsonArray{"x1", "x3"}));
    const QJsonArray factors = model["factors"].toArray();
    EXPECT_EQ(factors[1].toObject()["label"].toString(), QStringLiteral("reakcióidő"));
    EXPECT_EQ(factors[1].toObject()["unit"].toString(), QStringLiteral("perc"));
    // isNull() is false for a missing key, so the key must be present and hold null.
    EXPECT_TRUE(factors[2].toObject()["unit"].isNull()); // pH has none
    const TanarRun text = Tanar("model --config '" MERESSZIM_EXERCISES "/negy-faktor-maximum.txt'");
    EXPECT_NE(text.out.find("  x4 – koncentráció (mol/l)\n"), std::string::npos) << text.out;
    EXPECT_TRUE(model["series_mode"].toBool());
    EXPECT_TRUE(model["stationary_point"].toObject()["inside"].toBool());

    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the program reads it.
    std::ofstream(Path("rossz.txt")) << "0 \"3\"\n";
    const TanarRun bad = Tanar("model --config rossz.txt");
    // The table can be read, so the status is 1 and not 4; it is the content that fails.
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("A(z) 1. számú konfigurációs szöveg hiányzik."), std::string::npos)
        << bad.err;

    // Every message names the table, and the line where it has one.
    std::ofstream(Path("ketszer.txt")) << "0 \"3\"\n0 \"3\"\n";
    const TanarRun twice = Tanar("model --config ketszer.txt");
    EXPECT_EQ(twice.exitCode, 1);
    EXPECT_NE(twice.err.find("meresszim-tanar: ketszer.txt: hiba: A konfigurációs táblázatban a(z) "
                             "0. számú szöveg kétszer szerepel: a(z) 1. és a(z) 2. sorban."),
              std::string::npos)
        << twice.err;
    // The shipped table with a negative sigma on its last line: a warning at that line.
    ConfigTextTable table = ConfigTextTable::Shipped();
    // Text 200 is taken out so that it can be written again as the last line; left in, it would
    // occur twice and be refused as above.
    table.Remove(200);
    std::string source;
    // Each remaining text takes one line, so the line number of the entry added afterwards is the
    // count of ids plus one.
    for (const int id : table.Ids()) {
        source += std::to_string(id) + " \"" + table.Text(id)->toStdString() + "\"\n";
    }
    source += "200 \"-2\"\n";
    std::ofstream(Path("negativ.txt")) << source;
    const TanarRun negative = Tanar("model --config negativ.txt");
    EXPECT_EQ(negative.exitCode, 0) << negative.err;
    const std::string where =
        "meresszim-tanar: negativ.txt:" + std::to_string(table.Ids().size() + 1) +
        ": figyelmeztetés: ";
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the error output begins with the text.
    EXPECT_EQ(negative.err.rfind(where, 0), 0u) << negative.err;
}

// A table that cannot be read: the reason in Hungarian inside the Hungarian sentence.
TEST_F(TanarCli, AnUnreadableTableIsReportedInHungarian) {
    const TanarRun missing = Tanar("model --config /nonexistent");
    EXPECT_EQ(missing.exitCode, 4);
    EXPECT_EQ(missing.err, "meresszim-tanar: a(z) „/nonexistent” nem olvasható: a fájl vagy a "
                           "mappája nem létezik\n");
}

TEST_F(TanarCli, GradeGoesOnPastAFileItCannotReadAndSaysSo) {
    WriteDesign("anna.sta");
    const TanarRun run = Tanar("grade anna.sta nincs.sta --json");
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_NE(run.err.find("nincs.sta"), std::string::npos) << run.err;
    const QJsonArray files = Json(run)["files"].toArray();
    // The file that failed keeps its place in the array, in command-line order, and carries an
    // error text there.
    ASSERT_EQ(files.size(), 2);
    // The shipped table names no factor: the labels are null, the names there.
    const QJsonObject x3 = Json(run)["factors"].toArray()[2].toObject();
    EXPECT_EQ(x3["name"].toString(), "x3");
    EXPECT_TRUE(x3["label"].isNull());
    const QJsonObject anna = files[0].toObject();
    EXPECT_EQ(anna["file"].toString(), "anna.sta");
    EXPECT_EQ(anna["runs"].toInt(), 20);
    const QJsonArray coefficients = anna["coefficients"].toArray();
    // A full quadratic in three factors has 1 constant, 3 linear, 3 squared and 3 product terms,
    // 10 together.
    ASSERT_EQ(coefficients.size(), 10);
    const QJsonObject x1Squared = coefficients[4].toObject();
    EXPECT_EQ(x1Squared["term"].toString(), "x1^2");
    EXPECT_EQ(x1Squared["true"].toDouble(), 12);
    // The fitted value and its standard error depend on the noise, so only their type is checked.
    EXPECT_TRUE(x1Squared["fitted"].isDouble());
    EXPECT_TRUE(x1Squared["se"].isDouble());
    const QJsonObject predicted = anna["predicted_best"].toObject();
    // Noise shifts the fitted surface, but the true best lies on the edge of the range, so the
    // predicted one lands on the same point and the distance is 0.
    EXPECT_EQ(predicted["natural"].toObject()["x1"].toDouble(), 240);
    // Taken from the noise-free model at the predicted point, not from the fit, hence 1 / 33.58.
    EXPECT_NEAR(predicted["true_response"].toDouble(), 1 / 33.58, 1e-12);
    EXPECT_NEAR(anna["distance_coded"].toDouble(), 0, 1e-9);
    EXPECT_TRUE(files[1].toObject()["error"].isString());
}

TEST_F(TanarCli, GradeTextEndsWithTheClassSummary) {
    WriteDesign("anna.sta");
    WriteDesign("bela.sta", 2);
    const TanarRun run = Tanar("grade anna.sta bela.sta");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // 1 / 33.58 = 0.0297796 to six significant digits.
    const auto summary =
        run.out.find("Összesítés (a legjobb elérhető válasz zaj nélkül: 0,0297796)");
    ASSERT_NE(summary, std::string::npos) << run.out;
    // The search starts at the summary, because the output before it may also hold the file's
    // name. 20 is the number of runs, 15 the number of distinct points.
    EXPECT_NE(run.out.find("\nanna.sta  20     15", summary), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nbela.sta  20     15", summary), std::string::npos) << run.out;
}

TEST_F(TanarCli, GradePlotsOnePicturePerFileWithoutClashes) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("a") && QDir(dir.path()).mkdir("b"));
    WriteDesign("a/diak.sta");
    WriteDesign("b/diak.sta");
    // Both files are called diak.sta, so pictures named by the base name alone would overwrite
    // each other. The folder kepek does not exist yet, so the command has to make it.
    const TanarRun run = Tanar("grade a/diak.sta b/diak.sta --plot-dir kepek --json");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QJsonArray files = Json(run)["files"].toArray();
    ASSERT_EQ(files.size(), 2);
    // Named by as much of their path as tells them apart, and each file names its picture.
    for (const char* picture : {"kepek/a-diak.png", "kepek/b-diak.png"}) {
        // A picture that is missing or cannot be decoded loads as a null image of size 0×0, so the
        // size check covers that as well.
        EXPECT_EQ(QImage(QString::fromStdString(Path(picture))).size(), DefaultMapSize) << picture;
    }
    EXPECT_EQ(files[0].toObject()["plot"].toString(), "kepek/a-diak.png");
    EXPECT_EQ(files[1].toObject()["plot"].toString(), "kepek/b-diak.png");
    const TanarRun text = Tanar("grade a/diak.sta b/diak.sta");
    EXPECT_NE(text.out.find("\na/diak.sta  20"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\nb/diak.sta  20"), std::string::npos) << text.out;
}

TEST_F(TanarCli, AClassMixingColumnLayoutsGradesInOneCall) {
    // The same noise-free design three ways: in order, reversed, after a run number.
    const HiddenModel model = ModelOf("");
    std::vector<std::vector<double>> plain;
    std::vector<std::vector<double>> reversed;
    std::vector<std::vector<double>> numbered;
    int run = 0;
    // Two centre points here, so 8 + 6 + 2 = 16 runs. The response is calculated once per run and
    // goes into all three files, which then differ only in their columns.
    for (const auto& x : CentralComposite(model, 1, 1.682, 2)) {
        const double y = NoiseFreeResponse(model, x);
        plain.push_back({x[0], x[1], x[2], y});
        reversed.push_back({x[2], x[1], x[0], y});
        numbered.push_back({static_cast<double>(++run), x[0], x[1], x[2], y});
    }
    WriteRows(Path("sima.sta"), {"X1", "X2", "X3", "EREDMENY"}, plain);
    WriteRows(Path("forditott.sta"), {"X3", "X2", "X1", "EREDMENY"}, reversed);
    // The run number shifts each factor one column to the right, and the lower-case names must be
    // matched as well as the upper-case ones.
    WriteRows(Path("sorszamos.sta"), {"Futás", "x1", "x2", "x3", "EREDMENY"}, numbered);
    const TanarRun graded = Tanar("grade sima.sta forditott.sta sorszamos.sta --json");
    ASSERT_EQ(graded.exitCode, 0) << graded.err;
    for (const auto& value : Json(graded)["files"].toArray()) {
        const QJsonObject file = value.toObject();
        // Without noise the fit is the model: 12 for x1², the best at x1 = 240.
        EXPECT_NEAR(file["coefficients"].toArray()[4].toObject()["fitted"].toDouble(), 12, 1e-6)
            << file["file"].toString().toStdString();
        EXPECT_EQ(file["predicted_best"].toObject()["natural"].toObject()["x1"].toDouble(), 240);
    }
    const TanarRun text = Tanar("grade forditott.sta");
    EXPECT_NE(text.out.find("a faktorok a nevük szerint: x1 = 3. változó, x2 = 2. változó, x3 "
                            "= 1. változó"),
              std::string::npos)
        << text.out;

    // A name that contradicts its position, where the names do not decide, is warned of.
    WriteRows(Path("kevert.sta"), {"X2", "B", "C", "EREDMENY"}, plain);
    // B and C match no factor, so the order decides and column 1 is read as x1. The data are in
    // that order; only the name X2 is misleading.
    const TanarRun mixed = Tanar("grade kevert.sta");
    EXPECT_NE(mixed.out.find("Figyelem: a(z) 1. változó neve X2, de a sorrend szerint az x1 "
                             "faktor áll benne."),
              std::string::npos)
        << mixed.out;
}

TEST_F(TanarCli, GradeWritesOneSelfContainedPagePerStudentAndAnIndex) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("a") && QDir(dir.path()).mkdir("b"));
    WriteDesign("a/diak.sta");
    WriteDesign("b/diak.sta", 2);
    std::ofstream(Path("ures.sta")) << "nem adatfájl";
    const TanarRun run = Tanar("grade a/diak.sta b/diak.sta ures.sta --jelentes lapok");
    EXPECT_EQ(run.exitCode, 1); // the file that holds no EREDMENY
    // Uses EXPECT because ASSERT needs a function returning void. A missing page reads as empty
    // text, so the later checks fail too.
    const auto read = [&](const char* name) {
        QFile file(QString::fromStdString(Path(name)));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return QString::fromUtf8(file.readAll());
    };
    const QString index = read("lapok/index.html");
    EXPECT_TRUE(index.contains("<a href=\"a-diak.html\">a/diak.sta</a>")) << index.toStdString();
    EXPECT_TRUE(index.contains("<a href=\"b-diak.html\">b/diak.sta</a>")) << index.toStdString();
    // The file that could not be graded still gets a row, with its name in a plain cell and no
    // link.
    EXPECT_TRUE(index.contains("ures.sta</td><td>nem értékelhető")) << index.toStdString();
    for (const char* name : {"lapok/a-diak.html", "lapok/b-diak.html"}) {
        const QString page = read(name);
        EXPECT_TRUE(page.startsWith("<!DOCTYPE html>")) << name;
        EXPECT_TRUE(page.contains("<meta charset=\"utf-8\">")) << name;
        EXPECT_TRUE(page.contains("<p class=\"score\">Pontszám: ")) << name;
        EXPECT_TRUE(page.contains("<h2>Együtthatók (kódolt egységekben)</h2>")) << name;
        EXPECT_TRUE(page.contains("<h2>A terv pontjai</h2>")) << name;
        // Self-contained: the map is in the page, nothing is fetched.
        const qsizetype image = page.indexOf("src=\"data:image/png;base64,");
        // Must be fatal: with -1 the slice below would start at a wrong place.
        ASSERT_NE(image, -1) << name;
        const qsizetype start = image + qsizetype(strlen("src=\"data:image/png;base64,"));
        const QByteArray png =
            QByteArray::fromBase64(page.mid(start, page.indexOf('"', start) - start).toLatin1());
        EXPECT_EQ(QImage::fromData(png, "PNG").size(), DefaultMapSize) << name;
        EXPECT_FALSE(page.contains("http")) << name;
    }
}

TEST_F(TanarCli, PlotWritesThePictureOfTheAskedSize) {
    WriteDesign("anna.sta");
    const TanarRun png = Tanar("plot anna.sta -o anna.png");
    ASSERT_EQ(png.exitCode, 0) << png.err;
    EXPECT_EQ(png.out, "");
    EXPECT_EQ(QImage(QString::fromStdString(Path("anna.png"))).size(), DefaultMapSize);
    // No data file is given here, so the picture has to come from the model table alone.
    const TanarRun sized = Tanar("plot -o modell.png --size 640x480");
    ASSERT_EQ(sized.exitCode, 0) << sized.err;
    EXPECT_EQ(QImage(QString::fromStdString(Path("modell.png"))).size(), QSize(640, 480));
    const TanarRun refused = Tanar("plot nincs.sta -o x.png");
    EXPECT_EQ(refused.exitCode, 4);
    // A failed run must not leave an empty or half-written picture behind.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("x.png"))));
}

// The grader only reads: another program reading a submission (a shared lock on it) does not
// keep it from grading, as a grader opening it for writing would.
TEST_F(TanarCli, GradesASubmissionAnotherProgramIsReading) {
    WriteDesign("anna.sta");
    const StaHandle reader = StaOpenFileReadOnly(Path("anna.sta").c_str());
    ASSERT_NE(reader, 0) << StaLastError();
    const TanarRun run = Tanar("grade anna.sta");
    // Released only after the run, since the lock has to be held throughout it.
    StaAbandonFile(reader);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("anna.sta"), std::string::npos) << run.out;
}

// A submission that nobody may write, in a folder nobody may write, is graded all the same.
TEST_F(TanarCli, GradesAReadOnlySubmissionInAReadOnlyFolder) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root may write any file and folder, so read-only permissions prove "
                        "nothing here; the shared-lock test covers read-only access";
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir("beadott"));
    WriteDesign("beadott/anna.sta");
    const QString folder = QString::fromStdString(Path("beadott"));
    const QString file = QString::fromStdString(Path("beadott/anna.sta"));
    const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    // A folder needs the execute bit to be entered; without it the file inside could not be opened
    // at all.
    const auto executable = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(file, readOnly));
    ASSERT_TRUE(QFile::setPermissions(folder, readOnly | executable));
    const TanarRun run = Tanar("grade beadott/anna.sta");
    // Write access is given back before the checks, because deleting the temporary folder at the
    // end has to remove the file from this one.
    QFile::setPermissions(folder, readOnly | executable | QFile::WriteOwner);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Hidden files count too, so a lock or scratch file left beside the submission would show up.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"anna.sta"});
}

} // namespace
