/*
 * Turns the converged or last wall temperatures of a cooling run into its result files and printed
 * summary. vWriteCoolResults drives the work: part temperatures at ejection and wall heat fluxes
 * are computed per element into the model, averaged to nodes, then printed as a node table, a
 * summary and two per-element profile files. The model carries the state between steps, so the
 * element fields must be filled before coolNodeResults reads them. Temperatures stay in kelvin in
 * the model and become °C in the node results. A model with two-sided triangles (the surface
 * build) keeps both faces apart, while the shell build has one wall per element and smooths its
 * fields.
 */
#include "cool_results.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "cooling_part_temperature_file.h"
#include "format.h"
#include "platform.h"
#include "result_file_write.h"
#include "results_grammar.h"
#include "through_thickness.h"
#include "wall_temperature_file.h"

namespace {

size_t ix(int i) { return static_cast<size_t>(i); }

constexpr double kKelvinOffset = 273.15;
// Each pass lets an element feel only the elements that share a node with it, so five passes
// spread a value at most five elements away.
constexpr int kSmoothingPasses = 5;

int iNodesOf(int kind) { return bTriangleKind(kind) ? 3 : 2; }

struct EjectTemperature {
  double value = 0;
  double second = 0;  // the half next to face 2 of a mid-plane triangle; else `value` again
  bool stepBoundReached = false;
};

// The wall of an equation as the transient sees it: between min(coolant, ambient) and the melt.
double dEjectWall(const CoolCycleModel& m, int equation) {
  // std::clamp needs its lower bound not to exceed its upper one, so the upper bound is raised to
  // `lower` should the melt temperature lie below it.
  const double lower = std::min(m.coolantTemperature, m.ambientTemperature);
  return std::clamp(static_cast<double>(m.relaxedWallTemperature[ix(equation)]), lower,
                    std::max(lower, m.meltTemperature));
}

// Trapezoid mean of θ over the grid points first..last (0-based, first < last).
double dTrapezoidMean(const std::vector<double>& theta, int first, int last) {
  // The end points count half and the divisor is the number of spacings: 400, 380, 360 over points
  // 0..2 gives (380 + 380) / 2 = 380. With first equal to last the divisor would be 0.
  double sum = (theta[ix(first)] + theta[ix(last)]) / 2;
  for (int j = first + 1; j < last; ++j) sum += theta[ix(j)];
  return sum / (last - first);
}

// Section mean of a part triangle or runner after the cooling time. A mid-plane triangle runs
// through its whole thickness between its two faces and gives the mean of each half: with
// m = (n + 1) / 2 the points 1..m next to face 1 and m..n next to face 2 (an even n gives the
// second half one spacing more).
EjectTemperature ejectTemperature(const CoolCycleModel& m, int e) {
  const bool runner = m.elementKind[ix(e)] == kRunner;
  const bool twoFaces = m.twoSided() && !runner;
  const double wall = dEjectWall(m, m.elementEquation[ix(e)]);
  const double secondWall = twoFaces ? dEjectWall(m, m.elementSecondEquation[ix(e)]) : wall;
  // n grid points leave n − 1 spacings, so at least 2 points are needed here and 3 for the
  // two-faced step. The element size is the radius of a runner and the whole distance between the
  // faces of a two-faced triangle.
  const double dx = m.elementSize[ix(e)] / (m.halfGridPoints - 1);
  const double alpha = m.polymerConductivity / (m.polymerHeatCapacity * m.polymerDensity);
  // This choice of dt makes F come out as 1/4 for any thickness and material. F stays fixed for
  // the whole loop, so the solver eliminates once on the first step and reuses its factors
  // afterwards.
  const double dt = dx * dx / (4 * alpha);
  const double F = dt * alpha / (dx * dx);
  // Every grid point starts at the element's fluid temperature; the wall value enters with the
  // first step.
  ThroughThicknessProfile p(m.halfGridPoints, m.elementFluidTemperature[ix(e)]);
  EjectTemperature r;
  // Runs to the first multiple of dt that reaches the cooling time: with dt = 0.3 s and 1.0 s of
  // cooling it takes 4 steps and ends at 1.2 s. A cooling time of 0 takes no step and returns the
  // start temperature.
  for (long steps = 0; static_cast<double>(steps) * dt < m.coolingTime; ++steps) {
    if (steps == kTransientStepBound) {
      r.stepBoundReached = true;
      break;
    }
    if (runner)
      vRunnerTimeStep(p, F, wall);
    else if (twoFaces)
      vFullThicknessTimeStep(p, F, wall, secondWall);
    else
      vPartTimeStep(p, F, wall);
  }
  if (twoFaces) {
    // The middle point belongs to both halves. With n = 5 the split is 3, giving indices 0..2 and
    // 2..4; the least n of 3 gives 0..1 and 1..2, so neither half is empty.
    const int n = p.n(), split = (n + 1) / 2;
    r.value = dTrapezoidMean(p.theta, 0, split - 1);
    r.second = dTrapezoidMean(p.theta, split - 1, n - 1);
    return r;
  }
  r.value = r.second = runner ? dCylinderMean(p) : dPlateMean(p);
  return r;
}

// Node mean of one element field, then each element the mean of its nodes: the scatter in
// element order, so the sums do not depend on the thread count.
template <class Take, class Value>
void vSmoothOverNodes(const CoolCycleModel& m, int nodeCount, std::vector<float>& field, Take takes, Value index) {
  // Node numbers start at 1, hence the extra slot, and must not exceed nodeCount because they
  // index the sums directly. The 1e-20 disappears in double precision once the first 1 is added,
  // so the counts of the nodes in use are exact.
  std::vector<double> sum(ix(nodeCount) + 1, 0.0), count(ix(nodeCount) + 1, 1e-20);
  const int E = m.elementCount();
  for (int e = 0; e < E; ++e) {
    const int kind = m.elementKind[ix(e)];
    if (!takes(kind)) continue;
    // `index` maps an element to its slot in the field, because the eject temperatures are stored
    // by element and the heat fluxes by equation.
    const double v = field[ix(index(e))];
    for (int k = 0; k < iNodesOf(kind); ++k) {
      const int node = m.elementNodes[ix(e)][ix(k)];
      sum[ix(node)] += v;
      count[ix(node)] += 1;
    }
  }
  // Writing back waits until all sums are complete, since the field is both input and output. Two
  // runners with 10 and 20 that share one node give node means 10, 15 and 20, and so become 12.5
  // and 17.5.
  for (int e = 0; e < E; ++e) {
    const int kind = m.elementKind[ix(e)];
    if (!takes(kind)) continue;
    double mean = 0;
    for (int k = 0; k < iNodesOf(kind); ++k) {
      const int node = m.elementNodes[ix(e)][ix(k)];
      mean += sum[ix(node)] / count[ix(node)];
    }
    field[ix(index(e))] = static_cast<float>(mean / iNodesOf(kind));
  }
}

}  // namespace

