// Cooling time to ejection and cooling-end temperature at the end of filling.
#include "results/end_of_fill_fields.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <vector>

#include "flow/element_heat_balance.h"
#include "material/material_models.h"
#include "material_records.h"
#include "message.h"
#include "results/nodal_completion.h"

namespace {

// Cools each part element's layer column by implicit conduction steps, first until its mean
// reaches the ejection temperature, then for the mean cooling time of the nodes. ColumnMarch holds
// one column; its users call step, then mean, and advance only if they go on. vEndOfFillFields
// averages the element values at the nodes, caps the times, takes their mean and then smooths
// them. The second march needs that mean as its duration, so it cannot be merged with the first.
constexpr int kMaxSolves = 999;

// Marching one element's column: the coefficient rows of one layer step, the old column T
// and the solution X.
class ColumnMarch {
 public:
  ColumnMarch(FillRun& run, const CoolingColumnSolvers& solvers, int e)
      : run_(run), solvers_(solvers), layers_(run.compute.layerCount) {
    const MeshModel& m = run.mesh;
    nodes_[0] = std::abs(m.node1[e]);
    nodes_[1] = std::abs(m.node2[e]);
    nodes_[2] = std::abs(m.node3[e]);
    // A third node of 0 marks a two-node element, which is treated as a round runner from here on.
    nodeCount_ = nodes_[2] == 0 ? 2 : 3;
    double bulk = 0.0;
    for (int i = 0; i < nodeCount_; ++i) bulk += run.fields.bulkTemperature[nodes_[i]];
    start_ = bulk / nodeCount_;
    h_ = m.thickness[e];
    // The layers span half the thickness: 11 layers and h = 0.2 give dz = 0.2 / 20 = 0.01. Fewer
    // than two layers leave dz at 0, which marchable() turns away before anything divides by it.
    dz_ = layers_ >= 2 ? h_ / (2.0 * (layers_ - 1)) : 0.0;
    wall_ = 0.5 * (m.wallTemperatureA[e] + m.wallTemperatureB[e]);
    const size_t size = static_cast<size_t>(std::max(layers_, 0)) + 1;
    for (auto* v : {&T_, &X_, &A_, &lower_, &upper_, &diagonal_}) v->assign(size, 0.0);
    std::fill(T_.begin(), T_.end(), start_);
  }

  double startTemperature() const { return start_; }
  double wallTemperature() const { return wall_; }
  // A column without thickness has no step.
  bool marchable() const { return dz_ > 0.0; }

  // One step from T into X; false when a layer's properties give no positive diffusivity.
  bool step(double& dt) {
    FillRun& run = run_;
    MaterialData& material = run.material;
    const ProcessConditions& p = run.process;
    const FibreMixing fibre{p.fibreFilled, p.fibreWeightFraction, run.filler.density};
    const bool runner = nodeCount_ == 2;
    for (int j = 1; j <= layers_; ++j) {
      const int c = iLayerMaterial(j);
      // The selectors put their results into the material's working values, so both must run for
      // this layer before alpha is formed.
      vSelectSpecificHeat(material, c, material.specificHeatModel[c]);
      vSelectConductivity(material, c, material.conductivityModel[c]);
      double rho = 0.0, derivative = 0.0, transition = 0.0;
      vTaitDensity(material.tait[c], 0.0, T_[j], material.tait[c].model, fibre, rho, derivative, transition);
      const double alpha = material.workConductivity / (rho * material.workSpecificHeat);
      // The negated comparison also catches NaN, which alpha <= 0.0 would let through.
      if (!(alpha > 0.0) || !std::isfinite(alpha)) return false;
      // Using the layer's own alpha makes r = 1/4 in each row whatever the material, so an inner
      // triangle row reads 1.5 T_j - 0.25 T_{j-1} - 0.25 T_{j+1}. The caller's dt is overwritten
      // layer by layer and ends with that of the last one.
      dt = dz_ * dz_ / (4.0 * alpha);
      const double r = dt * alpha / (dz_ * dz_);
      if (!runner) {
        lower_[j] = upper_[j] = r;
      } else if (j == 1) {
        // On the centre line (1/r) d/dr (r dT/dr) tends to 2 d²T/dr², hence 4 r in total. The
        // solver adds both off-diagonals onto T_2, so with r = 1/4 the row is 2 T_1 - T_2 = B_1.
        lower_[j] = upper_[j] = 2.0 * r;
        diagonal_[j] = 1.0 + 4.0 * r;
      } else {
        // q is dz over twice the radius (j - 1) dz. Layer 2 has q = 1/2 and weights 0.5 r inward
        // and 1.5 r outward; they still add up to 2 r, so a uniform column at wall temperature
        // stays uniform.
        const double q = 1.0 / (2.0 * (j - 1));
        lower_[j] = (1.0 - q) * r;
        upper_[j] = (1.0 + q) * r;
        diagonal_[j] = 1.0 + 2.0 * r;
      }
    }
    if (runner)
      solvers_.runner(layers_, wall_, A_.data(), lower_.data(), upper_.data(), diagonal_.data(), T_.data(), X_.data());
    else
      solvers_.triangle(layers_, wall_, A_.data(), lower_.data(), upper_.data(), T_.data(), X_.data());
    return true;
  }

