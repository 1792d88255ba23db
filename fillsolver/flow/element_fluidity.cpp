#include "flow/element_fluidity.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "flow/element_node_row.h"
#include "material/material_models.h"
#include "model/mesh_graph.h"

namespace {

constexpr double kGradientFloor = 1e-15;       // dyn/cm³: a uniform pressure still has a viscosity
constexpr double kViscosityPressureFloor = 1e6;  // dyn/cm²
constexpr int kMaxLayerStarts = 128;  // layers of a one-element evaluation that start from kept factors

// What one layer of an element needs beyond its node temperatures: the material and, for a
// thermoset, the conversion; both are means over the element's nodes.
struct LayerMaterial {
  int material = 1;
  double conversion = 0.0;
};

struct ElementNodes {
  int count = 0;  // 3 triangle, 2 two-node element
  int node[3] = {0, 0, 0};
};

ElementNodes elementNodes(const MeshModel& m, int e) {
  ElementNodes n;
  n.count = m.node3[e] != 0 ? 3 : 2;
  for (int k = 0; k < n.count; ++k) n.node[k] = iSlotNode(m, e, k);
  return n;
}

double dPressureAt(const FillRun& run, int node) {
  return run.fields.pressure[static_cast<size_t>(run.fields.equationIndex[node])];
}

// Material of layer i: the second material where the element's mean second-material
// fraction is at least one half (thermoplastic, two materials, second material entering);
// a thermoset layer takes the mean conversion.
LayerMaterial layerMaterial(const FillRun& run, const ElementNodes& n, int i, bool byFractionAlways) {
  LayerMaterial lm;
  const SolutionFields& f = run.fields;
  if (run.material.materialKind == 2 && !byFractionAlways) {
    double sum = 0.0;
    for (int k = 0; k < n.count; ++k) sum += f.layerConversion[i][n.node[k]];
    lm.conversion = sum / n.count;
    return lm;
  }
  const bool second = byFractionAlways || (run.process.twoMaterial == 1 && run.state.secondMaterialActive == 1);
  if (run.process.twoMaterial == 1 && second) {
    double sum = 0.0;
    for (int k = 0; k < n.count; ++k) sum += f.layerFraction[i][n.node[k]];
    if (sum / n.count >= 0.5) lm.material = 2;
  }
  return lm;
}

// Temperature of layer i at a node: the melt temperature while nothing but the open inlets
// is filled, else the working temperature of the heat solution; the wall layer is held at
// the mould wall (not in the QuickFill form).
double dLayerTemperature(const FillRun& run, int e, int node, int i, bool wallRule) {
  const InjectionState& st = run.state;
  if (wallRule && i == run.compute.layerCount) {
    return 0.5 * (static_cast<double>(run.mesh.wallTemperatureA[e]) + run.mesh.wallTemperatureB[e]);
  }
  if (st.unfilledNodeCount == st.activeNodeCount - st.openGateCount) return run.process.meltTemperature[1];
  return run.fields.layerTemperatureIterate[i][node];
}

// The shear-thinning factor of a layer: the stress, pressure and material are the element's,
// so the three nodes of the layer share it and only their zero-shear viscosities differ.
double dLayerShearFactor(const FillRun& run, const LayerMaterial& lm, double shearStress, double start) {
  const MaterialData& d = run.material;
  const int model = d.viscosityModel[lm.material];
  return d.materialKind == 2 ? dReactiveShearThinningFactor(d, lm.material, shearStress, model, start)
                             : dShearThinningFactor(d, lm.material, shearStress, model, start);
}

// The power-law index of the layer's shear-thinning factor.
double dLayerShearIndex(const FillRun& run, const LayerMaterial& lm) {
  const MaterialData& d = run.material;
  return dShearThinningIndex(d, lm.material, d.viscosityModel[lm.material], d.materialKind == 2);
}

double dViscosityAt(const FillRun& run, const LayerMaterial& lm, double pressure, double temperature,
                    double shearStress, double factor) {
  const MaterialData& d = run.material;
  double eta = 0.0, index = 1.0;
  if (d.materialKind == 2) {
    vReactiveViscosityWithFactor(d, lm.material, temperature, lm.conversion, d.viscosityModel[lm.material], factor,
                                 eta, index);
  } else {
    vViscosityWithFactor(d, lm.material, pressure, temperature, shearStress, d.viscosityModel[lm.material], factor,
                         eta, index);
  }
  return eta;
}

// Σ over the element's nodes of the trapezoid sum Σ_i w_i x_i^p dx / η_i, with x_i = (i-1) dx
// and τ_i = x_i g: the shared loop of both element kinds. Layer 1 lies on the mid-plane
// (x = 0), where the term vanishes. The shear stress, pressure and material of a layer are
// the element's: its shear-thinning factor is found once for the layer, and a node whose
// layer temperature equals the previous node's shares its viscosity as well.
//
// The factor falls as the stress grows, by at most the power-law slope: d ln x / d ln τ lies
// between -(1 - n)/n and 0. So the factor of the layer below (a smaller stress) and, where
// `factors` holds the element's factors of its last evaluation at gradient g' (factors[0]),
// that factor times (g'/g)^((1 - n)/n) when g < g' (else unchanged) are both at or above the
// layer's root, and Newton's method from the smaller of them converges from above as it does
// from the models' start of 1, in fewer passes. The factors found and g are written back.
double dNodeLayerSums(const FillRun& run, int e, const ElementNodes& n, double dx, int power, double g,
                      double pv, float* factors) {
  const int layers = run.compute.layerCount;
  double nodeSum[3] = {0.0, 0.0, 0.0};
  const double before = factors ? factors[0] : 0.0;
  const double rise = before > g ? before / g : 1.0;  // how far the stress of every layer fell
  double below = 1.0;
  for (int i = 2; i <= layers; ++i) {
    const LayerMaterial lm = layerMaterial(run, n, i, false);
    const double x = (i - 1) * dx;
    const double weight = i == layers ? 0.5 : 1.0;
    const double xp = power == 2 ? x * x : x * x * x;
    double start = below;
    const double kept = factors ? factors[i] : 0.0;
    if (kept > 0.0 && kept < start) {
      const double index = dLayerShearIndex(run, lm);
      double bound = kept;
      if (rise > 1.0) bound = index > 0.0 && index < 1.0 ? kept * std::pow(rise, (1.0 - index) / index) : 1.0;
      start = std::min(start, bound);
    }
    double factor = dLayerShearFactor(run, lm, x * g, start);
    // A start below the root after all (the layer changed material since its last factor) can
    // leave Newton's reach: then the factor is found again from the models' own start.
    if (start != 1.0 && !(factor > 0.0 && factor <= 1.0)) factor = dLayerShearFactor(run, lm, x * g, 1.0);
    if (factor > 0.0 && factor <= 1.0) below = factor;
    if (factors) factors[i] = static_cast<float>(factor);
    double lastT = 0.0, eta = 0.0;
    for (int k = 0; k < n.count; ++k) {
      const double T = dLayerTemperature(run, e, n.node[k], i, true);
      if (k == 0 || T != lastT) eta = dViscosityAt(run, lm, pv, T, x * g, factor);
      lastT = T;
      nodeSum[k] += weight * xp * dx / eta;
    }
  }
  if (factors) factors[0] = static_cast<float>(g);
  return nodeSum[0] + nodeSum[1] + nodeSum[2];
}

// The nodes of element e and its gapwise step (dz over the half gap, dr over the radius);
// `computed` is false for links and connectors, which keep the fluidity they were given.
struct ElementLayers {
  ElementNodes n;
  double half = 0.0;
  bool computed = false;
};

ElementLayers elementLayers(const FillRun& run, int e) {
  const MeshModel& m = run.mesh;
  ElementLayers el;
  el.n = elementNodes(m, e);
  const int layers = run.compute.layerCount;
  el.computed = !(el.n.count == 2 && m.elementType[e] < 0) && layers >= 2;
  if (el.computed) el.half = m.thickness[e] / (layers - 1) / 2.0;
  return el;
}

}  // namespace

