// Heat sources of the gap columns against their steady conduction profiles: viscous heating
// of a Newtonian melt under a constant pressure gradient G in a gap and a runner, the heat of
// a constant-rate cure, and the valve gate that switches viscous heating off.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/element_heat_balance.h"
#include "flow/gap_temperature.h"
#include "heat_fixture.h"
#include "model/model_allocation.h"

namespace {

constexpr double kWall = 320.0;

// During the fill, a melt of viscosity eta under G (pressure 1e7 - G x on the triangle,
// every node at the same column so that no heat is convected), stepped to its steady state.
FillRun heatedTriangle(int n, double G, const HeatMaterial& h) {
  FillRun run;
  vHeatRun(run, oneTriangle(0.2), n, kWall, kWall, h);
  run.state.unfilledNodeCount = 1;
  vMarkAllReached(run);
  run.fields.pressure[1] = run.fields.pressure[3] = 1e7;
  run.fields.pressure[2] = 1e7 - G;
  run.state.timeStep = 100.0;
  for (int step = 0; step < 20; ++step) vSolveGapTemperature(run);
  return run;
}

// Steady state of lambda T'' + eta (z G / eta)² = 0, T'(0) = 0, T(H) = Tw:
// T = Tw + K (H⁴ - z⁴), K = G² / (12 lambda eta). The implicit column reproduces it up to
// its second-order term: on the grid z_j it is exactly Tw + K ((H⁴ - z⁴) - dz² (H² - z²)).
TEST(ViscousHeating, NewtonianGapReachesTheQuarticProfile) {
  HeatMaterial h;
  h.viscosity = 100.0;
  const double G = 3e6, H = 0.1;
  const double K = G * G / (12.0 * h.conductivity * h.viscosity);
  for (int n : {2, 3, 9, 16}) {
    SCOPED_TRACE(testing::Message() << n << " layers");
    FillRun run = heatedTriangle(n, G, h);
    const double dz = H / (n - 1);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= n; ++j) {
        const double z = (j - 1) * dz;
        const double grid = kWall + K * ((H * H * H * H - z * z * z * z) - dz * dz * (H * H - z * z));
        EXPECT_NEAR(run.fields.layerTemperature[j][i], grid, 2e-3) << "node " << i << " layer " << j;
        if (n == 16) {
          EXPECT_NEAR(run.fields.layerTemperature[j][i], kWall + K * (H * H * H * H - z * z * z * z),
                      0.005 * K * H * H * H * H);
        }
      }
    // Wall shear stress H G and rate H G / eta are the largest of the column.
    EXPECT_NEAR(run.fields.shearStress[2], H * G, 1e-6 * H * G);
    EXPECT_NEAR(run.fields.shearRate[2], H * G / h.viscosity, 1e-6 * H * G / h.viscosity);
    if (n == 16) {
      // Mean of u = G (H² - z²) / (2 eta) over the half gap: G H² / (3 eta).
      EXPECT_NEAR(run.fields.averageSpeed[2], G * H * H / (3 * h.viscosity), 0.002 * G * H * H / (3 * h.viscosity));
    }
  }
}

// Runner: lambda (1/r)(r T')' + eta (r G / 2 eta)² = 0 gives T = Tw + G² (R⁴ - r⁴) / (64 lambda eta).
TEST(ViscousHeating, NewtonianRunnerReachesTheQuarticProfile) {
  HeatMaterial h;
  h.viscosity = 100.0;
  const int n = 16;
  const double G = 1e7, R = 0.1, dr = R / (n - 1);
  FillRun run;
  vHeatRun(run, oneRunner(2 * R), n, kWall, kWall, h);
  run.state.unfilledNodeCount = 1;
  vMarkAllReached(run);
  run.fields.pressure[1] = 2e7;
  run.fields.pressure[2] = 2e7 - G;  // length 1 cm
  run.state.timeStep = 100.0;
  for (int step = 0; step < 20; ++step) vSolveGapTemperature(run);
  const double rise = G * G * R * R * R * R / (64.0 * h.conductivity * h.viscosity);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= n; ++j) {
      const double r = (j - 1) * dr;
      EXPECT_NEAR(run.fields.layerTemperature[j][i], kWall + rise * (1.0 - std::pow(r / R, 4)), 0.01 * rise)
          << "node " << i << " layer " << j;
    }
  EXPECT_NEAR(run.fields.shearStress[1], R * G / 2, 1e-6 * R * G);
}

