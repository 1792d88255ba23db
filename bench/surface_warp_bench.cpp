// Figures of a whole bendsolver-surface run, stage by stage, on mid-plane plates of 0.1 cm
// squares (wall 0.2 cm): 10 x 10, 20 x 20 and 40 x 40 cm, i.e. 2e4, 8e4 and 3.2e5 triangles.
// The job has the example's settings, a ".CT1" whose top faces are 20 K hotter than the bottom
// faces, and no stress profile (the demoulding pass only). Each size runs in a child process
// of its own: its peak memory is that child's.
//
// Each line: triangles, the seconds of the settings input, the geometry, the process results,
// the solve preparation, the solve (with its multigrid iterations) and the results stage
// (surface sink, ".WR1", summary), the peak resident memory per triangle in bytes, and the
// growth exponent of the stages outside the solve against the size before (1 is linear).
//
// Argument, optional: how many sizes to run (1 to 3; default 3).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cooling_part_temperature_file.h"
#include "example_job.h"
#include "shell_shapes.h"
#include "warp_stage_figures.h"

namespace {

using Figures = WarpStageFigures;

// Writes the job of one plate; returns its triangle count, -1 on failure.
int writeJobFiles(const std::string& base, double size, int cells) {
  examplejob::writeSurfaceJob(base);
  const examplejob::ShellShape plate = examplejob::midPlanePlate(size, size, cells, cells, 0.2);
  {
    std::ofstream out(base + ".PG1", std::ios::binary | std::ios::trunc);
    out << examplejob::geometryFileText(plate);
  }
  {
    std::ofstream out(base + ".BC1", std::ios::binary | std::ios::trunc);
    out << "[Gate_Info]\n     1  2  0.0  0.0  100.0  0.0  0.0  0.0\n[EOF]\n";
  }
  std::vector<CoolingPartTemperatureRecord> records;
  for (size_t e = 1; e <= plate.elements.size(); ++e) records.push_back({static_cast<long>(e), 338.15, 318.15});
  if (!bWriteCoolingPartTemperature(base + ".CT1", records, CoolingTemperatureRow::TopAndBottom)) return -1;
  return static_cast<int>(plate.elements.size());
}

// The stages of one run, in a child process.
Figures runStages(const std::string& base, const std::string& install, int triangles) {
  Figures failed;
  long peakKiB = 0;
  Figures f = runInChild(
      [&] { return warpStageFigures(base, install, kSurfaceWarpVariant, true); },
      failed, peakKiB);
  f.peakBytes = peakKiB * 1024.0 / std::max(triangles, 1);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int sizeCount = argc > 1 ? std::max(1, std::min(3, std::atoi(argv[1]))) : 3;
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("surface_warp_bench." + std::to_string(getpid()));
  const std::string install = (root / "install").string() + "/";
  examplejob::writeInstallTree(install);
  const struct {
    double size;
    int cells;
  } plates[] = {{10.0, 100}, {20.0, 200}, {40.0, 400}};
  std::printf("%9s | %8s %8s %8s %8s %8s %6s %8s | %8s | %6s\n", "triangles", "input s", "geom s", "proc s", "prep s",
              "solve s", "iter", "results", "B/tri", "exp");
  double lastTriangles = 0.0, lastOutside = 0.0;
  for (int k = 0; k < sizeCount; ++k) {
    const std::filesystem::path folder = root / "job";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string base = (folder / "part").string();
    const int triangles = writeJobFiles(base, plates[k].size, plates[k].cells);
    if (triangles < 0) {
      std::printf("  (the job files could not be written)\n");
      continue;
    }
    const Figures f = runStages(base, install, triangles);
    if (f.status != 0) std::printf("  (status %d)\n", f.status);
    const double outside = f.settings + f.geometry + f.processResults + f.preparation + f.results;
    const double growth = lastOutside > 0.0 && outside > 0.0
                              ? std::log(outside / lastOutside) / std::log(triangles / lastTriangles)
                              : 0.0;
    std::printf("%9d | %8.3f %8.3f %8.3f %8.3f %8.3f %6d %8.3f | %8.0f | %6.2f\n", triangles, f.settings, f.geometry,
                f.processResults, f.preparation, f.solve, f.iterations[0] + f.iterations[1], f.results, f.peakBytes, growth);
    std::fflush(stdout);
    lastOutside = outside;
    lastTriangles = triangles;
  }
  std::filesystem::remove_all(root);
  return 0;
}
