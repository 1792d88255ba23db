// The results stage of the shell warpage model on flat plates of n x n squares of 0.1 cm, wall
// 0.2 cm (2 n² wedges, (n + 1)² part nodes, twice as many wedge nodes), with a bowl-shaped
// displacement field of two passes and a warm-to-cold temperature gradient: the sink values,
// the warp weights, the results file text, its write, and the whole stage. Prints times and
// sizes; no pass or fail.
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "message.h"
#include "platform.h"
#include "results/shell_shrinkage.h"
#include "results/warp_results.h"
#include "results/warp_results_file.h"
#include "results/warp_weights.h"

namespace {

double dSeconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// With these coefficients, and at zero pressure, the plate's temperatures of 320 to 365 K lie
// below b5, the transition temperature of the Tait equation, so the polymer is solid throughout.
const TaitCoefficients kPolymer{.model = 13,
                                .b1m = 1.25, .b2m = 9.0e-4, .b3m = 1.0e9, .b4m = 4.5e-3,
                                .b1s = 1.15, .b2s = 4.0e-4, .b3s = 1.6e9, .b4s = 3.0e-3,
                                .b5 = 430.0, .b6 = 2.0e-8,
                                .b7 = 0.08, .b8 = 0.08, .b9 = 1.0e-8};

// Needs n of at least 1, since the temperature ramp divides by n. Node, wedge and equation numbers
// start at 1, so the arrays hold one extra entry and slot 0 stays unused.
void vRunPlate(int n, const std::string& folder) {
  const int side = n + 1, W = side * side, wedgeNodes = 2 * W, elements = 2 * n * n;
  const double h = 0.1, t = 0.2;
  std::vector<int> wedgeNodeOfNode(W + 1), partnerNode(wedgeNodes + 1), dofCount(wedgeNodes + 1, 3),
      firstDof(wedgeNodes + 1);
  std::vector<Vec3> position(wedgeNodes + 1);
  std::vector<double> last(3 * wedgeNodes + 1), inMould(3 * wedgeNodes + 1);
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      // Numbers run along x first: with n = 100, i = 2 and j = 1 give 1 + 2 + 101 = 104.
      const int k = 1 + i + j * side;
      wedgeNodeOfNode[k] = k;
      for (int face = 0; face < 2; ++face) {
        const int w = k + face * W;
        // The bottom face keeps the part node's number and the top face adds W, so the two nodes
        // through the wall name each other as partners.
        partnerNode[w] = face == 0 ? k + W : k;
        // Node w owns three consecutive equations: w = 2 has 4 to 6, and the last node ends at 3 *
        // wedgeNodes, the last slot of the displacement arrays.
        firstDof[w] = 3 * (w - 1) + 1;
        position[w] = {i * h, j * h, face * t};
        // Measured from the plate's centre, so the in-plane shrinkage pulls towards it and the
        // bowl has its lowest point there.
        const double u = position[w].x - 0.5 * n * h, v = position[w].y - 0.5 * n * h;
        last[firstDof[w]] = -1.0e-3 * u;
        last[firstDof[w] + 1] = -1.0e-3 * v;
        // At a corner of the n = 100 plate u and v are 5 cm in size, which gives 0.05 cm of
        // deflection. The small term of opposite sign moves the faces 2e-5 cm apart, so the wall
        // strain is not zero.
        last[firstDof[w] + 2] = 1.0e-3 * (u * u + v * v) + (face ? 1e-5 : -1e-5);
        inMould[firstDof[w]] = -2.0e-4 * u;
        inMould[firstDof[w] + 1] = -2.0e-4 * v;
      }
    }
  std::vector<int> n1(elements + 1), n2(elements + 1), n3(elements + 1);
  std::vector<double> thickness(elements + 1, t), bottom(elements + 1), top(elements + 1), fraction(elements + 1, 1.0);
  int e = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = 1 + i + j * side, b = a + 1, c = a + side, d = c + 1;
      // Both triangles share the diagonal a-d and run counter-clockwise seen from +z. For the
      // first square with n = 100 they are 1, 2, 103 and 1, 103, 102.
      for (auto [p, q, r] : {std::array{a, b, d}, std::array{a, d, c}}) {
        ++e;
        n1[e] = p, n2[e] = q, n3[e] = r;
        // 40.0 * i is formed first, in floating point; i / n alone would be an integer division
        // and give 0 for every square.
        bottom[e] = 320.0 + 40.0 * i / n;
        top[e] = bottom[e] + 5.0;
      }
    }

  WarpResultsInput in;
  in.basePath = folder + "/plate";
  in.warpResultsFileName = in.basePath + ".WR2";
  in.resultNodeCount = W;
  in.wedgeNodeOfNode = wedgeNodeOfNode;
  in.partnerNode = partnerNode;
  in.nodeDofCount = dofCount;
  in.nodeFirstDof = firstDof;
  in.displacement = last;
  in.inMoldDisplacement = inMould;
  // Filled by position, so the order must follow the member declarations of the struct.
  in.shrinkage = {elements, n1, n2, n3, position, thickness, bottom, top, fraction, PvtMixture{&kPolymer, nullptr, {}}};
  in.extents = {n * h, n * h, t, 1, 2, 3};
  in.sides.sideTemperatureDifferenceZ = 5.0;
  in.sides.sideAreaTotalX = in.sides.sideAreaTotalY = in.sides.sideAreaTotalZ = n * h * n * h;
  in.sides.sideTemperatureMomentZ = 1.0;

  // The sink values come first because the results text takes them as input.
  auto start = std::chrono::steady_clock::now();
  ShellShrinkage sink;
  vShellShrinkage(in.shrinkage, sink);
  const double sinkSeconds = dSeconds(start);
  start = std::chrono::steady_clock::now();
  // The text's time includes the warp weights and the date string.
  const WarpWeights w = warpWeights(in.extents, in.sides);
  WarpSummaryTrackers trackers;
  const std::string text = sWarpResultsText(in, sink.sinkValue, w, sLocalDateTime(), trackers);
  const double textSeconds = dSeconds(start);
  start = std::chrono::steady_clock::now();
  const bool written = bWriteWholeFile(in.warpResultsFileName, text.data(), text.size());
  const double writeSeconds = dSeconds(start);

  MessageFiles files;
  files.reportPath = in.basePath + ".WD2";
  files.logMessagePath = in.basePath + ".WLG2";
  files.console = std::fopen("/dev/null", "w");
  // Timed as a single call on the same input, not as the sum of the three times above.
  start = std::chrono::steady_clock::now();
  vWriteWarpResults(in, files);
  const double stageSeconds = dSeconds(start);
  std::fclose(files.console);

  std::printf("%6d² %8d %8d %10.1f %8.3f %8.3f %8.3f %8.3f %8.2f%s\n", n, elements, W, text.size() / 1048576.0,
              sinkSeconds, textSeconds, writeSeconds, stageSeconds, 1e6 * stageSeconds / W, written ? "" : " (not written)");
  vDeleteFile(in.warpResultsFileName);
  vDeleteFile(files.reportPath);
}

}  // namespace

int main() {
  // mkdtemp replaces the X's in place, so this must be a writable array, and folder points into
  // it.
  char pattern[] = "/tmp/warp_results_bench.XXXXXX";
  const char* folder = mkdtemp(pattern);
  if (!folder) return 1;
  std::printf("  plate   wedges    nodes   file MiB   sink s   text s  write s  stage s  us/node\n");
  // Each size has four times the wedges of the one before (20000, 80000, 320000), so a steady
  // us/node means linear growth.
  for (int n : {100, 200, 400}) vRunPlate(n, folder);
  rmdir(folder);
  return 0;
}
