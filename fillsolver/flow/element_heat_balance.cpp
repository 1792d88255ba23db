#include "flow/element_heat_balance.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "flow/gate_flow_sums.h"
#include "flow/gate_windows.h"
#include "flow/pressure_solution.h"
#include "material/material_models.h"
#include "model/mesh_graph.h"

namespace {

constexpr double kGradientFloor = 1e-15;        // dyn/cm³: a uniform pressure gives no zero divisor
constexpr double kGradientCap = 2e8;            // dyn/cm³
constexpr double kShearRateCap = 1e4;           // 1/s, for the heating term only
constexpr double kHeatOfReaction = 2e8;         // erg/cm³ per unit of conversion
constexpr double kGasViscosity = 0.1;           // P: below it a layer holds a gas as second material
constexpr double kFrozenMargin = 20.0;          // K above the transition temperature
constexpr double kDensityPressureFloor = 1e6;   // dyn/cm²
constexpr double kNotComputedTemperature = 273.15;  // K
constexpr double kShortRunner = 1e-5;           // cm
constexpr double kPi = 3.14159265358979323846;

// Thomas algorithm on rows 1..count: lower[j] T_{j-1} + diag[j] T_j + upper[j] T_{j+1} = rhs[j].
void vSolveTridiagonal(int count, const LayerColumn& lower, const LayerColumn& diag, const LayerColumn& upper,
                       const LayerColumn& rhs, LayerColumn& x) {
  LayerColumn c{}, d{};
  c[1] = upper[1] / diag[1];
  d[1] = rhs[1] / diag[1];
  for (int j = 2; j <= count; ++j) {
    const double m = diag[j] - lower[j] * c[j - 1];
    c[j] = upper[j] / m;
    d[j] = (rhs[j] - lower[j] * d[j - 1]) / m;
  }
  x[count] = d[count];
  for (int j = count - 1; j >= 1; --j) x[j] = d[j] - c[j] * x[j + 1];
}

// Rows 1..n-1 with the wall value moved to the right-hand side of row n-1.
void vSolveWallColumn(int n, double wall, const LayerColumn& lower, const LayerColumn& diag, LayerColumn upper,
                      LayerColumn rhs, LayerColumn& solution) {
  rhs[n - 1] -= upper[n - 1] * wall;
  upper[n - 1] = 0.0;
  vSolveTridiagonal(n - 1, lower, diag, upper, rhs, solution);
  solution[n] = wall;
}

// Whether node's list of elements marks e as reached by the melt (a negative entry).
bool bMarkedAtNode(const MeshModel& mesh, int node, int e) {
  const CompressedRows& list = mesh.nodeElementList;
  if (node > list.rowCount()) return false;
  for (int entry : list.row(node))
    if (std::abs(entry) == e) return entry < 0;
  return false;
}

// The step's constants of the heat solution, read once per element.
struct HeatSettings {
  int layers = 0;
  bool thermoset = false;
  bool filling = false;         // nodes remain unfilled: convection and viscous heating act
  bool secondMaterial = false;  // the layer fractions select the material
  bool gasRule = false;         // thermoplastic two-material run
  double timeStep = 0.0;
  double melt1 = 0.0, melt2 = 0.0;
  FibreMixing fibre;
  CureKinetics cure;
};

HeatSettings heatSettings(const FillRun& run) {
  HeatSettings s;
  s.layers = run.compute.layerCount;
  s.thermoset = run.material.materialKind == 2;
  s.filling = bMeltFlowsThisStep(run);
  s.secondMaterial = run.process.twoMaterial == 1 && run.state.secondMaterialActive == 1;
  s.gasRule = !s.thermoset && run.process.twoMaterial == 1;
  s.timeStep = run.state.timeStep;
  s.melt1 = run.process.meltTemperature[1];
  s.melt2 = run.process.meltTemperature[2];
  s.fibre = {run.process.fibreFilled, run.process.fibreWeightFraction, run.filler.density};
  if (s.thermoset) s.cure = selectedCureKinetics(run.material, run.material.cureModel[1]);
  return s;
}

int iLayerMaterial(const HeatSettings& s, float fraction) { return s.secondMaterial && fraction >= 0.5f ? 2 : 1; }

// The shear-thinning factors of one element's layers, by material. A layer's shear stress is
// the element's (its gradient times the layer's depth) in every corner column, and the
// factor depends on the stress alone, so the corners share it and only their zero-shear
// viscosities differ: each factor is found once per element evaluation, on first use, and
// gives the viscosity the corner would get from its own evaluation, bit for bit.
struct LayerShearFactors {
  std::array<LayerColumn, 3> value{};  // [material][layer]
  std::array<std::array<bool, kMaxGapLayers + 1>, 3> known{};
};

// Viscosity (P) of layer j at node k under shear stress tau (the element's for that layer),
// pressure P; material m.
double dLayerViscosity(const FillRun& run, const HeatSettings& s, int m, int j, int k, double P, double tau,
                       LayerShearFactors& factors) {
  const MaterialData& mat = run.material;
  const SolutionFields& f = run.fields;
  const int fm = s.thermoset ? 1 : m;  // a reacting melt is material 1
  const size_t mi = static_cast<size_t>(fm), ji = static_cast<size_t>(j);
  if (!factors.known[mi][ji]) {
    factors.value[mi][ji] = s.thermoset ? dReactiveShearThinningFactor(mat, 1, tau, mat.viscosityModel[1])
                                        : dShearThinningFactor(mat, m, tau, mat.viscosityModel[m]);
    factors.known[mi][ji] = true;
  }
  const double factor = factors.value[mi][ji];
  double eta = 0.0, index = 1.0;
  if (s.thermoset) {
    vReactiveViscosityWithFactor(mat, 1, f.layerTemperatureOld[j][k], f.layerConversionIterate[j][k],
                                 mat.viscosityModel[1], factor, eta, index);
  } else {
    vViscosityWithFactor(mat, m, P, f.layerTemperatureIterate[j][k], tau, mat.viscosityModel[m], factor, eta, index);
  }
  return eta;
}

double dDensity(const FillRun& run, const HeatSettings& s, int m, double P, double T) {
  const TaitCoefficients& tait = run.material.tait[m];
  double rho = 0.0, derivative = 0.0, transition = 0.0;
  vTaitDensity(tait, P, T, tait.model, s.fibre, rho, derivative, transition);
  return rho;
}

// The per-layer state of one corner column from the first pass.
struct CornerLayers {
  LayerColumn eta{}, shearRate{}, dissipation{}, speed{};
  std::array<int, kMaxGapLayers + 1> material{};
};

// First pass of a corner column at node k and pressure P under the shear stress tau[j] of
// each layer: material (from `fractions`), viscosity, shear rate, the largest stress and
// rate, and the speed as the trapezoidal integral of the shear rate from the layer to the
// wall (0 there), with layer spacing `spacing`.
void vCornerFlow(const FillRun& run, const HeatSettings& s, const LayerTable<float>& fractions, int k, double P,
                 const LayerColumn& tau, double spacing, LayerShearFactors& factors, CornerLayers& layers,
                 CornerHeat& c) {
  const int n = s.layers;
  LayerColumn& shearRate = layers.shearRate;
  for (int j = 1; j <= n; ++j) {
    const int m = iLayerMaterial(s, fractions[j][k]);
    layers.material[j] = m;
    const double eta = dLayerViscosity(run, s, m, j, k, P, tau[j], factors);
    layers.eta[j] = eta;
    shearRate[j] = tau[j] / eta;
    c.largestShearStress = std::max(c.largestShearStress, tau[j]);
    c.largestShearRate = std::max(c.largestShearRate, shearRate[j]);
  }
  layers.speed[n] = 0.0;
  for (int j = n - 1; j >= 1; --j)
    layers.speed[j] = layers.speed[j + 1] + 0.5 * spacing * (shearRate[j] + shearRate[j + 1]);
}

// The corner column carries the element's flow: the layer speeds of the corner's own
// viscosities, scaled so that their integral over the section (`flowWeight` times the layer
// spacing: the trapezoid weights of the half gap per width, or of the runner's circular
// section) is the flow of the element's fluidity under its gradient. The element fluidity is
// the mean of its corners' and sets the element's flow in the pressure solution; a corner
// colder than the others (the first column past a gate held at the melt temperature) would
// otherwise carry a small part of that flow, and its melt would stand nearly still there.
//
// The viscous heating is that of the same flow: the shear rates scale with the speeds under
// the stress tau = z G the gradient sets, so the heating tau gammaDot of a layer is
// (eta / s) (s gammaDot)² with s the scale, and its integral over the section is G times the
// flow the column carries (the work of the pressure gradient on that flow). The corner's
// own viscosities would heat a hot corner of a cooler element by more than that and a cold
// corner by less, and drive the hot melt hotter still. The shear rate of the heating term is
// capped at kShearRateCap as before.
void vCarryElementFlow(CornerLayers& layers, int n, const LayerColumn& flowWeight, double spacing, double flow) {
  double carried = 0.0;
  for (int j = 1; j <= n; ++j) carried += flowWeight[j] * layers.speed[j] * spacing;
  const double scale = carried > 0.0 && flow > 0.0 ? flow / carried : 1.0;
  for (int j = 1; j <= n; ++j) {
    layers.speed[j] *= scale;
    const double rate = std::min(scale * layers.shearRate[j], kShearRateCap);
    layers.dissipation[j] = layers.eta[j] / scale * rate * rate;
  }
}

bool bCornerTakesPart(const FillRun& run, const HeatSettings& s, int e, int k) {
  const MeshModel& m = run.mesh;
  return !s.filling || (run.fields.nodeState[k] >= 1 && (bMarkedAtNode(m, k, e) || m.gateNodeCode[k] > 1));
}

// What layer j of a corner column adds to its row: the conduction number F = lambda dt /
// (rho cp spacing²), the convection coefficient c of the node (NodeInflow) and the right-hand
// side T_old + c T_up + (dt / rho cp) (eta gammaDot² + heatOfReaction dX/dt), with c T_up
// given as `upwindRate`.
struct LayerRow {
  double conduction = 0.0, convection = 0.0, rhs = 0.0;
};

LayerRow layerRow(const FillRun& run, const HeatSettings& s, const CornerLayers& layers, int j, int k, double P,
                  double spacing, double convection, double upwindRate, bool closedValve) {
  const SolutionFields& f = run.fields;
  const MaterialData& mat = run.material;
  const int m = layers.material[j];
  const double rho = dDensity(run, s, m, P, f.layerTemperatureIterate[j][k]);
  const double cp = dSelectedSpecificHeat(mat, m, mat.specificHeatModel[m]);
  const double lambda = dSelectedConductivity(mat, m, mat.conductivityModel[m]);
  const double beta = s.timeStep / (rho * cp);
  LayerRow row;
  row.conduction = lambda * beta / (spacing * spacing);
  double heating = closedValve ? 0.0 : beta;
  double upwind = 0.0;
  if (s.filling) {
    row.convection = convection;
    upwind = upwindRate;
  } else {
    heating = 0.0;
  }
  const double reaction =
      s.thermoset ? beta * kHeatOfReaction * dCureRate(s.cure, f.layerConversionIterate[j][k], f.layerTemperatureOld[j][k])
                  : 0.0;
  row.rhs = f.layerTemperatureOld[j][k] + upwind + heating * layers.dissipation[j] + reaction;
  return row;
}

// The temperature the melt brings into a node from an element, per layer: the element's
// lowest when it carries a rise along the flow (advective change u·grad T dt above 0), else its
// highest.
double dUpwindTemperature(double advection, double lowest, double highest) { return advection > 0.0 ? lowest : highest; }

void vStartElement(const FillRun& run, int e, ElementHeat& out) {
  out.element = e;
  out.closedValve = iClosedValveFlag(run, e);
  out.cornerCount = 0;
}

// The next corner slot of an element's result, cleared, for `node` with volume share `weight`.
template <class Corner>
Corner& nextCorner(std::array<Corner, 3>& corners, int& count, int node, double weight) {
  Corner& c = corners[static_cast<size_t>(count++)];
  c = Corner{};
  c.node = node;
  c.weight = weight;
  return c;
}

CornerHeat& newCorner(ElementHeat& out, int node, double weight) {
  return nextCorner(out.corner, out.cornerCount, node, weight);
}

// Finishes a solved corner column: the not-computed rule (triangles) and the gas rule, the
// frozen share, and the gapwise means with the trapezoid-type weights `meanWeight` (a
// uniform value has mean 1).
void vFinishCorner(const FillRun& run, const HeatSettings& s, const CornerLayers& layers, const LayerColumn& meanWeight,
                   double P, bool triangle, CornerHeat& c) {
  const int n = s.layers;
  if (triangle) {
    for (int j = 1; j <= n; ++j)
      if (c.solution[j] < kNotComputedTemperature) c.solution[j] = s.melt1;
  }
  int frozen = 0;
  for (int j = 1; j <= n; ++j) {
    if (s.gasRule && layers.eta[j] < kGasViscosity) c.solution[j] = s.melt2;
    if (j < n && c.solution[j] < run.material.transitionTemperature[layers.material[j]][1] + kFrozenMargin) ++frozen;
  }
  c.frozenShare = std::min(1.0, static_cast<double>(frozen) / (n - 1));

  const double Pd = std::max(P, kDensityPressureFloor);
  double su = 0.0, sut = 0.0, st = 0.0, sr = 0.0;
  for (int j = 1; j <= n; ++j) {
    const double T = c.solution[j], u = layers.speed[j], q = meanWeight[j];
    su += q * std::fabs(u);
    sut += q * u * T;
    st += q * T;
    sr += q * dDensity(run, s, layers.material[j], Pd, T);
  }
  // A column without flow (every layer at rest) has no speed weighting: its bulk
  // temperature is the plain gap mean.
  c.bulkTemperature = su > 0.0 ? sut / su : st;
  c.averageSpeed = su;
  c.averageTemperature = st;
  c.averageDensity = sr;
}

}  // namespace

