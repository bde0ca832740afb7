#include "DecimalText.h"

#include <QLocale>

#include <cmath>

QString DecimalSeparatorFromText(const QString& textOfOneTenth) {
    return textOfOneTenth.mid(1, 1);
}

QString DetectDecimalSeparator() {
    return DecimalSeparatorFromText(NumberText(0.1));
}

QString NumberText(double value) {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

std::optional<double> ParseDecimalText(QString& text, const QString& decimalSeparator) {
    if (decimalSeparator == u".") {
        const qsizetype comma = text.indexOf(u',');
        if (comma >= 0) {
            text[comma] = u'.';
        }
    } else if (decimalSeparator == u",") {
        const qsizetype dot = text.indexOf(u'.');
        const qsizetype comma = text.indexOf(u',');
        if (dot >= 0 && comma >= 0) {
            // With both present the comma is taken for a thousands separator.
            text.remove(comma, 1);
        }
        const qsizetype dotNow = text.indexOf(u'.');
        if (dotNow >= 0) {
            text[dotNow] = u',';
        }
    }
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    // The locale reads "nan" and "inf", and may give infinity for a value beyond a double's
    // range: neither is a number a setting or a factor value can take.
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}
