// The solid warpage solve on boxes of 40 x 40 x 8, 80 x 40 x 8 and 80 x 80 x 8 hexahedra
// (cells 0.25 x 0.25 x 0.05 cm), the same boxes in six tetrahedra per hexahedron and one thin
// box of 200 x 100 x 4 hexahedra, each in a process of its own (for its peak memory): the
// connectivity on 1, 2, 4 and 8 threads (identical lists), element matrices, assembly,
// multigrid set-up and solve with their iterations, stored entries against the capacity, peak
// memory per cell; and the results file of the smallest box on 1, 2, 4 and 8 threads. Prints
// figures.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "input/solid_input.h"
#include "material/solid_material.h"
#include "model/cell_faces.h"
#include "model/solid_numbering.h"
#include "platform.h"
#include "results/solid_results.h"
#include "run/run_control.h"
#include "shell_shapes.h"
#include "solid_shapes.h"
#include "solve/solid_connectivity.h"
#include "solve/solid_solve.h"

namespace {

double dSeconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Exits on failure, so the geometry reader never runs on a mesh that was not written.
void vWrite(const std::string& path, const std::string& text) {
  if (!bWriteWholeFile(path, text.data(), text.size())) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

// Divisions and edge lengths in cm along the three axes. With tetrahedra set, nx, ny and nz still
// count hexahedra, so the cell count is six times their product.
struct Box {
  const char* name;
  int nx, ny, nz;
  double lx, ly, lz;
  bool tetrahedra;
};

// Reads the box and prepares it as a run does: one polymer, cells hotter at the top (a
// bending part), no in-mould stress.
void vPrepare(SolidWarpModel& r, const std::string& folder, const Box& b) {
  // The caller owns this file and closes it once it is done with the model.
  r.files.console = std::tmpfile();
  CommandLine cl;
  cl.baseName = folder + "/part";
  vBuildSolidFileNames(r, cl);
  SolidMesh mesh = examplejob::hexahedronBox(b.lx, b.ly, b.lz, b.nx, b.ny, b.nz);
  if (b.tetrahedra) mesh = examplejob::splitIntoTetrahedra(mesh);
  vWrite(r.names.solidMeshFileName, strSolidMeshText(mesh));
  vWrite(r.names.shellMeshFileName,
         examplejob::geometryFileText(examplejob::thinBox(b.lx, b.ly, b.lz, b.nx / 2, b.ny / 2, 1)));
  vReadSolidGeometryData(r);
  // Both material slots of polymer 1 get the same constants, and the two entries of each modulus,
  // Poisson and expansion table are equal. The part's bending thus comes from the temperature
  // difference between cells and not from a change of properties.
  for (int k = 1; k <= 2; ++k) {
    const size_t s = static_cast<size_t>(iMaterialSlot(1, k));
    r.modulusCount[s] = r.poissonCount[s] = r.expansionCount[s] = 2;
    r.modulusTable[s][1] = r.modulusTable[s][2] = 2.0e10;
    r.poissonTable[s][1] = r.poissonTable[s][2] = 0.35;
    r.expansionTable[s][1] = r.expansionTable[s][2] = 8.0e-5;
    r.taitCount[s] = 1;
    r.taitTable[s][1] = 1.0;
  }
  r.warpReferenceTemperature = 298.0;
  // A default for the preparation and the solve; a caller that wants another count must set it
  // after this function returns.
  r.threadCount = 8;
  vBuildCellFaces(r);
  vComputeCellVolumes(r);
  vNumberEquations(r);
  vClearSolution(r);
  vMapShellToSolid(r);
  for (int c = 1; c <= r.cellCount; ++c) {
    // Linear in height: with lz = 0.4, a centroid at z = 0.1 gets 355 and one at z = 0.2 gets 360.
    // Dividing by lz keeps the same span of 20 for the thin box.
    r.cellTemperature[c] = 350.0 + 20.0 * cellCentroid(r, c).z / b.lz;
    r.cellFirstKindFraction[c] = 1.0;
    r.cellOrientation1[c] = 1.0;
    // Every cell has its flow, cross and normal directions along x, y and z.
    r.cellFlowDirX[c] = r.cellCrossDirY[c] = r.cellNormalDirZ[c] = 1.0;
  }
  r.residualStressPass = 0;
  vComputeNodalAverages(r);
  vCompositeProperties(r, 1);
}

void vRunBox(const std::string& folder, const Box& b) {
  SolidWarpModel r;
  vPrepare(r, folder, b);
  // Built once and shared by all repeats, so the connectivity times leave out its cost.
  const CompressedRows cells = solidCellRows(r);
  double seconds[4] = {};
  SolidConnectivity reference;
  bool identical = true;
  const int threads[4] = {1, 2, 4, 8};
  for (int k = 0; k < 4; ++k) {
    double best = 1e30;
    for (int repeat = 0; repeat < 3; ++repeat) {
      const auto start = std::chrono::steady_clock::now();
      SolidConnectivity c = solidConnectivity(cells, r.solidNodeCount, threads[k]);
      best = std::min(best, dSeconds(start));
      // The very first single-thread result becomes the reference. All eleven later ones are
      // compared with it, so a difference between repeats on one thread count is caught as well as
      // one between thread counts.
      if (k == 0 && repeat == 0) reference = std::move(c);
      else if (c.nodesOfNode.entries != reference.nodesOfNode.entries ||
               c.cellsOfNode.entries != reference.cellsOfNode.entries)
        identical = false;
    }
    seconds[k] = best;
  }
  const auto start = std::chrono::steady_clock::now();
  const SolidSolveFigures f = vSolveWarpage(r);
  // Covers the entire call, so it can exceed the sum of the stage times printed below.
  const double whole = dSeconds(start);
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives the peak in kilobytes. It covers the process's whole life, preparation and
  // connectivity repeats included: 512000 kB on 12800 cells prints as 500 MB and 40.00 kB per
  // cell.
  const double peakBytes = static_cast<double>(usage.ru_maxrss) * 1024.0;
  std::printf("%-14s cells %7d nodes %7d rows %8d | connectivity 1/2/4/8 thr %.4f %.4f %.4f %.4f s (x%.2f, %s)\n",
              b.name, r.cellCount, r.solidNodeCount, f.rowCount, seconds[0], seconds[1], seconds[2], seconds[3],
              seconds[0] / seconds[3], identical ? "identical" : "DIFFER");
  std::printf("%-14s pattern %.3f s, elements %.3f s, assembly %.3f s, set-up %.3f s, solve %.3f s, %d iterations, "
              "code %d, whole %.2f s\n",
              "", f.patternSeconds, f.elementSeconds, f.assemblySeconds, f.setupSeconds, f.solveSeconds, f.iterations,
              f.solverCode, whole);
  std::printf("%-14s entries %lld of capacity %lld (%.1f %%), largest neighbour list %d, peak %.0f MB = %.2f kB per cell\n",
              "", f.entryCount, f.storedCapacity, 100.0 * static_cast<double>(f.entryCount) / static_cast<double>(f.storedCapacity),
              f.largestNeighbourCount, peakBytes / 1048576.0, peakBytes / 1024.0 / r.cellCount);
  // Needed because the child process ends with _Exit, which does not flush the output buffers;
  // without it these lines could be lost when the output goes to a file or pipe.
  std::fflush(stdout);
  std::fclose(r.files.console);
}

// The results text of the smallest box (date fixed) on 1, 2, 4 and 8 threads.
void vCompareThreadCounts(const std::string& folder) {
  std::string first;
  bool same = true;
  for (int t : {1, 2, 4, 8}) {
    SolidWarpModel r;
    // The model is prepared afresh for each count, so no solution carries over from the previous
    // solve. The name is empty because the preparation does not read it.
    vPrepare(r, folder, {"", 40, 40, 8, 10.0, 10.0, 0.4, false});
    // Must follow vPrepare, which sets 8. The preparation therefore always runs with that setting
    // and only the solve and what follows it vary.
    r.threadCount = t;
    vSolveWarpage(r);
    vComputeNodalShrinkage(r);
    WarpSummaryTrackers trackers;
    // The fixed date and new trackers for each pass leave the thread count as the only intended
    // difference between the texts.
    const std::string text = sSolidWarpResultsText(r, "Sat Dec 19 00:00:00 2026", trackers);
    if (first.empty()) first = text;
    else same = same && text == first;
    std::fclose(r.files.console);
  }
  std::printf("results file of the 40 x 40 x 8 box on 1, 2, 4, 8 threads: %s\n", same ? "byte-identical" : "DIFFERENT");
}

}  // namespace

int main() {
  char pattern[] = "/tmp/solidbend_solve_XXXXXX";
  const char* folder = mkdtemp(pattern);
  if (!folder) return 1;
  // All boxes keep cells of 0.25 x 0.25 x 0.05 cm, so only size, shape and cell kind change. The
  // thin one has 80000 cells in four layers, against 51200 in eight for the largest of the other
  // hexahedral boxes.
  const Box boxes[] = {
      {"hex 40x40x8", 40, 40, 8, 10.0, 10.0, 0.4, false}, {"hex 80x40x8", 80, 40, 8, 20.0, 10.0, 0.4, false},
      {"hex 80x80x8", 80, 80, 8, 20.0, 20.0, 0.4, false}, {"tet 40x40x8", 40, 40, 8, 10.0, 10.0, 0.4, true},
      {"tet 80x40x8", 80, 40, 8, 20.0, 10.0, 0.4, true},  {"tet 80x80x8", 80, 80, 8, 20.0, 20.0, 0.4, true},
      {"thin 200x100x4", 200, 100, 4, 50.0, 25.0, 0.2, false},
  };
  for (const Box& b : boxes) {
    // Text still buffered here would be copied into the child by fork and printed a second time by
    // the child's own flush.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      vRunBox(folder, b);
      // Ends the child at once, so it never goes on to the next box or to the clean-up of the
      // folder the parent still uses.
      std::_Exit(0);
    }
    int status = 0;
    // Waiting here keeps the boxes one after another, so their timings do not compete for the
    // processors.
    waitpid(child, &status, 0);
  }
  // Runs in the parent after all children have ended, so its models add nothing to their peak
  // memory.
  vCompareThreadCounts(folder);
  const std::string cleanup = std::string(folder);
  // Every box wrote its meshes under these same two names, so one removal at the end is enough.
  for (const char* ext : {".PG2", ".PG23"}) std::remove((cleanup + "/part" + ext).c_str());
  rmdir(folder);
  return 0;
}
