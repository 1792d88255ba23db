// The two-sided mould system: the rows of a triangle in a closed box, what melt-side sources
// put into the matrix (nothing), the closed-surface identity of the box at part centroids,
// C2009, a uniform field as the exact solution, and the physics of a plate between channels
// solved by conjugate gradient squared with the fluxes of the last iterate: faces, and the
// heat the part gives against what channels and exterior take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "cgs_solver.h"
#include "message_capture.h"
#include "mould_fixtures.h"
#include "two_sided_kernels.h"
#include "two_sided_system.h"

namespace {

using namespace mouldfixtures;
using kernelfixtures::line;
using kernelfixtures::triangle;
constexpr double kPi = std::numbers::pi;

// A flat plate lx x ly at height z in nx x ny squares of two triangles, right-hand normal +z.
std::vector<BoundaryElement> plate(double lx, double ly, int nx, int ny, double z = 0) {
  std::vector<BoundaryElement> e;
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j) {
      const Vec3 a{lx * i / nx, ly * j / ny, z}, b{lx * (i + 1) / nx, ly * j / ny, z},
          c{lx * (i + 1) / nx, ly * (j + 1) / ny, z}, d{lx * i / nx, ly * (j + 1) / ny, z};
      e.push_back(triangle(kPartTriangle, 0, a, b, c));
      e.push_back(triangle(kPartTriangle, 0, a, c, d));
    }
  return e;
}

struct Model {
  std::vector<BoundaryElement> elements;
  double melt = 500, partFilm = 2e5, secondFilm = 2e5, runnerFilm = 2e5, channelFilm = 3e6;
  double coolant = 300, ambient = 300, start = 320;
};

TwoSidedSystemInput inputOf(Model m, const TwoSidedNumbering& n) {
  renumber(m.elements);
  TwoSidedSystemInput in;
  in.mould = mouldInput(m.elements, m.ambient, m.coolant);
  setKind(in.mould, kPartTriangle, m.melt, m.partFilm, m.start);
  setKind(in.mould, kRunner, m.melt, m.runnerFilm, m.start);
  setKind(in.mould, kChannel, m.coolant, m.channelFilm, m.start);
  in.secondFilmCoefficient.assign(m.elements.size(), 0.0);
  for (std::size_t e = 0; e < m.elements.size(); ++e)
    if (m.elements[e].kind == kPartTriangle) in.secondFilmCoefficient[e] = m.secondFilm;
  in.wallTemperature.assign(static_cast<std::size_t>(n.U), static_cast<float>(m.start));
  return in;
}

