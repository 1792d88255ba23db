// The kernel chosen for each receiver and source kind, the distance floor of part receivers,
// load forms against the matrix forms, thread counts, and the C2004 report of a pair.
#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "influence_row.h"
#include "kernel_fixtures.h"
#include "test_support.h"

namespace {

using namespace kernelfixtures;
constexpr double kFourPi = 4.0 * std::numbers::pi;

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Two triangles of 1 cm² (right triangles with legs √2) in parallel planes 0.1 cm apart,
// the receiver's centroid straight above the source's.
TEST(InfluenceRow, PartReceiversFloorTheDistanceAtSevenTenthsOfTheSourceSide) {
  const double leg = std::sqrt(2.0);
  const QuadratureTables tables = vSetQuadratureTables(4, 4);
  const BoundaryElement source = triangle(kPartTriangle, 2, {0, 0, 0}, {leg, 0, 0}, {0, leg, 0});
  ASSERT_EQ(source.size, 1.0);
  for (int kind : {kPartTriangle, kCoolingSurface, kMouldExterior}) {
    SCOPED_TRACE(kind);
    const BoundaryElement receiver =
        triangle(kind, 1, {0, 0, 0.1}, {leg, 0, 0.1}, {0, leg, 0.1});
    const Influence pair = vInfluence(receiver, source, tables);
    if (kind != kMouldExterior) {
      // Every rule point lies nearer than 0.7 cm: G = A / (4π 0.7), H = A 0.1 / (4π 0.7³).
      EXPECT_NEAR(pair.G, 1.0 / (kFourPi * 0.7), 1e-15);
      EXPECT_NEAR(pair.H, 0.1 / (kFourPi * 0.343), 1e-15);
    } else {
      double G = 0, H = 0;
      const Vec3 c = elementCentroid(receiver);
      for (int q = 1; q <= tables.triangle.count; ++q) {
        const Vec3 R = vQuadraturePoint(tables.triangle, q, source.node[0], source.node[1], source.node[2]) - c;
        G += tables.triangle.weight[q] / norm(R);
        H -= tables.triangle.weight[q] * dot(R, source.normal) / std::pow(norm(R), 3);
      }
      EXPECT_NEAR(pair.G, G / kFourPi, 1e-14);
      EXPECT_NEAR(pair.H, H / kFourPi, 1e-14);
      // At 0.1 cm the rule's negative centroid weight dominates: what the floor stands in for.
      EXPECT_LT(pair.G, 0.0);
    }
  }
}

TEST(InfluenceRow, KernelByReceiverAndSourceKind) {
  const QuadratureTables tables = vSetQuadratureTables(6, 13);
  const BoundaryElement triangles[] = {
      triangle(kPartTriangle, 1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}),
      triangle(kCoolingSurface, 2, {0, 0, -2}, {1, 0, -2}, {0, 1, -2}),
      triangle(kMouldExterior, 3, {0, 0, 9}, {0, 1, 9}, {1, 0, 9}),
  };
  const BoundaryElement lines[] = {
      line(kRunner, 4, {0, -1, 0.5}, {1, -1, 0.5}, 0.2),
      line(kChannel, 5, {0, 0.3, -1}, {1, 0.3, -1}, 0.3),
  };
  for (const BoundaryElement& receiver : triangles) {
    const Vec3 x = elementCentroid(receiver);
    const bool part = receiver.kind != kMouldExterior;
    for (const BoundaryElement& source : triangles) {
      const Influence pair = vInfluence(receiver, source, tables);
      if (source.number == receiver.number) {
        EXPECT_EQ(pair.G, dTriangleSelfInfluence(source) / kFourPi);
        EXPECT_EQ(pair.H, 0.0);
        continue;
      }
      const Influence kernel =
          vTriangleSourcesAtPoint(source, tables.triangle, x, part ? 0.7 * std::sqrt(source.size) : 0.0);
      EXPECT_EQ(pair.G, kernel.G);
      EXPECT_EQ(pair.H, kernel.H);
    }
    for (const BoundaryElement& source : lines) {
      const Influence pair = vInfluence(receiver, source, tables);
      const Influence kernel = vLineSourcesAtPoint(source, tables.line, x);
      EXPECT_EQ(pair.G, kernel.G * source.radius);
      EXPECT_EQ(pair.H, kernel.H * source.radius);
    }
  }
  for (const BoundaryElement& receiver : lines) {
    for (const BoundaryElement& source : triangles) {
      const Influence pair = vInfluence(receiver, source, tables);
      EXPECT_EQ(pair.G, vTriangleSourcesAtLine(receiver, source, tables).G);
      EXPECT_EQ(pair.H, vTriangleSourcesAtLine(receiver, source, tables).H);
    }
    for (const BoundaryElement& source : lines) {
      const Influence pair = vInfluence(receiver, source, tables);
      EXPECT_EQ(pair.G, vLineSourcesAtLine(receiver, source, tables.line).G * source.radius);
      EXPECT_EQ(pair.H, vLineSourcesAtLine(receiver, source, tables.line).H * source.radius);
    }
  }
  // The named builders are the same choice.
  EXPECT_EQ(vPartTriangleRow(triangles[1], lines[1], tables).G, vInfluence(triangles[1], lines[1], tables).G);
  EXPECT_EQ(vMoldBoxRow(triangles[2], triangles[0], tables).H, vInfluence(triangles[2], triangles[0], tables).H);
  EXPECT_EQ(vLineElementRow(lines[0], lines[1], tables).H, vInfluence(lines[0], lines[1], tables).H);
}

