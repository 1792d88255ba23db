#include "step/end_of_step.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "flow/element_fluidity.h"
#include "flow/element_node_row.h"
#include "flow/gate_flow_sums.h"
#include "message.h"
#include "model/mesh_graph.h"
#include "results/air_traps.h"
#include "results/end_of_fill_fields.h"
#include "results/fibre_results.h"
#include "results/fill_results.h"
#include "results/gate_flow.h"
#include "results/history_files.h"
#include "results/nodal_completion.h"
#include "results/pack_results.h"
#include "results/stress_profile.h"
#include "results/thermoset_results.h"
#include "results/velocity_results.h"
#include "step/injection_control.h"

namespace {

// The end-of-step work runs on the node and element counts of the set-up; the inlet node and
// links that injection control adds during a step come back on every way out.
class ActiveCountsGuard {
 public:
  explicit ActiveCountsGuard(FillRun& run)
      : state_(run.state), nodes_(run.state.activeNodeCount), elements_(run.state.activeElementCount) {
    state_.activeNodeCount = run.mesh.modelNodeCount;
    state_.activeElementCount = run.mesh.modelElementCount;
  }
  ~ActiveCountsGuard() {
    state_.activeNodeCount = nodes_;
    state_.activeElementCount = elements_;
  }
  ActiveCountsGuard(const ActiveCountsGuard&) = delete;
  ActiveCountsGuard& operator=(const ActiveCountsGuard&) = delete;

