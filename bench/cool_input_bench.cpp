// Figures of chillsolver's input and data-check stages on closed thin boxes (walls of 0.1 cm
// squares, 0.2 cm gap) of about 1e4, 5e4 and 2e5 triangles, with rows of channel segments
// 0.25 cm long 1 cm below the part, one thread. A first run processes the shell model and
// writes the cache; the measured run takes the cache. Phases, in seconds and microseconds per
// part element:
//   readers     settings, part, channels, mould box (the input stage but the shell model)
//   cache       the shell model read from the cache
//   checks      aspect ratio, overlap and faulty nodes, channel intersection
//   channels    the film coefficients and the near-part channel search
// At the smallest size the pair checks also run as all-pairs loops, on the model with a few
// faults put in (an element over another, two coincident nodes, channels through the part):
// the lines of both are compared.
//
// Argument, optional: how many sizes to run (1 to 3; default 3).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "check/data_check.h"
#include "check/element_geometry.h"
#include "example_job.h"
#include "format.h"
#include "input/working_files.h"
#include "run/run_control.h"
#include "run_frame.h"

namespace {

double secondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string readAll(FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF;) text.push_back(static_cast<char>(c));
  return text;
}

// The lines of `text` that hold `code`, in order.
std::vector<std::string> codedLines(const std::string& text, const char* code) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while ((at = text.find(code, at)) != std::string::npos) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  return lines;
}

// The all-pairs forms of the overlap, coincident-node and intersection checks.
std::vector<std::string> referenceLines(const CoolModel& m) {
  std::vector<std::string> out;
  auto key = [&](int e) {
    std::array<int, 3> k{m.elementNodes[0][e], m.elementNodes[1][e], m.elementNodes[2][e]};
    std::sort(k.begin(), k.end());
    return k;
  };
  for (int i = 1; i <= m.elementCount; ++i)
    for (int j = 1; j <= m.elementCount; ++j)
      if (i != j && key(i) == key(j)) out.push_back(strFormat("D4010 !!  Part elm. # %5d  %5d overlap", i, j));
  for (int i = 1; i <= m.headerNodeTotal; ++i)
    for (int j = 1; j <= m.headerNodeTotal; ++j)
      if (i != j && std::fabs(m.nodeX[i] - m.nodeX[j]) < 1e-8 && std::fabs(m.nodeY[i] - m.nodeY[j]) < 1e-8 &&
          std::fabs(m.nodeZ[i] - m.nodeZ[j]) < 1e-8)
        out.push_back(strFormat("D4011 !!  Part node # %5d  %5d error in coordinate", i, j));
  for (int i = 1; i <= m.elementCount; ++i) {
    if (m.elementKind[i] != kPartTriangleKind) continue;
    const Vec3 p1 = elementVertex(m, i, 0), p2 = elementVertex(m, i, 1), p3 = elementVertex(m, i, 2);
    const Vec3 n = cross(p2 - p1, p3 - p1);
    for (int j = 1; j <= m.elementCount; ++j) {
      if (m.elementKind[j] != kChannelKind) continue;
      const Vec3 a = elementVertex(m, j, 0), b = elementVertex(m, j, 1);
      if (std::fabs(dot(n, b - a)) < 1e-30) continue;
      const double s = dot(n, p1 - a) / dot(n, b - a);
      if (s < 0 || s > 1) continue;
      const Vec3 x = a + s * (b - a);
      if (std::fabs(dHeronArea(x, p1, p2) + dHeronArea(x, p2, p3) + dHeronArea(x, p3, p1) - dHeronArea(p1, p2, p3)) > 1e-6)
        continue;
      out.push_back(strFormat("D5008 !!  Channel elm. # %5d  intercepts with melt-part elm. # %5d",
                              m.elementFilePosition[j] - m.partElementCount, i));
    }
  }
  return out;
}

ChannelGeometry channelRows(double lx, double ly, bool throughThePart) {
  ChannelGeometry g;
  g.title = "rows of channel segments below the part";
  int node = 0;
  for (double y = 0.25; y < ly; y += 0.5) {
    const int first = node + 1;
    for (double x = -0.5; x <= lx + 0.5 + 1e-9; x += 0.25) g.nodes.push_back({++node, x, y, -1.0, 0});
    for (int k = first; k < node; ++k)
      g.elements.push_back({static_cast<int>(g.elements.size()) + 1, k, k + 1, 0, 0.6, kChannelType, 0, 0});
  }
  if (throughThePart) {
    for (double x : {0.33, 0.57, 0.81}) {
      g.nodes.push_back({++node, x, 0.37, -0.5, 0});
      g.nodes.push_back({++node, x, 0.37, 0.5, 0});
      g.elements.push_back({static_cast<int>(g.elements.size()) + 1, node - 1, node, 0, 0.1, kChannelType, 0, 0});
    }
  }
  for (std::size_t e = 0; e < g.elements.size(); ++e) g.elements[e].number = static_cast<int>(e + 1);
  return g;
}