void vSolveLayerSystem(int n, double wallTemperature, const LayerColumn& A, const LayerColumn& R,
                       const LayerColumn& S, const LayerColumn& B, LayerColumn& solution) {
  LayerColumn lower{}, diag{}, upper{};
  for (int j = 1; j < n; ++j) {
    diag[j] = 1.0 + 2.0 * R[j] + A[j];
    lower[j] = j == 1 ? 0.0 : -R[j];
    upper[j] = j == 1 ? -2.0 * S[1] : -S[j];
  }
  vSolveWallColumn(n, wallTemperature, lower, diag, upper, B, solution);
}

void vSolveRunnerLayers(int n, double wallTemperature, const LayerColumn& A, const LayerColumn& Rm,
                        const LayerColumn& Rp, const LayerColumn& Dg, const LayerColumn& B,
                        LayerColumn& solution) {
  LayerColumn lower{}, diag{}, upper{};
  for (int j = 1; j < n; ++j) {
    diag[j] = A[j] + Dg[j];
    lower[j] = j == 1 ? 0.0 : -Rm[j];
    upper[j] = j == 1 ? -(Rp[1] + Rm[1]) : -Rp[j];
  }
  vSolveWallColumn(n, wallTemperature, lower, diag, upper, B, solution);
}

int iClosedValveFlag(const FillRun& run, int e) {
  const MeshModel& m = run.mesh;
  const double percent = run.state.fillFraction * 100.0;
  int flag = 0;
  for (int k : {std::abs(m.node1[e]), std::abs(m.node2[e])}) {
    if (std::abs(m.gateNodeCode[k]) <= 5) continue;
    const bool open = bWindowOpen(m.gateWindowStart1[k], m.gateWindowEnd1[k], percent, kValveWindowPad) ||
                      bWindowOpen(m.gateWindowStart2[k], m.gateWindowEnd2[k], percent, kValveWindowPad);
    flag = open ? 0 : 1;
  }
  return flag;
}

