#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/math/curve.h"

namespace engine::math {
namespace {

struct Sample {
    float t, expected;
};

void expectSamples(const Curve& curve, const std::vector<Sample>& samples) {
    for (const Sample& s : samples) EXPECT_NEAR(curve.evaluate(s.t), s.expected, 1e-5f) << "at t = " << s.t;
}

TEST(MathCurve, FlatTangentsEaseBetweenKeysAndHoldOutside) {
    // Three keys with flat tangents: each segment is a + (b - a)(3s^2 - 2s^3).
    const Curve c{{0, 1}, {0.5f, 0.8f}, {1, 0.5f}};
    expectSamples(c, {{0, 1},
                      {0.5f, 0.8f},
                      {1, 0.5f},  // at keys
                      {0.25f, 0.9f},
                      {0.125f, 0.96875f},
                      {0.75f, 0.65f},
                      {0.625f, 0.8f - 0.3f * 0.15625f},  // between
                      {-1, 1},
                      {2, 0.5f},
                      {std::numeric_limits<float>::infinity(), 0.5f}});  // held outside
}

TEST(MathCurve, TangentsShapeTheSegment) {
    // Matching slopes reproduce a straight line.
    expectSamples(Curve::linear(0, 0, 2, 10), {{0, 0}, {0.5f, 2.5f}, {1, 5}, {1.5f, 7.5f}, {2, 10}, {3, 10}});
    // A leaving slope of 2 with both ends at 0 bulges: 2 (s^3 - 2 s^2 + s).
    expectSamples(Curve{{0, 0, 0, 2}, {1, 0, 0, 0}},
                  {{0.5f, 0.25f}, {0.25f, 2 * (0.015625f - 0.125f + 0.25f)}});
    // An arriving slope scales with the segment's length in time.
    expectSamples(Curve{{0, 0, 0, 0}, {4, 0, 1, 0}}, {{2, 4 * (0.125f - 0.25f)}});
    expectSamples(Curve::easeInOut(1, 10, 3, 20), {{1, 10}, {1.5f, 11.5625f}, {2, 15}, {3, 20}});
}

TEST(MathCurve, DegenerateCurves) {
    expectSamples(Curve{}, {{0, 0}, {5, 0}});
    expectSamples(Curve{{2, 7}}, {{-1, 7}, {2, 7}, {9, 7}});
    expectSamples(Curve::constant(3), {{-1, 3}, {0.5f, 3}, {4, 3}});
    expectSamples(Curve::constant(2, 5, -1), {{0, -1}, {3, -1}});
    EXPECT_EQ((Curve{{0, 4}}.evaluate(std::nanf(""))), 4.0f);
    EXPECT_EQ((Curve{{0, 4}, {1, 6}}.evaluate(std::nanf(""))), 4.0f);
    // Two keys at one time make a step.
    expectSamples(Curve{{0, 0}, {1, 0}, {1, 5}, {2, 5}}, {{0.999f, 0}, {1, 5}, {1.5f, 5}});
}

TEST(MathCurve, KeysAreKeptInTimeOrder) {
    Curve c{{1, 10}, {0, 0}};
    EXPECT_EQ(c.keys().front().time, 0.0f);
    expectSamples(c, {{0, 0}, {0.5f, 5}, {1, 10}});
    c.addKey({0.5f, 100});
    ASSERT_EQ(c.keys().size(), 3u);
    EXPECT_EQ(c.keys()[1].value, 100.0f);
    expectSamples(c, {{0.5f, 100}, {0.25f, 50}, {0.75f, 55}});
    EXPECT_EQ(c, (Curve{{0, 0}, {0.5f, 100}, {1, 10}}));
}

}  // namespace
}  // namespace engine::math
