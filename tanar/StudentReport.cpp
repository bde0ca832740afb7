/*
 * Turns graded files into HTML: WriteStudentReports walks the grades once, saves a page for each
 * gradable one and collects the rows of the class table, which goes out last as index.html.
 * StudentPage joins the summary, the map, the coefficients, the design points and the plain-text
 * verdict, and Page wraps the result with the style. The section builders return finished HTML, so
 * text from files or models is escaped where it enters a cell or paragraph, not afterwards. The
 * first page that cannot be saved ends the run.
 */
#include "StudentReport.h"

#include "DistinctNames.h"
#include "GradeReport.h"
#include "GradeScore.h"
#include "ModelReport.h"
#include "NumberStyle.h"
#include "ResponseMap.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

#include <cmath>
#include <map>

namespace {

// Beyond this many distinct points the page lists the first ones and says how many are left.
constexpr std::size_t MaxListedPoints = 1000;

// Has to stay plain ASCII, because Page converts it with fromLatin1.
const char Style[] =
    "body{font-family:'DejaVu Sans',sans-serif;margin:2em auto;max-width:960px;color:#111}"
    "h1{font-size:1.5em}h2{font-size:1.15em;margin-top:1.6em}"
    "table{border-collapse:collapse;margin:.5em 0}"
    "td,th{border:1px solid #bbb;padding:.2em .6em;text-align:right}"
    "th{background:#eee}td.t,th.t{text-align:left}"
    ".score{font-size:1.3em;font-weight:bold}.note{color:#555;font-size:.9em}"
    "img{max-width:100%;border:1px solid #ccc}pre{background:#f6f6f6;padding:.8em;"
    "overflow-x:auto;font-size:.85em}";

QString Escaped(const QString& text) {
    return text.toHtmlEscaped();
}

// Escapes the title itself but inserts the body as it is, so the body must already be HTML. The
// three values go in through one arg call, which replaces the markers in a single pass; with
// chained calls a percent sign followed by a digit in the body would be taken for another marker.
QString Page(const QString& title, const QString& body) {
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"hu\">\n<head>\n<meta charset=\"utf-8\">\n"
                          "<title>%1</title>\n<style>%2</style>\n</head>\n<body>\n%3</body>\n"
                          "</html>\n")
        .arg(Escaped(title), QString::fromLatin1(Style), body);
}

// The cells must already be HTML, since nothing is escaped here. The first textColumns cells are
// left-aligned through class t; the design point table passes 0 because its columns are all
// numeric.
QString Row(const QStringList& cells, bool header = false, int textColumns = 1) {
    QString row = QStringLiteral("<tr>");
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QString tag = header ? QStringLiteral("th") : QStringLiteral("td");
        row +=
            QStringLiteral("<%1%2>%3</%1>")
                .arg(tag, i < textColumns ? QStringLiteral(" class=\"t\"") : QString(), cells[i]);
    }
    return row + QStringLiteral("</tr>\n");
}

std::optional<QString> Save(const QString& path, const QString& text) {
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed or short
    // write leaves an earlier page of the same name untouched. The checks run in order and stop at
    // the first failure, whose text errorString then gives.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return QStringLiteral("A(z) „%1” nem írható: %2").arg(path, file.errorString());
    }
    return std::nullopt;
}