  // Column mean of the last solution: trapezoid weights 1/2 on the first and last layer.
  double mean() const {
    double s = 0.0, w = 0.0;
    for (int j = 1; j <= layers_; ++j) {
      const double weight = (j == 1 || j == layers_) ? 0.5 : 1.0;
      if (nodeCount_ == 3) {
        s += weight * X_[j] * dz_;
        w += weight * dz_;
      } else {
        s += weight * X_[j] * (j - 1) * dz_ * dz_;
      }
    }
    // The integral of radius over 0..h/2 is h²/8, so the factor 8/h² makes a uniform column return
    // its own temperature. The radius weight (j - 1) drops the centre layer from the sum.
    return nodeCount_ == 3 ? s / w : 8.0 / (h_ * h_) * s;
  }

  // Separate from step() so that a caller can stop on the new mean first. mean() reads X_, which
  // is all 0 until a step has succeeded.
  void advance() { T_ = X_; }

  int node(int i) const { return nodes_[i]; }
  int nodeCount() const { return nodeCount_; }

 private:
  // Material 2 where the second material fills at least half of the layer at the element's nodes.
  int iLayerMaterial(int j) const {
    const FillRun& run = run_;
    if (run.process.twoMaterial != 1 || run.state.secondMaterialActive != 1) return 1;
    double fraction = 0.0;
    for (int i = 0; i < nodeCount_; ++i) fraction += run.fields.layerFractionIterate[j][nodes_[i]];
    return fraction / nodeCount_ >= 0.5 ? 2 : 1;
  }

  // Run and solvers are held by reference and must outlive the march.
  FillRun& run_;
  const CoolingColumnSolvers& solvers_;
  int layers_;
  int nodes_[3] = {0, 0, 0};
  int nodeCount_ = 3;
  double start_ = 0.0, h_ = 0.0, dz_ = 0.0, wall_ = 0.0;
  // A_ stays 0 after construction, so the solvers get no extra diagonal term.
  std::vector<double> T_, X_, A_, lower_, upper_, diagonal_;
};

}  // namespace

double dElementCoolingTime(FillRun& run, const CoolingColumnSolvers& solvers, int e) {
  ColumnMarch march(run, solvers, e);
  const double eject = run.material.ejectionTemperature, start = march.startTemperature();
  // A wall between the ejection and start temperatures passes this test; the column mean then
  // cannot get down to the ejection temperature and the result is 1000 dt.
  if (eject >= start || march.wallTemperature() >= start || !march.marchable()) return 0.0;
  double dt = 0.0;
  for (int s = 1; s <= kMaxSolves; ++s) {
    if (!march.step(dt)) return 0.0;
    // The step count is multiplied by the latest dt, not summed over the steps: success at step
    // 150 with dt = 0.02 gives 3 s.
    if (march.mean() <= eject) return s * dt;
    march.advance();
  }
  return (kMaxSolves + 1) * dt;
}

double dCoolingEndTemperature(FillRun& run, const CoolingColumnSolvers& solvers, int e, double duration) {
  ColumnMarch march(run, solvers, e);
  if (!march.marchable()) return march.startTemperature();
  double dt = 0.0, elapsed = 0.0, mean = march.startTemperature();
  for (int s = 1; s <= kMaxSolves; ++s) {
    if (!march.step(dt)) return march.startTemperature();
    // Here the steps are summed, as dt may change while the column cools. The test follows the
    // solve, so one step is taken even for a duration of 0; a constant dt of 0.4 and a duration of
    // 1.0 end after three steps, at 1.2.
    elapsed += dt;
    mean = march.mean();
    if (elapsed > duration) break;
    march.advance();
  }
  return mean;
}

