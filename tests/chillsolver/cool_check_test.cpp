// The data-check stage of the cooling solver: geometry checks, flow and pipe results, film
// coefficients, near-part channels and the orientation of the normals.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "check/data_check.h"
#include "check/mould_system_input.h"
#include "cool_job_fixture.h"
#include "flow_results_file.h"
#include "input/working_files.h"
#include "pipe_results.h"
#include "vec3.h"

namespace {

using testsupport::replacedOnce;

struct CheckCase {
  const char* name;
  std::vector<Vec3> nodes;
  std::vector<std::array<int, 3>> elements;
  std::vector<int> kinds;
  int partElementCount;
  std::vector<std::string> lines;  // expected in this order
  std::vector<std::string> absent;
};

const CheckCase kCheckCases[] = {
    {"same node set in another order: two D4010 lines",
     {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}, {3, 3, 0}, {4, 3, 0}, {3, 4, 0}},
     {{1, 2, 3}, {4, 7, 9}, {9, 4, 7}, {2, 5, 6}, {5, 6, 8}},
     {1, 1, 1, 1, 1},
     5,
     {"\n !! error D4010 !!  Part elm. #     2      3 overlap\n", " m0= 4  m1= 7  m2= 9\n*n0= 9  n1= 4  n2= 7\n",
      "\n !! error D4010 !!  Part elm. #     3      2 overlap\n"},
     {"D4011", "D4013"}},
    {"nodes 5e-9 apart on every axis: two D4011 lines; 2e-8 on one axis: none",
     {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5e-9, 1 + 5e-9, 5e-9}, {1, 1, 0}, {1 + 2e-8, 1, 0}},
     {{1, 2, 3}, {2, 5, 4}, {2, 6, 4}},
     {1, 1, 1},
     3,
     {"\n !! error D4011 !!  Part node #     3      4 error in coordinate\n",
      "\n !! error D4011 !!  Part node #     4      3 error in coordinate\n"},
     {"#     5      6", "D4010"}},
    {"a node no element uses: D4013",
     {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {7, 7, 7}},
     {{1, 2, 3}},
     {1},
     1,
     {"\n !! error D4013 !!  Node #     4 is an isolated node\n"},
     {}},
    {"a channel crossing a part triangle inside, one outside, one in its plane",
     {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.2, 0.2, -1}, {0.2, 0.2, 1}, {2, 2, -1}, {2, 2, 1}, {-1, 0.1, 0}, {2, 0.1, 0}},
     {{1, 2, 3}, {4, 5, 0}, {6, 7, 0}, {8, 9, 0}},
     {1, 20, 20, 20},
     1,
     {"\n !! Error D5008 !!  Channel elm. #     1  intercepts with melt-part elm. #     1\n"},
     {"Channel elm. #     2", "Channel elm. #     3"}},
};

TEST(CoolGeometryChecks, OverlapCoincidenceIsolationAndIntersection) {
  for (const CheckCase& c : kCheckCases) {
    ModelBuilder b;
    b.nodes(c.nodes);
    b.elements(c.elements, c.kinds, 0.3);
    b.m.partElementCount = c.partElementCount;
    vCheckElementOverlap(b.m);
    vCheckChannelIntersection(b.m);
    const std::string console = b.job.console();
    std::size_t at = 0;
    for (const std::string& line : c.lines) {
      const std::size_t found = console.find(line, at);
      ASSERT_NE(found, std::string::npos) << c.name << ": " << line << "\n" << console;
      at = found + 1;
    }
    for (const std::string& text : c.absent) EXPECT_EQ(console.find(text), std::string::npos) << c.name << ": " << text;
    EXPECT_EQ(b.m.inputErrorFlag, 0) << c.name;
  }
}

TEST(CoolGeometryChecks, AspectRatioCountsAtTheirLimits) {
  ModelBuilder b;
  const double h = std::sqrt(3.0) / 2.0;
  // The equilateral triangle (ratio 2) is not counted, a triangle of zero area (no inradius) is.
  b.nodes({{0, 0, 0}, {1, 0, 0}, {0.5, h, 0}, {2, 0, 0}, {0, 0, 1}, {0, 0, 6}, {0, 0, 12}});
  // Runner 5 long of radius 0.5 (L = 5 D): counted; channel 6 long of radius 0.5: not.
  b.elements({{1, 2, 3}, {1, 2, 4}, {5, 6, 0}, {6, 7, 0}}, {1, 0, 2, 20}, 0.5);
  vCheckAspectRatio(b.m);
  const std::string console = b.job.console();
  EXPECT_NE(console.find("   The # of tri-element with aspect ratio > 10 = 1\n"), std::string::npos) << console;
  EXPECT_NE(console.find("   The # of runner-element with aspect ratio < 5  = 1\n"), std::string::npos);
  EXPECT_NE(console.find("   The # of channel-element with aspect ratio< 5  = 0\n"), std::string::npos);
}

