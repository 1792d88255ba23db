#include "flow/layer_transport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "flow/element_heat_balance.h"
#include "material/material_models.h"
#include "model/mesh_graph.h"

namespace {

constexpr double kGradientFloor = 1e-15;     // dyn/cm³
constexpr double kLinkGradient = 1e-20;      // dyn/cm³: a link passes its upstream value on whole
constexpr double kMeanPressureFloor = 1e6;   // dyn/cm²
constexpr double kShearRateCap = 5e4;        // 1/s, material 1
constexpr double kCourantGuard = 1e-30;
constexpr double kZeroLimit = 1e-30;         // a transported value at or below it is 0
constexpr double kDirectionGuard = 1e-30;
constexpr double kWeightGuard = 1e-20;
constexpr double kTriangleSecondMaterial = 0.9;  // mean fraction of a triangle layer of material 2
constexpr double kLineSecondMaterial = 0.5;
constexpr double kPi = 3.14159265358979323846;

int nodeOf(const MeshModel& m, int e, int slot) {
  return std::abs(slot == 0 ? m.node1[e] : slot == 1 ? m.node2[e] : m.node3[e]);
}

double nodePressure(const FillRun& run, int node) { return run.fields.pressure[run.fields.equationIndex[node]]; }

// Cosine between the offset of `node` from the midpoint of line element e and its flow
// direction (from the higher to the lower pressure, first to second node on a tie).
double lineCosine(const FillRun& run, int e, int node) {
  const MeshModel& m = run.mesh;
  if (m.setupElementCode[e] < 0) return 0.0;
  const int a = std::abs(m.node1[e]), b = std::abs(m.node2[e]);
  const bool forward = nodePressure(run, a) >= nodePressure(run, b);
  const int from = forward ? a : b, to = forward ? b : a;
  const double fx = m.nodeX[to] - m.nodeX[from], fy = m.nodeY[to] - m.nodeY[from], fz = m.nodeZ[to] - m.nodeZ[from];
  const double mx = m.nodeX[node] - 0.5 * (m.nodeX[a] + m.nodeX[b]);
  const double my = m.nodeY[node] - 0.5 * (m.nodeY[a] + m.nodeY[b]);
  const double mz = m.nodeZ[node] - 0.5 * (m.nodeZ[a] + m.nodeZ[b]);
  const double lf = std::sqrt(fx * fx + fy * fy + fz * fz), lm = std::sqrt(mx * mx + my * my + mz * mz);
  // Coincident nodes give no direction.
  if (!(lf > 0.0) || !(lm > 0.0)) return 0.0;
  return (mx * fx + my * fy + mz * fz) / (lm * lf);
}

// Cosine of triangle e at `node` from the gradient helper's centroid and unit direction.
double triangleCosine(const FillRun& run, const TriangleGradient& g, int node) {
  const MeshModel& m = run.mesh;
  const double rx = m.nodeX[node] - g.cx, ry = m.nodeY[node] - g.cy, rz = m.nodeZ[node] - g.cz;
  const double r = std::sqrt(rx * rx + ry * ry + rz * rz + kDirectionGuard);
  return -(rx * g.direction[1] + ry * g.direction[2] + rz * g.direction[3]) / r;
}

// The direction weight (1 + d)^4 of an element at a node of cosine d.
double directionWeight(double cosine) {
  const double q = 1.0 + cosine + kWeightGuard, q2 = q * q;
  return q2 * q2;
}

double clamped(double x) {
  if (!(x > kZeroLimit)) return 0.0;  // also a NaN
  return std::min(x, 1.0);
}

// Mean of table[k] over the nodes of element e (count nodes).
double elementMean(const LayerTable<float>& table, int k, const std::array<int, 3>& nodes, int count) {
  double sum = 0.0;
  for (int c = 0; c < count; ++c) sum += table[k][nodes[c]];
  return sum / count;
}

// Viscosity (P) of layer k for the layer speeds, with the cap of the shear rate of material 1.
double layerViscosity(const FillRun& run, int e, int material, double meanPressure, double T, double X, double tau,
                      bool powerLawAllowed) {
  const MaterialData& mat = run.material;
  double eta = 0.0, index = 1.0;
  if (mat.materialKind == 2) {
    vReactiveViscosity(mat, 1, T, tau, X, mat.viscosityModel[1], eta, index);
  } else if (run.compute.zeroShearFluidity == 1) {
    const double shearRate = run.compute.quickFill == 1 && !run.fields.elementShearRate.empty()
                                 ? run.fields.elementShearRate[e] : 0.0;
    double K = 0.0, n = 1.0;
    vViscosityParameters(mat, material, T, mat.viscosityModel[material], run.compute.quickFill, shearRate, K, n);
    eta = (!powerLawAllowed || tau <= 1e-30) ? K : tau * std::pow(K, 1.0 / n) / std::pow(tau + 1e-20, 1.0 / n);
  } else {
    vViscosity(mat, material, meanPressure, T, tau, mat.viscosityModel[material], eta, index);
  }
  if (material == 1 && tau / eta > kShearRateCap) eta = tau / kShearRateCap;
  return eta;
}

// Shear rate tau / eta of a layer; a layer without stress or with an unusable viscosity
// does not move.
double shearRate(double tau, double eta) { return tau > 0.0 && eta > 0.0 && std::isfinite(eta) ? tau / eta : 0.0; }

// Layer speeds of element e from the layer shear stresses tau[k] = (k - 1) dz G (times
// `stressFactor`), the material threshold of the mean fraction and the nodes of the element.
void vLayerSpeeds(FillRun& run, int e, const std::array<int, 3>& nodes, int count, double G, double dz,
                  double stressFactor, double meanPressure, double secondThreshold, bool powerLawAllowed) {
  SolutionFields& f = run.fields;
  const int L = run.compute.layerCount;
  const bool thermoset = run.material.materialKind == 2;
  const bool secondMaterial = run.process.twoMaterial == 1 && run.state.secondMaterialActive == 1;
  // Second-material inlets of the element.
  for (int c = 0; c < count; ++c) {
    const int node = nodes[c];
    if (run.mesh.gateType[node] > 1 && bSecondWindowOpen(run, node))
      for (int k = 1; k <= L; ++k) f.layerFractionOld[k][node] = 1.0f;
  }
  LayerColumn gamma{};
  for (int k = 1; k <= L; ++k) {
    const int material = secondMaterial && elementMean(f.layerFractionOld, k, nodes, count) >= secondThreshold ? 2 : 1;
    double T = 0.0, X = 0.0;
    int flowing = 0;
    for (int c = 0; c < count; ++c) {
      const int node = nodes[c];
      if (f.nodeState[node] < 1) continue;
      ++flowing;
      T += f.layerTemperatureIterate[k][node];
      if (thermoset) X += f.layerConversionIterate[k][node];
    }
    // The element holds a filled node, so `flowing` is at least 1 when called as specified.
    if (flowing > 0) {
      T /= flowing;
      X /= flowing;
    }
    const double tau = stressFactor * (k - 1) * dz * G;
    gamma[k] = shearRate(tau, layerViscosity(run, e, material, meanPressure, T, X, tau, powerLawAllowed));
  }
  for (int k = 1; k < L; ++k) {
    double sum = 0.0;
    for (int j = k; j <= L; ++j) sum += (j == k || j == L ? 0.5 : 1.0) * gamma[j];
    f.layerVelocity[k][e] = static_cast<float>(std::fabs(dz * sum));
  }
  f.layerVelocity[L][e] = 0.0f;
}

// The sums of one node over the elements around it, one entry per layer.
struct NodeSums {
  LayerColumn W{}, S1{}, S2{};
};

// Terms of triangle e at the node in `slot`: the upwind value of `iterate` a quarter of the
// mean edge length up the pressure gradient, clamped to the element's range. `advect` false
// keeps only the weight (the cure after the fill).
void vTriangleInflow(const FillRun& run, int e, int slot, const ElementUpwind& up, const LayerTable<float>& iterate,
                     bool advect, NodeSums& sums) {
  const MeshModel& m = run.mesh;
  const SolutionFields& f = run.fields;
  const int L = run.compute.layerCount;
  const std::array<int, 3> nodes = {nodeOf(m, e, 0), nodeOf(m, e, 1), nodeOf(m, e, 2)};
  const double area = m.elementSize[e];
  const double V = area * m.thickness[e] / 3.0;
  const double w = directionWeight(up.cosine[slot]) * V;
  const double dt = run.state.lastTimeStep;
  const double scaleDenominator = 4.0 * area * area * f.elementGradient[e];
  const double quarterEdge = 0.25 * f.elementEdgeLength[e];
  // A triangle of zero area or without layer speeds carries nothing along.
  const bool geometric = scaleDenominator > 0.0 && quarterEdge > 0.0;
  for (int k = 1; k <= L; ++k) {
    double courant = 0.0, upwind = 0.0;
    if (advect && geometric) {
      const double x1 = iterate[k][nodes[0]], x2 = iterate[k][nodes[1]], x3 = iterate[k][nodes[2]];
      const double v = f.layerVelocity[k][e];
      const double s = -v * dt / scaleDenominator;
      courant = v * dt / quarterEdge + kCourantGuard;
      upwind = iterate[k][nodes[slot]] - s * (up.a[0] * x1 + up.a[1] * x2 + up.a[2] * x3) / courant;
      upwind = std::clamp(upwind, std::min({x1, x2, x3}), std::max({x1, x2, x3}));
    }
    sums.S2[k] += w * courant;
    sums.S1[k] += w * courant * upwind;
    sums.W[k] += w;
  }
}

// Terms of line element e at the node in `slot` (0 or 1). Conversion: a node downstream of
// some element takes the other node's value with the Courant number v dt / len (only from
// an element it lies downstream of); a source node takes the value extrapolated half the
// length upstream, as the fraction always does.
void vLineInflow(const FillRun& run, int e, int slot, const ElementUpwind& up, const LayerTable<float>& iterate,
                 LayerQuantity quantity, NodeSums& sums) {
  const MeshModel& m = run.mesh;
  const SolutionFields& f = run.fields;
  const int L = run.compute.layerCount;
  const int na = nodeOf(m, e, 0), nb = nodeOf(m, e, 1);
  const int node = slot == 0 ? na : nb, other = slot == 0 ? nb : na;
  const double len = m.elementSize[e];
  if (!(len > 0.0)) return;  // a line element of no length has no volume
  const double P1 = nodePressure(run, na), P2 = nodePressure(run, nb);
  const bool conversion = quantity == LayerQuantity::Conversion;
  const bool upwindMode = conversion && f.sourceMark[node] != 1;
  double G = std::max(std::fabs(P1 - P2) / len, kGradientFloor);
  if (conversion && bFlowConnector(m.elementType[e])) G = kLinkGradient;
  const double V = kPi * m.thickness[e] * m.thickness[e] * len * 0.125;
  const double d = up.cosine[slot];
  const double w = upwindMode ? (d > kDirectionGuard ? 0.5 * len * d * V : 0.0) : directionWeight(d) * V;
  const bool advect = !conversion || run.state.unfilledNodeCount > 0;
  const double dt = run.state.lastTimeStep;
  for (int k = 1; k <= L; ++k) {
    double courant = 0.0, upwind = 0.0;
    if (advect) {
      const double x1 = iterate[k][na], x2 = iterate[k][nb];
      const double v = f.layerVelocity[k][e];
      const double s = -v * dt / (len * len * G);
      const double c1 = (P1 - P2) * s, c2 = (P2 - P1) * s;
      if (upwindMode) {
        courant = slot == 0 ? c1 : c2;
        upwind = iterate[k][other];
      } else {
        courant = v * dt / (0.5 * len) + kCourantGuard;
        upwind = std::clamp(iterate[k][node] - (c1 * x1 + c2 * x2) / courant, std::min(x1, x2), std::max(x1, x2));
      }
    }
    sums.S2[k] += w * courant;
    sums.S1[k] += w * courant * upwind;
    sums.W[k] += w;
  }
}

int slotOf(const MeshModel& m, int e, int node) {
  for (int slot = 0; slot < 3; ++slot)
    if (nodeOf(m, e, slot) == node) return slot;
  return -1;
}

}  // namespace

