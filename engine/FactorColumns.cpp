/*
 * Decides which variable of a design holds which factor, either by position or by the names x1, x2
 * and so on. FactorOfName is the single reading of a name, used both to find columns by name and
 * to spot names that contradict columns already chosen. Factors and variables count from 1 while
 * the vectors count from 0, hence the shifts by one, and 0 stands for "none".
 */
#include "FactorColumns.h"

#include <QStringList>

FactorColumns FactorColumns::Consecutive(int factorCount, std::int64_t firstVariable) {
    FactorColumns columns;
    for (int j = 0; j < factorCount; ++j) {
        columns.Variables.push_back(firstVariable + j);
    }
    return columns;
}

std::optional<std::int64_t> FactorColumns::Offset() const {
    // Variables 3, 4, 5 give offset 2, while 3, 5, 4 give none. A single factor passes without a
    // comparison, and an empty list gives 0.
    for (std::size_t j = 1; j < Variables.size(); ++j) {
        if (Variables[j] != Variables[j - 1] + 1) {
            return std::nullopt;
        }
    }
    return Variables.empty() ? 0 : Variables.front() - 1;
}

int FactorOfName(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.size() < 2 || trimmed.front().toLower() != u'x') {
        return 0;
    }
    bool ok = false;
    // A number too large for int clears ok and gives 0. Comparing with the number written back
    // also refuses "x 2", whose space toInt would ignore.
    const int factor = trimmed.mid(1).toInt(&ok);
    // "x01" or "x+1" are not the names the program writes.
    return ok && factor > 0 && trimmed.mid(1) == QString::number(factor) ? factor : 0;
}

std::optional<FactorColumns> FactorColumnsByName(const std::vector<QString>& names,
                                                 int factorCount) {
    FactorColumns columns;
    columns.ByName = true;
    // 0 marks a factor not found yet, which is unambiguous because variables count from 1.
    columns.Variables.assign(static_cast<std::size_t>(factorCount), 0);
    for (std::size_t v = 0; v < names.size(); ++v) {
        const int factor = FactorOfName(names[v]);
        // Other variables may stand among the factors: "x5" in a design of 3 factors is passed
        // over like any unrelated name.
        if (factor < 1 || factor > factorCount) {
            continue;
        }
        std::int64_t& slot = columns.Variables[static_cast<std::size_t>(factor - 1)];
        if (slot != 0) {
            return std::nullopt; // named twice: the names do not decide
        }
        slot = static_cast<std::int64_t>(v) + 1;
    }
    // One missing factor rejects the whole assignment, so a result never mixes named and unnamed
    // columns.
    for (const std::int64_t variable : columns.Variables) {
        if (variable == 0) {
            return std::nullopt;
        }
    }
    return columns;
}

std::vector<NameConflict> NameConflicts(const FactorColumns& columns,
                                        const std::vector<QString>& names) {
    std::vector<NameConflict> conflicts;
    for (std::size_t j = 0; j < columns.Variables.size(); ++j) {
        const std::int64_t variable = columns.Variables[j];
        // A column outside the list of names has no name to compare, and skipping it keeps the
        // index below valid.
        if (variable < 1 || variable > static_cast<std::int64_t>(names.size())) {
            continue;
        }
        const QString& name = names[static_cast<std::size_t>(variable - 1)];
        const int named = FactorOfName(name);
        // A name that names no factor contradicts nothing. For X3, X2, X1 taken from variable 1,
        // factors 1 and 3 are reported and factor 2 agrees.
        if (named != 0 && named != static_cast<int>(j) + 1) {
            conflicts.push_back({static_cast<int>(j) + 1, variable, name.trimmed()});
        }
    }
    return conflicts;
}

QString NameConflictText(const std::vector<NameConflict>& conflicts) {
    QStringList parts;
    for (const NameConflict& c : conflicts) {
        parts << QStringLiteral("a(z) %1. változó neve %2, de a sorrend szerint az x%3 faktor "
                                "áll benne")
                     .arg(c.Variable)
                     .arg(c.Name)
                     .arg(c.Factor);
    }
    // Without conflicts the joined text is empty.
    return parts.join(QStringLiteral("; "));
}
