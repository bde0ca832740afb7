/*
 * Checks the rule that RuleOf returns for a transform code, in three steps: ordinary values,
 * inputs outside a transform's domain, and codes that name no transform. The first test walks a
 * table and sends each row forward, back and through the noise scale. The other two pin down when
 * the answer is NaN, an unchanged value or a fixed name.
 */
#include "Transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct RuleCase {
    Transform transform;
    double modelValue;
    double response; // noise-free
    double noiseScale;
    bool grows;
};

// In the Reciprocal row a model value of 4 gives the response 1/4 = 0.25, and the noise scale at
// that response is 4 again. In the Multiplicative row it is ln 4, about 1.386.
const RuleCase Cases[] = {
    {Transform::Additive, 4, 4, 4, true},
    {Transform::Reciprocal, 4, 0.25, 4, false},
    {Transform::Multiplicative, 4, 4, std::log(4.0), true},
    {Transform::SquareRoot, 4, 2, 4, true},
};

TEST(TransformRule, ForwardInverseAndNoiseScaleOfEachTransform) {
    for (const RuleCase& c : Cases) {
        SCOPED_TRACE(static_cast<int>(c.transform));
        const TransformRule& rule = RuleOf(c.transform);
        EXPECT_TRUE(IsKnownTransform(c.transform));
        EXPECT_DOUBLE_EQ(rule.Forward(c.modelValue), c.response);
        EXPECT_DOUBLE_EQ(rule.Inverse(c.response), c.modelValue);
        // The noise scale is taken at the response, not at the model value; for Reciprocal the two
        // differ, 0.25 against 4.
        EXPECT_DOUBLE_EQ(rule.NoiseScale(c.response), c.noiseScale);
        EXPECT_EQ(rule.ResponseGrowsWithModel, c.grows);
    }
}

TEST(TransformRule, NoValueWhereTheTransformHasNone) {
    EXPECT_TRUE(std::isnan(RuleOf(Transform::SquareRoot).Forward(-1)));
    EXPECT_TRUE(std::isnan(RuleOf(Transform::Multiplicative).Forward(0)));
    EXPECT_TRUE(std::isnan(RuleOf(Transform::Reciprocal).Inverse(0)));
    // The engine leaves a zero sum as it is rather than dividing by it.
    EXPECT_EQ(RuleOf(Transform::Reciprocal).Forward(0), 0);
}

TEST(TransformRule, AnotherCodeIsNoTransformWithoutNoise) {
    for (const int code : {-1, 4, 9}) {
        const auto transform = static_cast<Transform>(code);
        EXPECT_FALSE(IsKnownTransform(transform));
        const TransformRule& rule = RuleOf(transform);
        // A negative input shows that the value passes through untouched, since a root or a
        // logarithm would turn it into NaN.
        EXPECT_EQ(rule.Forward(-3), -3);
        EXPECT_TRUE(std::isnan(rule.NoiseScale(1)));
        EXPECT_STREQ(rule.Name, "y = M (nincs átalakítás, a zaj nem hat)");
    }
}

} // namespace
