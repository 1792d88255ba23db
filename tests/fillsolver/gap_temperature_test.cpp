// The step driver of the gap temperature: upwind convection along a strip, the corners that
// take part, the averaging guards, the gate, link and after-fill rules, and the gas layers of
// a two-material run.
#include "flow/gap_temperature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "heat_fixture.h"

namespace {

// A strip 10 cm long and 1 cm wide along x: nodes 2c + 1 at (c, 0) and 2c + 2 at (c, 1),
// c = 0..10, two triangles per cell.
MeshBuilder strip(double thickness = 0.2) {
  MeshBuilder b;
  for (int c = 0; c <= 10; ++c) {
    b.node(c, 0, 0);
    b.node(c, 1, 0);
  }
  for (int c = 0; c < 10; ++c) {
    const int a = 2 * c + 1;
    b.triangle(a, a + 2, a + 3, thickness);
    b.triangle(a, a + 3, a + 1, thickness);
  }
  return b;
}

// A melt of 1 P without conduction on the mesh of `b`, every element reached while the melt
// still flows, the wall at 400 K: what the convection alone does. Each element has the
// fluidity of the Newtonian melt that the pressure solution gives it: H³ / (3 eta) over the
// half gap H of a triangle, pi R⁴ / (8 eta) for a runner of radius R.
void vConvectionRun(FillRun& run, const MeshBuilder& b, int layers) {
  constexpr double kPi = 3.14159265358979323846;
  HeatMaterial h;
  h.viscosity = 1.0;
  h.conductivity = 0.0;
  vHeatRun(run, b, layers, 400.0, 0.0, h);
  run.state.unfilledNodeCount = 1;
  vMarkAllReached(run);
  const MeshModel& m = run.mesh;
  for (int e = 1; e <= m.elementCount; ++e) {
    const double half = 0.5 * m.thickness[e];
    run.fields.elementFluidity[e] =
        m.node3[e] != 0 ? std::pow(half, 3) / (3.0 * h.viscosity) : kPi * std::pow(half, 4) / (8.0 * h.viscosity);
  }
}

// Melt flowing along a strip down a pressure gradient carries a temperature that falls
// linearly along the flow (500 K at the inlet end, 400 K at the far end). Without
// conduction, each corner's new temperature is a blend of its old one and its element's
// upstream one, so the field stays within its bounds and monotone while the hot melt
// advances; with equal pressures nothing moves.
TEST(GapTemperature, UpwindConvectionIsBoundedAndMonotone) {
  for (bool flowing : {true, false}) {
    SCOPED_TRACE(flowing ? "pressure gradient" : "equal pressures");
    const int n = 5;
    FillRun run;
    vConvectionRun(run, strip(), n);
    SolutionFields& f = run.fields;
    for (int i = 1; i <= 22; ++i) {
      const double x = run.mesh.nodeX[i];
      f.pressure[i] = flowing ? 1e6 - 1e4 * x : 1e6;
      for (int j = 1; j <= n; ++j) f.layerTemperature[j][i] = static_cast<float>(500.0 - 10.0 * x);
    }
    run.state.timeStep = 0.005;
    for (int step = 0; step < 20; ++step) vSolveGapTemperature(run);
    for (int j = 1; j < n; ++j) {
      for (int i = 1; i <= 22; ++i) {
        const double start = 500.0 - 10.0 * run.mesh.nodeX[i];
        if (!flowing) {
          EXPECT_NEAR(f.layerTemperature[j][i], start, 1e-3) << "node " << i << " layer " << j;
          continue;
        }
        // The viscous heating of this slow flow adds well below 0.01 K.
        EXPECT_GE(f.layerTemperature[j][i], start - 1e-3) << "node " << i << " layer " << j;
        EXPECT_LE(f.layerTemperature[j][i], 500.01) << "node " << i << " layer " << j;
        if (i > 2) {
          EXPECT_LE(f.layerTemperature[j][i], f.layerTemperature[j][i - 2] + 1e-3) << "node " << i << " layer " << j;
        }
      }
    }
    if (flowing) {
      // Half way along the strip the mid-plane has warmed markedly, the wall-side layer less.
      EXPECT_GT(f.layerTemperature[1][11], 450.0 + 5.0);
      EXPECT_GT(f.layerTemperature[1][11], f.layerTemperature[n - 1][11]);
      // The bulk temperature weights the fast mid-plane layers: above the plain mean.
      EXPECT_GT(f.bulkTemperature[11], f.averageTemperature[11]);
    }
  }
}

// One step of the convection alone (no conduction) at a Courant number near 1.5 in the core:
// each node's melt takes the implicit upwind step of what flows into it,
// T = (T_old + c T_up) / (1 + c) per layer, with c = (u_mean dt / dx) (u_j / u_col): the melt
// volume delivered in the step over the node's volume, split over the layers by the column's
// speed profile (u_col its trapezoidal gap mean), whatever share of the node's elements feeds
// it. The field falls by 10 K per cm along the flow; the Newtonian melt's fluidity S gives the
// mean speed u_mean = G h² / (12 eta) between plates and G R² / (8 eta) in a runner, and the
// profile u_j = G (H² - z²) / (2 eta), G (R² - r²) / (4 eta) (the shear rate is linear, so its
// trapezoidal integral is exact).
TEST(GapTemperature, EachNodeTakesTheImplicitUpwindStepOfItsInflow) {
  for (const bool runner : {false, true}) {
    SCOPED_TRACE(runner ? "runner chain" : "triangle strip");
    const int n = 5;
    const double viscosity = 1.0, half = 0.1;  // H = R = 0.1 cm
    MeshBuilder b;
    if (runner) {
      for (int c = 0; c <= 10; ++c) b.node(c, 0, 0);
      for (int c = 1; c <= 10; ++c) b.line(c, c + 1, 2.0 * half);
    } else {
      b = strip(2.0 * half);
    }
    FillRun run;
    vConvectionRun(run, b, n);
    SolutionFields& f = run.fields;
    const double G = 1e4, dt = 0.03;
    for (int i = 1; i <= run.mesh.nodeCount; ++i) {
      const double x = run.mesh.nodeX[i];
      f.pressure[i] = 1e6 - G * x;
      for (int j = 1; j <= n; ++j) f.layerTemperature[j][i] = static_cast<float>(500.0 - 10.0 * x);
    }
    run.state.timeStep = dt;
    vSolveGapTemperature(run);
    const double mean = runner ? G * half * half / (8.0 * viscosity) : G * half * half / (3.0 * viscosity);
    std::vector<double> u(n + 1, 0.0);
    double column = 0.0;
    for (int j = 1; j <= n; ++j) {
      const double depth = half * (j - 1) / (n - 1);
      u[j] = G * (half * half - depth * depth) / (runner ? 4.0 : 2.0) / viscosity;
      const double q = (j == 1 || j == n ? 0.5 : 1.0) / (n - 1) * (runner ? 2.0 * (j - 1) / (n - 1) : 1.0);
      column += q * u[j];
    }
    for (int i = 1; i <= run.mesh.nodeCount; ++i) {
      const double x = run.mesh.nodeX[i];
      // The inlet end: no melt enters it. The far end takes the same inflow into the smaller
      // volume of its upstream elements alone, as a front node filling.
      if (x == 0.0 || x == 10.0) continue;
      for (int j = 1; j < n; ++j) {
        const double c = mean * dt / 1.0 * u[j] / column;
        const double old = 500.0 - 10.0 * x;
        EXPECT_NEAR(f.layerTemperature[j][i], (old + c * (old + 10.0)) / (1.0 + c), 0.01)
            << "node " << i << " layer " << j;
      }
    }
  }
}

// Each corner column carries its element's flow, G times the element fluidity S of the
// pressure solution, whatever its own viscosities give: its mean speed is G S / H over a
// triangle's half gap H and G S / (pi R²) over a runner's section of radius R. The fluidity
// is set to twice the Newtonian melt's (H³ / (3 eta), pi R⁴ / (8 eta)), as in an element whose
// other corners are hotter. The column's viscous heating is that of the flow it carries: the
// stress tau = z G (r G / 2 in the runner) times the shear rate of that flow, 2 tau / eta, so
// each layer heats by 2 tau² / eta (within the trapezoidal integration of the profile, 0.4 %
// and 1.6 % on these 9 layers). Without conduction, at the upstream corners (the melt leaves
// them, nothing is carried in) a layer's rise over the step is that heating times
// dt / (rho cp); its own viscosity would give half.
TEST(GapTemperature, CornerColumnsCarryAndDissipateTheElementFlow) {
  constexpr double kPi = 3.14159265358979323846;
  for (const bool runner : {false, true}) {
    SCOPED_TRACE(runner ? "runner" : "triangle");
    const int n = 9;
    const double G = 1e5, size = 0.2, half = 0.1, eta = 10.0, dt = 0.5, start = 450.0;
    HeatMaterial h;
    h.viscosity = eta;
    h.conductivity = 0.0;
    FillRun run;
    vHeatRun(run, runner ? oneRunner(size) : oneTriangle(size), n, start, start, h);
    run.state.unfilledNodeCount = 1;
    run.state.timeStep = dt;
    vMarkAllReached(run);
    SolutionFields& f = run.fields;
    for (int i = 1; i <= run.mesh.nodeCount; ++i) f.pressure[i] = 1e6 - G * run.mesh.nodeX[i];
    const double S = 2.0 * (runner ? kPi * std::pow(half, 4) / (8.0 * eta) : std::pow(half, 3) / (3.0 * eta));
    f.elementFluidity[1] = S;
    vSolveGapTemperature(run);
    const double mean = runner ? G * S / (kPi * half * half) : G * S / half;
    for (int i = 1; i <= run.mesh.nodeCount; ++i) {
      EXPECT_NEAR(f.averageSpeed[i], mean, 1e-5 * mean) << "node " << i;
      if (run.mesh.nodeX[i] != 0.0) continue;
      for (int j = 2; j < n; ++j) {
        const double depth = half * (j - 1) / (n - 1);
        const double tau = runner ? 0.5 * depth * G : depth * G;
        const double rise = dt * tau * (2.0 * tau / eta) / (h.density * h.specificHeat);
        EXPECT_NEAR(f.layerTemperature[j][i] - start, rise, 0.02 * rise + 1e-4) << "node " << i << " layer " << j;
      }
    }
  }
}

// Which nodes receive columns while the melt advances: a triangle corner needs a state of at
// least 1 (front, filled or reached) and the element marked in its list (or an inlet code
// above 1); a node without contribution takes the melt temperature with zero results; after
// the fill every corner takes part.
TEST(GapTemperature, CornersThatTakePartAndTheAveragingGuard) {
  // Triangles 1-2-3 and 2-4-3 on the unit square, a separate triangle 5-6-7.
  MeshBuilder b;
  b.node(0, 0, 0);
  b.node(1, 0, 0);
  b.node(0, 1, 0);
  b.node(1, 1, 0);
  b.node(3, 0, 0);
  b.node(4, 0, 0);
  b.node(3, 1, 0);
  b.triangle(1, 2, 3);
  b.triangle(2, 4, 3);
  b.triangle(5, 6, 7);
  const int n = 4;
  FillRun run;
  vHeatRun(run, b, n, 320.0, 450.0);
  SolutionFields& f = run.fields;
  run.state.unfilledNodeCount = 3;
  f.nodeState[4] = 1;    // front node, but element 2 is not marked there
  f.nodeState[3] = 100;  // reached
  for (int i : {5, 6, 7}) f.nodeState[i] = 100;  // an element reached but not marked
  // Element 1 is marked at nodes 1, 2 and 3; element 2 only at node 2.
  MeshModel& m = run.mesh;
  for (int node : {1, 2, 3})
    for (int& entry : m.nodeElementList.row(node))
      if (entry == 1 || (entry == 2 && node == 2)) entry = -entry;
  run.state.timeStep = 1.0;
  vSolveGapTemperature(run);
  EXPECT_GT(f.activeVolume[1], 0.0);
  EXPECT_DOUBLE_EQ(f.activeVolume[2], 2 * 0.2 * 0.5 / 3);
  EXPECT_DOUBLE_EQ(f.activeVolume[3], 0.2 * 0.5 / 3);  // reached, marked by element 1 only
  EXPECT_EQ(f.activeVolume[4], 0.0);                   // a front node, but not marked
  for (int i : {4, 5}) {
    for (int j = 1; j <= n; ++j) EXPECT_EQ(f.layerTemperature[j][i], 500.0f) << "node " << i << " layer " << j;
    EXPECT_EQ(f.centralTemperature[i], 500.0f);
    EXPECT_EQ(f.bulkTemperature[i], 0.0f);
    EXPECT_EQ(f.averageDensity[i], 0.0f);
    EXPECT_EQ(f.frozenFraction[i], 0.0f);
  }
  // After the fill every corner of an element with a filled node takes part.
  run.state.unfilledNodeCount = 0;
  vSolveGapTemperature(run);
  EXPECT_DOUBLE_EQ(f.activeVolume[3], 2 * 0.2 * 0.5 / 3);
  EXPECT_DOUBLE_EQ(f.activeVolume[4], 0.2 * 0.5 / 3);
}

// After the fill a thermoplastic only cools: a wall hotter than the melt does not warm it.
// Frozen layers (below Tg + 20 K) grow as a column cools towards a cold wall.
TEST(GapTemperature, AfterTheFillLayersOnlyCoolAndFreeze) {
  {
    FillRun run;
    vHeatRun(run, oneTriangle(0.2), 5, 600.0, 450.0);
    run.state.timeStep = 1.0;
    vSolveGapTemperature(run);
    for (int j = 1; j <= 5; ++j) EXPECT_EQ(run.fields.layerTemperature[j][1], 450.0f) << "layer " << j;
  }
  FillRun run;
  vHeatRun(run, oneTriangle(0.2), 9, 320.0, 480.0);
  run.state.timeStep = 0.5;
  std::vector<float> frozen;
  for (int step = 0; step < 60; ++step) {
    const std::vector<float> before = [&] {
      std::vector<float> v;
      for (int j = 1; j <= 9; ++j) v.push_back(run.fields.layerTemperature[j][2]);
      return v;
    }();
    vSolveGapTemperature(run);
    for (int j = 1; j <= 9; ++j) EXPECT_LE(run.fields.layerTemperature[j][2], before[j - 1]);
    frozen.push_back(run.fields.frozenFraction[2]);
  }
  EXPECT_TRUE(std::is_sorted(frozen.begin(), frozen.end()));
  EXPECT_GT(frozen.front(), 0.0f);  // the layer next to the wall freezes in the first step
  EXPECT_LT(frozen.front(), 1.0f);
  EXPECT_EQ(frozen.back(), 1.0f);   // 30 s later the whole gap is below 393 K
}

// Gates hold the melt temperature in every layer while nodes are unfilled, with the gate wall
// temperature on their wall layer (also after the fill). Links pass the layers of the node
// filled earlier (the first on a tie) to the other, and both take the mean node results; a
// node fed only by links whose fill times are below 1e-10 ends at the melt temperature.
TEST(GapTemperature, GateAndLinkRules) {
  // Triangle 1-2-3; links 3-4, 2-5 and 6-7 (type -1); node 6 lies only in its link.
  MeshBuilder b;
  b.node(0, 0, 0);
  b.node(1, 0, 0);
  b.node(0, 1, 0);
  b.node(0, 1.1, 0);
  b.node(1.1, 0, 0);
  b.node(5, 0, 0);
  b.node(5, 1, 0);
  b.triangle(1, 2, 3);
  b.line(3, 4, 0.5, -1);
  b.line(2, 5, 0.5, -1);
  b.line(6, 7, 0.5, -1);
  b.gate(1, 2, 2);
  const int n = 4;
  FillRun run;
  vHeatRun(run, b, n, 320.0, 450.0);
  run.mesh.gateWallTemperature = {340.0, 340.0};
  SolutionFields& f = run.fields;
  f.nodeFillTime[3] = 2.0f, f.nodeFillTime[4] = 1.0f;  // node 4 filled first
  f.nodeFillTime[2] = 3.0f, f.nodeFillTime[5] = 3.0f;  // a tie: node 2 passes to node 5
  run.state.unfilledNodeCount = 2;
  vMarkAllReached(run);
  run.state.timeStep = 1.0;
  vSolveGapTemperature(run);
  for (int j = 1; j < n; ++j) EXPECT_EQ(f.layerTemperature[j][1], 500.0f);
  EXPECT_EQ(f.layerTemperature[n][1], 340.0f);
  EXPECT_EQ(f.layerTemperatureOld[1][1], 500.0f);
  // Node 4 kept its own layers (fed by the link only: melt temperature) and gave them to 3.
  for (int j = 1; j <= n; ++j) {
    EXPECT_EQ(f.layerTemperature[j][4], 500.0f);
    EXPECT_EQ(f.layerTemperature[j][3], 500.0f);
    EXPECT_EQ(f.layerTemperature[j][5], f.layerTemperature[j][2]);
  }
  EXPECT_LT(f.layerTemperature[2][2], 450.0f);  // node 2 cooled in its triangle column
  EXPECT_EQ(f.bulkTemperature[2], f.bulkTemperature[5]);
  EXPECT_EQ(f.shearStress[3], f.shearStress[4]);
  // Node 6: only a link, fill times 0: melt temperature, no other results.
  for (int j = 1; j <= n; ++j) EXPECT_FLOAT_EQ(f.layerTemperature[j][6], 500.0f);
  EXPECT_FLOAT_EQ(f.centralTemperature[6], 500.0f);
  EXPECT_FLOAT_EQ(f.bulkTemperature[6], 500.0f);
  EXPECT_FLOAT_EQ(f.averageTemperature[6], 500.0f);
  EXPECT_EQ(f.averageSpeed[6], 0.0f);
  EXPECT_EQ(f.frozenFraction[6], 0.0f);

  // After the fill the gate keeps its column, except the wall layer.
  run.state.unfilledNodeCount = 0;
  vSolveGapTemperature(run);
  EXPECT_LT(f.layerTemperature[n - 1][1], 500.0f);
  EXPECT_EQ(f.layerTemperature[n][1], 340.0f);
}

// In a two-material run with a gas as second material, every layer whose viscosity falls
// below 0.1 P takes the second melt temperature; the first-material layers are computed.
TEST(GapTemperature, GasLayersTakeTheSecondMeltTemperature) {
  const int n = 5;
  FillRun run;
  vHeatRun(run, oneTriangle(0.2), n, 320.0, 450.0);
  HeatMaterial gas;
  gas.viscosity = 2e-4;
  gas.density = 1e-3;
  vHeatMaterial(run, gas, 2);
  run.process.twoMaterial = 1;
  run.state.secondMaterialActive = 1;
  run.process.meltTemperature[2] = 300.0;
  SolutionFields& f = run.fields;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 2; ++j) f.layerFraction[j][i] = 1.0f;  // gas core in layers 1 and 2
  run.state.timeStep = 0.1;
  vSolveGapTemperature(run);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(f.layerTemperature[1][i], 300.0f);
    EXPECT_EQ(f.layerTemperature[2][i], 300.0f);
    EXPECT_GT(f.layerTemperature[3][i], 320.0f);
    EXPECT_LT(f.layerTemperature[3][i], 450.0f);
  }
}

