/*
 * Checks a table of configuration texts and gathers errors and warnings for whoever edits it.
 * CheckConfiguration works in stages that build on each other: the factor count, the presence and
 * conversion of each required text, loading, the factor ranges and model settings, and finally the
 * response computed at sample points. Up to the sample points a failed stage ends the check, since
 * the next one would compute with values that mean nothing. Number conversion depends on the
 * process's default locale, so it runs under a temporarily replaced one. ConfigTextLines
 * separately maps text ids to source lines.
 */
#include "ConfigCheck.h"

#include "FactorLabels.h"
#include "StudentVariant.h"
#include "VariantCheck.h"

#include "ConfigConversions.h"
#include "DecimalText.h"
#include "ModelValueRange.h"
#include "ResponseSimulation.h"
#include "StartupConfig.h"

#include <QLocale>

#include <cmath>
#include <optional>
#include <set>

namespace {

// Selects the start-up conversion that Convert calls. A slot must name the conversion start-up
// really uses for its text, or the verdict says nothing about the program's behaviour.
enum class Conversion { Int16, Boolean, Decimal };

struct Slot {
    int Id;
    Conversion Kind;
};

// Every text the program reads for this factor count, in the order start-up reads them.
std::vector<Slot> RequiredTexts(int factorCount) {
    std::vector<Slot> slots{{ConfigId::FactorCount, Conversion::Int16},
                            {ConfigId::SeriesModeEnabled, Conversion::Boolean}};
    // Each factor owns five consecutive ids from 1 up, laid out as in FactorTextId: three factors
    // take 1 to 15.
    for (int id = 1; id <= 5 * factorCount; ++id) {
        slots.push_back({id, Conversion::Decimal});
    }
    // Indices 0 to 11; the last one is the constant term, which SimulateWithNoise and
    // CheckReciprocal address as 11.
    for (int j = 0; j < 12; ++j) {
        slots.push_back({ConfigId::FirstCoefficient + j, Conversion::Decimal});
    }
    for (int id : {ConfigId::ResponseSign, ConfigId::TermFactorA, ConfigId::TermFactorB,
                   ConfigId::TransformKind}) {
        slots.push_back({id, Conversion::Int16});
    }
    slots.push_back({ConfigId::NoiseSigma, Conversion::Decimal});
    return slots;
}

// Replaces the default locale for the lifetime of a scope and puts the old one back, also when a
// conversion throws. The default belongs to the whole process, so any other code that asks for it
// meanwhile sees the replacement. A copy would restore it twice, hence the deleted copy
// operations.
class DefaultLocale {
public:
    // A default-constructed QLocale is the current default, so it has to be saved before
    // setDefault runs.
    explicit DefaultLocale(const QLocale& locale)
        : saved_(QLocale()) {
        QLocale::setDefault(locale);
    }
    ~DefaultLocale() { QLocale::setDefault(saved_); }
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

private:
    QLocale saved_;
};

// Hungarian writes the decimal separator as a comma, US English as a point; the two stand for the
// two ways a computer may read the texts.
QLocale CommaLocale() {
    return QLocale(QLocale::Hungarian, QLocale::Hungary);
}
QLocale PointLocale() {
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

// Holds a value on success and a message on failure. Integers and booleans are stored as double
// too, which holds them exactly, so CheckConversion can compare all three kinds in one way.
struct Converted {
    std::optional<double> Value;
    QString Error;
};

// One text through its start-up conversion under the current default locale.
Converted Convert(const Slot& slot, const QString& text) {
    try {
        switch (slot.Kind) {
        case Conversion::Int16:
            return {TextAsInt16(slot.Id, text), {}};
        case Conversion::Boolean:
            return {TextAsBoolean(slot.Id, text) ? 1.0 : 0.0, {}};
        case Conversion::Decimal: {
            // The parser works on a copy, so the message quotes the text as it stands in the
            // configuration. Its failure is an empty result and not a ConfigError, so the message
            // is made here. The separator is detected from the default locale that the caller has
            // set.
            QString scratch = text;
            if (const auto value = ParseDecimalText(scratch, DetectDecimalSeparator())) {
                return {*value, {}};
            }
            return {std::nullopt,
                    QStringLiteral("A(z) %1. számú konfigurációs szöveg („%2”) nem szám; a "
                                   "program 0-nak venné.")
                        .arg(slot.Id)
                        .arg(text)};
        }
        }
    } catch (const ConfigError& error) {
        return {std::nullopt, error.Message()};
    }
    return {};
}

// The text converted under both locales; an error when either fails or they disagree.
std::optional<ConfigProblem> CheckConversion(const Slot& slot, const QString& text) {
    // Comes before any conversion, so a padded text gets this message whatever its value is.
    if (text != text.trimmed()) {
        return ConfigProblem{slot.Id, QStringLiteral("A(z) %1. számú konfigurációs szöveg („%2”) "
                                                     "elején vagy végén szóköz áll; a program "
                                                     "nem így olvassa: törölje a szóközt.")
                                          .arg(slot.Id)
                                          .arg(text)};
    }
    Converted comma;
    Converted point;
    {
        // Each block restores the default before the next one starts, so the second conversion is
        // independent of the first.
        DefaultLocale locale(CommaLocale());
        comma = Convert(slot, text);
    }
    {
        DefaultLocale locale(PointLocale());
        point = Convert(slot, text);
    }
    // The locale is named only if the other conversion worked. A text that fails under both gets
    // the plain message, as the locale is not the cause.
    if (!comma.Value) {
        const QString where = point.Value ? QStringLiteral(" (tizedesvesszős területi "
                                                           "beállítással)")
                                          : QString();
        return ConfigProblem{slot.Id, comma.Error + where};
    }
    if (!point.Value) {
        return ConfigProblem{slot.Id, point.Error + QStringLiteral(" (tizedespontos területi "
                                                                   "beállítással)")};
    }
    // Exact comparison is enough, since the same text goes through the same code twice. A text
    // read as 1.5 with one separator and 1500 with the other would be caught here, although each
    // reading is a valid number.
    if (*comma.Value != *point.Value) {
        return ConfigProblem{slot.Id,
                             QStringLiteral("A(z) %1. számú konfigurációs szöveg („%2”) értéke a "
                                            "területi beállítástól függ: tizedesvesszővel %3, "
                                            "tizedesponttal %4.")
                                 .arg(slot.Id)
                                 .arg(text)
                                 .arg(*comma.Value, 0, 'g', 15)
                                 .arg(*point.Value, 0, 'g', 15)};
    }
    return std::nullopt;
}

// Formats a number for the messages with a decimal comma, six significant digits and no grouping:
// 1234.5678 becomes "1234,57". Values that differ only beyond the sixth digit look the same.
QString Number(double value) {
    QLocale locale = CommaLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 6);
}

// Factors count from 1 and fields from 0. The starting value of x2, field 2, has id 5 * 1 + 1 + 2
// = 8.
int FactorTextId(int factor, int field) {
    return 5 * (factor - 1) + 1 + field; // field 0 minimum ... 4 coded high
}

// An empty or reversed range is an error, because later steps compute coded values from it and
// walk from minimum to maximum. The starting value is compared only when the range is in order;
// outside it, it earns just a warning.
void CheckFactors(const FactorTable& f, ConfigCheckResult& result) {
    for (int i = 1; i <= f.FactorCount; ++i) {
        const double min = f.FactorMin(i);
        const double max = f.FactorMax(i);
        if (min == max) {
            result.Errors.push_back(
                {FactorTextId(i, 1),
                 QStringLiteral("Az x%1 faktor minimuma és maximuma egyenlő (%2; %3. és %4. "
                                "számú szöveg): a kódolt értéke nem számítható.")
                     .arg(i)
                     .arg(Number(min))
                     .arg(FactorTextId(i, 0))
                     .arg(FactorTextId(i, 1))});
        } else if (min > max) {
            result.Errors.push_back(
                {FactorTextId(i, 1),
                 QStringLiteral("Az x%1 faktor minimuma (%2) nagyobb a maximumánál (%3; %4. és "
                                "%5. számú szöveg): egyetlen érték sem adható meg.")
                     .arg(i)
                     .arg(Number(min))
                     .arg(Number(max))
                     .arg(FactorTextId(i, 0))
                     .arg(FactorTextId(i, 1))});
        } else if (f.FactorValue(i) < min || f.FactorValue(i) > max) {
            result.Warnings.push_back(
                {FactorTextId(i, 2),
                 QStringLiteral("Az x%1 faktor kezdőértéke (%2. számú szöveg: %3) kívül esik a "
                                "%4..%5 tartományon.")
                     .arg(i)
                     .arg(FactorTextId(i, 2))
                     .arg(Number(f.FactorValue(i)))
                     .arg(Number(min))
                     .arg(Number(max))});
        }
        // Stands apart from the chain above, so a factor with a bad range can get this warning as
        // well.
        if (f.CodedLow(i) == f.CodedHigh(i)) {
            result.Warnings.push_back(
                {FactorTextId(i, 4),
                 QStringLiteral("Az x%1 faktor kódolt alsó és felső értéke egyenlő (%2. és %3. "
                                "számú szöveg): a faktornak nincs hatása a válaszra.")
                     .arg(i)
                     .arg(FactorTextId(i, 3))
                     .arg(FactorTextId(i, 4))});
        }
    }
}

// Only a model factor outside 1..FactorCount is an error here: CheckPoints uses these numbers as
// indices, so it must not run with a wrong one. The other settings can still be computed with and
// give warnings.
void CheckModelSettings(const Experiment& e, ConfigCheckResult& result) {
    const ModelParameters& m = e.Model;
    const int count = e.Factors.FactorCount;
    for (const auto& [id, factor] : {std::pair{ConfigId::TermFactorA, m.TermFactorA},
                                     std::pair{ConfigId::TermFactorB, m.TermFactorB}}) {
        if (factor < 1 || factor > count) {
            result.Errors.push_back(
                {id, QStringLiteral("A(z) %1. számú konfigurációs szöveg a(z) %2. faktort "
                                    "jelöli meg a modellben, de csak 1..%3 faktor van.")
                         .arg(id)
                         .arg(factor)
                         .arg(count)});
        }
    }
    if (!IsKnownTransform(m.TransformKind)) {
        result.Warnings.push_back(
            {ConfigId::TransformKind,
             QStringLiteral("A(z) %1. számú konfigurációs szöveg (%2) nem 0..3: nincs "
                            "átalakítás, a program a zaj nélküli modellértéket adja.")
                 .arg(ConfigId::TransformKind)
                 .arg(static_cast<int>(m.TransformKind))});
    }
    if (m.NoiseSigma < 0) {
        result.Warnings.push_back(
            {ConfigId::NoiseSigma,
             QStringLiteral("A zaj sigma paramétere (%1. számú szöveg: %2) negatív: a zaj "
                            "előjele megfordul, a szórása |sigma|·√(5/6); valószínűleg %3 "
                            "volt a szándék.")
                 .arg(ConfigId::NoiseSigma)
                 .arg(Number(m.NoiseSigma))
                 .arg(Number(-m.NoiseSigma))});
    }
    if (m.ResponseSign == 0) {
        result.Warnings.push_back(
            {ConfigId::ResponseSign,
             QStringLiteral("A(z) %1. számú konfigurációs szöveg 0: a modell értéke mindenütt "
                            "az állandó tag (c11).")
                 .arg(ConfigId::ResponseSign)});
    }
}

// Step 0 gives min and the last step gives max itself, not a rounded result near it. From 10 to 20
// in 4 steps the values are 10, 12.5, 15, 17.5 and 20. With steps equal to 0 the first branch is
// taken, so nothing is divided by zero.
double GridValue(double min, double max, int step, int steps) {
    return step == steps ? max : min + (max - min) * step / steps;
}

// The factor settings the check visits: a grid over the model factors with every other factor
// at its starting value, then each other factor at both ends of its range.
std::vector<std::vector<double>> CheckPoints(const Experiment& e) {
    const FactorTable& f = e.Factors;
    const int a = e.Model.TermFactorA;
    const int b = e.Model.TermFactorB;
    // One step fewer than points, since both ends of the range are visited.
    const int steps = ConfigCheckGridPoints - 1;
    std::vector<std::vector<double>> points;
    const std::vector<double> start = f.FactorValue.Values();
    for (int i = 0; i <= steps; ++i) {
        // If both model terms use the same factor, the inner loop runs once and the grid shrinks
        // to a line. Otherwise n points per axis give n * n settings.
        for (int j = 0; j <= (a == b ? 0 : steps); ++j) {
            std::vector<double> point = start;
            // Factors are numbered from 1 and the vector from 0. Both model factors must already
            // be known to exist, which CheckModelSettings ensures.
            point[a - 1] = GridValue(f.FactorMin(a), f.FactorMax(a), i, steps);
            if (a != b) {
                point[b - 1] = GridValue(f.FactorMin(b), f.FactorMax(b), j, steps);
            }
            points.push_back(std::move(point));
        }
    }
    for (int k = 1; k <= f.FactorCount; ++k) {
        if (k == a || k == b) {
            continue;
        }
        for (const double end : {f.FactorMin(k), f.FactorMax(k)}) {
            std::vector<double> point = start;
            point[k - 1] = end;
            points.push_back(std::move(point));
        }
    }
    return points;
}

// Describes a setting in natural and then in coded units, for example "x1 = 10; x2 = 2,5 (kódolva:
// -1; 0,5)". The conversion needs a minimum different from the maximum, so CheckFactors has to
// pass first.
QString PointText(const Experiment& e, const std::vector<double>& point) {
    const FactorTable& f = e.Factors;
    QStringList natural;
    QStringList coded;
    for (int i = 1; i <= f.FactorCount; ++i) {
        natural << QStringLiteral("x%1 = %2").arg(i).arg(Number(point[i - 1]));
        coded << Number(ToCodedUnits(point[i - 1], f.FactorMin(i), f.FactorMax(i), f.CodedLow(i),
                                     f.CodedHigh(i)));
    }
    return natural.join(QStringLiteral("; ")) + QStringLiteral(" (kódolva: ") +
           coded.join(QStringLiteral("; ")) + u')';
}

// The engine's own computation with the noise fixed at `noise`: the noise is switched off and
// added to the constant term, which the model adds last, just as the noise is added to it.
SimulationResult SimulateWithNoise(Experiment& e, const Experiment& loaded, double noise) {
    e.Model.NoiseSigma = 0;
    // Starts from the loaded constant each time, so noises do not add up over calls on the same
    // experiment. With a constant of 3, noises 0, -2 and 2 give 3, 1 and 5.
    e.Model.ModelCoef[11] = loaded.Model.ModelCoef[11] + noise;
    return SimulateResponse(e);
}

// Recomputes the response at each check point and returns the first problem found, or nothing if
// all points pass. It relies on valid ranges and model factors, so it runs only after CheckFactors
// and CheckModelSettings.
std::optional<ConfigProblem> FirstUndefinedPoint(const Experiment& loaded) {
    const ModelParameters& m = loaded.Model;
    const Transform kind = m.TransformKind;
    const double noiseBound = NoiseBound(m.NoiseSigma);
    // The multiplicative noise is checked on the largest factor below, not by adding it.
    const bool noiseAdds =
        IsKnownTransform(kind) && kind != Transform::Multiplicative && noiseBound > 0;
    // Tells whether a response of exactly 0 is acceptable: with a known transform and a sigma
    // other than 0 it is let through, otherwise it is reported.
    const bool noiseReaches = IsKnownTransform(kind) && m.NoiseSigma != 0;

    // One working copy serves all points. Each round overwrites every factor value, and
    // SimulateWithNoise resets the noise and the constant term, so nothing carries over from the
    // previous point.
    Experiment e = loaded;
    for (const std::vector<double>& point : CheckPoints(loaded)) {
        for (int i = 1; i <= e.Factors.FactorCount; ++i) {
            e.Factors.FactorValue(i) = point[static_cast<std::size_t>(i - 1)];
        }
        // No noise comes first, so a point that fails by itself is reported as such. The two
        // extremes are tried after it, and their faults get the noise added to the message.
        std::vector<double> noises{0.0};
        if (noiseAdds) {
            noises.insert(noises.end(), {-noiseBound, noiseBound});
        }
        for (const double noise : noises) {
            const SimulationResult result = SimulateWithNoise(e, loaded, noise);
            QString problem;
            if (!result.Ok()) {
                problem = SimulationFaultText(result);
            } else if (result.Value == 0 && !noiseReaches) {
                // Comes after the fault test, because the value has a meaning only if the
                // simulation succeeded.
                problem = QStringLiteral("A válasz itt pontosan 0, és zaj nélkül minden "
                                         "ismétlés 0-t ad, így mérés nem végezhető.");
            } else if (kind == Transform::Multiplicative &&
                       !std::isfinite(
                           WithMultiplicativeNoise(e.Simulation.ModelValue, noiseBound))) {
                problem = QStringLiteral("A legnagyobb lehetséges zajjal (%1) a szorzó jellegű "
                                         "zaj túlcsordul.")
                              .arg(Number(noiseBound));
            } else {
                // The only way on to the next noise or point: each other branch has set a problem,
                // and the code below returns it.
                continue;
            }
            if (noise != 0) {
                problem += QStringLiteral(" (%1 lehetséges zajjal: %2)")
                               .arg(noise < 0 ? QStringLiteral("A legkisebb")
                                              : QStringLiteral("A legnagyobb"))
                               .arg(Number(noise));
            }
            // A logarithm or square root outside its domain is tied to the text that selects the
            // transform. Other problems have no single text to blame and carry -1.
            const bool transformFault = result.Fault == SimulationFault::LogOfNonPositive ||
                                        result.Fault == SimulationFault::SqrtOfNegative;
            return ConfigProblem{transformFault ? ConfigId::TransformKind : -1,
                                 QStringLiteral("A modellnek nincs értéke a faktortér egy "
                                                "pontjában: %1. %2")
                                     .arg(PointText(loaded, point), problem)};
        }
    }
    return std::nullopt;
}

// The reciprocal grows without bound where the model value is 0: the exact extremes of the
// model value over the box find a crossing that a grid could step over.
void CheckReciprocal(const Experiment& e, ConfigCheckResult& result) {
    // Runs only for the reciprocal transform and expects valid model factors and ranges. Both
    // findings point at the constant term, since changing it shifts the whole range of model
    // values away from 0.
    if (e.Model.TransformKind != Transform::Reciprocal) {
        return;
    }
    const ModelValueRange range = FindModelValueRange(e);
    const int constantId = ConfigId::FirstCoefficient + 11;
    // Both ends count, so a range from 0 to 4 is an error just like one from -1 to 4, while 2 to 5
    // goes on to the noise test.
    if (range.Min <= 0 && range.Max >= 0) {
        result.Errors.push_back(
            {constantId, QStringLiteral("A modellérték a faktortérben 0-n halad át (legkisebb "
                                        "%1; legnagyobb %2), így a reciprok válasznak ott nincs "
                                        "értéke és legnagyobb értéke sincs; az együtthatókkal "
                                        "(például a %3. számú szöveggel) tartsa a modellértéket "
                                        "egy előjelűnek.")
                             .arg(Number(range.Min))
                             .arg(Number(range.Max))
                             .arg(constantId)});
        return;
    }
    const double bound = NoiseBound(e.Model.NoiseSigma);
    // Here both ends have the same sign, so the smaller magnitude is the distance to 0. For a
    // range of -5 to -2 it is 2, and a noise bound of 2 or more gives the warning.
    const double nearest = std::min(std::abs(range.Min), std::abs(range.Max));
    if (bound > 0 && nearest <= bound) {
        result.Warnings.push_back(
            {constantId, QStringLiteral("A legnagyobb lehetséges zaj (±%1) a modellértéket "
                                        "(legkisebb %2; legnagyobb %3) 0-ig viheti: a reciprok "
                                        "válasz ott igen nagy lehet vagy előjelet válthat.")
                             .arg(Number(bound))
                             .arg(Number(range.Min))
                             .arg(Number(range.Max))});
    }
}

// Names and units only label the instructor's reports: a doubtful one is a warning.
void CheckFactorLabels(const ConfigTextTable& config, int count, ConfigCheckResult& result) {
    for (int i = 1; i <= count; ++i) {
        for (const int id : {FactorLabelId::FirstName + i, FactorLabelId::FirstUnit + i}) {
            const auto text = config.Text(id);
            // Labels are optional: an absent one is passed over without a warning.
            if (!text) {
                continue;
            }
            // Tells names from units by id alone, so the name ids must all lie below FirstUnit.
            const QString what = id < FactorLabelId::FirstUnit
                                     ? QStringLiteral("az x%1 faktor neve").arg(i)
                                     : QStringLiteral("az x%1 faktor mértékegysége").arg(i);
            QString problem;
            // Tested before the padding, so a text of nothing but spaces is called empty and not
            // padded. At most one warning is given per label.
            if (text->trimmed().isEmpty()) {
                problem = QStringLiteral("üres");
            } else if (*text != text->trimmed()) {
                problem = QStringLiteral("elején vagy végén szóköz áll");
            } else if (text->size() > MaxFactorLabelLength) {
                problem = QStringLiteral("%1 karakternél hosszabb, a térkép tengelyére nem fér "
                                         "ki")
                              .arg(MaxFactorLabelLength);
            } else {
                continue;
            }
            result.Warnings.push_back(
                {id, QStringLiteral("A(z) %1. számú konfigurációs szöveg (%2) %3.")
                         .arg(id)
                         .arg(what, problem)});
        }
    }
}

} // namespace

