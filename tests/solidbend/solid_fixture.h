#pragma once
// A solid warpage model read from a shell shape and a solid mesh written into a temporary
// folder, with the console in a capture file; and the solid example job run by the program.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "example_job.h"
#include "input/solid_input.h"
#include "model/solid_warp_model.h"
#include "run/run_control.h"
#include "shell_shapes.h"
#include "solid_mesh_file.h"
#include "solid_shapes.h"
#include "test_support.h"
#include "vec3.h"

struct SolidModelFixture {
  testsupport::TempDir dir;
  SolidWarpModel run;

  SolidModelFixture() {
    run.files.console = std::tmpfile();
    run.files.titleTexts = kWarpageTitleTexts;
    run.platform.sleepMs = [](int) {};
    run.platform.readKey = [] { return EOF; };
    CommandLine cl;
    cl.baseName = dir.file("part");
    cl.installDirectory = dir.file("install/");
    vBuildSolidFileNames(run, cl);
    run.threadCount = 1;
  }
  ~SolidModelFixture() { std::fclose(run.files.console); }
  SolidModelFixture(const SolidModelFixture&) = delete;
  SolidModelFixture& operator=(const SolidModelFixture&) = delete;

  // Writes both meshes and reads them through the geometry reader.
  void read(const examplejob::ShellShape& shell, const SolidMesh& solid) {
    testsupport::writeFile(run.names.shellMeshFileName, examplejob::geometryFileText(shell));
    testsupport::writeFile(run.names.solidMeshFileName, strSolidMeshText(solid));
    vReadSolidGeometryData(run);
  }

  std::string console() { return testsupport::capturedText(run.files.console); }

  // Runs a stage; true when it stopped the run (a RunStop).
  bool stops(const std::function<void()>& stage) {
    try {
      stage();
    } catch (const RunStop&) {
      return true;
    }
    return false;
  }
};

// A solid mesh of the given cells over the given node positions (node i at nodes[i - 1],
// numbered from 1, flag 0); cell numbers in list order, material 1 unless given.
struct CellSpec {
  std::vector<int> nodes;
  int material = 1;
};
inline SolidMesh solidMeshOf(const std::vector<Vec3>& nodes, const std::vector<CellSpec>& cells) {
  SolidMesh m;
  for (size_t i = 0; i < nodes.size(); ++i)
    m.nodes.push_back({static_cast<int>(i + 1), nodes[i].x, nodes[i].y, nodes[i].z, 0, {}});
  int number = 0;
  for (const CellSpec& c : cells) {
    const int n = static_cast<int>(c.nodes.size());
    m.cells.push_back({++number, n == 8 ? 8 : n + 1, c.nodes, c.material});
  }
  m.header.cellCount = number;
  return m;
}

// A shell shape of one triangle far from nothing in particular: enough for the readers.
inline examplejob::ShellShape oneTriangle(Vec3 a = {0, 0, 0}, Vec3 b = {1, 0, 0}, Vec3 c = {0, 1, 0}) {
  examplejob::ShellShape s;
  s.addNode(a.x, a.y, a.z);
  s.addNode(b.x, b.y, b.z);
  s.addNode(c.x, c.y, c.z);
  s.elements.push_back({1, 2, 3, 0.1, 0});
  return s;
}
