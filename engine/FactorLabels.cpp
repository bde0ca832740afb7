/*
 * Reads the optional name and unit texts of each factor, where a missing text becomes an empty
 * string, and joins them into captions that leave out the empty parts.
 */
#include "FactorLabels.h"

std::vector<FactorLabel> ReadFactorLabels(const ConfigTextTable& config, int factorCount) {
    // A negative count gives an empty list instead of a huge size_t.
    std::vector<FactorLabel> labels(static_cast<std::size_t>(std::max(factorCount, 0)));
    for (int i = 1; i <= factorCount; ++i) {
        FactorLabel& label = labels[static_cast<std::size_t>(i - 1)];
        label.Name = config.Text(FactorLabelId::FirstName + i).value_or(QString());
        label.Unit = config.Text(FactorLabelId::FirstUnit + i).value_or(QString());
    }
    return labels;
}

QString FactorCaption(int factor, const FactorLabel& label) {
    QString caption = QStringLiteral("x%1").arg(factor);
    if (!label.Name.isEmpty()) {
        caption += QStringLiteral(" – ") + label.Name;
    }
    if (!label.Unit.isEmpty()) {
        caption += QStringLiteral(" (") + label.Unit + u')';
    }
    return caption;
}