TEST(InfluenceRow, WhichSourcesCarryALoadInTheUpdate) {
  struct LoadCase {
    int kind;
    bool load;
  };
  for (LoadCase c : {LoadCase{kPartTriangle, true}, LoadCase{kCoolingSurface, true}, LoadCase{kRunner, true},
                     LoadCase{kMouldExterior, false}, LoadCase{kChannel, false}})
    EXPECT_EQ(bSourceTakesLoad(c.kind), c.load) << c.kind;
}

// A model with every kind: a thin box of part triangles, a runner, two channels of which one
// continues the other, a cooling surface and the mould box.
std::vector<BoundaryElement> everyKind() {
  auto model = thinBoxMould(2, 1, 0.2, 2, 1, 1, 2, 2, 2).elements;
  const int n = static_cast<int>(model.size());
  model.push_back(triangle(kCoolingSurface, n + 1, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}));
  model.push_back(triangle(kCoolingSurface, n + 2, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}));
  return model;
}

TEST(InfluenceRow, LoadFormsGiveTheMatrixGBitForBit) {
  const auto model = everyKind();
  for (auto [linePoints, trianglePoints] : {std::pair{4, 4}, std::pair{6, 13}}) {
    const QuadratureTables tables = vSetQuadratureTables(linePoints, trianglePoints);
    int compared = 0;
    for (const BoundaryElement& receiver : model)
      for (const BoundaryElement& source : model) {
        const Influence pair = vInfluence(receiver, source, tables);
        const Influence load = vLoadInfluence(receiver, source, tables);
        ASSERT_TRUE(sameBits(pair.G, load.G)) << receiver.number << " " << source.number;
        EXPECT_EQ(load.H, 0.0);
        ++compared;
      }
    EXPECT_EQ(compared, static_cast<int>(model.size() * model.size()));
    // The named load forms are the same choice.
    const BoundaryElement& part = model[0];
    const BoundaryElement& box = model.back().kind == kMouldExterior ? model.back() : model[model.size() - 3];
    for (const BoundaryElement& source : model) {
      EXPECT_TRUE(sameBits(vPartTriangleLoad(part, source, tables).G, vPartTriangleRow(part, source, tables).G));
      EXPECT_TRUE(sameBits(vMoldBoxLoad(box, source, tables).G, vMoldBoxRow(box, source, tables).G));
    }
  }
}

