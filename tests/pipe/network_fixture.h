#pragma once
// A channel network job in a temporary folder, run through the channel network solver's
// library with the console captured and the key wait counted.
#include <cstdio>
#include <string>
#include <vector>

#include "channel_geometry.h"
#include "pipe_section.h"
#include "pipe_stages.h"
#include "test_support.h"

struct NetworkJob {
  testsupport::TempDir dir;
  std::string base = dir.file("net");
  ChannelGeometry geometry;
  std::vector<PipeSpec> pipes;
  std::string processText;  // written as given when not empty, else the pipe section alone
  PipeNetwork net;
  int keys = 0;
  std::string consoleText;

  NetworkJob() { geometry.title = "test channels"; }

  int node(double x, double y, double z) {
    int n = static_cast<int>(geometry.nodes.size()) + 1;
    geometry.nodes.push_back({n, x, y, z, 0});
    return n;
  }
  int element(int a, int b, double diameter, int type = kChannelType, double v = 0.0) {
    int e = static_cast<int>(geometry.elements.size()) + 1;
    geometry.elements.push_back({e, a, b, 0, diameter, type, v, 0.0});
    return e;
  }
  // Water: rho 1 g/cm³, mu 0.01 g/(cm s), 25 °C.
  void pipe(int inlet, int outlet, int mode, double value) {
    int p = static_cast<int>(pipes.size()) + 1;
    pipes.push_back({p, inlet, outlet, mode, value, 25.0, 4.18e7, 6.0e4, 1.0, 0.01});
  }

  // Writes the job files (unless `writeFiles` is false) and runs the program on them.
  int run(bool writeFiles = true, std::vector<std::string> words = {}) {
    if (writeFiles) {
      testsupport::writeFile(base + ".CG2", sChannelGeometryText(geometry));
      testsupport::writeFile(base + ".PRC", processText.empty() ? sPipeSectionText(pipes) : processText);
    }
    if (words.empty()) words = {base, "1@"};
    const std::string consolePath = dir.file("console");
    net.files.console = std::fopen(consolePath.c_str(), "w");
    net.platform.readKey = [this] {
      ++keys;
      return EOF;
    };
    int status = iPipeMain(net, words);
    std::fclose(net.files.console);
    net.files.console = stdout;
    consoleText = testsupport::readFile(consolePath);
    return status;
  }

  std::string report() const { return testsupport::readFile(base + ".PID2"); }
  std::string results() const { return testsupport::readFile(base + ".PI2"); }
  bool hasResults() const { return testsupport::fileExists(base + ".PI2"); }
  double pressure(int n) const { return net.nodePressure[n]; }
  double flow(int e) const { return net.elementFlow[e]; }
};