 private:
  InjectionState& state_;
  int nodes_, elements_;
};

// The start of every end of step: the unfilled count clamped at 0, the reached nodes
// counted, pressures under pressure control lowered to the gate pressure, the inlet pressure
// (the largest nodal pressure, capped at the maximum injection pressure + 1 dyn/cm²) and the
// filled share of the cavity volume.
struct StepStart {
  int filledCount = 0;
  double filled = 0.0;
};

StepStart stepStart(FillRun& run, int n) {
  InjectionState& st = run.state;
  SolutionFields& f = run.fields;
  StepStart out;
  st.unfilledNodeCount = std::max(st.unfilledNodeCount, 0);
  for (int i = 1; i <= n; ++i) out.filledCount += f.nodeState[i] >= 1 ? 1 : 0;
  if (st.controlMode == 2) {
    for (int k = 1; k <= n; ++k) f.pressure[k] = std::min(f.pressure[k], st.gatePressure);
  }
  st.inletPressure = n > 0 ? *std::max_element(f.pressure.begin() + 1, f.pressure.begin() + n + 1) : 0.0;
  if (st.inletPressure > run.process.maxInjectionPressure) st.inletPressure = run.process.maxInjectionPressure + 1.0;
  out.filled = st.cavityVolume > 0.0 ? st.filledVolume / st.cavityVolume : 1.0;
  return out;
}

// The filling is complete once the melt has filled the cavity: every node filled, or the
// injected volume at the cavity volume. A node the melt cannot reach (no front is left)
// does not hold the filling back when it is the only one unfilled. A reached node is not
// yet full: the last front nodes fill by their inflow as every other node did.
bool bFillComplete(const FillRun& run, int n, double filled) {
  const InjectionState& st = run.state;
  if (st.unfilledNodeCount == 0 || filled >= 0.9999) return true;
  if (st.unfilledNodeCount > 1) return false;
  const auto& state = run.fields.nodeState;
  return std::none_of(state.begin() + 1, state.begin() + n + 1, [](int v) { return v == 1; });
}

// The filling is over; the whole cavity is full and filled, and injection control
// moves to its packing branch.
void vCloseFilling(FillRun& run, int n) {
  InjectionState& st = run.state;
  SolutionFields& f = run.fields;
  run.history.fillEnded = 1;
  st.filledVolume = st.cavityVolume;
  for (int i = 1; i <= n; ++i) {
    f.nodeFill[i] = 1.0;
    f.previousPressure[i] = f.pressureWork[i] = f.pressure[i];
    f.nodeState[i] = 2;
  }
  st.unfilledNodeCount = 0;
  vInjectionControl(run, false);
}

// The gate-flow rows take the flux into a monitor node as the pressure equation forms it,
// at the element's fluidity of the current temperatures.
std::optional<double> optElementNodeFlow(FillRun& run, int node, int e) {
  if (vElementNodeCoefficients(run.mesh, node, e).found == 0) return std::nullopt;
  vElementFluidity(run, e);
  return dElementNodeFlux(run, node, e);
}

int iTenths(const FillRun& run, int n) {
  if (n <= 0) return 10;
  return std::min(10, static_cast<int>(10.0 * run.history.nextSnapshotFilled / n + 0.5));
}

void vCellsFilledLine(FillRun& run, long percent) {
  vLogMessage(run.settings, 100, "     The cells filled= %-3ld%%\n", percent);
}

void vTimeAndPressureLines(FillRun& run) {
  const double mpa = run.state.inletPressure / 1e7;
  vLogMessage(run.settings, 100, "     The processing at time       = %-7.2lfsec\n", run.state.time);
  vLogMessage(run.settings, 100, "     The max. injection pressure  = %-7.2lfMpa (%6.2le psi)\n", mpa, mpa * 145.07);
}

void vWeldLineLine(FillRun& run) { vLogMessage(run.settings, 100, "     Welding line calculating ...\n"); }

// The progress row of an ordinary step, or the QuickFill copies and lines.
void vProgressOutput(FillRun& run, int s, int n, int filledCount, double filled) {
  InjectionState& st = run.state;
  ResultHistory& h = run.history;
  RunSettings& rs = run.settings;
  SolutionFields& f = run.fields;
  const bool snapshotDue = st.unfilledNodeCount >= 1 && filledCount >= h.nextSnapshotFilled && h.fillEnded == 0;
  if (run.compute.quickFillActive == 0) {
    if (s % 15 == 0) {
      vLogMessage(rs, 100, "\n");
      vLogMessage(rs, 100, "  I  Time(s) Pres(Mpa)|(psi)  Mrate(g/s)  Fvol(%%)  UF     ErP     FR  IR \n");
      vLogMessage(rs, 100, "------------------------------------------------------------------------\n");
    }
    const double mpa = st.inletPressure / 1e7;
    vLogMessage(rs, 100, "%3d %6.3lf %7.3lf| %5.2le  %5.2le  %6.2lf %5d  %5.2le  %c  %2d\n", s + 1, st.time, mpa,
                mpa * 145.07, dPartFlowRate(run.variant, st.massFlowRate, run.mesh.shellVolumeRatio), st.fillFraction * 100.0, st.unfilledNodeCount,
                st.largestPressureChange, cIterationLetter(st.iterationCount, run.compute.maxIterations),
                st.iterationNumber);
    // Near the end of filling (97 % of the nodes in the equations) the mode stays as it was.
    if (snapshotDue && static_cast<double>(f.equationCount) / n < 0.97) {
      h.tenths = iTenths(run, n);
      h.progressMode = 1;
    }
    return;
  }
  if (h.quickFillSaved == 0 && filled >= 0.98) {
    h.quickFillInletPressure = st.inletPressure;
    for (int i = 1; i <= n; ++i) {
      h.quickFillPressure[i] = f.pressure[i];
      h.savedEquationIndex[i] = f.equationIndex[i];
    }
    h.quickFillSaved = 1;
  }
  if (st.pressureHoldActive == 0 && filled >= 0.995) {
    st.heldGatePressure = st.inletPressure;
    st.pressureHoldActive = 1;
  }
  if (snapshotDue) {
    vLogMessage(rs, 100, " \n");
    h.tenths = iTenths(run, n);
    h.progressMode = 2;
  }
  if (st.unfilledNodeCount == 0 && h.fillEnded == 1 && (s == 1 || s % 5 == 1)) {
    vLogMessage(rs, 100, " \n");
    h.tenths = iTenths(run, n);
    vLogMessage(rs, 100, "     The post-filling stage= %-3ld%%\n", static_cast<long>(h.tenths) * 10);
    vTimeAndPressureLines(run);
    vLogMessage(rs, 100, " \n");
  }
}

// The lines of the end of filling, by the progress mode.
void vEndOfFillLines(FillRun& run) {
  const ResultHistory& h = run.history;
  const long percent = static_cast<long>(h.tenths) * 10;
  switch (h.progressMode) {
    case 0:
      if (run.compute.quickFillActive == 0) {
        vCellsFilledLine(run, 100);
      } else {
        vLogMessage(run.settings, 100, " \n");
        vCellsFilledLine(run, 100);
        vTimeAndPressureLines(run);
        vLogMessage(run.settings, 100, " \n");
      }
      vWeldLineLine(run);
      break;
    case 1:
      vCellsFilledLine(run, percent);
      if (h.tenths == 10) vWeldLineLine(run);
      break;
    case 2:
      vCellsFilledLine(run, percent);
      vTimeAndPressureLines(run);
      vLogMessage(run.settings, 100, " \n");
      if (h.tenths == 10) vWeldLineLine(run);
      break;
    default:
      break;
  }
}

// The end of filling, once.
void vEndOfFilling(FillRun& run, int n) {
  InjectionState& st = run.state;
  ResultHistory& h = run.history;
  const ProcessConditions& p = run.process;
  vCompleteNodalResults(run, 0);
  vFixGateTemperatures(run);
  vEndOfFillFields(run, gapTemperatureColumnSolvers());
  vWriteFillResults(run);
  vWriteAirTraps(run, 1);
  vWriteVelocityResults(run);
  if (p.fibreFilled == 1) vWriteFibreResults(run, 1);

  vStartWeldLineProgram(run);
  vEndOfFillLines(run);

  h.snapshotCount += 1;
  vWriteNodeHistories(run);
  h.snapshotCount = 10;

  // The stress profile reads the end-of-fill pressures in the numbering of this step (every
  // packing solve renumbers); they are kept whether or not packing follows, since a run
  // without packing writes its profile in this very step.
  vKeepEndOfFillPressures(run);
  if (p.packingRequested == 1) {
    const bool shell = run.settings.modelStyle != 0;
    vLogMessage(run.settings, 100, shell ? "\n# FILLHOLD/Varid3U Thermoplastic Filling process is end.\n"
                                         : "\n# FILLHOLD/Surface Thermoplastic Filling process is end.\n");
    vLogMessage(run.settings, 100,
                shell ? "\n# FILLHOLD/Varid3U Thermoplastic Packing process is beginning ......\n\n"
                      : "\n# FILLHOLD/Surface Thermoplastic Packing process is beginning ......\n\n");
    vLogMessage(run.settings, 100, "\n# PACK ANALYSIS #\n");
  } else if (p.packingRequested == 0) {
    st.stopRequested = 1;
  }

  vCloseFilling(run, n);
}

// The results snapshot of a further 10 % of filled nodes.
void vFillSnapshot(FillRun& run, int n) {
  ResultHistory& h = run.history;
  const SolutionFields& f = run.fields;
  const double mould = run.process.mouldTemperature;
  for (int i = 1; i <= n; ++i) {
    const float t = f.bulkTemperature[i];
    h.snapshotTemperature[i] = t <= 273.0f ? static_cast<float>(mould) : t;
  }
  vSmoothNodalTemperatures(run);
  vWriteFillResults(run);
  vWriteAirTraps(run, 0);
  vWriteVelocityResults(run);
  if (run.process.fibreFilled == 1) vWriteFibreResults(run, 0);
  h.snapshotCount += 1;
  if (h.tenths < 10) {
    const long percent = static_cast<long>(h.tenths) * 10;
    if (h.progressMode == 1) {
      vLogMessage(run.settings, 100, "     The cells filled= %-3ld%%\n\n", percent);
    } else if (h.progressMode == 2) {
      vCellsFilledLine(run, percent);
      vTimeAndPressureLines(run);
      vLogMessage(run.settings, 100, " \n");
    }
  }
  h.nextSnapshotFilled += n / 10;
}

// The copies of the last holding step, which the packing results show.
void vCopyHoldEndFields(FillRun& run, int n) {
  ResultHistory& h = run.history;
  const SolutionFields& f = run.fields;
  for (int i = 1; i <= n; ++i) {
    h.holdEndShearStress[i] = f.shearStress[i];
    h.holdEndShearRate[i] = f.shearRate[i];
    h.holdEndPressure[i] = f.previousPressure[i];
    h.holdEndCentralTemperature[i] = f.centralTemperature[i];
    h.holdEndBulkTemperature[i] = f.bulkTemperature[i];
    h.holdEndAverageTemperature[i] = f.averageTemperature[i];
  }
}

void vKeepHoldEndCopies(FillRun& run, int n) {
  vCompleteNodalResults(run, 1);
  vCopyHoldEndFields(run, n);
}

// The clamp-force sums: over the triangles 1..elements with a filled corner, the mean
// pressure times the projected areas on the YZ, ZX and XY planes (dyn).
void vClampForceSums(const MeshModel& m, const SolutionFields& f, int elements, double& sx, double& sy, double& sz) {
  for (int e = 1; e <= elements; ++e) {
    if (m.node3[e] == 0) continue;  // line elements carry no clamp area
    const int a = std::abs(m.node1[e]), b = std::abs(m.node2[e]), c = std::abs(m.node3[e]);
    if (f.nodeState[a] != 2 && f.nodeState[b] != 2 && f.nodeState[c] != 2) continue;
    const double xa = m.nodeX[a], xb = m.nodeX[b], xc = m.nodeX[c];
    const double ya = m.nodeY[a], yb = m.nodeY[b], yc = m.nodeY[c];
    const double za = m.nodeZ[a], zb = m.nodeZ[b], zc = m.nodeZ[c];
    const double ayz = 0.5 * std::fabs((zc - zb) * (yb - ya) - (yc - yb) * (zb - za));
    const double azx = 0.5 * std::fabs((xc - xb) * (zb - za) - (zc - zb) * (xb - xa));
    const double axy = 0.5 * std::fabs((yc - yb) * (xb - xa) - (xc - xb) * (yb - ya));
    auto p = [&](int node) { return f.pressure[static_cast<size_t>(f.equationIndex[node])]; };
    const double mean = (p(a) + p(b) + p(c)) / 3.0;
    sx += mean * ayz;
    sy += mean * azx;
    sz += mean * axy;
  }
}

// History entry stepCount: time, inlet pressure (MPa), the given flow rate and the clamp-force
// components of the triangles 1..elements, whose sums in dyn are kept for the summaries.
void vRecordHistoryEntry(FillRun& run, int elements, double flowRate) {
  ResultHistory& h = run.history;
  double sx = 0.0, sy = 0.0, sz = 0.0;
  vClampForceSums(run.mesh, run.fields, elements, sx, sy, sz);
  h.clampSumX = sx;
  h.clampSumY = sy;
  h.clampSumZ = sz;
  StepHistoryEntry entry;
  entry.time = static_cast<float>(run.state.time);
  entry.pressure = static_cast<float>(run.state.inletPressure / 1e7);
  entry.flowRate = static_cast<float>(flowRate);
  entry.clampX = static_cast<float>(dClampForceComponent(run.variant, sx));
  entry.clampY = static_cast<float>(dClampForceComponent(run.variant, sy));
  entry.clampZ = static_cast<float>(dClampForceComponent(run.variant, sz));
  vSetStepHistory(h, run.state.stepCount, entry);
}

// Once a snapshot was written the front end may be reading the filling results: wait until
// they can be opened (bounded) before the rewrite.
void vThermosetSnapshotWait(FillRun& run) {
  if (run.history.snapshotCount > 0) vWaitForFillResultsFile(run);
}

// The thermoset filling results with their appended blocks, after the global history.
void vWriteThermosetFillSet(FillRun& run, int endOfFill) {
  vWriteGlobalHistory(run);
  vWriteThermosetFillResults(run, endOfFill);
  vWriteAirTraps(run, endOfFill);
  vWriteVelocityResults(run);
}

// The first packing step: the pressures of the unfilled remainder (10 dyn/cm² or less) are
// raised to the lowest pressure of the melt (the smallest one above 10 dyn/cm²).
void vFloorFirstPackingPressures(FillRun& run, int n) {
  std::vector<double>& p = run.fields.pressure;
  if (n < 1) return;
  double pMin = p[1];
  for (int i = 1; i <= n; ++i)
    if (p[i] >= 10.0 && p[i] <= pMin) pMin = p[i];
  for (int i = 1; i <= n; ++i)
    if (p[i] <= 10.0) p[i] = pMin;
}

// The thermoset progress row with the lowest conversion; a header before steps 1, 16, 31, ...
void vThermosetProgressRow(FillRun& run, int s, int n, int filledCount, double minConversion) {
  InjectionState& st = run.state;
  ResultHistory& h = run.history;
  RunSettings& rs = run.settings;
  if (s == 1 || s % 15 == 1) {
    vLogMessage(rs, 100, "\n");
    vLogMessage(rs, 100, "  I Time(s) P(Mpa) MinC Qrate(c/s) Fvol(%%)  UF     ErP     ErQ(ErM)   FR   IR  \n");
    vLogMessage(rs, 100, "%s\n", std::string(79, '-').c_str());
  }
  vLogMessage(rs, 100, "%3d  %5.2lf  %6.3lf %6.3lf  %5.2le %6.2lf%5d  %5.2le %5.2le %c %2d(%2d)\n", s, st.time,
              st.inletPressure / 1e7, minConversion * 100.0, st.massFlowRate, st.fillFraction * 100.0,
              st.unfilledNodeCount, st.largestPressureChange, st.flowChange,
              cIterationLetter(st.iterationCount, run.compute.maxIterations), st.iterationNumber, 0);
  if (st.unfilledNodeCount >= 1 && filledCount >= h.nextSnapshotFilled && h.fillEnded == 0) {
    h.tenths = iTenths(run, n);
    if (static_cast<double>(run.fields.equationCount) / n < 0.97) h.progressMode = 1;
  }
}

// The end of a thermoset fill: the remainder completed from its neighbours, the results of
// the full part, the weld lines, and the switch to pressure-controlled packing (or the stop).
void vEndOfThermosetFilling(FillRun& run, int n) {
  InjectionState& st = run.state;
  ResultHistory& h = run.history;
  RunSettings& rs = run.settings;
  vCompleteThermosetFill(run);
  vSmoothConversion(run);
  vFixGateTemperatures(run);
  st.unfilledNodeCount = 0;
  h.fillEnded = 1;
  for (int i = 1; i <= n; ++i) run.fields.nodeState[i] = 2;
  // The stress profile reads the pressures of the end of filling in this step's numbering.
  vKeepEndOfFillPressures(run);
  vThermosetSnapshotWait(run);
  vWriteThermosetFillSet(run, 1);
  vWeldLineLine(run);
  vStartWeldLineProgram(run);
  h.snapshotCount += 1;
  vLogMessage(rs, 100, "     The cells filled= 100 %%\n");
  vWriteNodeHistories(run);
  if (run.process.packingRequested == 0) {
    st.stopRequested = 1;
  } else if (rs.modelStyle != 0) {
    vLogMessage(rs, 1, "\n # FILLHOLD/D-Ivuvu Thermoset Injection Filling process is end.\n");
    vLogMessage(rs, 1, "\n # FILLHOLD/R-Ivuru Thermoset Injection Packing process is beginning ..\n\n");
  } else {
    vLogMessage(rs, 1, "\n # FILLHOLD/R-Odovo Thermoset Injection Filling process is end.\n");
    vLogMessage(rs, 1, "\n # FILLHOLD/R-Idora Thermoset Injection Packing process is beginning ..\n\n");
  }
  st.controlMode = 2;
}

// The thermoset results snapshot of a further 10 % of filled nodes.
void vThermosetSnapshot(FillRun& run, int n) {
  ResultHistory& h = run.history;
  vSmoothConversion(run);
  vFixGateTemperatures(run);
  vThermosetSnapshotWait(run);
  vWriteThermosetFillSet(run, 0);
  h.snapshotCount += 1;
  if (h.progressMode == 1) vCellsFilledLine(run, static_cast<long>(h.tenths) * 10);
  vWriteNodeHistories(run);
  h.nextSnapshotFilled += n / 10;
}

// The end of a thermoset run: the packing results, part temperature and, with residual
// stress, the stress profile; the loop leaves after this pass.
void vEndThermosetRun(FillRun& run, bool fixGates) {
  vSmoothConversion(run);
  if (fixGates) vFixGateTemperatures(run);
  vWriteGlobalHistory(run);
  vWriteThermosetPackResults(run);
  vWritePartTemperature(run);
  if (run.process.residualStress == 1) vWriteThermosetStressProfile(run);
  run.state.stopRequested = 1;
}

}  // namespace