namespace {

// What a triangle's corners share: its nodes and pressures, the gradient, the gapwise step,
// the corner weight, the wall temperature and, per layer, the temperature range over its
// nodes and the advective change of a unit layer speed over the step.
struct TriangleFlow {
  std::array<int, 3> nodes{};
  std::array<double, 3> P{};
  TriangleGradient grad;
  double G = 0.0, H = 0.0, dz = 0.0, weight = 0.0, wall = 0.0;
  LayerColumn lowest{}, highest{}, advectionPerSpeed{}, flowWeight{};
};

TriangleFlow triangleFlow(const FillRun& run, const HeatSettings& s, int e) {
  const MeshModel& mesh = run.mesh;
  const SolutionFields& f = run.fields;
  const int n = s.layers;
  TriangleFlow t;
  t.nodes = {std::abs(mesh.node1[e]), std::abs(mesh.node2[e]), std::abs(mesh.node3[e])};
  for (int c = 0; c < 3; ++c) t.P[c] = f.pressure[f.equationIndex[t.nodes[c]]];
  const double h = mesh.thickness[e];
  t.H = 0.5 * h;
  t.dz = t.H / (n - 1);
  t.G = std::max(dTriangleGradientB(run, t.P[0], t.P[1], t.P[2], e, t.grad), kGradientFloor);
  if (run.compute.quickFill == 1 && t.G >= kGradientCap) t.G = kGradientCap;
  const double area = mesh.elementSize[e];
  t.weight = h * area / 3.0;
  t.wall = 0.5 * (static_cast<double>(mesh.wallTemperatureA[e]) + mesh.wallTemperatureB[e]);
  // u·grad T dt = -(grad T · grad p) / |grad p| u dt; the gradient product of layer j's
  // temperature with the pressure comes times 4 A², the same for every corner. A zero-area
  // triangle carries no convection (its gradient product is undefined).
  const double scale = area > 0.0 ? s.timeStep / (4.0 * area * area * t.G) : 0.0;
  for (int j = 1; j <= n; ++j) {
    const double Ta = f.layerTemperatureIterate[j][t.nodes[0]], Tb = f.layerTemperatureIterate[j][t.nodes[1]],
                 Tc = f.layerTemperatureIterate[j][t.nodes[2]];
    const double product = (Ta - Tc) * (t.P[0] - t.P[2]) * t.grad.e22 -
                           ((t.P[1] - t.P[2]) * (Ta - Tc) + (Tb - Tc) * (t.P[0] - t.P[2])) * t.grad.e12 +
                           (Tb - Tc) * (t.P[1] - t.P[2]) * t.grad.e11;
    t.advectionPerSpeed[j] = -product * scale;
    t.lowest[j] = std::min({Ta, Tb, Tc});
    t.highest[j] = std::max({Ta, Tb, Tc});
    t.flowWeight[j] = j == 1 || j == n ? 0.5 : 1.0;
  }
  return t;
}

// The gapwise mean weights of a triangle's corner column (trapezoid over the half gap, a
// uniform value has mean 1) and of a runner's (trapezoid of 2 r dr / R² over the section).
LayerColumn triangleMeanWeights(const TriangleFlow& t, int n) {
  LayerColumn q{};
  for (int j = 1; j <= n; ++j) q[j] = (j == 1 || j == n ? 0.5 : 1.0) * t.dz / t.H;
  return q;
}

// The layer speeds of the corner at `slot` of triangle e, carrying the element's flow.
void vTriangleCornerFlow(const FillRun& run, const HeatSettings& s, const TriangleFlow& t, int e, int slot,
                         LayerShearFactors& factors, CornerLayers& layers, CornerHeat& c) {
  LayerColumn tau{};
  for (int j = 1; j <= s.layers; ++j) tau[j] = (j - 1) * t.dz * t.G;  // depth from the mid-plane, z0 = 0
  vCornerFlow(run, s, run.fields.layerFraction, t.nodes[static_cast<size_t>(slot)], t.P[static_cast<size_t>(slot)],
              tau, t.dz, factors, layers, c);
  // Half-gap flow per width of the element: G times its fluidity, the integral of z² / eta.
  vCarryElementFlow(layers, s.layers, t.flowWeight, t.dz, t.G * run.fields.elementFluidity[e]);
}

// What a two-node runner's corners share, as TriangleFlow.
struct RunnerFlow {
  std::array<int, 2> nodes{};
  std::array<double, 2> P{};
  double G = 0.0, radius = 0.0, dr = 0.0, weight = 0.0, wall = 0.0, convectionScale = 0.0;
  LayerColumn flowWeight{};
};

RunnerFlow runnerFlow(const FillRun& run, const HeatSettings& s, int e) {
  const MeshModel& mesh = run.mesh;
  const SolutionFields& f = run.fields;
  const int n = s.layers;
  RunnerFlow r;
  r.nodes = {std::abs(mesh.node1[e]), std::abs(mesh.node2[e])};
  r.P = {f.pressure[f.equationIndex[r.nodes[0]]], f.pressure[f.equationIndex[r.nodes[1]]]};
  const double d = mesh.thickness[e], L = mesh.elementSize[e];
  r.radius = 0.5 * d;
  r.dr = r.radius / (n - 1);
  r.G = L > kShortRunner ? std::fabs(r.P[0] - r.P[1]) / L : kGradientFloor;
  if (r.G <= kGradientFloor) r.G = kGradientFloor;
  if (!s.filling && r.G >= kGradientCap) r.G = kGradientCap;
  r.weight = kPi * d * d * L / 8.0;
  r.wall = 0.5 * (static_cast<double>(mesh.wallTemperatureA[e]) + mesh.wallTemperatureB[e]);
  // A runner too short for a gradient carries no convection.
  r.convectionScale = L > kShortRunner ? s.timeStep / (L * L * r.G) : 0.0;
  // The flow through the section, the integral of 2 pi r u dr.
  for (int j = 1; j <= n; ++j) r.flowWeight[j] = (j == 1 || j == n ? 0.5 : 1.0) * 2.0 * kPi * (j - 1) * r.dr;
  return r;
}

LayerColumn runnerMeanWeights(const RunnerFlow& r, int n) {
  LayerColumn q{};
  for (int j = 1; j <= n; ++j) q[j] = (j == 1 || j == n ? 0.5 : 1.0) * (j - 1) * r.dr * r.dr * 2.0 / (r.radius * r.radius);
  return q;
}

// The advective change of a unit layer speed over the step in runner r, layer j.
double dRunnerAdvectionPerSpeed(const FillRun& run, const RunnerFlow& r, int j) {
  const SolutionFields& f = run.fields;
  const double Ta = f.layerTemperatureIterate[j][r.nodes[0]], Tb = f.layerTemperatureIterate[j][r.nodes[1]];
  return -(Tb - Ta) * (r.P[1] - r.P[0]) * r.convectionScale;
}

// The layer speeds of the corner at `slot` of runner e, carrying the element's flow.
void vRunnerCornerFlow(const FillRun& run, const HeatSettings& s, const RunnerFlow& r, int e, int slot,
                       LayerShearFactors& factors, CornerLayers& layers, CornerHeat& c) {
  LayerColumn tau{};
  for (int j = 1; j <= s.layers; ++j) tau[j] = 0.5 * (j - 1) * r.dr * r.G;  // r G / 2
  vCornerFlow(run, s, run.fields.layerFractionIterate, r.nodes[static_cast<size_t>(slot)],
              r.P[static_cast<size_t>(slot)], tau, r.dr, factors, layers, c);
  // The runner's flow: G times its fluidity, pi R⁴ / (8 eta) for a Newtonian melt.
  vCarryElementFlow(layers, s.layers, r.flowWeight, r.dr, r.G * run.fields.elementFluidity[e]);
}

bool bRunnerCornerTakesPart(const FillRun& run, const HeatSettings& s, int e, int k) {
  return !s.filling || bMarkedAtNode(run.mesh, k, e) || run.mesh.gateNodeCode[k] > 1;
}

InflowCorner& newInflowCorner(ElementInflow& out, int node, double weight) {
  return nextCorner(out.corner, out.count, node, weight);
}

// The node's convection coefficient and its upwind product for layer j.
void vNodeConvection(const NodeInflow& inflow, int node, int j, double& rate, double& upwindRate) {
  rate = upwindRate = 0.0;
  if (node >= static_cast<int>(inflow.volume.size())) return;
  const size_t at = static_cast<size_t>(node) * static_cast<size_t>(inflow.layers + 1) + static_cast<size_t>(j);
  rate = inflow.rate[at];
  upwindRate = inflow.upwindRate[at];
}

}  // namespace