// Nodes are numbered with the part first and the channels and cooling surfaces after it; the loops
// below rely on this when they compare a node number with partNodeCount.
int iResultNodeCount(const CoolCycleModel& m) {
  return m.partNodeCount + m.channelNodeCount + m.coolingSurfaceNodeCount;
}

// Each element's result is computed independently in parallel, then copied into the model by a
// serial loop. Channels and cooling surfaces simply take their fluid temperature, and mould
// exterior elements keep 0.
void vPartTemperatureAtEject(CoolCycleModel& m, MessageFiles& files) {
  const int E = m.elementCount();
  m.elementEjectTemperature.assign(ix(E), 0.0f);
  if (m.twoSided()) m.elementSecondEjectTemperature.assign(ix(E), 0.0f);
  // Each iteration writes only its own slot, so the threads need no lock. The work per element
  // varies with its thickness, as dt grows with the square of the spacing, which is why the loop
  // is scheduled dynamically.
  std::vector<EjectTemperature> eject(ix(E));
#pragma omp parallel for schedule(dynamic, 16) num_threads(std::max(1, m.threads))
  for (int e = 0; e < E; ++e) {
    const int kind = m.elementKind[ix(e)];
    if (kind == kPartTriangle || kind == kRunner) eject[ix(e)] = ejectTemperature(m, e);
    else if (kind == kCoolingSurface || kind == kChannel)
      eject[ix(e)].value = eject[ix(e)].second = m.elementFluidTemperature[ix(e)];
  }
  bool bounded = false;
  for (int e = 0; e < E; ++e) {
    m.elementEjectTemperature[ix(e)] = static_cast<float>(eject[ix(e)].value);
    if (m.twoSided()) m.elementSecondEjectTemperature[ix(e)] = static_cast<float>(eject[ix(e)].second);
    bounded = bounded || eject[ix(e)].stepBoundReached;
  }
  // The flags are gathered first so that the warning appears once, however many elements hit the
  // bound, and is logged outside the parallel loop.
  if (bounded)
    vLogMessage(files, 1, " ** Warning **  The part temperature at ejection stopped after %ld time steps\n",
                kTransientStepBound);
}