int iParallelThreads(const FillRun& run, int count) {
  constexpr int kElementsPerThread = 64;
  return std::max(1, std::min(run.settings.threadCount, count / kElementsPerThread));
}

namespace {

double dElementFluidityFrom(const FillRun& run, int e, float* factors) {
  const MeshModel& m = run.mesh;
  const ElementLayers el = elementLayers(run, e);
  if (!el.computed) return m.node3[e] == 0 ? run.fields.elementFluidity[e] : 0.0;
  const ElementNodes& n = el.n;
  const double half = el.half;
  if (n.count == 3) {
    const double p0 = dPressureAt(run, n.node[0]), p1 = dPressureAt(run, n.node[1]), p2 = dPressureAt(run, n.node[2]);
    TriangleGradient tg;
    double g = dTriangleGradient(run, p0, p1, p2, e, tg);
    if (!(g > kGradientFloor)) g = kGradientFloor;
    const double pv = std::max((p0 + p1 + p2) / 3.0, kViscosityPressureFloor);
    return dNodeLayerSums(run, e, n, half, 2, g, pv, factors) / 3.0;
  }
  const double p0 = dPressureAt(run, n.node[0]), p1 = dPressureAt(run, n.node[1]);
  double g = m.elementSize[e] > 0.0 ? std::fabs(p1 - p0) / m.elementSize[e] : 0.0;
  if (!(g > kGradientFloor)) g = kGradientFloor;
  const double pv = std::max((p0 + p1) / 2.0, kViscosityPressureFloor);
  // τ = r g / 2 in a pipe; the quarter of the node sums is R⁴/(8η) for a Newtonian melt and
  // π makes it the Poiseuille conductance of the circular section.
  return std::numbers::pi * dNodeLayerSums(run, e, n, half, 3, 0.5 * g, pv, factors) / 4.0;
}

// The start factors of element e's layers, when the table is sized for the run.
const float* keptFactors(const FillRun& run, int e) {
  const auto& t = run.fields.layerShearFactor;
  const size_t row = static_cast<size_t>(run.compute.layerCount) + 1;
  return t.size() >= (static_cast<size_t>(e) + 1) * row ? t.data() + static_cast<size_t>(e) * row : nullptr;
}

}  // namespace

