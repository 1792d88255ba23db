/*
 * Steps each part triangle and runner through a transient against its mould wall and reduces the
 * result to a cooling time, a film coefficient and a row of mould-surface samples. The stages
 * depend on each other: the cooling time fixes the cycle length, the cycle length fixes the time
 * steps, and the step fluxes give the mean flux from which both coefficient and samples follow.
 * Parallel loops write only to the slot of their own element, and whatever combines elements runs
 * afterwards in element order. The check report, 90 % rule, step choice, sampling and file writing
 * also serve the full-thickness variant.
 */
#include "part_cycle.h"

#include <algorithm>
#include <cmath>

#include "format.h"
#include "platform.h"
#include "result_file_write.h"
#include "results_grammar.h"
#include "through_thickness.h"

namespace {


size_t ix(int i) { return static_cast<size_t>(i); }

double dPolymerDiffusivity(const CoolCycleModel& m) {
  return m.polymerConductivity / (m.polymerHeatCapacity * m.polymerDensity);
}

// The n points span n − 1 intervals, so n must be at least 2: a half thickness of 0.1 cm with 21
// points gives 0.005 cm.
double dGridSpacing(const CoolCycleModel& m, int element) {
  return m.elementSize[ix(element)] / (m.halfGridPoints - 1);
}

double dRelaxedWall(const CoolCycleModel& m, int element) {
  return m.relaxedWallTemperature[ix(m.elementEquation[ix(element)])];
}

bool bCycleElement(int kind) { return kind == kPartTriangle || kind == kRunner; }

}  // namespace

// The floor is applied last and can lift the wall above the eject temperature. With eject 360 K,
// coolant 300 K and ambient 298 K, a wall of 400 K gives 360 K and one of 295 K gives 300 K.
double dEjectWallTemperature(const CoolCycleModel& m, int element) {
  double tw = std::min(dRelaxedWall(m, element), m.ejectTemperature);
  return std::max(tw, std::max(m.coolantTemperature, m.ambientTemperature));
}

double vCheckEjectFraction(const CoolCycleModel& m, MessageFiles& files) {
  int triangles = 0, above = 0;
  for (int e = 0; e < m.elementCount(); ++e) {
    if (m.elementKind[ix(e)] != kPartTriangle) continue;
    ++triangles;
    // After the clamp this holds only when coolant or ambient is hotter than the eject
    // temperature.
    if (dEjectWallTemperature(m, e) > m.ejectTemperature) ++above;
  }
  return dReportEjectFraction(triangles, above, files);
}

double dReportEjectFraction(int triangles, int above, MessageFiles& files) {
  // The small term keeps the divisor from being zero; without triangles the fraction is 0 and the
  // error branch is taken. With 30 of 100 triangles above, it is about 0.7, which gives the
  // warning but lets the run go on.
  const double fraction = std::fabs((triangles - above) / (triangles + 1e-5));
  if (fraction < 0.1) {
    vLogMessage(files, 1, "\n !! Error C2008 !!  Error in mold temp. calculation.  Fract= %6.3lf\n", fraction);
    vStopRun(false, 1);
  }
  if (fraction < 0.8) {
    vLogMessage(files, 1, " ** Warning C2001 **  Error in boundary condition calculation\n");
    vLogMessage(files, 1, "                      Eject temp. below mold temp.; Fract= %6.3lf\n", fraction);
  }
  return fraction;
}