struct Phases {
  double readers = 0, cache = 0, checks = 0, nearPart = 0;
  std::string console;
  int elements = 0, channels = 0;
};

// One run on the job at `base`, its stages timed; `faults` puts the faults of the reference
// comparison into the model before the checks.
Phases runStages(const std::string& base, const std::string& install, bool faults) {
  Platform platform = makeSystemPlatform();
  platform.sleepMs = [](int) {};
  platform.readKey = [] { return -1; };
  CoolModel m(kShellCoolVariant, platform);
  vBuildCoolFileNames(m, base, install);
  m.files.console = std::tmpfile();
  Phases p;
  const int status = iRunStages(m.files, m.platform, [&] {
    p.readers += secondsOf([&] { vReadSettingsAndPart(m); });
    p.cache = secondsOf([&] { vPreparePartWalls(m); });
    p.readers += secondsOf([&] { vReadCoolingSystemAndMould(m); });
    if (faults) {
      // Element 2 over element 1, node 5 on node 4.
      m.elementNodes[0][2] = m.elementNodes[2][1];
      m.elementNodes[1][2] = m.elementNodes[0][1];
      m.elementNodes[2][2] = m.elementNodes[1][1];
      m.nodeX[5] = m.nodeX[4] + 3e-9;
      m.nodeY[5] = m.nodeY[4];
      m.nodeZ[5] = m.nodeZ[4];
    }
    vCheckResultsOfOtherRuns(m);
    p.checks = secondsOf([&] { vCheckGeometry(m); });
    vPrepareBoundaryElements(m);
    p.nearPart = secondsOf([&] { vPrepareChannels(m); });
  });
  p.console = readAll(m.files.console);
  std::fclose(m.files.console);
  if (status != 0) std::printf("   run stopped with status %d:\n%s\n", status, p.console.c_str());
  p.elements = m.partElementCount;
  p.channels = m.channelElementCount;
  if (faults) {
    std::vector<std::string> fast;
    for (const char* code : {"D4010 !!", "D4011 !!", "D5008 !!"})
      for (const std::string& line : codedLines(p.console, code)) fast.push_back(line);
    const std::vector<std::string> reference = referenceLines(m);
    std::printf("   all-pairs reference: %zu lines, the checks' %zu lines %s\n", reference.size(), fast.size(),
                reference == fast ? "identical" : "DIFFER");
  }
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  const int sizes = argc > 1 ? std::clamp(std::atoi(argv[1]), 1, 3) : 3;
  const int grid[3][2] = {{100, 25}, {224, 56}, {448, 112}};
  std::printf("chillsolver input and data check, one thread (cache present; seconds, us per part element)\n");
  std::printf("%9s %7s | %8s %6s | %8s %6s | %8s %6s | %8s %6s | %8s\n", "elements", "channel", "readers", "us",
              "cache", "us", "checks", "us", "channels", "us", "stage");
  const std::string root = (std::filesystem::temp_directory_path() / "cool_input_bench").string();
  for (int s = 0; s < sizes; ++s) {
    std::filesystem::remove_all(root);
    const std::string base = root + "/job/part", install = root + "/install/";
    examplejob::writeInstallTree(install, MOULDSIM_TOOLS_DIR);
    examplejob::writeJob(base);
    const int nx = grid[s][0], ny = grid[s][1];
    const double lx = nx * 0.1, ly = ny * 0.1;
    examplejob::ShellShape box = examplejob::thinBox(lx, ly, 0.2, nx, ny, 1);
    for (auto& e : box.elements) e.thickness = 0.2;
    {
      FILE* f = std::fopen((base + ".PG2").c_str(), "w");
      std::fputs(examplejob::geometryFileText(box).c_str(), f);
      std::fclose(f);
      f = std::fopen((base + ".CG2").c_str(), "w");
      std::fputs(sChannelGeometryText(channelRows(lx, ly, s == 0)).c_str(), f);
      std::fclose(f);
    }
    std::filesystem::remove(base + ".PI2");
    runStages(base, install, false);  // the fresh processing writes the cache
    const Phases p = runStages(base, install, s == 0);
    const double n = p.elements, us = 1e6 / n;
    std::printf("%9d %7d | %8.3f %6.2f | %8.3f %6.2f | %8.3f %6.2f | %8.3f %6.2f | %8.3f\n", p.elements, p.channels,
                p.readers, p.readers * us, p.cache, p.cache * us, p.checks, p.checks * us, p.nearPart, p.nearPart * us,
                p.readers + p.cache + p.checks + p.nearPart);
  }
  std::filesystem::remove_all(root);
  return 0;
}
