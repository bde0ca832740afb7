/*
 * Writes the hidden model and its optimum out twice, as a Hungarian report and as a JSON object.
 * ModelText and ModelJson take the same two arguments, and the optimum must have been found for
 * that same model, since its vectors are read in the order of ModelFactors. The small helpers
 * supply factor names, settings and polynomials to both. The text passes its measured and computed
 * values through NumberStyle, while the JSON takes the doubles themselves. Nothing is stored or
 * changed here.
 */
#include "ModelReport.h"

#include <QJsonArray>

#include <cmath>

QString FactorName(int factor) {
    return QStringLiteral("x%1").arg(factor);
}

// The member pointer lets one function serve both the name and the unit. The result is null when
// the table has no label for the factor or the label is empty. A factor of 0 also ends in null,
// because the index wraps to a huge number.
QJsonValue LabelJson(const HiddenModel& model, int factor, QString FactorLabel::*part) {
    const auto i = static_cast<std::size_t>(factor - 1);
    if (i >= model.Labels.size() || (model.Labels[i].*part).isEmpty()) {
        return QJsonValue();
    }
    return model.Labels[i].*part;
}

// The names stand in the order of ModelFactors, as do the components of the coded and natural
// vectors; SettingText and SettingJson pair the two by index.
QStringList ModelFactorNames(const HiddenModel& model) {
    QStringList names;
    for (const int i : model.ModelFactors) {
        names << FactorName(i);
    }
    return names;
}

// Gathers the terms first and joins them afterwards, as a term's sign is written differently at
// the start than in the middle. With one variable, a square of −1, a linear part of 4 and a
// constant of −2 it gives "−1·x1² + 4·x1 − 2", given a number style that prints whole numbers
// plainly.
QString PolynomialText(const QuadraticForm& q, const QStringList& names,
                       const NumberStyle& number) {
    struct Term {
        double coefficient;
        QString variables;
    };
    std::vector<Term> terms;
    const int n = q.Variables();
    for (int i = 0; i < n; ++i) {
        terms.push_back({q.Square(i, i), names[i] + QStringLiteral("²")});
    }
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            // The form's matrix is symmetric, so a mixed product occurs at (i, j) and at (j, i).
            // An entry of 0.5 therefore stands for the coefficient 1.
            terms.push_back({2 * q.Square(i, j), names[i] + u'·' + names[j]});
        }
    }
    for (int i = 0; i < n; ++i) {
        terms.push_back({q.Linear(i), names[i]});
    }
    // The constant must come last and is known by its empty variables; the test for zero terms
    // below depends on both.
    terms.push_back({q.Constant, QString()});
    QString text;
    for (const Term& t : terms) {
        // Zero terms are dropped, except a constant that would leave the text empty: a polynomial
        // of zeros alone reads "0".
        if (t.coefficient == 0 && !(t.variables.isEmpty() && text.isEmpty())) {
            continue;
        }
        // The sign is written separately, with a true minus sign, so the number itself is
        // formatted from its magnitude.
        const QString magnitude = number(std::abs(t.coefficient));
        const QString body = t.variables.isEmpty() ? magnitude : magnitude + u'·' + t.variables;
        if (text.isEmpty()) {
            text = (t.coefficient < 0 ? QStringLiteral("−") : QString()) + body;
        } else {
            text += (t.coefficient < 0 ? QStringLiteral(" − ") : QStringLiteral(" + ")) + body;
        }
    }
    return text;
}

// The values must have at least as many components as there are names, since the loop runs over
// the names.
QString SettingText(const QStringList& names, const Eigen::VectorXd& values,
                    const NumberStyle& number) {
    QStringList parts;
    for (int i = 0; i < names.size(); ++i) {
        parts << names[i] + QStringLiteral(" = ") + number(values(i));
    }
    return parts.join(QStringLiteral("; "));
}

// JSON has no notation for NaN or infinity, so such a value becomes null.
QJsonValue JsonNumber(double value) {
    return std::isfinite(value) ? QJsonValue(value) : QJsonValue();
}

QJsonObject SettingJson(const QStringList& names, const Eigen::VectorXd& values) {
    QJsonObject object;
    for (int i = 0; i < names.size(); ++i) {
        object.insert(names[i], JsonNumber(values(i)));
    }
    return object;
}

QString TransformText(Transform transform) {
    return QString::fromUtf8(RuleOf(transform).Name);
}

