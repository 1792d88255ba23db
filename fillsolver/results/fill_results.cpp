// Writers of the filling results file, the flow-results file and the filling summary.
#include "results/fill_results.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "flow_results_file.h"
#include "format.h"
#include "message.h"
#include "platform.h"
#include "results/design_advice.h"
#include "results/fill_snapshot.h"
#include "results/history_files.h"
#include "results/result_text.h"
#include "results/result_values.h"
#include "results/specific_volume.h"
#include "results_grammar.h"

namespace {

// Turns the solved node fields into the node table of the filling results file, the
// bulk-temperature file for the cooling solver and the printed summary. The fields are first
// settled in place, then each node becomes one text row and one set of extremes. Rows are
// formatted in blocks, and the blocks' extremes are merged into the statistics that the summary
// and the design advice read. The writers share the run's fields, so their order matters: the
// bulk-temperature file relies on the replacements made while the results file is written.
constexpr double kUsTonPerTonne = 1.102;

// The field changes that every later writer sees.
void vSettleNodeFields(FillRun& run, int n) {
  // Pressure is stored by equation number and the other fields by node number, which is why the
  // second loop goes through equationIndex for the pressure but uses k directly elsewhere.
  SolutionFields& f = run.fields;
  const float mould = static_cast<float>(run.process.mouldTemperature);
  for (int i = 1; i <= n; ++i)
    if (f.pressure[i] < 0.0) f.pressure[i] = 0.0;
  for (int k = 1; k <= n; ++k) {
    // States below 2 count as unfilled here, so a pressure the solver left at such a node is not
    // reported.
    if (f.nodeState[k] < 2) f.pressure[f.equationIndex[k]] = 0.0;
    for (auto* t : {&f.centralTemperature, &f.averageTemperature, &f.bulkTemperature})
      if ((*t)[k] <= 273.0f) (*t)[k] = mould;
    // Rounds an almost solid node up to fully frozen: 0.99995 becomes 1, while 0.9998 stays as it
    // is.
    if (f.frozenFraction[k] > 0.9999f) f.frozenFraction[k] = 1.0f;
  }
}

// The largest and smallest values of s and q into s (the mean is not one of them).
void vTakeExtremes(FillResultsStatistics& s, const FillResultsStatistics& q) {
  // Serves both to add one node to a block and to merge the blocks. A new statistic must be added
  // here as well, or it keeps its starting value in the result. Starting values act as floors:
  // maxShrinkage begins at 0, so a part with only negative shrinkages reports 0.
  s.maxPressure = std::max(s.maxPressure, q.maxPressure);
  s.maxCentralTemperature = std::max(s.maxCentralTemperature, q.maxCentralTemperature);
  s.maxAverageTemperature = std::max(s.maxAverageTemperature, q.maxAverageTemperature);
  s.maxBulkTemperature = std::max(s.maxBulkTemperature, q.maxBulkTemperature);
  s.maxTemperatureRise = std::max(s.maxTemperatureRise, q.maxTemperatureRise);
  s.maxShearStress = std::max(s.maxShearStress, q.maxShearStress);
  s.maxShearRate = std::max(s.maxShearRate, q.maxShearRate);
  s.maxFillTime = std::max(s.maxFillTime, q.maxFillTime);
  s.maxShrinkage = std::max(s.maxShrinkage, q.maxShrinkage);
  s.maxCoolingTime = std::max(s.maxCoolingTime, q.maxCoolingTime);
  s.maxCoolingEndTemperature = std::max(s.maxCoolingEndTemperature, q.maxCoolingEndTemperature);
  s.maxShrinkageIndex = std::max(s.maxShrinkageIndex, q.maxShrinkageIndex);
  s.maxFrontTemperature = std::max(s.maxFrontTemperature, q.maxFrontTemperature);
  s.minFrontTemperature = std::min(s.minFrontTemperature, q.minFrontTemperature);
}

}  // namespace

