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
constexpr int kSmoothingPasses = 5;

int iNodesOf(int kind) { return bTriangleKind(kind) ? 3 : 2; }

struct EjectTemperature {
  double value = 0;
  bool stepBoundReached = false;
};

// Section mean of a part triangle or runner after the cooling time.
EjectTemperature ejectTemperature(const CoolCycleModel& m, int e) {
  const bool runner = m.elementKind[ix(e)] == kRunner;
  const double lower = std::min(m.coolantTemperature, m.ambientTemperature);
  const double wall = std::clamp(static_cast<double>(m.relaxedWallTemperature[ix(m.elementEquation[ix(e)])]), lower,
                                 std::max(lower, m.meltTemperature));
  const double dx = m.elementSize[ix(e)] / (m.halfGridPoints - 1);
  const double alpha = m.polymerConductivity / (m.polymerHeatCapacity * m.polymerDensity);
  const double dt = dx * dx / (4 * alpha);
  const double F = dt * alpha / (dx * dx);
  ThroughThicknessProfile p(m.halfGridPoints, m.elementFluidTemperature[ix(e)]);
  EjectTemperature r;
  for (long steps = 0; static_cast<double>(steps) * dt < m.coolingTime; ++steps) {
    if (steps == kTransientStepBound) {
      r.stepBoundReached = true;
      break;
    }
    if (runner)
      vRunnerTimeStep(p, F, wall);
    else
      vPartTimeStep(p, F, wall);
  }
  r.value = runner ? dCylinderMean(p) : dPlateMean(p);
  return r;
}