// Draws the map in memory and returns it as an img element with the PNG inside as base64, which
// keeps the page free of companion files.
QString MapImage(const HiddenModel& model, const ModelOptimum& optimum, const Grade& g,
                 bool decimalComma, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    {
        // The inner block ends the painter before the image is saved; a QImage should not be read
        // while a painter is still active on it. The pixels start uninitialised, so the painting
        // has to cover the whole size.
        QPainter painter(&image);
        const ResponseMapInput input{&model, &optimum, &g, decimalComma};
        PaintResponseMap(painter, size, input);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("<img alt=\"A valódi válasz térképe a terv pontjaival\" "
                          "src=\"data:image/png;base64,%1\">\n")
        .arg(QString::fromLatin1(png.toBase64()));
}

QString ScoreText(const Grade& g, const ModelOptimum& optimum, const NumberStyle& number) {
    // The score is a fraction, so 0.5 becomes 50 before formatting. A non-finite value means there
    // is no score, and the reason is shown in its place.
    const double score = ScoreInBox(g, optimum);
    if (std::isfinite(score)) {
        return QStringLiteral("%1%").arg(number(100 * score, 4));
    }
    return QStringLiteral("nincs (%1)").arg(Escaped(NoScoreReason(g, optimum)));
}

// Builds the score line and the table of key figures. Rows whose value may not exist are either
// left out, as the lack-of-fit test is, or filled with a Hungarian note, so a missing prediction
// never shows up as a number.
QString Summary(const HiddenModel& model, const ModelOptimum& optimum, const Grade& g,
                const NumberStyle& number) {
    const QuadraticFit& fit = g.Fit;
    QString t = QStringLiteral("<p class=\"score\">Pontszám: %1</p>\n"
                               "<p class=\"note\">0% a vizsgált tartomány legrosszabb, 100% a "
                               "legjobb valódi (zaj nélküli) válasza a becsült beállításban. A "
                               "becslés az értékelő illesztése a linearizáló skálán, nem a "
                               "hallgató saját elemzése.</p>\n<table>\n")
                    .arg(ScoreText(g, optimum, number));
    t += Row({QStringLiteral("Futások"), QString::number(fit.Observations)});
    t += Row({QStringLiteral("Különböző pontok"), QString::number(fit.DistinctPoints)});
    t += Row({QStringLiteral("R²"), number(fit.RSquared, 5)});
    if (const auto& lof = fit.LackOfFit) {
        t += Row(
            {QStringLiteral("Illesztetlenség"), QStringLiteral("F(%1; %2) = %3, p = %4")
                                                    .arg(lof->LackOfFitDof)
                                                    .arg(lof->PureErrorDof)
                                                    .arg(number(lof->F, 4), number(lof->P, 3))});
    }
    if (g.HasPrediction) {
        QStringList parts;
        for (int i = 1; i <= model.FactorCount(); ++i) {
            // Factors are numbered from 1 in names but from 0 in g.Factors and PredictedNatural,
            // hence the i - 1. An undetermined factor gets words, because its predicted value
            // would suggest knowledge that the fit does not give.
            const FactorDetermination& d = g.Factors[static_cast<std::size_t>(i - 1)];
            parts << QStringLiteral("%1 = %2").arg(FactorName(i),
                                                   d.Kind == FactorFitKind::Undetermined
                                                       ? QStringLiteral("nem meghatározható")
                                                       : number(g.PredictedNatural(i - 1)));
        }
        t += Row({QStringLiteral("Becsült legjobb beállítás"),
                  Escaped(parts.join(QStringLiteral("; ")))});
        t += Row({QStringLiteral("Valódi válasz ott"),
                  g.HasTrueResponse ? number(g.TrueResponse) : QStringLiteral("nem számítható")});
    } else {
        t += Row({QStringLiteral("Becsült legjobb beállítás"),
                  QStringLiteral("nincs: ") + Escaped(g.NoPrediction)});
    }
    // Without a bounded optimum there is no true best setting to print, nor a distance to it, so
    // both rows are dropped together.
    if (optimum.Bounded) {
        t += Row({QStringLiteral("Valódi legjobb beállítás"),
                  Escaped(SettingText(ModelFactorNames(model), optimum.BestNatural, number)) +
                      QStringLiteral(", válasz ") + number(optimum.BestResponse)});
        t += Row({QStringLiteral("Távolság (a tartomány része)"),
                  g.HasDistance ? number(g.DistanceRange, 3) : QStringLiteral("–")});
    }
    return t + QStringLiteral("</table>\n");
}

// Sets each fitted term beside its true value and counts how many true values fall in their
// intervals. ExpectedCoefficients has to run parallel to fit.Terms, as both are read with the same
// index k.
QString Coefficients(const Grade& g, const NumberStyle& number) {
    const QuadraticFit& fit = g.Fit;
    int estimable = 0;
    int inside = 0;
    QString t = QStringLiteral("<h2>Együtthatók (kódolt egységekben)</h2>\n<table>\n");
    t += Row({QStringLiteral("tag"), QStringLiteral("becsült"), QStringLiteral("SE"),
              QStringLiteral("valódi"), QStringLiteral("a 95%-os intervallumban")},
             true);
    QStringList aliases;
    for (std::size_t k = 0; k < fit.Terms.size(); ++k) {
        const FittedTerm& term = fit.Terms[k];
        const double truth = g.ExpectedCoefficients[k];
        // A term the design cannot estimate still shows its true value, but takes no part in the
        // alias list or in the interval count.
        if (!term.Estimable) {
            t += Row({Escaped(term.Term.Name()), QStringLiteral("nem becsülhető"),
                      QStringLiteral("–"), number(truth), QStringLiteral("–")});
            continue;
        }
        if (!g.Aliases.AliasesOf(k).empty()) {
            aliases << Escaped(QStringLiteral("%1 = %2").arg(term.Term.Name(),
                                                             AliasText(g.Aliases, fit, k, number)));
        }
        QString within = QStringLiteral("–");
        // Without a finite standard error or t quantile there is no interval, so the cell keeps
        // its dash and the term is not counted. The variable estimable therefore counts terms with
        // a usable interval, which can be fewer than those with an estimate: 8 estimates of which
        // 6 have intervals give 6.
        if (std::isfinite(term.Se) && std::isfinite(fit.TQuantile)) {
            ++estimable;
            const bool in = WithinInterval(fit, term, truth);
            inside += in ? 1 : 0;
            within = in ? QStringLiteral("igen") : QStringLiteral("nem");
        }
        t += Row({Escaped(term.Term.Name()), number(term.Fitted), number(term.Se, 4), number(truth),
                  within});
    }
    t += QStringLiteral("</table>\n");
    // Left out when no term had an interval, which avoids a sentence saying 0 of 0.
    if (estimable > 0) {
        t += QStringLiteral("<p>A becsült tagok közül %1 tag valódi értéke esik a 95%-os "
                            "intervallumba a(z) %2-ből.</p>\n")
                 .arg(inside)
                 .arg(estimable);
    }
    if (!aliases.isEmpty()) {
        t += QStringLiteral("<p>Ebben a tervben egyes tagok összekeverednek (a „valódi” oszlop "
                            "a becsült tag és a vele egy oszlopba eső tagok összege):<br>") +
             aliases.join(QStringLiteral("<br>")) + QStringLiteral("</p>\n");
    }
    return t;
}

// Groups the runs by setting and lists each distinct point with its run count and mean response.
// Two runs share a point only when their factor values are exactly equal as doubles.
QString DesignPoints(const HiddenModel& model, const Grade& g, const NumberStyle& number) {
    std::map<std::vector<double>, std::pair<int, double>> points;
    for (std::size_t r = 0; r < g.Data.Settings.size(); ++r) {
        // A new key starts with count 0 and sum 0, since the map value-initialises it. The map
        // also sorts the points by the first factor, then the second and so on, which fixes the
        // row order. Keys must hold no NaN, as that would break the ordering; ReadStudentFile
        // keeps only finite settings.
        auto& [count, sum] = points[g.Data.Settings[r]];
        ++count;
        sum += g.Data.Responses[r];
    }
    QString t = QStringLiteral("<h2>A terv pontjai</h2>\n<table>\n");
    QStringList header;
    for (int i = 1; i <= model.FactorCount(); ++i) {
        header << Escaped(model.Caption(i));
    }
    header << QStringLiteral("futás") << QStringLiteral("átlagos mért érték");
    t += Row(header, true, 0);
    std::size_t listed = 0;
    for (const auto& [setting, value] : points) {
        // The test uses the value before the increment, so exactly MaxListedPoints rows are
        // written and the loop stops on the next point.
        if (listed++ == MaxListedPoints) {
            break;
        }
        QStringList cells;
        for (const double x : setting) {
            cells << number(x);
        }
        // Responses of 10, 12 and 14 at one setting are held as count 3 and sum 36, and shown as 3
        // runs with mean 12.
        cells << QString::number(value.first) << number(value.second / value.first);
        t += Row(cells, false, 0);
    }
    t += QStringLiteral("</table>\n");
    if (points.size() > MaxListedPoints) {
        t += QStringLiteral("<p class=\"note\">Az első %1 pont a(z) %2-ből.</p>\n")
                 .arg(MaxListedPoints)
                 .arg(points.size());
    }
    return t;
}

QString StudentPage(const HiddenModel& model, const ModelOptimum& optimum, const Grade& g,
                    const QString& name, bool decimalComma, QSize mapSize) {
    const NumberStyle number(decimalComma);
    QString body = QStringLiteral("<h1>Értékelés: %1</h1>\n").arg(Escaped(name));
    // The student line needs an identifier; a grade without one gets a page headed by the file
    // name alone.
    if (!g.StudentId.isEmpty()) {
        body += QStringLiteral("<p>Hallgató: %1 (%2)</p>\n")
                    .arg(Escaped(g.StudentName), Escaped(g.StudentId));
    }
    body += Summary(model, optimum, g, number);
    body += MapImage(model, optimum, g, decimalComma, mapSize);
    body += QStringLiteral("<p class=\"note\">A háttér a valódi válasz zaj nélkül, a körök a terv "
                           "pontjai (×n: ennyi futás), a piros csillag a valódi, a kék kereszt "
                           "a becsült legjobb beállítás.</p>\n");
    body += Coefficients(g, number);
    body += DesignPoints(model, g, number);
    body += QStringLiteral("<h2>A teljes értékelés</h2>\n<pre>%1</pre>\n")
                .arg(Escaped(GradeSectionText(model, optimum, g, number)));
    return Page(QStringLiteral("Értékelés: ") + name, body);
}

} // namespace