char cIterationLetter(int k, int maxIterations) {
  static const char kLetters[] = "QUORINT";
  if (k <= 35) return kLetters[std::max(0, (k - 1) / 5)];
  return k >= maxIterations ? 'K' : 'G';
}

void vStartWeldLineProgram(FillRun& run) {
  // An argument vector, no shell: blanks or shell characters in the install or job path stay
  // part of their word.
  const std::string program = run.settings.knitlinePath + "/Weld/knitline.exe";
  (void)run.platform.runProgram(program, {" ", run.settings.geometryPath});
}

void vRecordStepHistory(FillRun& run) {
  const int s = run.state.stepCount;
  vRecordHistoryEntry(run, run.mesh.elementCount,
                      dPartFlowRate(run.variant, run.state.flowRate, run.mesh.shellVolumeRatio));
  if (run.process.switchOverFraction < 1e-10 && s > 1) run.history.historyFlowRate[1] = run.history.historyFlowRate[2];
}

void vRecordThermosetHistory(FillRun& run) {
  InjectionState& st = run.state;
  st.flowRate = dThermosetHistoryFlowRate(run.variant, st.flowRate);
  vRecordHistoryEntry(run, st.activeElementCount, st.flowRate);
}

void vCompleteThermosetFill(FillRun& run) {
  InjectionState& st = run.state;
  SolutionFields& f = run.fields;
  MeshModel& m = run.mesh;
  const int n = st.activeNodeCount;
  const int elements = st.activeElementCount;
  const int layers = run.compute.layerCount;
  for (int i = 1; i <= n; ++i)
    if (m.gateNodeCode[i] < 0 && f.nodeFillTime[i] < 1e-10f) f.nodeFillTime[i] = static_cast<float>(st.time);
  if (m.nodeElementList.rowCount() < n) vNodeElementLists(run);
  const CompressedRows& list = m.nodeElementList;
  std::vector<float>* const fields[] = {&f.bulkTemperature,   &f.shearStress,        &f.shearRate,
                                        &f.centralTemperature, &f.frontTemperature,  &f.averageTemperature,
                                        &f.thicknessMean};
  constexpr size_t kFields = std::size(fields);
  double sum[kFields];
  std::vector<double> layer(static_cast<size_t>(layers) + 1);
  const int sweeps = n / 10 + 1;
  for (int sweep = 0; sweep < sweeps; ++sweep) {
    int filled = 0;
    for (int k = 1; k <= n; ++k) {
      if (f.nodeState[k] == -1) {
        double count = 0.0;
        std::fill(std::begin(sum), std::end(sum), 0.0);
        std::fill(layer.begin(), layer.end(), 0.0);
        for (int entry : list.row(k)) {
          const int e = std::abs(entry);
          if (e > elements) continue;
          const int c = m.node3[e] != 0 ? 3 : 2;
          const int nodes[3] = {std::abs(m.node1[e]), std::abs(m.node2[e]), std::abs(m.node3[e])};
          for (int i = 0; i < c; ++i) {
            const int q = nodes[i];
            if (f.nodeState[q] < 1) continue;
            count += 1.0;
            for (size_t j = 0; j < kFields; ++j) sum[j] += (*fields[j])[q];
            for (int l = 1; l <= layers; ++l) layer[l] += f.layerTemperatureIterate[l][q];
          }
        }
        if (count > 1e-5) {
          for (size_t j = 0; j < kFields; ++j)
            (*fields[j])[k] = static_cast<float>(sum[j] / count);
          for (int l = 1; l <= layers; ++l) {
            const float t = static_cast<float>(layer[l] / count);
            f.layerTemperatureOld[l][k] = f.layerTemperature[l][k] = f.layerTemperatureIterate[l][k] = t;
          }
          f.nodeState[k] = 100;
        }
      }
      if (f.nodeState[k] >= 1) ++filled;
    }
    if (filled >= n) break;
  }
}

