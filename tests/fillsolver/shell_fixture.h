#pragma once
// Shell models loaded into a filling run as the input stage and the set-up leave them before
// the shell-model processing: mesh records, extents, gate-region nodes, element normals; the
// job's part-geometry file is written beside, so the model-processing program can read it.
// The program start goes to a double that records the words and runs the model processing
// in-process (or does nothing, or writes what a test asks for).
#include <algorithm>
#include <string>
#include <vector>

#include "input_fixture.h"
#include "mesh_fixture.h"
#include "model/mesh_graph.h"
#include "modelprep_job.h"
#include "shell_shapes.h"

struct ShellRun : InputRun {
  enum class ModelPrep { Real, Nothing };
  ModelPrep modelPrep = ModelPrep::Real;
  std::vector<std::vector<std::string>> starts;  // argument vectors of the program starts

  explicit ShellRun(const examplejob::ShellShape& shape) {
    run.platform.runProgram = [this](const std::string& program, const std::vector<std::string>& argv) {
      starts.push_back(argv);
      starts.back().insert(starts.back().begin(), program);
      if (modelPrep == ModelPrep::Nothing) return 0;
      std::string message;
      return modelprep::iRunModelPrep(std::vector<std::string>(argv.begin() + 1, argv.end()), message);
    };
    write(".PG2", examplejob::geometryFileText(shape));
    load(run, shape);
  }

  // The mesh records of `shape` (geometry thickness 0.2 for the triangles), extents,
  // gate-region nodes where a line element meets a triangle, and the normals.
  static void load(FillRun& run, const examplejob::ShellShape& shape) {
    MeshBuilder b;
    for (const auto& p : shape.nodes) b.node(p[0], p[1], p[2]);
    for (const auto& e : shape.elements) b.elements.push_back({e.node1, e.node2, e.node3, e.node3 ? 0.2 : e.thickness, e.type});
    for (std::size_t i = 0; i < shape.boundaryCodes.size(); ++i)
      if (shape.boundaryCodes[i] >= 2) b.gate(static_cast<int>(i + 1), shape.boundaryCodes[i], shape.boundaryCodes[i]);
    b.vBuild(run);
    MeshModel& m = run.mesh;
    m.thicknessFactor = m.coordinateFactor = 1.0;
    const int n = m.nodeCount;
    std::fill(m.thicknessRatio.begin(), m.thicknessRatio.end(), 1.0);
    double range[3];
    for (int a = 0; a < 3; ++a) {
      const auto& v = a == 0 ? m.nodeX : a == 1 ? m.nodeY : m.nodeZ;
      const auto [lo, hi] = std::minmax_element(v.begin() + 1, v.begin() + n + 1);
      range[a] = *hi - *lo;
    }
    m.minExtent = *std::min_element(range, range + 3);
    m.maxExtent = *std::max_element(range, range + 3);
    std::vector<int> inTriangle(n + 1, 0), inLine(n + 1, 0);
    for (int e = 1; e <= m.elementCount; ++e)
      for (int node : {m.node1[e], m.node2[e], m.node3[e]})
        if (node != 0) (m.node3[e] ? inTriangle : inLine)[node] = 1;
    for (int i = 1; i <= n; ++i) m.gateRegionNode[i] = inTriangle[i] && inLine[i] ? 1 : 0;
    vElementAreaNormal(run);
  }

  std::string path(const std::string& extension) const { return run.settings.baseName + extension; }
};

// The closed thin box with a sprue of the end-to-end checks (shell_shapes.h).
using examplejob::gatedThinBox;