CoolingTimeResult vElementCoolingTime(const CoolCycleModel& m, int element) {
  const double melt = m.elementFluidTemperature[ix(element)];
  const double tw = dEjectWallTemperature(m, element);
  if (tw >= melt || melt <= m.ejectTemperature) return {0.0, false};
  // A wall held at the eject temperature lets the mean approach it but not pass it, so the present
  // cooling time is returned rather than stepping to the bound.
  if (tw >= m.ejectTemperature) return {m.coolingTime, false};
  const double dx = dGridSpacing(m, element);
  const double dt = dx * dx / (4 * dPolymerDiffusivity(m));
  // The chosen Δt makes F equal 1/4 for every element size, so thickness affects only the seconds
  // per step.
  const double F = dt * m.polymerConductivity / (m.polymerHeatCapacity * m.polymerDensity * dx * dx);
  ThroughThicknessProfile p(m.halfGridPoints, melt);
  for (long steps = 1; steps <= kTransientStepBound; ++steps) {
    vPartTimeStep(p, F, tw);
    if (dPlateMean(p) <= m.ejectTemperature) return {static_cast<double>(steps) * dt, false};
  }
  return {static_cast<double>(kTransientStepBound) * dt, true};
}

double dNinetyPercentTime(const std::vector<float>& times, double largest) {
  // count(t ≤ t_p) / N ≥ 0.9 grows with t_p: the answer is the first sorted time that passes.
  std::vector<float> sorted(times);
  std::sort(sorted.begin(), sorted.end());
  const double N = static_cast<double>(sorted.size());
  for (size_t i = 0; i < sorted.size(); ++i) {
    // `upper_bound` counts equal times together. For nine times of 4 s and one of 9 s the first
    // entry already has 9 / 10 at or below it, so 4 s is returned and the slow triangle has no
    // say. The last entry always reaches 1, which leaves `largest` for an empty list.
    const size_t atOrBelow = static_cast<size_t>(std::upper_bound(sorted.begin(), sorted.end(), sorted[i]) - sorted.begin());
    if (static_cast<double>(atOrBelow) / N >= 0.9) return sorted[i];
  }
  return largest;
}

void vEjectCoolingTime(CoolCycleModel& m, MessageFiles& files) {
  vCheckEjectFraction(m, files);
  vCycleCoolingTime(m, files, [&m](int e) { return vElementCoolingTime(m, e); });
}

// `elementTime` runs on several threads at once and must not change shared state. It may read
// `coolingTime`, which keeps its previous value until the last line here.
void vCycleCoolingTime(CoolCycleModel& m, MessageFiles& files, const std::function<CoolingTimeResult(int)>& elementTime) {
  const int E = m.elementCount();
  m.elementCoolingTime.resize(ix(E), 0.0f);
  std::vector<int> triangles;
  for (int e = 0; e < E; ++e)
    if (m.elementKind[ix(e)] == kPartTriangle) triangles.push_back(e);
  std::vector<CoolingTimeResult> result(triangles.size());
  const int count = static_cast<int>(triangles.size());
#pragma omp parallel for schedule(dynamic, 16) num_threads(std::max(1, m.threads))
  for (int i = 0; i < count; ++i) result[ix(i)] = elementTime(triangles[ix(i)]);

  double c = 0;
  bool bounded = false;
  std::vector<float> times;
  times.reserve(triangles.size());
  for (size_t i = 0; i < triangles.size(); ++i) {
    const float t = static_cast<float>(result[i].time);
    m.elementCoolingTime[ix(triangles[i])] = t;
    times.push_back(t);
    c = std::max(c, static_cast<double>(t));
    bounded = bounded || result[i].stepBoundReached;
  }
  if (bounded)
    vLogMessage(files, 1,
                " ** Warning **  The part temperature did not reach the eject temperature in %ld time steps\n",
                kTransientStepBound);
  if (triangles.empty() || c < 0.1) c = 0.1;
  if (!times.empty()) c = dNinetyPercentTime(times, c);
  // The first iteration takes the new time whole; later ones go halfway, so a previous 12 s and a
  // new 10 s give 11 s.
  m.coolingTime = m.outerIteration <= 1 ? c : (m.coolingTime + c) / 2;
}

