// Conduction across the gap against solutions anyone can check: the discrete eigenmodes of
// the implicit column, the series solution of a cooling slab, the Bessel decay of a runner,
// and the wall temperature as the steady state of every column, two layers included.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "flow/gap_temperature.h"
#include "heat_fixture.h"

namespace {

constexpr double kWall = 320.0, kStart = 470.0;

// Every node of a triangle column, during the fill (elements marked as reached, no gate) and
// after it, starts in the cosine mode T = Tw + c cos((j - 1) theta), theta = pi / (2 (n - 1)),
// which is zero on the wall and even about the mid-plane. One backward-Euler step with
// F = alpha dt / dz² multiplies it by exactly 1 / (1 + 4 F sin²(theta / 2)).
TEST(GapConduction, CosineModeDecaysByTheDiscreteEigenvalue) {
  for (int n = 2; n <= 16; ++n) {
    for (bool filling : {true, false}) {
      SCOPED_TRACE(testing::Message() << n << " layers, " << (filling ? "filling" : "after the fill"));
      FillRun run;
      const HeatMaterial h;
      vHeatRun(run, oneTriangle(0.2), n, kWall, kStart, h);
      if (filling) {
        run.state.unfilledNodeCount = 1;
        vMarkAllReached(run);
      }
      const double H = 0.1, dz = H / (n - 1), theta = std::numbers::pi / (2.0 * (n - 1)), c = 150.0;
      const double F = 0.7 + 0.1 * n;  // a different Fourier number for each column
      run.state.timeStep = F * dz * dz / h.diffusivity();
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= n; ++j)
          run.fields.layerTemperature[j][i] = static_cast<float>(kWall + c * std::cos((j - 1) * theta));
      vSolveGapTemperature(run);
      const double s = std::sin(0.5 * theta);
      const double factor = 1.0 / (1.0 + 4.0 * F * s * s);
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= n; ++j)
          EXPECT_NEAR(run.fields.layerTemperature[j][i], kWall + factor * c * std::cos((j - 1) * theta), 2e-4)
              << "node " << i << " layer " << j;
    }
  }
}

// A slab of half thickness H at T0 whose walls drop to Tw:
//   T = Tw + (T0 - Tw) sum 4 (-1)^k / ((2k + 1) pi) cos((2k + 1) pi z / 2H) exp(-alpha (2k + 1)² pi² t / 4H²).
TEST(GapConduction, SlabMatchesTheSeriesSolution) {
  const int n = 16;
  const double H = 0.1, dz = H / (n - 1);
  FillRun run;
  const HeatMaterial h;
  vHeatRun(run, oneTriangle(2 * H), n, kWall, kStart, h);
  run.state.timeStep = 0.005;
  const double alpha = h.diffusivity();
  double t = 0.0;
  for (double checkAt : {0.5, 2.0, 6.0}) {
    while (t < checkAt - 1e-9) {
      vSolveGapTemperature(run);
      t += run.state.timeStep;
    }
    for (int j = 1; j <= n; ++j) {
      const double z = (j - 1) * dz;
      double series = 0.0;
      for (int k = 0; k < 400; ++k) {
        const double q = (2 * k + 1) * std::numbers::pi;
        series += 4.0 * (k % 2 == 0 ? 1.0 : -1.0) / q * std::cos(q * z / (2 * H)) * std::exp(-alpha * q * q * t / (4 * H * H));
      }
      const double exact = kWall + (kStart - kWall) * series;
      EXPECT_NEAR(run.fields.layerTemperature[j][2], exact, 0.003 * (kStart - kWall)) << "t " << t << " layer " << j;
    }
  }
}

// A runner of radius R cooling at its wall: at late times the centre excess decays like
// exp(-alpha lambda1² t / R²), lambda1 = 2.40483 the first zero of J0. The implicit step
// multiplies the late mode by 1 / (1 + mu dt), so mu follows from two successive steps.
TEST(GapConduction, RunnerCentreDecaysAtTheBesselRate) {
  const int n = 16;
  const double R = 0.1;
  FillRun run;
  const HeatMaterial h;
  vHeatRun(run, oneRunner(2 * R), n, kWall, kStart, h);
  run.state.timeStep = 0.05;
  for (int step = 0; step < 100; ++step) vSolveGapTemperature(run);
  const double before = run.fields.layerTemperature[1][1] - kWall;
  vSolveGapTemperature(run);
  const double after = run.fields.layerTemperature[1][1] - kWall;
  const double mu = (before / after - 1.0) / run.state.timeStep;
  const double lambda1 = 2.404825557695773;
  EXPECT_NEAR(mu, h.diffusivity() * lambda1 * lambda1 / (R * R), 0.005 * mu);
  EXPECT_FLOAT_EQ(run.fields.layerTemperature[1][2], run.fields.layerTemperature[1][1]);
}

// Without heating every column ends at the wall temperature, including the two-layer column
// of the shell build (one unknown that is both the mirror row and the wall row) and a runner.
TEST(GapConduction, SteadyStateIsTheWallTemperature) {
  for (int n : {2, 3, 9}) {
    for (bool runner : {false, true}) {
      SCOPED_TRACE(testing::Message() << n << " layers, " << (runner ? "runner" : "triangle"));
      FillRun run;
      vHeatRun(run, runner ? oneRunner(0.2) : oneTriangle(0.2), n, kWall, kStart);
      run.state.timeStep = 200.0;
      for (int step = 0; step < 20; ++step) vSolveGapTemperature(run);
      for (int j = 1; j <= n; ++j) EXPECT_NEAR(run.fields.layerTemperature[j][1], kWall, 1e-3) << "layer " << j;
      EXPECT_NEAR(run.fields.averageTemperature[1], kWall, 1e-3);
    }
  }
}

}  // namespace