void vSmoothConversion(FillRun& run) {
  const InjectionState& st = run.state;
  SolutionFields& f = run.fields;
  MeshModel& m = run.mesh;
  const int n = st.activeNodeCount;
  const int elements = st.activeElementCount;
  if (m.nodeElementList.rowCount() < n) vNodeElementLists(run);
  for (int e = 1; e <= elements; ++e) {
    const int c = m.node3[e] != 0 ? 3 : 2;
    double sum = f.thicknessMean[std::abs(m.node1[e])] + f.thicknessMean[std::abs(m.node2[e])];
    if (c == 3) sum += f.thicknessMean[std::abs(m.node3[e])];
    f.elementScratch[e] = sum / c;
  }
  for (int i = 1; i <= n; ++i) f.thicknessMean[i] = 0.0f;
  for (int e = 1; e <= elements; ++e) {
    const int c = m.node3[e] != 0 ? 3 : 2;
    const int nodes[3] = {std::abs(m.node1[e]), std::abs(m.node2[e]), std::abs(m.node3[e])};
    for (int i = 0; i < c; ++i) {
      const int q = nodes[i];
      if (q > n || f.nodeState[q] < 1) continue;
      const size_t at = m.nodeElementList.row(q).size();
      if (at > 0) f.thicknessMean[q] += static_cast<float>(f.elementScratch[e] / static_cast<double>(at));
    }
  }
}

