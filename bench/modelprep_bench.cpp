// Figures of the model-processing program: the skin pairing of closed thin boxes (a plate of
// 0.2 cm wall with its side walls) of about 1e4, 1e5 and 1e6 triangles. One line per size:
// triangles, build-and-pair seconds, share of triangles paired at the wall, peak memory.
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>

#include "shell_shapes.h"
#include "skin_pairing.h"

namespace {

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

}  // namespace

int main() {
  std::printf("%10s %10s %12s %10s\n", "triangles", "seconds", "at the wall", "peak MB");
  for (int cells : {50, 158, 500}) {
    const examplejob::ShellShape box = examplejob::thinBox(100.0, 100.0, 0.2, cells, cells, 1);
    const modelprep::SkinMesh mesh = examplejob::skinMesh(box);
    const auto start = std::chrono::steady_clock::now();
    const auto records = modelprep::pairSkinTriangles(mesh);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long atWall = 0;
    for (const auto& r : records) atWall += r.pairedElement > 0 && std::fabs(r.thickness - 0.2) < 1e-9;
    std::printf("%10zu %10.3f %11.1f%% %10.0f\n", records.size(), seconds, 100.0 * atWall / records.size(),
                peakMegabytes());
  }
  return 0;
}
