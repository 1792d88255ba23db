#include "flow/pressure_assembly.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

#include "flow/element_fluidity.h"
#include "flow/element_node_row.h"
#include "material_records.h"
#include "message.h"

namespace {

constexpr double kDensityPressureFloor = 1e6;  // dyn/cm²
// Entries start at 0: a placeholder such as 1e-30 would outweigh the entries of elements whose
// fluidity is below it (a resin near its gel point, a power-law melt at rest) and turn the sign
// of their diagonal.
constexpr double kValueStart = 0.0;
// The capacity sums run over the layers of the half gap (or the radius); the node volume of
// the filling is the whole gap (or the whole section), so the sum counts twice.
constexpr double kWholeGap = 2.0;
// Below this share of the step-start pressure the iterate counts as the step start: the
// secant of ln ρ takes the derivative there instead of a difference of nearly equal logarithms.
constexpr double kSecantSpan = 1e-9;
// The packing terms of the listed elements are formed in this many blocks (of at least
// kElementBlockMinimum elements) before each block is added: a scratch of a quarter of the
// list (96 bytes an element) and few parallel loops, each of which waits for its slowest
// thread.
constexpr int kElementBlocks = 4;
constexpr int kElementBlockMinimum = 1024;

bool bFilled(const SolutionFields& f, int node) { return f.nodeState[node] > 1; }

int iNodeCount(const MeshModel& m, int e) { return m.node3[e] != 0 ? 3 : 2; }

[[noreturn]] void vInternalError(FillRun& run, int e, int a, int b) {
  vLogMessage(run.settings, 1,
              "\n !! Internal Error !!  Pressure matrix entry of nodes %d and %d (element %d) is not in the pattern\n",
              a, b, e);
  vStopRun();
}

}  // namespace

void vBuildPressurePattern(FillRun& run, PressureMatrix& pm) {
  const MeshModel& m = run.mesh;
  const SolutionFields& f = run.fields;
  const int nodeCount = run.state.activeNodeCount;
  const int n = f.equationCount;
  pm.equationCount = n;
  pm.patternRowStart.assign(static_cast<size_t>(n) + 2, 0);
  pm.patternColumn.assign(1, 0);
  pm.patternRowStart[1] = 1;
  const int rows = std::min(nodeCount, m.nodeAdjacency.rowCount());
  for (int i = 1; i <= rows; ++i) {
    if (!bFilled(f, i)) continue;
    for (int j : m.nodeAdjacency.row(i)) {
      if (bFilled(f, j)) pm.patternColumn.push_back(f.equationIndex[j]);
    }
    pm.patternRowStart[static_cast<size_t>(f.equationIndex[i]) + 1] = static_cast<int>(pm.patternColumn.size());
  }
  pm.entryCount = static_cast<int>(pm.patternColumn.size()) - 1;

  const int count = f.activeElementListCount;
  pm.elementSlot.assign(9 * static_cast<size_t>(count), 0);
  for (int l = 1; l <= count; ++l) {
    const int e = f.activeElements[l];
    const int nn = iNodeCount(m, e);
    for (int j = 0; j < nn; ++j) {
      const int a = iSlotNode(m, e, j);
      if (!bFilled(f, a)) continue;
      const int r = f.equationIndex[a];
      const int first = pm.patternRowStart[r], last = pm.patternRowStart[static_cast<size_t>(r) + 1];
      for (int k = 0; k < nn; ++k) {
        const int b = iSlotNode(m, e, k);
        if (!bFilled(f, b)) continue;
        const int c = f.equationIndex[b];
        const auto begin = pm.patternColumn.begin();
        const auto at = std::find(begin + first, begin + last, c);
        if (at == begin + last) vInternalError(run, e, a, b);
        pm.elementSlot[9 * static_cast<size_t>(l - 1) + 3 * j + k] = static_cast<int>(at - begin);
      }
    }
  }
  pm.rowStart.resize(pm.patternRowStart.size());
  pm.column.resize(pm.patternColumn.size());
  pm.value.assign(pm.patternColumn.size(), 0.0);
}