CycleSteps cycleSteps(const CoolCycleModel& m, int element) {
  CycleSteps s;
  const double dx = dGridSpacing(m, element);
  s.dt0 = dx * dx / (4 * dPolymerDiffusivity(m));
  const double cycle = m.fillingTime + m.coolingTime;
  s.unlimitedK = static_cast<long>(cycle / s.dt0);
  // The stride aims at some 15 samples per cycle. A cycle of 3 s with Δt0 = 0.01 s has 300 steps
  // and stride 20, so steps 1, 20, 40 up to 300 give 16 samples.
  s.stride = std::max(2L, s.unlimitedK / 15);
  s.fillSteps = std::min(static_cast<long>(m.fillingTime / s.dt0), s.unlimitedK);
  // Rescaling Δt keeps K · Δt equal to unlimitedK · Δt0, so the simulated time does not change:
  // 2500 steps of 0.01 s become 1000 of 0.025 s, and 4 steps become 10 of 0.4 Δt0.
  if (s.unlimitedK >= 1000) {
    s.K = 1000;
    s.dt = s.dt0 * static_cast<double>(s.unlimitedK) / 1000;
  } else if (s.unlimitedK <= 10) {
    s.K = 10;
    s.dt = s.dt0 * static_cast<double>(s.unlimitedK) / 10;
  } else {
    s.K = static_cast<int>(s.unlimitedK);
    s.dt = s.dt0;
  }
  return s;
}

namespace {

ElementHistory elementHistory(const CoolCycleModel& m, int element, bool runner) {
  ElementHistory h;
  h.steps = cycleSteps(m, element);
  const CycleSteps& s = h.steps;
  const double melt = m.elementFluidTemperature[ix(element)];
  const double lower = std::min(m.coolantTemperature, m.ambientTemperature);
  // The cap here is the melt temperature and the floor the lower of coolant and ambient, so this
  // wall can differ from the one the eject transient uses.
  const double tw = std::max(std::min(dRelaxedWall(m, element), static_cast<double>(m.meltTemperature)), lower);
  h.wallTemperature = tw;
  const double dx = dGridSpacing(m, element);
  // Δt may have been rescaled, so F is not always 1/4 here: 2500 steps squeezed into 1000 give
  // 0.625.
  const double F = s.dt * m.polymerConductivity / (m.polymerHeatCapacity * m.polymerDensity * dx * dx);
  ThroughThicknessProfile p(m.halfGridPoints, melt);
  const int n = p.n();
  h.stepFlux.resize(ix(s.K) + 1, 0.0);  // 1-based by step
  double heat = 0;
  for (int j = 1; j <= s.K; ++j) {
    if (runner)
      vRunnerTimeStep(p, F, tw);
    else
      vPartTimeStep(p, F, tw);
    const double w = (j == 1 || j == s.K) ? 0.5 : 1.0;
    // The last grid point is the wall. A wall cooler than its neighbour makes the difference
    // negative, and the leading minus turns heat leaving the part into a positive flux. The weight
    // w halves the two end steps.
    const double q = -m.polymerConductivity * w * (p.theta[ix(n - 1)] - p.theta[ix(n - 2)]) / dx;
    h.stepFlux[ix(j)] = q;
    heat += q * s.dt;
  }
  const double cycle = m.fillingTime + m.coolingTime;
  h.meanFlux = cycle > 0 ? heat / cycle : 0.0;
  // With the wall at the melt temperature there is nothing to divide by, and the coefficient is 0.
  h.filmCoefficient = melt - tw != 0 ? h.meanFlux / (melt - tw) : 0.0;
  h.samples = wallSurfaceSamples(m, s, h.stepFlux, h.meanFlux, tw, runner);
  return h;
}

}  // namespace