// Node mean of one element field, then each element the mean of its nodes: the scatter in
// element order, so the sums do not depend on the thread count.
template <class Take, class Value>
void vSmoothOverNodes(const CoolCycleModel& m, int nodeCount, std::vector<float>& field, Take takes, Value index) {
  std::vector<double> sum(ix(nodeCount) + 1, 0.0), count(ix(nodeCount) + 1, 1e-20);
  const int E = m.elementCount();
  for (int e = 0; e < E; ++e) {
    const int kind = m.elementKind[ix(e)];
    if (!takes(kind)) continue;
    const double v = field[ix(index(e))];
    for (int k = 0; k < iNodesOf(kind); ++k) {
      const int node = m.elementNodes[ix(e)][ix(k)];
      sum[ix(node)] += v;
      count[ix(node)] += 1;
    }
  }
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

int iResultNodeCount(const CoolCycleModel& m) {
  return m.partNodeCount + m.channelNodeCount + m.coolingSurfaceNodeCount;
}

void vPartTemperatureAtEject(CoolCycleModel& m, MessageFiles& files) {
  const int E = m.elementCount();
  m.elementEjectTemperature.assign(ix(E), 0.0f);
  std::vector<EjectTemperature> eject(ix(E));
#pragma omp parallel for schedule(dynamic, 16) num_threads(std::max(1, m.threads))
  for (int e = 0; e < E; ++e) {
    const int kind = m.elementKind[ix(e)];
    if (kind == kPartTriangle || kind == kRunner) eject[ix(e)] = ejectTemperature(m, e);
    else if (kind == kCoolingSurface || kind == kChannel) eject[ix(e)].value = m.elementFluidTemperature[ix(e)];
  }
  bool bounded = false;
  for (int e = 0; e < E; ++e) {
    m.elementEjectTemperature[ix(e)] = static_cast<float>(eject[ix(e)].value);
    bounded = bounded || eject[ix(e)].stepBoundReached;
  }
  if (bounded)
    vLogMessage(files, 1, " ** Warning **  The part temperature at ejection stopped after %ld time steps\n",
                kTransientStepBound);
}

void vSmoothEjectTemperature(CoolCycleModel& m, int nodeCount) {
  vSmoothOverNodes(
      m, nodeCount, m.elementEjectTemperature, [](int kind) { return kind == kPartTriangle || kind == kRunner; },
      [](int e) { return e; });
  for (int e = 0; e < m.elementCount(); ++e)
    if (m.elementKind[ix(e)] == kCoolingSurface) m.elementEjectTemperature[ix(e)] = m.elementFluidTemperature[ix(e)];
}

void vElementHeatFlux(CoolCycleModel& m) {
  m.equationHeatFlux.assign(m.wallTemperature.size(), 0.0f);
  m.channelHeatRate = 0;
  for (int e = 0; e < m.elementCount(); ++e) {
    const int kind = m.elementKind[ix(e)];
    const size_t q = ix(m.elementEquation[ix(e)]);
    const double t = m.wallTemperature[q];
    if (kind == kMouldExterior) {
      m.equationHeatFlux[q] = static_cast<float>((t - m.ambientTemperature) * 50000);
      continue;
    }
    const double flux = (t - m.elementFluidTemperature[ix(e)]) * m.elementFilmCoefficient[ix(e)];
    m.equationHeatFlux[q] = static_cast<float>(flux);
    if (kind == kChannel) m.channelHeatRate += m.elementLength[ix(e)] * 2 * M_PI * m.elementSize[ix(e)] * flux;
  }
}

void vSmoothHeatFlux(CoolCycleModel& m, int nodeCount) {
  vSmoothOverNodes(
      m, nodeCount, m.equationHeatFlux,
      [](int kind) { return kind == kPartTriangle || kind == kCoolingSurface || kind == kRunner; },
      [&m](int e) { return m.elementEquation[ix(e)]; });
}

CoolNodeResults coolNodeResults(const CoolCycleModel& m) {
  const int N = iResultNodeCount(m);
  std::vector<double> surface(ix(N) + 1, 0.0), volume(ix(N) + 1, 0.0), time(ix(N) + 1, 0.0),
      part(ix(N) + 1, 0.0), mould(ix(N) + 1, 0.0), flux(ix(N) + 1, 0.0);
  CoolNodeResults r;
  r.visited.assign(ix(N) + 1, false);
  for (int e = 0; e < m.elementCount(); ++e) {
    const int kind = m.elementKind[ix(e)];
    if (kind == kMouldExterior) continue;
    const double L = m.elementLength[ix(e)];
    const double size = m.elementSize[ix(e)];
    double a = 0, v = 0;
    if (kind == kPartTriangle) {
      a = L;
      v = L * size;
    } else if (kind == kCoolingSurface) {
      a = v = L;
    } else {
      a = L * 2 * M_PI * size;
      v = L * M_PI * size * size;
    }
    const size_t q = ix(m.elementEquation[ix(e)]);
    const double ct = m.elementCoolingTime.empty() ? 0.0 : m.elementCoolingTime[ix(e)];
    for (int k = 0; k < iNodesOf(kind); ++k) {
      const int node = m.elementNodes[ix(e)][ix(k)];
      if (node < 1 || node > N) continue;
      const size_t n = ix(node);
      r.visited[n] = true;
      surface[n] += a;
      volume[n] += v;
      time[n] += a * ct;
      part[n] += v * m.elementEjectTemperature[ix(e)];
      mould[n] += a * m.wallTemperature[q];
      flux[n] += a * m.equationHeatFlux[q];
    }
  }
  r.coolingTime.assign(ix(N) + 1, 0.0);
  r.partTemperature = r.mouldTemperature = r.heatFlux = r.coolingTime;
  for (int k = 1; k <= N; ++k) {
    const size_t n = ix(k);
    if (!r.visited[n]) continue;
    double c = surface[n] > 0 ? time[n] / surface[n] : 0.0;
    if (m.coolingControlMode == 1) {
      if (c > 1.2 * m.coolingTime) c = m.coolingTime;
    } else {
      c = k <= m.partNodeCount ? m.coolingTime : 0.0;
    }
    r.coolingTime[n] = c;
    r.partTemperature[n] = (volume[n] > 0 ? part[n] / volume[n] : 0.0) - kKelvinOffset;
    r.mouldTemperature[n] = (surface[n] > 0 ? mould[n] / surface[n] : 0.0) - kKelvinOffset;
    r.heatFlux[n] = (surface[n] > 0 ? flux[n] / surface[n] : 0.0) * 1e-7;
  }
  return r;
}

std::string sCoolResultsText(const CoolCycleModel& m, const CoolNodeResults& r, const std::string& dateTime) {
  const long N = iResultNodeCount(m);
  std::string t = sGrammarHead({HeadForm::Results, "COOL/Varid3U Cooling Results File", dateTime, m.basePath});
  t += sStyleBlock(1);
  GrammarBlock block{"Cool_ResultsStr", CountLineForm::Results, ItemLineForm::Results, N, 1,
                     {{23001, 1, "0101", 0}, {23002, 1, "0101", 0}, {23007, 1, "0101", 0}, {23008, 1, "0101", 0}}};
  t += sBlockHead(block);
  for (int k = 1; k <= N; ++k) {
    const size_t n = ix(k);
    t += strFormat("%8d %12.4lf %12.4lf %12.4lf %12.4lf\n", k, r.coolingTime[n], r.partTemperature[n],
                   r.mouldTemperature[n], r.heatFlux[n]);
  }
  t += kBlockEnd;
  return t;
}

void vCoolResultsSummary(const CoolCycleModel& m, const CoolNodeResults& r, MessageFiles& files) {
  struct Range {
    double sum = 0, low = 1e20, high = -1e20;
    int count = 0;
    void add(double v) {
      sum += v;
      ++count;
      if (v < low) low = v;
      if (v >= high) high = v;
    }
    double mean() const { return count > 0 ? sum / count : 0.0; }
  };
  Range time, part, mould, flux, channelFlux;
  const int N = iResultNodeCount(m);
  for (int k = 1; k <= N; ++k) {
    const size_t n = ix(k);
    if (k <= m.partNodeCount) {
      time.add(r.coolingTime[n]);
      part.add(r.partTemperature[n]);
      mould.add(r.mouldTemperature[n]);
      flux.add(r.heatFlux[n]);
    } else {
      channelFlux.add(r.heatFlux[n]);
    }
  }
  const double heat = (m.partNodeCount > 0 ? time.sum / m.partNodeCount : 0.0) * m.channelHeatRate / 1e7;
  const char* rule = " ---------------------------------------------------------------------\n";
  auto F = [](double c) { return c * 1.8 + 32; };
  vLogMessage(files, 2, "<br>\n");
  vLogMessage(files, 2, "<b>\n");
  vLogMessage(files, 1, "\n Cooling stage results summary : \n");
  vLogMessage(files, 1, "%s", rule);
  vLogMessage(files, 1, "   Heat removed from cooling channel      = %6.2lf J (%6.2le Btu)\n", heat, heat * 9.48e-4);
  vLogMessage(files, 1, "   25101 : Averaged part cooling time    = %6.2lf sec\n", time.mean());
  vLogMessage(files, 1, "   25102 : Averaged part temp.            = %6.2lf oC(%6.2lf oF)\n", part.mean(), F(part.mean()));
  vLogMessage(files, 1, "   25103 : Averaged mold cavity temp.     = %6.2lf oC(%6.2lf oF)\n", mould.mean(),
              F(mould.mean()));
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

TemperatureProfiles temperatureProfiles(const CoolCycleModel& m, const CoolNodeResults& r) {
  struct Row {
    int position;
    double wallCelsius, partKelvin;
  };
  std::vector<Row> rows;
  for (int e = 0; e < m.elementCount(); ++e) {
    const int kind = m.elementKind[ix(e)];
    if (kind != kPartTriangle && kind != kRunner) continue;
    // The wall is held in single precision; the offset is taken in the same precision, so that a
    // wall stored as 333.15 K is written as 60 °C and not as 59.999994.
    rows.push_back({m.elementFilePosition[ix(e)],
                    static_cast<double>(m.wallTemperature[ix(m.elementEquation[ix(e)])] - static_cast<float>(kKelvinOffset)),
                    static_cast<double>(m.elementEjectTemperature[ix(e)])});
  }
  // A connector takes the mean of its two nodes' mould and part temperatures, its wall held in
  // single precision like every other.
  const size_t N = r.mouldTemperature.size();
  auto nodeMean = [N](const std::vector<double>& v, const std::array<int, 2>& nodes) {
    double s = 0;
    for (int node : nodes) s += node >= 1 && ix(node) < N ? v[ix(node)] : 0.0;
    return s / 2;
  };
  for (size_t c = 0; c < m.connectorNodes.size(); ++c)
    rows.push_back({m.connectorFilePosition[c],
                    static_cast<double>(static_cast<float>(nodeMean(r.mouldTemperature, m.connectorNodes[c]) + kKelvinOffset) -
                                        static_cast<float>(kKelvinOffset)),
                    nodeMean(r.partTemperature, m.connectorNodes[c]) + kKelvinOffset});
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.position < b.position; });
  TemperatureProfiles p;
  for (const Row& row : rows) {
    p.position.push_back(row.position);
    p.wallCelsius.push_back(row.wallCelsius);
    p.partKelvin.push_back(row.partKelvin);
  }
  return p;
}