// The switch has no default label, so a compiler can warn when a new kind is not handled.
// Degenerate leaves it by break and shares the final return.
QString StationaryKindText(StationaryKind kind) {
    switch (kind) {
    case StationaryKind::Minimum:
        return QStringLiteral("minimum");
    case StationaryKind::Maximum:
        return QStringLiteral("maximum");
    case StationaryKind::Saddle:
        return QStringLiteral("nyeregpont");
    case StationaryKind::Degenerate:
        break;
    }
    return QStringLiteral("nincs egyértelmű stacionárius pont (elfajult)");
}

namespace {

// The fixed English keys of the JSON, kept apart from the Hungarian wording of StationaryKindText
// so that rewording the report leaves the JSON as it is.
const char* StationaryKindKey(StationaryKind kind) {
    switch (kind) {
    case StationaryKind::Minimum:
        return "minimum";
    case StationaryKind::Maximum:
        return "maximum";
    case StationaryKind::Saddle:
        return "saddle";
    case StationaryKind::Degenerate:
        break;
    }
    return "degenerate";
}

// Pads but does not cut: a text longer than the width stays whole and pushes the rest of its row
// to the right.
QString Padded(const QString& text, int width) {
    return text.leftJustified(width);
}

// The model as the configuration writes it: s·[c0·(zA − c1)² + ... + c9·(zB − c10)] + c11.
QString ModelValueText(const HiddenModel& model, const NumberStyle& number) {
    const ModelParameters& m = model.Loaded.Model;
    const auto& c = m.ModelCoef;
    // Both factors are written out even when they are the same one, because this text follows the
    // configuration and not the merged polynomial.
    const QString a = QStringLiteral("z%1").arg(m.TermFactorA);
    const QString b = QStringLiteral("z%1").arg(m.TermFactorB);
    // A shift of 3 gives "(z1 − 3)" and one of −2 gives "(z1 + 2)", so two signs never meet. A
    // shift of 0 leaves the bare variable without brackets.
    const auto difference = [&](const QString& z, double shift) {
        if (shift == 0) {
            return z;
        }
        return QStringLiteral("(") + z +
               (shift < 0 ? QStringLiteral(" + ") : QStringLiteral(" − ")) +
               number(std::abs(shift)) + u')';
    };
    // Only the sign of ResponseSign is shown: a positive number of whatever size prints as (+1), a
    // negative one as (−1).
    const QString sign = m.ResponseSign > 0   ? QStringLiteral("(+1)")
                         : m.ResponseSign < 0 ? QStringLiteral("(−1)")
                                              : QStringLiteral("0");
    // Coefficients 0, 2, 4, 7 and 9 multiply the terms, 1, 3, 5, 6, 8 and 10 are the shifts inside
    // them, and 11 stands outside the bracket, where the response sign does not reach it. Zero
    // coefficients stay visible here, unlike in PolynomialText, so each configured number can be
    // found in its place.
    return QStringLiteral("M = ") + sign + QStringLiteral("·[") + number(c[0]) + u'·' +
           difference(a, c[1]) + QStringLiteral("² + ") + number(c[2]) + u'·' +
           difference(b, c[3]) + QStringLiteral("² + ") + number(c[4]) + u'·' +
           difference(a, c[5]) + u'·' + difference(b, c[6]) + QStringLiteral(" + ") + number(c[7]) +
           u'·' + difference(a, c[8]) + QStringLiteral(" + ") + number(c[9]) + u'·' +
           difference(b, c[10]) + QStringLiteral("] ") +
           (c[11] < 0 ? QStringLiteral("− ") : QStringLiteral("+ ")) + number(std::abs(c[11]));
}

} // namespace