void vElementInflow(const FillRun& run, int e, ElementInflow& out) {
  out.element = e;
  out.count = 0;
  const HeatSettings s = heatSettings(run);
  if (!s.filling) return;
  const MeshModel& mesh = run.mesh;
  const SolutionFields& f = run.fields;
  const int n = s.layers;
  const bool triangle = mesh.node3[e] != 0;
  const TriangleFlow t = triangle ? triangleFlow(run, s, e) : TriangleFlow{};
  const RunnerFlow r = triangle ? RunnerFlow{} : runnerFlow(run, s, e);
  const LayerColumn meanWeight = triangle ? triangleMeanWeights(t, n) : runnerMeanWeights(r, n);
  LayerShearFactors factors;
  for (int slot = 0; slot < (triangle ? 3 : 2); ++slot) {
    const int k = triangle ? t.nodes[static_cast<size_t>(slot)] : r.nodes[static_cast<size_t>(slot)];
    if (triangle ? !bCornerTakesPart(run, s, e, k) : !bRunnerCornerTakesPart(run, s, e, k)) continue;
    InflowCorner& d = newInflowCorner(out, k, triangle ? t.weight : r.weight);
    // The melt the element delivers into the node's volume (its share of the element's flux).
    const double flux = dElementNodeFlux(run, k, e);
    if (!(flux > 0.0)) continue;
    CornerLayers layers;
    CornerHeat unused;
    if (triangle) {
      vTriangleCornerFlow(run, s, t, e, slot, factors, layers, unused);
    } else {
      vRunnerCornerFlow(run, s, r, e, slot, factors, layers, unused);
    }
    double mean = 0.0;
    for (int j = 1; j <= n; ++j) mean += meanWeight[j] * layers.speed[j];
    if (!(mean > 0.0)) continue;
    d.flux = flux;
    for (int j = 1; j <= n; ++j) {
      double advection = 0.0, lowest = 0.0, highest = 0.0;
      if (triangle) {
        advection = t.advectionPerSpeed[j];
        lowest = t.lowest[j];
        highest = t.highest[j];
      } else {
        const double Ta = f.layerTemperatureIterate[j][r.nodes[0]], Tb = f.layerTemperatureIterate[j][r.nodes[1]];
        advection = dRunnerAdvectionPerSpeed(run, r, j);
        lowest = std::min(Ta, Tb);
        highest = std::max(Ta, Tb);
      }
      d.share[j] = layers.speed[j] / mean;
      d.upwindTemperature[j] = dUpwindTemperature(advection, lowest, highest);
    }
  }
}

