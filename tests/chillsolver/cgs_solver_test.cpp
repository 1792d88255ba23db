// The conjugate-gradient-squared solve on the 3436 equations of the 10 x 5 cm plate between
// four channels, driven through outer iterations as cool does (fluxes of the last walls, the
// outer test at 0.01). Near the solution a float recursive residual is rounding noise; the
// solve must not hand back walls worse than those it started from.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cgs_solver.h"
#include "message_capture.h"
#include "mould_fixtures.h"
#include "two_sided_system.h"

namespace {

using namespace mouldfixtures;

// |b − A x| in double on the stored coefficients.
double trueResidual(const MouldSystem& s, const std::vector<float>& x) {
  double norm = 0;
  for (int r = 0; r < s.U; ++r) {
    double sum = s.rightHandSide[static_cast<std::size_t>(r)];
    for (int c = 0; c < s.U; ++c) sum -= static_cast<double>(s.at(r, c)) * x[static_cast<std::size_t>(c)];
    norm += sum * sum;
  }
  return std::sqrt(norm);
}

// The first two solves of the outer iteration (the second starts from walls near the
// solution) end on walls whose true residual is at most that of their start; the second gives
// the same bits on 1, 4 and 8 threads.
TEST(ConjugateGradientSquared, PlateSolvesNeverEndWorseThanTheirStart) {
  const std::vector<BoundaryElement> e = twoSidedPlateModel(0.25);
  const TwoSidedNumbering n = vNumberTwoSidedEquations(e);
  ASSERT_EQ(n.U, 3436);
  TwoSidedSystemInput in = twoSidedPlateInput(e, n);
  const QuadratureTables tables = vSetQuadratureTables(4, 4);
  MessageCapture capture;
  MouldSystem s = vAssembleTwoSidedSystem(in, n, tables, 4, capture.files);
  const MouldSolverSettings settings = twoSidedPlateSolver();
  for (int outer = 1; outer <= 2; ++outer) {
    vUpdateTwoSidedRightHandSide(s, in, n, tables, 4, capture.files);
    const MouldSolveResult r =
        vSolveMoldConjugateGradientSquared(s, in.wallTemperature, settings, n.partEquations, 4, capture.files);
    EXPECT_LE(trueResidual(s, r.wallTemperature), trueResidual(s, in.wallTemperature))
        << "outer iteration " << outer << ", " << r.iterations << " steps";
    if (outer == 2)
      for (int threads : {1, 8}) {
        const MouldSolveResult other = vSolveMoldConjugateGradientSquared(s, in.wallTemperature, settings,
                                                                          n.partEquations, threads, capture.files);
        EXPECT_EQ(other.wallTemperature, r.wallTemperature) << threads << " threads";
        EXPECT_EQ(other.iterations, r.iterations) << threads << " threads";
      }
    vMoldMeltConvergence(r.wallTemperature, in.wallTemperature, 0.01, 1.0, capture.files);
  }
}

}  // namespace
