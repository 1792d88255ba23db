// Figures of bendsolver-shell's stages up to the process results, on the job of a closed thin
// box (walls of 0.1 cm squares, 10 x 2.5 cm growing to 100 x 25 cm: about 1e4, 1e5 and 1e6
// triangles) with the filling solver's residual-stress profile and part temperature of every
// element. The ".TKS" file is written beforehand by the modelprep program. Each size runs
// twice, in child processes of their own: without a shell-model cache (the fresh processing,
// which writes the cache) and then reading that cache.
//
// Each line: triangles, then per run the seconds of the settings input (pre-read, process,
// material, computing and fixed-node sections), of the geometry (full reading, extents, count
// and shape checks), of the process results (of which the shell-model processing), and the
// peak resident memory per triangle in bytes; last, the growth exponent of the fresh run's
// stages against the size before (1 is linear), and the fresh over the cached time of the
// process results and of all three stages.
//
// Arguments, optional: how many sizes to run (1 to 3; default 3); "whole" to run the cached run
// to its end: the solve preparation (fixed nodes, wedge mesh, numbering and support, material
// constants), the solve of both passes (multigrid iterations of each) and the results stage
// (sink values, ".WR2", summary), with the results stage's share of the solve.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "example_job.h"
#include "part_temperature_file.h"
#include "residual_stress_profile.h"
#include "shell_shapes.h"
#include "warp_stage_figures.h"

namespace {

struct Size {
  double lx, ly;  // cm
  int nx, ny;
};

using Figures = WarpStageFigures;

void writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Writes the job of one size in a child process, so that the shape and its files never enlarge
// this process. Returns the triangle count, -1 on failure.
int writeJobFiles(const std::string& base, const Size& z) {
  long peakKiB = 0;
  return runInChild(
      [&] {
        examplejob::writeJob(base);
        const examplejob::ShellShape box = examplejob::thinBox(z.lx, z.ly, 0.2, z.nx, z.ny, 1);
        writeText(base + ".PG2", examplejob::geometryFileText(box));
        const size_t elements = box.elements.size();
        std::vector<InMoldStressRecord> stresses(elements);
        for (size_t e = 0; e < elements; ++e) {
          InMoldStressRecord& r = stresses[e];
          r.element = static_cast<long>(e + 1);
          r.resultant1 = 1e7;
          r.resultant2 = 5e6;
          r.flow = {1, 0, 0};
          r.cross = {0, 1, 0};
          r.normal = {0, 0, 1};
        }
        const bool written = bWriteResidualStressProfile(base + ".RS2", stresses) &&
                             bWritePartTemperature(base + ".PT2", std::vector<double>(elements, 363.15));
        int triangles = 0;
        for (const auto& e : box.elements) triangles += e.node3 != 0;
        return written ? triangles : -1;
      },
      -1, peakKiB);
}

// The stages of one run in a child process; its peak memory is the child's.
Figures runStages(const std::string& base, const std::string& install, int triangles, bool whole) {
  Figures failed;
  failed.status = -1;
  long peakKiB = 0;
  Figures f = runInChild(
      [&] { return warpStageFigures(base, install, kShellWarpVariant, whole); },
      failed, peakKiB);
  f.peakBytes = peakKiB * 1024.0 / std::max(triangles, 1);
  return f;
}

double exponent(double now, double before, double n, double nBefore) {
  return before > 0.0 && now > 0.0 ? std::log(now / before) / std::log(n / nBefore) : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
  const int sizeCount = argc > 1 ? std::max(1, std::min(3, std::atoi(argv[1]))) : 3;
  const bool whole = argc > 2 && std::string(argv[2]) == "whole";
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("warp_input_bench." + std::to_string(getpid()));
  const std::string install = (root / "install").string() + "/";
  examplejob::writeInstallTree(install, MOULDSIM_TOOLS_DIR);
  const Size sizes[] = {{10.0, 2.5, 100, 25}, {31.6, 7.9, 316, 79}, {100.0, 25.0, 1000, 250}};
  std::printf("%9s | %8s %8s %8s %8s %8s | %8s %8s %8s %8s %8s | %5s %5s %5s | %6s %6s\n", "triangles",
              "input s", "geom s", "proc s", "shell s", "B/tri", "input s", "geom s", "proc s", "shell s", "B/tri",
              "exp i", "exp g", "exp p", "fr/ca", "all");
  double lastTriangles = 0.0;
  Figures last;
  for (int k = 0; k < sizeCount; ++k) {
    const std::filesystem::path folder = root / "job";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string base = (folder / "part").string();
    const int triangles = writeJobFiles(base, sizes[k]);
    if (triangles < 0) {
      std::printf("  (the job files could not be written)\n");
      continue;
    }
    const std::string modelPrepDir = install + "Software/R-Ivuru/modelprep";
    const pid_t prep = fork();
    if (prep == 0) {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      const std::string program = modelPrepDir + "/modelprep.exe";
      execl(program.c_str(), program.c_str(), base.c_str(), "1@", modelPrepDir.c_str(), "2@", nullptr);
      _exit(127);
    }
    int status = 0;
    waitpid(prep, &status, 0);
    const Figures fresh = runStages(base, install, triangles, false);
    const Figures cached = runStages(base, install, triangles, whole);
    if (fresh.status != 0 || cached.status != 0)
      std::printf("  (status: fresh %d, cached %d)\n", fresh.status, cached.status);
    const double n = triangles;
    const double freshAll = fresh.settings + fresh.geometry + fresh.processResults;
    const double cachedAll = cached.settings + cached.geometry + cached.processResults;
    std::printf(
        "%9d | %8.3f %8.3f %8.3f %8.3f %8.0f | %8.3f %8.3f %8.3f %8.3f %8.0f | %5.2f %5.2f %5.2f | %6.2f %6.2f\n",
                triangles, fresh.settings, fresh.geometry, fresh.processResults, fresh.shellProcessing, fresh.peakBytes,
                cached.settings, cached.geometry, cached.processResults, cached.shellProcessing, cached.peakBytes,
                exponent(fresh.settings, last.settings, n, lastTriangles),
                exponent(fresh.geometry, last.geometry, n, lastTriangles),
                exponent(fresh.processResults, last.processResults, n, lastTriangles),
                cached.processResults > 0.0 ? fresh.processResults / cached.processResults : 0.0,
                cachedAll > 0.0 ? freshAll / cachedAll : 0.0);
    if (whole)
      std::printf("%9s   whole run (cached): preparation %.3f s, solve %.3f s (iterations %d, %d), results %.3f s "
                  "= %.2f %% of the solve\n",
                  "", cached.preparation, cached.solve, cached.iterations[0], cached.iterations[1], cached.results,
                  cached.solve > 0.0 ? 100.0 * cached.results / cached.solve : 0.0);
    std::fflush(stdout);
    last = fresh;
    lastTriangles = n;
  }
  std::filesystem::remove_all(root);
  return 0;
}