void vEndOfStepThermoset(FillRun& run) {
  InjectionState& st = run.state;
  SolutionFields& f = run.fields;
  ResultHistory& h = run.history;
  const ProcessConditions& p = run.process;
  const int s = st.stepCount;
  const int n = run.mesh.modelNodeCount;
  if (st.fillFraction >= p.switchOverFraction && s >= 1) h.switchOverSaved = 1;
  const ActiveCountsGuard counts(run);

  int filledCount = 0;
  for (int i = 1; i <= n; ++i) filledCount += f.nodeState[i] >= 1 ? 1 : 0;
  if (st.unfilledNodeCount == 0 && s == st.fillStepCount) vFloorFirstPackingPressures(run, n);
  st.inletPressure = n > 0 ? *std::max_element(f.pressure.begin() + 1, f.pressure.begin() + n + 1) : 0.0;
  double minConversion = 1.0;
  for (int i = 1; i <= n; ++i) minConversion = std::min(minConversion, static_cast<double>(f.thicknessMean[i]));

  if (s >= 1) {
    vRecordThermosetHistory(run);
    vThermosetProgressRow(run, s, n, filledCount, minConversion);
  }
  st.stepCount = s + 1;
  if (st.unfilledNodeCount >= 1) ++st.fillStepCount;
  else ++st.packingStepCount;

  const bool nearlyFull = st.unfilledNodeCount > 0 && st.fillFraction > 0.995;
  const bool firstFullStep = st.unfilledNodeCount == 0 && st.stepCount - st.fillStepCount == 1;
  if (h.fillEnded == 0 && (nearlyFull || firstFullStep)) vEndOfThermosetFilling(run, n);
  if (filledCount >= h.nextSnapshotFilled && st.unfilledNodeCount > 0) vThermosetSnapshot(run, n);

  if (st.unfilledNodeCount == 0 && !bHoldingOver(run)) {
    vSmoothConversion(run);
    vFixGateTemperatures(run);
    vCopyHoldEndFields(run, n);
  }
  if (st.unfilledNodeCount == 0) {
    // A run by conversion ends when the target is reached; every run ends at the total packing
    // time, since a target of 1 (or one the mould temperature cannot reach) is never reached.
    if (p.thermosetEndCriterion == 1 && st.conversionReached == 1) vEndThermosetRun(run, false);
    else if (st.packingTime >= p.totalPackingTime) vEndThermosetRun(run, true);
  }

  for (auto* v : {&f.averageDensity, &f.centralTemperature, &f.averageTemperature, &f.averageSpeed,
                  &f.bulkTemperature, &f.thicknessMean, &f.shearRate, &f.shearStress})
    std::fill(v->begin() + 1, v->begin() + n + 1, 0.0f);
}