FillResultsStatistics vWriteFillResultsFile(FillRun& run) {
  const int n = run.state.activeNodeCount;
  // Must come before the rows are built: f refers to the same fields, and the parallel rows only
  // read them.
  vSettleNodeFields(run, n);
  const SolutionFields& f = run.fields;
  const ProcessConditions& p = run.process;
  const bool switchOver = run.history.switchOverSaved == 1;
  const bool twoMaterial = p.twoMaterial == 1;

  GrammarBlock block{"Flow_ResultsStr", CountLineForm::Results, ItemLineForm::Results, n, 1, {}};
  // The order of the codes is the column order of the rows printed below. An item added, moved or
  // made conditional here needs the same change in the row's format calls, under the same
  // condition.
  std::vector<int> codes = {21001, 21002};
  if (switchOver) codes.push_back(21019);
  codes.insert(codes.end(), {21003, 21004, 21005, 21006, 21007, 21008, 21009, 21010, 21016});
  if (twoMaterial) codes.push_back(21011);
  codes.insert(codes.end(), {21025, 21026, 21027});
  for (int code : codes) block.items.push_back({code});

  std::string t = sGrammarHead({HeadForm::Results,
                                std::string("FILLHOLD/") + sModelWord(run.settings.modelStyle) + " Filling Results File",
                                sLocalDateTime(), run.settings.baseName});
  t += sStyleBlock(run.settings.modelStyle);
  t += sBlockHead(block);

  // The node rows are formatted in parallel blocks (vAppendRowsInParallel). The statistics
  // are largest and smallest values, exact in any order; the cooling-time sum runs in node
  // order.
  const double melt = p.meltTemperature[1];
  const double mould = p.mouldTemperature;
  const int blocks = iRowBlocks(run, n);
  // One set of extremes per block, so that blocks running at the same time do not write to the
  // same object.
  std::vector<FillResultsStatistics> partial(static_cast<size_t>(blocks));
  const FillRun& view = run;
  vAppendRowsInParallel(t, n, blocks, [&](int b, int k, std::string& out) {
    const double fillTime = f.nodeFillTime[k];
    const double pressure = dResultNodePressure(view, k);
    const double central = f.centralTemperature[k], average = f.averageTemperature[k], bulk = f.bulkTemperature[k];
    const double front = f.frontTemperature[k];
    const double rise = std::max(bulk - melt, 0.0);
    // With a single material the share is 1, so the mixture volume is asked for the first material
    // alone.
    const double share = twoMaterial ? f.thicknessMean[k] : 1.0;
    const double reference =
        dMixtureSpecificVolume(view, share, kShrinkageReferencePressure, kShrinkageReferenceTemperature);
    const double v = dMixtureSpecificVolume(view, share, pressure, bulk);
    // Relative to the present volume, not to the reference one: v = 1.25 and reference = 1.00 give
    // 0.25 / 1.25 = 0.2, printed as 20 %.
    const double shrinkage = (v - reference) / v;
    const double coolingEnd = view.history.snapshotTemperature[k];
    const double v26 = dMixtureSpecificVolume(view, share, kShrinkageReferencePressure, coolingEnd);
    // A third of the volumetric shrinkage approximates the linear one, and the cube root of the
    // specific volume scales it as a length. With v26 = 1.0 and reference = 0.94 the index is 1 x
    // 0.06 / 3 = 0.02.
    const double shrinkageIndex = std::cbrt(v26) * (v26 - reference) / v26 / 3.0;

    out += strFormat("%8d %le %le ", k, fillTime < 1e-20 ? -0.001 : fillTime, pressure / 1e7);
    if (switchOver) out += strFormat(" %le ", f.switchOverNodePressure[k] / 1e7);
    out += strFormat(" %le %le %le %le %le %le %le %le %le ", central - kKelvinOffset, average - kKelvinOffset,
                     bulk - kKelvinOffset, (f.nodeState[k] < 0 ? mould : front) - kKelvinOffset, rise,
                     static_cast<double>(f.shearStress[k]) / 1e7, static_cast<double>(f.shearRate[k]),
                     shrinkage * 100.0, static_cast<double>(f.frozenFraction[k]));
    if (twoMaterial) out += strFormat(" %5.2lf  ", static_cast<double>(f.thicknessMean[k]));
    out += strFormat(" %le %le %le \n", static_cast<double>(f.coolingTime[k]), coolingEnd - kKelvinOffset,
                     shrinkageIndex);

    FillResultsStatistics one;
    // The statistics take the values in solver units, before the division by 1e7 and the Kelvin
    // offset; their readers convert them again.
    one.maxPressure = pressure;
    one.maxCentralTemperature = central;
    one.maxAverageTemperature = average;
    one.maxBulkTemperature = bulk;
    one.maxTemperatureRise = rise;
    one.maxShearStress = f.shearStress[k];
    one.maxShearRate = f.shearRate[k];
    one.maxFillTime = fillTime;
    one.maxShrinkage = shrinkage;
    one.maxCoolingTime = f.coolingTime[k];
    one.maxCoolingEndTemperature = coolingEnd;
    one.maxShrinkageIndex = shrinkageIndex;
    one.maxFrontTemperature = one.minFrontTemperature = front;
    vTakeExtremes(partial[static_cast<size_t>(b)], one);
  });
  FillResultsStatistics s;
  for (const FillResultsStatistics& q : partial) vTakeExtremes(s, q);
  double coolingSum = 0.0;
  // Floating-point sums depend on the order of addition, so adding per block would let the mean
  // shift with the number of blocks.
  for (int k = 1; k <= n; ++k) coolingSum += f.coolingTime[k];
  // The tiny term avoids 0 / 0 when there are no active nodes and is lost in rounding for one node
  // or more.
  s.meanCoolingTime = coolingSum / (1e-20 + n);
  t += kBlockEnd;
  vWriteResultText(run, run.settings.fillResultsPath, "w", t);
  return s;
}

