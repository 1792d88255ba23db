// The pressure-like scalar system: a linear-triangle Laplacian on a plate, whose nodal
// solution is exact for linear and quadratic fields (the element equations reduce to the
// five-point difference star there, which differentiates quadratics exactly).
#include "linear_systems.h"
#include "solve_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr int kNx = 24;
constexpr int kNy = 17;
constexpr double kH = 0.05;

struct ExactField {
  const char* name;
  double (*u)(double, double);
  double source;  // -laplace(u)
};

const ExactField kFields[] = {
    {"linear", [](double x, double y) { return 1.0 + 2.0 * x + 3.0 * y; }, 0.0},
    {"quadratic", [](double x, double y) { return x * x + 2.0 * y * y - x * y; }, -6.0},
};

double largestError(const fixture::RowSystem& s, const ExactField& field) {
  double worst = 0.0;
  for (int row = 1; row <= s.n; ++row) {
    const double exact = field.u(fixture::plateX(row, kNx, kH), fixture::plateY(row, kNx, kH));
    worst = std::max(worst, std::fabs(s.solution[row] - exact));
  }
  return worst;
}

TEST(SamgPlateLaplacian, ExactFieldsReproducedToSolverTolerance) {
  for (const ExactField& field : kFields) {
    SCOPED_TRACE(field.name);
    fixture::RowSystem s = fixture::plateLaplacian(kNx, kNy, kH, field.u, field.source);
    SparseSystem view = s.view();
    ASSERT_EQ(iSolveWithSamg(view), 0);
    expectSolvedWith("cg", true);
    EXPECT_LE(samgLastSolveReport().iterations, 15);  // multigrid: a handful of cycles
    EXPECT_LT(largestError(s, field), 1e-6);
  }
}

// Solves through SAMG directly (0-based arrays, as the kit takes them).
struct DirectCall {
  fixture::RowSystem s;
  int nsys = 1, matrix = 12, ifirst = 1, ncyc = 110100;
  double eps = 1e-8;
  std::vector<double> u;
  int run() {
    const int n = s.n, nz = s.entries(), one = 1, zero = 0, nsolve = 10, iswtch = 5112;
    const int idump = -2, iout = -2;
    const double c1 = 2.2, c2 = 1.7, c3 = 0.0, c4 = 2.4, chk = -1.0;
    int placeholder = 0, ncycDone = 0, ierr = 99;
    double resIn = 0.0, resOut = 0.0;
    SAMG(&n, &nz, &nsys, &s.rowStart[1], &s.column[1], &s.value[1], &s.rhs[1], u.data(),
         &placeholder, &one, &placeholder, &one, &matrix, &zero, &resIn, &resOut, &ncycDone,
         &ierr, &nsolve, &ifirst, &eps, &ncyc, &iswtch, &c1, &c2, &c3, &c4, &chk, &idump,
         &iout);
    return ierr;
  }
};

DirectCall quadraticPlate() {
  DirectCall call;
  call.s = fixture::plateLaplacian(kNx, kNy, kH, kFields[1].u, kFields[1].source);
  call.u.assign(static_cast<size_t>(call.s.n), 0.0);
  return call;
}

TEST(SamgControlValues, EveryAcceleratorAndCycleTypeConverges) {
  const struct {
    int ncyc;
    const char* method;
  } cases[] = {{110100, "cg"}, {100100, "amg"}, {120100, "bicgstab"},
               {130100, "cg"},  // GMRES asked, symmetric matrix found
               {210100, "cg"},  // W cycles
               {11050, "cg"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ncyc);
    DirectCall call = quadraticPlate();
    call.ncyc = c.ncyc;
    EXPECT_EQ(call.run(), 0);
    const SamgSolveReport report = samgLastSolveReport();
    EXPECT_EQ(std::string(report.method), c.method);
    EXPECT_LE(report.finalResidual, 1e-8 * report.initialResidual);
  }
}

TEST(SamgControlValues, CycleLimitCapsTheIterationsAndWarns) {
  DirectCall call = quadraticPlate();
  call.ncyc = 110002;
  EXPECT_EQ(call.run(), -1);
  const SamgSolveReport report = samgLastSolveReport();
  EXPECT_LE(report.iterations, 2);
  EXPECT_GT(report.finalResidual, 1e-8 * report.initialResidual);
  EXPECT_LT(report.finalResidual, report.initialResidual);  // an honest, finite iterate
  for (double v : call.u) EXPECT_TRUE(std::isfinite(v));
}

TEST(SamgControlValues, FirstApproximationFlag) {
  // ifirst 1 ignores whatever u holds, even non-finite values.
  DirectCall zeroStart = quadraticPlate();
  zeroStart.u.assign(zeroStart.u.size(), NAN);
  EXPECT_EQ(zeroStart.run(), 0);
  // ifirst 0 starts from u: from the converged solution no iteration is needed.
  DirectCall fromSolution = quadraticPlate();
  fromSolution.ifirst = 0;
  fromSolution.u = zeroStart.u;
  EXPECT_EQ(fromSolution.run(), 0);
  EXPECT_EQ(samgLastSolveReport().iterations, 0);
  // A looser eps is met with fewer iterations than a tight one.
  DirectCall loose = quadraticPlate();
  loose.eps = 1e-3;
  EXPECT_EQ(loose.run(), 0);
  const int looseIterations = samgLastSolveReport().iterations;
  DirectCall tight = quadraticPlate();
  tight.eps = 1e-11;
  EXPECT_EQ(tight.run(), 0);
  EXPECT_LT(looseIterations, samgLastSolveReport().iterations);
}

}  // namespace
