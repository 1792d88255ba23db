/*
 * Turns the solved displacements into the results file and the printed summary. Rows are written
 * per shell node, each reading its values from the solid node in shellToSolidNode, so several rows
 * may repeat one solid node. vWriteSolidWarpResults sets the order: nodal shrinkage first, because
 * the text prints it, then the text, which fills the displacement trackers on the way, then the
 * file, and last the summary from those trackers.
 */
#include "results/solid_results.h"

#include <cmath>
#include <vector>

#include "material/solid_material.h"
#include "message.h"
#include "platform.h"
#include "results_grammar.h"

namespace {

inline size_t at(int i) { return static_cast<size_t>(i); }

constexpr double kMillimetresPerCentimetre = 10.0;
constexpr double kReferencePressure = 1.0e6;      // dyn/cm²
constexpr double kReferenceTemperature = 298.0;   // K
constexpr const char* kNodeLocation = "1108";

// The last field of an item is 0 for the shrinkage code and 1 for the others. The default of 0
// matches none of the codes passed in this file, so the vector sections get 1 throughout.
GrammarBlock blockOf(const char* name, long rows, std::initializer_list<int> codes, int shrinkageCode = 0) {
  GrammarBlock block{name, CountLineForm::WarpageSection, ItemLineForm::Results, rows, 1, {}};
  for (int code : codes) block.items.push_back(GrammarItem{code, 1, kNodeLocation, 0, code == shrinkageCode ? 0 : 1});
  return block;
}

Vec3 nodeVector(const SolidWarpModel& run, const std::vector<double>& field, int node) {
  // Such a node has nodeFirstDof 0; without this return it would read the unused entry 0 and the
  // first two components of another node.
  if (run.nodeDofCount[at(node)] == 0) return {};  // a node of insert cells only: no displacement
  const size_t e = at(run.nodeFirstDof[at(node)]);
  return {field[e], field[e + 1], field[e + 2]};
}

}  // namespace

// Volume-weighted mean over the cells around a node, so cellVolume has to be computed before.
// Insert cells add volume with zero shrinkage and pull an interface node down: 3 cm3 of polymer at
// 0.02 and 1 cm3 of insert give 0.06 / 4 = 0.015.
void vComputeNodalShrinkage(SolidWarpModel& run) {
  const int N = run.solidNodeCount;
  run.nodeShrinkage.assign(at(N) + 1, 0.0);
  std::vector<double> weight(at(N) + 2, 0.0);
  for (int c = 1; c <= run.cellCount; ++c) {
    const int m = run.cellMaterial[at(c)];
    double s = 0.0;
    if (m <= run.polymerMaterialCount) {
      const double g = run.cellFirstKindFraction[at(c)], T = run.cellTemperature[at(c)];
      const int model1 = run.taitCount[at(iMaterialSlot(m, 1))], model2 = run.taitCount[at(iMaterialSlot(m, 2))];
      // Without a second material both densities are equal, the share g cancels out of the mix,
      // and kind 2 is never evaluated.
      const bool second = run.twoMaterial[at(m)] == 1;
      const double rho1ref = dSolidTaitDensity(run, 1, m, kReferencePressure, kReferenceTemperature, model1);
      const double rho2ref =
          second ? dSolidTaitDensity(run, 2, m, kReferencePressure, kReferenceTemperature, model2) : rho1ref;
      const double rho1 = dSolidTaitDensity(run, 1, m, kReferencePressure, T, model1);
      const double rho2 = second ? dSolidTaitDensity(run, 2, m, kReferencePressure, T, model2) : rho1;
      // The share weights the densities, and the mix is then inverted to a specific volume. With g
      // = 0.25, rho1 = 0.8 and rho2 = 1.2 the density is 1.1 and the volume about 0.909.
      const double vref = 1.0 / ((1.0 - g) * rho2ref + g * rho1ref);
      const double v = 1.0 / ((1.0 - g) * rho2 + g * rho1);
      s = std::cbrt(v) * ((v - vref) / v) * (1.0 / 3.0);
    }
    const double volume = run.cellVolume[at(c)];
    for (int k = 0; k < run.nodesPerCell[at(c)]; ++k) {
      const size_t node = at(run.cellNodes[at(k)][at(c)]);
      run.nodeShrinkage[node] += volume * s;
      weight[node] += volume;
    }
  }
  // A node that belongs to no cell has weight 0 and is given 0 instead of a division by zero.
  for (int i = 1; i <= N; ++i) run.nodeShrinkage[at(i)] = weight[at(i)] > 0.0 ? run.nodeShrinkage[at(i)] / weight[at(i)] : 0.0;
}