bool bSecondWindowOpen(const FillRun& run, int node) {
  const double percent = 100.0 * run.state.fillFraction;
  return run.mesh.gateWindowStart2[node] - 1e-20 < percent && percent < run.mesh.gateWindowEnd2[node] - 1e-20;
}

DownstreamTest vIsDownstream(const FillRun& run, int e, int node) {
  const MeshModel& m = run.mesh;
  DownstreamTest t;
  if (m.node3[e] != 0) {
    TriangleGradient g;
    dTriangleGradient(run, nodePressure(run, nodeOf(m, e, 0)), nodePressure(run, nodeOf(m, e, 1)),
                      nodePressure(run, nodeOf(m, e, 2)), e, g);
    t.B = g.e11;
    t.C = g.e12;
    t.D = g.e22;
    t.cosine = triangleCosine(run, g, node);
  } else {
    t.cosine = lineCosine(run, e, node);
  }
  t.flag = t.cosine >= kDirectionGuard ? 1 : 0;
  return t;
}

UpwindTable upwindTable(const FillRun& run) {
  const MeshModel& m = run.mesh;
  const int E = run.state.activeElementCount;
  UpwindTable table(static_cast<size_t>(E) + 1);
  for (int e = 1; e <= E; ++e) {
    ElementUpwind& u = table[e];
    if (m.node3[e] == 0) {
      for (int slot = 0; slot < 2; ++slot) u.cosine[slot] = lineCosine(run, e, nodeOf(m, e, slot));
      continue;
    }
    const double P1 = nodePressure(run, nodeOf(m, e, 0)), P2 = nodePressure(run, nodeOf(m, e, 1)),
                 P3 = nodePressure(run, nodeOf(m, e, 2));
    TriangleGradient g;
    dTriangleGradient(run, P1, P2, P3, e, g);
    for (int slot = 0; slot < 3; ++slot) u.cosine[slot] = triangleCosine(run, g, nodeOf(m, e, slot));
    const double dP1 = P1 - P3, dP2 = P2 - P3;
    u.a[0] = g.e22 * dP1 - g.e12 * dP2;
    u.a[1] = g.e11 * dP2 - g.e12 * dP1;
    u.a[2] = -(u.a[0] + u.a[1]);
  }
  return table;
}