void vStartNodeInflow(NodeInflow& inflow, int nodeCount, int layers) {
  inflow.layers = layers;
  const size_t rows = static_cast<size_t>(nodeCount) + 1;
  inflow.volume.assign(rows, 0.0);
  inflow.rate.assign(rows * static_cast<size_t>(layers + 1), 0.0);
  inflow.upwindRate.assign(rows * static_cast<size_t>(layers + 1), 0.0);
}

void vAddInflowCorner(NodeInflow& inflow, const InflowCorner& d) {
  const size_t row = static_cast<size_t>(inflow.layers + 1);
  const size_t k = static_cast<size_t>(d.node);
  inflow.volume[k] += d.weight;
  if (!(d.flux > 0.0)) return;
  for (int j = 1; j <= inflow.layers; ++j) {
    const double layerFlux = d.flux * d.share[j];
    inflow.rate[k * row + static_cast<size_t>(j)] += layerFlux;
    inflow.upwindRate[k * row + static_cast<size_t>(j)] += layerFlux * d.upwindTemperature[j];
  }
}

void vFinishNodeInflow(NodeInflow& inflow, double timeStep) {
  const size_t row = static_cast<size_t>(inflow.layers + 1);
  for (size_t k = 0; k < inflow.volume.size(); ++k) {
    const double V = inflow.volume[k];
    if (!(V > 0.0)) continue;
    for (int j = 1; j <= inflow.layers; ++j) {
      inflow.rate[k * row + static_cast<size_t>(j)] *= timeStep / V;
      inflow.upwindRate[k * row + static_cast<size_t>(j)] *= timeStep / V;
    }
  }
}