// One channel 1 cm long along x, radius r, with its coolant; a part triangle whose centroid
// lies `distance` below the channel's middle.
void vChannelOverTriangle(ModelBuilder& b, double r, double distance, ChannelCoolant coolant) {
  b.nodes({{0, 0, 0}, {1, 0, 0}, {0.5 - 0.1, -distance - 0.1, 0}, {0.5 + 0.2, -distance - 0.1, 0}, {0.5 - 0.1, -distance + 0.2, 0}});
  b.elements({{3, 4, 5}, {1, 2, 0}}, {1, 20}, r);
  b.m.channelCoolant = {ChannelCoolant{}, coolant};
  b.m.elementLength = {0.0f, 0.045f, 1.0f};
}

TEST(CoolFilmCoefficient, DittusBoelterAndTheLowReynoldsWarning) {
  // Q = 10 cm³/s, r = 0.5 cm, rho = 1, mu = 0.01: Re = 2 rho Q / (pi r mu) = 1273.
  const ChannelCoolant water{10.0f, 4.18e7f, 6.0e4f, 1.0f, 0.01f};
  ModelBuilder b;
  vChannelOverTriangle(b, 0.5, 100.0, water);
  vChannelFilmCoefficient(b.m);
  const std::string console = b.job.console();
  EXPECT_NE(console.find(" ** Warning D3001 **  Channel elm. #    1  Renolds Number=1.3e+003 is less than 4000. \n"),
            std::string::npos)
      << console;
  // Pr = 4.18e7 x 0.01 / 6e4 = 6.97: no D3002.
  EXPECT_EQ(console.find("D3002"), std::string::npos);
  const double re = 2.0 * 10.0 / (std::numbers::pi * 0.5 * 0.01), pr = 4.18e7f * 0.01f / 6.0e4f;
  EXPECT_NEAR(b.m.elementFilmCoefficient[2], 0.023 * 6.0e4 * std::pow(re, 0.8) * std::pow(pr, 0.333333) / 1.0, 1.0);
}

TEST(CoolFilmCoefficient, ChannelNearThePartGetsTheNarrowerRadius) {
  // L = 1, r = 0.5 and the nearest centroid 0.3 cm away: t = 0.5 / 0.31² > 1, r' = 0.31² / 1.
  const ChannelCoolant water{100.0f, 4.18e7f, 6.0e4f, 1.0f, 0.01f};
  ModelBuilder b;
  vChannelOverTriangle(b, 0.5, 0.3, water);
  b.m.elementFilmCoefficient[2] = 1000.0f;
  vAdjustNearPartChannels(b.m);
  EXPECT_NEAR(b.m.elementSize[2], 0.0961, 1e-6);
  EXPECT_NEAR(b.m.elementFilmCoefficient[2] / 1000.0, 0.5 / 0.0961, 1e-4);  // about 5.2
  // Far from the part nothing changes.
  ModelBuilder far;
  vChannelOverTriangle(far, 0.5, 3.0, water);
  vAdjustNearPartChannels(far.m);
  EXPECT_DOUBLE_EQ(far.m.elementSize[2], 0.5);
}

// The example job read through the input stage, then the check stage run to its end.
int iReadAndCheck(CoolJob& job) {
  return job.run([](CoolModel& m) {
    vReadWorkingFiles(m);
    vCheckCoolDataStructure(m);
  });
}

std::string flowRows(int nodes, double celsius) {
  std::string text = std::string(kFlowResultsTitle) + "\n";
  for (int k = 1; k <= nodes; ++k) text += std::to_string(k) + "   " + std::to_string(celsius) + "\n";
  return text;
}

TEST(CoolFlowResults, MeltFloorAtTheEjectTemperatureAndTheCountCheck) {
  {
    // 150 °C everywhere with an eject temperature of 200 °C: every part element takes eject + 0.5 K.
    CoolJob job;
    job.write(".PRC", replacedOnce(testsupport::readFile(job.path(".PRC")), "33007  unit = 2  value = 90",
                                   "33007  unit = 2  value = 200"));
    job.write(".FT2", flowRows(31, 150.0));
    ASSERT_EQ(iReadAndCheck(job), 0) << job.console();
    for (int e = 1; e <= 57; ++e) EXPECT_FLOAT_EQ(job.model.elementFluidTemperature[e], static_cast<float>(200 + 273.15 + 0.5));
  }
  for (const std::string& rows : {flowRows(30, 150.0), replacedOnce(flowRows(31, 150.0), "7   150", "7   nan")}) {
    // One row short, or a temperature that is not finite in row 7: D6002 and the process melt
    // temperature.
    CoolJob job;
    job.write(".FT2", rows);
    ASSERT_EQ(iReadAndCheck(job), 0);
    EXPECT_NE(job.console().find("\n !! Warning D6002 !! Inconsistent part-melt temp."), std::string::npos);
    EXPECT_FLOAT_EQ(job.model.elementFluidTemperature[1], static_cast<float>(230 + 273.15));
  }
}