void vMarkSourceNodes(FillRun& run, const UpwindTable& table) {
  SolutionFields& f = run.fields;
  const MeshModel& m = run.mesh;
  const CompressedRows& list = m.nodeElementList;
  const int E = run.state.activeElementCount;
  for (int i = 1; i <= run.state.activeNodeCount; ++i) {
    f.sourceMark[i] = -1;
    if (f.nodeState[i] < 1) continue;
    f.sourceMark[i] = 1;
    if (i > list.rowCount()) continue;
    for (int entry : list.row(i)) {
      const int e = std::abs(entry);
      if (e > E || !bInFlow(m.elementType[e])) continue;
      const int slot = slotOf(m, e, i);
      if (slot >= 0 && table[e].cosine[slot] >= kDirectionGuard) {
        f.sourceMark[i] = 0;
        break;
      }
    }
  }
}

void vTriangleLayerVelocity(FillRun& run, int e) {
  const MeshModel& m = run.mesh;
  SolutionFields& f = run.fields;
  const std::array<int, 3> nodes = {nodeOf(m, e, 0), nodeOf(m, e, 1), nodeOf(m, e, 2)};
  const double P1 = nodePressure(run, nodes[0]), P2 = nodePressure(run, nodes[1]), P3 = nodePressure(run, nodes[2]);
  TriangleGradient g;
  const double G = std::max(dTriangleGradientB(run, P1, P2, P3, e, g), kGradientFloor);
  f.elementGradient[e] = G;
  f.elementEdgeLength[e] = static_cast<float>(g.meanEdge);
  double Pm = (P1 + P2 + P3) / 3.0;
  if (Pm <= kMeanPressureFloor) Pm = kMeanPressureFloor;
  const double dz = m.thickness[e] / (run.compute.layerCount - 1) / 2.0;
  vLayerSpeeds(run, e, nodes, 3, G, dz, 1.0, Pm, kTriangleSecondMaterial, true);
}