// Only part triangles and runners are averaged, and only with each other, so coolant temperatures
// never bleed into the part even at shared nodes.
void vSmoothEjectTemperature(CoolCycleModel& m, int nodeCount) {
  vSmoothOverNodes(
      m, nodeCount, m.elementEjectTemperature, [](int kind) { return kind == kPartTriangle || kind == kRunner; },
      [](int e) { return e; });
  for (int e = 0; e < m.elementCount(); ++e)
    if (m.elementKind[ix(e)] == kCoolingSurface) m.elementEjectTemperature[ix(e)] = m.elementFluidTemperature[ix(e)];
}

// The flux is the film coefficient times wall minus fluid temperature, so it is positive where the
// wall is hotter than the fluid and negative where the melt heats the wall. It is stored per
// equation, which gives each face of a two-sided triangle its own value.
void vElementHeatFlux(CoolCycleModel& m) {
  m.equationHeatFlux.assign(m.wallTemperature.size(), 0.0f);
  // The rate is accumulated below, so it has to start from 0 each time this is called.
  m.channelHeatRate = 0;
  for (int e = 0; e < m.elementCount(); ++e) {
    const int kind = m.elementKind[ix(e)];
    const size_t q = ix(m.elementEquation[ix(e)]);
    const double t = m.wallTemperature[q];
    if (kind == kMouldExterior) {
      // The mould exterior exchanges heat with the ambient through a fixed coefficient instead of
      // the element's own film coefficient.
      m.equationHeatFlux[q] = static_cast<float>((t - m.ambientTemperature) * 50000);
      continue;
    }
    const double flux = (t - m.elementFluidTemperature[ix(e)]) * m.elementFilmCoefficient[ix(e)];
    m.equationHeatFlux[q] = static_cast<float>(flux);
    if (kind == kPartTriangle && m.twoSided()) {
      // The second face has its own wall temperature and film coefficient but shares the fluid
      // temperature with the first.
      const size_t q2 = ix(m.elementSecondEquation[ix(e)]);
      m.equationHeatFlux[q2] = static_cast<float>((m.wallTemperature[q2] - m.elementFluidTemperature[ix(e)]) *
                                                  m.elementSecondFilmCoefficient[ix(e)]);
    }
    // The lateral area 2πrL times the flux gives the heat rate of one channel element. Cooling
    // surfaces are not included in the total.
    if (kind == kChannel) m.channelHeatRate += m.elementLength[ix(e)] * 2 * M_PI * m.elementSize[ix(e)] * flux;
  }
}

// Channels keep their unsmoothed flux, and channelHeatRate, already summed by vElementHeatFlux, is
// not touched. Only the first equation of an element is reached, which covers everything in the
// shell build, the one that calls this.
void vSmoothHeatFlux(CoolCycleModel& m, int nodeCount) {
  vSmoothOverNodes(
      m, nodeCount, m.equationHeatFlux,
      [](int kind) { return kind == kPartTriangle || kind == kCoolingSurface || kind == kRunner; },
      [&m](int e) { return m.elementEquation[ix(e)]; });
}