// Rows of the example's twelve channel-file elements, water at `celsius` and 50 cm³/s.
std::vector<ChannelFlowResult> pipeRows(int count, double celsius) {
  std::vector<ChannelFlowResult> rows;
  for (int k = 1; k <= count; ++k) rows.push_back({k, 50.0, 1000.0, celsius, 4.18e7, 6.0e4, 1.0, 0.01});
  return rows;
}

bool bFiniteFilms(const CoolModel& m) {
  for (int e = 1; e <= m.elementCount; ++e)
    if (m.elementKind[e] == kChannelKind && !(std::isfinite(m.elementFilmCoefficient[e]) && m.elementFilmCoefficient[e] > 0))
      return false;
  return true;
}

TEST(CoolPipeResults, RowsTakenByPositionAndTheirFallbacks) {
  {
    // Rows of 20 and 25 °C: the coolant temperature falls to 293.15 K; the neutral row (10) is skipped.
    CoolJob job;
    std::vector<ChannelFlowResult> rows = pipeRows(12, 25.0);
    rows[2].coolantTemperature = 20.0;
    rows[2].flowRate = 77.0;
    ASSERT_TRUE(bWritePipeResults(job.path(".PI2"), rows));
    ASSERT_EQ(iReadAndCheck(job), 0) << job.console();
    const CoolModel& m = job.model;
    EXPECT_NEAR(m.process.coolantTemperature, 293.15, 1e-4);
    const int first = iFirstChannelElement(m);
    EXPECT_FLOAT_EQ(m.channelCoolant[3].flowRate, 77.0f);
    EXPECT_FLOAT_EQ(m.elementFluidTemperature[first + 2], static_cast<float>(20 + 273.15));
    // Element of line 11 is the tenth stored channel element.
    EXPECT_EQ(m.elementFilePosition[first + 9], m.partElementCount + 11);
    EXPECT_EQ(m.pipeCount, 2);
    EXPECT_EQ(m.pipeInletNode[2], m.partNodeCount + 9);
    EXPECT_TRUE(bFiniteFilms(m));
  }
  {
    // 8 rows for 12 elements: every channel takes the process coolant, with a warning.
    CoolJob job;
    ASSERT_TRUE(bWritePipeResults(job.path(".PI2"), pipeRows(8, 10.0)));
    ASSERT_EQ(iReadAndCheck(job), 0);
    EXPECT_NE(job.console().find("holds 8 rows for 12 channel-file elements"), std::string::npos) << job.console();
    EXPECT_FLOAT_EQ(job.model.channelCoolant[1].flowRate, 100.0f);
    EXPECT_DOUBLE_EQ(job.model.process.coolantTemperature, 298.15);
  }
  {
    // A zero row (no manifold reaches the element) and a nan row: those channels take the
    // process coolant; the film coefficients stay finite.
    CoolJob job;
    std::vector<ChannelFlowResult> rows = pipeRows(12, 30.0);
    rows[0] = {1, 0, 0, 0, 0, 0, 0, 0};
    rows[4].viscosity = std::nan("");
    ASSERT_TRUE(bWritePipeResults(job.path(".PI2"), rows));
    ASSERT_EQ(iReadAndCheck(job), 0) << job.console();
    EXPECT_NE(job.console().find("2 rows of the pipe results file hold no usable coolant"), std::string::npos);
    EXPECT_DOUBLE_EQ(job.model.process.coolantTemperature, 298.15);
    EXPECT_FLOAT_EQ(job.model.channelCoolant[1].flowRate, 100.0f);
    EXPECT_TRUE(bFiniteFilms(job.model));
  }
}

// Every part normal of the example points into the box it encloses (out of the steel).
void vExpectNormalsIntoThePart(const CoolModel& m) {
  const Vec3 centre{2.0, 1.0, 0.1};
  for (int e = 1; e <= m.elementCount; ++e) {
    if (m.elementKind[e] != kPartTriangleKind) continue;
    Vec3 c{};
    for (int k = 0; k < 3; ++k) {
      const int n = m.elementNodes[k][e];
      c = c + (1.0 / 3.0) * Vec3{m.nodeX[n], m.nodeY[n], m.nodeZ[n]};
    }
    const Vec3 n{m.elementNormal[0][e], m.elementNormal[1][e], m.elementNormal[2][e]};
    EXPECT_LT(dot(n, c - centre), 0.0) << "element " << e;
  }
}