void vRunnerLayerVelocity(FillRun& run, int e) {
  const MeshModel& m = run.mesh;
  const std::array<int, 3> nodes = {nodeOf(m, e, 0), nodeOf(m, e, 1), 0};
  const double P1 = nodePressure(run, nodes[0]), P2 = nodePressure(run, nodes[1]);
  const double len = m.elementSize[e];
  const double G = len > 0.0 ? std::fabs(P1 - P2) / len : 0.0;  // a line of no length carries no flow
  double Pm = (P1 + P2) / 2.0;
  if (Pm <= kMeanPressureFloor) Pm = kMeanPressureFloor;
  const double dz = m.thickness[e] / (run.compute.layerCount - 1) / 2.0;
  vLayerSpeeds(run, e, nodes, 2, G, dz, 0.5, Pm, kLineSecondMaterial, m.setupElementCode[e] >= 0);
}

TransportConstants transportConstants(const FillRun& run, LayerQuantity quantity) {
  TransportConstants c;
  c.upwind = upwindTable(run);
  if (quantity != LayerQuantity::Conversion) return c;
  const SolutionFields& f = run.fields;
  const int L = run.compute.layerCount, N = run.state.activeNodeCount;
  const CureKinetics cure = selectedCureKinetics(run.material, run.material.cureModel[1]);
  const double dt = run.state.lastTimeStep;
  c.cureSource.assign(static_cast<size_t>(N + 1) * (L + 1), 0.0);
  for (int i = 1; i <= N; ++i) {
    if (f.nodeState[i] < 1) continue;
    for (int k = 1; k <= L; ++k) {
      const double rate = dCureRate(cure, f.layerConversionOld[k][i], f.layerTemperatureIterate[k][i]);
      // A rate without a value (a layer without a temperature) adds no cure.
      c.cureSource[static_cast<size_t>(i) * (L + 1) + k] = std::isfinite(rate) ? dt * rate : 0.0;
    }
  }
  return c;
}