// Degenerate elements during the fill, with a pressure and a temperature difference between
// their nodes: a triangle of zero area (collinear nodes) and a runner of zero length. Their
// gradient product and advective change would divide by zero; they carry no convection
// instead, and as they hold no volume their nodes end as nodes without contribution, at the
// melt temperature, rather than with a NaN that a zero weight does not remove.
TEST(GapTemperature, DegenerateElementsStayFinite) {
  for (bool runner : {false, true}) {
    SCOPED_TRACE(runner ? "runner of zero length" : "triangle of zero area");
    MeshBuilder b;
    b.node(0, 0, 0);
    b.node(runner ? 0.0 : 1.0, 0, 0);
    if (runner) {
      b.line(1, 2, 0.2);
    } else {
      b.node(2, 0, 0);
      b.triangle(1, 2, 3);
    }
    const int n = 5;
    FillRun run;
    vHeatRun(run, b, n, 320.0, 450.0);
    run.state.unfilledNodeCount = 1;
    vMarkAllReached(run);
    SolutionFields& f = run.fields;
    f.pressure[1] = 2e7;
    for (int j = 1; j <= n; ++j) f.layerTemperature[j][1] = 480.0f;
    run.state.timeStep = 0.1;
    vSolveGapTemperature(run);
    for (int i = 1; i <= 2; ++i) {
      EXPECT_EQ(f.activeVolume[i], 0.0);
      for (int j = 1; j <= n; ++j) EXPECT_EQ(f.layerTemperature[j][i], 500.0f) << "node " << i << " layer " << j;
      EXPECT_TRUE(std::isfinite(f.bulkTemperature[i]));
      EXPECT_TRUE(std::isfinite(f.averageSpeed[i]));
    }
  }
}

}  // namespace
