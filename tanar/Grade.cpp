/*
 * Grades one student's file against the hidden model. GradeStudentFile reads the data, codes the
 * settings, brings the responses to the scale where the model is quadratic and fits it there. The
 * true coefficients and the aliases then tell what each estimate should have come to. Predict last
 * searches the fitted surface for its best setting and compares that with the true model and its
 * optimum. Failures are left as texts in the Grade: Error stops the grading, while the No... texts
 * explain a single missing result.
 */
#include "Grade.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

FitScale FitScaleFor(Transform transform) {
    const TransformRule& rule = RuleOf(transform);
    const auto scale = [&](const char* description) {
        return FitScale{QString::fromUtf8(description), rule.Inverse, rule.Forward,
                        rule.ResponseGrowsWithModel};
    };
    switch (transform) {
    case Transform::Additive:
        return scale("a mért érték, y = M + zaj");
    case Transform::Reciprocal:
        return scale("a mért érték reciproka, 1/y = M + zaj");
    case Transform::Multiplicative:
        return scale("a mért érték, y = M·e^zaj: logaritmussal a modell nem lenne másodfokú, "
                     "ezért közvetlenül; a valódi együtthatók itt a modell E[e^zaj]-szorosai, a "
                     "hiba szórása a válasszal arányos");
    case Transform::SquareRoot:
        return scale("a mért érték négyzete, y² = M + zaj");
    }
    // Reached by a Transform value that has no case above.
    return scale("a mért érték, y = M (nincs átalakítás, a zaj nem hat)");
}

// The result keeps the order of terms, which AliasAnalysis::Expected relies on when it looks
// coefficients up by term index.
std::vector<double> TrueCoefficients(const HiddenModel& model, const std::vector<FitTerm>& terms) {
    // The model's quadratic placed among every factor; for transform 2 the mean response is the
    // model times E[e^N].
    const double factor = model.TransformKind() == Transform::Multiplicative
                              ? MultiplicativeNoiseMean(model.NoiseSigma())
                              : 1.0;
    QuadraticForm all(model.FactorCount());
    all.Constant = model.Coded.Constant;
    const auto n = model.ModelFactors.size();
    for (std::size_t a = 0; a < n; ++a) {
        // ModelFactors counts from one and the form from zero: with model factors 2 and 5,
        // Coded.Linear(1) lands in Linear(4). Factors outside the model must keep zero
        // coefficients.
        const int i = model.ModelFactors[a] - 1;
        all.Linear(i) = model.Coded.Linear(static_cast<Eigen::Index>(a));
        for (std::size_t b = 0; b < n; ++b) {
            all.Square(i, model.ModelFactors[b] - 1) =
                model.Coded.Square(static_cast<Eigen::Index>(a), static_cast<Eigen::Index>(b));
        }
    }
    std::vector<double> result;
    for (const FitTerm& term : terms) {
        const auto& f = term.Factors;
        // A cross coefficient is split over two mirrored cells of Square, hence the doubling: 1.5
        // in each cell means 3·x1·x2. The empty case has to be tested before f[0] is read.
        const double value = f.empty()       ? all.Constant
                             : f.size() == 1 ? all.Linear(f[0])
                             : f[0] == f[1]  ? all.Square(f[0], f[0])
                                             : 2 * all.Square(f[0], f[1]);
        result.push_back(factor * value);
    }
    return result;
}

