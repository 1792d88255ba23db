// The data check of the surface cooling solver: two equations per part triangle, start values,
// the cavity against the mould box, the channels' film coefficients and near-part radii.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "channel_geometry.h"
#include "check/data_check.h"
#include "input/working_files.h"
#include "part_geometry_file.h"
#include "cool_job_fixture.h"
#include "vec3.h"

namespace {

// The cube [-1, 1]³ as twelve mould triangles on nodes 1 + shift .. 8 + shift.
void vAddCube(std::vector<Vec3>& points, std::vector<std::array<int, 3>>& elements, std::vector<int>& kinds) {
  const int s = static_cast<int>(points.size());
  for (Vec3 p : {Vec3{-1, -1, -1}, Vec3{1, -1, -1}, Vec3{1, 1, -1}, Vec3{-1, 1, -1}, Vec3{-1, -1, 1}, Vec3{1, -1, 1},
                 Vec3{1, 1, 1}, Vec3{-1, 1, 1}})
    points.push_back(p);
  const int t[12][3] = {{1, 4, 3}, {1, 3, 2}, {1, 2, 5}, {2, 6, 5}, {2, 3, 6}, {3, 7, 6},
                        {3, 8, 7}, {4, 8, 3}, {4, 5, 8}, {1, 5, 4}, {5, 6, 7}, {5, 7, 8}};
  for (const auto& k : t) {
    elements.push_back({k[0] + s, k[1] + s, k[2] + s});
    kinds.push_back(kMouldExteriorKind);
  }
}

}  // namespace

// 2 triangles, 1 runner, 3 channels and the default box: 2 + 2 + 1 + 3 + 12 = 20 equations,
// side marks 2, 1, 2, 1 then 0, five melt sides; both faces and the runner start at the
// process coolant, the channels at their coolant, the box at the ambient temperature.
TEST(SurfaceCheck, TwoEquationsPerPartTriangle) {
  CoolJob job(kSurfaceCoolVariant);
  PartGeometry part;
  part.nodes = {{1, 0, 0, 0, 0}, {2, 1, 0, 0, 0}, {3, 1, 1, 0, 0}, {4, 0, 1, 0, 0}, {5, 0, 0, 1, 0}};
  PartElementRecord r;
  r.thickness = 0.2;
  r.number = 1, r.node1 = 1, r.node2 = 2, r.node3 = 3;
  part.elements.push_back(r);
  r.number = 2, r.node1 = 1, r.node2 = 3, r.node3 = 4;
  part.elements.push_back(r);
  r.number = 3, r.node1 = 1, r.node2 = 5, r.node3 = 0;
  part.elements.push_back(r);
  job.write(".PG1", strPartGeometryText(part));
  ChannelGeometry net;
  net.title = "three channels below the part";
  net.nodes = {{1, -2, 0, -3, 0}, {2, 0, 0, -3, 0}, {3, 2, 0, -3, 0}, {4, 4, 0, -3, 0}};
  net.elements = {{1, 1, 2, 0, 0.6, kChannelType, 30, 100},
                  {2, 2, 3, 0, 0.6, kChannelType, 30, 100},
                  {3, 3, 4, 0, 0.6, kChannelType, 30, 100}};
  job.write(".CG1", sChannelGeometryText(net));
  ASSERT_EQ(job.run([](CoolModel& m) {
    vReadWorkingFiles(m);
    vCheckCoolDataStructure(m);
  }),
            0)
      << job.console();
  const CoolModel& m = job.model;
  EXPECT_EQ(m.equationCapacity, 20);
  EXPECT_EQ(m.meltSideCount, 5);
  EXPECT_EQ((std::vector<int>{m.elementEquation[1], m.elementSecondEquation[1], m.elementEquation[2],
                              m.elementSecondEquation[2], m.elementEquation[3], m.elementEquation[4], m.elementEquation[18]}),
            (std::vector<int>{1, 2, 3, 4, 5, 6, 20}));
  std::vector<int> sides(m.equationSide.begin() + 1, m.equationSide.end());
  std::vector<int> expected(20, 0);
  expected[0] = expected[2] = 2;
  expected[1] = expected[3] = 1;
  EXPECT_EQ(sides, expected);
  const float coolant = static_cast<float>(m.process.processCoolantTemperature);
  for (int q = 1; q <= 5; ++q) EXPECT_EQ(m.relaxedWallTemperature[static_cast<std::size_t>(q)], coolant) << q;
  EXPECT_EQ(m.relaxedWallTemperature[6], static_cast<float>(30 + 273.15));
  EXPECT_EQ(m.relaxedWallTemperature[20], static_cast<float>(m.process.ambientTemperature));
  // The surface build reads no filling results and counts no inverted elements.
  EXPECT_FALSE(job.printed("FLOW results file"));
  EXPECT_FALSE(job.printed("requiring inverse direction"));
  EXPECT_EQ(m.elementFluidTemperature[1], static_cast<float>(m.process.meltTemperature));
  EXPECT_EQ(m.elementFluidTemperature[3], static_cast<float>(m.process.meltTemperature));
}