// Stops at the first page that cannot be saved, before the index is written; Pages then still
// lists the pages saved up to that point. A grade with an error gets a row in the index but no
// page.
StudentReportResult WriteStudentReports(const QString& dir, const HiddenModel& model,
                                        const ModelOptimum& optimum,
                                        const std::vector<Grade>& grades, bool decimalComma,
                                        QSize mapSize) {
    const NumberStyle number(decimalComma);
    StudentReportResult result;
    if (!QDir().mkpath(dir)) {
        result.Error = QStringLiteral("A(z) „%1” mappa nem hozható létre.").arg(dir);
        return result;
    }
    // Failed files are included too, so that names has one entry per grade and can be read with
    // the same index k.
    QStringList files;
    for (const Grade& g : grades) {
        files << g.File;
    }
    const QStringList names = DistinctNames(files);
    // The name index is taken from the start, so a student file with that stem becomes
    // index-2.html and is not overwritten by the class table.
    QStringList taken{QStringLiteral("index")};
    QString table = QStringLiteral("<table>\n") +
                    Row({QStringLiteral("fájl"), QStringLiteral("futás"), QStringLiteral("pont"),
                         QStringLiteral("R²"), QStringLiteral("pontszám"),
                         QStringLiteral("távolság (a tartomány része)")},
                        true);
    for (std::size_t k = 0; k < grades.size(); ++k) {
        const Grade& g = grades[k];
        const QString name = names[static_cast<qsizetype>(k)];
        if (!g.Error.isEmpty()) {
            // This row has two cells instead of six, because the reason stands in place of the
            // figures.
            table += Row({Escaped(name), QStringLiteral("nem értékelhető: ") + Escaped(g.Error)});
            continue;
        }
        QString stem = DistinctFileStem(name);
        // Different names can still give the same stem. The suffix counts from 2 until a free one
        // is found, so a stem that occurs three times gives run, run-2 and run-3.
        for (int n = 2; taken.contains(stem); ++n) {
            stem = QStringLiteral("%1-%2").arg(DistinctFileStem(name)).arg(n);
        }
        taken << stem;
        const QString page = stem + QStringLiteral(".html");
        if (auto error = Save(QDir(dir).filePath(page),
                              StudentPage(model, optimum, g, name, decimalComma, mapSize))) {
            result.Error = error;
            return result;
        }
        // Recorded only after the save succeeded, so every entry in Pages stands for a file that
        // was written.
        result.Pages.push_back({g.File, page});
        table += Row(
            {QStringLiteral("<a href=\"%1\">%2</a>").arg(Escaped(page), Escaped(name)),
             QString::number(g.Fit.Observations), QString::number(g.Fit.DistinctPoints),
             number(g.Fit.RSquared, 5), ScoreText(g, optimum, number),
             g.HasDistance && optimum.Bounded ? number(g.DistanceRange, 3) : QStringLiteral("–")});
    }
    table += QStringLiteral("</table>\n");
    QString body = QStringLiteral("<h1>A csoport értékelése</h1>\n");
    if (optimum.Bounded) {
        body +=
            QStringLiteral("<p>A legjobb elérhető válasz zaj nélkül: %1 (%2).</p>\n")
                .arg(number(optimum.BestResponse),
                     Escaped(SettingText(ModelFactorNames(model), optimum.BestNatural, number)));
    }
    body += table;
    // Written last, when each page it links to is already in place.
    if (auto error = Save(QDir(dir).filePath(QStringLiteral("index.html")),
                          Page(QStringLiteral("A csoport értékelése"), body))) {
        result.Error = error;
    }
    return result;
}