QString ModelText(const HiddenModel& model, const ModelOptimum& optimum,
                  const NumberStyle& number) {
    const FactorTable& f = model.Loaded.Factors;
    QString t;
    t += QStringLiteral("A rejtett kísérlet\n\n");
    t += QStringLiteral("Faktorok (%1), a mérési sorozat mód %2:\n")
             .arg(f.FactorCount)
             .arg(model.Loaded.SeriesModeEnabled ? QStringLiteral("bekapcsolva")
                                                 : QStringLiteral("kikapcsolva"));
    // The widths 8, 12, 12, 12 and 13 must match those of the rows below, or the columns drift
    // apart. The last column needs no padding.
    t += QStringLiteral("  ") + Padded(QStringLiteral("faktor"), 8) +
         Padded(QStringLiteral("minimum"), 12) + Padded(QStringLiteral("maximum"), 12) +
         Padded(QStringLiteral("kezdőérték"), 12) + Padded(QStringLiteral("kódolt alsó"), 13) +
         QStringLiteral("kódolt felső\n");
    for (int i = 1; i <= f.FactorCount; ++i) {
        t += QStringLiteral("  ") + Padded(FactorName(i), 8) + Padded(number(f.FactorMin(i)), 12) +
             Padded(number(f.FactorMax(i)), 12) + Padded(number(f.FactorValue(i)), 12) +
             Padded(number(f.CodedLow(i)), 13) + number(f.CodedHigh(i)) + u'\n';
    }
    // A factor whose caption is no more than its bare name is left out, and with no captions at
    // all the section disappears together with its heading.
    QStringList captions;
    for (int i = 1; i <= f.FactorCount; ++i) {
        if (model.Caption(i) != FactorName(i)) {
            captions << QStringLiteral("  ") + model.Caption(i);
        }
    }
    if (!captions.isEmpty()) {
        t += QStringLiteral("\nA faktorok neve és mértékegysége (a 401.. és 501.. szöveg):\n") +
             captions.join(u'\n') + u'\n';
    }
    const QStringList names = ModelFactorNames(model);
    // The coded names run parallel to names, with z for x, so either list can label a vector of
    // the model factors.
    QStringList coded;
    for (const int i : model.ModelFactors) {
        coded << QStringLiteral("z%1").arg(i);
    }
    t += QStringLiteral("\nA válaszra csak %1 hat; zi az xi faktor kódolt értéke.\n")
             .arg(names.join(QStringLiteral(" és ")));
    // The same model value follows in three forms: as configured, expanded in coded units, and
    // expanded in natural units.
    t += QStringLiteral("\nModellérték (a 100..111. és 201..203. szöveg szerint):\n  %1\n")
             .arg(ModelValueText(model, number));
    t += QStringLiteral("kódolt egységekben:\n  M = %1\n")
             .arg(PolynomialText(model.Coded, coded, number));
    t += QStringLiteral("természetes egységekben:\n  M = %1\n")
             .arg(PolynomialText(model.Natural, names, number));
    t += QStringLiteral("Átalakítás (204. szöveg: %1): %2\n")
             .arg(static_cast<int>(model.TransformKind()))
             .arg(TransformText(model.TransformKind()));
    // For sigma = 2 the formula in the text gives a standard deviation of about 1.826.
    t += QStringLiteral("Zaj: sigma = %1, a zaj szórása sigma·√(5/6) = %2, legfeljebb ±%3.\n")
             .arg(number(model.NoiseSigma()), number(model.NoiseSd(), 4),
                  number(model.NoiseBound(), 4));

    const StationaryPoint& s = optimum.Stationary;
    t += QStringLiteral("\nA modellérték stacionárius pontja: %1").arg(StationaryKindText(s.Kind));
    // The eigenvalues are listed even when there is no single point, since they show the reason
    // for the kind: all positive curve up to a minimum, all negative down to a maximum, mixed
    // signs make a saddle, and one at or near 0 leaves a flat direction.
    QStringList eigen;
    for (Eigen::Index i = 0; i < s.Eigenvalues.size(); ++i) {
        eigen << number(s.Eigenvalues(i), 4);
    }
    t += QStringLiteral(" (a másodfokú rész sajátértékei: %1)\n")
             .arg(eigen.join(QStringLiteral("; ")));
    // FindModelOptimum sets StationaryNatural exactly when it has a Point, so this one test covers
    // both dereferences.
    if (s.Point) {
        t += QStringLiteral("  kódolva: %1\n").arg(SettingText(coded, *s.Point, number));
        t += QStringLiteral("  természetes egységekben: %1, %2\n")
                 .arg(SettingText(names, *optimum.StationaryNatural, number),
                      optimum.StationaryInside ? QStringLiteral("a tartományon belül")
                                               : QStringLiteral("a tartományon kívül"));
    }
    t += QStringLiteral("\nA legnagyobb válasz a tartományon belül (%1):\n")
             .arg(model.TransformRules().ResponseGrowsWithModel
                      ? QStringLiteral("ahol a modellérték a legnagyobb")
                      : QStringLiteral("reciprok: ahol a modellérték a legkisebb"));
    // The report ends here for an unbounded response. BestNatural and BestResponse hold numbers in
    // that case too, but they do not describe a largest response.
    if (!optimum.Bounded) {
        t += QStringLiteral("  nincs: a modellérték a tartományban 0-n halad át, a reciproka ott "
                            "korlátlanul nő.\n");
        return t;
    }
    t += QStringLiteral("  %1 (kódolva: %2)\n")
             .arg(SettingText(names, optimum.BestNatural, number),
                  SettingText(coded, optimum.BestCoded, number));
    t += QStringLiteral("  a modellérték ott %1, a válasz zaj nélkül %2\n")
             .arg(number(optimum.BestModelValue), number(optimum.BestResponse));
    return t;
}