void vUpdateLayerQuantity(FillRun& run, LayerQuantity quantity, const TransportConstants& constants) {
  const UpwindTable& table = constants.upwind;
  const bool conversion = quantity == LayerQuantity::Conversion;
  const MeshModel& m = run.mesh;
  SolutionFields& f = run.fields;
  const InjectionState& st = run.state;
  const int L = run.compute.layerCount;
  const int N = st.activeNodeCount, E = st.activeElementCount;
  LayerTable<float>& current = conversion ? f.layerConversion : f.layerFraction;
  const LayerTable<float>& old = conversion ? f.layerConversionOld : f.layerFractionOld;
  LayerTable<float>& iterate = conversion ? f.layerConversionIterate : f.layerFractionIterate;

  vMarkSourceNodes(run, table);

  // Elements with a node of state 2 or more get their layer speeds once per pass; those with
  // a filled node (state 2) are gathered, the fraction only through elements of set-up code 0
  // or above.
  auto hasState = [&](int e, auto test) {
    const int slots = m.node3[e] != 0 ? 3 : 2;
    for (int slot = 0; slot < slots; ++slot)
      if (test(f.nodeState[nodeOf(m, e, slot)])) return true;
    return false;
  };
  std::vector<char> gathered(static_cast<size_t>(E) + 1, 0);
  std::vector<char> inGathered(static_cast<size_t>(N) + 1, 0);
  for (int e = 1; e <= E; ++e) {
    const bool triangle = m.node3[e] != 0;
    if (st.iterationCount == 1 && hasState(e, [](int s) { return s >= 2; })) {
      if (triangle) {
        vTriangleLayerVelocity(run, e);
      } else if (conversion || m.setupElementCode[e] >= 0) {
        vRunnerLayerVelocity(run, e);
      }
    }
    if (!hasState(e, [](int s) { return s == 2; }) || (!conversion && m.setupElementCode[e] < 0)) continue;
    gathered[e] = 1;
    for (int slot = 0; slot < (triangle ? 3 : 2); ++slot) inGathered[nodeOf(m, e, slot)] = 1;
  }

  // Done nodes hand their new values to the iterate before the next gather: the inlets done
  // at the start of the sweep and then each node right after its update.
  const bool copyDone = st.fillStepCount >= 1 && (conversion || st.iterationCount >= 5);
  std::vector<int> pending;
  for (int i = 1; i <= N; ++i)
    if (f.newlyFilled[i] == 1) pending.push_back(i);

  const double startWeight = conversion ? 1e-20 : 1e-30;
  const bool advectConversion = st.unfilledNodeCount > 0;
  const CompressedRows& list = m.nodeElementList;
  for (int i = 1; i <= N; ++i) {
    if (f.nodeState[i] < 1 || (!conversion && m.gateType[i] > 1)) continue;
    if (copyDone) {
      for (int j : pending)
        if (inGathered[j])
          for (int k = 1; k <= L; ++k) iterate[k][j] = current[k][j];
    }
    pending.clear();

    NodeSums sums;
    LayerColumn source{};
    for (int k = 1; k <= L; ++k) {
      sums.W[k] = startWeight;
      if (conversion) source[k] = constants.cureSource[static_cast<size_t>(i) * (L + 1) + k];
    }
    if (i <= list.rowCount()) {
      for (int entry : list.row(i)) {
        const int e = std::abs(entry);
        if (e > E || !gathered[e]) continue;
        const int slot = slotOf(m, e, i);
        if (slot < 0) continue;
        const ElementUpwind& up = table[e];
        if (!conversion && !(up.cosine[slot] >= kDirectionGuard)) continue;  // fraction: downstream only
        if (m.node3[e] != 0) {
          vTriangleInflow(run, e, slot, up, iterate, !conversion || advectConversion, sums);
        } else {
          vLineInflow(run, e, slot, up, iterate, quantity, sums);
        }
      }
    }
    for (int k = 1; k <= L; ++k) {
      const double x = (old[k][i] + source[k] + sums.S1[k] / sums.W[k]) / (1.0 + sums.S2[k] / sums.W[k]);
      current[k][i] = static_cast<float>(clamped(x));
    }
    f.newlyFilled[i] = 1;
    pending.push_back(i);
  }
}
