// Figures of the two-sided mould system: a flat 10 x 5 cm mid-surface plate at part cells of
// 0.5, 0.25 and 0.115 cm (about 9e2, 3.4e3 and 1.55e4 equations), four channels of radius 0.3 cm
// (two each side, 1.5 cm off, segments of the cell's length) and the 12-triangle box.
//
//   two_sided_system_bench [largest cell index 0..2, default 1] [smallest, default 0]
//                          [largest cell index of the whole run, default 2]
//
// Per size: first assembly on 8 and (up to the middle size) 1 thread, the update, conjugate
// gradient squared and (up to the middle size) Gauss-Seidel (iterations and time), a whole run
// to convergence on 8 threads (assembly, then per outer iteration the update from the relaxed
// walls, a solve and the outer test at 0.01), peak resident memory against 4 U², whether
// matrix and walls are bit-identical for 1 and 8 threads; growth exponents last.
#include <omp.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_figures.h"
#include "cgs_solver.h"
#include "mould_fixtures.h"

namespace {

using namespace mouldfixtures;

// The outer iteration on the assembled system with the fluxes of the relaxed walls, from the
// start walls, until the outer test at 0.01 passes (at most 20 iterations).
void vWholeRun(const MouldSystem& assembled, const TwoSidedSystemInput& start, const TwoSidedNumbering& n,
               const QuadratureTables& tables, MessageFiles& files) {
  MouldSystem s = assembled;
  TwoSidedSystemInput in = start;
  const double t0 = omp_get_wtime();
  int outer = 0, solves = 0;
  bool converged = false;
  while (!converged && outer < 20) {
    if (++outer > 1) vUpdateTwoSidedRightHandSide(s, in, n, tables, 8, files);
    const MouldSolveResult r =
        vSolveMoldConjugateGradientSquared(s, in.wallTemperature, twoSidedPlateSolver(), n.partEquations, 8, files);
    solves += r.iterations;
    converged = vMoldMeltConvergence(r.wallTemperature, in.wallTemperature, 0.01, 1.0, files).converged;
  }
  std::printf("  whole run (8 threads, after the assembly): %d outer iterations%s, %d CGS iterations, %.3f s\n", outer,
              converged ? "" : " (not converged)", solves, omp_get_wtime() - t0);
}

}  // namespace

int main(int argc, char** argv) {
  const int largest = argc > 1 ? std::atoi(argv[1]) : 1;
  const int smallest = argc > 2 ? std::atoi(argv[2]) : 0;
  const int wholeRunLargest = argc > 3 ? std::atoi(argv[3]) : 2;
  const double cells[] = {0.5, 0.25, 0.115};
  MessageFiles files;
  files.logMessagePath = "/dev/null";
  files.reportPath = "/dev/null";
  files.console = std::fopen("/dev/null", "w");
  const QuadratureTables tables = vSetQuadratureTables(4, 4);
  std::vector<int> sizes;
  std::vector<double> assembly8;
  for (int k = smallest; k <= largest && k < 3; ++k) {
    const std::vector<BoundaryElement> e = twoSidedPlateModel(cells[k]);
    const TwoSidedNumbering n = vNumberTwoSidedEquations(e);
    TwoSidedSystemInput in = twoSidedPlateInput(e, n);
    std::printf("\npart cells %.3f cm: %zu elements, U = %d\n", cells[k], e.size(), n.U);
    MouldSystem reference;
    std::vector<float> referenceWall;
    bool identical = true;
    for (int threads : {8, 1}) {
      if (threads == 1 && k == 2) continue;
      double t0 = omp_get_wtime();
      MouldSystem s = vAssembleTwoSidedSystem(in, n, tables, threads, files);
      const double assembly = omp_get_wtime() - t0;
      t0 = omp_get_wtime();
      vUpdateTwoSidedRightHandSide(s, in, n, tables, threads, files);
      const double update = omp_get_wtime() - t0;
      t0 = omp_get_wtime();
      const MouldSolveResult cgs =
          vSolveMoldConjugateGradientSquared(s, in.wallTemperature, twoSidedPlateSolver(), n.partEquations, threads, files);
      const double cgsTime = omp_get_wtime() - t0;
      std::printf("  %d threads: assembly %.3f s (%.1f ns per pair), update %.3f s, CGS %d iterations %.3f s%s\n",
                  threads, assembly, assembly * 1e9 / (static_cast<double>(e.size()) * e.size()), update,
                  cgs.iterations, cgsTime, cgs.limitReached ? " (limit)" : "");
      if (threads == 8) {
        std::vector<float> residual;
        std::printf("  true residual |b - A x|: start %.4g, end of the solve %.4g\n",
                    dMouldTrueResidual(s, in.wallTemperature, residual, 8),
                    dMouldTrueResidual(s, cgs.wallTemperature, residual, 8));
      }
      if (threads == 8) {
        assembly8.push_back(assembly);
        if (k <= wholeRunLargest) vWholeRun(s, in, n, tables, files);
        if (k == 2) {
          reference = std::move(s);
          continue;
        }
        int stage = 1;
        t0 = omp_get_wtime();
        const MouldSolveResult gs = vSolveMoldGaussSeidel(s, in.wallTemperature, twoSidedPlateSolver(), stage, files);
        std::printf("  Gauss-Seidel: %d sweeps, stage %d, %.3f s%s\n", gs.iterations, stage, omp_get_wtime() - t0,
                    gs.limitReached ? " (limit)" : "");
        reference = std::move(s);
        referenceWall = cgs.wallTemperature;
      } else {
        std::printf("  speed-up of the assembly on 8 threads: %.2f\n", assembly / assembly8.back());
        identical = s.matrix == reference.matrix && s.rightHandSide == reference.rightHandSide &&
                    cgs.wallTemperature == referenceWall;
      }
    }
    if (k < 2) std::printf("  matrix, right-hand side and walls bit-identical for 1 and 8 threads: %s\n",
                           identical ? "yes" : "NO");
    std::printf("  peak memory %.0f MB; 4 U^2 = %.0f MB\n", iPeakResidentKiB() / 1024.0,
                4.0 * n.U * static_cast<double>(n.U) / 1048576);
    sizes.push_back(static_cast<int>(e.size()));
  }
  for (std::size_t k = 1; k < sizes.size(); ++k)
    std::printf("elements %d -> %d: growth exponent of the assembly %.2f (8 threads)\n", sizes[k - 1], sizes[k],
                std::log(assembly8[k] / assembly8[k - 1]) / std::log(static_cast<double>(sizes[k]) / sizes[k - 1]));
  return 0;
}
