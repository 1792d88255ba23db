// Writers of the packing results, part-temperature and element-state files.
#include "results/pack_results.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "format.h"
#include "message.h"
#include "part_temperature_file.h"
#include "platform.h"
#include "results/history_files.h"
#include "results/result_text.h"
#include "results/result_values.h"
#include "results/specific_volume.h"
#include "results_grammar.h"

namespace {

// The volume an element shares with each of its nodes: a third of a triangle's volume, half
// of a cylinder of diameter `thickness` for a two-node element; 0 for connectors and links.
double dNodeShare(const MeshModel& m, int e) {
  // The sign test comes first because connectors and links may also have two nodes and would
  // otherwise be given a cylinder's volume.
  if (m.elementType[e] < 0) return 0.0;
  // Here elementSize is an area, and in the two-node formula below it is a length. A triangle of
  // area 3 and thickness 0.2 gives each corner 0.2; a two-node element of diameter 0.4 and length
  // 10 gives each end about 0.63, half its volume of 1.26.
  if (m.node3[e] > 0) return m.elementSize[e] * m.thickness[e] / 3.0;
  return std::numbers::pi / 8.0 * m.thickness[e] * m.thickness[e] * m.elementSize[e];
}

}  // namespace

void vSmoothResidualStress(FillRun& run) {
  const int n = run.state.activeNodeCount;
  SolutionFields& f = run.fields;
  const MeshModel& m = run.mesh;
  double volumeSum = 0.0;
  for (int i = 1; i <= n; ++i) volumeSum += f.nodeVolume[i];
  const double meanVolume = n > 0 ? volumeSum / n : 0.0;
  // The mean is taken before any replacement, so repaired entries do not shift it. This runs even
  // when residual stress is off, so later readers of nodeVolume see the repaired values in either
  // case.
  for (int i = 1; i <= n; ++i)
    if (f.nodeVolume[i] < 1e-12) f.nodeVolume[i] = meanVolume;
  // Clearing before the early return leaves zeros, not stale values, for the results file and its
  // maximum.
  std::fill(f.nodalResidualStress.begin(), f.nodalResidualStress.end(), 0.0f);
  if (run.process.residualStress != 1) return;

  const ResidualStressFields& rs = run.stress;
  const int elements = m.elementCount;
  // Adds one element's part to a node, already divided by the node's volume, so the sum over its
  // elements is a volume-weighted mean. The guard avoids a division by zero: activeVolume is not
  // repaired above, and nodeVolume stays 0 if the mean itself is 0.
  auto add = [&](int node, double amount, double volume) {
    if (volume > 0.0) f.nodalResidualStress[node] = static_cast<float>(f.nodalResidualStress[node] + amount / volume);
  };
  for (int e = 1; e <= elements; ++e) {
    if (m.elementType[e] < 0) continue;  // connectors and links hold no melt of their own
    int nodes[3];
    const int count = iElementNodes(m, e, nodes);
    for (int i = 0; i < count; ++i) {
      // A triangle hands on the mean of its two resultants, weighted against the full node volume;
      // a two-node element has its first resultant only, weighted against activeVolume.
      if (count == 3)
        add(nodes[i], (rs.stressResultant1[e] + rs.stressResultant2[e]) / 2.0 * dNodeShare(m, e), f.nodeVolume[nodes[i]]);
      else
        add(nodes[i], rs.stressResultant1[e] * dNodeShare(m, e), f.activeVolume[nodes[i]]);
    }
  }
  for (int pass = 0; pass < 3; ++pass) {
    // All element means are stored before the node field is cleared, so a pass reads only the
    // previous field and does not depend on element order.
    for (int e = 1; e <= elements; ++e)
      f.elementScratch[e] = dElementMean(m, e, [&](int node) { return static_cast<double>(f.nodalResidualStress[node]); });
    std::fill(f.nodalResidualStress.begin() + 1, f.nodalResidualStress.begin() + 1 + n, 0.0f);
    // Links are not skipped here, but their share of 0 adds nothing, so a node held only by links
    // ends at 0.
    for (int e = 1; e <= elements; ++e) {
      int nodes[3];
      const int count = iElementNodes(m, e, nodes);
      for (int i = 0; i < count; ++i) add(nodes[i], f.elementScratch[e] * dNodeShare(m, e), f.nodeVolume[nodes[i]]);
    }
  }
}

