#include "RangeViolationText.h"

#include "CliMessages.h"

#include <cmath>

std::string RangeViolationText(const RangeViolation& v) {
    const std::string where = "a(z) " + std::to_string(v.Case) + ". eset x" +
                              std::to_string(v.Factor) + " faktora (" + std::to_string(v.Variable) +
                              ". változó) ";
    if (std::isnan(v.Value)) {
        return CliSentence(where + "üres vagy nem szám");
    }
    return CliSentence(where + CliNumber(v.Value) + ", de " + CliNumber(v.Min) + " és " +
                       CliNumber(v.Max) + " között kell lennie");
}
