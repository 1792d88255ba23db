#include "flow/gap_temperature.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include <omp.h>

#include "flow/element_fluidity.h"
#include "flow/element_heat_balance.h"
#include "flow/pressure_solution.h"

namespace {

constexpr double kLinkWeight = 1e-16;  // cm³: a node fed only by links ends at the melt temperature
constexpr double kWeightGuard = 1e-30;
constexpr double kNotComputedTemperature = 273.15;  // K
constexpr double kFilledTimeFloor = 1e-10;          // s: a fill time below it marks an unfilled node

// The eight gapwise node results, in one list for clearing, averaging and link means.
std::array<std::vector<float>*, 8> nodeResults(SolutionFields& f) {
  return {&f.bulkTemperature, &f.centralTemperature, &f.averageTemperature, &f.averageSpeed,
          &f.averageDensity,  &f.shearStress,        &f.shearRate,          &f.frozenFraction};
}

// Layer start values and cleared accumulators of every reached node.
void vPrepareTables(FillRun& run, bool thermoplastic) {
  SolutionFields& f = run.fields;
  const int n = run.compute.layerCount;
  const int N = run.state.activeNodeCount;
  for (int i = 1; i <= N; ++i) {
    if (f.nodeState[i] == -1) continue;
    for (int j = 1; j <= n; ++j) {
      // A thermoset's start-of-step table is set by the cure coupling.
      if (thermoplastic) f.layerTemperatureOld[j][i] = f.layerTemperature[j][i];
      f.layerTemperatureIterate[j][i] = f.layerTemperature[j][i];
      f.layerTemperature[j][i] = 0.0f;
    }
    f.activeVolume[i] = 0.0;
    for (auto* r : nodeResults(f)) (*r)[i] = 0.0f;
  }
}

// Runs compute(e, item) for the listed elements (a link listed negative is skipped) in blocks,
// in parallel within a block, then add(e, item, owns) for each element of the block in list
// order on every thread, where owns(k) says whether the thread adds into node k: the nodes
// are dealt out to the threads in runs of kNodeRun, so each node's sum is built by one
// thread in list order and is the same for any thread count. All blocks run inside one
// parallel region and every thread adds its share while the others add theirs: each block
// costs two waits for the slowest thread, and on a loaded machine those waits, not the
// work, set the time of the pass, so a large list is cut into at most kBlocks blocks
// (a scratch of an eighth of the list) rather than into blocks of a fixed size.
template <class Item, class Compute, class Add>
void vElementBlocks(const FillRun& run, const std::vector<int>& listed, Compute compute, Add add) {
  constexpr int kMinBlock = 2048;
  constexpr int kBlocks = 8;
  constexpr int kNodeRun = 64;  // nodes per run: whole cache lines of the node tables per thread
  const int total = static_cast<int>(listed.size());
  if (total == 0) return;
  const MeshModel& m = run.mesh;
  const int block = std::max(kMinBlock, (total + kBlocks - 1) / kBlocks);
  std::vector<Item> items(static_cast<size_t>(std::min(total, block)));
  const int threads = iParallelThreads(run, std::min(total, block));
#pragma omp parallel num_threads(threads)
  {
    const int count = omp_get_num_threads();
    const int me = omp_get_thread_num();
    auto owns = [&](int k) { return (k / kNodeRun) % count == me; };
    auto touches = [&](int e) {
      const int k = std::abs(e);
      return owns(std::abs(m.node1[k])) || owns(std::abs(m.node2[k])) || (m.node3[k] != 0 && owns(std::abs(m.node3[k])));
    };
    for (int first = 0; first < total; first += block) {
      const int size = std::min(block, total - first);
#pragma omp for schedule(dynamic, 32)
      for (int l = 0; l < size; ++l) {
        const int e = listed[static_cast<size_t>(first + l)];
        if (e > 0) compute(e, items[static_cast<size_t>(l)]);
      }
      for (int l = 0; l < size; ++l) {
        const int e = listed[static_cast<size_t>(first + l)];
        // Only the items of elements on this thread's nodes are read.
        if (touches(e)) add(e, items[static_cast<size_t>(l)], owns);
      }
      // The next block's items overwrite these.
#pragma omp barrier
    }
  }
}

// The corner columns of every element with a filled node, added into the accumulators in
// element order. The elements that take part are listed first; while the melt flows, a first
// pass gathers each node's convection from the elements that deliver melt into it; then the
// columns of each element are computed (each reads only the start-of-step tables and that
// convection) and added one element after the other, so the single-precision sums are the
// same for every thread count.
void vElementColumns(FillRun& run) {
  SolutionFields& f = run.fields;
  const MeshModel& m = run.mesh;
  const int n = run.compute.layerCount;
  const double melt = run.process.meltTemperature[1];
  const int count = run.state.activeElementCount;
  std::vector<int> listed;  // element number, negative for a link (melt temperature only)
  for (int e = 1; e <= count; ++e) {
    const int a = std::abs(m.node1[e]), b = std::abs(m.node2[e]), c = std::abs(m.node3[e]);
    if (c != 0) {
      if (f.nodeState[a] > 1 || f.nodeState[b] > 1 || f.nodeState[c] > 1) listed.push_back(e);
    } else if (f.nodeState[a] > 1 || f.nodeState[b] > 1) {
      listed.push_back(m.elementType[e] >= 0 ? e : -e);
    }
  }
  const FillRun& view = run;
  NodeInflow inflow;
  vStartNodeInflow(inflow, bMeltFlowsThisStep(run) ? run.state.activeNodeCount : 0, n);
  if (bMeltFlowsThisStep(run)) {
    vElementBlocks<ElementInflow>(
        view, listed, [&](int e, ElementInflow& item) { vElementInflow(view, e, item); },
        [&](int e, const ElementInflow& item, auto owns) {
          if (e > 0) vAddElementInflow(inflow, item, owns);
        });
    vFinishNodeInflow(inflow, run.state.timeStep);
  }
  vElementBlocks<ElementHeat>(
      view, listed,
      [&](int e, ElementHeat& item) {
        if (m.node3[e] != 0) {
          vTriangleHeatBalance(view, inflow, e, item);
        } else {
          vRunnerHeatBalance(view, inflow, e, item);
        }
      },
      [&](int e, const ElementHeat& item, auto owns) {
        if (e > 0) {
          vAddElementHeat(run, item, owns);
          return;
        }
        for (int k : {std::abs(m.node1[-e]), std::abs(m.node2[-e])}) {
          if (!owns(k)) continue;
          f.activeVolume[k] += kLinkWeight;
          for (int j = 1; j <= n; ++j) vAddInDouble(f.layerTemperature[j][k], kLinkWeight * melt);
          for (auto* r : {&f.bulkTemperature, &f.centralTemperature, &f.averageTemperature})
            vAddInDouble((*r)[k], kLinkWeight * melt);
        }
      });
}

// Volume-weighted means; a layer without a computed value takes the melt temperature, and
// once everything is filled a thermoplastic only cools.
void vAverageNodes(FillRun& run, bool thermoplastic) {
  SolutionFields& f = run.fields;
  const int n = run.compute.layerCount;
  const bool filled = !bMeltFlowsThisStep(run);
  const float melt = static_cast<float>(run.process.meltTemperature[1]);
  for (int i = 1; i <= run.state.activeNodeCount; ++i) {
    if (f.nodeState[i] == -1) continue;
    const double W = f.activeVolume[i] + kWeightGuard;
    for (int j = 1; j <= n; ++j) {
      float T = static_cast<float>(f.layerTemperature[j][i] / W);
      if (T < kNotComputedTemperature) T = melt;
      if (thermoplastic && filled) T = std::min(T, f.layerTemperatureOld[j][i]);
      f.layerTemperature[j][i] = T;
    }
    for (auto* r : nodeResults(f)) (*r)[i] = static_cast<float>((*r)[i] / W);
    f.centralTemperature[i] = f.layerTemperature[1][i];
  }
}

// Gate nodes: melt temperature in every layer while filling, the gate wall temperature on
// the wall layer always.
void vGateTemperatures(FillRun& run) {
  SolutionFields& f = run.fields;
  const MeshModel& m = run.mesh;
  const ProcessConditions& p = run.process;
  const int n = run.compute.layerCount;
  const bool secondMaterial = p.twoMaterial == 1 && run.state.secondMaterialActive == 1;
  const float gateWall = static_cast<float>(0.5 * (m.gateWallTemperature[0] + m.gateWallTemperature[1]));
  for (int i = 1; i <= run.state.activeNodeCount; ++i) {
    if (m.gateNodeCode[i] <= 0) continue;
    if (bMeltFlowsThisStep(run)) {
      for (int j = 1; j <= n; ++j) {
        const int mat = secondMaterial && f.layerFractionIterate[j][i] >= 0.5f ? 2 : 1;
        const float melt = static_cast<float>(p.meltTemperature[mat]);
        f.layerTemperatureOld[j][i] = f.layerTemperature[j][i] = f.layerTemperatureIterate[j][i] = melt;
      }
    }
    f.layerTemperature[n][i] = gateWall;
  }
}

// Two-node links: the node filled earlier (the first on a tie) passes its layers to the
// other (thermoplastic); both nodes take the mean of their gapwise results.
void vLinkTemperatures(FillRun& run, bool thermoplastic) {
  SolutionFields& f = run.fields;
  const MeshModel& m = run.mesh;
  const int n = run.compute.layerCount;
  for (int e = 1; e <= run.state.activeElementCount; ++e) {
    if (m.elementType[e] >= 0 || m.node3[e] != 0) continue;
    const int a = std::abs(m.node1[e]), b = std::abs(m.node2[e]);
    const float ta = f.nodeFillTime[a], tb = f.nodeFillTime[b];
    int source = 0, target = 0;
    if (ta <= tb && ta >= kFilledTimeFloor) {
      source = a;
      target = b;
    } else if (ta > tb && tb >= kFilledTimeFloor) {
      source = b;
      target = a;
    } else {
      continue;
    }
    if (thermoplastic) {
      for (int j = 1; j <= n; ++j) {
        f.layerTemperatureIterate[j][target] = f.layerTemperatureIterate[j][source];
        f.layerTemperature[j][target] = f.layerTemperature[j][source];
      }
    }
    for (auto* r : nodeResults(f)) (*r)[a] = (*r)[b] = static_cast<float>(0.5 * ((*r)[a] + static_cast<double>((*r)[b])));
  }
}

}  // namespace

void vSolveGapTemperature(FillRun& run) {
  const bool thermoplastic = run.material.materialKind != 2;
  vPrepareTables(run, thermoplastic);
  vElementColumns(run);
  vAverageNodes(run, thermoplastic);
  vGateTemperatures(run);
  vLinkTemperatures(run, thermoplastic);
}
