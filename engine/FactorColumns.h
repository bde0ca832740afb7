// Where each factor of a design stands: by default consecutive variables from a first one
// (the position rule), or, where the design's variables carry the factors' names x1..xn (in
// any case, at any place), the variables so named. A name that contradicts the position rule
// is worth a warning: "X3,X2,X1" read by position puts X3 in x1.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

struct FactorColumns {
    std::vector<std::int64_t> Variables; // per factor, from factor 1; variables count from 1
    bool ByName = false;

    static FactorColumns Consecutive(int factorCount, std::int64_t firstVariable);
    std::int64_t Of(int factor) const { return Variables[static_cast<std::size_t>(factor - 1)]; }
    // The offset of the position rule, when the factors stand in consecutive variables.
    std::optional<std::int64_t> Offset() const;
};

// The factor a variable's name names: "x2", "X2", " x2 " give 2; any other name gives 0.
int FactorOfName(const QString& name);

// The variables named x1..xn, when every factor's name is there exactly once.
std::optional<FactorColumns> FactorColumnsByName(const std::vector<QString>& names,
                                                 int factorCount);

struct NameConflict {
    int Factor = 0;            // what the position rule makes of the variable
    std::int64_t Variable = 0; // 1-based
    QString Name;              // which names another factor
};

// Variables whose name names another factor than the one the columns give them.
std::vector<NameConflict> NameConflicts(const FactorColumns& columns,
                                        const std::vector<QString>& names);

// "A(z) 1. változó neve X3, de az x1 faktor áll benne" lines, joined with "; ".
QString NameConflictText(const std::vector<NameConflict>& conflicts);
