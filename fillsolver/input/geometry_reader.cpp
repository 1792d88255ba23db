// Reader of the part-geometry and boundary-condition files and the head of the gate-flow file.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "file_handle.h"
#include "format.h"
#include "labelled_input.h"
#include "model/mesh_checks.h"
#include "input/mesh_input.h"
#include "message.h"
#include "model/model_allocation.h"
#include "platform.h"
#include "input/settings_input.h"
#include "run/variant.h"

namespace {

// Hundredths of a percent of the fill covered by the inlets' injection windows.
constexpr int kWindowPoints = 10000;

[[noreturn]] void vUnreadable(RunSettings& s, const char* what, int position) {
  vLogMessage(s, 1, "\n !! Error !!  %s %d of the part geometry file cannot be read\n", what, position);
  vStopRun();
}

// The rest of the current line, without its line end.
std::string sRestOfLine(FILE* file) {
  std::string rest;
  for (int c; (c = std::fgetc(file)) != EOF && c != '\n';) rest.push_back(static_cast<char>(c));
  return rest;
}

bool bBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\f\v") == std::string::npos;
}

void vReadElements(FillRun& run, FILE* file) {
  RunSettings& s = run.settings;
  MeshModel& m = run.mesh;
  const double tf = m.thicknessFactor;
  int continuous = 0;
  vMeshConnectivityChanged(m);
  for (int j = 1; j <= m.elementCount; ++j) {
    const size_t e = static_cast<size_t>(j);
    int k = 0, n1 = 0, n2 = 0, n3 = 0, type = 0;
    double t = 0.0, wall = 0.0, extra = 0.0;
    if (std::fscanf(file, "%d%d%d%d%lf%d%lf%lf", &k, &n1, &n2, &n3, &t, &type, &wall, &extra) != 8)
      vUnreadable(s, "Element record", j);
    m.node1[e] = n1;
    m.node2[e] = n2;
    m.node3[e] = n3;
    m.thickness[e] = tf * t;
    if (n3 == 0) ++m.runnerElementCount;
    m.fileWallTemperature[e] = wall;
    m.fileExtraValue[e] = extra;
    // The optional correction value is whatever follows the eighth number on its line; a
    // line that ends there (blanks and a carriage return allowed) has none.
    std::string rest = sRestOfLine(file);
    if (bBlank(rest)) {
      m.fileThickness[e] = 0.0;
      m.thicknessRatio[e] = 1.0;
      m.thicknessCorrection = 0;
    } else {
      char* end = nullptr;
      double c = std::strtod(rest.c_str(), &end);
      if (end == rest.c_str() || !bBlank(end)) vUnreadable(s, "Element record", j);
      m.fileHasCorrection[e] = 1;
      m.fileCorrection[e] = c;
      m.fileThickness[e] = tf * t;
      // A correction value of 0 or less corrects nothing: the element keeps its thickness.
      m.thicknessRatio[e] = c > 0.0 ? 1.0 / c : 1.0;
      if (tf * t < 1e-20) m.thicknessCorrection = 0;
    }
    // A line element thick enough to carry melt is a runner with its own wall temperature.
    if (n3 == 0 && m.thickness[e] > 0.001 && type < 2 && type != -1) type = 2;
    m.elementType[e] = type;
    if (type == 2) {
      float w = wall > 1e-8 ? static_cast<float>(wall + 273.15) : static_cast<float>(run.process.mouldTemperature);
      m.wallTemperatureA[e] = w;
      m.wallTemperatureB[e] = w;
    }
    if (run.variant.modelStyle == 0 && type != -1 && m.thickness[e] <= 1e-10) {
      vLogMessage(s, 1, "\n !! Error D4016 !!  Part element # %5d has irrational thickness(or diameter)\n", j);
      s.inputErrorFlag = 1;
    }
    if (k != j) {
      vLogMessage(s, 1, "\n !! Error D4006 !!  Elm. # %5d of Part not continuous\n", k);
      s.inputErrorFlag = 1;
    } else {
      ++continuous;
    }
  }
  if (continuous < m.elementCount) {
    vLogMessage(s, 1, "\n !! Error D4007 !!  Total elm. of Part number inconsistent \n");
    s.inputErrorFlag = 1;
  }
}

