// Number texts and configuration texts from arbitrary bytes: the rewrite, the locale
// conversions and the table parser must never crash, and a parsed value must be consistent.
#include "ConfigConversions.h"
#include "ConfigText.h"
#include "DecimalText.h"

#include <QLocale>

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QLocale locales[] = {QLocale(QLocale::Hungarian, QLocale::Hungary),
                                      QLocale(QLocale::English, QLocale::UnitedStates)};
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const QLocale& locale : locales) {
        QLocale::setDefault(locale);
        const QString separator = DetectDecimalSeparator();
        for (const QString& sep : {separator, QStringLiteral("."), QStringLiteral(",")}) {
            QString scratch = text;
            const auto value = ParseDecimalText(scratch, sep);
            // The rewrite replaces or removes at most one character of each kind.
            if (scratch.size() < text.size() - 1 || scratch.size() > text.size()) {
                std::abort();
            }
            // A value is finite, and the configuration's conversion agrees with it.
            if (value && (!std::isfinite(*value) || TextAsDecimal(text, sep) != *value)) {
                std::abort();
            }
        }
        try {
            const std::int16_t n = TextAsInt16(0, text);
            (void)n;
        } catch (const ConfigError&) {
        }
        try {
            (void)TextAsBoolean(999, text);
        } catch (const ConfigError&) {
        }
    }
    try {
        const ConfigTextTable table = ConfigTextTable::Parse(text);
        (void)table.Text(0);
    } catch (const ConfigError&) {
    }
    return 0;
}
