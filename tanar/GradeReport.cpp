/*
 * Renders the same graded results twice: as Hungarian text for a reader and as JSON for scripts.
 * GradeText puts one FileSection per grade in front of a Summary table, while GradeJson gathers
 * one FileJson object per grade next to the true optimum and the factor labels. Both sides take
 * the score and the reason for a missing one from GradeScore, and the interval test from
 * WithinInterval, so they agree on a file. A grade with Error set is cut short before its fit is
 * read, because the fit holds no result then. The grades are only read here, in the order given.
 */
#include "GradeReport.h"

#include "DistinctNames.h"
#include "GradeScore.h"
#include "ModelReport.h"
#include "ShownName.h"

#include <QFileInfo>
#include <QJsonArray>

#include <cmath>
#include <limits>

bool WithinInterval(const QuadraticFit& fit, const FittedTerm& term, double trueValue) {
    if (!term.Estimable || !std::isfinite(term.Se) || !std::isfinite(fit.TQuantile)) {
        return false;
    }
    return std::abs(term.Fitted - trueValue) <= fit.TQuantile * term.Se;
}

double ShareOfBest(const Grade& grade, const ModelOptimum& optimum) {
    // The product is zero or negative when the signs differ or either response is zero, so the
    // division below never meets a zero best. A true response of 80 against a best of 100 gives
    // 0.8.
    if (!grade.HasPrediction || !grade.HasTrueResponse || !optimum.Bounded ||
        grade.TrueResponse * optimum.BestResponse <= 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return grade.TrueResponse / optimum.BestResponse;
}

namespace {

// Each factor's predicted value; a factor the fit cannot place is said to be so.
QString PredictedSettingText(const HiddenModel& model, const Grade& g, const NumberStyle& number) {
    QStringList parts;
    for (int i = 1; i <= model.FactorCount(); ++i) {
        const FactorDetermination& d = g.Factors[static_cast<std::size_t>(i - 1)];
        QString value = number(g.PredictedNatural(i - 1));
        // A factor held constant still has a value to show and just gets a note; an undetermined
        // one has NaN as its prediction, so its text is replaced by the number of levels measured.
        if (d.Kind == FactorFitKind::HeldConstant) {
            value += QStringLiteral(" (nem változtatta, az illesztés nem határozza meg)");
        } else if (d.Kind == FactorFitKind::Undetermined) {
            value = QStringLiteral("nem meghatározható (%1 szinten mérve)").arg(d.Levels);
        }
        parts << QStringLiteral("%1 = %2").arg(FactorName(i), value);
    }
    return parts.join(QStringLiteral("; "));
}

// Pads with spaces on the right and never cuts: a text of the full width or more runs straight
// into the next column, so widths need room to spare.
QString Column(const QString& text, int width) {
    return text.leftJustified(width);
}

// The squares whose column the constant takes: factors the design sets to two levels only.
QStringList SquaresInTheConstant(const Grade& g) {
    QStringList squares;
    // Term 0 is the constant. A square is stored as the same factor twice, {2, 2}, and an
    // interaction as {1, 2}, so the latter is passed over. For a factor at levels coded -1 and 1
    // the square is 1 in every run, just like the constant's column.
    for (const auto& [aliased, weight] : g.Aliases.AliasesOf(0)) {
        const auto& f = g.Fit.Terms[aliased].Term.Factors;
        if (f.size() == 2 && f[0] == f[1]) {
            squares << g.Fit.Terms[aliased].Term.Name();
        }
    }
    return squares;
}

// Builds the section from top to bottom in t and returns early twice: after an Error, when there
// is no fit to show, and without a prediction, when the optimum, distance and score lines would
// have nothing to rest on.
QString FileSection(const HiddenModel& model, const ModelOptimum& optimum, const Grade& g,
                    const NumberStyle& number) {
    QString t = QStringLiteral("== %1 ==\n").arg(TanarShownName(g.File));
    if (!g.StudentId.isEmpty()) {
        // Both texts go into one arg call, so a name that itself contains %2 is not filled in a
        // second time.
        t += QStringLiteral("Hallgató: %1 (%2)\n").arg(TanarShownName(g.StudentName), g.StudentId);
    }
    if (!g.Error.isEmpty()) {
        return t + QStringLiteral("Nem értékelhető: %1\n").arg(g.Error);
    }
    const QuadraticFit& fit = g.Fit;
    // The line stays open here: the optional notes below are appended to it, and the newline comes
    // with the fitted response line.
    t += QStringLiteral("Futások: %1, különböző pontok: %2")
             .arg(fit.Observations)
             .arg(fit.DistinctPoints);
    if (g.Data.SkippedCases > 0) {
        t += QStringLiteral(", kihagyott (hiányos) esetek: %1").arg(g.Data.SkippedCases);
    }
    if (g.Data.ResultVariables > 1) {
        t += QStringLiteral("; %1 EREDMENY változóból az utolsó (%2. változó)")
                 .arg(g.Data.ResultVariables)
                 .arg(g.Data.ResultVariable);
    }
    // An empty optional also differs from 0, so the factor columns are listed both for a shift and
    // when Offset() holds no value.
    if (g.Data.Columns.ByName && g.Data.Columns.Offset() != std::optional<std::int64_t>(0)) {
        QStringList where;
        for (int i = 1; i <= model.FactorCount(); ++i) {
            where
                << QStringLiteral("%1 = %2. változó").arg(FactorName(i)).arg(g.Data.Columns.Of(i));
        }
        t += QStringLiteral("; a faktorok a nevük szerint: %1")
                 .arg(where.join(QStringLiteral(", ")));
    }
    if (!g.Data.ColumnWarning.isEmpty()) {
        t += QStringLiteral("\nFigyelem: %1.").arg(g.Data.ColumnWarning);
    }
    t += QStringLiteral("\nIllesztett válasz: %1\n")
             .arg(FitScaleFor(model.TransformKind()).Description);
    t += QStringLiteral("Teljes másodfokú modell kódolt egységekben (%1 paraméter, maradék "
                        "szabadsági fok %2):\n")
             .arg(fit.Parameters)
             .arg(fit.ResidualDof);
    t += QStringLiteral("  ") + Column(QStringLiteral("tag"), 10) +
         Column(QStringLiteral("becsült"), 14) + Column(QStringLiteral("SE"), 14) +
         Column(QStringLiteral("valódi"), 14) + QStringLiteral("a 95%-os intervallumban\n");
    QStringList aliasLines;
    for (std::size_t k = 0; k < fit.Terms.size(); ++k) {
        const FittedTerm& term = fit.Terms[k];
        // An estimate is compared with what it stands for in this design, its aliases included.
        const double truth = g.ExpectedCoefficients[k];
        t += QStringLiteral("  ") + Column(term.Term.Name(), 10);
        if (!term.Estimable) {
            // 28 is the width of the estimate and SE columns together (14 + 14), which keeps the
            // true value under its own heading.
            t += Column(QStringLiteral("nem becsülhető"), 28) + Column(number(truth), 14) + u'\n';
            continue;
        }
        if (!g.Aliases.AliasesOf(k).empty()) {
            aliasLines << QStringLiteral("  ebben a tervben %1 = %2\n")
                              .arg(term.Term.Name(), AliasText(g.Aliases, fit, k, number));
        }
        // A dash marks a standard error that is not finite, so no interval can be built;
        // WithinInterval would answer false there and print a no.
        t += Column(number(term.Fitted), 14) + Column(number(term.Se, 4), 14) +
             Column(number(truth), 14) +
             (std::isfinite(term.Se) ? (WithinInterval(fit, term, truth) ? QStringLiteral("igen")
                                                                         : QStringLiteral("nem"))
                                     : QStringLiteral("–")) +
             u'\n';
    }
    if (!aliasLines.isEmpty()) {
        t += QStringLiteral("Összekeveredő (alias) tagok: a becslés a tag és a vele egy oszlopba "
                            "eső nem becsülhető tagok összegét becsli, a „valódi” oszlop ezt az "
                            "összeget mutatja.\n") +
             aliasLines.join(QString());
        if (const QStringList squares = SquaresInTheConstant(g); !squares.isEmpty()) {
            t += QStringLiteral("  A konstans torzított: a(z) %1 oszlopa ebben a tervben "
                                "állandó (e faktoroknak csak két szintjük van), ezért a konstans "
                                "becslése ezeket is magában foglalja; a görbület csak "
                                "középponttal vagy három szinttel becsülhető.\n")
                     .arg(squares.join(QStringLiteral(", ")));
        }
    }
    t += QStringLiteral("R² = %1; a maradék szórása %2")
             .arg(number(fit.RSquared, 6), number(fit.ResidualSd, 4));
    if (fit.PureErrorSd) {
        t += QStringLiteral("; a tiszta hiba szórása %1").arg(number(*fit.PureErrorSd, 4));
    }
    if (model.TransformKind() != Transform::Multiplicative &&
        IsKnownTransform(model.TransformKind())) {
        t += QStringLiteral(" (a zaj valódi szórása %1)").arg(number(model.NoiseSd(), 4));
    }
    t += u'\n';
    // Three outcomes: a test result, no repeated point (15 runs at 15 points), or repeats without
    // a test (say 17 runs at 15 points). A p of exactly 0.05 still counts as no detectable lack of
    // fit.
    if (const auto& lof = fit.LackOfFit) {
        t += QStringLiteral("Illesztetlenség a tiszta hibához mérve: F(%1; %2) = %3, p = %4: %5\n")
                 .arg(lof->LackOfFitDof)
                 .arg(lof->PureErrorDof)
                 .arg(number(lof->F, 4), number(lof->P, 3),
                      lof->P < 0.05 ? QStringLiteral("a modell nem illeszkedik (5%-os szinten)")
                                    : QStringLiteral("nincs kimutatható illesztetlenség"));
    } else if (fit.DistinctPoints == fit.Observations) {
        t += QStringLiteral("Illesztetlenség: nem vizsgálható, mert a terv egy pontot sem "
                            "ismétel.\n");
    } else {
        t += QStringLiteral("Illesztetlenség: nem vizsgálható (nincs rá szabadsági fok).\n");
    }
    if (!g.HasPrediction) {
        return t + QStringLiteral("Becsült optimum: nincs. %1\n").arg(g.NoPrediction);
    }
    t += QStringLiteral("Becsült optimum a tartományon belül%1, az értékelő illesztése szerint "
                        "(a fenti modell a linearizáló skálán, nem a hallgató saját elemzése): "
                        "%2\n")
             .arg(g.PredictionExact ? QString() : QStringLiteral(" (közelítő keresés)"),
                  PredictedSettingText(model, g, number));
    t += QStringLiteral("  az illesztés szerint a válasz ott %1, a valódi válasz (zaj nélkül) %2\n")
             .arg(number(g.PredictedResponse),
                  g.HasTrueResponse ? number(g.TrueResponse) : QStringLiteral("nem számítható"));
    // An unbounded true response has no best setting to print or to measure a distance from; the
    // score line below is still written, with a reason in place of a number.
    if (optimum.Bounded) {
        t += QStringLiteral("  a valódi legjobb %1 (%2), a legrosszabb %3\n")
                 .arg(number(optimum.BestResponse),
                      SettingText(ModelFactorNames(model), optimum.BestNatural, number),
                      number(optimum.WorstResponse));
        if (g.HasDistance) {
            QStringList over;
            for (const int i : g.DistanceFactors) {
                over << FactorName(i);
            }
            t += QStringLiteral("  távolság a valódi legjobbtól (%1): a tartományok %2 része "
                                "(kódolt egységben %3)\n")
                     .arg(over.join(QStringLiteral(", ")), number(g.DistanceRange, 4),
                          number(g.DistanceCoded, 4));
        } else {
            t += QStringLiteral("  távolság: nincs, mert %1\n").arg(g.NoDistance);
        }
    }
    // ScoreInBox gives NaN under the same conditions for which NoScoreReason has a text, so the
    // two must be changed together or the reason printed below may come out empty.
    const double score = ScoreInBox(g, optimum);
    if (std::isfinite(score)) {
        t += QStringLiteral("  pontszám: %1% (0% a tartomány legrosszabb, 100% a legjobb "
                            "valódi válasza)\n")
                 .arg(number(100 * score, 4));
    } else {
        t += QStringLiteral("  pontszám: nincs, mert %1\n").arg(NoScoreReason(g, optimum));
    }
    return t;
}

QString Summary(const ModelOptimum& optimum, const std::vector<Grade>& grades,
                const NumberStyle& number) {
    // Every column as wide as its widest entry, so that large counts never run together.
    QStringList files;
    for (const Grade& g : grades) {
        files << g.File;
    }
    // names[k] is paired with grades[k] further down, so DistinctNames has to give one name per
    // file in the same order. The names are converted for display before the widths are taken, as
    // those must be measured on the text that is printed.
    QStringList names = DistinctNames(files);
    for (QString& name : names) {
        name = TanarShownName(name);
    }
    // The starting widths fit the headings with at least one space after them: fájl has 4 letters,
    // futás 5 and pont 4. A 12-letter file name widens its column to 14.
    int width = 5;
    int runs = 7;
    int points = 6;
    for (const QString& name : names) {
        width = std::max(width, static_cast<int>(name.size()) + 2);
    }
    // Two spaces are added to the digits: 1200000 runs make the column 9 wide.
    for (const Grade& g : grades) {
        runs = std::max(runs, static_cast<int>(QString::number(g.Fit.Observations).size()) + 2);
        points =
            std::max(points, static_cast<int>(QString::number(g.Fit.DistinctPoints).size()) + 2);
    }
    QString t = QStringLiteral("Összesítés");
    if (optimum.Bounded) {
        t += QStringLiteral(" (a legjobb elérhető válasz zaj nélkül: %1)")
                 .arg(number(optimum.BestResponse));
    }
    t += QStringLiteral("\n") + Column(QStringLiteral("fájl"), width) +
         Column(QStringLiteral("futás"), runs) + Column(QStringLiteral("pont"), points) +
         Column(QStringLiteral("R²"), 9) + Column(QStringLiteral("illeszt. p"), 12) +
         Column(QStringLiteral("valódi válasz"), 15) + Column(QStringLiteral("pontszám %"), 12) +
         QStringLiteral("távolság (a tartomány része)\n");
    for (std::size_t k = 0; k < grades.size(); ++k) {
        const Grade& g = grades[k];
        t += Column(names[static_cast<qsizetype>(k)], width);
        // A failed file keeps its row, so the table has one line for each grade, but its empty fit
        // is not printed.
        if (!g.Error.isEmpty()) {
            t += QStringLiteral("nem értékelhető\n");
            continue;
        }
        const auto& lof = g.Fit.LackOfFit;
        // A missing test, true response or distance shows as a dash; the score is not tested here,
        // so its NaN goes to the number style as it is.
        t += Column(QString::number(g.Fit.Observations), runs) +
             Column(QString::number(g.Fit.DistinctPoints), points) +
             Column(number(g.Fit.RSquared, 5), 9) + Column(lof ? number(lof->P, 3) : "–", 12) +
             Column(g.HasTrueResponse ? number(g.TrueResponse, 5) : "–", 15) +
             Column(number(100 * ScoreInBox(g, optimum), 4), 12) +
             (g.HasDistance && optimum.Bounded ? number(g.DistanceRange, 3) : "–") + u'\n';
    }
    return t;
}

// Keys are kept stable for scripts: past the error return, a value that does not exist is written
// as null rather than left out. Only student and error come and go, and after an error no fit keys
// follow.
QJsonObject FileJson(const HiddenModel& model, const ModelOptimum& optimum, const Grade& g) {
    QJsonObject file{{"file", g.File},
                     {"plot", g.Plot.isEmpty() ? QJsonValue() : QJsonValue(g.Plot)}};
    if (!g.StudentId.isEmpty()) {
        file.insert("student", QJsonObject{{"id", g.StudentId}, {"name", g.StudentName}});
    }
    if (!g.Error.isEmpty()) {
        file.insert("error", g.Error);
        return file;
    }
    const QuadraticFit& fit = g.Fit;
    QJsonArray coefficients;
    for (std::size_t k = 0; k < fit.Terms.size(); ++k) {
        const FittedTerm& term = fit.Terms[k];
        QJsonArray aliases;
        for (const auto& [aliased, weight] : g.Aliases.AliasesOf(k)) {
            aliases.append(
                QJsonObject{{"term", fit.Terms[aliased].Term.JsonName()}, {"weight", weight}});
        }
        // In within_95 null means not judged and false means outside the interval; without this
        // test WithinInterval would report both as false.
        const bool judged =
            term.Estimable && std::isfinite(term.Se) && std::isfinite(fit.TQuantile);
        // The key true holds the term's own coefficient and expected adds its aliases, the figure
        // the estimate is compared with: an own 3 with one aliased 2 at weight 1 is expected to
        // come out as 5.
        coefficients.append(QJsonObject{
            {"term", term.Term.JsonName()},
            {"estimable", term.Estimable},
            {"fitted", term.Estimable ? JsonNumber(term.Fitted) : QJsonValue()},
            {"se", term.Estimable ? JsonNumber(term.Se) : QJsonValue()},
            {"true", g.TrueCoefficients[k]},
            {"aliases", aliases},
            {"expected", term.Estimable ? JsonNumber(g.ExpectedCoefficients[k]) : QJsonValue()},
            {"within_95", judged ? QJsonValue(WithinInterval(fit, term, g.ExpectedCoefficients[k]))
                                 : QJsonValue()}});
    }
    file.insert("runs", fit.Observations);
    file.insert("distinct_points", fit.DistinctPoints);
    file.insert("skipped_cases", g.Data.SkippedCases);
    file.insert("coefficients", coefficients);
    file.insert("residual_dof", fit.ResidualDof);
    file.insert("r_squared", JsonNumber(fit.RSquared));
    file.insert("residual_sd", JsonNumber(fit.ResidualSd));
    file.insert("pure_error_sd", fit.PureErrorSd ? JsonNumber(*fit.PureErrorSd) : QJsonValue());
    if (const auto& lof = fit.LackOfFit) {
        file.insert("lack_of_fit", QJsonObject{{"f", lof->F},
                                               {"df_lack_of_fit", lof->LackOfFitDof},
                                               {"df_pure_error", lof->PureErrorDof},
                                               {"p", lof->P}});
    } else {
        file.insert("lack_of_fit", QJsonValue());
    }
    QJsonArray factors;
    for (std::size_t i = 0; i < g.Factors.size(); ++i) {
        const FactorDetermination& d = g.Factors[i];
        const char* kind = d.Kind == FactorFitKind::Determined     ? "determined"
                           : d.Kind == FactorFitKind::HeldConstant ? "held_constant"
                                                                   : "undetermined";
        factors.append(QJsonObject{
            {"factor", FactorName(static_cast<int>(i) + 1)}, {"fit", kind}, {"levels", d.Levels}});
    }
    file.insert("factors", factors);
    if (g.HasPrediction) {
        QStringList names;
        for (int i = 1; i <= model.FactorCount(); ++i) {
            names << FactorName(i);
        }
        file.insert("predicted_best",
                    QJsonObject{{"natural", SettingJson(names, g.PredictedNatural)},
                                {"coded", SettingJson(names, g.PredictedCoded)},
                                {"predicted_response", JsonNumber(g.PredictedResponse)},
                                {"true_response",
                                 g.HasTrueResponse ? JsonNumber(g.TrueResponse) : QJsonValue()},
                                {"exact", g.PredictionExact}});
    } else {
        file.insert("predicted_best", QJsonValue());
    }
    const bool distance = g.HasPrediction && g.HasDistance && optimum.Bounded;
    file.insert("distance_coded", distance ? JsonNumber(g.DistanceCoded) : QJsonValue());
    file.insert("distance_range", distance ? JsonNumber(g.DistanceRange) : QJsonValue());
    // The share is measured from zero and the score from the worst response: a true 80 with best
    // 100 and worst 60 has share 0.8 and score 0.5.
    file.insert("share_of_best", JsonNumber(ShareOfBest(g, optimum)));
    file.insert("score", JsonNumber(ScoreInBox(g, optimum)));
    const QString noScore = NoScoreReason(g, optimum);
    file.insert("no_score_reason", noScore.isEmpty() ? QJsonValue() : QJsonValue(noScore));
    return file;
}

} // namespace

// Each section already ends in a newline, so the extra one leaves a blank line between files. With
// no grades the result is the summary headings alone.
QString GradeText(const HiddenModel& model, const ModelOptimum& optimum,
                  const std::vector<Grade>& grades, const NumberStyle& number) {
    QString t;
    for (const Grade& g : grades) {
        t += FileSection(model, optimum, g, number) + u'\n';
    }
    return t + Summary(optimum, grades, number);
}

QString GradeSectionText(const HiddenModel& model, const ModelOptimum& optimum, const Grade& grade,
                         const NumberStyle& number) {
    return FileSection(model, optimum, grade, number);
}

QJsonObject GradeJson(const HiddenModel& model, const ModelOptimum& optimum,
                      const std::vector<Grade>& grades) {
    QJsonArray files;
    for (const Grade& g : grades) {
        files.append(FileJson(model, optimum, g));
    }
    // Scripts must look at bounded first: natural, response and worst_response are present only
    // when it is true.
    QJsonObject best{{"bounded", optimum.Bounded}};
    if (optimum.Bounded) {
        best.insert("natural", SettingJson(ModelFactorNames(model), optimum.BestNatural));
        best.insert("response", JsonNumber(optimum.BestResponse));
        best.insert("worst_response", JsonNumber(optimum.WorstResponse));
    }
    QJsonArray factors;
    // Labels are written once for all files; the member pointer picks which field of the label
    // LabelJson reads.
    for (int i = 1; i <= model.FactorCount(); ++i) {
        factors.append(QJsonObject{{"name", FactorName(i)},
                                   {"label", LabelJson(model, i, &FactorLabel::Name)},
                                   {"unit", LabelJson(model, i, &FactorLabel::Unit)}});
    }
    return QJsonObject{{"factors", factors}, {"best_in_range", best}, {"files", files}};
}