double dElementFluidity(const FillRun& run, int e) {
  // The element's kept factors are a start only; a copy keeps the table unchanged.
  float starts[kMaxLayerStarts];
  const float* kept = keptFactors(run, e);
  const int layers = run.compute.layerCount;
  if (kept && layers < kMaxLayerStarts) {
    std::copy(kept, kept + layers + 1, starts);
    return dElementFluidityFrom(run, e, starts);
  }
  return dElementFluidityFrom(run, e, nullptr);
}

double dElementFluidityQuickFill(const FillRun& run, int e) {
  const MeshModel& m = run.mesh;
  const ElementLayers el = elementLayers(run, e);
  if (!el.computed) return m.node3[e] == 0 ? run.fields.elementFluidity[e] : 0.0;
  const ElementNodes& n = el.n;
  const double half = el.half;
  const int layers = run.compute.layerCount;
  const double shearRate = run.fields.elementShearRate.empty() ? 0.0 : run.fields.elementShearRate[e];
  const MaterialData& d = run.material;
  double total = 0.0;
  for (int i = 1; i <= layers; ++i) {
    const LayerMaterial lm = layerMaterial(run, n, i, true);
    const double x = (i - 1) * half + 1e-30;
    const double weight = (i == 1 || i == layers) ? 0.5 : 1.0;
    const double xp = n.count == 3 ? x * x : x * x * x;
    for (int k = 0; k < n.count; ++k) {
      const double T = dLayerTemperature(run, e, n.node[k], i, false);
      double consistency = 0.0, index = 1.0;
      vViscosityParameters(d, lm.material, T, d.viscosityModel[lm.material], run.compute.quickFill, shearRate,
                           consistency, index);
      total += weight * xp * half / consistency;
    }
  }
  return n.count == 3 ? total / 3.0 : std::numbers::pi * total / 4.0;
}

void vElementFluidity(FillRun& run, int e) { run.fields.elementFluidity[e] = dElementFluidity(run, e); }
void vElementFluidityQuickFill(FillRun& run, int e) {
  run.fields.elementFluidity[e] = dElementFluidityQuickFill(run, e);
}

void ompElementFluidity(FillRun& run) {
  SolutionFields& f = run.fields;
  const bool quick = run.compute.zeroShearFluidity == 1 && run.state.unfilledNodeCount > 0;
  const int count = f.activeElementListCount;
  const size_t row = static_cast<size_t>(std::max(run.compute.layerCount, 0)) + 1;
  const std::vector<int>& list = f.activeElements;
  // Rows up to the highest element of the list, not for the whole element arrays (3E + 1,
  // room for connectors a processing may append): rows of elements never listed hold zeros.
  int top = std::max(run.state.activeElementCount, 0);
  for (int l = 1; l <= count; ++l) top = std::max(top, list[l]);
  const size_t entries = (static_cast<size_t>(top) + 1) * row;
  if (!quick && f.layerShearFactor.size() < entries) f.layerShearFactor.resize(entries, 0.0f);
  const FillRun& view = run;
  std::vector<double>& fluidity = f.elementFluidity;
  float* factors = f.layerShearFactor.data();
#pragma omp parallel for schedule(dynamic, 32) num_threads(iParallelThreads(run, count))
  for (int l = 1; l <= count; ++l) {
    const int e = list[l];
    // Each element reads and writes only its own row of factors.
    fluidity[e] = quick ? dElementFluidityQuickFill(view, e)
                        : dElementFluidityFrom(view, e, factors + static_cast<size_t>(e) * row);
  }
}