void vTriangleHeatBalance(const FillRun& run, const NodeInflow& inflow, int e, ElementHeat& out) {
  const HeatSettings s = heatSettings(run);
  const int n = s.layers;
  const TriangleFlow t = triangleFlow(run, s, e);
  vStartElement(run, e, out);
  const LayerColumn meanWeight = triangleMeanWeights(t, n);
  LayerShearFactors factors;

  for (int slot = 0; slot < 3; ++slot) {
    const int k = t.nodes[static_cast<size_t>(slot)];
    if (!bCornerTakesPart(run, s, e, k)) continue;
    CornerHeat& c = newCorner(out, k, t.weight);
    const double Pk = t.P[static_cast<size_t>(slot)];
    CornerLayers layers;
    vTriangleCornerFlow(run, s, t, e, slot, factors, layers, c);
    LayerColumn A{}, R{}, B{};
    for (int j = 1; j <= n; ++j) {
      double rate = 0.0, upwindRate = 0.0;
      vNodeConvection(inflow, k, j, rate, upwindRate);
      const LayerRow row = layerRow(run, s, layers, j, k, Pk, t.dz, rate, upwindRate, out.closedValve == 1);
      A[j] = row.convection;
      R[j] = row.conduction;
      B[j] = row.rhs;
    }
    vSolveLayerSystem(n, t.wall, A, R, R, B, c.solution);
    vFinishCorner(run, s, layers, meanWeight, Pk, true, c);
  }
}