void vAssembleElement(const FillRun& run, int e, double M[9], double R[3]) {
  const MeshModel& m = run.mesh;
  const SolutionFields& f = run.fields;
  const InjectionState& st = run.state;
  const double S = f.elementFluidity[e];
  const bool triangle = m.node3[e] != 0;
  std::fill(M, M + 9, 0.0);
  std::fill(R, R + 3, 0.0);
  if (triangle) {
    const double K[9] = {m.coefK00[e], m.coefK01[e], m.coefK02[e], m.coefK01[e], m.coefK11[e],
                         m.coefK12[e], m.coefK02[e], m.coefK12[e], m.coefK22[e]};
    for (int q = 0; q < 9; ++q) M[q] = S * K[q];
  } else {
    M[0] = S * m.coefK00[e];
    M[1] = S * m.coefK11[e];
    M[3] = S * m.coefK11[e];
    M[4] = S * m.coefK00[e];
  }
  const bool compressible = st.unfilledNodeCount <= 0 && st.fillStepCount != 1 && (triangle || m.elementType[e] >= 0);
  if (!compressible) return;
  const int layers = run.compute.layerCount;
  if (layers < 2 || !(st.timeStep > 0.0)) return;
  const int nn = triangle ? 3 : 2;
  const double dx = m.thickness[e] / (layers - 1) / 2.0;
  const double w = kWholeGap * (triangle ? m.elementSize[e] / 3.0 : std::numbers::pi * m.elementSize[e] / 2.0);
  const bool twoMaterial = run.process.twoMaterial == 1 && st.secondMaterialActive == 1;
  for (int j = 0; j < nn; ++j) {
    const int node = iSlotNode(m, e, j);
    const size_t k = static_cast<size_t>(f.equationIndex[node]);
    const double ps = std::max(f.stepStartPressure[k], kDensityPressureFloor);
    // The iterate: an open inlet under pressure control stands at the gate pressure (its entry
    // holds its inflow).
    const double iterate = st.controlMode == 2 && m.gateNodeCode[node] > 0 ? st.gatePressure : f.pressure[k];
    const double pk = std::max(iterate, kDensityPressureFloor);
    const bool secant = std::fabs(pk - ps) > kSecantSpan * ps;
    double cSum = 0.0, rSum = 0.0;
    for (int i = 1; i <= layers; ++i) {
      const int mat = twoMaterial && f.layerFraction[i][node] >= 0.5f ? 2 : 1;
      const TaitCoefficients& tait = run.material.tait[mat];
      double rho = 0.0, drho = 0.0, rho0 = 0.0, rhoK = 0.0, unused = 0.0, tt = 0.0;
      vTaitDensity(tait, ps, f.layerTemperature[i][node], tait.model, FibreMixing{}, rho, drho, tt);
      vTaitDensity(tait, ps, f.layerTemperatureOld[i][node], tait.model, FibreMixing{}, rho0, unused, tt);
      // ln ρ is linear in p between the step start and the iterate (the secant), so that the
      // converged step stores exactly the mass the equation of state gives; at the step start
      // itself the slope is the derivative.
      double beta = drho / rho;
      if (secant) {
        vTaitDensity(tait, pk, f.layerTemperature[i][node], tait.model, FibreMixing{}, rhoK, unused, tt);
        beta = (std::log(rhoK) - std::log(rho)) / (pk - ps);
      }
      const double weight = (i == 1 || i == layers) ? 0.5 : 1.0;
      const double radius = triangle ? 1.0 : (i - 1) * dx;
      cSum += weight * radius * beta * dx / st.timeStep;
      rSum += weight * radius * (std::log(rho) - beta * ps - std::log(rho0)) * dx / st.timeStep;
    }
    M[4 * j] -= w * cSum;
    R[j] = w * rSum;
  }
}

// Whether any element of the step carries the compressibility terms (packing): only then is
// an element's work (the density at every layer of its nodes) worth a parallel loop; in
// filling it is a product of the fluidity with the geometric coefficients, cheaper than
// handing the elements to threads and reading their scratch back.
namespace {
bool bCompressibleStep(const FillRun& run) {
  const InjectionState& st = run.state;
  return st.unfilledNodeCount <= 0 && st.fillStepCount != 1 && run.compute.layerCount >= 2 && st.timeStep > 0.0;
}
}  // namespace