namespace {

// {"1": c, "x1": g1, "x1^2": h11, "x1*x2": 2 h12}: the terms as the grade JSON names them.
QJsonObject PolynomialJson(const QuadraticForm& q, const QStringList& names) {
    // Zero terms are kept, unlike in PolynomialText, so a reader of the JSON finds the same keys
    // for the same factors whatever the coefficients.
    QJsonObject terms{{"1", q.Constant}};
    for (int i = 0; i < q.Variables(); ++i) {
        terms.insert(names[i], q.Linear(i));
    }
    for (int i = 0; i < q.Variables(); ++i) {
        terms.insert(names[i] + QStringLiteral("^2"), q.Square(i, i));
        for (int j = i + 1; j < q.Variables(); ++j) {
            // Doubled for the same reason as in PolynomialText: the entry stands for both halves
            // of the symmetric matrix.
            terms.insert(names[i] + u'*' + names[j], 2 * q.Square(i, j));
        }
    }
    return terms;
}

} // namespace

// Builds the parts one after another and assembles them in the return statement. Numbers that may
// lack a finite value go through JsonNumber, such as the best response.
QJsonObject ModelJson(const HiddenModel& model, const ModelOptimum& optimum) {
    const FactorTable& f = model.Loaded.Factors;
    const ModelParameters& m = model.Loaded.Model;
    QJsonArray factors;
    for (int i = 1; i <= f.FactorCount; ++i) {
        factors.append(QJsonObject{{"name", FactorName(i)},
                                   {"label", LabelJson(model, i, &FactorLabel::Name)},
                                   {"unit", LabelJson(model, i, &FactorLabel::Unit)},
                                   {"min", f.FactorMin(i)},
                                   {"max", f.FactorMax(i)},
                                   {"start", f.FactorValue(i)},
                                   {"coded_low", f.CodedLow(i)},
                                   {"coded_high", f.CodedHigh(i)}});
    }
    QJsonArray coefficients;
    // The array keeps the order of ModelCoef, so a position in it is the coefficient's index.
    for (const double c : m.ModelCoef) {
        coefficients.append(c);
    }
    const QStringList names = ModelFactorNames(model);
    const StationaryPoint& s = optimum.Stationary;
    QJsonArray eigenvalues;
    for (Eigen::Index i = 0; i < s.Eigenvalues.size(); ++i) {
        eigenvalues.append(s.Eigenvalues(i));
    }
    QJsonObject stationary{{"kind", StationaryKindKey(s.Kind)}, {"eigenvalues", eigenvalues}};
    if (s.Point) {
        stationary.insert("coded", SettingJson(names, *s.Point));
        stationary.insert("natural", SettingJson(names, *optimum.StationaryNatural));
        stationary.insert("inside", optimum.StationaryInside);
        // This is the value of the quadratic before the transform, so it is not comparable with
        // the response given under best_in_range.
        stationary.insert("model_value", JsonNumber(model.Coded.Value(*s.Point)));
    } else {
        // The four keys are present with null when there is no point, so a reader need not test
        // whether they exist.
        stationary.insert("coded", QJsonValue());
        stationary.insert("natural", QJsonValue());
        stationary.insert("inside", QJsonValue());
        stationary.insert("model_value", QJsonValue());
    }
    // Here the other keys are missing, not null, when the response is unbounded; a reader must
    // look at "bounded" first.
    QJsonObject best{{"bounded", optimum.Bounded}};
    if (optimum.Bounded) {
        best.insert("natural", SettingJson(names, optimum.BestNatural));
        best.insert("coded", SettingJson(names, optimum.BestCoded));
        best.insert("model_value", JsonNumber(optimum.BestModelValue));
        best.insert("response", JsonNumber(optimum.BestResponse));
    }
    // A QJsonObject sorts its keys, so the setting objects do not carry the order of the model
    // factors; this array does.
    QJsonArray modelFactors;
    for (const QString& name : names) {
        modelFactors.append(name);
    }
    // Both polynomials use the x names. In polynomial_coded they stand for coded values, which
    // ModelText writes as z.
    return QJsonObject{{"factors", factors},
                       {"series_mode", model.Loaded.SeriesModeEnabled},
                       {"model_factors", modelFactors},
                       {"coefficients", coefficients},
                       {"response_sign", m.ResponseSign},
                       {"transform_kind", static_cast<int>(m.TransformKind)},
                       {"noise_sigma", m.NoiseSigma},
                       {"noise_sd", model.NoiseSd()},
                       {"polynomial_coded", PolynomialJson(model.Coded, names)},
                       {"polynomial_natural", PolynomialJson(model.Natural, names)},
                       {"stationary_point", stationary},
                       {"best_in_range", best}};
}