std::string sSolidWarpResultsText(const SolidWarpModel& run, const std::string& dateTime, WarpSummaryTrackers& trackers) {
  const int G = run.shellNodeCount;
  const double mm = kMillimetresPerCentimetre;
  const bool inMould = run.residualStressPass == 1;
  std::string t;
  t.reserve(static_cast<size_t>(G) * 200 + 4096);
  t += sGrammarHead({HeadForm::Results, "WARP/Varid3U Warpage Results File", dateTime, run.names.basePath});
  t += sStyleBlock(1, inMould ? "1" : "0");

  t += sBlockHead(blockOf("Warp_ResultsStr", G, {24001, 24002, 24003, 24005, 24004}, 24004));
  static constexpr const char* kFirstLeads[] = {"  ", "   ", "   ", "   ", "   "};
  // Resets whatever the caller's object held, so the summary covers this text alone.
  trackers = WarpSummaryTrackers{};
  for (int k = 1; k <= G; ++k) {
    const int n = run.shellToSolidNode[at(k)];
    const Vec3 d = nodeVector(run, run.displacement, n);
    const double length = norm(d);
    // The trackers take the values in cm, before the factor 10 that the rows apply.
    vTrackWarpDisplacement(trackers, d, length);
    const double values[] = {d.x * mm, d.y * mm, d.z * mm, length * mm, run.nodeShrinkage[at(n)] * mm};
    vAppendWarpRow(t, k, 0, values, kFirstLeads);
  }
  t += kBlockEnd;

  const auto vectorSection = [&](const char* name, int code, auto vectorOf) {
    // The length takes code + 4, not code + 3: for 24301 the columns are 24301, 24302, 24303 and
    // 24305, the same pattern as 24001, 24002, 24003 and 24005 above.
    t += sBlockHead(blockOf(name, G, {code, code + 1, code + 2, code + 4}));
    for (int k = 1; k <= G; ++k) {
      const Vec3 d = vectorOf(run.shellToSolidNode[at(k)]);
      const double values[] = {d.x * mm, d.y * mm, d.z * mm, norm(d) * mm};
      vAppendWarpRow(t, k, 0, values, kWarpVectorRowLeads);
    }
    t += kBlockEnd;
  };
  // Without a valid stress profile this section is left out entirely, and the style block above
  // carries "0" to match.
  if (inMould)
    vectorSection("Warp_Residual_ResultsStr", 24301, [&](int n) { return nodeVector(run, run.inMoldDisplacement, n); });
  // The thermal part is the total less the in-mould part, subtracted by component before the
  // length is taken. A total of (3, 0, 0) and an in-mould part of (0, 4, 0) give the length 5, not
  // a difference of lengths.
  vectorSection("Warp_Thermal_ResultsStr", 24601, [&](int n) {
    return nodeVector(run, run.displacement, n) - nodeVector(run, run.inMoldDisplacement, n);
  });
  return t;
}

void vWriteSolidWarpSummary(MessageFiles& files, const WarpSummaryTrackers& t) {
  vWriteWarpSummaryBlock(files, t,
                         {"   25201 : X direction displacement             = ",
                          "   25202 : Y direction displacement             = ",
                          "   25203 : Z direction displacement             = ",
                          "   25204 : Total       displacement             = "});
}

void vWriteSolidWarpResults(SolidWarpModel& run) {
  vComputeNodalShrinkage(run);
  WarpSummaryTrackers trackers;
  const std::string text = sSolidWarpResultsText(run, sLocalDateTime(), trackers);
  // The text is complete before the file is written, and a failed write goes to vResultFileStop
  // ahead of the summary.
  if (!bWriteWholeFile(run.names.resultsFileName, text.data(), text.size()))
    vResultFileStop(run.files, run.names.resultsFileName);
  vWriteSolidWarpSummary(run.files, trackers);
}
