#pragma once
// A shell model of the processing library filled straight from a shape, as a shell program
// fills it from its part-geometry file, with no filling run anywhere: nodes, elements (the
// triangles 0.2 cm thick), extents, gate-region nodes where a line element meets a triangle,
// normals. The job folder holds the shape's part-geometry file, so the modelprep double can
// read it; the double counts its starts and runs the model processing in-process (or does
// nothing, as a modelprep that leaves no output).
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "modelprep_job.h"
#include "shell_model.h"
#include "shell_processing.h"
#include "shell_shapes.h"
#include "test_support.h"

using namespace shellmodel;

// The model of `shape`; `correction` a correction value closing every element line (0: none).
inline ShellModel shellModelOf(const examplejob::ShellShape& shape, double correction = 0.0) {
  ShellModel m;
  m.nodeCount = static_cast<int>(shape.nodes.size());
  m.partElementCount = m.elementCount = static_cast<int>(shape.elements.size());
  m.elementRoom = 3 * m.partElementCount;
  m.thicknessCorrection = correction > 0.0 ? 1 : 0;
  vResizeShellNodes(m, m.nodeCount);
  vResizeShellElements(m, m.elementCount);
  std::array<double, 3> lo{1e30, 1e30, 1e30}, hi{-1e30, -1e30, -1e30};
  for (int i = 1; i <= m.nodeCount; ++i) {
    const auto& p = shape.nodes[static_cast<std::size_t>(i - 1)];
    m.nodeX[i] = p[0];
    m.nodeY[i] = p[1];
    m.nodeZ[i] = p[2];
    for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
    const int code = i <= static_cast<int>(shape.boundaryCodes.size()) ? shape.boundaryCodes[i - 1] : 0;
    m.gateNodeCode[i] = code;
  }
  const double ranges[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
  m.minExtent = *std::min_element(ranges, ranges + 3);
  m.maxExtent = *std::max_element(ranges, ranges + 3);
  std::vector<int> inTriangle(m.nodeCount + 1, 0), inLine(m.nodeCount + 1, 0);
  for (int e = 1; e <= m.elementCount; ++e) {
    const auto& el = shape.elements[static_cast<std::size_t>(e - 1)];
    m.node1[e] = el.node1;
    m.node2[e] = el.node2;
    m.node3[e] = el.node3;
    m.elementType[e] = el.type;
    m.thickness[e] = m.fileThickness[e] = el.node3 ? 0.2 : el.thickness;
    m.thicknessRatio[e] = correction > 0.0 ? 1.0 / correction : 1.0;
    for (int node : {el.node1, el.node2, el.node3})
      if (node != 0) (el.node3 ? inTriangle : inLine)[node] = 1;
  }
  for (int i = 1; i <= m.nodeCount; ++i) m.gateRegionNode[i] = inTriangle[i] && inLine[i] ? 1 : 0;
  vShellTriangleNormals(m);
  return m;
}

struct ShellModelJob {
  enum class ModelPrep { Real, Nothing };
  testsupport::TempDir dir;
  std::string base = dir.file("part");
  ModelPrep modelPrep = ModelPrep::Real;
  int starts = 0;  // modelprep starts
  Platform platform;
  MessageFiles messages;
  FILE* console = std::tmpfile();
  examplejob::ShellShape shape;
  double correction;

  explicit ShellModelJob(const examplejob::ShellShape& s, double correctionValue = 0.0)
      : shape(s), correction(correctionValue) {
    platform.runProgram = [this](const std::string&, const std::vector<std::string>& argv) {
      ++starts;
      if (modelPrep == ModelPrep::Nothing) return 0;
      std::string message;
      return modelprep::iRunModelPrep(std::vector<std::string>(argv.begin() + 1, argv.end()), message);
    };
    platform.readKey = [] { return 0; };
    messages.reportPath = base + ".KD2";
    messages.logMessagePath = base + ".KLG2";
    messages.console = console;
    examplejob::GeometryFileLayout layout;
    layout.correction = correction;
    testsupport::writeFile(base + ".PG2", examplejob::geometryFileText(shape, layout));
  }
  ~ShellModelJob() { std::fclose(console); }

  ShellModel model() const { return shellModelOf(shape, correction); }
  ShellJob job(const ShellRules& rules) {
    return ShellJob{messages, platform, rules, base + ".3DS", base + ".TKS", dir.path(), base};
  }
  std::string path(const std::string& extension) const { return base + extension; }

  // The console text since the last call.
  std::string takeConsole() {
    std::fflush(console);
    std::string text;
    std::rewind(console);
    for (int c; (c = std::fgetc(console)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(console);
    console = messages.console = std::tmpfile();
    return text;
  }

  // Whether `step` stops the run (a coded error).
  template <class Step>
  bool stops(Step&& step) {
    try {
      step();
    } catch (const RunStop&) {
      vCloseMessageFile(messages);
      return true;
    }
    return false;
  }
};

// The rule sets by name, for tables of cases over both.
struct NamedRules {
  const char* name;
  ShellRules rules;
};
inline const NamedRules kRuleSets[] = {{"filling", fillingShellRules()}, {"warpage", warpageShellRules()}};

// The elements of a model as a comparable list: nodes, type, thickness, pair.
struct ElementRecord {
  int node1, node2, node3, type;
  double thickness;
  int paired;
  bool operator==(const ElementRecord&) const = default;
};
inline std::vector<ElementRecord> elementRecords(const ShellModel& m) {
  std::vector<ElementRecord> list;
  for (int e = 1; e <= m.elementCount; ++e)
    list.push_back({m.node1[e], m.node2[e], m.node3[e], m.elementType[e], m.thickness[e], m.pairedElement[e]});
  return list;
}
inline std::vector<std::array<int, 3>> connectors(const ShellModel& m) {
  std::vector<std::array<int, 3>> list;
  for (int e = m.partElementCount + 1; e <= m.elementCount; ++e) list.push_back({m.node1[e], m.node2[e], m.elementType[e]});
  return list;
}