// Scatters weighted element values to their nodes, then divides by the summed weights. Each node
// receives the element's full area or volume rather than a share of it; with a constant share per
// element type such as a third for triangles left out, larger elements and runners weigh by their
// whole size.
CoolNodeResults coolNodeResults(const CoolCycleModel& m) {
  const int N = iResultNodeCount(m);
  const bool two = m.twoSided();
  // Index 0 stays unused so that the 1-based node numbers index directly.
  auto zeros = [N] { return std::vector<double>(ix(N) + 1, 0.0); };
  std::vector<double> surface = zeros(), volume = zeros(), time = zeros(), part = zeros(), mould = zeros(),
                      flux = zeros();
  std::vector<double> difference, fluxDifference, face[2], faceFlux[2];
  if (two) {
    difference = fluxDifference = face[0] = face[1] = faceFlux[0] = faceFlux[1] = zeros();
  }
  CoolNodeResults r;
  r.visited.assign(ix(N) + 1, false);
  for (int e = 0; e < m.elementCount(); ++e) {
    const int kind = m.elementKind[ix(e)];
    // Exterior elements add nothing, so a node that belongs only to them remains unvisited.
    if (kind == kMouldExterior) continue;
    const double L = m.elementLength[ix(e)];
    const double size = m.elementSize[ix(e)];
    double a = 0, v = 0;
    if (kind == kPartTriangle) {
      // For triangles elementLength holds the area; for two-node elements it is the length.
      a = L;
      v = L * size;
    } else if (kind == kCoolingSurface) {
      // A cooling surface has no thickness to count, so its area also serves as the volume weight.
      // That keeps the volume-weighted part temperature defined at its nodes.
      a = v = L;
    } else {
      // Runners and channels are cylinders of radius `size`: L = 2 and r = 0.5 give an area of
      // 6.28 and a volume of 1.57.
      a = L * 2 * M_PI * size;
      v = L * M_PI * size * size;
    }
    // The two faces of a mid-plane triangle; every other element is its one wall twice.
    const size_t q = ix(m.elementEquation[ix(e)]);
    const size_t q2 = two && kind == kPartTriangle ? ix(m.elementSecondEquation[ix(e)]) : q;
    const double w1 = m.wallTemperature[q], w2 = m.wallTemperature[q2];
    const double f1 = m.equationHeatFlux[q], f2 = m.equationHeatFlux[q2];
    const double p1 = m.elementEjectTemperature[ix(e)];
    const double p2 = two ? m.elementSecondEjectTemperature[ix(e)] : p1;
    const double ct = m.elementCoolingTime.empty() ? 0.0 : m.elementCoolingTime[ix(e)];
    // The shell build weights the cooling time by area, the surface build by volume.
    const double timeWeight = two ? v : a;
    for (int k = 0; k < iNodesOf(kind); ++k) {
      const int node = m.elementNodes[ix(e)][ix(k)];
      // Nodes outside the result range are passed over, while the element still counts at its
      // other nodes.
      if (node < 1 || node > N) continue;
      const size_t n = ix(node);
      r.visited[n] = true;
      surface[n] += a;
      volume[n] += v;
      time[n] += timeWeight * ct;
      // Temperature in the material is weighted by volume, the wall quantities by area. Volumes 1
      // and 3 at 350 K and 370 K give (350 + 1110) / 4 = 365 K, later reported as 91.85 °C.
      part[n] += v * ((p1 + p2) / 2);
      mould[n] += a * ((w1 + w2) / 2);
      flux[n] += a * ((f1 + f2) / 2);
      if (!two) continue;
      // The absolute value is taken per element, before averaging, so that +4 and −4 on two equal
      // areas give 4 instead of cancelling to 0.
      difference[n] += a * std::fabs(w1 - w2);
      fluxDifference[n] += a * std::fabs(f1 - f2);
      face[0][n] += a * w1;
      face[1][n] += a * w2;
      faceFlux[0][n] += a * f1;
      faceFlux[1][n] += a * f2;
    }
  }
  r.coolingTime = zeros();
  r.partTemperature = r.mouldTemperature = r.heatFlux = r.coolingTime;
  // These vectors stay empty in the shell build, and summaryRanges uses that emptiness to tell
  // whether there are differences to collect.
  if (two) {
    r.temperatureDifference = r.fluxDifference = r.faceTemperature[0] = r.faceTemperature[1] = r.faceFlux[0] =
        r.faceFlux[1] = zeros();
  }
  auto perArea = [&surface](const std::vector<double>& sum, size_t n) { return surface[n] > 0 ? sum[n] / surface[n] : 0.0; };
  for (int k = 1; k <= N; ++k) {
    const size_t n = ix(k);
    // An unvisited node keeps 0 in every column, without the kelvin offset, so it prints as 0 and
    // not as −273.15.
    if (!r.visited[n]) continue;
    // The input cooling time at part nodes (0 at the others) unless the cooling time is the
    // computed one: eject-temperature control in the shell build, any mode but 2 in the surface
    // build, where it is not capped.
    const bool computed = two ? m.coolingControlMode != 2 : m.coolingControlMode == 1;
    double c = k <= m.partNodeCount ? m.coolingTime : 0.0;
    if (computed && two) {
      c = volume[n] > 0 ? time[n] / volume[n] : 0.0;
    } else if (computed) {
      c = perArea(time, n);
      // A value above the limit falls back to the cooling time itself, not to the limit: at 20 s
      // the limit is 24 s, so 23 s stays and 25 s becomes 20 s.
      if (c > 1.2 * m.coolingTime) c = m.coolingTime;
    }
    r.coolingTime[n] = c;
    r.partTemperature[n] = (volume[n] > 0 ? part[n] / volume[n] : 0.0) - kKelvinOffset;
    r.mouldTemperature[n] = perArea(mould, n) - kKelvinOffset;
    // The stored flux is in erg/(cm²·s); 1e-7 converts it to J/(cm²·s).
    r.heatFlux[n] = perArea(flux, n) * 1e-7;
    if (!two) continue;
    r.temperatureDifference[n] = perArea(difference, n);
    r.fluxDifference[n] = perArea(fluxDifference, n) * 1e-7;
    for (int f = 0; f < 2; ++f) {
      r.faceTemperature[f][n] = perArea(face[f], n) - kKelvinOffset;
      r.faceFlux[f][n] = perArea(faceFlux[f], n) * 1e-7;
    }
  }
  return r;
}