// A part node 0.02 cm beyond the face x = 1 of the box lies outside its two triangles' plane:
// two D4017 lines; 0.005 cm beyond, none. Nodes inside raise nothing.
TEST(SurfaceCheck, CavityOutsideTheMouldBox) {
  for (double beyond : {0.02, 0.005}) {
    SCOPED_TRACE(beyond);
    ModelBuilder b(kSurfaceCoolVariant);
    CoolModel& m = b.m;
    const CoolJob& job = b.job;
    std::vector<Vec3> points = {{0, 0, 0}, {0.5, 0, 0}, {1 + beyond, 0.5, 0}};
    std::vector<std::array<int, 3>> elements = {{1, 2, 3}};
    std::vector<int> kinds = {kPartTriangleKind};
    vAddCube(points, elements, kinds);
    b.nodes(points);
    b.elements(elements, kinds);
    m.partNodeCount = 3;
    vElementNormals(m);
    vOrientMoldBox(m);
    vCheckCavityInMold(m);
    const std::string line = "\n !! Error D4017 !!  Cavity out of mold surface\n";
    const std::string out = job.console();
    std::size_t count = 0;
    for (std::size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1)) ++count;
    EXPECT_EQ(count, beyond > 0.01 ? 2u : 0u);
    EXPECT_EQ(m.inputErrorFlag, beyond > 0.01 ? 1 : 0);
  }
}

// A channel 1 cm long of radius 0.5 cm whose centroid lies 1 cm from the nearest part
// centroid: t = 0.5 / 1.01² ≥ 0.4, so r' = 0.4 × 1.0201 / 1 = 0.408 cm and h × 0.5 / r' ≈ 1.23.
TEST(SurfaceCheck, NearPartChannelRadius) {
  ModelBuilder b(kSurfaceCoolVariant);
  CoolModel& m = b.m;
  // Triangle centroid at (0, 0, 0); channel from (1, -0.5, 0) to (1, 0.5, 0), centroid (1, 0, 0).
  b.nodes({{-1, -1, 0}, {2, -1, 0}, {-1, 2, 0}, {1, -0.5, 0}, {1, 0.5, 0}});
  b.elements({{1, 2, 3}, {4, 5, 0}}, {kPartTriangleKind, kChannelKind});
  vElementSizes(m);
  m.elementSize[2] = 0.5;
  m.elementFilmCoefficient[2] = 1000.0f;
  vAdjustNearPartChannels(m);
  const float radius = static_cast<float>(0.4 * 1.01 * 1.01 / 1.0);
  EXPECT_EQ(m.elementSize[2], static_cast<double>(radius));
  EXPECT_NEAR(m.elementSize[2], 0.408, 1e-3);
  EXPECT_NEAR(m.elementFilmCoefficient[2], 1000.0 * 0.5 / radius, 1e-3);
  EXPECT_NEAR(m.elementFilmCoefficient[2] / 1000.0, 1.23, 5e-3);
}

// Pr = 0.7 exactly is inside the range (no D3002); Re = 4000 exactly is laminar-side (D3001);
// h = 0.023 k Re^0.8 Pr^0.4 / (2 r).
TEST(SurfaceCheck, ChannelFilmCoefficientWarningsAndValue) {
  ModelBuilder b(kSurfaceCoolVariant);
  CoolModel& m = b.m;
  const CoolJob& job = b.job;
  b.nodes({{0, 0, 0}, {1, 0, 0}});
  b.elements({{1, 2, 0}}, {kChannelKind});
  m.channelCoolant.assign(2, ChannelCoolant{});
  ChannelCoolant& c = m.channelCoolant[1];
  c = {2000.0f, 7.0f, 10.0f, 1.0f, 1.0f};  // Pr = 7 × 1 / 10
  // r = 1 / π: π r is 1 in double precision, so Re = 2 ρ Q / (π r μ) is 4000 exactly.
  const double r = 1.0 / std::numbers::pi;
  ASSERT_EQ(2.0 * 2000.0 / (std::numbers::pi * r), 4000.0);
  m.elementSize[1] = r;
  vChannelFilmCoefficient(m);
  EXPECT_FALSE(job.printed("D3002")) << job.console();
  EXPECT_TRUE(job.printed(" ** Warning D3001 **  Channel elm. #    1  Renolds Number=4.0e+003 is less than 4000. \n"))
      << job.console();
  EXPECT_FLOAT_EQ(m.elementFilmCoefficient[1],
                  static_cast<float>(0.023 * 10.0 * std::pow(4000.0, 0.8) * std::pow(0.7, 0.4) / (2.0 * r)));
}
