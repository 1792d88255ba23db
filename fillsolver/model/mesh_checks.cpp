// Data and mesh checks of the filling solver.
#include "model/mesh_checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "input/mesh_input.h"
#include "message.h"
#include "part_geometry_file.h"
#include "platform.h"
#include "run/variant.h"
#include "triangle_geometry.h"

namespace {

// Takes plain text and logs it through "%s", so a percent sign inside a message is never read as a
// format. It raises the error flag but does not stop the run, so the checks that follow still
// report their own errors.
void vFlag(RunSettings& s, const char* text) {
  vLogMessage(s, 1, "%s", text);
  s.inputErrorFlag = 1;
}

// The element's node numbers in ascending order: two elements with the same set are
// duplicates whatever the order of their nodes (a line element's node 3 takes part as 0).
std::array<int, 3> nodeSet(const MeshModel& m, int e) {
  const size_t i = static_cast<size_t>(e);
  // The mesh arrays are indexed by element number from 1, so element e sits at index e and entry 0
  // is not an element.
  std::array<int, 3> set{m.node1[i], m.node2[i], m.node3[i]};
  std::sort(set.begin(), set.end());
  return set;
}

// For each element 1..count, the later elements with the same node set, in element order.
std::vector<std::vector<int>> duplicateGroups(const MeshModel& m, int count) {
  // Keyed by the sorted node set. Elements are added in rising number, so the front of each group
  // is its lowest element, which vCorrectElementOverlap relies on to choose the one to keep.
  std::map<std::array<int, 3>, std::vector<int>> bySet;
  for (int e = 1; e <= count; ++e) bySet[nodeSet(m, e)].push_back(e);
  std::vector<std::vector<int>> groups(static_cast<size_t>(count) + 1);
  for (auto& entry : bySet) {
    if (entry.second.size() < 2) continue;
    // Every member gets the whole group, itself included; elements without a duplicate keep an
    // empty list. If elements 3 and 7 share their nodes, groups[3] and groups[7] are both {3, 7}.
    for (int e : entry.second) groups[static_cast<size_t>(e)] = entry.second;
  }
  return groups;
}

// Logs each overlapping pair from both sides, so elements 3 and 7 give the lines "3 7" and "7 3".
// The result goes back through found, which decides whether the user is asked about a correction.
void vReportDuplicates(FillRun& run, bool& found) {
  const MeshModel& m = run.mesh;
  const int count = run.state.activeElementCount;
  auto groups = duplicateGroups(m, count);
  found = false;
  for (int i = 1; i <= count; ++i) {
    for (int j : groups[static_cast<size_t>(i)]) {
      if (j == i) continue;
      vLogMessage(run.settings, 1, "\n !! error D4010 !!  Part elm. # %5d  %5d overlap\n", i, j);
      found = true;
    }
  }
}

// Nodes whose three coordinates each differ by less than 1e-5: a grid of that cell size
// finds the candidates among the neighbouring cells. The cells count from the model's lowest
// corner and are worked out in double, held at a bound that a cell number and its neighbours
// keep well inside the integer range: a model that spans more cells than that (coordinates of
// 1e300) shares its far cells, and the exact comparison below still decides.
void vReportCoincidentNodes(FillRun& run) {
  const MeshModel& m = run.mesh;
  const int count = run.state.activeNodeCount;
  constexpr double kTolerance = 1e-5;
  // Large enough for real models, yet far below the limit of about 9.2e18 of a long long, so
  // adding or subtracting 1 for a neighbouring cell cannot overflow.
  constexpr double kMaxCell = 1e15;
  using Cell = std::tuple<long long, long long, long long>;
  // The hash only picks the bucket. Cells are still compared as whole tuples, so two cells with
  // the same hash cost time but are not mixed up.
  struct CellHash {
    size_t operator()(const Cell& c) const {
      // Unsigned arithmetic: the products wrap instead of overflowing.
      const auto u = [](long long v) { return static_cast<unsigned long long>(v); };
      return std::hash<unsigned long long>()(u(std::get<0>(c)) * 73856093ULL ^ u(std::get<1>(c)) * 19349663ULL ^
                                             u(std::get<2>(c)) * 83492791ULL);
    }
  };
  double low[3] = {0.0, 0.0, 0.0};
  for (int n = 1; n <= count; ++n) {
    const size_t i = static_cast<size_t>(n);
    const double xyz[3] = {m.nodeX[i], m.nodeY[i], m.nodeZ[i]};
    // The first node sets the corner. Starting from 0 instead would count the cells from the
    // origin for a part that lies wholly at positive coordinates.
    for (int k = 0; k < 3; ++k) low[k] = n == 1 ? xyz[k] : std::min(low[k], xyz[k]);
  }
  auto cellOf = [&](int n) {
    const size_t i = static_cast<size_t>(n);
    // Gives the cell number along one axis. A coordinate 2.5e-5 above the lowest corner falls in
    // cell 2. Anything not above zero, including a result that is not a number, goes to cell 0, so
    // the conversion to an integer is always defined.
    const auto cell = [&](double v, int k) {
      const double c = std::floor((v - low[k]) / kTolerance);
      return static_cast<long long>(c > 0.0 ? std::min(c, kMaxCell) : 0.0);
    };
    return Cell{cell(m.nodeX[i], 0), cell(m.nodeY[i], 1), cell(m.nodeZ[i], 2)};
  };
  std::unordered_map<Cell, std::vector<int>, CellHash> cells;
  for (int n = 1; n <= count; ++n) cells[cellOf(n)].push_back(n);
  std::vector<int> matches;
  for (int i = 1; i <= count; ++i) {
    const auto [cx, cy, cz] = cellOf(i);
    matches.clear();
    // Two coordinates closer than one cell size lie in the same cell or in adjoining ones, so the
    // 27 cells around the node's own cell hold every possible match.
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy)
        for (long long dz = -1; dz <= 1; ++dz) {
          auto found = cells.find(Cell{cx + dx, cy + dy, cz + dz});
          if (found == cells.end()) continue;
          for (int j : found->second) {
            const size_t a = static_cast<size_t>(i), b = static_cast<size_t>(j);
            // The cells only propose candidates; this test decides. It is strict and taken per
            // axis, so two nodes 0.9e-5 apart on all three axes match although their straight
            // distance is above 1e-5.
            if (j != i && std::fabs(m.nodeX[a] - m.nodeX[b]) < kTolerance &&
                std::fabs(m.nodeY[a] - m.nodeY[b]) < kTolerance && std::fabs(m.nodeZ[a] - m.nodeZ[b]) < kTolerance)
              matches.push_back(j);
          }
        }
    // The candidates come in cell order, so sorting makes the messages follow the node numbers
    // whatever the position of the nodes.
    std::sort(matches.begin(), matches.end());
    for (int j : matches)
      vLogMessage(run.settings, 1, "\n !! error D4011 !!  Part node # %5d  %5d error in coordinate\n", i, j);
  }
}