PackResultsStatistics vWritePackResultsFile(FillRun& run) {
  const int n = run.state.activeNodeCount;
  SolutionFields& f = run.fields;
  const ResultHistory& h = run.history;
  const int style = run.settings.modelStyle;

  GrammarBlock block{"Pack_ResultsStr", CountLineForm::Results, ItemLineForm::Results, n, 1, {}};
  // The order of these codes must match the columns of the row format below: eleven items after
  // the node number.
  for (int code : {22015, 22022, 22023, 22024, 22016, 22017, 22018, 22003, 22004, 22013, 22009})
    block.items.push_back({code});
  std::string t = sGrammarHead({HeadForm::Results,
                                style == 1 ? "FILLHOLD/Varid3U Packing Results File"
                                           : "FILLHOLD/Surface PAcking Results File",
                                sLocalDateTime(), run.settings.baseName});
  t += sStyleBlock(style);
  t += sBlockHead(block);

  PackResultsStatistics s;
  const bool twoMaterial = run.process.twoMaterial == 1;
  for (int j = 1; j <= n; ++j) {
    // Pressure is looked up by equation number, while the other hold-end arrays are indexed by
    // node.
    const double pressure = h.holdEndPressure[f.equationIndex[j]];
    const double share = twoMaterial ? f.thicknessMean[j] : 1.0;
    // The reference volume depends on the node's material share, so it is computed per node; a
    // single-material run uses a share of 1.
    const double reference =
        dMixtureSpecificVolume(run, share, kShrinkageReferencePressure, kShrinkageReferenceTemperature);
    // Shrinkage combines the hold-end pressure with the present bulk temperature. With v = 1.05
    // and a reference of 1.00 the column shows 4.76 %; a node denser than the reference gives a
    // negative value.
    const double v = dMixtureSpecificVolume(run, share, pressure, f.bulkTemperature[j]);
    if (f.frozenFraction[j] > 0.999f) f.frozenFraction[j] = 1.0f;
    // Stresses and pressures are held in dyn/cm², so dividing by 1e7 gives MPa: 2.5e8 becomes 25.
    t += strFormat("%8d %le %le %le %le %le %le %le %le %le %le %le\n", j, pressure / 1e7,
                   h.holdEndCentralTemperature[j] - kKelvinOffset, h.holdEndAverageTemperature[j] - kKelvinOffset,
                   h.holdEndBulkTemperature[j] - kKelvinOffset, static_cast<double>(h.holdEndShearStress[j]) / 1e7,
                   static_cast<double>(h.holdEndShearRate[j]), (v - reference) / v * 100.0,
                   f.centralTemperature[j] - kKelvinOffset, f.averageTemperature[j] - kKelvinOffset,
                   static_cast<double>(f.frozenFraction[j]), static_cast<double>(f.nodalResidualStress[j]) / 1e7);
    // The maxima stay in solver units (K, dyn/cm²); vWritePackSummary converts them. Temperatures
    // and residual stress are the present ones, shear stress and shear rate those of the hold end.
    s.maxCentralTemperature = std::max(s.maxCentralTemperature, static_cast<double>(f.centralTemperature[j]));
    s.maxAverageTemperature = std::max(s.maxAverageTemperature, static_cast<double>(f.averageTemperature[j]));
    s.maxShearStress = std::max(s.maxShearStress, static_cast<double>(h.holdEndShearStress[j]));
    s.maxShearRate = std::max(s.maxShearRate, static_cast<double>(h.holdEndShearRate[j]));
    s.maxResidualStress = std::max(s.maxResidualStress, static_cast<double>(f.nodalResidualStress[j]));
  }
  t += kBlockEnd;
  vWriteResultText(run, run.settings.packResultsPath, "w", t);
  return s;
}