std::vector<double> wallSurfaceSamples(const CoolCycleModel& m, const CycleSteps& s, const std::vector<double>& stepFlux,
                                       double meanFlux, double tw, bool runner) {
  const double lower = std::min(m.coolantTemperature, m.ambientTemperature);
  // Mould-surface temperature: the wall plus the semi-infinite steel's response to the flux
  // departing from its cycle mean, T_s = T_w + √|Q / q_j| √(6 α_m) / (2 k_m) (q_j − q̄), with Q
  // the heat taken up to the step. The flux is held from the step where the next filling begins
  // (K − L); a filling of K steps or more holds the last step's flux throughout.
  const double alphaM = m.mouldConductivity / (m.mouldHeatCapacity * m.mouldDensity);
  const double factor = std::sqrt(6 * alphaM) / (2 * m.mouldConductivity);
  // With K = 300 and 50 filling steps the flux is frozen from step 250 on. Zero or less means that
  // every step uses the last flux.
  const long holdFrom = s.K - s.fillSteps;
  const double held = holdFrom >= 1 ? stepFlux[ix(static_cast<int>(holdFrom))] : stepFlux[ix(s.K)];
  std::vector<double> samples{0.0};
  double Q = 0;
  for (int j = 1; j <= s.K; ++j) {
    // The heat grows on every step, before unsampled ones are skipped, and from the real fluxes
    // even where q is held below.
    Q += stepFlux[ix(j)] * s.dt;
    if (!(j == 1 || j % s.stride == 0 || j == s.K)) continue;
    const double q = j >= holdFrom ? held : stepFlux[ix(j)];
    // A zero flux would divide by zero; the sample is then the wall temperature itself.
    double ts = q != 0 ? tw + std::sqrt(std::fabs(Q / q)) * factor * (q - meanFlux) : tw;
    if (runner)
      ts -= 273;
    else if (ts <= lower)
      ts = lower;
    samples.push_back(ts);
  }
  // The cycle repeats, so its start takes the temperature of its end. This fills the placeholder
  // pushed first.
  samples[0] = samples.back();
  return samples;
}

ElementHistory vPartTemperatureHistory(const CoolCycleModel& m, int element) {
  return elementHistory(m, element, false);
}

ElementHistory vRunnerTemperatureHistory(const CoolCycleModel& m, int element) {
  return elementHistory(m, element, true);
}

std::string sMoldTempHistoryText(const CoolCycleModel& m, const std::vector<int>& elements,
                                 const std::vector<ElementHistory>& histories, int sampleCount,
                                 const std::string& dateTime, const std::string& title) {
  const long S = sampleCount;
  std::string t = sGrammarHead({HeadForm::History, title, dateTime, m.basePath});
  GrammarBlock time{"Time_Data", CountLineForm::CoolingHistoryTime, ItemLineForm::CoolingHistoryTime, S, S,
                    {{11000, 1, "0", -1}}};
  t += sBlockHead(time);
  const double cycle = m.fillingTime + m.coolingTime;
  double ti = 0;
  for (long i = 1; i <= S; ++i) {
    t += strFormat(" %ld %7.3lf\n", i, ti);
    // S points span S − 1 intervals from 0 to the full cycle: 16 points over 30 s lie 2 s apart. A
    // single point stays at 0 and avoids the zero divisor.
    if (S > 1) ti += cycle / static_cast<double>(S - 1);
  }
  t += kBlockEnd;
  t += "\n";
  const long rows = static_cast<long>(elements.size());
  GrammarBlock xy{"Cool_Telem_XYData", CountLineForm::ShortLead, ItemLineForm::CoolingHistoryElements, rows, rows,
                  {{13001, sampleCount, "0201", -1}}};
  t += sBlockHead(xy);
  // The rows are formatted in parallel, each into its own text, and joined in element order.
  std::vector<std::string> row(elements.size());
  const int count = static_cast<int>(elements.size());
#pragma omp parallel for schedule(dynamic, 64) num_threads(std::max(1, m.threads))
  for (int r = 0; r < count; ++r) {
    const int e = elements[ix(r)];
    const bool runner = m.elementKind[ix(e)] == kRunner;
    std::string& text = row[ix(r)];
    text = strFormat("%ld ", static_cast<long>(m.elementFilePosition[ix(e)]));
    // Every row is as wide as the time axis: the samples, then the last one repeated.
    const std::vector<double>& s = histories[ix(r)].samples;
    double last = 0;
    for (long i = 0; i < S; ++i) {
      // Runner samples had 273 taken off when they were made; subtracting it again would shift
      // them twice. A row longer than the time axis is cut at S.
      if (i < static_cast<long>(s.size())) last = runner ? s[ix(static_cast<int>(i))] : s[ix(static_cast<int>(i))] - 273;
      text += strFormat("%5.1lf ", last);
    }
    text += "\n";
  }
  for (const std::string& r : row) t += r;
  t += kBlockEnd;
  return t;
}