// Builds the whole file as one string: head, style block, item declarations, one line per node,
// end mark. Unvisited nodes are printed too, so the number of lines always equals the N declared
// in the block.
std::string sCoolResultsText(const CoolCycleModel& m, const CoolNodeResults& r, const std::string& dateTime) {
  const long N = iResultNodeCount(m);
  const bool two = m.twoSided();
  const int style = two ? 0 : 1;
  std::string t = sGrammarHead(
      {HeadForm::Results, strFormat("COOL/%s Cooling Results File", sModelWord(style)), dateTime, m.basePath});
  t += sStyleBlock(style);
  // The items declared here must match the columns printed below in order and number. The surface
  // build declares six single values and two pairs, hence ten columns; the shell build declares
  // four.
  GrammarBlock block{"Cool_ResultsStr", CountLineForm::Results, ItemLineForm::Results, N, 1, {}};
  if (two) {
    // cooling time, part and mould temperature, face temperature difference, heat flux, flux
    // difference, then both faces' temperatures and fluxes
    block.items = {{23001, 1, "0101", 0}, {23002, 1, "0101", 0}, {23003, 1, "0101", 0}, {23004, 1, "0101", 0},
                   {23005, 1, "0101", 0}, {23006, 1, "0101", 0}, {23007, 2, "2102", 0}, {23008, 2, "2102", 0}};
  } else {
    block.items = {{23001, 1, "0101", 0}, {23002, 1, "0101", 0}, {23007, 1, "0101", 0}, {23008, 1, "0101", 0}};
  }
  t += sBlockHead(block);
  for (int k = 1; k <= N; ++k) {
    const size_t n = ix(k);
    if (!two) {
      t += strFormat("%8d %12.4lf %12.4lf %12.4lf %12.4lf\n", k, r.coolingTime[n], r.partTemperature[n],
                     r.mouldTemperature[n], r.heatFlux[n]);
      continue;
    }
    t += strFormat("%8d %12.4lf %12.4lf %12.4lf %12.4lf %12.4lf", k, r.coolingTime[n], r.partTemperature[n],
                   r.mouldTemperature[n], r.temperatureDifference[n], r.heatFlux[n]);
    // The two pairs come last, each as face 1 then face 2, matching the items declared with two
    // values.
    t += strFormat(" %12.4lf %12.4lf %12.4lf %12.4lf %12.4lf\n", r.fluxDifference[n], r.faceTemperature[0][n],
                   r.faceTemperature[1][n], r.faceFlux[0][n], r.faceFlux[1][n]);
  }
  t += kBlockEnd;
  return t;
}

