#pragma once
// A shell model of the processing library filled straight from a shape
// (examplejob::shellModelOf), with no filling run anywhere. The job folder holds the shape's part-geometry file, so the modelprep double can
// read it; the double counts its starts and runs the model processing in-process (or does
// nothing, as a modelprep that leaves no output).
#include <cstdio>
#include <string>
#include <vector>

#include "modelprep_job.h"
#include "shell_model.h"
#include "shell_processing.h"
#include "shell_shapes.h"
#include "test_support.h"

using namespace shellmodel;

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

  ShellModel model() const { return examplejob::shellModelOf(shape, correction); }
  ShellJob job(const ShellRules& rules) {
    return ShellJob{messages, platform, rules, base + ".3DS", base + ".TKS", dir.path(), base};
  }
  // A model of the shape through the whole processing under `rules`.
  ShellModel processed(const ShellRules& rules) {
    ShellModel m = model();
    ShellJob j = job(rules);
    vShellModelProcessing(m, j);
    return m;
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
