/*
 * Turns a loaded experiment into a quadratic in its one or two model factors, held in both coded
 * and natural units, and evaluates the response without noise. HiddenModelOfTable loads the table,
 * has DescribeHiddenModel expand the formula and then adds the labels. Factor numbers count from
 * 1, while positions inside the quadratic count from 0.
 */
#include "HiddenModel.h"

#include "ResponseSimulation.h"
#include "StartupConfig.h"

#include <cmath>
#include <limits>

double HiddenModel::ToCoded(int factor, double natural) const {
    const FactorTable& f = Loaded.Factors;
    return ToCodedUnits(natural, f.FactorMin(factor), f.FactorMax(factor), f.CodedLow(factor),
                        f.CodedHigh(factor));
}

double HiddenModel::ToNatural(int factor, double coded) const {
    const FactorTable& f = Loaded.Factors;
    // With a range of 10 to 50 coded as -1 to 1, coded 0 gives 10 + 1 * 40 / 2 = 30. The two coded
    // ends must differ.
    return f.FactorMin(factor) + (coded - f.CodedLow(factor)) *
                                     (f.FactorMax(factor) - f.FactorMin(factor)) /
                                     (f.CodedHigh(factor) - f.CodedLow(factor));
}

double HiddenModel::CodedMin(int factor) const {
    // The low end may be coded with the larger number, so the ends are compared rather than taken
    // in order.
    return std::min(Loaded.Factors.CodedLow(factor), Loaded.Factors.CodedHigh(factor));
}

double HiddenModel::CodedMax(int factor) const {
    return std::max(Loaded.Factors.CodedLow(factor), Loaded.Factors.CodedHigh(factor));
}

QString HiddenModel::Caption(int factor) const {
    const auto i = static_cast<std::size_t>(factor - 1);
    return FactorCaption(factor, i < Labels.size() ? Labels[i] : FactorLabel{});
}

HiddenModel HiddenModelOfTable(const ConfigTextTable& table) {
    Experiment loaded;
    LoadConfiguration(table, loaded);
    HiddenModel model = DescribeHiddenModel(loaded);
    model.Labels = ReadFactorLabels(table, loaded.Factors.FactorCount);
    return model;
}

HiddenModel DescribeHiddenModel(const Experiment& loaded) {
    HiddenModel model;
    model.Loaded = loaded;
    const ModelParameters& m = loaded.Model;
    model.ModelFactors = {m.TermFactorA};
    if (m.TermFactorB != m.TermFactorA) {
        model.ModelFactors.push_back(m.TermFactorB);
    }
    const int a = 0;
    // When both terms use the same factor, b is 0 like a, and the += lines below add both sets of
    // coefficients into one variable.
    const int b = static_cast<int>(model.ModelFactors.size()) - 1;
    const auto& c = m.ModelCoef;
    const double s = m.ResponseSign > 0 ? 1.0 : (m.ResponseSign < 0 ? -1.0 : 0.0);

    // s (c0 (zA - c1)^2 + c2 (zB - c3)^2 + c4 (zA - c5)(zB - c6) + c7 (zA - c8)
    //    + c9 (zB - c10)) + c11, multiplied out
    QuadraticForm q(b + 1);
    q.Square(a, a) += s * c[0];
    q.Square(b, b) += s * c[2];
    if (a == b) {
        q.Square(a, a) += s * c[4];
    } else {
        // The symmetric matrix counts a cross term twice, so each half gets half the coefficient:
        // 6 is stored as 3 and 3.
        q.Square(a, b) += s * c[4] / 2;
        q.Square(b, a) += s * c[4] / 2;
    }
    q.Linear(a) += s * (-2 * c[0] * c[1] - c[4] * c[6] + c[7]);
    q.Linear(b) += s * (-2 * c[2] * c[3] - c[4] * c[5] + c[9]);
    q.Constant = s * (c[0] * c[1] * c[1] + c[2] * c[3] * c[3] + c[4] * c[5] * c[6] - c[7] * c[8] -
                      c[9] * c[10]) +
                 c[11];
    model.Coded = q;

    // z = codedLow + (codedHigh - codedLow) (x - min) / (max - min) = offset + scale x
    Eigen::VectorXd offset(b + 1);
    Eigen::VectorXd scale(b + 1);
    const FactorTable& f = loaded.Factors;
    for (int k = 0; k <= b; ++k) {
        const int i = model.ModelFactors[static_cast<std::size_t>(k)];
        // For 10 to 50 coded as -1 to 1, scale is 2 / 40 = 0.05 and offset -1 - 0.5 = -1.5, so 30
        // maps to 0.
        scale(k) = (f.CodedHigh(i) - f.CodedLow(i)) / (f.FactorMax(i) - f.FactorMin(i));
        offset(k) = f.CodedLow(i) - scale(k) * f.FactorMin(i);
    }
    model.Natural = q.Substituted(offset, scale);
    return model;
}

double NoiseFreeResponse(const HiddenModel& model, const std::vector<double>& natural) {
    // Works on a copy, so the model keeps its own noise and factor values; natural needs an entry
    // for every factor, not just the model's.
    Experiment e = model.Loaded;
    e.Model.NoiseSigma = 0;
    for (int i = 1; i <= e.Factors.FactorCount; ++i) {
        e.Factors.FactorValue(i) = natural[static_cast<std::size_t>(i - 1)];
    }
    const SimulationResult result = SimulateResponse(e);
    return result.Ok() ? result.Value : std::numeric_limits<double>::quiet_NaN();
}

double MultiplicativeNoiseMean(double sigma) {
    // N = sigma (U1 + ... + U50 - 25) / sqrt(5): E[e^N] = (E[e^(t U)])^50 e^(-25 t), t = sigma /
    // sqrt(5), with E[e^(t U)] = (e^t - 1) / t.
    const double t = sigma / NoiseDivisor();
    // The limit of (e^t - 1) / t at 0 is 1, but computing it there would be 0 / 0.
    if (t == 0) {
        return 1;
    }
    // expm1 keeps its precision for a small t, and summing logarithms avoids raising to a large
    // power.
    return std::exp(NoiseDraws * std::log(std::expm1(t) / t) - NoiseCentre * t);
}