namespace {

// Mean, lowest and highest of the values added.
struct Range {
  double sum = 0, low = 1e20, high = -1e20;
  int count = 0;
  // A start of 0 keeps the maximum from going below 0 even if every added value is negative; the
  // default lets the first ordinary value replace it.
  explicit Range(double highStart = -1e20) : high(highStart) {}
  void add(double v) {
    sum += v;
    ++count;
    if (v < low) low = v;
    if (v >= high) high = v;
  }
  // An empty range has mean 0, but its low and high still hold the ±1e20 start values, so callers
  // must deal with that before printing them.
  double mean() const { return count > 0 ? sum / count : 0.0; }
};

// The summary's figures: over the part nodes, and the heat flux over the nodes after them
// (channels, cooling surfaces). `temperatureHighStart` is where the maxima of the
// temperatures and the face difference start.
struct SummaryRanges {
  Range time, part, mould, difference, flux, channelFlux;
  double heatRemoved = 0;  // J: the mean part-node cooling time times the channels' heat rate
};

SummaryRanges summaryRanges(const CoolCycleModel& m, const CoolNodeResults& r, double temperatureHighStart) {
  // The order follows the members of the struct. The time and flux ranges keep the default start,
  // since a flux can be negative throughout.
  SummaryRanges s{Range(), Range(temperatureHighStart), Range(temperatureHighStart), Range(temperatureHighStart),
                  Range(), Range()};
  const int N = iResultNodeCount(m);
  for (int k = 1; k <= N; ++k) {
    const size_t n = ix(k);
    if (k > m.partNodeCount) {
      s.channelFlux.add(r.heatFlux[n]);
      continue;
    }
    s.time.add(r.coolingTime[n]);
    s.part.add(r.partTemperature[n]);
    s.mould.add(r.mouldTemperature[n]);
    if (!r.temperatureDifference.empty()) s.difference.add(r.temperatureDifference[n]);
    s.flux.add(r.heatFlux[n]);
  }
  // The 1e7 converts erg to J: 20 s at 5e9 erg/s gives 10000 J. The divisor is the part node
  // count, and a model without part nodes yields 0.
  s.heatRemoved = (m.partNodeCount > 0 ? s.time.sum / m.partNodeCount : 0.0) * m.channelHeatRate / 1e7;
  return s;
}

double dFahrenheit(double c) { return c * 1.8 + 32; }

// The surface build's summary. Fluxes in J/(cm²·s) with kBtu/(in²·s) beside them:
// 1 J = 9.48e-4 Btu, 1 cm² = 0.155 in², so 1 J/(cm²·s) = 6.12e-6 kBtu/(in²·s). Without
// channel nodes the channel lines print 0.
void vSurfaceResultsSummary(const CoolCycleModel& m, const CoolNodeResults& r, MessageFiles& files) {
  constexpr double kKiloBtuPerSquareInch = 6.12e-6;
  SummaryRanges s = summaryRanges(m, r, 0);
  const Range &time = s.time, &part = s.part, &mould = s.mould, &difference = s.difference, &flux = s.flux;
  Range& channelFlux = s.channelFlux;
  // Without this the range line would print the ±1e20 start values.
  if (channelFlux.count == 0) channelFlux.low = channelFlux.high = 0;
  const double heat = s.heatRemoved;
  const std::string rule = " " + std::string(124, '-') + "\n";
  const double u = kKiloBtuPerSquareInch;
  vLogMessage(files, 2, "<br>\n");
  vLogMessage(files, 2, "<b>\n");
  vLogMessage(files, 1, "\n Cooling stage results summary : \n\n");
  vLogMessage(files, 1, "%s", rule.c_str());
  vLogMessage(files, 1, "   Heat removed from cooling channel            = %6.2lf J (%6.2le Btu)\n", heat, heat * 9.48e-4);
  vLogMessage(files, 1, "   25101 : Averaged part cooling time           = %6.2lf sec\n", time.mean());
  vLogMessage(files, 1, "   25102 : Averaged part temperature            = %6.2lf oC(%6.2lf oF)\n", part.mean(),
              dFahrenheit(part.mean()));
  vLogMessage(files, 1, "   25103 : Averaged mold cavity temperature     = %6.2lf oC(%6.2lf oF)\n", mould.mean(),
              dFahrenheit(mould.mean()));
  // A temperature difference converts by the factor 1.8 alone, without the 32: 10 °C of difference
  // is 18 °F, whereas a temperature of 10 °C is 50 °F.
  vLogMessage(files, 1, "   25104 : Averaged mold cavity temp. difference= %6.2lf oC(%6.2lf oF)\n", difference.mean(),
              difference.mean() * 1.8);
  vLogMessage(files, 1, "   25105 : Averaged mold cavity heat flux       = %6.2lf J/cm2-sec (%6.2le Kbtu/in2-sec)\n",
              flux.mean(), flux.mean() * u);
  vLogMessage(files, 1, "   25106 : Averaged cool channel heat flux      = %6.2lf J/cm2-sec (%6.2le Kbtu/in2-sec)\n",
              channelFlux.mean(), channelFlux.mean() * u);
  vLogMessage(files, 1, "   25107 : Part temperature range               = %6.2lf ~ %6.2lf oC(%6.2lf ~ %6.2lf oF)\n",
              part.low, part.high, dFahrenheit(part.low), dFahrenheit(part.high));
  vLogMessage(files, 1, "   25108 : Mold cavity temperature range        = %6.2lf ~ %6.2lf oC(%6.2lf ~ %6.2lf oF)\n",
              mould.low, mould.high, dFahrenheit(mould.low), dFahrenheit(mould.high));
  vLogMessage(files, 1, "   25109 : Mold cavity temp. difference range   = %6.2lf ~ %6.2lf oC(%6.2lf ~ %6.2lf oF)\n",
              difference.low, difference.high, difference.low * 1.8, difference.high * 1.8);
  vLogMessage(files, 1,
              "   25110 : Mold cavity heat flux  range         = %6.2lf ~ %6.2lf J/cm2-sec(%6.2lf ~ %6.2lf Kbtu/in2-sec)\n",
              flux.low, flux.high, flux.low * u, flux.high * u);
  vLogMessage(files, 1,
              "   25111 : Cool channel heat flux range         = %6.2lf ~ %6.2lf J/cm2-sec(%6.2lf ~ %6.2lf Kbtu/in2-sec)\n",
              channelFlux.low, channelFlux.high, channelFlux.low * u, channelFlux.high * u);
  vLogMessage(files, 1, "%s", rule.c_str());
  vLogMessage(files, 2, "</b>\n");
}

}  // namespace

