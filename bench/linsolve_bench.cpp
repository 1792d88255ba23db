// Figures of the solver layer on the pressure-like system of the filling programs: the
// linear-triangle Laplacian of a square plate with N unknowns, solved through
// iSolveWithSamg with the filling programs' control values. One line per size; no verdict.
#include "linear_systems.h"

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

double seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A linear pressure drop from the inlet side (x = 0) to the far side.
double boundaryPressure(double x, double) { return 1.0 - x; }

}  // namespace

int main() {
  // The first call starts MPI; time it apart from the solves.
  auto start = std::chrono::steady_clock::now();
  {
    fixture::RowSystem warmUp = fixture::plateLaplacian(4, 4, 0.2, boundaryPressure, 0.0);
    SparseSystem view = warmUp.view();
    iSolveWithSamg(view);
  }
  std::printf("linsolve: plate Laplacian, BoomerAMG-preconditioned Krylov to 1e-8, one thread\n");
  std::printf("MPI and hypre start-up: %.3f s\n", seconds(start));
  std::printf("%10s %10s %6s %6s %8s %8s %8s %8s %9s %9s\n", "unknowns", "entries", "method",
              "its", "setup_s", "solve_s", "layer_s", "total_s", "layer_%", "peak_MB");
  for (int side : {100, 316, 1000}) {
    const double h = 1.0 / (side + 1);
    fixture::RowSystem s = fixture::plateLaplacian(side, side, h, boundaryPressure, 0.0);
    SparseSystem view = s.view();
    start = std::chrono::steady_clock::now();
    const int ierr = iSolveWithSamg(view);
    const double total = seconds(start);
    const SamgSolveReport r = samgLastSolveReport();
    std::printf("%10d %10d %6s %6d %8.3f %8.3f %8.3f %8.3f %9.1f %9.0f", s.n, s.entries(),
                r.method, r.iterations, r.setupSeconds, r.solveSeconds, r.checkSeconds, total,
                100.0 * r.checkSeconds / total, peakMegabytes());
    if (ierr != 0) std::printf("  ierr %d", ierr);
    std::printf("\n");
  }
  return 0;
}
