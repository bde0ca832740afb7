/*
 * Turns the variant texts into findings in three steps, each needing the one before: reading the
 * spread, testing its numbers, then running the whole configuration check on the variants at its
 * ends. A failed read, a table without a spread or a result that is not Ok ends the work early, so
 * extreme variants are built only from a spread that passed the tests.
 */
#include "VariantCheck.h"

#include "StudentVariant.h"

#include <vector>

namespace {

ConfigProblem Problem(int id, const QString& message) {
    return {id, message};
}

// With a decimal comma, as the table and the check's other messages write numbers.
QString Decimal(double value) {
    return QString::number(value).replace(u'.', u',');
}

// The ends of a spread and the table's own value between them; the table's value alone when
// nothing moves.
std::vector<double> Extremes(double spread) {
    // A zero spread gives one value, so the same variant is not checked three times over.
    if (spread == 0) {
        return {0.0};
    }
    return {-spread, 0.0, spread};
}

} // namespace

void CheckVariants(const ConfigTextTable& config, ConfigCheckResult& result) {
    std::optional<VariantSpread> spread;
    try {
        spread = ReadVariantSpread(config);
    } catch (const ConfigError& error) {
        result.Errors.push_back({error.Id(), error.Message()});
        return;
    }
    if (!spread) {
        return;
    }
    for (const int id : {VariantId::ShiftA, VariantId::ShiftB, VariantId::Scale}) {
        bool ok = false;
        QString text = config.Require(id).trimmed();
        text.replace(u',', u'.');
        const double value = text.toDouble(&ok);
        if (!ok || value < 0) {
            result.Errors.push_back(Problem(
                id, QStringLiteral("A(z) %1. számú konfigurációs szöveg (a hallgatói változatok "
                                   "mozgástere) nem negatív szám legyen.")
                        .arg(id)));
        }
    }
    // Below 1 the smallest factor, 1 - Scale, stays positive: a scale of 0.2 gives 0.8, 1 and 1.2.
    if (spread->Scale >= 1) {
        result.Errors.push_back(Problem(
            VariantId::Scale, QStringLiteral("A négyzetes rész relatív változása (%1. számú "
                                             "konfigurációs szöveg) 1-nél kisebb legyen.")
                                  .arg(VariantId::Scale)));
    }
    if (!result.Ok()) {
        return;
    }
    // At most 3 * 3 * 3 = 27 variants are checked, fewer when a spread is zero.
    for (const double a : Extremes(spread->ShiftA)) {
        for (const double b : Extremes(spread->ShiftB)) {
            for (const double k : Extremes(spread->Scale)) {
                const ConfigCheckResult extreme =
                    CheckConfiguration(ApplyVariant(config, {a, b, 1 + k}));
                for (const ConfigProblem& error : extreme.Errors) {
                    result.Errors.push_back(Problem(
                        VariantId::ShiftA,
                        QStringLiteral("Egy szélső hallgatói változatban (az optimum eltolása "
                                       "%1; %2 kódolt egység, a négyzetes rész szorzója %3): %4")
                            .arg(Decimal(a), Decimal(b), Decimal(1 + k), error.Message)));
                    // The first error found ends the search, so a table gets at most one finding
                    // from its extreme variants.
                    return;
                }
            }
        }
    }
}