void vCoolResultsSummary(const CoolCycleModel& m, const CoolNodeResults& r, MessageFiles& files) {
  if (m.twoSided()) {
    vSurfaceResultsSummary(m, r, files);
    return;
  }
  const SummaryRanges s = summaryRanges(m, r, -1e20);
  const Range &time = s.time, &part = s.part, &mould = s.mould, &flux = s.flux, &channelFlux = s.channelFlux;
  const double heat = s.heatRemoved;
  const char* rule = " ---------------------------------------------------------------------\n";
  auto F = dFahrenheit;
  vLogMessage(files, 2, "<br>\n");
  vLogMessage(files, 2, "<b>\n");
  vLogMessage(files, 1, "\n Cooling stage results summary : \n");
  vLogMessage(files, 1, "%s", rule);
  vLogMessage(files, 1, "   Heat removed from cooling channel      = %6.2lf J (%6.2le Btu)\n", heat, heat * 9.48e-4);
  vLogMessage(files, 1, "   25101 : Averaged part cooling time    = %6.2lf sec\n", time.mean());
  vLogMessage(files, 1, "   25102 : Averaged part temp.            = %6.2lf oC(%6.2lf oF)\n", part.mean(), F(part.mean()));
  vLogMessage(files, 1, "   25103 : Averaged mold cavity temp.     = %6.2lf oC(%6.2lf oF)\n", mould.mean(),
              F(mould.mean()));
  // The unit here is Btu rather than kBtu, so the factor is 1000 times the one in the surface
  // summary.
  vLogMessage(files, 1, "   25105 : Averaged mold cavity heat flux = %6.2lf J/cm2-sec (%6.2le Btu/in2-sec)\n",
              flux.mean(), flux.mean() * 0.00612);
  // Without channel or cooling-surface nodes there is no coolant-side flux to report.
  const bool coolant = m.channelNodeCount + m.coolingSurfaceNodeCount > 0;
  if (coolant)
    vLogMessage(files, 1, "   25106 : Averaged cool channel heat flux= %6.2lf J/cm2-sec (%6.2le Btu/in2-sec)\n",
                channelFlux.mean(), channelFlux.mean() * 0.00612);
  vLogMessage(files, 1, "   25107 : Part temp. range               = %6.2lf ~ %6.2lf oC(%6.2lf ~ %6.2lf oF)\n",
              part.low, part.high, F(part.low), F(part.high));
  vLogMessage(files, 1, "   25108 : Mold cavity temp. range        = %6.2lf ~ %6.2lf oC(%6.2lf ~ %6.2lf oF)\n",
              mould.low, mould.high, F(mould.low), F(mould.high));
  vLogMessage(files, 1,
              "   25110 : Mold cavity heat flux range    = %6.2lf ~ %6.2lf J/cm2-sec(%6.2lf ~ %6.2lf Btu/in2-sec)\n",
              flux.low, flux.high, flux.low * 0.00612, flux.high * 0.00612);
  if (coolant)
    vLogMessage(files, 1,
                "   25111 : Cool channel heat flux range   = %6.2lf ~ %6.2lf J/cm2-sec(%6.2lf ~ %6.2lf Btu/in2-sec)\n",
                channelFlux.low, channelFlux.high, channelFlux.low * 0.00612, channelFlux.high * 0.00612);
  vLogMessage(files, 1, "%s", rule);
  vLogMessage(files, 2, "</b>\n");
}

// Collects one row per part triangle, runner and connector and puts them in input file order. In
// the surface build m.nodeMouldTemperature must already be filled, because the connectors read
// their wall from it.
TemperatureProfiles temperatureProfiles(const CoolCycleModel& m, const CoolNodeResults& r) {
  struct Row {
    int position;
    bool connector;
    std::array<double, 2> wallCelsius, partKelvin;
  };
  const bool two = m.twoSided();
  // The wall is held in single precision; the offset is taken in the same precision, so that a
  // wall stored as 333.15 K is written as 60 °C and not as 59.999994.
  auto celsius = [&m](int equation) {
    return static_cast<double>(m.wallTemperature[ix(equation)] - static_cast<float>(kKelvinOffset));
  };
  std::vector<Row> rows;
  for (int e = 0; e < m.elementCount(); ++e) {
    const int kind = m.elementKind[ix(e)];
    // Channels, cooling surfaces and the mould exterior get no row in the profiles.
    if (kind != kPartTriangle && kind != kRunner) continue;
    const int q = m.elementEquation[ix(e)];
    const int q2 = two && kind == kPartTriangle ? m.elementSecondEquation[ix(e)] : q;
    const double p1 = m.elementEjectTemperature[ix(e)];
    // For a runner the second eject temperature repeats the first, so both entries of its row
    // agree.
    const double p2 = two ? m.elementSecondEjectTemperature[ix(e)] : p1;
    rows.push_back({m.elementFilePosition[ix(e)], false, {celsius(q), celsius(q2)}, {p1, p2}});
  }
  // A connector takes the mean of its two nodes' mould and part temperatures on both faces, its
  // wall held in single precision like every other.
  const size_t N = r.mouldTemperature.size();
  // Takes vectors of either precision. The check against v.size() is separate from N because
  // nodeMouldTemperature is a different vector from the one N was measured on.
  auto nodeMean = [N](const auto& v, const std::array<int, 2>& nodes) {
    double s = 0;
    for (int node : nodes) s += node >= 1 && ix(node) < N && ix(node) < v.size() ? static_cast<double>(v[ix(node)]) : 0.0;
    return s / 2;
  };
  for (size_t c = 0; c < m.connectorNodes.size(); ++c) {
    const double wall =
        two ? nodeMean(m.nodeMouldTemperature, m.connectorNodes[c])
            : static_cast<double>(static_cast<float>(nodeMean(r.mouldTemperature, m.connectorNodes[c]) + kKelvinOffset) -
                                  static_cast<float>(kKelvinOffset));
    // The node results are in °C, while this column is in kelvin, so the offset goes back on.
    const double part = nodeMean(r.partTemperature, m.connectorNodes[c]) + kKelvinOffset;
    rows.push_back({m.connectorFilePosition[c], true, {wall, wall}, {part, part}});
  }
  // Elements and connectors were gathered in two runs, and sorting by position interleaves them
  // again. A stable sort leaves rows with equal positions in the order they were added, elements
  // before connectors.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.position < b.position; });
  TemperatureProfiles p;
  for (const Row& row : rows) {
    p.position.push_back(row.position);
    p.connector.push_back(row.connector);
    p.wallCelsius.push_back(row.wallCelsius);
    p.partKelvin.push_back(row.partKelvin);
  }
  return p;
}