void vWritePackSummary(FillRun& run, const PackResultsStatistics& s) {
  RunSettings& r = run.settings;
  vLogMessage(r, 2, "<br>\n");
  vLogMessage(r, 2, "<b>\n");
  vLogMessage(r, 1, "\n Post-filling stage results summary : \n\n");
  vLogMessage(r, 1, "%s", kSummaryRule.c_str());
  // The Kelvin offset is removed before dFahrenheit, which is given degrees Celsius.
  vLogMessage(r, 1, "   25002 : Max. central temperature(post-filling end)= %6.2lf oC  (%6.2lf oF)\n",
              s.maxCentralTemperature - kKelvinOffset, dFahrenheit(s.maxCentralTemperature - kKelvinOffset));
  vLogMessage(r, 1, "   25003 : Max. average temperature(post-filling end)= %6.2lf oC  (%6.2lf oF)\n",
              s.maxAverageTemperature - kKelvinOffset, dFahrenheit(s.maxAverageTemperature - kKelvinOffset));
  vLogMessage(r, 1, "   25006 : Max. shear stress(packing end)            = %6.2lf Mpa (%6.2lf psi)\n",
              s.maxShearStress / 1e7, s.maxShearStress / 1e7 * kPsiPerMPa);
  vLogMessage(r, 1, "   25007 : Max. shear rate(packing end)              = %le 1/sec\n", s.maxShearRate);
  vLogMessage(r, 1, "   25011 : Max. residual stress(post-filling end)    = %6.2lf Mpa (%6.2lf psi)\n",
              s.maxResidualStress / 1e7, s.maxResidualStress / 1e7 * kPsiPerMPa);
  vLogMessage(r, 1, "%s", kSummaryRule.c_str());
  vLogMessage(r, 2, "</b>\n");
}

void vWritePartTemperatureFile(FillRun& run) {
  const MeshModel& m = run.mesh;
  const SolutionFields& f = run.fields;
  // A negative count is clamped to 0, since converted to size_t it would ask for an enormous
  // array.
  std::vector<double> temperature(static_cast<size_t>(std::max(m.partElementCount, 0)));
  for (int e = 1; e <= m.partElementCount; ++e)
    temperature[static_cast<size_t>(e - 1)] =
        dElementMean(m, e, [&](int node) { return static_cast<double>(f.bulkTemperature[node]); });
  // The values are checked before the file is opened. Element e sits in slot e - 1, which matches
  // the numbering the check uses in its message.
  vCheckResultValues(run, run.settings.partTemperaturePath, "element", "part temperature", temperature);
  vResultFileWritten(run, bWritePartTemperature(run.settings.partTemperaturePath, temperature),
                     run.settings.partTemperaturePath);
}

void vWriteElementStateFile(FillRun& run) {
  const MeshModel& m = run.mesh;
  const SolutionFields& f = run.fields;
  const ResultHistory& h = run.history;
  std::string t;
  for (int e = 1; e <= m.partElementCount; ++e) {
    const double temperature = dElementMean(m, e, [&](int node) { return h.holdEndAverageTemperature[node]; });
    const double pressure = dElementMean(m, e, [&](int node) { return h.holdEndPressure[f.equationIndex[node]]; });
    const double share = dElementMean(m, e, [&](int node) { return static_cast<double>(f.thicknessMean[node]); });
    // A mean share of exactly 0.5 counts as material 2; corner shares of 0.4, 0.6 and 0.8 average
    // 0.6 and select material 1.
    const int material = share > 0.5 ? 1 : 2;
    // An element exactly at the transition temperature counts as solid and keeps its pressure.
    const bool solid = temperature <= run.material.transitionTemperature[material][1];
    t += strFormat("%d %le %le\n", e, temperature, solid ? pressure : 0.0);
  }
  // A number that is not finite still stops the run here, although a failed write below only
  // warns.
  vCheckResultText(run, run.settings.elementStatePath, t);
  if (!bWriteWholeFile(run.settings.elementStatePath, t.data(), t.size()))
    vLogMessage(run.settings, 1, "\n ## Warning: element state file '%s' cannot be written \n",
                run.settings.elementStatePath.c_str());
}

void vWritePackResults(FillRun& run) {
  vWriteGlobalHistory(run);
  // The smoothing must come before the results file, which prints nodalResidualStress and takes
  // its maximum for the summary.
  vSmoothResidualStress(run);
  const PackResultsStatistics stats = vWritePackResultsFile(run);
  vWritePackSummary(run, stats);
}

void vWritePartTemperature(FillRun& run) {
  // If this file cannot be written the run stops here, so the element-state file is not attempted.
  vWritePartTemperatureFile(run);
  vWriteElementStateFile(run);
}