void vWriteMoldTempHistory(CoolCycleModel& m, MessageFiles& files) {
  const int E = m.elementCount();
  // Only triangles and runners are overwritten below; the other kinds keep their earlier value, or
  // 0 if newly added.
  m.elementFilmCoefficient.resize(ix(E), 0.0f);
  std::vector<int> elements;
  for (int e = 0; e < E; ++e)
    if (bCycleElement(m.elementKind[ix(e)])) elements.push_back(e);
  std::vector<ElementHistory> histories(elements.size());
  const int count = static_cast<int>(elements.size());
#pragma omp parallel for schedule(dynamic, 16) num_threads(std::max(1, m.threads))
  for (int i = 0; i < count; ++i) {
    const int e = elements[ix(i)];
    histories[ix(i)] = m.elementKind[ix(e)] == kRunner ? vRunnerTemperatureHistory(m, e) : vPartTemperatureHistory(m, e);
    histories[ix(i)].stepFlux.clear();
  }
  for (size_t i = 0; i < elements.size(); ++i)
    m.elementFilmCoefficient[ix(elements[i])] = static_cast<float>(histories[i].filmCoefficient);
  vWriteHistoryFile(m, files, elements, histories, kShellHistoryTitle);
}

void vWriteHistoryFile(CoolCycleModel& m, MessageFiles& files, const std::vector<int>& elements,
                       const std::vector<ElementHistory>& histories, const std::string& title) {
  // The sample count of the time axis: the last part triangle's (the last runner's without one).
  int S = 0;
  bool fromTriangle = false;
  for (size_t i = 0; i < elements.size(); ++i) {
    const bool triangle = m.elementKind[ix(elements[i])] == kPartTriangle;
    // Entry 0 is a copy and is not counted. A runner sets S only until the first triangle appears:
    // runner 12, triangle 16, runner 9 gives 16.
    if (triangle || !fromTriangle) S = static_cast<int>(histories[i].samples.size()) - 1;
    fromTriangle = fromTriangle || triangle;
  }
  m.historySampleCount = S;
  vWriteCoolResultFile(files, m.historyPath, sMoldTempHistoryText(m, elements, histories, S, sLocalDateTime(), title));
}

// Only the process coolant enters, so one value serves all cooling surfaces. Viscosity and
// conductivity are divisors and must not be zero.
double dCoolingSurfaceFilmCoefficient(const CoolCycleModel& m) {
  const ChannelCoolant& c = m.processCoolant;
  const double Q = c.flowRate, cp = c.heatCapacity, k = c.conductivity, rho = c.density, mu = c.viscosity;
  const double re = 4 * rho * Q / (M_PI * mu);
  const double pr = cp * mu / k;
  return 0.023 * k * std::pow(re, 0.8) * std::pow(pr, 0.4);
}

void vPartCycleThermal(CoolCycleModel& m, MessageFiles& files) {
  if (m.coolingControlMode == 1) vEjectCoolingTime(m, files);
  // This must come after the cooling time, which sets the cycle it runs over, and before the loop
  // below, since it sizes `elementFilmCoefficient` for all elements.
  vWriteMoldTempHistory(m, files);
  bool surfaces = false;
  for (int kind : m.elementKind) surfaces = surfaces || kind == kCoolingSurface;
  // Without cooling surfaces the process coolant's properties are not evaluated at all.
  if (!surfaces) return;
  const float h = static_cast<float>(dCoolingSurfaceFilmCoefficient(m));
  for (int e = 0; e < m.elementCount(); ++e)
    if (m.elementKind[ix(e)] == kCoolingSurface) m.elementFilmCoefficient[ix(e)] = h;
}