TEST(InfluenceRow, EveryPairIsTheSameOnOneAndOnEightThreads) {
  // About 2e3 elements: 1904 part triangles, 4 channels of 30 elements, a runner of 10 and the box.
  const auto model = thinBoxMould(10, 5, 0.5, 28, 14, 2, 4, 30, 10).elements;
  ASSERT_EQ(model.size(), 2046u);
  const QuadratureTables tables = vSetQuadratureTables(4, 13);
  const int n = static_cast<int>(model.size());
  auto table = [&](int threads) {
    std::vector<double> values(2 * static_cast<std::size_t>(n) * n);
#pragma omp parallel for schedule(dynamic, 8) num_threads(threads)
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        const Influence pair = vInfluence(model[i], model[j], tables);
        values[2 * (static_cast<std::size_t>(i) * n + j)] = pair.G;
        values[2 * (static_cast<std::size_t>(i) * n + j) + 1] = pair.H;
      }
    return values;
  };
  const auto one = table(1), eight = table(8);
  EXPECT_EQ(std::memcmp(one.data(), eight.data(), one.size() * sizeof(double)), 0);
}

TEST(InfluenceRow, APairNearARingIsReportedByFilePositions) {
  // A triangle whose centroid lies on the surface of a channel, level with one of the channel's
  // rule points, sees a ring at k² = 1: the series run to their limit and the caller reports
  // the pair; the others settle.
  const QuadratureTables tables = vSetQuadratureTables(4, 4);
  const BoundaryElement channel = line(kChannel, 2, {0, 0, 0}, {0, 0, 1}, 0.25);
  const Vec3 y = vQuadraturePoint(tables.line, 2, channel.node[0], channel.node[1]);
  const double r = channel.radius;
  const Vec3 c = {r, 0, y.z};
  const BoundaryElement onSurface = triangle(kPartTriangle, 1, c + Vec3{0.01, -0.02, 0}, c + Vec3{-0.02, 0.01, 0},
                                             c + Vec3{0.01, 0.01, 0});
  const BoundaryElement away = triangle(kPartTriangle, 3, {2, 0, 0}, {2, 1, 0}, {2, 0, 1});
  // A second channel beside the first: the triangle's centroid lies on its surface too.
  const BoundaryElement beside = line(kChannel, 4, {2 * r, 0, 0}, {2 * r, 0, 1}, 0.25);
  struct Item {
    BoundaryElement element;
    int filePosition;
  };
  const std::vector<Item> model = {{onSurface, 11}, {channel, 42}, {away, 17}, {beside, 40}};

  testsupport::TempDir dir;
  MessageFiles files;
  files.logMessagePath = dir.file("job.CLG2");
  files.console = std::tmpfile();
  int flagged = 0;
  for (const Item& receiver : model)
    for (const Item& source : model) {
      const Influence pair = vInfluence(receiver.element, source.element, tables);
      EXPECT_TRUE(std::isfinite(pair.G) && std::isfinite(pair.H));
      if (pair.unsettled) {
        ++flagged;
        vPrintSeriesWarning(files, receiver.filePosition, source.filePosition);
      }
    }
  EXPECT_EQ(flagged, 2);
  const std::string expected = " ** Warring C2004 **  Hypergeo-funct. did not converge. I=   11  J=   42\n"
                               " ** Warring C2004 **  Hypergeo-funct. did not converge. I=   11  J=   40\n";
  EXPECT_EQ(testsupport::readFile(files.logMessagePath), expected);
  std::rewind(files.console);
  char buffer[256] = {};
  EXPECT_EQ(std::string(buffer, std::fread(buffer, 1, sizeof buffer - 1, files.console)), expected);
  std::fclose(files.console);
}

}  // namespace