int iReadNodes(FillRun& run, FILE* file) {
  RunSettings& s = run.settings;
  MeshModel& m = run.mesh;
  const double cf = m.coordinateFactor;
  int continuous = 0;
  for (int i = 1; i <= m.nodeCount; ++i) {
    const size_t n = static_cast<size_t>(i);
    int number = 0, code = 0;
    double x = 0.0, y = 0.0, z = 0.0;
    if (std::fscanf(file, "%d%lf%lf%lf%d", &number, &x, &y, &z, &code) != 5) vUnreadable(s, "Node record", i);
    sRestOfLine(file);
    m.nodeX[n] = cf * x;
    m.nodeY[n] = cf * y;
    m.nodeZ[n] = cf * z;
    m.gateNodeCode[n] = code;
    m.fileNodeCode[n] = code;
    m.gateType[n] = 0;
    m.gateWindowStart1[n] = m.gateWindowEnd1[n] = m.gateWindowStart2[n] = m.gateWindowEnd2[n] = 0;
    if (number != i) {
      vLogMessage(s, 1, "\n !! Error D4008 !!  Node # %5d of Part not continuous\n", number);
      run.platform.readKey();
      s.inputErrorFlag = 1;
    } else {
      ++continuous;
    }
  }
  return continuous;
}

// A gate or monitor node number from the boundary-condition file must name a part node.
void vCheckBoundaryNode(FillRun& run, long node, const char* what) {
  if (node < 1 || node > run.mesh.nodeCount) {
    vLogMessage(run.settings, 1,
                "\n !! Error !!  %s node # %5ld of the boundary condition file is not a part node (1 ~ %d)\n", what,
                node, run.mesh.nodeCount);
    vStopRun();
  }
}

void vReadGates(FillRun& run) {
  RunSettings& s = run.settings;
  MeshModel& m = run.mesh;
  FileHandle file(std::fopen(s.boundaryPath.c_str(), "r"));
  if (!file || !bFindSectionLine(file.get(), "[Gate_Info]")) return;
  for (;;) {
    // Blank lines between the records are passed over; a section without "[EOF]" ends with the file.
    int c;
    while ((c = std::fgetc(file.get())) != EOF && std::isspace(c)) {
    }
    if (c == EOF) break;
    std::ungetc(c, file.get());
    long start = std::ftell(file.get());
    char mark[6] = {};
    if (std::fread(mark, 1, 5, file.get()) == 5 && std::strcmp(mark, "[EOF]") == 0) break;
    std::fseek(file.get(), start, SEEK_SET);
    int node = 0, code = 0;
    double r[7] = {};
    if (std::fscanf(file.get(), "%d %d %lf %lf %lf %lf %lf %lf", &node, &code, &r[1], &r[2], &r[3], &r[4], &r[5],
                    &r[6]) != 8) {
      vLogMessage(s, 1, "\n !! Error !!  A gate record of the boundary condition file cannot be read\n");
      vStopRun();
    }
    sRestOfLine(file.get());
    vCheckBoundaryNode(run, node, "Gate");
    const size_t n = static_cast<size_t>(node);
    m.gateNodeCode[n] = code;
    if (code == 1) {
      ++m.gateCode1Count;
      m.gateType[n] = 1;
      m.gateWindowStart1[n] = static_cast<int>(r[2]);
      m.gateWindowEnd1[n] = static_cast<int>(r[3]);
    } else if (code >= 2) {
      ++run.state.inletGateCount;
      m.gateType[n] = code;
      m.gateWindowStart1[n] = static_cast<int>(r[2]);
      m.gateWindowEnd1[n] = static_cast<int>(r[3]);
      m.gateWindowStart2[n] = static_cast<int>(r[4]);
      m.gateWindowEnd2[n] = static_cast<int>(r[5]);
    }
  }
}