namespace {

// The fitted model searched over the factors it determines; every other factor is held at the
// student's one level (or, varied but undetermined, left without a value), so that a flat
// direction of the fit can never put an invented corner into the prediction.
void Predict(const HiddenModel& model, const ModelOptimum& optimum, const FitScale& scale,
             Grade& grade) {
    const int k = model.FactorCount();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Eigen::VectorXd low(k);
    Eigen::VectorXd high(k);
    for (int i = 1; i <= k; ++i) {
        const FactorDetermination& d = grade.Factors[static_cast<std::size_t>(i - 1)];
        if (d.Kind == FactorFitKind::Determined) {
            low(i - 1) = model.CodedMin(i);
            high(i - 1) = model.CodedMax(i);
        } else {
            // The fit does not depend on it; a one-point interval keeps the search off it.
            const double fixed =
                d.Kind == FactorFitKind::HeldConstant ? model.ToCoded(i, d.Level) : 0.0;
            low(i - 1) = high(i - 1) = fixed;
        }
    }
    const QuadraticForm fitted = grade.Fit.Model(k);
    const BoxExtreme largest = MaximumOverBox(fitted, low, high);
    BoxExtreme best = largest;
    // Where the response falls as the model grows, as with 1/y, the largest response lies at the
    // smallest fitted value. If the fit runs from -0.1 to 0.4 it crosses zero, where y grows
    // without bound, so there is no best setting to report.
    if (!scale.ResponseIncreases) {
        best = MinimumOverBox(fitted, low, high);
        if (best.Value <= 0 && largest.Value >= 0) {
            grade.NoPrediction = QStringLiteral("A becsült 1/y a tartományban 0-n halad át, így "
                                                "a becsült válasznak nincs legnagyobb értéke.");
            return;
        }
    }
    // Even the best fitted value may have no usable response: y² = M has no real y when M is
    // negative.
    const double response = scale.Response(best.Value);
    if (!std::isfinite(response)) {
        grade.NoPrediction =
            QStringLiteral("A becsült modell a tartományban sehol sem ad értelmes választ.");
        return;
    }
    // The prediction stands from here on; the true response and the distance can each still be
    // missing, with a reason of their own.
    grade.HasPrediction = true;
    grade.PredictionExact = best.Exact;
    grade.PredictedCoded = best.Point;
    grade.PredictedResponse = response;
    grade.PredictedNatural.resize(k);
    // Starts from the loaded natural values, so a factor skipped below still has a number when the
    // true response is computed.
    std::vector<double> setting = model.Loaded.Factors.FactorValue.Values();
    QStringList unplaced;
    for (int i = 1; i <= k; ++i) {
        const auto index = static_cast<std::size_t>(i - 1);
        // The search ran with a placeholder of 0 for this factor; NaN replaces it so that it
        // cannot be read as a predicted setting.
        if (grade.Factors[index].Kind == FactorFitKind::Undetermined) {
            grade.PredictedCoded(i - 1) = nan;
            grade.PredictedNatural(i - 1) = nan;
            const bool inModel = std::find(model.ModelFactors.begin(), model.ModelFactors.end(),
                                           i) != model.ModelFactors.end();
            if (inModel) {
                unplaced << QStringLiteral("x%1").arg(i);
            }
            continue; // outside the model it changes nothing: the starting value serves
        }
        grade.PredictedNatural(i - 1) = model.ToNatural(i, best.Point(i - 1));
        setting[index] = grade.PredictedNatural(i - 1);
    }
    if (unplaced.isEmpty()) {
        grade.HasTrueResponse = true;
        grade.TrueResponse = NoiseFreeResponse(model, setting);
    } else {
        grade.NoTrueResponse = QStringLiteral("a(z) %1 faktort a hallgató több szinten mérte, de "
                                              "az illesztés nem határozza meg, így a valódi "
                                              "válasz nem számítható")
                                   .arg(unplaced.join(QStringLiteral(", ")));
    }

    double squared = 0;
    double squaredRange = 0;
    for (std::size_t a = 0; a < model.ModelFactors.size(); ++a) {
        const int i = model.ModelFactors[a];
        // A held or undetermined factor was not placed by the fit, so its gap from the optimum
        // would say nothing about the fit; DistanceFactors records which factors were counted.
        if (grade.Factors[static_cast<std::size_t>(i - 1)].Kind != FactorFitKind::Determined) {
            continue;
        }
        // best.Point is indexed by factor, BestCoded by position in ModelFactors. A gap of 1 on a
        // coded range of 4 adds 1 to one sum and 1/16 to the other, so alone it gives distances of
        // 1 and 0.25.
        const double d = best.Point(i - 1) - optimum.BestCoded(static_cast<Eigen::Index>(a));
        const double range = model.CodedMax(i) - model.CodedMin(i);
        squared += d * d;
        squaredRange += (d / range) * (d / range);
        grade.DistanceFactors.push_back(i);
    }
    if (grade.DistanceFactors.empty()) {
        grade.NoDistance = QStringLiteral("az illesztés egyik modellfaktort sem határozza meg");
        return;
    }
    grade.HasDistance = true;
    grade.DistanceCoded = std::sqrt(squared);
    grade.DistanceRange = std::sqrt(squaredRange);
}

} // namespace

Grade GradeStudentFile(const HiddenModel& model, const ModelOptimum& optimum, const QString& path,
                       std::optional<int> firstFactor) {
    Grade grade;
    grade.File = path;
    StudentFileResult read = ReadStudentFile(path, model.FactorCount(), firstFactor);
    if (!read.Data) {
        grade.Error = read.Error;
        grade.Unreadable = read.Unreadable;
        return grade;
    }
    grade.Data = std::move(*read.Data);
    const auto n = static_cast<Eigen::Index>(grade.Data.Responses.size());
    if (n == 0) {
        grade.Error = QStringLiteral("A fájlban nincs egyetlen teljes eset sem.");
        return grade;
    }
    const FitScale scale = FitScaleFor(model.TransformKind());
    const int k = model.FactorCount();
    Eigen::MatrixXd coded(n, k);
    Eigen::VectorXd y(n);
    for (Eigen::Index r = 0; r < n; ++r) {
        const auto row = static_cast<std::size_t>(r);
        for (int i = 1; i <= k; ++i) {
            coded(r, i - 1) =
                model.ToCoded(i, grade.Data.Settings[row][static_cast<std::size_t>(i - 1)]);
        }
        y(r) = scale.Linearise(grade.Data.Responses[row]);
    }
    // One response that cannot be brought to the scale rejects the whole file, such as a measured
    // 0 where the model describes 1/y; a non-finite value would spoil every coefficient of the
    // fit.
    if (!y.allFinite()) {
        grade.Error = QStringLiteral("Egy eredmény nem vihető vissza a modell skálájára (%1).")
                          .arg(scale.Description);
        return grade;
    }
    // The order from here matters: the aliases need the fit's split of terms, the expected values
    // need both the aliases and the true coefficients, and Predict reads the fit and the factor
    // kinds from grade.
    grade.Fit = FitFullQuadratic(coded, y);
    std::vector<FitTerm> terms;
    for (const FittedTerm& t : grade.Fit.Terms) {
        terms.push_back(t.Term);
    }
    grade.TrueCoefficients = TrueCoefficients(model, terms);
    grade.Aliases = AnalyseAliases(coded, grade.Fit);
    for (std::size_t t = 0; t < terms.size(); ++t) {
        grade.ExpectedCoefficients.push_back(grade.Aliases.Expected(t, grade.TrueCoefficients));
    }
    // Takes the natural settings, not the coded matrix, because Predict codes a held factor's
    // level itself.
    grade.Factors = DetermineFactors(grade.Fit, grade.Data.Settings, k);
    Predict(model, optimum, scale, grade);
    return grade;
}