void vCapCoolingTimes(std::vector<float>& coolingTime, const std::vector<double>& nodeVolume, int n) {
  if (n < 1) return;
  std::vector<int> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 1);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return coolingTime[a] < coolingTime[b]; });
  // covered[i]: the volume of the nodes whose time is at most that of order[i] (ties included).
  std::vector<double> covered(static_cast<size_t>(n));
  double total = 0.0;
  for (int i = 0; i < n; ++i) {
    total += nodeVolume[order[i]];
    covered[i] = total;
  }
  // Backwards, so that the last of a group of equal times hands its sum to those before it: sums
  // 2, 5, 9 with the last two tied become 2, 9, 9.
  for (int i = n - 2; i >= 0; --i)
    if (coolingTime[order[i]] == coolingTime[order[i + 1]]) covered[i] = covered[i + 1];
  std::vector<double> coveredAt(static_cast<size_t>(n) + 1);
  for (int i = 0; i < n; ++i) coveredAt[order[i]] = covered[i];
  for (int k = 1; k <= n; ++k) {
    // Times 5, 9, 20 at nodes 1..3 with volumes 6, 3.5, 0.5 cover 6, 9.5 and 10 of 10. Node 2 is
    // the first to reach 9, so the 20 becomes 9. Were the 20 at node 1, it would be the cap and
    // change nothing.
    if (coveredAt[k] < 0.9 * total) continue;
    const float cap = coolingTime[k];
    // A cap of practically 0 is not applied, since it would wipe out the times of the nodes that
    // do need cooling.
    if (cap > 1e-6f)
      for (int i = 1; i <= n; ++i) coolingTime[i] = std::min(coolingTime[i], cap);
    return;
  }
}

double vEndOfFillFields(FillRun& run, const CoolingColumnSolvers& solvers) {
  const int n = run.state.activeNodeCount;
  SolutionFields& f = run.fields;
  std::vector<float>& snapshot = run.history.snapshotTemperature;
  std::vector<int> count(static_cast<size_t>(std::max(n, 0)) + 1, 0);
  std::vector<double> sum(static_cast<size_t>(std::max(n, 0)) + 1, 0.0);
  const int elements = run.mesh.partElementCount;

  auto addToNodes = [&](int e, double value) {
    const MeshModel& m = run.mesh;
    const int nodes[3] = {std::abs(m.node1[e]), std::abs(m.node2[e]), std::abs(m.node3[e])};
    for (int k : nodes)
      if (k >= 1 && k <= n) {
        sum[k] += value;
        ++count[k];
      }
  };

  // A cooling time or end temperature that is not finite (a specific heat of 1e300, a wall of
  // 1e30 cm) would reach the filling results as "inf" or "nan": a stop naming the element.
  auto finite = [&](int e, const char* quantity, double value) {
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
      vLogMessage(run.settings, 1, "\n !! Error !!  The %s of element %d is %s (%le)\n", quantity, e,
                  std::isfinite(value) ? "beyond the single-precision range of the result files" : "not finite", value);
      vStopRun();
    }
    return value;
  };
  for (int e = 1; e <= elements; ++e) addToNodes(e, finite(e, "cooling time", dElementCoolingTime(run, solvers, e)));
  for (int k = 1; k <= n; ++k) {
    double t = count[k] > 0 ? sum[k] / count[k] : 0.0;
    // Nodes that need no cooling keep 0 instead of showing the analysis time.
    if (t > 1e-5) t += run.state.time;
    f.coolingTime[k] = static_cast<float>(t);
  }
  vCapCoolingTimes(f.coolingTime, f.nodeVolume, n);
  double total = 0.0;
  for (int k = 1; k <= n; ++k) total += f.coolingTime[k];
  const double meanCoolingTime = n > 0 ? total / n : 0.0;
  vSmoothAreaWeighted(run, f.coolingTime, 3);

  // Both accumulators are used again; without clearing, cooling times would enter the temperature
  // means.
  std::fill(sum.begin(), sum.end(), 0.0);
  std::fill(count.begin(), count.end(), 0);
  for (int e = 1; e <= elements; ++e)
    addToNodes(e, finite(e, "cooling end temperature", dCoolingEndTemperature(run, solvers, e, meanCoolingTime)));
  for (int k = 1; k <= n; ++k) snapshot[k] = count[k] > 0 ? static_cast<float>(sum[k] / count[k]) : 0.0f;
  return meanCoolingTime;
}

CoolingColumnSolvers gapTemperatureColumnSolvers() {
  // Copies a layer array, unused entry 0 included, into the fixed-size column the layer solvers
  // take. The solver lambdas capture it by value because they outlive this function.
  auto column = [](int n, const double* values) {
    LayerColumn c{};
    std::copy(values, values + std::min(n, kMaxGapLayers) + 1, c.begin());
    return c;
  };
  CoolingColumnSolvers s;
  s.triangle = [column](int n, double wall, const double* A, const double* R, const double* S, const double* B,
                        double* solution) {
    LayerColumn x{};
    vSolveLayerSystem(n, wall, column(n, A), column(n, R), column(n, S), column(n, B), x);
    std::copy(x.begin(), x.begin() + std::min(n, kMaxGapLayers) + 1, solution);
  };
  s.runner = [column](int n, double wall, const double* A, const double* Rm, const double* Rp, const double* Dg,
                      const double* B, double* solution) {
    LayerColumn x{};
    vSolveRunnerLayers(n, wall, column(n, A), column(n, Rm), column(n, Rp), column(n, Dg), column(n, B), x);
    std::copy(x.begin(), x.begin() + std::min(n, kMaxGapLayers) + 1, solution);
  };
  return s;
}
