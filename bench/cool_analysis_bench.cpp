// Figures of whole cooling runs: a 10 x 5 x 0.5 cm thin-box part with four channels of radius
// 0.3 cm beneath it in the 12-triangle box, at part cells of 0.5, 0.25 and 0.125 cm (about 1e3,
// 4e3 and 1.5e4 elements), 21 half-thickness points, to convergence (tolerance 1e-3).
//
//   cool_analysis_bench [largest cell index 0..2, default 1] [threads, default 1]
//
// Per size: the stage times of every iteration, iterations to converge, whole-run time, peak
// resident memory, the share outside assembly, updates and solves, and the part cycle's time per
// element; then the part cycle alone at 11, 21 and 41 points (time and steps per element).
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "analysis_fixtures.h"
#include "message_capture.h"
#include "mould_driver.h"
#include "part_cycle.h"

namespace {

using namespace analysisfixtures;

CoolCase benchCase(double cell) {
  CoolCase c;
  c.box.lx = 10;
  c.box.ly = 5;
  c.box.lz = 0.5;
  c.box.cell = cell;
  c.box.cavityAbove = c.box.cavityBelow = false;
  c.box.channels = 4;
  c.box.channelSegments = static_cast<int>(std::lround(12 / cell / 2));
  c.box.boxEdge = 40;
  return c;
}

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  const int largest = argc > 1 ? std::atoi(argv[1]) : 1;
  const int threads = argc > 2 ? std::atoi(argv[2]) : 1;
  const double cells[] = {0.5, 0.25, 0.125};
  std::printf("cool analysis, %d thread(s)\n", threads);
  for (int i = 0; i <= largest && i < 3; ++i) {
    testsupport::TempDir dir;
    CoolJob job = coolJob(dir, benchCase(cells[i]));
    job.model.threads = threads;
    MessageCapture capture;
    const QuadratureTables tables = vSetQuadratureTables(4, 13);
    const auto start = std::chrono::steady_clock::now();
    const CoolAnalysisState s = vCoolAnalysis(job.model, job.mould, tables, analysisSettings(30, 1e-3), capture.files);
    const double whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int E = job.model.elementCount();
    const int partElements = job.model.partElementCount;
    std::printf("\nE = %d (%d part triangles), iterations %d, converged %d, whole run %.2f s, peak %.0f MB\n", E,
                partElements, s.iterations, job.model.outerConverged, whole, peakMegabytes());
    const MouldHeatBalance b = vMouldHeatBalance(job.mould, job.model.wallTemperature);
    const double cycle = job.model.fillingTime + job.model.coolingTime;
    std::printf("  heat from the part %.4e erg/s, into channels %.4e, exterior %.4e: imbalance %.2f %%\n", b.fromPart,
                -b.fromCoolant, -b.fromExterior, 100 * (b.fromPart + b.fromCoolant + b.fromExterior) / b.fromPart);
    std::printf("  channel heat rate %.4e erg/s: x cooling time %.3f J, x cycle (%.3f s) %.3f J\n",
                job.model.channelHeatRate, job.model.channelHeatRate * job.model.coolingTime / 1e7, cycle,
                job.model.channelHeatRate * cycle / 1e7);
    std::printf("  it   part cycle   mould system   solve    march   results   (s)\n");
    double outside = 0, partCycle = 0;
    for (size_t k = 0; k < s.times.size(); ++k) {
      const CoolIterationTimes& t = s.times[k];
      std::printf("  %2zu   %9.4f   %12.4f   %6.3f   %6.4f   %7.4f\n", k + 1, t.partCycle, t.mouldSystem, t.solve,
                  t.coolantMarch, t.results);
      outside += t.partCycle + t.coolantMarch + t.results;
      partCycle += t.partCycle;
    }
    std::printf("  outside assembly, updates and solves: %.1f %% of the run; part cycle %.2f us per part element "
                "and iteration\n",
                100 * outside / whole, 1e6 * partCycle / s.times.size() / partElements);
  }

  std::printf("\npart cycle alone, 2000 part triangles of half thickness 0.25 cm, cycle 1 + 10 s\n");
  for (int n : {11, 21, 41}) {
    testsupport::TempDir dir;
    CoolCycleModel m = cyclefixtures::baseModel(dir);
    m.halfGridPoints = n;
    m.threads = threads;
    for (int e = 0; e < 2000; ++e) cyclefixtures::addTriangle(m, 0.25, 313.15 + (e % 17));
    MessageCapture capture;
    const auto start = std::chrono::steady_clock::now();
    vPartCycleThermal(m, capture.files);
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double dx = 0.25 / (n - 1);
    const double dt0 = dx * dx / (4 * cyclefixtures::kPolymerDiffusivity);
    const double ejectSteps = m.coolingTime / dt0;
    const CycleSteps steps = cycleSteps(m, 0);
    std::printf("  n = %2d: %.2f us per element; steps per element: eject %.0f, cycle %d (cooling time %.3f s)\n", n,
                1e6 * t / 2000, ejectSteps, steps.K, m.coolingTime);
  }
  return 0;
}
