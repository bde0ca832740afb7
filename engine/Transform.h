// The transform between the hidden model value and the measured response (configuration text
// 204), and the measurement noise's constants. The engine simulates with these; the
// instructor's program reads them back from here rather than keeping copies.
#pragma once

#include <cstdint>

// The stored code is the configuration's number; a table may hold another number, which the
// program treats as no transform (the noise-free model value).
enum class Transform : std::int16_t {
    Additive = 0,       // y = M + noise
    Reciprocal = 1,     // y = 1 / (M + noise)
    Multiplicative = 2, // y = M * e^noise
    SquareRoot = 3,     // y = sqrt(M + noise)
};

struct TransformRule {
    const char* Name; // Hungarian, as the instructor's program shows it: "y = √(M + zaj) ..."
    // The noise-free response of a model value M; NaN where the program would have none.
    double (*Forward)(double modelValue);
    // The model value whose noise-free response is `response`; NaN where there is none.
    double (*Inverse)(double response);
    // A response on the scale where the noise is added (1/y = M + noise for the reciprocal,
    // log y = log M + noise for the multiplicative). NaN where it has none, and for no
    // transform, where the noise does not act.
    double (*NoiseScale)(double response);
    bool ResponseGrowsWithModel; // a larger model value gives a larger response
};

// M * e^noise as the engine computes it, exp(log M + noise); M must be positive.
double WithMultiplicativeNoise(double modelValue, double noise);

// Known codes have their own rule; any other code gets the rule of no transform.
const TransformRule& RuleOf(Transform transform);

bool IsKnownTransform(Transform transform);

// The noise: NoiseDraws uniform draws in [0, 1), less their mean NoiseCentre, over sqrt(5).
inline constexpr int NoiseDraws = 50;
inline constexpr double NoiseCentre = NoiseDraws / 2.0;
double NoiseDivisor(); // sqrt(5)

// The noise never leaves +-NoiseCentre / sqrt(5) * |sigma|.
double NoiseBound(double sigma);

// The noise's standard deviation: the draws are standardised by sqrt(5), not by their own
// standard deviation sqrt(50/12), which gives |sigma| * sqrt(5/6).
double NoiseSd(double sigma);
