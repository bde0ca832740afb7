/*
 * Turns one configuration text into a 16-bit integer, a truth value or a double. The first two
 * read numbers through LocaleNumber under the default QLocale and throw ConfigError with the given
 * id on failure, while the decimal conversion goes through ParseDecimalText and reports nothing.
 * No texts or results are kept between calls.
 */
#include "ConfigConversions.h"

#include "ConfigText.h"
#include "DecimalText.h"

#include <QLocale>

#include <cfenv>
#include <cmath>

namespace {

std::optional<double> LocaleNumber(const QString& text) {
    bool ok = false;
    const double value = QLocale().toDouble(text, &ok);
    // A NaN let through here would pass both range comparisons in TextAsInt16 and reach the
    // integer cast.
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::int16_t TextAsInt16(int id, const QString& text) {
    const auto number = LocaleNumber(text);
    if (!number) {
        throw ConfigError(id, QStringLiteral("A(z) %1. számú konfigurációs szöveg („%2”) "
                                             "nem szám, nem alakítható egész számmá.")
                                  .arg(id)
                                  .arg(text));
    }
    // The default rounding mode rounds a half to the even neighbour.
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(*number);
    // The range is tested after rounding: 32767.4 becomes 32767 and passes, 32767.5 goes to the
    // even 32768 and is refused.
    if (rounded < -32768.0 || rounded > 32767.0) {
        throw ConfigError(id, QStringLiteral("A(z) %1. számú konfigurációs szöveg („%2”) "
                                             "kívül esik a -32768..32767 tartományon.")
                                  .arg(id)
                                  .arg(text));
    }
    return static_cast<std::int16_t>(rounded);
}

bool TextAsBoolean(int id, const QString& text) {
    const QString word = text.trimmed();
    if (word.compare(u"true", Qt::CaseInsensitive) == 0 ||
        word.compare(u"igaz", Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (word.compare(u"false", Qt::CaseInsensitive) == 0 ||
        word.compare(u"hamis", Qt::CaseInsensitive) == 0) {
        return false;
    }
    // The words were tried first; now 0.5 or -1 counts as true.
    if (const auto number = LocaleNumber(text)) {
        return *number != 0.0;
    }
    throw ConfigError(id, QStringLiteral("A(z) %1. számú konfigurációs szöveg („%2”) nem "
                                         "logikai érték: számot, True vagy False szót várunk.")
                              .arg(id)
                              .arg(text));
}

double TextAsDecimal(const QString& text, const QString& decimalSeparator) {
    // ParseDecimalText rewrites its argument, so it gets a copy and the caller's text stays as it
    // was.
    QString scratch = text;
    return ParseDecimalText(scratch, decimalSeparator).value_or(0.0);
}
