#include "flow/element_heat_balance.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "material/material_models.h"
#include "model/mesh_graph.h"

namespace {

constexpr double kGradientFloor = 1e-15;        // dyn/cm³: a uniform pressure still has a direction-free flow
constexpr double kGradientCap = 2e8;            // dyn/cm³
constexpr double kShearRateCap = 1e4;           // 1/s, for the heating term only
constexpr double kUpwindSpreadFloor = 0.1;      // K: divisor floor of the convection coefficient
constexpr double kHeatOfReaction = 2e8;         // erg/cm³ per unit of conversion
constexpr double kGasViscosity = 0.1;           // P: below it a layer is the gas of a gas-assisted run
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
  s.filling = run.state.unfilledNodeCount > 0;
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

// Viscosity (P) of layer j at node k under shear stress tau, pressure P; material m.
double dLayerViscosity(const FillRun& run, const HeatSettings& s, int m, int j, int k, double P, double tau) {
  const MaterialData& mat = run.material;
  const SolutionFields& f = run.fields;
  double eta = 0.0, index = 1.0;
  if (s.thermoset) {
    vReactiveViscosity(mat, 1, f.layerTemperatureOld[j][k], tau, f.layerConversionIterate[j][k], mat.viscosityModel[1],
                       eta, index);
  } else {
    vViscosity(mat, m, P, f.layerTemperatureIterate[j][k], tau, mat.viscosityModel[m], eta, index);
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
  LayerColumn eta{}, heatingRate{}, speed{};
  std::array<int, kMaxGapLayers + 1> material{};
};

// Solves one corner column from its per-layer coefficients and finishes the corner:
// the not-computed and gas rules, the frozen share and the gapwise means with the
// trapezoid-type weights `meanWeight` (a uniform value has mean 1).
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
    const bool open = (m.gateWindowStart1[k] - 1e-20 < percent && percent < m.gateWindowEnd1[k] - 1e-20) ||
                      (m.gateWindowStart2[k] - 1e-20 < percent && percent < m.gateWindowEnd2[k] - 1e-20);
    flag = open ? 0 : 1;
  }
  return flag;
}