TEST(CoolOrientation, NormalsOutOfTheSteelWhateverTheMeshOrder) {
  {
    CoolJob job;
    ASSERT_EQ(iReadAndCheck(job), 0);
    EXPECT_EQ(job.model.invertedElementCount, 0);
    EXPECT_NE(job.console().find(" No. of element for requiring inverse direction= 0\n"), std::string::npos);
    vExpectNormalsIntoThePart(job.model);
  }
  {
    // The same part with inward right-hand normals: all 56 triangles are turned.
    CoolJob job;
    examplejob::ShellShape shape = examplejob::exampleShape();
    for (examplejob::ShapeElement& e : shape.elements)
      if (e.node3 != 0) std::swap(e.node2, e.node3);
    job.write(".PG2", examplejob::geometryFileText(shape, {.correction = 1.0}));
    ASSERT_EQ(iReadAndCheck(job), 0) << job.console();
    EXPECT_EQ(job.model.invertedElementCount, 56);
    vExpectNormalsIntoThePart(job.model);
  }
  {
    // An open cooling surface (one triangle) is reversed as it stands.
    CoolJob job;
    job.write(".CS2", "/* one cooling triangle */\n1 3 1.0 1.0\n1 1 2 3 0.5 0 0 0\n1 0 0 -2 0\n2 4 0 -2 0\n3 0 2 -2 0\n");
    ASSERT_EQ(iReadAndCheck(job), 0) << job.console();
    EXPECT_EQ(job.model.invertedElementCount, 1);
    const int e = job.model.elementCount - 12;
    EXPECT_EQ(job.model.elementKind[e], kCoolingSurfaceKind);
    EXPECT_FLOAT_EQ(job.model.elementNormal[2][e], 1.0f);
  }
}

TEST(CoolOrientation, MouldBoxNormalsPointOutward) {
  CoolJob job;
  ASSERT_EQ(iReadAndCheck(job), 0);
  const CoolModel& m = job.model;
  for (int e = m.elementCount - 11; e <= m.elementCount; ++e) {
    ASSERT_EQ(m.elementKind[e], kMouldExteriorKind);
    Vec3 c{};
    for (int k = 0; k < 3; ++k) {
      const int n = m.elementNodes[k][e];
      c = c + (1.0 / 3.0) * Vec3{m.nodeX[n] - m.centroid[0], m.nodeY[n] - m.centroid[1], m.nodeZ[n] - m.centroid[2]};
    }
    EXPECT_GT(dot(Vec3{m.elementNormal[0][e], m.elementNormal[1][e], m.elementNormal[2][e]}, c), 0.0) << e;
  }
}

}  // namespace

namespace {

// The mould system gathered from the checked example: every element once in equation order,
// part normals into the part's cavity (out of the steel), mould-exterior normals outward,
// channel axes with their radii, and the start values of the check.
TEST(CoolMouldSystemInput, GatheredNormalsMeetTheKernelsContract) {
  CoolJob job;
  ASSERT_EQ(iReadAndCheck(job), 0) << job.console();
  const CoolModel& m = job.model;
  const MouldSystemInput in = mouldSystemInput(m);
  ASSERT_EQ(static_cast<int>(in.elements.size()), m.elementCount);
  EXPECT_EQ(in.meltSideCount, 57);
  const Vec3 partCentre{2.0, 1.0, 0.1};
  Vec3 boxCentre{};
  int exterior = 0;
  for (const BoundaryElement& b : in.elements)
    if (b.kind == kMouldExterior) {
      boxCentre = boxCentre + elementCentroid(b);
      ++exterior;
    }
  ASSERT_EQ(exterior, 12);
  boxCentre = (1.0 / exterior) * boxCentre;
  for (std::size_t i = 0; i < in.elements.size(); ++i) {
    const BoundaryElement& b = in.elements[i];
    EXPECT_EQ(b.number, static_cast<int>(i) + 1);
    EXPECT_NEAR(norm(b.normal), 1.0, 1e-6) << i;
    EXPECT_GT(b.size, 0.0) << i;
    if (b.kind == kPartTriangle) EXPECT_LT(dot(b.normal, elementCentroid(b) - partCentre), 0.0) << i;
    if (b.kind == kMouldExterior) EXPECT_GT(dot(b.normal, elementCentroid(b) - boxCentre), 0.0) << i;
    if (b.kind == kChannel) {
      EXPECT_GT(b.radius, 0.0) << i;
      EXPECT_GT(in.filmCoefficient[i], 0.0) << i;
      EXPECT_NEAR(dot(b.normal, b.node[1] - b.node[0]), b.size, 1e-5) << i;
    }
    if (b.kind == kPartTriangle)
      EXPECT_FLOAT_EQ(in.startWallTemperature[i], static_cast<float>(m.process.coolantTemperature + 10.0));
  }
  EXPECT_DOUBLE_EQ(in.mouldConductivity, 2.9e6);
}

}  // namespace