void vEndOfStepThermoplastic(FillRun& run) {
  InjectionState& st = run.state;
  SolutionFields& f = run.fields;
  ResultHistory& h = run.history;
  const ProcessConditions& p = run.process;
  const MeshModel& m = run.mesh;
  const int s = st.stepCount;
  const int n = m.modelNodeCount;

  if (st.fillStepCount == 1) vWriteNodeHistories(run);  // the first sample
  if (st.fillFraction >= p.switchOverFraction && s >= 1) h.switchOverSaved = 1;
  const ActiveCountsGuard counts(run);

  const StepStart start = stepStart(run, n);
  const int filledCount = start.filledCount;
  const double filled = start.filled;
  if (st.unfilledNodeCount > 0 && filled < 0.99 && m.monitorNodeCount > 0) vWriteGateFlow(run, optElementNodeFlow);

  vProgressOutput(run, s, n, filledCount, filled);
  if (s >= 1) vRecordStepHistory(run);
  st.stepCount = s + 1;
  // The step whose inflow filled the last nodes is still a filling step.
  if (st.unfilledNodeCount > 0 || h.fillEnded == 0) ++st.fillStepCount;
  else ++st.packingStepCount;

  h.fillComplete = bFillComplete(run, n, filled) ? 1 : 0;
  if (h.fillComplete == 1 && h.fillEnded == 0) vEndOfFilling(run, n);
  if (h.fillComplete == 1) st.filledVolume = st.cavityVolume;
  if (filledCount >= h.nextSnapshotFilled && h.fillEnded == 0) vFillSnapshot(run, n);
  if (filledCount >= h.nextHistorySampleFilled && h.fillEnded == 0) {
    vWriteNodeHistories(run);
    h.nextHistorySampleFilled += static_cast<int>(n / (40LL * std::max(1, run.compute.historySampling)));
  }

  if (st.unfilledNodeCount == 0) {
    for (int i = 1; i <= n; ++i) f.nodeState[i] = 2;
    if (st.time > h.nextPackingSampleTime) {
      vWriteNodeHistories(run);
      h.nextPackingSampleTime += p.totalPackingTime / 80.0;
    }
    if (!bHoldingOver(run)) vKeepHoldEndCopies(run, n);
    if (st.packingTime >= p.totalPackingTime) {
      vCompleteNodalResults(run, 1);
      vWritePackResults(run);
      vWritePartTemperature(run);
      if (p.residualStress == 1) vWriteResidualStressProfile(run);
    }
  }
}
