/*
 * Keeps one row of function pointers per transform and picks it by using the code as an index, so
 * the rows of Rules must stay in the order of the enum's numbers. A code outside the table gets
 * NoTransform, whose noise scale is NaN for each response. NaN compares unequal to itself, so
 * callers have to test for it with std::isnan.
 */
#include "Transform.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace {

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();

double Same(double value) {
    return value;
}

double ReciprocalInverse(double response) {
    return response != 0 ? 1 / response : Nan;
}

// A zero model value stays itself, as the engine leaves a zero sum untouched.
double ReciprocalForward(double value) {
    return value != 0 ? ReciprocalInverse(value) : value;
}

double Positive(double value) {
    return value > 0 ? value : Nan;
}

double Logarithm(double value) {
    return std::log(value);
}

double Root(double value) {
    return value >= 0 ? std::sqrt(value) : Nan;
}

double Squared(double value) {
    return value * value;
}

double NoNoise(double) {
    return Nan;
}

constexpr TransformRule Rules[] = {
    {"y = M + zaj (additív zaj)", Same, Same, Same, true},
    {"y = 1 / (M + zaj) (reciprok)", ReciprocalForward, ReciprocalInverse, ReciprocalInverse,
     false},
    {"y = M · e^zaj (szorzó jellegű zaj)", Positive, Same, Logarithm, true},
    {"y = √(M + zaj) (négyzetgyök)", Root, Squared, Squared, true},
};

constexpr TransformRule NoTransform{"y = M (nincs átalakítás, a zaj nem hat)", Same, Same, NoNoise,
                                    true};

} // namespace

bool IsKnownTransform(Transform transform) {
    // Compared as an int, a negative stored number fails the first test and never reaches the
    // index in RuleOf.
    const auto code = static_cast<int>(transform);
    return code >= 0 && code < static_cast<int>(std::size(Rules));
}

const TransformRule& RuleOf(Transform transform) {
    return IsKnownTransform(transform) ? Rules[static_cast<int>(transform)] : NoTransform;
}

double WithMultiplicativeNoise(double modelValue, double noise) {
    return std::exp(Logarithm(modelValue) + noise);
}

double NoiseDivisor() {
    return std::sqrt(5.0);
}

double NoiseBound(double sigma) {
    // With sigma = -2 this is 25 / 2.236 * 2, about 22.36.
    return NoiseCentre / NoiseDivisor() * std::abs(sigma);
}

double NoiseSd(double sigma) {
    return std::abs(sigma) * std::sqrt(5.0 / 6.0);
}
