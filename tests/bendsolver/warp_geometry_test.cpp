// The part geometry of the warpage run: the optional value of the element records, the part's
// extents (against hand values and against the cell-by-cell definition of the grid), and the
// full reading's own D1020.
#include "input/warp_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "input/part_extents.h"
#include "input/warp_input.h"
#include "message.h"
#include "test_support.h"
#include "warp_fixture.h"

namespace {

using testsupport::replacedOnce;

TEST(WarpGeometry, OptionalValueGivesTheGapFactorAndTheCorrection) {
  struct Case {
    const char* name;
    bool allCorrected;
  };
  for (const Case& c : {Case{"every record with the value", true}, Case{"one record without it", false}}) {
    WarpFixture f;
    std::string pg2 = replacedOnce(f.read(".PG2"), "      2      1      7      6  0.200000    0   0   0  1.000000",
                                   "      2      1      7      6  0.200000    0   0   0  4.000000");
    if (!c.allCorrected)
      pg2 = replacedOnce(pg2, "      3      2      3      8  0.200000    0   0   0  1.000000",
                         "      3      2      3      8  0.200000    0   0   0");
    f.write(".PG2", pg2);
    vPreReadGeometry(f.run);
    vReadWarpGeometry(f.run);
    EXPECT_EQ(f.run.thicknessCorrection, c.allCorrected ? 1 : 0) << c.name;
    EXPECT_DOUBLE_EQ(f.run.inverseGapFactor[2], 0.25) << c.name;
    EXPECT_DOUBLE_EQ(f.run.pairedThickness[2], 0.2) << c.name;
    EXPECT_DOUBLE_EQ(f.run.inverseGapFactor[3], 1.0) << c.name;
    EXPECT_DOUBLE_EQ(f.run.pairedThickness[3], c.allCorrected ? 0.2 : 0.0) << c.name;
    EXPECT_EQ(f.run.lineElementCount, 1) << c.name;
    EXPECT_NE(f.consoleText().find(c.allCorrected ? "\n # Thickness Correction=  1\n\n"
                                                  : "\n # Thickness Correction=  0\n\n"),
              std::string::npos)
        << c.name;
  }
}

std::vector<Vec3> gridNodes(double x0, double x1, double y0, double y1, double z, int n) {
  std::vector<Vec3> v;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) v.push_back({x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * j / n, z});
  return v;
}

TEST(WarpGeometry, ExtentsOfPlatesAndBoxes) {
  // A flat 10 x 10 plate: every node occupies all cells of the single z value; the z extent is
  // 0 and ranked smallest; x and y tie at 10, the earlier axis is the largest.
  const PartExtents plate = partExtents(gridNodes(0, 10, 0, 10, 0, 10));
  EXPECT_DOUBLE_EQ(plate.extent[3], 0.0);
  EXPECT_EQ(plate.smallestAxis, 3);
  EXPECT_EQ(plate.largestAxis, 1);
  EXPECT_EQ(plate.middleAxis, 2);
  EXPECT_NEAR(plate.largest, 10.0, 1e-9);
  EXPECT_NEAR(plate.occupiedCentre.x, 5.0, 1e-9);
  EXPECT_NEAR(plate.meanNode.y, 5.0, 1e-12);

  // Wholly at negative x (-10 .. -2): the grid runs to the true largest x, so the extent is 8.
  const PartExtents negative = partExtents(gridNodes(-10, -2, 0, 4, 1, 8));
  EXPECT_NEAR(negative.extent[1], 8.0, 1e-9);
  EXPECT_NEAR(negative.occupiedCentre.x, -6.0, 1e-9);
  EXPECT_EQ(negative.largestAxis, 1);

  // Nodes at x = 0, 1 and 10 on a line: the cells of x are 0, 9 and 10 (1 lies on their shared
  // face) and 99, centres 0.05, 0.95, 1.05, 9.95, mean 3; the ends lie 3 and 7 away, 7 / 3 is
  // not below 1.5, so the extent is twice the shorter side: 6.
  const PartExtents l = partExtents({{0, 0, 0}, {1, 0, 0}, {10, 0, 0}});
  EXPECT_NEAR(l.occupiedCentre.x, 3.0, 1e-9);
  EXPECT_NEAR(l.extent[1], 6.0, 1e-9);

  // No triangle nodes at all: zeros, no division.
  const PartExtents none = partExtents({});
  EXPECT_EQ(none.largest, 0.0);
}

// The grid occupancy by binning equals the definition cell by cell (each face widened by
// 1e-10, so a node on a face occupies both cells, up to eight at a corner), on nodes placed on
// the grid values themselves and between them.
TEST(WarpGeometry, BinnedOccupancyEqualsTheCellByCellDefinition) {
  std::mt19937 random(29);
  std::uniform_int_distribution<int> cell(0, kExtentGridCells);
  std::uniform_real_distribution<double> fraction(0.0, 1.0);
  const std::array<ExtentAxis, 3> axes = {ExtentAxis{-3.7, 0.073}, ExtentAxis{0.0, 0.01}, ExtentAxis{12.5, 0.002}};
  std::vector<Vec3> points;
  for (int k = 0; k < 40; ++k) {
    double v[3];
    for (int a = 0; a < 3; ++a) {
      const ExtentAxis& ax = axes[static_cast<size_t>(a)];
      const int i = cell(random);
      // Mostly exactly on a grid value (a cell face), else inside a cell.
      v[a] = k % 4 == 3 && i < kExtentGridCells ? ax.gridValue(i) + fraction(random) * ax.step : ax.gridValue(i);
    }
    points.push_back({v[0], v[1], v[2]});
  }
  const std::vector<std::uint8_t> binned = extentOccupancy(axes, points);
  constexpr int n = kExtentGridCells;
  int occupied = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) {
        const int index[3] = {i, j, k};
        bool reference = false;
        for (const Vec3& p : points) {
          const double v[3] = {p.x, p.y, p.z};
          bool inside = true;
          for (int a = 0; a < 3 && inside; ++a) {
            const ExtentAxis& ax = axes[static_cast<size_t>(a)];
            inside = v[a] >= ax.gridValue(index[a]) - kExtentCellWidening &&
                     v[a] <= ax.gridValue(index[a] + 1) + kExtentCellWidening;
          }
          if (inside) {
            reference = true;
            break;
          }
        }
        const bool got = binned[(static_cast<size_t>(i) * n + j) * n + k] != 0;
        if (got != reference) ADD_FAILURE() << "cell " << i << " " << j << " " << k;
        occupied += got;
      }
  // Nodes on faces occupy more than one cell each.
  EXPECT_GT(occupied, static_cast<int>(points.size()));
}

// The full reading has its own attempts: a file gone after the pre-read stops with D1020.
TEST(WarpGeometry, FullReadingOfAMissingFileStopsWithD1020) {
  WarpFixture f;
  vPreReadGeometry(f.run);
  std::remove(f.path(".PG2").c_str());
  EXPECT_THROW(vReadWarpGeometry(f.run), RunStop);
  EXPECT_NE(f.consoleText().find("\n !! Error D1020 !!  Part geometry file 'filename.PG1/PG2/PG3 not found \n"),
            std::string::npos);
}

}  // namespace
