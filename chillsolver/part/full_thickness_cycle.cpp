/*
 * Cools each part triangle as one wall between two mould faces and turns the heat leaving through
 * each face into that face's film coefficient. Under eject-temperature control the faces are
 * checked and the cycle's cooling time is set first, because the histories that follow run over a
 * cycle that contains it. Elements are computed in parallel, each into its own slot, and the
 * results are then copied to the model and written in element order. Runners go through the shell
 * build's cylinder history.
 */
#include "full_thickness_cycle.h"

#include <algorithm>
#include <cmath>

#include "through_thickness.h"

namespace {

size_t ix(int i) { return static_cast<size_t>(i); }

double dPolymerDiffusivity(const CoolCycleModel& m) {
  return m.polymerConductivity / (m.polymerHeatCapacity * m.polymerDensity);
}

double dSpacing(const CoolCycleModel& m, int element) { return m.elementSize[ix(element)] / (m.halfGridPoints - 1); }

}  // namespace

// Face 2 may be asked for only on part triangles, since the second equation is −1 for the other
// kinds. The floor is applied last and wins over `upper`: with upper 360 K, coolant 300 K and
// ambient 298 K, a wall of 400 K gives 360 K and one of 290 K gives 298 K.
double dFaceTemperature(const FullThicknessCycleModel& m, int element, int face, double upper) {
  const int q = face == 1 ? m.elementEquation[ix(element)] : m.elementSecondEquation[ix(element)];
  const double w = std::min(static_cast<double>(m.relaxedWallTemperature[ix(q)]), upper);
  return std::max(w, std::min(m.coolantTemperature, m.ambientTemperature));
}

double vCheckFaceEjectFraction(const FullThicknessCycleModel& m, MessageFiles& files) {
  int triangles = 0, above = 0;
  for (int e = 0; e < m.elementCount(); ++e) {
    if (m.elementKind[ix(e)] != kPartTriangle) continue;
    ++triangles;
    // Each face is already capped at the eject temperature, so the mean exceeds it only when
    // coolant and ambient both lie above it and the floor lifts the faces.
    const double mean = (dFaceTemperature(m, e, 1, m.ejectTemperature) + dFaceTemperature(m, e, 2, m.ejectTemperature)) / 2;
    if (mean > m.ejectTemperature) ++above;
  }
  return dReportEjectFraction(triangles, above, files);
}

CoolingTimeResult vFullThicknessCoolingTime(const FullThicknessCycleModel& m, int element) {
  const double melt = m.elementFluidTemperature[ix(element)];
  const double w1 = dFaceTemperature(m, element, 1, m.ejectTemperature);
  const double w2 = dFaceTemperature(m, element, 2, m.ejectTemperature);
  const double m0 = (w1 + w2) / 2;
  if (m0 >= melt || melt <= m.ejectTemperature) return {0.0, false};
  // With both faces at the eject temperature the mean could only creep towards it, so the present
  // cooling time is returned instead of stepping. Faces of 360 K and 320 K with an eject
  // temperature of 360 K do go on, because the wall can settle near a mean of 340 K.
  if (m0 >= m.ejectTemperature) return {m.coolingTime, false};
  const double h = dSpacing(m, element);
  const double dt = h * h / (4 * dPolymerDiffusivity(m));
  // With this Δt, F comes to 1/4 for every thickness; only the step length in seconds changes.
  const double F = dt * m.polymerConductivity / (m.polymerHeatCapacity * m.polymerDensity * h * h);
  ThroughThicknessProfile p(m.halfGridPoints, melt);
  for (long steps = 1; steps <= kTransientStepBound; ++steps) {
    vFullThicknessTimeStep(p, F, w1, w2);
    if (dPlateMean(p) <= m.ejectTemperature) return {static_cast<double>(steps) * dt, false};
  }
  return {static_cast<double>(kTransientStepBound) * dt, true};
}