// Every point of the fill, 0 to 100 % in hundredths, must lie in an injection window of some
// inlet (the second windows count only when two materials are injected).
bool bWindowsCoverFill(const FillRun& run) {
  const MeshModel& m = run.mesh;
  std::vector<char> marked(kWindowPoints + 1, 0);
  auto mark = [&](int start, int end) {
    // Windows beyond 0..100 % are held at its ends.
    start = std::clamp(start, 0, 100) * 100;
    end = std::clamp(end, 0, 100) * 100;
    for (int p = start; p <= end; ++p) marked[static_cast<size_t>(p)] = 1;
  };
  for (int i = 1; i <= m.nodeCount; ++i) {
    const size_t n = static_cast<size_t>(i);
    if (m.gateType[n] <= 1) continue;
    mark(m.gateWindowStart1[n], m.gateWindowEnd1[n]);
    if (run.process.twoMaterial == 1) mark(m.gateWindowStart2[n], m.gateWindowEnd2[n]);
  }
  return std::all_of(marked.begin(), marked.end(), [](char c) { return c != 0; });
}

void vReadMonitorNodes(FillRun& run) {
  RunSettings& s = run.settings;
  MeshModel& m = run.mesh;
  FileHandle file(std::fopen(s.boundaryPath.c_str(), "r"));
  if (!file) return;
  while (bFindSectionLine(file.get(), "[Gate_Flow_Rate_Info]")) {
    // A later section replaces an earlier one.
    long count = 0;
    m.monitorNode.assign(1, 0);
    m.monitorNodeCount = 0;
    if (std::fscanf(file.get(), "%ld", &count) != 1) count = 0;
    for (long i = 1; i <= count; ++i) {
      long node = 0;
      if (std::fscanf(file.get(), "%ld", &node) != 1) {
        vLogMessage(s, 1, "\n !! Error !!  The gate flow-rate nodes of the boundary condition file cannot be read\n");
        vStopRun();
      }
      vCheckBoundaryNode(run, node, "Gate flow-rate");
      m.monitorNode.push_back(static_cast<int>(node));
    }
    m.monitorNodeCount = static_cast<int>(m.monitorNode.size() - 1);
    sRestOfLine(file.get());
  }
}

void vWriteGateFlowHead(FillRun& run) {
  const MeshModel& m = run.mesh;
  FileHandle file(std::fopen(run.settings.gateFlowPath.c_str(), "w"));
  if (!file) {
    vLogMessage(run.settings, 1, "\n !! Warning !!  Gate flow file '%s' cannot be written\n",
                run.settings.gateFlowPath.c_str());
    return;
  }
  iFilePrintf(file.get(), "%d\n", m.monitorNodeCount);
  for (int i = 1; i <= m.monitorNodeCount; ++i) iFilePrintf(file.get(), "%d   ", m.monitorNode[static_cast<size_t>(i)]);
  iFilePrintf(file.get(), "\n");
}

}  // namespace

bool bElementNodesInRange(const MeshModel& m, int element, int nodeLimit) {
  const size_t e = static_cast<size_t>(element);
  auto ok = [&](int n) { return n >= 1 && n <= nodeLimit; };
  return ok(m.node1[e]) && ok(m.node2[e]) && (m.node3[e] == 0 || ok(m.node3[e]));
}