// The order of the calls matters: eject temperatures and fluxes must be final before
// coolNodeResults averages them, and the node mould temperatures must exist before
// temperatureProfiles runs.
void vWriteCoolResults(CoolCycleModel& m, MessageFiles& files) {
  const int N = iResultNodeCount(m);
  const bool two = m.twoSided();
  vPartTemperatureAtEject(m, files);
  // The shell build smooths the eject temperatures and fluxes over the nodes; the surface build
  // keeps each element's own.
  const int passes = two ? 0 : kSmoothingPasses;
  for (int pass = 0; pass < passes; ++pass) vSmoothEjectTemperature(m, N);
  // Also sets channelHeatRate, from which the summary later derives the heat removed.
  vElementHeatFlux(m);
  for (int pass = 0; pass < passes; ++pass) vSmoothHeatFlux(m, N);
  const CoolNodeResults r = coolNodeResults(m);
  if (two) {
    // The mean of the node's two faces, held like every wall in single precision in K with the
    // offset taken in the same precision: a node of one element gives that element's walls.
    m.nodeMouldTemperature.assign(ix(N) + 1, 0.0f);
    for (int k = 1; k <= N; ++k) {
      if (!r.visited[ix(k)]) continue;
      // The face temperatures were already shifted to °C, so they return to kelvin first; rounding
      // to float has to happen on the kelvin value to match how the walls are stored.
      const double kelvin = (r.faceTemperature[0][ix(k)] + r.faceTemperature[1][ix(k)]) / 2 + kKelvinOffset;
      m.nodeMouldTemperature[ix(k)] = static_cast<float>(kelvin) - static_cast<float>(kKelvinOffset);
    }
  }
  vWriteCoolResultFile(files, m.resultsPath, sCoolResultsText(m, r, sLocalDateTime()));
  // The summary is printed only for a converged outer iteration; the three files are written
  // either way.
  if (m.outerConverged == 1) vCoolResultsSummary(m, r, files);

  const TemperatureProfiles p = temperatureProfiles(m, r);
  std::vector<WallTemperatureRecord> wall;
  std::vector<CoolingPartTemperatureRecord> part;
  // The profile vectors run in parallel, so one index picks the same row in each. Both files
  // therefore list the same positions in the same order.
  for (size_t i = 0; i < p.position.size(); ++i) {
    wall.push_back({p.position[i], p.wallCelsius[i][0], p.wallCelsius[i][1], p.connector[i]});
    part.push_back({p.position[i], p.partKelvin[i][0], p.partKelvin[i][1]});
  }
  // In the shell build both entries of each row are equal, so the one-value form drops nothing.
  const WallTemperatureRow wallRow = two ? WallTemperatureRow::TopAndBottom : WallTemperatureRow::OneValue;
  const CoolingTemperatureRow partRow = two ? CoolingTemperatureRow::TopAndBottom : CoolingTemperatureRow::OneValue;
  vWriteCoolResultFile(files, m.wallTemperaturePath, sWallTemperatureText(wall, wallRow));
  vWriteCoolResultFile(files, m.partTemperaturePath, sCoolingPartTemperatureText(part, partRow));
}