ConfigCheckResult CheckConfiguration(const ConfigTextTable& config) {
    ConfigCheckResult result;
    const Slot countSlot{ConfigId::FactorCount, Conversion::Int16};
    const auto countText = config.Text(ConfigId::FactorCount);
    if (!countText) {
        result.Errors.push_back(
            {ConfigId::FactorCount, QStringLiteral("A 0. számú konfigurációs szöveg (a faktorok "
                                                   "száma) hiányzik.")});
        return result;
    }
    if (auto problem = CheckConversion(countSlot, *countText)) {
        result.Errors.push_back(*problem);
        return result;
    }
    // CheckConversion has just shown that both locales give the same number, so the choice of
    // locale does not affect the count.
    const int count = [&] {
        DefaultLocale locale(CommaLocale());
        return TextAsInt16(ConfigId::FactorCount, *countText);
    }();
    // Has to pass before RequiredTexts is called, since the list of ids grows with the count.
    if (count < 1 || count > MaxFactorCount) {
        result.Errors.push_back(
            {ConfigId::FactorCount, QStringLiteral("A faktorok száma (0. számú konfigurációs "
                                                   "szöveg: %1) 1 és %2 között lehet.")
                                        .arg(count)
                                        .arg(MaxFactorCount)});
        return result;
    }

    // Collects the ids that have a use with this factor count; other ids in the table get a
    // warning below. With two factors the factor texts end at id 10, so texts left over from a
    // third factor show up there.
    std::set<int> required;
    for (const Slot& slot : RequiredTexts(count)) {
        required.insert(slot.Id);
        const auto text = config.Text(slot.Id);
        if (!text) {
            result.Errors.push_back(
                {slot.Id,
                 QStringLiteral("A(z) %1. számú konfigurációs szöveg hiányzik.").arg(slot.Id)});
        } else if (auto problem = CheckConversion(slot, *text)) {
            result.Errors.push_back(*problem);
        }
    }
    // Variant and label ids join the set so that they are not reported as having no use, but their
    // absence is no error here.
    for (int id = VariantId::First; id <= VariantId::Last; ++id) {
        required.insert(id);
    }
    for (int i = 1; i <= count; ++i) {
        required.insert(FactorLabelId::FirstName + i);
        required.insert(FactorLabelId::FirstUnit + i);
    }
    CheckFactorLabels(config, count, result);
    for (const int id : config.Ids()) {
        if (!required.contains(id)) {
            result.Warnings.push_back(
                {id, QStringLiteral("A(z) %1. számú konfigurációs szöveget a program nem "
                                    "használja (%2 faktor esetén).")
                         .arg(id)
                         .arg(count)});
        }
    }
    // Loading starts only when the required texts have passed, so that all bad texts are listed
    // together and not just the first one that would stop it.
    if (!result.Ok()) {
        return result;
    }

    Experiment loaded;
    try {
        DefaultLocale locale(CommaLocale());
        LoadConfiguration(config, loaded);
    } catch (const ConfigError& error) {
        // A fault that only loading notices becomes an ordinary entry, so the caller gets a result
        // and not this exception.
        result.Errors.push_back({error.Id(), error.Message()});
        return result;
    }
    CheckFactors(loaded.Factors, result);
    CheckModelSettings(loaded, result);
    // The sample points below index by the model factors and divide by the ranges, so errors found
    // in either end the check here.
    if (!result.Ok()) {
        return result;
    }
    if (auto problem = FirstUndefinedPoint(loaded)) {
        result.Errors.push_back(*problem);
    } else {
        // Looks for a zero between the grid points, and only if the points themselves passed, so
        // the same zero is not reported twice.
        CheckReciprocal(loaded, result);
    }
    CheckVariants(config, result);
    return result;
}

// Maps each id to the line where it first stands, counting lines from 1: if the fifth line is "12
// 0,5", id 12 gives 5. The id is the part before the first space and must be a whole number, so
// blank lines and other text are passed over.
std::map<int, int> ConfigTextLines(const QString& source) {
    std::map<int, int> lines;
    const QStringList all = source.split(u'\n');
    for (qsizetype n = 0; n < all.size(); ++n) {
        const QString line = all[n].trimmed();
        bool ok = false;
        const int id = line.section(u' ', 0, 0).toInt(&ok);
        if (ok) {
            // emplace leaves an existing entry alone, so for a repeated id the first line is kept.
            lines.emplace(id, static_cast<int>(n) + 1);
        }
    }
    return lines;
}
