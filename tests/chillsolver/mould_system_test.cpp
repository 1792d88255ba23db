// The mould system: physics of whole solutions (constant temperature, concentric spheres, the
// heat balance of a part between coolant cavities), the pivots, the right-hand-side update
// with changed coefficients, C2009 and the progress lines, and thread counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "mould_driver.h"
#include "example_job.h"
#include "mould_fixtures.h"
#include "message_capture.h"
#include "test_support.h"

namespace {

using namespace mouldfixtures;

using Capture = MessageCapture;

MouldRunSettings runSettings(bool biCGStab) {
  MouldRunSettings s;
  s.biCGStab = biCGStab;
  s.solver.iterationLimit = 500;
  s.solver.tolerance = biCGStab ? 1e-6 : 1e-8;
  s.solver.gaussSeidelRelaxation = 1;
  s.solver.meltTemperature = 600;
  s.solver.ejectTemperature = 400;
  s.outerTolerance = 1e-4;
  s.outerRelaxation = 1;
  s.outerIterationLimit = 10;
  s.threads = 4;
  return s;
}

MouldRunResult run(const MouldSystemInput& first, const MouldSystemInput& current, bool biCGStab,
                   const QuadratureTables& tables) {
  Capture capture;
  MouldRunSettings s = runSettings(biCGStab);
  s.solver.ambientTemperature = current.ambientTemperature;
  s.solver.coolantTemperature = current.coolantTemperature;
  return vRunMouldSystem(first, current, tables, s, capture.files);
}

double relativeImbalance(const MouldHeatBalance& b) {
  const double in = std::max({std::fabs(b.fromPart), std::fabs(b.fromCoolant), std::fabs(b.fromExterior)});
  return std::fabs(b.fromPart + b.fromCoolant + b.fromExterior) / in;
}

// Every fluid, the ambient air and the start values at one temperature, no part triangle: the
// constant field satisfies every row whatever the kernels' accuracy.
TEST(MouldSystem, ConstantTemperatureIsReturnedByBothSolvers) {
  const QuadratureTables tables = vSetQuadratureTables(4, 4);
  ThinBoxCase c;
  c.cell = 1;
  c.channels = 2;
  c.channelSegments = 4;
  std::vector<BoundaryElement> e = thinBoxModel(c);
  for (BoundaryElement& t : e)
    if (t.kind == kPartTriangle) t.kind = kCoolingSurface;
  const double T0 = 320;
  MouldSystemInput in = mouldInput(e, T0, T0);
  setKind(in, kCoolingSurface, T0, 1e6, T0);
  setKind(in, kChannel, T0, 5e5, T0);
  setKind(in, kMouldExterior, 0, 0, T0);
  for (bool biCGStab : {true, false}) {
    SCOPED_TRACE(biCGStab ? "BiCGSTAB" : "Gauss-Seidel");
    const MouldRunResult r = run(in, in, biCGStab, tables);
    for (float T : r.wallTemperature) ASSERT_NEAR(T, T0, 4 * T0 * 1.2e-7);
  }
}

struct SphereErrors {
  double inner = 0, outer = 0, balance = 0;
};

// Inner radius 1 cm a cooling surface (300 K, h 1e6), outer radius 5 cm the mould exterior
// (h 50000 towards 350 K), steel k 3e6: the conduction solution of the shell.
SphereErrors sphereErrors(int levels, bool biCGStab) {
  const double a = 1, b = 5, hi = 1e6, ho = kMouldExteriorFilmCoefficient, Ti = 300, Tamb = 350;
  const double k = kSteelConductivity, pi = std::numbers::pi;
  const double Q = (Ti - Tamb) / (1 / (4 * pi * a * a * hi) + (1 / a - 1 / b) / (4 * pi * k) + 1 / (4 * pi * b * b * ho));
  const double innerWall = Ti - Q / (4 * pi * a * a * hi), outerWall = Tamb + Q / (4 * pi * b * b * ho);
  EXPECT_NEAR(innerWall, 324.19, 0.005);
  EXPECT_NEAR(outerWall, 330.65, 0.005);
  MouldSystemInput in = mouldInput(concentricSpheres(a, b, levels), Tamb, Ti);
  setKind(in, kCoolingSurface, Ti, hi, Ti);
  setKind(in, kMouldExterior, 0, 0, Tamb);
  const MouldRunResult r = run(in, in, biCGStab, vSetQuadratureTables(4, 13));
  double inner = 0, outer = 0;
  int n = 0;
  for (std::size_t e = 0; e < in.elements.size(); ++e)
    if (in.elements[e].kind == kCoolingSurface) {
      inner += r.wallTemperature[e];
      ++n;
    } else {
      outer += r.wallTemperature[e];
    }
  inner /= n;
  outer /= static_cast<double>(in.elements.size()) - n;
  SphereErrors errors;
  errors.inner = std::fabs(inner - innerWall) / (innerWall - Ti);
  errors.outer = std::fabs(outer - outerWall) / (Tamb - outerWall);
  errors.balance = relativeImbalance(vMouldHeatBalance(in, r.wallTemperature));
  return errors;
}

TEST(MouldSystem, ConcentricSpheresMatchTheConductionSolution) {
  for (bool biCGStab : {true, false}) {
    SCOPED_TRACE(biCGStab ? "BiCGSTAB" : "Gauss-Seidel");
    const SphereErrors coarse = sphereErrors(1, biCGStab), fine = sphereErrors(2, biCGStab);
    std::printf("spheres 80+80: inner %.4f outer %.4f balance %.4f; 320+320: inner %.4f outer %.4f balance %.4f\n",
                coarse.inner, coarse.outer, coarse.balance, fine.inner, fine.outer, fine.balance);
    EXPECT_LT(coarse.inner, 0.015);
    EXPECT_LT(coarse.outer, 0.015);
    EXPECT_LT(coarse.balance, 0.015);
    EXPECT_LT(fine.inner, 0.003);
    EXPECT_LT(fine.outer, 0.003);
    EXPECT_LT(fine.balance, 0.003);
    EXPECT_GT(coarse.outer, 3 * fine.outer);
  }
}

}  // namespace