void vRunnerHeatBalance(const FillRun& run, const NodeInflow& inflow, int e, ElementHeat& out) {
  const HeatSettings s = heatSettings(run);
  const int n = s.layers;
  const RunnerFlow r = runnerFlow(run, s, e);
  vStartElement(run, e, out);
  const LayerColumn meanWeight = runnerMeanWeights(r, n);
  LayerShearFactors factors;

  for (int slot = 0; slot < 2; ++slot) {
    const int k = r.nodes[static_cast<size_t>(slot)];
    if (!bRunnerCornerTakesPart(run, s, e, k)) continue;
    CornerHeat& c = newCorner(out, k, r.weight);
    const double Pk = r.P[static_cast<size_t>(slot)];
    CornerLayers layers;
    vRunnerCornerFlow(run, s, r, e, slot, factors, layers, c);
    LayerColumn A{}, Rm{}, Rp{}, Dg{}, B{};
    for (int j = 1; j <= n; ++j) {
      double rate = 0.0, upwindRate = 0.0;
      vNodeConvection(inflow, k, j, rate, upwindRate);
      const LayerRow row = layerRow(run, s, layers, j, k, Pk, r.dr, rate, upwindRate, out.closedValve == 1);
      // Cylindrical conduction (1/r)(r T')': the centre row sees four times the step to the
      // next ring, the others the ring radii (j - 1 +- 1/2) / (j - 1).
      const double F = row.conduction;
      if (j == 1) {
        Dg[1] = 1.0 + 4.0 * F;
        Rm[1] = Rp[1] = 2.0 * F;
      } else {
        const double half = 1.0 / (2.0 * (j - 1));
        Rp[j] = (1.0 + half) * F;
        Rm[j] = (1.0 - half) * F;
        Dg[j] = 1.0 + 2.0 * F;
      }
      A[j] = row.convection;
      B[j] = row.rhs;
    }
    vSolveRunnerLayers(n, r.wall, A, Rm, Rp, Dg, B, c.solution);
    vFinishCorner(run, s, layers, meanWeight, Pk, false, c);
  }
}

void vAddCornerHeat(FillRun& run, const CornerHeat& c) {
  SolutionFields& f = run.fields;
  const int n = run.compute.layerCount;
  const int k = c.node;
  const double w = c.weight;
  f.activeVolume[k] += w;
  for (int j = 1; j <= n; ++j) vAddInDouble(f.layerTemperature[j][k], w * c.solution[j]);
  vAddInDouble(f.shearStress[k], w * c.largestShearStress);
  vAddInDouble(f.shearRate[k], w * c.largestShearRate);
  vAddInDouble(f.frozenFraction[k], w * c.frozenShare);
  vAddInDouble(f.centralTemperature[k], w * c.solution[1]);
  vAddInDouble(f.bulkTemperature[k], w * c.bulkTemperature);
  vAddInDouble(f.averageSpeed[k], w * c.averageSpeed);
  vAddInDouble(f.averageTemperature[k], w * c.averageTemperature);
  vAddInDouble(f.averageDensity[k], w * c.averageDensity);
}
