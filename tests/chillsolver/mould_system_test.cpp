// The mould system: physics of whole solutions (constant temperature, concentric spheres, the
// heat balance of a part between coolant cavities), the pivots, the right-hand-side update
// with changed coefficients, C2009 and the progress lines, and thread counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "mould_driver.h"
#include "mould_fixtures.h"
#include "test_support.h"

namespace {

using namespace mouldfixtures;

struct Capture {
  testsupport::TempDir dir;
  MessageFiles files;
  Capture() {
    files.logMessagePath = dir.file("job.CLG2");
    files.reportPath = dir.file("job.CD2");
    files.console = std::tmpfile();
  }
  ~Capture() { std::fclose(files.console); }
  std::string console() {
    std::fflush(files.console);
    std::rewind(files.console);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, files.console)) > 0;) text.append(buffer, n);
    return text;
  }
};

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
