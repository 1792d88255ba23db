// Figures of cool on mid-plane plates of 0.2 cm wall (squares of 0.25 cm split in two, about
// 1e3, 4e3 and 1.6e4 triangles) with four straight channels 1 cm below: the input stage, the
// data check, and one part side of the first iteration (21 grid points, eject-temperature
// control) on 1 and 8 threads, with the ".CX1" bytes of both compared. Seconds and
// microseconds per part triangle.
//
// Argument, optional: how many sizes to run (1 to 3; default 3).
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "channel_geometry.h"
#include "check/data_check.h"
#include "example_job.h"
#include "input/working_files.h"
#include "part_side.h"
#include "run/run_control.h"
#include "run_frame.h"
#include "shell_shapes.h"
#include "test_support.h"

namespace {

double secondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// nx x ny squares of `cell` cm, two triangles each, wall 0.2 cm.
examplejob::ShellShape plate(int nx, int ny, double cell) {
  examplejob::ShellShape s;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) s.addNode(i * cell, j * cell, 0.0);
  auto node = [&](int i, int j) { return j * (nx + 1) + i + 1; };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      s.elements.push_back({node(i, j), node(i + 1, j), node(i + 1, j + 1), 0.2, 0});
      s.elements.push_back({node(i, j), node(i + 1, j + 1), node(i, j + 1), 0.2, 0});
    }
  s.boundaryCodes.assign(s.nodes.size(), 0);
  return s;
}

// Four channels along x, 1 cm below the plate, segments of 0.5 cm.
ChannelGeometry channels(double lx, double ly) {
  ChannelGeometry g;
  g.title = "four channels below the plate";
  int node = 0;
  for (int c = 0; c < 4; ++c) {
    const double y = ly * (c + 0.5) / 4;
    const int first = node + 1;
    for (double x = -0.5; x <= lx + 0.5 + 1e-9; x += 0.5) g.nodes.push_back({++node, x, y, -1.0, 0});
    for (int k = first; k < node; ++k)
      g.elements.push_back({static_cast<int>(g.elements.size()) + 1, k, k + 1, 0, 0.6, kChannelType, 0, 0});
  }
  return g;
}

struct Figures {
  double input = 0, check = 0, partSide = 0, historyText = 0;
  int triangles = 0;
  std::string history;
};

Figures runOnce(const std::string& base, const std::string& install, int threads) {
  Platform platform = makeSystemPlatform();
  platform.sleepMs = [](int) {};
  platform.readKey = [] { return -1; };
  CoolModel m(kSurfaceCoolVariant, platform);
  vBuildCoolFileNames(m, base, install);
  m.files.console = std::tmpfile();
  Figures f;
  const int status = iRunStages(m.files, m.platform, [&] {
    f.input = secondsOf([&] { vReadWorkingFiles(m); });
    f.check = secondsOf([&] { vCheckCoolDataStructure(m); });
    FullThicknessCycleModel c = fullThicknessCycleModel(m);
    c.threads = threads;
    f.partSide = secondsOf([&] { vFullThicknessPartCycle(c, m.files); });
    // The serial share: the ".CX1" text of as many rows of the same width.
    std::vector<int> rows;
    for (int e = 0; e < c.elementCount(); ++e)
      if (c.elementKind[static_cast<std::size_t>(e)] == kPartTriangle) rows.push_back(e);
    std::vector<ElementHistory> histories(rows.size());
    for (ElementHistory& h : histories) h.samples.assign(static_cast<std::size_t>(c.historySampleCount) + 1, 330.0);
    f.historyText = secondsOf([&] { sMoldTempHistoryText(c, rows, histories, c.historySampleCount, "now\n"); });
  });
  std::fclose(m.files.console);
  if (status != 0) std::printf("run ended with status %d\n", status);
  f.triangles = m.partTriangleCount;
  f.history = testsupport::readFile(m.names.mouldHistoryPath);
  f.history = f.history.substr(f.history.find("[Time_Data]"));
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int sizes = argc > 1 ? std::max(1, std::min(3, std::atoi(argv[1]))) : 3;
  testsupport::TempDir dir;
  const std::string install = dir.file("install/");
  examplejob::writeInstallTree(install);
  std::printf("%8s %8s %10s %10s %10s %10s %10s %10s %8s %9s %10s\n", "tri", "thr", "input s", "us/tri", "check s", "us/tri",
              "part s", "us/tri", "speedup", "same CX1", "CX1 text s");
  const int grid[3][2] = {{32, 16}, {64, 32}, {128, 64}};
  for (int k = 0; k < sizes; ++k) {
    const int nx = grid[k][0], ny = grid[k][1];
    const std::string base = dir.file("plate" + std::to_string(k) + "/part");
    examplejob::writeSurfaceJob(base);
    testsupport::writeFile(base + ".PG1", examplejob::geometryFileText(plate(nx, ny, 0.25), {.correction = 1.0}));
    testsupport::writeFile(base + ".CG1", sChannelGeometryText(channels(nx * 0.25, ny * 0.25)));
    const Figures one = runOnce(base, install, 1);
    const Figures eight = runOnce(base, install, 8);
    for (const Figures* f : {&one, &eight}) {
      const double n = f->triangles;
      std::printf("%8d %8d %10.4f %10.2f %10.4f %10.2f %10.4f %10.2f %8.2f %9s %10.4f\n", f->triangles,
                  f == &one ? 1 : 8, f->input, 1e6 * f->input / n, f->check, 1e6 * f->check / n, f->partSide,
                  1e6 * f->partSide / n, one.partSide / f->partSide, one.history == f->history ? "yes" : "NO",
                  f->historyText);
    }
  }
  return 0;
}