void append(std::vector<BoundaryElement>& to, const std::vector<BoundaryElement>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

TEST(TwoSidedSystem, TriangleInAClosedBox) {
  Model m;
  m.elements = {triangle(kPartTriangle, 0, {0, 0, 0}, {1, 0, 0}, {0.2, 0.9, 0})};
  append(m.elements, mouldBox({0.4, 0.3, 0}, 20, 4));
  m.ambient = 0;  // b = 0 for the box: the flux row's load is the triangle's own
  m.partFilm = 1e5;
  m.secondFilm = 3e5;
  const TwoSidedNumbering n = vNumberTwoSidedEquations(m.elements);
  ASSERT_EQ(n.U, 2 + 192);
  ASSERT_EQ(n.partEquations, 2);
  TwoSidedSystemInput in = inputOf(m, n);
  in.wallTemperature[0] = 350;
  in.wallTemperature[1] = 370;
  const QuadratureTables tables = vSetQuadratureTables(4, 13);
  MessageCapture capture;
  const MouldSystem s = vAssembleTwoSidedSystem(in, n, tables, 2, capture.files);
  const BoundaryElement& t = in.mould.elements[0];
  const double W = dTriangleHypersingularSelf(t) / (4 * kPi);
  const double G = dTriangleSelfInfluence(t) / (4 * kPi);
  const double q1 = (350 - 500) * 1e5 / kSteelConductivity, q2 = (370 - 500) * 3e5 / kSteelConductivity;
  auto value = [&](int r, int c) { return static_cast<double>(s.at(r, c)) * s.rowScale[static_cast<std::size_t>(r)]; };
  EXPECT_NEAR(value(0, 0), -0.5, 1e-6);
  EXPECT_NEAR(value(0, 1), -0.5, 1e-6);
  EXPECT_NEAR(value(1, 0), -W, 1e-6 * std::fabs(W));
  EXPECT_NEAR(value(1, 1), W, 1e-6 * std::fabs(W));
  EXPECT_NEAR(s.rightHandSide[1] * s.rowScale[1], 0.5 * (q2 - q1), 1e-6 * std::fabs(q2 - q1));
  EXPECT_NEAR(s.rightHandSide[0] * s.rowScale[0], G * (q1 + q2), 1e-5 * std::fabs(G * (q1 + q2)));
  // Equal faces add nothing to a box row's coefficients: −H T + H T.
  for (int r = 2; r < n.U; ++r) EXPECT_EQ(s.at(r, 0), -s.at(r, 1)) << r;
  // Both rows of the triangle pivot on its equations.
  EXPECT_EQ(std::min(s.rowPivotColumn[0], s.rowPivotColumn[1]), 0);
  EXPECT_EQ(std::max(s.rowPivotColumn[0], s.rowPivotColumn[1]), 1);
}

TEST(TwoSidedSystem, MeltSidesAreLoadsOnly) {
  Model m;
  m.elements = plate(2, 2, 2, 2);
  m.elements.push_back(line(kRunner, 0, {-0.5, 0, 0}, {-0.5, 2, 0}, 0.2));
  m.elements.push_back(line(kChannel, 0, {-1, 1, 1.5}, {3, 1, 1.5}, 0.3));
  append(m.elements, mouldBox({1, 1, 0}, 12, 1));
  const QuadratureTables tables = vSetQuadratureTables(4, 4);
  const TwoSidedNumbering n = vNumberTwoSidedEquations(m.elements);
  MessageCapture capture;
  const MouldSystem base = vAssembleTwoSidedSystem(inputOf(m, n), n, tables, 1, capture.files);
  Model hotter = m;
  hotter.partFilm *= 3;
  hotter.secondFilm *= 5;
  hotter.runnerFilm *= 7;
  hotter.melt = 560;
  const MouldSystem changed = vAssembleTwoSidedSystem(inputOf(hotter, n), n, tables, 1, capture.files);
  EXPECT_EQ(base.matrix, changed.matrix);  // no a G of a runner or part triangle anywhere
  EXPECT_NE(base.rightHandSide, changed.rightHandSide);
  Model colder = m;
  colder.channelFilm *= 2;  // the channel keeps a G in the matrix
  EXPECT_NE(base.matrix, vAssembleTwoSidedSystem(inputOf(colder, n), n, tables, 1, capture.files).matrix);
}

TEST(TwoSidedSystem, BoxSeenFromPartCentroidsIsAClosedSurface) {
  std::vector<BoundaryElement> e = plate(2, 2, 2, 2, 0.3);
  renumber(e);
  std::vector<BoundaryElement> box = mouldBox({1, 1, 0}, 6, 8);
  for (BoundaryElement& b : box) b.number += 1000;
  const QuadratureTables tables = vSetQuadratureTables(4, 13);
  for (const BoundaryElement& receiver : e) {
    double sum = 0;
    for (const BoundaryElement& source : box) sum += vTwoSidedInfluence(receiver, source, tables).H;
    EXPECT_NEAR(sum, -1.0, 1e-3) << receiver.number;
  }
}

TEST(TwoSidedSystem, MeltBelowTheCoolantStopsWithStatusZero) {
  Model m;
  m.elements = plate(1, 1, 1, 1);
  append(m.elements, mouldBox({0.5, 0.5, 0}, 10, 1));
  const TwoSidedNumbering n = vNumberTwoSidedEquations(m.elements);
  const QuadratureTables tables = vSetQuadratureTables(4, 4);
  TwoSidedSystemInput in = inputOf(m, n);
  in.mould.fluidTemperature[1] = 300 - 0.01;
  MessageCapture capture;
  try {
    vAssembleTwoSidedSystem(in, n, tables, 1, capture.files);
    ADD_FAILURE() << "no stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.status, 0);
  }
  EXPECT_EQ(capture.console(), "\n !! Error C2009 !!  Polymer-part elm.     2 temp.=  299.99 below Coolant temp. \n");
  in.mould.fluidTemperature[1] = 300;
  MessageCapture passes;
  EXPECT_NO_THROW(vAssembleTwoSidedSystem(in, n, tables, 1, passes.files));
}

// A plate 0.25 cm triangles between channels: the assembly, then solves with the fluxes of the
// last iterate until the walls settle. Returns the wall temperatures of the faces (and, in
// `settled`, the walls of every equation and the fluxes' walls of the last solve).
struct Faces {
  std::vector<float> T1, T2;
};
struct Settled {
  TwoSidedNumbering n;
  TwoSidedSystemInput lastFluxes;  // the walls the last solve's melt-side fluxes came from
  std::vector<float> wall;         // the last solve
};
Faces settle(const Model& m, int threads = 2, Settled* settled = nullptr) {
  const TwoSidedNumbering n = vNumberTwoSidedEquations(m.elements);
  TwoSidedSystemInput in = inputOf(m, n);
  const QuadratureTables tables = vSetQuadratureTables(4, 13);
  MessageCapture capture;
  MouldSystem s = vAssembleTwoSidedSystem(in, n, tables, threads, capture.files);
  MouldSolverSettings settings;
  settings.iterationLimit = 500;
  settings.tolerance = 1e-8;
  settings.meltTemperature = m.melt;
  settings.ejectTemperature = 400;
  settings.ambientTemperature = m.ambient;
  settings.coolantTemperature = m.coolant;
  for (int outer = 0; outer < 8; ++outer) {
    if (outer > 0) vUpdateTwoSidedRightHandSide(s, in, n, tables, threads, capture.files);
    const MouldSolveResult r =
        vSolveMoldConjugateGradientSquared(s, in.wallTemperature, settings, n.partEquations, threads, capture.files);
    if (settled && outer == 7) *settled = {n, in, r.wallTemperature};
    in.wallTemperature = r.wallTemperature;
  }
  Faces f;
  for (std::size_t e = 0; e < m.elements.size(); ++e)
    if (m.elements[e].kind == kPartTriangle) {
      f.T1.push_back(in.wallTemperature[static_cast<std::size_t>(n.first[e])]);
      f.T2.push_back(in.wallTemperature[static_cast<std::size_t>(n.second[e])]);
    }
  return f;
}

Model plateBetween(bool above, bool below, double coolant = 300) {
  Model m;
  m.coolant = coolant;
  m.ambient = 300;
  m.start = coolant + 20;
  m.elements = plate(2, 1, 8, 4);
  for (BoundaryElement& t : m.elements) t = reversed(t);  // normals down: face 1 is the upper half
  for (int k = 0; k < 2; ++k) {
    const double y = 0.25 + 0.5 * k;
    for (int s = 0; s < 16; ++s) {
      const double x0 = -3 + 0.5 * s, x1 = x0 + 0.5;  // wall to wall of the box, 0.5 cm segments
      if (above) m.elements.push_back(line(kChannel, 0, {x0, y, 0.8}, {x1, y, 0.8}, 0.2));
      if (below) m.elements.push_back(line(kChannel, 0, {x0, y, -0.8}, {x1, y, -0.8}, 0.2));
    }
  }
  append(m.elements, mouldBox({1, 0.5, 0}, 8, 2));
  return m;
}

TEST(TwoSidedSystem, PlateBetweenChannels) {
  const Faces mirror = settle(plateBetween(true, true));
  for (std::size_t e = 0; e < mirror.T1.size(); ++e) {
    EXPECT_NEAR(mirror.T1[e], mirror.T2[e], 0.01) << e;
    EXPECT_GT(mirror.T1[e], 300);
    EXPECT_LT(mirror.T1[e], 500);
  }
  // Channels above only, on the side of face 1: face 1 is the colder.
  const Faces one = settle(plateBetween(true, false));
  for (std::size_t e = 0; e < one.T1.size(); ++e) EXPECT_LT(one.T1[e], one.T2[e]) << e;
  // A warmer coolant warms every face; the same bits on one and four threads.
  const Faces warmer = settle(plateBetween(true, true, 320));
  for (std::size_t e = 0; e < warmer.T1.size(); ++e) {
    EXPECT_GT(warmer.T1[e], mirror.T1[e]) << e;
    EXPECT_GT(warmer.T2[e], mirror.T2[e]) << e;
  }
  const Faces four = settle(plateBetween(true, false), 4);
  EXPECT_EQ(four.T1, one.T1);
  EXPECT_EQ(four.T2, one.T2);
}

// Every temperature equal (melt, coolant, ambient, start) and so no flux anywhere: the uniform
// field solves every row, so the solve (dense LU on the stored rows) gives it back on every
// face, channel and box element; with channels from box wall to box wall and a runner.
TEST(TwoSidedSystem, UniformTemperatureIsTheSolution) {
  Model m = plateBetween(true, true);
  m.elements.insert(m.elements.begin() + 64, line(kRunner, 0, {-0.5, 0, 0}, {-0.5, 1, 0}, 0.1));
  m.melt = m.coolant = m.ambient = m.start = 300;
  const TwoSidedNumbering n = vNumberTwoSidedEquations(m.elements);
  const QuadratureTables tables = vSetQuadratureTables(4, 13);
  MessageCapture capture;
  const MouldSystem s = vAssembleTwoSidedSystem(inputOf(m, n), n, tables, 2, capture.files);
  const std::vector<double> T = luSolve(s);
  for (int q = 0; q < n.U; ++q) EXPECT_NEAR(T[static_cast<std::size_t>(q)], 300, 1e-3) << q;
}

// Steady heat balance of a plate of 0.25 cm triangles in a box of 8 x 8 squares per face: the
// heat the part gives through both faces (h (F − W) A on the walls of the last solve's fluxes)
// is what the exterior (50000 (T − ambient) A) and the channels (h (T − T_coolant) 2π r L)
// take; without channels and with two rows of them on either side.
TEST(TwoSidedSystem, HeatThePartGivesTheChannelsAndTheExteriorTake) {
  for (bool channels : {false, true}) {
    Model m = plateBetween(channels, channels);
    m.elements.resize(m.elements.size() - 48);  // the 2 x 2 box
    append(m.elements, mouldBox({1, 0.5, 0}, 8, 8));
    Settled last;
    settle(m, 2, &last);
    const MouldSystemInput& in = last.lastFluxes.mould;
    double part = 0, taken = 0;
    for (std::size_t e = 0; e < in.elements.size(); ++e) {
      const BoundaryElement& b = in.elements[e];
      const std::size_t q1 = static_cast<std::size_t>(last.n.first[e]);
      if (b.kind == kPartTriangle) {
        const std::size_t q2 = static_cast<std::size_t>(last.n.second[e]);
        part += b.size * (in.filmCoefficient[e] * (in.fluidTemperature[e] - last.lastFluxes.wallTemperature[q1]) +
                          last.lastFluxes.secondFilmCoefficient[e] *
                              (in.fluidTemperature[e] - last.lastFluxes.wallTemperature[q2]));
      } else if (b.kind == kMouldExterior) {
        taken += b.size * kMouldExteriorFilmCoefficient * (last.wall[q1] - in.ambientTemperature);
      } else if (b.kind == kChannel) {
        taken += 2 * kPi * b.radius * b.size * in.filmCoefficient[e] * (last.wall[q1] - in.fluidTemperature[e]);
      }
    }
    EXPECT_GT(part, 0);
    EXPECT_NEAR(taken / part, 1.0, 0.03) << "channels " << channels << ": part " << part << ", taken " << taken;
  }
}

// 3436 equations of a 10 x 5 cm plate of 0.25 cm cells between four channels, near 300 K: one
// unit in the last place of a float there is 3e-5 K, so the iterate's resolution Σ (ε x)² is
// 5.6e-6 K². Asked for a summed squared change of 1e-8 K², which float vectors cannot show, the
// solve ends once its change is at that resolution: before the limit, without C2003, on the
// walls of a solve that meets 1e-6 K².
TEST(TwoSidedSystem, SolveOfThousandsOfEquationsEndsAtTheIteratesResolution) {
  const std::vector<BoundaryElement> e = twoSidedPlateModel(0.25);
  const TwoSidedNumbering n = vNumberTwoSidedEquations(e);
  ASSERT_EQ(n.U, 3436);
  TwoSidedSystemInput in = twoSidedPlateInput(e, n);
  MessageCapture capture;
  const MouldSystem s = vAssembleTwoSidedSystem(in, n, vSetQuadratureTables(4, 4), 4, capture.files);
  MouldSolverSettings settings = twoSidedPlateSolver();
  settings.tolerance = 1e-8;
  const MouldSolveResult r =
      vSolveMoldConjugateGradientSquared(s, in.wallTemperature, settings, n.partEquations, 4, capture.files);
  EXPECT_FALSE(r.limitReached);
  EXPECT_LT(r.iterations, 500);
  EXPECT_GT(r.factor, 1e-8);  // the plain rule alone would have gone on
  EXPECT_EQ(capture.console().find("C2003"), std::string::npos);
  // The same walls as the solve asked for 1e-6 K², which it meets.
  settings.tolerance = 1e-6;
  const MouldSolveResult plain =
      vSolveMoldConjugateGradientSquared(s, in.wallTemperature, settings, n.partEquations, 4, capture.files);
  for (int q = 0; q < n.U; ++q)
    EXPECT_NEAR(r.wallTemperature[static_cast<std::size_t>(q)], plain.wallTemperature[static_cast<std::size_t>(q)], 1e-3)
        << q;
}

}  // namespace