void vAssemblePressureMatrix(FillRun& run, PressureMatrix& pm, double* elementSeconds, double* scatterSeconds) {
  using Clock = std::chrono::steady_clock;
  auto since = [](Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); };
  const MeshModel& m = run.mesh;
  SolutionFields& f = run.fields;
  const InjectionState& st = run.state;
  std::copy(pm.patternRowStart.begin(), pm.patternRowStart.end(), pm.rowStart.begin());
  std::copy(pm.patternColumn.begin(), pm.patternColumn.end(), pm.column.begin());
  std::fill(pm.value.begin() + 1, pm.value.end(), kValueStart);

  const int count = f.activeElementListCount;
  const FillRun& view = run;
  const int* list = f.activeElements.data();
  const bool parallelElements = bCompressibleStep(run);
  // A packing step forms its element terms in parallel a block of listed elements at a time
  // into a scratch of one block, which the serial scatter then adds; a filling step forms
  // each element's terms in the scatter itself.
  const int block =
      parallelElements ? std::min(count, std::max(kElementBlockMinimum, (count + kElementBlocks - 1) / kElementBlocks)) : 0;
  std::vector<double> matrix(9 * static_cast<size_t>(block)), source(3 * static_cast<size_t>(block));
  const bool pressureControl = st.controlMode == 2;
  const double gp = st.gatePressure;
  std::vector<double>& rhs = f.rightHandSide;
  double elementTime = 0.0, scatterTime = 0.0;
  const int stride = block > 0 ? block : std::max(count, 1);
  for (int first = 1; first <= count; first += stride) {
    const int last = std::min(count, first + stride - 1);
    auto mark = Clock::now();
    if (parallelElements) {
      double* M0 = matrix.data();
      double* R0 = source.data();
#pragma omp parallel for schedule(static) num_threads(iParallelThreads(run, last - first + 1))
      for (int l = first; l <= last; ++l) {
        vAssembleElement(view, list[l], M0 + 9 * static_cast<size_t>(l - first), R0 + 3 * static_cast<size_t>(l - first));
      }
    }
    elementTime += since(mark);
    mark = Clock::now();
    // Serial scatter in ascending element order: the right-hand side of each filled row, the
    // inlet columns under pressure control, then the matrix entries.
    for (int l = first; l <= last; ++l) {
      const int e = list[l];
      const int nn = iNodeCount(m, e);
      double own[9], ownSource[3];
      double* M = parallelElements ? matrix.data() + 9 * static_cast<size_t>(l - first) : own;
      double* R = parallelElements ? source.data() + 3 * static_cast<size_t>(l - first) : ownSource;
      if (!parallelElements) vAssembleElement(view, e, M, R);
      const int* slot = pm.elementSlot.data() + 9 * static_cast<size_t>(l - 1);
      int node[3] = {0, 0, 0};
      for (int j = 0; j < nn; ++j) node[j] = iSlotNode(m, e, j);
      for (int j = 0; j < nn; ++j) {
        if (bFilled(f, node[j])) rhs[static_cast<size_t>(f.equationIndex[node[j]])] += R[j];
      }
      if (pressureControl) {
        for (int j = 0; j < nn; ++j) {
          const bool row = bFilled(f, node[j]);
          for (int k = 0; k < nn; ++k) {
            if (m.gateNodeCode[node[k]] <= 0) continue;
            if (row) rhs[static_cast<size_t>(f.equationIndex[node[j]])] -= gp * M[3 * j + k];
            M[3 * j + k] = 0.0;
          }
        }
      }
      for (int q = 0; q < 9; ++q) {
        if (slot[q] > 0) pm.value[static_cast<size_t>(slot[q])] += M[q];
      }
    }
    scatterTime += since(mark);
  }
  const auto inlets = Clock::now();
  if (pressureControl) {
    const int nodes = std::min(st.activeNodeCount, static_cast<int>(f.nodeState.size()) - 1);
    for (int i = 1; i <= nodes; ++i) {
      if (m.gateNodeCode[i] > 0 && bFilled(f, i)) {
        pm.value[static_cast<size_t>(pm.patternRowStart[static_cast<size_t>(f.equationIndex[i])])] = 1.0;
      }
    }
  }
  if (elementSeconds) *elementSeconds += elementTime;
  if (scatterSeconds) *scatterSeconds += scatterTime + since(inlets);
}