void vTriangleHeatBalance(const FillRun& run, int e, ElementHeat& out) {
  const HeatSettings s = heatSettings(run);
  const MeshModel& mesh = run.mesh;
  const SolutionFields& f = run.fields;
  const int n = s.layers;
  const std::array<int, 3> nodes = {std::abs(mesh.node1[e]), std::abs(mesh.node2[e]), std::abs(mesh.node3[e])};
  std::array<double, 3> P{};
  for (int c = 0; c < 3; ++c) P[c] = f.pressure[f.equationIndex[nodes[c]]];

  const double h = mesh.thickness[e], H = 0.5 * h, dz = H / (n - 1);
  TriangleGradient grad;
  double G = dTriangleGradientB(run, P[0], P[1], P[2], e, grad);
  G = std::max(G, kGradientFloor);
  if (run.compute.quickFill == 1 && G >= kGradientCap) G = kGradientCap;
  const double area = mesh.elementSize[e];
  const double w = h * area / 3.0;
  const double wall = 0.5 * (static_cast<double>(mesh.wallTemperatureA[e]) + mesh.wallTemperatureB[e]);

  out.element = e;
  out.closedValve = iClosedValveFlag(run, e);
  out.cornerCount = 0;

  // The gradient product of layer j's temperature with the pressure, times 4 A²; per layer
  // it is the same for every corner.
  LayerColumn gradientProduct{};
  LayerColumn lowest{}, highest{};
  for (int j = 1; j <= n; ++j) {
    const double Ta = f.layerTemperatureIterate[j][nodes[0]], Tb = f.layerTemperatureIterate[j][nodes[1]],
                 Tc = f.layerTemperatureIterate[j][nodes[2]];
    gradientProduct[j] = (Ta - Tc) * (P[0] - P[2]) * grad.e22 -
                         ((P[1] - P[2]) * (Ta - Tc) + (Tb - Tc) * (P[0] - P[2])) * grad.e12 +
                         (Tb - Tc) * (P[1] - P[2]) * grad.e11;
    lowest[j] = std::min({Ta, Tb, Tc});
    highest[j] = std::max({Ta, Tb, Tc});
  }
  // A zero-area triangle carries no convection (its gradient product is undefined).
  const double convectionScale = area > 0.0 ? s.timeStep / (4.0 * area * area * G) : 0.0;

  LayerColumn meanWeight{};
  for (int j = 1; j <= n; ++j) meanWeight[j] = (j == 1 || j == n ? 0.5 : 1.0) * dz / H;

  for (int slot = 0; slot < 3; ++slot) {
    const int k = nodes[slot];
    const bool takesPart = !s.filling || (f.nodeState[k] >= 1 && (bMarkedAtNode(mesh, k, e) || mesh.gateNodeCode[k] > 1));
    if (!takesPart) continue;
    CornerHeat& c = out.corner[out.cornerCount++];
    c = CornerHeat{};
    c.node = k;
    c.weight = w;
    const double Pk = P[slot];

    CornerLayers layers;
    LayerColumn shearRate{};
    for (int j = 1; j <= n; ++j) {
      const int m = iLayerMaterial(s, f.layerFraction[j][k]);
      layers.material[j] = m;
      const double z = (j - 1) * dz;  // the zero-shear plane is the mid-plane
      const double tau = z * G;
      const double eta = dLayerViscosity(run, s, m, j, k, Pk, tau);
      layers.eta[j] = eta;
      shearRate[j] = tau / eta;
      layers.heatingRate[j] = std::min(shearRate[j], kShearRateCap);
      c.largestShearStress = std::max(c.largestShearStress, tau);
      c.largestShearRate = std::max(c.largestShearRate, shearRate[j]);
    }
    // Speed: trapezoidal integral of the shear rate from the layer to the wall (0 there).
    layers.speed[n] = 0.0;
    for (int j = n - 1; j >= 1; --j) layers.speed[j] = layers.speed[j + 1] + 0.5 * dz * (shearRate[j] + shearRate[j + 1]);

    LayerColumn A{}, R{}, B{};
    for (int j = 1; j <= n; ++j) {
      const int m = layers.material[j];
      const double T = f.layerTemperatureIterate[j][k];
      const double rho = dDensity(run, s, m, Pk, T);
      const double cp = dSelectedSpecificHeat(run.material, m, run.material.specificHeatModel[m]);
      const double lambda = dSelectedConductivity(run.material, m, run.material.conductivityModel[m]);
      const double beta = s.timeStep / (rho * cp);
      const double F = lambda * beta / (dz * dz);
      const double a = -gradientProduct[j] * convectionScale * layers.speed[j];
      const double upwind = a > 0.0 ? lowest[j] : highest[j];
      double convection = std::fabs(a) / std::max(std::fabs(highest[j] - lowest[j]), kUpwindSpreadFloor);
      double heating = out.closedValve == 1 ? 0.0 : beta;
      if (!s.filling) convection = heating = 0.0;
      const double reaction = s.thermoset ? beta * kHeatOfReaction *
                                                dCureRate(s.cure, f.layerConversionIterate[j][k], f.layerTemperatureOld[j][k])
                                          : 0.0;
      A[j] = convection;
      R[j] = F;
      B[j] = f.layerTemperatureOld[j][k] + convection * upwind +
             heating * layers.eta[j] * layers.heatingRate[j] * layers.heatingRate[j] + reaction;
    }
    vSolveLayerSystem(n, wall, A, R, R, B, c.solution);
    vFinishCorner(run, s, layers, meanWeight, Pk, true, c);
  }
}

