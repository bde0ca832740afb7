/*
 * Builds the Hungarian sentence for one factor value outside its range, with a decimal point in
 * all its numbers. NaN is put into words, because ShortestNumberText would leave a gap there.
 */
#include "RangeViolationText.h"

#include "CsvNumberText.h"

#include <cmath>

std::string RangeViolationText(const RangeViolation& v) {
    const std::string value = std::isnan(v.Value) ? std::string("üres vagy nem szám")
                                                  : ShortestNumberText(v.Value, false);
    return "a(z) " + std::to_string(v.Case) + ". eset x" + std::to_string(v.Factor) + " faktora (" +
           std::to_string(v.Variable) + ". változó): " + value + ", a megengedett tartomány " +
           ShortestNumberText(v.Min, false) + ".." + ShortestNumberText(v.Max, false);
}
