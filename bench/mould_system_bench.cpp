// Figures of the mould system: a 10 x 5 x 0.5 cm thin-box part with four channels of radius
// 0.3 cm beneath it (refined with the part) in the 12-triangle box, at part cells of 0.5,
// 0.25 and 0.125 cm (about 1e3, 4e3 and 1.5e4 elements).
//
//   mould_system_bench [largest cell index 0..2, default 1] [triangle points 4 or 13, default both]
//
// Per size and rule: first assembly on 1 (sizes up to 4e3) and 8 threads, update per
// iteration, BiCGSTAB and Gauss-Seidel iterations and time, matrix-vector product on 1, 2, 4
// and 8 threads, peak resident memory against 4 U², and whether matrix, right-hand side and
// walls are bit-identical for 1, 2 and 8 threads. Growth exponents between the sizes last.
#include <omp.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "mould_fixtures.h"
#include "mould_solvers.h"

namespace {

using namespace mouldfixtures;

// Gives the plate the part coefficients of a first iteration; main later changes only the part's
// values. The channels are cut into 12 / cell / 2 segments, so they refine with the part: 12
// segments at 0.5 cm, 24 at 0.25 cm and 48 at 0.125 cm.
MouldSystemInput model(double cell) {
  ThinBoxCase c;
  c.lx = 10;
  c.ly = 5;
  c.lz = 0.5;
  c.cell = cell;
  c.cavityAbove = c.cavityBelow = false;
  c.channels = 4;
  c.channelSegments = static_cast<int>(std::lround(12 / cell / 2));
  c.boxEdge = 40;
  MouldSystemInput in = mouldInput(thinBoxModel(c), 298, 300);
  setKind(in, kPartTriangle, 500, 2e5, 310);
  setKind(in, kChannel, 300, 5e5, 300);
  setKind(in, kMouldExterior, 0, 0, 298);
  return in;
}

// The process-wide high-water mark, which never falls: a figure printed for one size or rule also
// covers everything run before it. Linux reports kilobytes, hence the division.
double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

// The melt, ambient and coolant temperatures repeat the 500, 298 and 300 that model() gives the
// part, the exterior and the channels, so a change there has to be made here too. A relaxation of
// 1 leaves the Gauss-Seidel steps unscaled.
MouldSolverSettings solverSettings() {
  MouldSolverSettings s;
  s.iterationLimit = 200;
  s.tolerance = 1e-6;
  s.gaussSeidelRelaxation = 1;
  s.meltTemperature = 500;
  s.ejectTemperature = 400;
  s.ambientTemperature = 298;
  s.coolantTemperature = 300;
  return s;
}

// Times in seconds per size. The one-thread fields stay 0 where that run is skipped, and the
// growth figures at the end test for this.
struct Figures {
  int U = 0;
  double assembly8 = 0, update8 = 0, assembly1 = 0, update1 = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int largest = argc > 1 ? std::atoi(argv[1]) : 1;
  const int onlyRule = argc > 2 ? std::atoi(argv[2]) : 0;
  const double cells[] = {0.5, 0.25, 0.125};
  MessageFiles files;
  files.logMessagePath = "/dev/null";
  files.reportPath = "/dev/null";
  files.console = std::fopen("/dev/null", "w");
  for (int points : {4, 13}) {
    // 0, also the result of an argument that is not a number, runs both rules.
    if (onlyRule != 0 && points != onlyRule) continue;
    const QuadratureTables tables = vSetQuadratureTables(4, points);
    std::vector<Figures> figures;
    // The second bound keeps a larger argument within the three cells.
    for (int k = 0; k <= largest && k < 3; ++k) {
      const MouldSystemInput in = model(cells[k]);
      MouldSystemInput later = in;  // the part's coefficient of a later iteration
      setKind(later, kPartTriangle, 490, 1.8e5, 310);
      Figures f;
      f.U = static_cast<int>(in.elements.size());
      std::printf("\n%d-point triangle rule, part cells %.3f cm: U = %d\n", points, cells[k], f.U);
      MouldSystem reference;
      std::vector<float> referenceWall;
      bool identical = true;
      // Eight threads must come first: that pass fills the reference which the passes on 2 and 1
      // threads are compared with.
      for (int threads : {8, 2, 1}) {
        if (threads == 1 && k == 2) continue;  // about a minute on one thread
        if (threads == 2 && k == 2) continue;
        double t0 = omp_get_wtime();
        MouldSystem s = vAssembleInfluenceMatrix(in, tables, threads, files);
        const double assembly = omp_get_wtime() - t0;
        t0 = omp_get_wtime();
        // The update works on the assembled system with the changed part coefficient, so the
        // solves and the comparison below see the state after both steps.
        vUpdateRightHandSide(s, later, tables, threads, files);
        const double update = omp_get_wtime() - t0;
        t0 = omp_get_wtime();
        const MouldSolveResult bicg = vSolveMoldBiCGStab(s, in.startWallTemperature, solverSettings(), threads, files);
        const double bicgTime = omp_get_wtime() - t0;
        std::printf("  %d threads: assembly %.3f s (%.1f ns per pair), update %.3f s (%.2f of the assembly), "
                    "BiCGSTAB %d iterations %.3f s\n",
                    threads, assembly, assembly * 1e9 / (static_cast<double>(f.U) * f.U), update, update / assembly,
                    bicg.iterations, bicgTime);
        if (threads == 8) {
          f.assembly8 = assembly;
          f.update8 = update;
          int stage = 1;
          t0 = omp_get_wtime();
          const MouldSolveResult gs = vSolveMoldGaussSeidel(s, in.startWallTemperature, solverSettings(), stage, files);
          std::printf("  Gauss-Seidel (one thread): %d sweeps, stage %d, %.3f s\n", gs.iterations, stage,
                      omp_get_wtime() - t0);
          // The move empties s, so it has to follow both solves. The reference also serves the
          // matrix-vector product below.
          reference = std::move(s);
          referenceWall = bicg.wallTemperature;
        } else {
          if (threads == 1) {
            f.assembly1 = assembly;
            f.update1 = update;
          }
          identical = identical && s.matrix == reference.matrix && s.rightHandSide == reference.rightHandSide &&
                      bicg.wallTemperature == referenceWall;
        }
      }
      // At the largest size only the 8-thread pass runs, so there is nothing to compare.
      if (k < 2) std::printf("  matrix, right-hand side and walls bit-identical for 1, 2 and 8 threads: %s\n",
                             identical ? "yes" : "NO");
      std::vector<float> x(static_cast<std::size_t>(f.U), 300.0f), y(static_cast<std::size_t>(f.U));
      std::printf("  matrix-vector product:");
      for (int threads : {1, 2, 4, 8}) {
        const double t0 = omp_get_wtime();
        const int repeats = 20;
        for (int r = 0; r < repeats; ++r) {
#pragma omp parallel for schedule(static) num_threads(threads)
          // Each row is summed by one thread and writes its own entry of y, so the threads need no
          // lock or reduction.
          for (int row = 0; row < f.U; ++row) {
            const float* a = reference.row(row);
            double sum = 0;
            for (int c = 0; c < f.U; ++c) sum += static_cast<double>(a[c]) * x[static_cast<std::size_t>(c)];
            y[static_cast<std::size_t>(row)] = static_cast<float>(sum);
          }
        }
        const double t = (omp_get_wtime() - t0) / repeats;
        // Counts the matrix alone, 4 bytes per entry: U = 4000 is 64 MB, and 10 ms per product
        // gives 6.4 GB/s.
        std::printf(" %d threads %.2f ms (%.1f GB/s)", threads, t * 1e3,
                    4.0 * f.U * static_cast<double>(f.U) / t / 1e9);
      }
      // For the two smaller sizes the peak can pass 4 U², because the reference matrix stays alive
      // while the next pass assembles its own.
      std::printf("\n  peak memory %.0f MB; 4 U^2 = %.0f MB\n", peakMegabytes(),
                  4.0 * f.U * static_cast<double>(f.U) / 1048576);
      figures.push_back(f);
    }
    for (std::size_t k = 1; k < figures.size(); ++k) {
      // The exponent is log(time ratio) / log(U ratio): four times the elements in sixteen times
      // the time gives 2.
      const double g = std::log(static_cast<double>(figures[k].U) / figures[k - 1].U);
      std::printf("%d points, U %d -> %d: growth exponent of assembly %.2f, of update %.2f (8 threads)", points,
                  figures[k - 1].U, figures[k].U, std::log(figures[k].assembly8 / figures[k - 1].assembly8) / g,
                  std::log(figures[k].update8 / figures[k - 1].update8) / g);
      if (figures[k].assembly1 > 0)
        std::printf("; %.2f, %.2f (1 thread)", std::log(figures[k].assembly1 / figures[k - 1].assembly1) / g,
                    std::log(figures[k].update1 / figures[k - 1].update1) / g);
      std::printf("\n");
    }
  }
  return 0;
}
