// Reading of the part geometry and of the gates and gate-monitor nodes of the boundary conditions.
#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "file_handle.h"
#include "labelled_input.h"
#include "model/mesh_checks.h"
#include "run/report_frame.h"
#include "input/mesh_input.h"
#include "message.h"
#include "number_parse.h"
#include "part_geometry_file.h"
#include "model/model_allocation.h"
#include "platform.h"
#include "results/gate_flow.h"
#include "input/settings_input.h"
#include "run/variant.h"

namespace {

// Hundredths of a percent of the fill covered by the inlets' injection windows.
constexpr int kWindowPoints = 10000;

// A record that is missing or cannot be read is named with its file before the coded message
// that the front end reads.
void vRecordNotRead(RunSettings& s, bool element, int position, PartRecordRead read) {
  if (read == PartRecordRead::kMissing)
    vLogMessage(s, 1, "\n !! Error !!  The part geometry file '%s' ends before %s record %d\n", s.geometryPath.c_str(),
                element ? "element" : "node", position);
  else
    vLogMessage(s, 1, "\n !! Error !!  %s record %d of the part geometry file '%s' cannot be read\n",
                element ? "Element" : "Node", position, s.geometryPath.c_str());
}

void vElementsNotContinuous(RunSettings& s, int number) {
  vLogMessage(s, 1, kElementNotContinuousFormat, number);
  s.inputErrorFlag = 1;
}

void vElementTotalInconsistent(RunSettings& s) {
  vLogMessage(s, 1, "\n !! Error D4007 !!  Total elm. of Part number inconsistent \n");
  s.inputErrorFlag = 1;
}

void vNodeTotalInconsistent(RunSettings& s) {
  vLogMessage(s, 1, "\n !! Error D4009 !!  Total node number of Part inconsistent \n");
  vStopRun();
}

// Stores one element record read at position j.
void vStoreElement(FillRun& run, int j, const PartElementRecord& r) {
  RunSettings& s = run.settings;
  MeshModel& m = run.mesh;
  const size_t e = static_cast<size_t>(j);
  const double tf = m.thicknessFactor;
  m.node1[e] = r.node1;
  m.node2[e] = r.node2;
  m.node3[e] = r.node3;
  m.thickness[e] = tf * r.thickness;
  if (r.node3 == 0) ++m.runnerElementCount;
  m.fileWallTemperature[e] = r.wallTemperature;
  m.fileExtraValue[e] = r.extraValue;
  if (!r.hasCorrection) {
    m.fileThickness[e] = 0.0;
    m.thicknessRatio[e] = 1.0;
    m.thicknessCorrection = 0;
  } else {
    m.fileHasCorrection[e] = 1;
    m.fileCorrection[e] = r.correction;
    m.fileThickness[e] = tf * r.thickness;
    // A correction value of 0 or less corrects nothing: the element keeps its thickness.
    m.thicknessRatio[e] = r.correction > 0.0 ? 1.0 / r.correction : 1.0;
    if (tf * r.thickness < 1e-20) m.thicknessCorrection = 0;
  }
  // A line element thick enough to carry melt is a runner with its own wall temperature.
  int type = r.type;
  if (r.node3 == 0 && m.thickness[e] > 0.001 && type < 2 && type != -1) type = 2;
  m.elementType[e] = type;
  if (type == 2) {
    // The wall temperatures are single precision: a value beyond its range is held at its ends.
    const double kelvin = r.wallTemperature > 1e-8 ? r.wallTemperature + 273.15 : run.process.mouldTemperature;
    const float w = static_cast<float>(std::clamp(kelvin, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
    m.wallTemperatureA[e] = w;
    m.wallTemperatureB[e] = w;
  }
  if (run.variant.modelStyle == 0 && type != -1 && m.thickness[e] <= 1e-10) {
    vLogMessage(s, 1, kIrrationalThicknessFormat, j);
    s.inputErrorFlag = 1;
  }
}

// A record that is missing or cannot be read is not continuous: D4006 with its position. Once
// the file has ended every later record is missing too; the first one is reported. True when
// every record was read.
bool bReadElements(FillRun& run, FILE* file) {
  RunSettings& s = run.settings;
  MeshModel& m = run.mesh;
  int continuous = 0;
  bool allRead = true;
  vMeshConnectivityChanged(m);
  for (int j = 1; j <= m.elementCount; ++j) {
    PartElementRecord r;
    PartRecordRead read = eReadPartElementRecord(file, r);
    // A thickness that the factor scales beyond the double range is no number either.
    if (read == PartRecordRead::kRead && !std::isfinite(m.thicknessFactor * r.thickness))
      read = PartRecordRead::kUnreadable;
    if (read != PartRecordRead::kRead) {
      vRecordNotRead(s, true, j, read);
      vElementsNotContinuous(s, j);
      allRead = false;
      if (read == PartRecordRead::kMissing) break;
      continue;
    }
    vStoreElement(run, j, r);
    if (r.number != j) {
      vElementsNotContinuous(s, r.number);
    } else {
      ++continuous;
    }
  }
  if (continuous < m.elementCount) vElementTotalInconsistent(s);
  return allRead;
}

// Counts the node records whose number is their position; a record that is missing or cannot
// be read does not count (D4009 after the gates are read).
int iReadNodes(FillRun& run, FILE* file) {
  RunSettings& s = run.settings;
  MeshModel& m = run.mesh;
  const double cf = m.coordinateFactor;
  int continuous = 0;
  for (int i = 1; i <= m.nodeCount; ++i) {
    const size_t n = static_cast<size_t>(i);
    m.gateType[n] = 0;
    m.gateWindowStart1[n] = m.gateWindowEnd1[n] = m.gateWindowStart2[n] = m.gateWindowEnd2[n] = 0;
    PartNodeRecord r;
    PartRecordRead read = eReadPartNodeRecord(file, r);
    if (read == PartRecordRead::kRead && !(std::isfinite(cf * r.x) && std::isfinite(cf * r.y) && std::isfinite(cf * r.z)))
      read = PartRecordRead::kUnreadable;
    if (read != PartRecordRead::kRead) {
      vRecordNotRead(s, false, i, read);
      if (read == PartRecordRead::kMissing) break;
      continue;
    }
    m.nodeX[n] = cf * r.x;
    m.nodeY[n] = cf * r.y;
    m.nodeZ[n] = cf * r.z;
    m.gateNodeCode[n] = r.code;
    m.fileNodeCode[n] = r.code;
    if (r.number != i) {
      vLogMessage(s, 1, kNodeNotContinuousFormat, r.number);
      run.platform.readKey();
      s.inputErrorFlag = 1;
    } else {
      ++continuous;
    }
  }
  return continuous;
}

// A gate or monitor node number from the boundary-condition file must name a part node.
void vCheckBoundaryNode(FillRun& run, int node, const char* what) {
  if (node < 1 || node > run.mesh.nodeCount) {
    vLogMessage(run.settings, 1,
                "\n !! Error !!  %s node # %5d of the boundary condition file is not a part node (1 ~ %d)\n", what,
                node, run.mesh.nodeCount);
    vStopRun();
  }
}

void vReadGates(FillRun& run) {
  RunSettings& s = run.settings;
  MeshModel& m = run.mesh;
  FileHandle file(std::fopen(s.boundaryPath.c_str(), "r"));
  if (!file || !bFindSectionLine(file.get(), "[Gate_Info]")) return;
  for (int record = 0;;) {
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
    ++record;
    int node = 0, code = 0;
    double r[7] = {};
    bool read = bScanInt(file.get(), node) && bScanInt(file.get(), code);
    for (int k = 1; read && k <= 6; ++k) read = bScanFiniteDouble(file.get(), r[k]);
    if (!read) {
      vLogMessage(s, 1, "\n !! Error !!  Gate record %d of the boundary condition file '%s' cannot be read\n", record,
                  s.boundaryPath.c_str());
      vStopRun();
    }
    sRestOfLine(file.get());
    vCheckBoundaryNode(run, node, "Gate");
    const size_t n = static_cast<size_t>(node);
    m.gateNodeCode[n] = code;
    // The window percentages are truncated toward zero; values beyond the int range are held
    // at its ends (the cover test holds them at 0..100 %).
    if (code == 1) {
      ++m.gateCode1Count;
      m.gateType[n] = 1;
      m.gateWindowStart1[n] = iItemInteger(r[2]);
      m.gateWindowEnd1[n] = iItemInteger(r[3]);
    } else if (code >= 2) {
      ++run.state.inletGateCount;
      m.gateType[n] = code;
      m.gateWindowStart1[n] = iItemInteger(r[2]);
      m.gateWindowEnd1[n] = iItemInteger(r[3]);
      m.gateWindowStart2[n] = iItemInteger(r[4]);
      m.gateWindowEnd2[n] = iItemInteger(r[5]);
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
    m.monitorNode.assign(1, 0);
    m.monitorNodeCount = 0;
    auto unreadable = [&] {
      vLogMessage(s, 1, "\n !! Error !!  The gate flow-rate nodes of the boundary condition file '%s' cannot be read\n",
                  s.boundaryPath.c_str());
      vStopRun();
    };
    // A section without a count has no monitor nodes; a count that is a number must be one
    // in the int range.
    int count = 0;
    int c;
    while ((c = std::fgetc(file.get())) != EOF && std::isspace(c)) {
    }
    if (c != EOF) std::ungetc(c, file.get());
    if (c != EOF && (std::isdigit(c) || c == '-' || c == '+') && !bScanInt(file.get(), count)) unreadable();
    for (int i = 1; i <= count; ++i) {
      int node = 0;
      if (!bScanInt(file.get(), node)) unreadable();
      vCheckBoundaryNode(run, node, "Gate flow-rate");
      m.monitorNode.push_back(node);
    }
    m.monitorNodeCount = static_cast<int>(m.monitorNode.size() - 1);
    sRestOfLine(file.get());
  }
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
  vWriteInputHeading(s, "\n # Geometric data information ......          \n");
  m.runnerElementCount = 0;

  FileHandle file(pOpenRequiredInput(s, run.platform, s.geometryPath,
                                     "\n !! Error D1020 !!  Part geometry file 'filename.PG1/PG2/PG3 not found \n"));
  vCheckTitleFormat(s, file.get());
  PartGeometryHeader header;
  if (!bReadPartGeometryHeader(file.get(), header)) {
    vLogMessage(s, 1, "\n !! Error !!  The header of the part geometry file cannot be read\n");
    vStopRun();
  }
  m.elementCount = header.elementCount;
  m.nodeCount = header.nodeCount;
  m.thicknessFactor = header.thicknessFactor;
  m.coordinateFactor = header.coordinateFactor;
  // Without elements or nodes there is no model to size or index.
  if (m.elementCount <= 0 || m.nodeCount <= 0) {
    if (m.elementCount <= 0) vLogMessage(s, 1, "%s", kNoPartElementsText);
    if (m.nodeCount <= 0) vLogMessage(s, 1, "%s", kNoPartNodesText);
    vStopRun();
  }
  // Counts beyond the records the rest of the file can hold come from a damaged header and
  // would only exhaust the memory: they are the totals the records cannot match, reported
  // before anything is sized.
  const PartRecordLimits limits = partRecordLimits(llBytesToEnd(file.get()), m.elementCount);
  if (m.elementCount > limits.elements || m.nodeCount > limits.nodes) {
    vLogMessage(s, 1, "\n !! Error !!  The part geometry file '%s' cannot hold the %d elements and %d nodes of its header\n",
                s.geometryPath.c_str(), m.elementCount, m.nodeCount);
    if (m.elementCount > limits.elements) vElementTotalInconsistent(s);
    vNodeTotalInconsistent(s);
  }
  vAllocateMeshArrays(run);
  m.thicknessCorrection = 1;
  const bool elementsRead = bReadElements(run, file.get());
  vLogMessage(s, 2, "\n # Thickness Correction= %2d\n\n", m.thicknessCorrection);
  const int continuousNodes = iReadNodes(run, file.get());
  file.reset();
  // Element nodes outside the part would be read past the node arrays by every later stage.
  // The surface build reports them in its overlap check; the shell build has no such check.
  // (A record that was not read stops the run after the gates anyway.)
  if (run.variant.modelStyle == 1 && elementsRead) markElementNodes(run, m.elementCount, m.nodeCount);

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
  if (continuousNodes < m.nodeCount) vNodeTotalInconsistent(s);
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
