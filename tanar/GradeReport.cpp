#include "GradeReport.h"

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
    if (!grade.HasPrediction || !optimum.Bounded ||
        grade.TrueResponse * optimum.BestResponse <= 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return grade.TrueResponse / optimum.BestResponse;
}

namespace {

QStringList AllFactorNames(const HiddenModel& model) {
    QStringList names;
    for (int i = 1; i <= model.FactorCount(); ++i) {
        names << FactorName(i);
    }
    return names;
}

QString Column(const QString& text, int width) {
    return text.leftJustified(width);
}

QString FileSection(const HiddenModel& model, const ModelOptimum& optimum, const Grade& g,
                    const NumberStyle& number) {
    QString t = QStringLiteral("== %1 ==\n").arg(TanarShownName(g.File));
    if (!g.Error.isEmpty()) {
        return t + QStringLiteral("Nem értékelhető: %1\n").arg(g.Error);
    }
    const QuadraticFit& fit = g.Fit;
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
    t += QStringLiteral("\nIllesztett válasz: %1\n")
             .arg(FitScaleFor(model.TransformKind()).Description);
    t += QStringLiteral("Teljes másodfokú modell kódolt egységekben (%1 paraméter, maradék "
                        "szabadsági fok %2):\n")
             .arg(fit.Parameters)
             .arg(fit.ResidualDof);
    t += QStringLiteral("  ") + Column(QStringLiteral("tag"), 10) +
         Column(QStringLiteral("becsült"), 14) + Column(QStringLiteral("SE"), 14) +
         Column(QStringLiteral("valódi"), 14) + QStringLiteral("a 95%-os intervallumban\n");
    for (std::size_t k = 0; k < fit.Terms.size(); ++k) {
        const FittedTerm& term = fit.Terms[k];
        const double truth = g.TrueCoefficients[k];
        t += QStringLiteral("  ") + Column(term.Term.Name(), 10);
        if (!term.Estimable) {
            t += Column(QStringLiteral("nem becsülhető"), 28) + Column(number(truth), 14) + u'\n';
            continue;
        }
        t += Column(number(term.Fitted), 14) + Column(number(term.Se, 4), 14) +
             Column(number(truth), 14) +
             (std::isfinite(term.Se) ? (WithinInterval(fit, term, truth) ? QStringLiteral("igen")
                                                                         : QStringLiteral("nem"))
                                     : QStringLiteral("–")) +
             u'\n';
    }
    t += QStringLiteral("R² = %1; a maradék szórása %2")
             .arg(number(fit.RSquared, 6), number(fit.ResidualSd, 4));
    if (fit.PureErrorSd) {
        t += QStringLiteral("; a tiszta hiba szórása %1").arg(number(*fit.PureErrorSd, 4));
    }
    if (model.TransformKind() != 2 && model.TransformKind() >= 0 && model.TransformKind() <= 3) {
        t += QStringLiteral(" (a zaj valódi szórása %1)").arg(number(model.NoiseSd(), 4));
    }
    t += u'\n';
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
    const QStringList names = AllFactorNames(model);
    t += QStringLiteral("Becsült optimum a tartományon belül%1: %2\n")
             .arg(g.PredictionExact ? QString() : QStringLiteral(" (közelítő keresés)"),
                  SettingText(names, g.PredictedNatural, number));
    t += QStringLiteral("  a hallgató modellje szerint a válasz ott %1, a valódi válasz (zaj "
                        "nélkül) %2\n")
             .arg(number(g.PredictedResponse), number(g.TrueResponse));
    if (optimum.Bounded) {
        const double share = ShareOfBest(g, optimum);
        t += QStringLiteral("  a valódi legjobb %1 (%2); távolság kódolt egységben %3")
                 .arg(number(optimum.BestResponse),
                      SettingText(ModelFactorNames(model), optimum.BestNatural, number),
                      number(g.DistanceCoded, 4));
        if (std::isfinite(share)) {
            t += QStringLiteral(", a legjobb %1%-a").arg(number(100 * share, 4));
        }
        t += u'\n';
    }
    return t;
}

QString Summary(const ModelOptimum& optimum, const std::vector<Grade>& grades,
                const NumberStyle& number) {
    int width = 5;
    for (const Grade& g : grades) {
        width = std::max(width,
                         static_cast<int>(TanarShownName(QFileInfo(g.File).fileName()).size()) + 2);
    }
    QString t = QStringLiteral("Összesítés");
    if (optimum.Bounded) {
        t += QStringLiteral(" (a legjobb elérhető válasz zaj nélkül: %1)")
                 .arg(number(optimum.BestResponse));
    }
    t += QStringLiteral("\n") + Column(QStringLiteral("fájl"), width) +
         Column(QStringLiteral("futás"), 7) + Column(QStringLiteral("pont"), 6) +
         Column(QStringLiteral("R²"), 9) + Column(QStringLiteral("illeszt. p"), 12) +
         Column(QStringLiteral("valódi válasz"), 15) + Column(QStringLiteral("legjobb %"), 11) +
         QStringLiteral("távolság\n");
    for (const Grade& g : grades) {
        t += Column(TanarShownName(QFileInfo(g.File).fileName()), width);
        if (!g.Error.isEmpty()) {
            t += QStringLiteral("nem értékelhető\n");
            continue;
        }
        const auto& lof = g.Fit.LackOfFit;
        t += Column(QString::number(g.Fit.Observations), 7) +
             Column(QString::number(g.Fit.DistinctPoints), 6) +
             Column(number(g.Fit.RSquared, 5), 9) + Column(lof ? number(lof->P, 3) : "–", 12) +
             Column(g.HasPrediction ? number(g.TrueResponse, 5) : "–", 15) +
             Column(number(100 * ShareOfBest(g, optimum), 4), 11) +
             (g.HasPrediction && optimum.Bounded ? number(g.DistanceCoded, 3) : "–") + u'\n';
    }
    return t;
}

QJsonObject FileJson(const HiddenModel& model, const ModelOptimum& optimum, const Grade& g) {
    QJsonObject file{{"file", g.File}};
    if (!g.Error.isEmpty()) {
        file.insert("error", g.Error);
        return file;
    }
    const QuadraticFit& fit = g.Fit;
    QJsonArray coefficients;
    for (std::size_t k = 0; k < fit.Terms.size(); ++k) {
        const FittedTerm& term = fit.Terms[k];
        coefficients.append(
            QJsonObject{{"term", term.Term.JsonName()},
                        {"estimable", term.Estimable},
                        {"fitted", term.Estimable ? JsonNumber(term.Fitted) : QJsonValue()},
                        {"se", term.Estimable ? JsonNumber(term.Se) : QJsonValue()},
                        {"true", g.TrueCoefficients[k]},
                        {"within_95", WithinInterval(fit, term, g.TrueCoefficients[k])}});
    }
    file.insert("runs", fit.Observations);
    file.insert("distinct_points", fit.DistinctPoints);
    file.insert("skipped_cases", g.Data.SkippedCases);
    file.insert("coefficients", coefficients);
    file.insert("residual_dof", fit.ResidualDof);
    file.insert("r_squared", JsonNumber(fit.RSquared));
    file.insert("residual_sd", JsonNumber(fit.ResidualSd));
    if (const auto& lof = fit.LackOfFit) {
        file.insert("lack_of_fit", QJsonObject{{"f", lof->F},
                                               {"df_lack_of_fit", lof->LackOfFitDof},
                                               {"df_pure_error", lof->PureErrorDof},
                                               {"p", lof->P}});
    } else {
        file.insert("lack_of_fit", QJsonValue());
    }
    if (g.HasPrediction) {
        QStringList names;
        for (int i = 1; i <= model.FactorCount(); ++i) {
            names << FactorName(i);
        }
        file.insert("predicted_best",
                    QJsonObject{{"natural", SettingJson(names, g.PredictedNatural)},
                                {"coded", SettingJson(names, g.PredictedCoded)},
                                {"predicted_response", JsonNumber(g.PredictedResponse)},
                                {"true_response", JsonNumber(g.TrueResponse)},
                                {"exact", g.PredictionExact}});
        file.insert("distance_coded", optimum.Bounded ? JsonNumber(g.DistanceCoded) : QJsonValue());
        file.insert("share_of_best", JsonNumber(ShareOfBest(g, optimum)));
    } else {
        file.insert("predicted_best", QJsonValue());
        file.insert("distance_coded", QJsonValue());
    }
    return file;
}

} // namespace

QString GradeText(const HiddenModel& model, const ModelOptimum& optimum,
                  const std::vector<Grade>& grades, const NumberStyle& number) {
    QString t;
    for (const Grade& g : grades) {
        t += FileSection(model, optimum, g, number) + u'\n';
    }
    return t + Summary(optimum, grades, number);
}

QJsonObject GradeJson(const HiddenModel& model, const ModelOptimum& optimum,
                      const std::vector<Grade>& grades) {
    QJsonArray files;
    for (const Grade& g : grades) {
        files.append(FileJson(model, optimum, g));
    }
    QJsonObject best{{"bounded", optimum.Bounded}};
    if (optimum.Bounded) {
        best.insert("natural", SettingJson(ModelFactorNames(model), optimum.BestNatural));
        best.insert("response", JsonNumber(optimum.BestResponse));
    }
    return QJsonObject{{"best_in_range", best}, {"files", files}};
}
