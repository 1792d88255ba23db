/*
 * Builds the corner nodes and triangles of a box skin, prints them as geometry text, and lays that
 * text over a complete example job. Node and element numbers in the text count from 1, while the
 * vectors holding them count from 0. The winding chosen when the skin is built passes unchanged
 * into the written file.
 */
#include "box_job.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "example_job.h"

namespace examplejob {

BoxSkin boxSkin(double lx, double ly, double lz, bool outward) {
  BoxSkin b;
  // Bits of k pick the far side per axis: k = 5 (binary 101) gives node 6 at (lx, 0, lz).
  for (int k = 0; k < 8; ++k) b.nodes.push_back({k & 1 ? lx : 0.0, k & 2 ? ly : 0.0, k & 4 ? lz : 0.0});
  // Each face as a quad a-b-c-d, counter-clockwise seen from outside.
  const int faces[6][4] = {{1, 3, 4, 2}, {5, 6, 8, 7}, {1, 2, 6, 5}, {3, 7, 8, 4}, {1, 5, 7, 3}, {2, 4, 8, 6}};
  for (const auto& f : faces) {
    int b1 = f[1], d = f[3];
    // Swapping the two corners off the diagonal a-c reverses both triangles: face 1-3-4-2 yields
    // 1-2-4 and 1-4-3 instead of 1-3-4 and 1-4-2.
    if (!outward) std::swap(b1, d);
    b.triangles.push_back({f[0], b1, f[2]});
    b.triangles.push_back({f[0], f[2], d});
  }
  return b;
}

std::string boxGeometryText(double lx, double ly, double lz, bool outward, double thickness) {
  const BoxSkin b = boxSkin(lx, ly, lz, outward);
  std::string t = "/*>>> [ Mesh Output for R3.0 ] <<<*/\n";
  char line[256];
  std::snprintf(line, sizeof line, "%6d %6d  %lf  %lf\n", static_cast<int>(b.triangles.size()),
                static_cast<int>(b.nodes.size()), 1.0, 1.0);
  t += line;
  for (size_t e = 0; e < b.triangles.size(); ++e) {
    std::snprintf(line, sizeof line, " %6d %6d %6d %6d  %lf  %3d   0   0\n", static_cast<int>(e + 1),
                  b.triangles[e][0], b.triangles[e][1], b.triangles[e][2], thickness, 0);
    t += line;
  }
  for (size_t i = 0; i < b.nodes.size(); ++i) {
    // %lf keeps six decimals, so finer detail in a coordinate is lost.
    std::snprintf(line, sizeof line, " %6d    %lf    %lf    %lf    %3d\n", static_cast<int>(i + 1), b.nodes[i][0],
                  b.nodes[i][1], b.nodes[i][2], 0);
    t += line;
  }
  return t;
}

void writeBoxJob(const std::string& basePath, bool outward) {
  // Must come first: it writes its own .PG2 and .BC2, which the truncating writes below replace.
  writeJob(basePath);
  auto write = [](const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path);
    out << text;
  };
  write(basePath + ".PG2", boxGeometryText(10.0, 10.0, 0.2, outward, 0.1));
  // One inlet (gate code 2) at corner 1, open over the whole filling.
  write(basePath + ".BC2", "[Gate_Info]\n     1  2  0.0  0.0  100.0  0.0  0.0  0.0\n[EOF]\n");
}

}  // namespace examplejob