void vRunnerHeatBalance(const FillRun& run, int e, ElementHeat& out) {
  const HeatSettings s = heatSettings(run);
  const MeshModel& mesh = run.mesh;
  const SolutionFields& f = run.fields;
  const int n = s.layers;
  const std::array<int, 2> nodes = {std::abs(mesh.node1[e]), std::abs(mesh.node2[e])};
  const std::array<double, 2> P = {f.pressure[f.equationIndex[nodes[0]]], f.pressure[f.equationIndex[nodes[1]]]};

  const double d = mesh.thickness[e], radius = 0.5 * d, dr = radius / (n - 1);
  const double L = mesh.elementSize[e];
  double G = L > kShortRunner ? std::fabs(P[0] - P[1]) / L : kGradientFloor;
  if (G <= kGradientFloor) G = kGradientFloor;
  if (!s.filling && G >= kGradientCap) G = kGradientCap;
  const double w = kPi * d * d * L / 8.0;
  const double wall = 0.5 * (static_cast<double>(mesh.wallTemperatureA[e]) + mesh.wallTemperatureB[e]);

  out.element = e;
  out.closedValve = iClosedValveFlag(run, e);
  out.cornerCount = 0;

  // A runner too short for a gradient carries no convection.
  const double convectionScale = L > kShortRunner ? s.timeStep / (L * L * G) : 0.0;
  LayerColumn meanWeight{};
  for (int j = 1; j <= n; ++j) meanWeight[j] = (j == 1 || j == n ? 0.5 : 1.0) * (j - 1) * dr * dr * 2.0 / (radius * radius);

  for (int slot = 0; slot < 2; ++slot) {
    const int k = nodes[slot];
    const bool takesPart = !s.filling || bMarkedAtNode(mesh, k, e) || mesh.gateNodeCode[k] > 1;
    if (!takesPart) continue;
    CornerHeat& c = out.corner[out.cornerCount++];
    c = CornerHeat{};
    c.node = k;
    c.weight = w;
    const double Pk = P[slot];

    CornerLayers layers;
    LayerColumn shearRate{};
    for (int j = 1; j <= n; ++j) {
      const int m = iLayerMaterial(s, f.layerFractionIterate[j][k]);
      layers.material[j] = m;
      const double r = (j - 1) * dr;
      const double tau = 0.5 * r * G;
      const double eta = dLayerViscosity(run, s, m, j, k, Pk, tau);
      layers.eta[j] = eta;
      shearRate[j] = tau / eta;
      layers.heatingRate[j] = std::min(shearRate[j], kShearRateCap);
      c.largestShearStress = std::max(c.largestShearStress, tau);
      c.largestShearRate = std::max(c.largestShearRate, shearRate[j]);
    }
    layers.speed[n] = 0.0;
    for (int j = n - 1; j >= 1; --j) layers.speed[j] = layers.speed[j + 1] + 0.5 * dr * (shearRate[j] + shearRate[j + 1]);

    LayerColumn A{}, Rm{}, Rp{}, Dg{}, B{};
    for (int j = 1; j <= n; ++j) {
      const int m = layers.material[j];
      const double T = f.layerTemperatureIterate[j][k];
      const double rho = dDensity(run, s, m, Pk, T);
      const double cp = dSelectedSpecificHeat(run.material, m, run.material.specificHeatModel[m]);
      const double lambda = dSelectedConductivity(run.material, m, run.material.conductivityModel[m]);
      const double beta = s.timeStep / (rho * cp);
      const double F = lambda * beta / (dr * dr);
      if (j == 1) {
        Dg[1] = 1.0 + 4.0 * F;
        Rm[1] = Rp[1] = 2.0 * F;
      } else {
        const double half = 1.0 / (2.0 * (j - 1));
        Rp[j] = (1.0 + half) * F;
        Rm[j] = (1.0 - half) * F;
        Dg[j] = 1.0 + 2.0 * F;
      }
      const double Ta = f.layerTemperatureIterate[j][nodes[0]], Tb = f.layerTemperatureIterate[j][nodes[1]];
      const double a = -(Tb - Ta) * (P[1] - P[0]) * convectionScale * layers.speed[j];
      const double lowest = std::min(Ta, Tb), highest = std::max(Ta, Tb);
      const double upwind = a > 0.0 ? lowest : highest;
      double convection = std::fabs(a) / std::max(highest - lowest, kUpwindSpreadFloor);
      double heating = out.closedValve == 1 ? 0.0 : beta;
      if (!s.filling) convection = heating = 0.0;
      const double reaction = s.thermoset ? beta * kHeatOfReaction *
                                                dCureRate(s.cure, f.layerConversionIterate[j][k], f.layerTemperatureOld[j][k])
                                          : 0.0;
      A[j] = convection;
      B[j] = f.layerTemperatureOld[j][k] + convection * upwind +
             heating * layers.eta[j] * layers.heatingRate[j] * layers.heatingRate[j] + reaction;
    }
    vSolveRunnerLayers(n, wall, A, Rm, Rp, Dg, B, c.solution);
    vFinishCorner(run, s, layers, meanWeight, Pk, false, c);
  }
}

namespace {

// Adds in double and stores in the single precision of the node tables.
void vAdd(float& sum, double value) { sum = static_cast<float>(sum + value); }

}  // namespace

void vAddElementHeat(FillRun& run, const ElementHeat& heat) {
  SolutionFields& f = run.fields;
  const int n = run.compute.layerCount;
  f.closedValveFlag[heat.element] = heat.closedValve;
  for (int i = 0; i < heat.cornerCount; ++i) {
    const CornerHeat& c = heat.corner[i];
    const int k = c.node;
    const double w = c.weight;
    f.activeVolume[k] += w;
    for (int j = 1; j <= n; ++j) vAdd(f.layerTemperature[j][k], w * c.solution[j]);
    vAdd(f.shearStress[k], w * c.largestShearStress);
    vAdd(f.shearRate[k], w * c.largestShearRate);
    vAdd(f.frozenFraction[k], w * c.frozenShare);
    vAdd(f.centralTemperature[k], w * c.solution[1]);
    vAdd(f.bulkTemperature[k], w * c.bulkTemperature);
    vAdd(f.averageSpeed[k], w * c.averageSpeed);
    vAdd(f.averageTemperature[k], w * c.averageTemperature);
    vAdd(f.averageDensity[k], w * c.averageDensity);
  }
}