void vWriteCoolResults(CoolCycleModel& m, MessageFiles& files) {
  const int N = iResultNodeCount(m);
  vPartTemperatureAtEject(m, files);
  for (int pass = 0; pass < kSmoothingPasses; ++pass) vSmoothEjectTemperature(m, N);
  vElementHeatFlux(m);
  for (int pass = 0; pass < kSmoothingPasses; ++pass) vSmoothHeatFlux(m, N);
  const CoolNodeResults r = coolNodeResults(m);
  vWriteCoolResultFile(files, m.resultsPath, sCoolResultsText(m, r, sLocalDateTime()));
  if (m.outerConverged == 1) vCoolResultsSummary(m, r, files);

  const TemperatureProfiles p = temperatureProfiles(m, r);
  std::vector<WallTemperatureRecord> wall;
  std::vector<CoolingPartTemperatureRecord> part;
  for (size_t i = 0; i < p.position.size(); ++i) {
    wall.push_back({p.position[i], p.wallCelsius[i], p.wallCelsius[i]});
    part.push_back({p.position[i], p.partKelvin[i], p.partKelvin[i]});
  }
  vWriteCoolResultFile(files, m.wallTemperaturePath, sWallTemperatureText(wall, WallTemperatureRow::OneValue));
  vWriteCoolResultFile(files, m.partTemperaturePath,
                       sCoolingPartTemperatureText(part, CoolingTemperatureRow::OneValue));
}
