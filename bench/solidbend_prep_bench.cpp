// Solid warpage pre-processing on boxes of 40 x 40 x 8, 80 x 40 x 8 and 80 x 80 x 8 hexahedra
// (cells 0.25 x 0.25 x 0.05 cm) and the same boxes in six tetrahedra per hexahedron, the
// shell mesh the box's skin: face matching (time, sweeps), the area pass on 1, 2, 4 and 8
// threads (bitwise equal areas), the shell coupling with the fixing (brute-force scan as the
// reference on the smallest box). Prints figures.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <string>
#include <vector>

#include "input/solid_input.h"
#include "model/cell_faces.h"
#include "model/solid_numbering.h"
#include "nearest_point_index.h"
#include "part_geometry_file.h"
#include "platform.h"
#include "run/run_control.h"
#include "shell_shapes.h"
#include "solid_shapes.h"

namespace {

// The steady clock never jumps with changes of the system time, so differences between two
// readings are true durations.
double dSeconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// One model per box: the constructor opens a temporary console file and sets the file names from
// the base "part" in the folder, the destructor closes that file. Each box thus starts from an
// empty model, while the mesh files on disk are overwritten under the same names.
struct Model {
  SolidWarpModel run;
  explicit Model(const std::string& folder) {
    run.files.console = std::tmpfile();
    CommandLine cl;
    cl.baseName = folder + "/part";
    vBuildSolidFileNames(run, cl);
  }
  ~Model() { std::fclose(run.files.console); }
};

// A failed write ends the whole program, so no figures are ever printed for a stale or
// half-written mesh.
void vWrite(const std::string& path, const std::string& text) {
  if (!bWriteWholeFile(path, text.data(), text.size())) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

// Seconds of the brute-force couplings: every shell node against every solid node, every
// unclaimed solid node against every shell node, every cell centroid against every triangle.
double dBruteForceCoupling(const SolidWarpModel& r) {
  // Needs vMapShellToSolid to have run on the model, since its three answer arrays are compared
  // here. The comparisons fall within the measured time.
  const auto start = std::chrono::steady_clock::now();
  // Points are numbered from 1. The strict comparison keeps the lowest number among equally
  // distant points, so an index that settles ties otherwise would be counted as a mismatch; with
  // no points the answer is -1.
  auto scan = [](int count, Vec3 q, auto point) {
    int best = -1;
    double d = INFINITY;
    for (int i = 1; i <= count; ++i) {
      const double e = NearestPointIndex::distance(q, point(i));
      if (e < d) d = e, best = i;
    }
    return best;
  };
  auto solid = [&](int i) { return solidNodePoint(r, i); };
  auto shell = [&](int s) { return Vec3{r.shellNodeX[s], r.shellNodeY[s], r.shellNodeZ[s]}; };
  // Only zero or non-zero matters later: a solid node that is nearest to several shell nodes keeps
  // the last of them, and its number is not read.
  std::vector<int> claimed(r.solidNodeCount + 1, 0);
  long mismatches = 0;
  for (int s = 1; s <= r.shellNodeCount; ++s) {
    const int i = scan(r.solidNodeCount, shell(s), solid);
    claimed[i] = s;
    mismatches += i != r.shellToSolidNode[s];
  }
  for (int i = 1; i <= r.solidNodeCount; ++i)
    if (!claimed[i]) mismatches += scan(r.shellNodeCount, solid(i), shell) != r.solidToShellNode[i];
  // A triangle is represented by the mean of its three corners, so the distance is to that point
  // and not to the nearest spot on the triangle's surface.
  auto triangle = [&](int e) {
    return (1.0 / 3.0) * (shell(r.shellTriangleNode1[e]) + shell(r.shellTriangleNode2[e]) + shell(r.shellTriangleNode3[e]));
  };
  for (int c = 1; c <= r.cellCount; ++c) mismatches += scan(r.shellTriangleCount, cellCentroid(r, c), triangle) != r.cellTriangle[c];
  const double seconds = dSeconds(start);
  std::printf("    brute-force coupling %.3f s, %ld answers differ from the index\n", seconds, mismatches);
  return seconds;
}

}  // namespace

int main() {
  // mkdtemp writes the final name over the X characters, so this must be a writable array; folder
  // points into it.
  char pattern[] = "/tmp/solidbend_bench_XXXXXX";
  const char* folder = mkdtemp(pattern);
  if (!folder) return 1;
  // Each box has twice the cells of the one before: 12800, 25600 and 51200 hexahedra, or six times
  // as many tetrahedra. A time ratio near 2 therefore means linear cost.
  const int sizes[3][2] = {{40, 40}, {80, 40}, {80, 80}};
  for (bool tets : {false, true}) {
    std::printf("%s\n", tets ? "tetrahedra (six per hexahedron)" : "hexahedra");
    std::printf("  %-10s %8s %8s %7s %9s %9s %9s %9s %9s %9s\n", "box", "cells", "faces", "sweeps", "match s",
                "area 1", "area 2", "area 4", "area 8", "couple s");
    // Declared inside the loop over cell kinds, so tetrahedra are never compared with the
    // hexahedra before them.
    double lastMatch = 0.0, lastCouple = 0.0;
    for (int b = 0; b < 3; ++b) {
      const int nx = sizes[b][0], ny = sizes[b][1], nz = 8;
      const double lx = 0.25 * nx, ly = 0.25 * ny, lz = 0.05 * nz;
      SolidMesh mesh = examplejob::hexahedronBox(lx, ly, lz, nx, ny, nz);
      if (tets) mesh = examplejob::splitIntoTetrahedra(mesh);
      Model m(folder);
      SolidWarpModel& r = m.run;
      // The shell has half the divisions of the solid in each direction: for 40 x 40 cells over 10
      // x 10 cm it gets 20 x 20 squares of 0.5 cm. Both meshes must be on disk before the geometry
      // is read.
      vWrite(r.names.shellMeshFileName, examplejob::geometryFileText(examplejob::thinBox(lx, ly, lz, nx / 2, ny / 2, 1)));
      vWrite(r.names.solidMeshFileName, strSolidMeshText(mesh));
      vReadSolidGeometryData(r);

      // Best of three runs each: the machine may be shared.
      double match = INFINITY;
      auto t = std::chrono::steady_clock::now();
      for (int repeat = 0; repeat < 3; ++repeat) {
        t = std::chrono::steady_clock::now();
        vMatchCellFaces(r);
        match = std::fmin(match, dSeconds(t));
      }
      double area[4];
      std::vector<double> first;
      bool equal = true;
      const int threads[4] = {1, 2, 4, 8};
      for (int k = 0; k < 4; ++k) {
        // The count stays at 8 when this loop ends, so the later stages run with that setting.
        r.threadCount = threads[k];
        double best = INFINITY;
        for (int repeat = 0; repeat < 5; ++repeat) {
          t = std::chrono::steady_clock::now();
          vComputeFaceAreas(r);
          best = std::fmin(best, dSeconds(t));
        }
        area[k] = best;
        // The areas left by the last repeat are gathered in one flat list, three components per
        // face, outside the timed section.
        std::vector<double> a;
        for (int f = 1; f <= r.faceCount; ++f) a.insert(a.end(), {r.faceAreaX[f], r.faceAreaY[f], r.faceAreaZ[f]});
        // The single-thread areas are the reference. The others are compared by bytes, not by
        // value, so even a change of the last bit or of the sign of a zero is reported; the sizes
        // are compared first to keep memcmp within both lists.
        if (k == 0) first = a;
        else equal = equal && a.size() == first.size() && std::memcmp(a.data(), first.data(), a.size() * sizeof(double)) == 0;
      }
      // These steps run untimed, between the face areas and the coupling, in the same order as in
      // the solve benchmark.
      vComputeCellVolumes(r);
      vNumberEquations(r);
      vClearSolution(r);
      double couple = INFINITY;
      for (int repeat = 0; repeat < 3; ++repeat) {
        t = std::chrono::steady_clock::now();
        vMapShellToSolid(r);
        couple = std::fmin(couple, dSeconds(t));
      }
      char box[32];
      std::snprintf(box, sizeof box, "%dx%dx%d", nx, ny, nz);
      std::printf("  %-10s %8d %8d %7d %9.3f %9.4f %9.4f %9.4f %9.4f %9.3f%s\n", box, r.cellCount, r.faceCount,
                  r.faceSweepCount, match, area[0], area[1], area[2], area[3], couple,
                  equal ? "" : "  AREAS DIFFER BETWEEN THREAD COUNTS");
      // A value of 1 means no gain: 0.0080 s on one thread against 0.0020 s on eight prints 4.00.
      std::printf("    area pass speed-up on 8 threads %.2f; ", area[0] / area[3]);
      if (b > 0) std::printf("time(2C)/time(C): matching %.2f, coupling %.2f", match / lastMatch, couple / lastCouple);
      std::printf("\n");
      // The scan's cost grows with the product of the two point counts, about fourfold when both
      // double, which is why the larger boxes are left out. It checks the answers of the last
      // coupling repeat.
      if (b == 0) dBruteForceCoupling(r);
      lastMatch = match;
      lastCouple = couple;
    }
  }
  // rmdir removes only an empty folder, so the files go first.
  std::string cleanup = std::string(folder);
  vDeleteFile(cleanup + "/part.PG2");
  vDeleteFile(cleanup + "/part.PG23");
  vDeleteFile(cleanup + "/part.WD2");
  rmdir(folder);
  return 0;
}