FaceHistory vFullThicknessHistory(const FullThicknessCycleModel& m, int element) {
  FaceHistory f;
  f.steps = cycleSteps(m, element);
  const CycleSteps& s = f.steps;
  const double melt = m.elementFluidTemperature[ix(element)];
  f.wall[0] = dFaceTemperature(m, element, 1, m.meltTemperature);
  f.wall[1] = dFaceTemperature(m, element, 2, m.meltTemperature);
  const double h = dSpacing(m, element);
  const double F = s.dt * m.polymerConductivity / (m.polymerHeatCapacity * m.polymerDensity * h * h);
  ThroughThicknessProfile p(m.halfGridPoints, melt);
  const int n = p.n();
  for (auto& series : f.stepFlux) series.assign(ix(s.K) + 1, 0.0);
  double sum[2] = {0, 0};
  for (int j = 1; j <= s.K; ++j) {
    vFullThicknessTimeStep(p, F, f.wall[0], f.wall[1]);
    // Heat flux into each face (erg/(s·cm²)): k (θ_inner − θ_face) / h.
    const double phi[2] = {-(p.theta[0] - p.theta[1]) * m.polymerConductivity / h,
                           -(p.theta[ix(n - 1)] - p.theta[ix(n - 2)]) * m.polymerConductivity / h};
    // The first and last step count half in the stored fluxes and the mean, while `heatLost` adds
    // the full fluxes.
    const double o = (j == 1 || j == s.K) ? 0.5 : 1.0;
    for (int k = 0; k < 2; ++k) {
      f.stepFlux[k][ix(j)] = o * phi[k];
      sum[k] += o * phi[k] * s.dt;
    }
    f.heatLost += (phi[0] + phi[1]) * s.dt;
  }
  const double cycle = m.fillingTime + m.coolingTime;
  std::vector<double> faceSamples[2];
  for (int k = 0; k < 2; ++k) {
    f.meanFlux[k] = cycle > 0 ? sum[k] / cycle : 0.0;
    // A face at the melt temperature has no driving difference, so its coefficient is 0 rather
    // than a division by zero.
    f.filmCoefficient[k] = melt - f.wall[k] != 0 ? f.meanFlux[k] / (melt - f.wall[k]) : 0.0;
    faceSamples[k] = wallSurfaceSamples(m, s, f.stepFlux[k], f.meanFlux[k], f.wall[k], false);
  }
  // Both faces were sampled with the same steps and stride, so their lists have equal length and
  // pair by index.
  f.samples.resize(faceSamples[0].size());
  for (size_t i = 0; i < f.samples.size(); ++i) f.samples[i] = (faceSamples[0][i] + faceSamples[1][i]) / 2;
  return f;
}

void vFullThicknessPartCycle(FullThicknessCycleModel& m, MessageFiles& files) {
  if (m.coolingControlMode == 1) {
    vCheckFaceEjectFraction(m, files);
    vCycleCoolingTime(m, files, [&m](int e) { return vFullThicknessCoolingTime(m, e); });
  }
  const int E = m.elementCount();
  m.elementFilmCoefficient.resize(ix(E), 0.0f);
  m.elementSecondFilmCoefficient.resize(ix(E), 0.0f);
  std::vector<int> elements;
  for (int e = 0; e < E; ++e)
    if (m.elementKind[ix(e)] == kPartTriangle || m.elementKind[ix(e)] == kRunner) elements.push_back(e);
  std::vector<ElementHistory> histories(elements.size());
  std::vector<double> second(elements.size(), 0.0);
  const int count = static_cast<int>(elements.size());
#pragma omp parallel for schedule(dynamic, 16) num_threads(std::max(1, m.threads))
  for (int i = 0; i < count; ++i) {
    const int e = elements[ix(i)];
    ElementHistory& h = histories[ix(i)];
    // A runner has no second face: its entry in `second` stays 0 and is stored as such.
    if (m.elementKind[ix(e)] == kRunner) {
      h = vRunnerTemperatureHistory(m, e);
      h.stepFlux.clear();
      continue;
    }
    FaceHistory f = vFullThicknessHistory(m, e);
    h.filmCoefficient = f.filmCoefficient[0];
    second[ix(i)] = f.filmCoefficient[1];
    h.samples = std::move(f.samples);
  }
  for (size_t i = 0; i < elements.size(); ++i) {
    m.elementFilmCoefficient[ix(elements[i])] = static_cast<float>(histories[i].filmCoefficient);
    m.elementSecondFilmCoefficient[ix(elements[i])] = static_cast<float>(second[i]);
  }
  vWriteHistoryFile(m, files, elements, histories, kSurfaceHistoryTitle);
}