void vReadGeometryData(FillRun& run) {
  RunSettings& s = run.settings;
  MeshModel& m = run.mesh;
  vLogMessage(s, 2, "<br>\n");
  vLogMessage(s, 2, "<b>\n");
  vLogMessage(s, 1, "\n # Geometric data information ......          \n");
  vLogMessage(s, 2, "</b>\n");
  vLogMessage(s, 2, "<br>\n");
  m.runnerElementCount = 0;

  FileHandle file(pOpenWithRetry(run.platform, s.geometryPath, "r", kInputOpenAttempts, kInputOpenIntervalMs));
  if (!file) {
    vLogMessage(s, 1, "\n !! Error D1020 !!  Part geometry file 'filename.PG1/PG2/PG3 not found \n");
    vStopRun();
  }
  vCheckTitleFormat(s, file.get());
  const long headerAt = std::ftell(file.get());
  std::fseek(file.get(), 0, SEEK_END);
  const long fileSize = std::ftell(file.get());
  std::fseek(file.get(), headerAt, SEEK_SET);
  if (std::fscanf(file.get(), "%d%d%lf%lf", &m.elementCount, &m.nodeCount, &m.thicknessFactor,
                  &m.coordinateFactor) != 4) {
    vLogMessage(s, 1, "\n !! Error !!  The header of the part geometry file cannot be read\n");
    vStopRun();
  }
  // Without elements or nodes there is no model to size or index.
  if (m.elementCount <= 0 || m.nodeCount <= 0) {
    if (m.elementCount <= 0) vLogMessage(s, 1, "\n !! Error D4002 !!  No. of part elements must be above 0 \n");
    if (m.nodeCount <= 0) vLogMessage(s, 1, "\n !! Error D4003 !!  No. of part nodes must be above 0 \n");
    vStopRun();
  }
  // Every record takes more than one byte: counts beyond the file's size come from a damaged
  // header and would only exhaust the memory.
  if (m.elementCount > fileSize || m.nodeCount > fileSize) {
    vLogMessage(s, 1, "\n !! Error !!  The counts of the part geometry header (%d elements, %d nodes) exceed the file\n",
                m.elementCount, m.nodeCount);
    vStopRun();
  }
  vAllocateMeshArrays(run);
  m.thicknessCorrection = 1;
  vReadElements(run, file.get());
  vLogMessage(s, 2, "\n # Thickness Correction= %2d\n\n", m.thicknessCorrection);
  const int continuousNodes = iReadNodes(run, file.get());
  file.reset();
  // Element nodes outside the part would be read past the node arrays by every later stage.
  // The surface build reports them in its overlap check; the shell build has no such check.
  if (run.variant.modelStyle == 1) markElementNodes(run, m.elementCount, m.nodeCount);

  vReadGates(run);
  if (run.state.inletGateCount <= 0) {
    vLogMessage(s, 1, "\n !! Error D4001 !!  No inlet gate is specified\n");
    vStopRun();
  }
  if (!bWindowsCoverFill(run)) {
    vLogMessage(s, 1, "\n !! Error D4019 !!  There are setting errors about material injection range at gate regions\n");
    vStopRun();
  }
  for (int i = 1; i <= m.nodeCount; ++i) m.boundaryCode[static_cast<size_t>(i)] = m.gateNodeCode[static_cast<size_t>(i)];
  if (continuousNodes < m.nodeCount) {
    vLogMessage(s, 1, "\n !! Error D4009 !!  Total node number of Part inconsistent \n");
    vStopRun();
  }
  if (s.inputErrorFlag > 0) vStopRun();

  run.state.activeNodeCount = m.nodeCount;
  run.state.activeElementCount = m.elementCount;
  m.partElementCount = m.elementCount;
  m.monitorNodeCount = 0;
  vReadMonitorNodes(run);
  if (m.monitorNodeCount > 0) vWriteGateFlowHead(run);
}

void vPrintModelSummary(FillRun& run) {
  RunSettings& s = run.settings;
  const MeshModel& m = run.mesh;
  vLogMessage(s, 1, "\n");
  vLogMessage(s, 1, "   No. of Nodes...................= %-d\n", m.nodeCount);
  for (int i = 1; i <= m.nodeCount; ++i) {
    if (m.boundaryCode[static_cast<size_t>(i)] > 0) vLogMessage(s, 1, "   Input Gate No. ................= %-d\n", i);
  }
  vLogMessage(s, 1, "   No. of Elements................= %-d\n", m.elementCount);
  vLogMessage(s, 1, "       No. of Part Elements.......= %-d\n", m.elementCount - m.runnerElementCount);
  vLogMessage(s, 1, "       No. of Sprue/Runer Elements= %-d\n", m.runnerElementCount);
  vLogMessage(s, 1, "   Thickness  Factor..............= %-.2lf\n", m.thicknessFactor);
  vLogMessage(s, 1, "   Coordinate Factor..............= %-.2lf\n", m.coordinateFactor);
}

void vNumberGateNodes(FillRun& run) {
  MeshModel& m = run.mesh;
  int next = 0;
  for (int i = 1; i <= m.nodeCount; ++i) {
    const size_t n = static_cast<size_t>(i);
    if (m.boundaryCode[n] > 1) m.gateNumber[n] = ++next;
  }
}