// Isolated here means that no element names the node. vCheckIsolatedNode uses the same message for
// a wider case: nodes that elements do use but that have no connection to a gate.
void vReportElementNodes(FillRun& run) {
  const int nodes = run.state.activeNodeCount;
  std::vector<char> used = markElementNodes(run, run.state.activeElementCount, nodes);
  for (int n = 1; n <= nodes; ++n) {
    if (!used[static_cast<size_t>(n)]) {
      vLogMessage(run.settings, 1, "\n !! error D4013 !!  Node # %5d is an isolated node\n", n);
      run.settings.inputErrorFlag = 1;
    }
  }
}

// Both node numbers index the coordinate arrays directly, so the caller has to make sure they are
// in range first, as vCheckAspectRatio does.
double dDistance(const MeshModel& m, int a, int b) {
  const size_t i = static_cast<size_t>(a), j = static_cast<size_t>(b);
  const double dx = m.nodeX[i] - m.nodeX[j], dy = m.nodeY[i] - m.nodeY[j], dz = m.nodeZ[i] - m.nodeZ[j];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// Returns one mark per node, indexed by node number with entry 0 unused. A node number outside
// 1..nodes is logged with its element and raises the error flag, but is never used as an index, so
// the remaining elements can still be examined.
std::vector<char> markElementNodes(FillRun& run, int elements, int nodes) {
  RunSettings& s = run.settings;
  const MeshModel& m = run.mesh;
  std::vector<char> used(static_cast<size_t>(std::max(nodes, 0)) + 1, 0);
  for (int e = 1; e <= elements; ++e) {
    const size_t i = static_cast<size_t>(e);
    const int list[3] = {m.node1[i], m.node2[i], m.node3[i]};
    // A zero third node means a line element with two nodes. Without this choice each line element
    // would be reported for having node 0.
    const int count = m.node3[i] == 0 ? 2 : 3;
    for (int k = 0; k < count; ++k) {
      if (list[k] < 1 || list[k] > nodes) {
        vLogMessage(s, 1, kElementNodeOutsideFormat, e, list[k]);
        s.inputErrorFlag = 1;
      } else {
        used[static_cast<size_t>(list[k])] = 1;
      }
    }
  }
  return used;
}

// A value of -1 marks a property group that has no data. All five groups are tested for each
// material, so one run lists everything that is absent.
void vCheckMaterialGroups(FillRun& run) {
  RunSettings& s = run.settings;
  const MaterialData& mat = run.material;
  struct MaterialTexts {
    const char* transition;
    const char* specificHeat;
    const char* conductivity;
    const char* rheology;
    const char* density;
  };
  const MaterialTexts skin{"\n !! Error D3001 !!  Skin material data without glassy trans. temp\n",
                           "\n !! Error D3002 !!  Skin material data without specific heat\n",
                           "\n !! Error D3003 !!  Skin material data without conductivity\n",
                           "\n !! Error D3004 !!  Skin material data without rheological properties\n",
                           "\n !! Error D3005 !!  Skin material data without density properties\n"};
  const MaterialTexts core{"\n !! Error D3009 !!  Core material data without glassy trans. temp\n",
                           "\n !! Error D3010 !!  Core material data without specific heat\n",
                           "\n !! Error D3011 !!  Core material data without conductivity\n",
                           "\n !! Error D3012 !!  Core material data without rheological properties\n",
                           "\n !! Error D3013 !!  Core material data without density properties\n"};
  auto checkMaterial = [&](int k, const MaterialTexts& t) {
    const size_t i = static_cast<size_t>(k);
    if (mat.transitionTemperatureCount[i] == -1) vFlag(s, t.transition);
    if (mat.specificHeatModel[i] == -1) vFlag(s, t.specificHeat);
    if (mat.conductivityModel[i] == -1) vFlag(s, t.conductivity);
    if (mat.viscosityModel[i] == -1) vFlag(s, t.rheology);
    if (mat.tait[i].model == -1) vFlag(s, t.density);
  };
  checkMaterial(1, skin);
  // Slot 2 is examined only in a two-material run, so a single-material run is not rejected for
  // empty core data.
  if (run.process.twoMaterial == 1) checkMaterial(2, core);
}

// Each test stands alone and only raises the flag, so several messages can come from one set of
// conditions; stopping is left to the caller. holdingTests switches the two tests on holding time
// and total packing time, and nothing else.
void vCheckProcessConditions(FillRun& run, bool holdingTests) {
  RunSettings& s = run.settings;
  const ProcessConditions& p = run.process;
  if (p.pressureProfileMode == 0 && p.ramSpeedMode == 0)
    vFlag(s, "\n !! Error D2001 !!  Both Flow-rate and Pres. cntrol are not used.\n");
  // Ram speed mode 0 means the run starts under pressure control, so there is no later switch to
  // it and the switch-over point has to be zero. Values below 1e-10 count as zero.
  if (p.ramSpeedMode == 0 && p.switchOverFraction >= 1e-10)
    vFlag(s, "\n !! Error D2002 !!  At the beginning use Pres. control, F/P switch point must be 0.\n");
  if (p.packingRequested != 0 && p.packingRequested != 1)
    vFlag(s, "\n !! Error D2003 !!  Post-fill exist parameter error(must be 0 or 1).\n");
  if (p.maxInjectionPressure <= 0.0) vFlag(s, "\n !! Error D2004 !!  Max. inject pres. below 0.\n");
  if (p.maxFlowRate <= 0.0) vFlag(s, "\n !! Error D2005 !!  Max. inject flow-rate below 0.\n");
  // The value is held as a fraction while the message speaks in percent: a switch at 98 percent is
  // stored as 0.98, and a stored 98 would be flagged.
  if (p.switchOverFraction < 0.0 || p.switchOverFraction > 1.0)
    vFlag(s, "\n !! Error D2006 !!  Fill-Pack switch parameter error(must be between 0. to 100.).\n");
  if (p.ramSpeedMode < 0 || p.ramSpeedMode > 2)
    vFlag(s, "\n !! Error D2007 !!  Ram-speed control parameter error(must be 1, 2 or 0).\n");
  if (p.fillTime <= 0.0) vFlag(s, "\n !! Error D2008 !!  Filling time below 0.\n");
  if (p.ramSpeedCount <= 0) vFlag(s, "\n !! Error D2009 !!  Profile for ram-speed control below 0.\n");
  // Profile entries count from 1. An entry past the end of the list reads as 0.0 instead of
  // reaching outside the vector, and 0.0 lies within the permitted range.
  auto point = [](const std::vector<double>& v, int k) {
    return static_cast<size_t>(k) < v.size() ? v[static_cast<size_t>(k)] : 0.0;
  };
  // Stroke points and speeds are percentages, with 0 and 100 both permitted. Each entry out of
  // range gives its own message, and a count of zero or less skips the loop.
  for (int k = 1; k <= p.ramSpeedCount; ++k) {
    const double stroke = point(p.ramStroke, k);
    if (stroke < 0.0 || stroke > 100.0)
      vFlag(s, "\n !! Error D2010 !!  Range of seq. pt. for ram-speed control error(must be betw. 0. to 100.)\n");
  }
  for (int k = 1; k <= p.ramSpeedCount; ++k) {
    const double speed = point(p.ramSpeed, k);
    if (speed < 0.0 || speed > 100.0)
      vFlag(s, "\n !! Error D2011 !!  Range of seq. profile for ram-speed control error(must be betw. 0. to 100.)\n");
  }
  if (p.pressureProfileMode < 0 || p.pressureProfileMode > 2)
    vFlag(s, "\n !! Error D2012 !!  Pack/hold profile specify parameter error(must be 1, 2 or 0).\n");
  if (holdingTests && p.holdingTime <= 0.0) vFlag(s, "\n !! Error D2013 !!  Pack holding-time below 0.\n");
  if (p.pressureProfileCount <= 0) vFlag(s, "\n !! Error D2014 !!  Profile for pres. control below 0.\n");
  for (int k = 1; k <= p.pressureProfileCount; ++k) {
    const double time = point(p.profileTime, k);
    if (time < 0.0 || time > 100.0)
      vFlag(s, "\n !! Error D2015 !!  Range of seq. pt. for pres. control error(must be betw. 0. to 100.)\n");
  }
  for (int k = 1; k <= p.pressureProfileCount; ++k) {
    const double pressure = point(p.profilePressure, k);
    if (pressure < 0.0 || pressure > 100.0)
      vFlag(s, "\n !! Error D2016 !!  Range of seq. profile for pres. control error(must be betw. 0. to 100.)\n");
  }
  if (holdingTests && p.totalPackingTime <= 0.0)
    vFlag(s, "\n !! Error D2017 !!  Total pres. packing-time below 0.\n");
}

// Runs all its checks before it decides, so the user sees every message at once. The flag is not
// cleared on entry, so an error recorded by an earlier step also stops the run at the end.
void vCheckDataStructure(FillRun& run) {
  RunSettings& s = run.settings;
  const ProcessConditions& p = run.process;
  const ComputeParameters& c = run.compute;
  const MeshModel& m = run.mesh;
  vLogMessage(s, 0, "\n # Check data structure: geometry, parameter ......\n");
  vLogMessage(s, 1, "\n");
  vCheckProcessConditions(run);
  if (p.meltTemperature[1] <= 0.0) vFlag(s, "\n !! Error D2018 !!  Primary material melt temp. below 0. oC\n");
  if (c.layerCount <= 0 || c.halfLayerMode > 16) {
    vLogMessage(s, 1, "\n !! Error C1001 !!  Unauthorized full gapwise layers %ld (4 ~ %d)\n",
                static_cast<long>(c.layerCount), 31);
    s.inputErrorFlag = 1;
  }
  if (p.meltTemperature[2] <= 0.0) vFlag(s, "\n !! Error D2019 !!  Secondary  material melt temp. below 0. oC\n");
  vCheckMaterialGroups(run);
  // The two gate counts are added, so one gate of either kind is enough.
  if (run.state.inletGateCount + m.gateCode1Count <= 0) vFlag(s, "\n !! Error D4001 !!  No inlet gate is specified\n");
  if (m.elementCount <= 0) vFlag(s, kNoPartElementsText);
  if (m.nodeCount <= 0) vFlag(s, kNoPartNodesText);
  vCheckPartFactors(run);
  vCheckElementThickness(run);
  if (s.inputErrorFlag > 0) vStopRun();
}

// Both factors have to be above zero because vWriteGeometryFile divides thicknesses and
// coordinates by them.
void vCheckPartFactors(FillRun& run) {
  RunSettings& s = run.settings;
  const MeshModel& m = run.mesh;
  if (m.thicknessFactor <= 0.0) vFlag(s, kThicknessFactorText);
  if (m.coordinateFactor <= 0.0) vFlag(s, kCoordinateFactorText);
}

// Compares each thickness with the longest side of the box around the nodes. A part spanning 10 by
// 5 by 2 has a limit of 10: a thickness of 12 is flagged, while exactly 10 passes.
void vCheckElementThickness(FillRun& run) {
  RunSettings& s = run.settings;
  const MeshModel& m = run.mesh;
  // The count is held to what the array contains, less the unused entry 0. An empty array gives
  // -1, and the function returns before it reads node 1.
  const int nodes = std::min(m.nodeCount, static_cast<int>(m.nodeX.size()) - 1);
  if (nodes < 1) return;
  // The box starts at node 1, not at zero, so a part far from the origin does not get an extent
  // that reaches back to it.
  double low[3] = {m.nodeX[1], m.nodeY[1], m.nodeZ[1]}, high[3] = {low[0], low[1], low[2]};
  for (int n = 1; n <= nodes; ++n) {
    const size_t i = static_cast<size_t>(n);
    const double xyz[3] = {m.nodeX[i], m.nodeY[i], m.nodeZ[i]};
    for (int k = 0; k < 3; ++k) {
      low[k] = std::min(low[k], xyz[k]);
      high[k] = std::max(high[k], xyz[k]);
    }
  }
  const double extent = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
  const int elements = std::min(m.elementCount, static_cast<int>(m.thickness.size()) - 1);
  for (int e = 1; e <= elements; ++e) {
    const double t = m.thickness[static_cast<size_t>(e)];
    if (!(t > extent)) continue;
    vLogMessage(s, 1, "\n !! Error !!  Elm. # %5d of Part is %.3le cm thick, more than the part's largest extent %.3le cm\n",
                e, t, extent);
    s.inputErrorFlag = 1;
    return;  // one line says it: a factor or a unit slip makes every element so
  }
}

// Duplicates come first because their removal lowers the element count used by the last check. The
// kept element has the same nodes as the dropped ones, so a removal cannot leave a node isolated.
// The answers stream is read only when duplicates were found.
void vCheckElementOverlap(FillRun& run, FILE* answers) {
  bool duplicates = false;
  vReportDuplicates(run, duplicates);
  if (duplicates) vCorrectElementOverlap(run, answers);
  vReportCoincidentNodes(run);
  vReportElementNodes(run);
}

void vCorrectElementOverlap(FillRun& run, FILE* answers) {
  RunSettings& s = run.settings;
  vLogMessage(s, 0, "\n");
  vLogMessage(s, 1, " Element overlap errors are detected by FILLHOLD.\n");
  vLogMessage(s, 0, "\n");
  vLogMessage(s, 1, " The element overlap errors could be corrected by FILLHOLD.\n");
  vLogMessage(s, 1, "   1 -> to correct error, and job will be continue.\n");
  vLogMessage(s, 1, "   0 -> to terminate the job.\n");
  vLogMessage(s, 1, " Please Input(1 or 0) : ");
  int answer = 0;
  // An answer that is no number ends the job like 0: nothing is changed without a clear yes.
  if (std::fscanf(answers, "%d", &answer) != 1) answer = 0;
  vLogMessage(s, 1, "\n");
  // Only 0 or an unreadable answer ends the job here; any other number goes on to the correction.
  if (answer == 0) vStopRun(false, 1);
  vLogMessage(s, 0, "\n\n");
  vLogMessage(s, 1, " Element overlap errors are corrected by FILLHOLD ....\n\n");

  MeshModel& m = run.mesh;
  const int count = run.state.activeElementCount;
  // The groups refer to the old element numbers, so they have to be built before any record moves.
  auto groups = duplicateGroups(m, count);
  // Keep the first element of every node set, move the kept records up in their order.
  int kept = 0;
  // The records are packed in place. Since kept never exceeds e, a write cannot destroy a record
  // that is still to be read. With five elements where 4 duplicates 2, element 4 is dropped, 5
  // becomes 4 and the count falls to 4.
  for (int e = 1; e <= count; ++e) {
    const auto& group = groups[static_cast<size_t>(e)];
    if (!group.empty() && group.front() != e) continue;
    ++kept;
    // Until the first duplicate is dropped, the record is already in its place.
    if (kept == e) continue;
    const size_t to = static_cast<size_t>(kept), from = static_cast<size_t>(e);
    // These are parallel arrays that describe one element together. A per-element array left out
    // of these lists would keep its old order and no longer match the nodes after a removal.
    // Entries beyond the new count stay in the arrays, and the counts below exclude them.
    for (auto* v : {&m.node1, &m.node2, &m.node3, &m.elementType, &m.fileHasCorrection}) (*v)[to] = (*v)[from];
    for (auto* v : {&m.wallTemperatureA, &m.wallTemperatureB}) (*v)[to] = (*v)[from];
    for (auto* v : {&m.thickness, &m.fileThickness, &m.thicknessRatio, &m.fileWallTemperature, &m.fileExtraValue,
                    &m.fileCorrection})
      (*v)[to] = (*v)[from];
  }
  // The three counts have to agree, and they are set before the file is written because
  // vWriteGeometryFile takes its number of elements from the mesh.
  m.elementCount = kept;
  run.state.activeElementCount = kept;
  m.partElementCount = kept;
  vWriteGeometryFile(run);
}

// Writes the current mesh back in file units. The model holds scaled values, so thicknesses and
// coordinates are divided by the factors that the header carries: a thickness of 0.2 with a factor
// of 0.1 is written as 2. Leaving out the division would apply the factor twice when the file is
// next scaled.
void vWriteGeometryFile(FillRun& run) {
  RunSettings& s = run.settings;
  const MeshModel& m = run.mesh;
  PartGeometry g;
  g.header = {m.elementCount, m.nodeCount, m.thicknessFactor, m.coordinateFactor};
  // The output lists count from 0 and the mesh from 1, hence the i - 1 below. Elements are
  // numbered anew from 1 without gaps, also after a removal.
  g.elements.resize(static_cast<size_t>(m.elementCount));
  for (int e = 1; e <= m.elementCount; ++e) {
    const size_t i = static_cast<size_t>(e);
    // Each element keeps its own wall temperature, further value and correction value.
    g.elements[i - 1] = {e,
                         m.node1[i],
                         m.node2[i],
                         m.node3[i],
                         m.thickness[i] / m.thicknessFactor,
                         m.elementType[i],
                         m.fileWallTemperature[i],
                         m.fileExtraValue[i],
                         m.fileHasCorrection[i] != 0,
                         m.fileCorrection[i]};
  }
  g.nodes.resize(static_cast<size_t>(m.nodeCount));
  for (int n = 1; n <= m.nodeCount; ++n) {
    const size_t i = static_cast<size_t>(n);
    g.nodes[i - 1] = {n, m.nodeX[i] / m.coordinateFactor, m.nodeY[i] / m.coordinateFactor,
                      m.nodeZ[i] / m.coordinateFactor, m.fileNodeCode[i]};
  }
  // Written whole and renamed into place: a failed write leaves the old file.
  const std::string text = strPartGeometryText(g);
  // A failed write ends the run, so the analysis does not go on with a mesh that differs from the
  // file.
  if (!bWriteWholeFile(s.geometryPath, text.data(), text.size())) {
    vLogMessage(s, 1, "\n !! Error !!  Part geometry file '%s' cannot be rewritten\n", s.geometryPath.c_str());
    vStopRun();
  }
}

// Counts badly shaped elements for the log without raising the error flag, and stores the mean
// edge length in the mesh. Elements with nodes out of range are left out of both the counts and
// the mean.
void vCheckAspectRatio(FillRun& run) {
  MeshModel& m = run.mesh;
  const int nodes = run.state.activeNodeCount;
  int badTriangles = 0, shortRunners = 0, triangles = 0;
  double edgeSum = 0.0;
  for (int e = 1; e <= run.state.activeElementCount; ++e) {
    // An element with a node outside the part was reported by the overlap check.
    if (!bElementNodesInRange(m, e, nodes)) continue;
    const size_t i = static_cast<size_t>(e);
    if (m.node3[i] != 0) {
      const double a = dDistance(m, m.node1[i], m.node2[i]);
      const double b = dDistance(m, m.node2[i], m.node3[i]);
      const double c = dDistance(m, m.node3[i], m.node1[i]);
      if (bPoorTriangle(a, b, c)) ++badTriangles;
      // Each triangle adds the mean of its three edges, so edges of 3, 4 and 5 add 4. The final
      // mean therefore gives every triangle equal weight, and an edge shared by two triangles
      // counts in both.
      edgeSum += (a + b + c) / 3.0;
      ++triangles;
    } else {
      if (bShortRunner(dDistance(m, m.node1[i], m.node2[i]), m.thickness[i])) ++shortRunners;
    }
  }
  vLogMessage(run.settings, 1, "   The # of tri-element with aspect ratio > 10 = %d\n", badTriangles);
  vLogMessage(run.settings, 1, "   The # of runner-element with aspect ratio < 10 = %d\n", shortRunners);
  // A mesh of line elements alone has no triangles and gets 0 instead of a division by zero.
  m.meanEdgeLength = triangles > 0 ? edgeSum / triangles : 0.0;
}

// Reports every node that no chain of elements joins to a gate node. A separate piece of mesh
// without a gate is reported node by node, even though its elements are joined among themselves.
// Without any gate node, all active nodes are reported.
void vCheckIsolatedNode(FillRun& run) {
  RunSettings& s = run.settings;
  const MeshModel& m = run.mesh;
  const int nodes = run.state.activeNodeCount;
  // The larger of the two counts sizes the lists, so a path may run through nodes beyond the
  // active ones, although only active nodes are reported.
  const int nodeEntries = std::max(m.nodeCount, nodes);
  // Node-to-element lists (compressed rows), then a flood from the gate nodes through the
  // elements: the same marks as repeated sweeps, in time linear in the mesh.
  std::vector<int> start(static_cast<size_t>(nodeEntries) + 2, 0);
  // Calls visit for each node of the element and passes over numbers outside the lists, so the
  // code that uses it can index without a test of its own.
  auto forNodes = [&](int e, auto&& visit) {
    const size_t i = static_cast<size_t>(e);
    const int list[3] = {m.node1[i], m.node2[i], m.node3[i]};
    const int count = m.node3[i] == 0 ? 2 : 3;
    for (int k = 0; k < count; ++k)
      if (list[k] >= 1 && list[k] <= nodeEntries) visit(list[k]);
  };
  // Each count goes one place past its node, so that the running sum turns start[n] into the first
  // slot of node n and start[n + 1] into the end. If node 1 has two elements and node 2 has one,
  // the sums give start[1] = 0, start[2] = 2 and start[3] = 3.
  for (int e = 1; e <= m.elementCount; ++e) forNodes(e, [&](int n) { ++start[static_cast<size_t>(n) + 1]; });
  for (size_t n = 1; n < start.size(); ++n) start[n] += start[n - 1];
  std::vector<int> elements(static_cast<size_t>(start.back()));
  // A separate copy serves as write positions, since filling advances them while the flood still
  // needs the original row starts.
  std::vector<int> fill(start.begin(), start.end() - 1);
  for (int e = 1; e <= m.elementCount; ++e)
    forNodes(e, [&](int n) { elements[static_cast<size_t>(fill[static_cast<size_t>(n)]++)] = e; });

  std::vector<char> marked(static_cast<size_t>(nodeEntries) + 1, 0);
  // Each element is spread from once, by the first of its nodes to be reached. Without this mark,
  // a node shared by many elements would have them all gone through again from each of their
  // nodes.
  std::vector<char> elementDone(static_cast<size_t>(m.elementCount) + 1, 0);
  std::vector<int> queue;
  for (int n = 1; n <= nodeEntries; ++n) {
    // A positive gate code makes the node a starting point. The size test is needed because the
    // code array may be shorter than the node lists.
    if (static_cast<size_t>(n) < m.gateNodeCode.size() && m.gateNodeCode[static_cast<size_t>(n)] > 0) {
      marked[static_cast<size_t>(n)] = 1;
      queue.push_back(n);
    }
  }
  // The queue grows while it is walked, so it is read by index: an iterator could become invalid
  // when push_back moves the storage. The loop ends when no element yields a new node.
  for (size_t head = 0; head < queue.size(); ++head) {
    const size_t n = static_cast<size_t>(queue[head]);
    for (int k = start[n]; k < start[n + 1]; ++k) {
      const int e = elements[static_cast<size_t>(k)];
      if (elementDone[static_cast<size_t>(e)]) continue;
      elementDone[static_cast<size_t>(e)] = 1;
      forNodes(e, [&](int other) {
        if (!marked[static_cast<size_t>(other)]) {
          // The mark is set when the node is queued, not when it is taken out, so a node enters
          // the queue at most once.
          marked[static_cast<size_t>(other)] = 1;
          queue.push_back(other);
        }
      });
    }
  }
  for (int n = 1; n <= nodes; ++n) {
    if (!marked[static_cast<size_t>(n)]) {
      vLogMessage(s, 1, "\n !! error D4013 !!  Node # %5d is an isolated node\n", n);
      s.inputErrorFlag = 1;
    }
  }
}
