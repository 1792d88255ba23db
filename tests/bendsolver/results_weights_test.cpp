// Warp weights from the extents and the side-temperature statistics, and the two forms of
// amplification, on hand-made cases.
#include <gtest/gtest.h>

#include <cmath>

#include "results/warp_weights.h"

namespace {

struct WeightCase {
  const char* name;
  WarpExtents extents;
  double difference[3];  // side temperature differences x, y, z (K)
  double area[3];        // areas counted (cm²)
  double moment[3];
  WarpWeights expected;
};

// Extents: a flat plate 4 x 2 x 0.2 (axes x, y, z), a cube, a block 4 x 3 x 2.5 (only the
// largest extent above 1.5 times the smallest) and a block 4 x 2.5 x 2.
const WarpExtents kPlate{4.0, 2.0, 0.2, 1, 2, 3};
const WarpExtents kCube{1.0, 1.0, 1.0, 1, 2, 3};
const WarpExtents kLongBlock{4.0, 3.0, 2.5, 1, 2, 3};
const WarpExtents kWideBlock{4.0, 2.5, 2.0, 1, 2, 3};
// The plate turned on its side: thin along y.
const WarpExtents kStandingPlate{4.0, 2.0, 0.2, 1, 3, 2};

const WeightCase kCases[] = {
    // The in-plane axes dominate, but a flat part keeps only the axis through its thickness.
    {"flat part, dominant in plane", kPlate, {5, 3, 2}, {1, 1, 1}, {0, 0, 0}, {0, 0, 1}},
    {"flat part, colder top", kPlate, {5, 3, -2}, {1, 1, 1}, {0, 0, 0}, {0, 0, -1}},
    {"flat part thin along y", kStandingPlate, {1, -4, 2}, {1, 1, 1}, {0, 0, 0}, {0, -1, 0}},
    // |dT| < 0.3 K on the dominant axis: the sign follows the temperature moment.
    {"nearly symmetric, moment negative", kPlate, {0, 0, 0.1}, {2, 2, 2}, {0, 0, -3}, {0, 0, -1}},
    {"nearly symmetric, moment positive", kPlate, {0, 0, -0.1}, {2, 2, 2}, {0, 0, 3}, {0, 0, 1}},
    {"not symmetric, moment ignored", kPlate, {0, 0, 0.5}, {2, 2, 2}, {0, 0, -3}, {0, 0, 1}},
    // Rounding noise of a symmetric part counts as no difference at all.
    {"noise below 1e-6 K", kPlate, {4e-7, -3e-7, 9e-7}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}},
    // A flat two-skin part has no third-axis asymmetry: with both in-plane axes silenced
    // nothing is left, and nothing is amplified.
    {"flat part, zero third ratio", kPlate, {1, 0.5, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}},
    {"symmetric temperature field", kCube, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}},
    {"no area counted", kCube, {1, 2, 3}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    // No flat axis: the ratios over the sum of their sizes.
    {"cube", kCube, {1, 4, -3}, {1, 2, 3}, {0, 0, 0}, {0.25, 0.5, -0.25}},
    // Dominant on the middle extent, which is not flat: nothing is silenced.
    {"dominant on a middle extent", kLongBlock, {1, 3, 1}, {1, 1, 1}, {0, 0, 0}, {0.2, 0.6, 0.2}},
    // Dominant on the smallest extent: only the largest is flat against it.
    {"dominant on the smallest extent", kWideBlock, {1, 1, 3}, {1, 1, 1}, {0, 0, 0}, {0, 0.25, 0.75}},
    // Dominant on the largest extent, the middle not flat: it passes to the second axis.
    {"dominant on the largest extent", kLongBlock, {3, 1, 2}, {1, 1, 1}, {0, 0, 0}, {0, 1.0 / 3, 2.0 / 3}},
};

TEST(WarpWeights, HandCases) {
  for (const WeightCase& c : kCases) {
    SideTemperatureStatistics s;
    s.sideTemperatureDifferenceX = c.difference[0];
    s.sideTemperatureDifferenceY = c.difference[1];
    s.sideTemperatureDifferenceZ = c.difference[2];
    s.sideAreaTotalX = c.area[0];
    s.sideAreaTotalY = c.area[1];
    s.sideAreaTotalZ = c.area[2];
    s.sideTemperatureMomentX = c.moment[0];
    s.sideTemperatureMomentY = c.moment[1];
    s.sideTemperatureMomentZ = c.moment[2];
    const WarpWeights w = warpWeights(c.extents, s);
    EXPECT_NEAR(w.Wx, c.expected.Wx, 1e-15) << c.name;
    EXPECT_NEAR(w.Wy, c.expected.Wy, 1e-15) << c.name;
    EXPECT_NEAR(w.Wz, c.expected.Wz, 1e-15) << c.name;
  }
}

TEST(WarpWeights, AmplificationForms) {
  const WarpWeights w{0.5, -0.25, 1.0};
  const Vec3 d{3.0, 4.0, 12.0};
  // Axis form: each axis gets its weight times the length of D across it.
  const Vec3 a = amplified(w, d);
  EXPECT_DOUBLE_EQ(a.x, 0.5 * std::sqrt(160.0));
  EXPECT_DOUBLE_EQ(a.y, -0.25 * std::sqrt(153.0));
  EXPECT_DOUBLE_EQ(a.z, 5.0);
  // Length form: each axis gets its weight times |D| = 13.
  const Vec3 l = amplifiedByLength(w, d);
  EXPECT_DOUBLE_EQ(l.x, 6.5);
  EXPECT_DOUBLE_EQ(l.y, -3.25);
  EXPECT_DOUBLE_EQ(l.z, 13.0);
}

}  // namespace