void vWriteFlowResultsFile(FillRun& run) {
  const int n = run.state.activeNodeCount;
  // A negative count would turn into a huge size in the cast, so it is held at 0. The vector
  // starts at 0 while nodes start at 1: node 1 goes to entry 0.
  std::vector<double> bulk(static_cast<size_t>(std::max(n, 0)));
  for (int k = 1; k <= n; ++k) bulk[static_cast<size_t>(k - 1)] = run.fields.bulkTemperature[k];
  vCheckResultValues(run, run.settings.flowResultsPath, "node", "bulk temperature", bulk);
  vResultFileWritten(run, bWriteFlowResults(run.settings.flowResultsPath, bulk), run.settings.flowResultsPath);
}

void vWriteFillSummary(FillRun& run, const FillResultsStatistics& s) {
  // Clamp forces up to the first step beyond 98 % of the filling time: the pressure peak of
  // the last 2 % does not count.
  const ResultHistory& h = run.history;
  const int steps = run.state.stepCount;
  int last = steps;
  for (int i = 1; i <= steps; ++i) {
    // The step that crosses the limit is itself included. For a filling time of 2.0 s the limit is
    // 1.96 s, so times 1.90, 1.95, 1.97, 2.00 give last = 3. If no step passes the limit, all
    // steps count.
    if (h.historyTime[i] > 0.98 * s.maxFillTime) {
      last = i;
      break;
    }
  }
  double clamp[3] = {0.0, 0.0, 0.0};
  const std::vector<float>* series[3] = {&h.historyClampX, &h.historyClampY, &h.historyClampZ};
  for (int axis = 0; axis < 3; ++axis)
    for (int i = 1; i <= last; ++i) {
      const double value = (*series[axis])[i];
      // The first step replaces the initial 0, so a series of negative forces yields its largest
      // negative value; 0 remains only when there are no steps.
      clamp[axis] = i == 1 ? value : std::max(clamp[axis], value);
    }

  RunSettings& r = run.settings;
  vLogMessage(r, 2, "<b>\n");
  vLogMessage(r, 1, "\n Filling stage results summary : \n\n");
  vLogMessage(r, 1, "%s", kSummaryRule.c_str());
  const char axes[3] = {'X', 'Y', 'Z'};
  for (int axis = 0; axis < 3; ++axis)
    vLogMessage(r, 1, "   1100%d : %c direction clamping force    = %6.2lf Tonne (%6.2lf Ton U.S)\n", 3 + axis,
                axes[axis], clamp[axis], clamp[axis] * kUsTonPerTonne);
  vLogMessage(r, 1, "   25001 : Requiring injection pressure  = %6.2lf Mpa (%6.2lf psi)\n", s.maxPressure / 1e7,
              s.maxPressure / 1e7 * kPsiPerMPa);
  vLogMessage(r, 1, "   25002 : Max. central temperature      = %6.2lf oC  (%6.2lf oF)\n",
              s.maxCentralTemperature - kKelvinOffset, dFahrenheit(s.maxCentralTemperature - kKelvinOffset));
  vLogMessage(r, 1, "   25003 : Max. average temperature      = %6.2lf oC  (%6.2lf oF)\n",
              s.maxAverageTemperature - kKelvinOffset, dFahrenheit(s.maxAverageTemperature - kKelvinOffset));
  vLogMessage(r, 1, "   25004 : Max. bulk    temperature      = %6.2lf oC  (%6.2lf oF)\n",
              s.maxBulkTemperature - kKelvinOffset, dFahrenheit(s.maxBulkTemperature - kKelvinOffset));
  vLogMessage(r, 1, "   25006 : Max. shear stress             = %6.2lf Mpa (%6.2lf psi)\n", s.maxShearStress / 1e7,
              s.maxShearStress / 1e7 * kPsiPerMPa);
  vLogMessage(r, 1, "   25007 : Max. shear rate               = %6.2lf 1/sec\n", s.maxShearRate);
  vLogMessage(r, 1, "   25008 : Averaged perfect cooling time = %6.2lf sec\n", s.meanCoolingTime);
  vLogMessage(r, 1, "%s", kSummaryRule.c_str());
  vLogMessage(r, 2, "</b>\n");

  if (!run.variant.hasDesignAdvice) return;  // the surface build writes no design advice
  DesignAdviceInput advice;
  // The advice gets the largest of the three axis forces, not their sum.
  advice.clampForceTonne = std::max({clamp[0], clamp[1], clamp[2]});
  advice.requiredPressure = s.maxPressure;
  // This is the bulk maximum, although the summary also prints central and average maxima.
  advice.maxTemperature = s.maxBulkTemperature;
  advice.maxTemperatureRise = s.maxTemperatureRise;
  advice.maxShrinkage = s.maxShrinkage;
  advice.maxShearStress = s.maxShearStress;
  advice.maxShearRate = s.maxShearRate;
  advice.maxCoolingTime = s.maxCoolingTime;
  advice.maxCoolingEndTemperature = s.maxCoolingEndTemperature;
  advice.maxFrontTemperature = s.maxFrontTemperature;
  advice.minFrontTemperature = s.minFrontTemperature;
  vWriteDesignAdvise(run, advice);
}

void vWriteFillResults(FillRun& run) {
  ResultHistory& h = run.history;
  if (h.snapshotCount <= 9) vWriteSnapshotStep(run);
  vWriteGlobalHistory(run);
  h.nextPackingSampleTime = run.state.time;
  // Has to precede the flow-results file, which takes the bulk temperatures settled here, and it
  // supplies the statistics for the summary.
  const FillResultsStatistics stats = vWriteFillResultsFile(run);
  vWriteFlowResultsFile(run);
  if (h.fillComplete == 1 && h.fillEnded == 0) vWriteFillSummary(run, stats);
}