// A thermoset curing at the constant rate A (cure model 6 with m = n = 0 and no activation)
// releases 2e8 A erg/(cm³ s): T = Tw + 2e8 A (H² - z²) / (2 lambda), which the column
// reproduces exactly (a quadratic). The cure coupling sets the start-of-step table.
TEST(ViscousHeating, CureHeatGivesTheParabola) {
  const int n = 6;
  const double H = 0.1, dz = H / (n - 1), rate = 1.0;
  FillRun run;
  HeatMaterial h;
  vHeatRun(run, oneTriangle(2 * H), n, kWall, kWall, h);
  run.material.materialKind = 2;
  run.material.cureModel[1] = 6;
  run.material.cureCoef[1] = {0, 0.0, 0.0, rate, 0.0, 0.0, 0.0};
  vAllocateThermosetArrays(run);
  run.state.timeStep = 100.0;
  SolutionFields& f = run.fields;
  for (int step = 0; step < 20; ++step) {
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= n; ++j) f.layerTemperatureOld[j][i] = f.layerTemperature[j][i];
    vSolveGapTemperature(run);
  }
  for (int j = 1; j <= n; ++j) {
    const double z = (j - 1) * dz;
    EXPECT_NEAR(f.layerTemperature[j][1], kWall + 2e8 * rate * (H * H - z * z) / (2 * h.conductivity), 2e-3) << "layer " << j;
  }
  EXPECT_EQ(run.material.workSpecificHeat, 0.0);  // the shared working values stay untouched
}

// A valve gate (|code| above 5) at the first or second node of an element switches its
// viscous heating off while the fill percentage lies outside both of the node's open
// windows; the second node decides when both are valve gates. One step from the wall
// temperature under G: a heated column rises above the wall temperature, an unheated one
// stays at it.
TEST(ViscousHeating, ClosedValveGateStopsTheHeating) {
  struct Case {
    int code1, code2;
    double fillPercent;
    int closed;
  };
  // Node 1 is open in 0..40 % and 70..100 %; node 2 (when a valve) only in 45..55 %.
  const Case cases[] = {{6, 0, 20.0, 0}, {6, 0, 50.0, 1}, {6, 0, 80.0, 0}, {5, 0, 50.0, 0},
                        {-6, 0, 50.0, 1}, {6, 6, 50.0, 0}, {6, 6, 20.0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "codes " << c.code1 << ", " << c.code2 << " at " << c.fillPercent << " %");
    HeatMaterial h;
    h.viscosity = 100.0;
    FillRun run;
    vHeatRun(run, oneTriangle(0.2), 5, kWall, kWall, h);
    MeshModel& m = run.mesh;
    m.gateNodeCode[1] = c.code1;
    m.gateWindowStart1[1] = 0, m.gateWindowEnd1[1] = 40, m.gateWindowStart2[1] = 70, m.gateWindowEnd2[1] = 100;
    m.gateNodeCode[2] = c.code2;
    m.gateWindowStart1[2] = 45, m.gateWindowEnd1[2] = 55;
    run.state.fillFraction = c.fillPercent / 100.0;
    run.state.unfilledNodeCount = 1;
    vMarkAllReached(run);
    run.fields.pressure[1] = run.fields.pressure[3] = 1e7;
    run.fields.pressure[2] = 1e7 - 3e6;
    run.state.timeStep = 1.0;
    vSolveGapTemperature(run);
    EXPECT_EQ(run.fields.closedValveFlag[1], c.closed);
    if (c.closed == 1) {
      EXPECT_NEAR(run.fields.averageTemperature[3], kWall, 1e-3);
    } else {
      EXPECT_GT(run.fields.averageTemperature[3], kWall + 1.0);
    }
  }
}

}  // namespace