namespace {

// Melt in the part and runners, coolant in channels and cavities, starts as the input stage sets them.
MouldSystemInput mouldCase(const ThinBoxCase& c, double partFilm = 2e5) {
  MouldSystemInput in = mouldInput(thinBoxModel(c), 298, 300);
  setKind(in, kPartTriangle, 500, partFilm, 310);
  setKind(in, kRunner, 520, 1.5 * partFilm, 300);
  setKind(in, kCoolingSurface, 300, 1e6, 300);
  setKind(in, kChannel, 300, 5e5, 300);
  setKind(in, kMouldExterior, 0, 0, 298);
  return in;
}

TEST(MouldSystem, PivotsFormAPermutation) {
  struct Case {
    const char* name;
    std::vector<int> kinds;
    int meltSideCount;
    std::vector<float> matrix;
    std::vector<int> pivots;
  };
  const Case cases[] = {
      {"a cooling surface inside the range taken by a part row takes its strongest free melt-side column",
       {kPartTriangle, kPartTriangle, kCoolingSurface, kMouldExterior},
       3,
       {1, 2, 3, 9,  //
        1, 1, 0, 0,  // equal magnitudes: the later column
        5, 4, 1, 0,  //
        1, 1, 1, 1},
       {2, 1, 0, 3}},
      {"the rule as given where it is a permutation: runners and the exterior keep their own column",
       {kPartTriangle, kPartTriangle, kRunner, kCoolingSurface, kMouldExterior},
       4,
       {4, 1, 9, 1, 0,  // the runner's column is not a melt-side column
        1, 2, 0, 1, 0,  //
        1, 1, 1, 1, 1,  //
        1, 1, 1, 1, 1,  //
        1, 1, 1, 1, 1},
       {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MouldSystem s;
    s.U = static_cast<int>(c.kinds.size());
    s.kind = c.kinds;
    s.matrix = c.matrix;
    Capture capture;
    vChoosePivotColumns(s, c.meltSideCount, capture.files);
    EXPECT_EQ(s.rowPivotColumn, c.pivots);
  }
  // On a model with runners, channels and cooling surfaces numbered after the channels (some
  // inside 1..meltSideCount, some beyond it).
  ThinBoxCase c;
  c.cell = 1;
  c.channels = 2;
  c.channelSegments = 3;
  c.runnerSegments = 2;
  const MouldSystemInput in = mouldCase(c);
  Capture capture;
  const MouldSystem s = vAssembleInfluenceMatrix(in, vSetQuadratureTables(4, 4), 2, capture.files);
  std::vector<int> count(static_cast<std::size_t>(s.U), 0);
  for (int p : s.rowPivotColumn) ++count[static_cast<std::size_t>(p)];
  for (int e = 0; e < s.U; ++e) {
    EXPECT_EQ(count[static_cast<std::size_t>(e)], 1) << "column " << e;
    if (s.kind[static_cast<std::size_t>(e)] == kPartTriangle) {
      EXPECT_EQ(iEquationSide(s.kind[static_cast<std::size_t>(s.rowPivotColumn[static_cast<std::size_t>(e)])]), 1);
    }
  }
}

TEST(MouldSystem, C2009StopsWithStatusZeroBelowTheCoolantOnly) {
  ThinBoxCase c;
  c.cell = 2;
  c.cavityAbove = false;
  c.runnerSegments = 1;
  const QuadratureTables tables = vSetQuadratureTables(4, 4);
  MouldSystemInput in = mouldCase(c);
  const int runner = static_cast<int>(std::find_if(in.elements.begin(), in.elements.end(),
                                                   [](const BoundaryElement& e) { return e.kind == kRunner; }) -
                                      in.elements.begin());
  in.fluidTemperature[2] = 300;  // equal to the coolant: passes
  in.fluidTemperature[static_cast<std::size_t>(runner)] = 300;
  Capture capture;
  MouldSystem s = vAssembleInfluenceMatrix(in, tables, 1, capture.files);
  struct Case {
    const char* name;
    bool update;
    std::size_t element;
    const char* message;
  };
  const Case cases[] = {
      {"part triangle, first assembly", false, 2,
       "\n !! Error C2009 !!  Polymer-part elm.     3 temp.=  299.99 below Coolant temp. \n"},
      {"runner, update", true, static_cast<std::size_t>(runner), nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    MouldSystemInput below = in;
    below.fluidTemperature[k.element] = 300 - 0.01;
    Capture stopCapture;
    try {
      if (k.update)
        vUpdateRightHandSide(s, below, tables, 1, stopCapture.files);
      else
        vAssembleInfluenceMatrix(below, tables, 1, stopCapture.files);
      ADD_FAILURE() << "no stop";
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.status, 0);
    }
    const std::string expected = k.message ? std::string(k.message)
                                           : "\n !! Error C2009 !!  Polymer-part elm. " +
                                                 std::string(5 - std::to_string(k.element + 1).size(), ' ') +
                                                 std::to_string(k.element + 1) +
                                                 " temp.=  299.99 below Coolant temp. \n";
    EXPECT_EQ(stopCapture.console(), expected);
    EXPECT_EQ(testsupport::readFile(stopCapture.files.reportPath), "<br>" + expected);
  }
}

TEST(MouldSystem, ProgressLinesInTenths) {
  struct Case {
    int innerLevels;
    std::size_t keep;
    int lines;
  };
  // 80 + 20 = 100 elements: ten lines at rows 10, 20, ... 100. Seven elements: step 1, seven lines.
  for (const Case c : {Case{1, 100, 10}, Case{0, 7, 7}}) {
    std::vector<BoundaryElement> e = concentricSpheres(1, 5, c.innerLevels);
    if (c.innerLevels == 1) {
      e.resize(80);
      for (const BoundaryElement& t : kernelfixtures::icosphere(0, 5, kMouldExterior)) e.push_back(t);
      renumber(e);
    }
    e.resize(c.keep);
    MouldSystemInput in = mouldInput(e, 350, 300);
    setKind(in, kCoolingSurface, 300, 1e6, 300);
    ASSERT_EQ(in.elements.size(), c.keep);
    Capture capture;
    vAssembleInfluenceMatrix(in, vSetQuadratureTables(4, 4), 3, capture.files);
    std::string expected;
    for (int k = 1; k <= c.lines; ++k) {
      char line[64];
      std::snprintf(line, sizeof line, "\n   Geometric processing is completed %3d %%\n", 10 * k);
      expected += line;
    }
    EXPECT_EQ(capture.console(), expected);
    EXPECT_EQ(testsupport::readFile(capture.files.logMessagePath), expected);
  }
}

TEST(MouldSystem, BitIdenticalForOneTwoAndEightThreads) {
  ThinBoxCase c;
  c.cell = 0.5;
  c.channels = 2;
  c.channelSegments = 6;
  c.runnerSegments = 4;
  const MouldSystemInput first = mouldCase(c, 2.2e5), current = mouldCase(c, 2e5);
  const QuadratureTables tables = vSetQuadratureTables(4, 13);
  MouldSolverSettings settings;
  settings.iterationLimit = 100;
  settings.tolerance = 1e-6;
  struct Result {
    MouldSystem system;
    std::vector<float> wall;
  };
  std::vector<Result> results;
  for (int threads : {1, 2, 8}) {
    Capture capture;
    Result r;
    r.system = vAssembleInfluenceMatrix(first, tables, threads, capture.files);
    vUpdateRightHandSide(r.system, current, tables, threads, capture.files);
    r.wall = vSolveMoldBiCGStab(r.system, current.startWallTemperature, settings, threads, capture.files).wallTemperature;
    results.push_back(std::move(r));
  }
  for (std::size_t k = 1; k < results.size(); ++k) {
    EXPECT_EQ(results[k].system.matrix, results[0].system.matrix);
    EXPECT_EQ(results[k].system.rightHandSide, results[0].system.rightHandSide);
    EXPECT_EQ(results[k].system.rowScale, results[0].system.rowScale);
    EXPECT_EQ(results[k].system.rowPivotColumn, results[0].system.rowPivotColumn);
    EXPECT_EQ(results[k].wall, results[0].wall);
  }
}

// The update brings the system to the current coefficients: equal to a fresh assembly with
// them (up to single-precision rounding of the rows), so a solution after iteration-1
// coefficients 10 % too high still balances the heat; and the walls do not depend on the
// start values. The mould box in 8 x 8 squares per face (a 12-triangle box of 20 cm carries
// several per cent of quadrature error in its own balance).
TEST(MouldSystem, UpdateFollowsTheCurrentCoefficientsAndHeatBalances) {
  ThinBoxCase c;
  c.cavityAbove = c.cavityBelow = false;
  c.channels = 4;
  c.boxSquares = 8;
  const QuadratureTables tables = vSetQuadratureTables(4, 13);
  const MouldSystemInput current = mouldCase(c, 2e5), first = mouldCase(c, 2.2e5);
  Capture capture;
  MouldSystem updated = vAssembleInfluenceMatrix(first, tables, 4, capture.files);
  vUpdateRightHandSide(updated, current, tables, 4, capture.files);
  const MouldSystem fresh = vAssembleInfluenceMatrix(current, tables, 4, capture.files);
  double worst = 0, worstRhs = 0;
  for (int r = 0; r < fresh.U; ++r) {
    const double s1 = updated.rowScale[static_cast<std::size_t>(r)], s2 = fresh.rowScale[static_cast<std::size_t>(r)];
    for (int col = 0; col < fresh.U; ++col)
      worst = std::max(worst, std::fabs(updated.at(r, col) * s1 - fresh.at(r, col) * s2) / std::max(s1, s2));
    worstRhs = std::max(worstRhs, std::fabs(updated.rightHandSide[static_cast<std::size_t>(r)] * s1 -
                                            fresh.rightHandSide[static_cast<std::size_t>(r)] * s2) /
                                      std::fabs(fresh.rightHandSide[static_cast<std::size_t>(r)] * s2));
  }
  EXPECT_LT(worst, 1e-6);
  EXPECT_LT(worstRhs, 1e-5);

  const MouldRunResult r = run(first, current, true, tables);
  EXPECT_TRUE(r.converged);
  EXPECT_GE(r.outerIterations, 2);
  const MouldHeatBalance balance = vMouldHeatBalance(current, r.wallTemperature);
  std::printf("8 x 8 box, iteration-1 film +10 %%: part %.4e coolant %.4e exterior %.4e erg/s, imbalance %.4f\n",
              balance.fromPart, balance.fromCoolant, balance.fromExterior, relativeImbalance(balance));
  EXPECT_GT(balance.fromPart, 0);
  EXPECT_LT(relativeImbalance(balance), 0.01);

  MouldSystemInput hot = current;
  setKind(hot, kPartTriangle, 500, 2e5, 330);
  const MouldRunResult fromHot = run(hot, hot, true, tables), fromWarm = run(current, current, true, tables);
  double spread = 0;
  for (std::size_t e = 0; e < current.elements.size(); ++e)
    spread = std::max(spread, std::fabs(static_cast<double>(fromHot.wallTemperature[e]) - fromWarm.wallTemperature[e]) /
                                  fromWarm.wallTemperature[e]);
  EXPECT_LT(spread, 1e-5);  // ten times the solver's relative tolerance
}

// The sum rule: on a smooth wall with its normal out of the steel a closed surface's flux
// integrals sum to −1/2 at its own elements (−1 from the enclosing mould box, +1/2 from the
// part); with the part's normals into the steel, −3/2.
TEST(MouldSystem, DiagonalOfPartRowsFollowsTheOrientation) {
  ThinBoxCase c;
  c.cell = 0.25;
  const std::vector<BoundaryElement> outOfSteel = thinBoxModel(c);
  std::vector<BoundaryElement> intoSteel = outOfSteel;
  for (BoundaryElement& e : intoSteel)
    if (e.kind == kPartTriangle) e = reversed(e);
  // The example part (4 x 2 x 0.2 cm in 1 cm cells with its sprue): the 0.7 √A floor exceeds
  // the wall, and the sum still sits nearer −1/2 than −3/2.
  const examplejob::ShellShape shape = examplejob::exampleShape();
  std::vector<BoundaryElement> examplePart;
  using kernelfixtures::shapeNode;
  for (const auto& s : shape.elements)
    if (s.node3 != 0)
      examplePart.push_back(reversed(kernelfixtures::triangle(kPartTriangle, 0, shapeNode(shape, s.node1),
                                                              shapeNode(shape, s.node2), shapeNode(shape, s.node3))));
  for (const auto& s : shape.elements)
    if (s.node3 == 0)
      examplePart.push_back(kernelfixtures::line(kRunner, 0, shapeNode(shape, s.node1), shapeNode(shape, s.node2),
                                                 s.thickness / 2));
  for (const BoundaryElement& t : mouldBox({2, 1, 0.1}, 20)) examplePart.push_back(t);
  renumber(examplePart);
  struct Case {
    const char* name;
    const std::vector<BoundaryElement>* elements;
    int trianglePoints;
    double low, high;
  };
  const Case cases[] = {
      {"normals out of the steel, 13 points", &outOfSteel, 13, -0.65, -0.45},
      {"normals into the steel, 13 points", &intoSteel, 13, -1.55, -1.35},
      {"normals out of the steel, 4 points", &outOfSteel, 4, -0.6, -0.3},
      {"normals into the steel, 4 points", &intoSteel, 4, -1.5, -1.2},
      {"example part, 1 cm cells, 13 points", &examplePart, 13, -1.0, 0.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    MouldSystemInput in = mouldInput(*k.elements, 298, 0);  // every film 0: the diagonal is ΣH
    Capture capture;
    const MouldSystem s = vAssembleInfluenceMatrix(in, vSetQuadratureTables(4, k.trianglePoints), 4, capture.files);
    double lo = 1e9, hi = -1e9;
    for (int r = 0; r < s.U; ++r)
      if (s.kind[static_cast<std::size_t>(r)] == kPartTriangle) {
        const double sumH = static_cast<double>(s.at(r, r)) * s.rowScale[static_cast<std::size_t>(r)];
        lo = std::min(lo, sumH);
        hi = std::max(hi, sumH);
      }
    std::printf("%s: part-row diagonal in [%.4f, %.4f]\n", k.name, lo, hi);
    EXPECT_GE(lo, k.low);
    EXPECT_LE(hi, k.high);
  }
}

// One coolant cavity below the part in a mould box of 6 cm: the far (top) skin runs hotter
// than the cooled one with the normals out of the steel; with them into the steel the two
// skins come out nearly alike.
TEST(MouldSystem, TopSkinHotterThanTheCooledBottom) {
  ThinBoxCase c;
  c.cell = 0.25;
  c.cavityAbove = false;
  c.boxEdge = 6;
  std::vector<double> differences;
  for (bool intoSteel : {false, true}) {
    MouldSystemInput in = mouldCase(c);
    if (intoSteel)
      for (BoundaryElement& e : in.elements)
        if (e.kind == kPartTriangle) e = reversed(e);
    const MouldRunResult r = run(in, in, true, vSetQuadratureTables(4, 13));
    double top = 0, bottom = 0;
    int nTop = 0, nBottom = 0;
    for (std::size_t e = 0; e < in.elements.size(); ++e) {
      if (in.elements[e].kind != kPartTriangle) continue;
      const double z = elementCentroid(in.elements[e]).z;
      if (z > c.lz - 1e-9) {
        top += r.wallTemperature[e];
        ++nTop;
      } else if (z < 1e-9) {
        bottom += r.wallTemperature[e];
        ++nBottom;
      }
    }
    differences.push_back(top / nTop - bottom / nBottom);
  }
  std::printf("one cavity below: top skin above the bottom skin by %.3f K (normals out of the steel), %.3f K (into it)\n",
              differences[0], differences[1]);
  EXPECT_GT(differences[0], 0.3);
  EXPECT_GT(differences[0], 3 * std::fabs(differences[1]));
}

}  // namespace

namespace {

// A cooling-surface triangle whose centroid lies on the surface of two channels, level with a
// rule point of each: the series of those pairs do not settle, and the assembly, with its rows
// on several threads, reports them by file positions in receiver and source order.
TEST(MouldSystem, UnsettledPairsAreReportedInRowOrder) {
  const QuadratureTables tables = vSetQuadratureTables(4, 4);
  const double r = 0.25;
  const BoundaryElement first = kernelfixtures::line(kChannel, 2, {0, 0, 0}, {0, 0, 1}, r);
  const Vec3 y = vQuadraturePoint(tables.line, 2, first.node[0], first.node[1]);
  const Vec3 c = {r, 0, y.z};
  std::vector<BoundaryElement> e = {
      kernelfixtures::triangle(kCoolingSurface, 0, c + Vec3{0.01, -0.02, 0}, c + Vec3{-0.02, 0.01, 0},
                               c + Vec3{0.01, 0.01, 0}),
      first, kernelfixtures::line(kChannel, 0, {2 * r, 0, 0}, {2 * r, 0, 1}, r)};
  for (const BoundaryElement& t : mouldBox({0, 0, 0.5}, 6)) e.push_back(t);
  renumber(e);
  MouldSystemInput in = mouldInput(e, 298, 300);
  setKind(in, kCoolingSurface, 300, 1e6, 300);
  setKind(in, kChannel, 300, 5e5, 300);
  in.filePosition.resize(in.elements.size());
  for (std::size_t k = 0; k < in.filePosition.size(); ++k) in.filePosition[k] = 100 + static_cast<int>(k);
  in.meltSideCount = 1;
  Capture capture;
  vAssembleInfluenceMatrix(in, tables, 8, capture.files);
  std::string warnings;
  const std::string log = testsupport::readFile(capture.files.logMessagePath);
  for (std::size_t at = log.find(" ** Warring"); at != std::string::npos; at = log.find(" ** Warring", at + 1))
    warnings += log.substr(at, log.find('\n', at) + 1 - at);
  EXPECT_EQ(warnings, " ** Warring C2004 **  Hypergeo-funct. did not converge. I=  100  J=  101\n"
                      " ** Warring C2004 **  Hypergeo-funct. did not converge. I=  100  J=  102\n");
}

}  // namespace
