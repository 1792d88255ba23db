// Writers of the thermoset filling and packing results and residual-stress profile.
#include "results/thermoset_results.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "format.h"
#include "message.h"
#include "platform.h"
#include "results/result_text.h"
#include "results/result_values.h"
#include "results/stress_profile.h"
#include "results_grammar.h"

namespace {

// Head, style block with the thermoset readers' second empty line, and block head.
std::string sThermosetHead(const FillRun& run, const char* fileTitle, const GrammarBlock& block) {
  const int style = run.settings.modelStyle;
  std::string t = sGrammarHead(
      {HeadForm::Results, std::string("FILLHOLD/") + sThermosetModelWord(style) + " " + fileTitle, sLocalDateTime(),
       run.settings.baseName});
  t += sStyleBlock(style) + "\n";
  return t + sBlockHead(block);
}

GrammarBlock nodeBlock(const char* name, int nodes, std::initializer_list<int> codes) {
  GrammarBlock block{name, CountLineForm::Results, ItemLineForm::Results, nodes, 1, {}};
  for (int code : codes) block.items.push_back({code});
  return block;
}

void vWriteWhole(FillRun& run, const std::string& path, const std::string& text) {
  vDeleteFile(path);
  vWriteResultText(run, path, "w", text);
}

double dMidPlaneTemperature(const SolutionFields& f, int k) { return f.layerTemperatureIterate[1][k]; }

struct Maxima {
  double pressure = -1e10, midPlane = -1e10, average = -1e10, bulk = -1e10;
  double shearStress = -1e10, shearRate = -1e10, conversion = -1e10;
};

void vTemperatureLine(RunSettings& r, const char* text, double kelvin) {
  vLogMessage(r, 1, text, kelvin - kKelvinOffset, dFahrenheit(kelvin - kKelvinOffset));
}

void vStressLine(RunSettings& r, const char* text, double dynPerCm2) {
  vLogMessage(r, 1, text, dynPerCm2 / 1e7, dynPerCm2 / 1e7 * kPsiPerMPa);
}

void vWriteThermosetFillSummary(FillRun& run, const Maxima& s) {
  RunSettings& r = run.settings;
  const ResultHistory& h = run.history;
  const double clamp[3] = {h.clampSumX / 1e9, h.clampSumY / 1e9, h.clampSumZ / 1e9};
  vLogMessage(r, 2, "<b>\n");
  vLogMessage(r, 1, "\n Filling stage results summary : \n\n");
  vLogMessage(r, 1, "%s", kSummaryRule.c_str());
  for (int axis = 0; axis < 3; ++axis) vLogMessage(r, 2, "   1100%d= %le\n", 3 + axis, clamp[axis]);
  vLogMessage(r, 2, "   25001= %le\n", s.pressure / 1e7);
  vLogMessage(r, 2, "   25002= %le\n", s.midPlane - kKelvinOffset);
  vLogMessage(r, 2, "   25003= %le\n", s.average - kKelvinOffset);
  vLogMessage(r, 2, "   25004= %le\n", s.bulk - kKelvinOffset);
  vLogMessage(r, 2, "   25006= %le\n", s.shearStress / 1e7);
  vLogMessage(r, 2, "   25007= %le\n", s.shearRate);
  vLogMessage(r, 2, "   25012= %le\n", s.conversion * 100.0);
  const char axes[3] = {'X', 'Y', 'Z'};
  for (int axis = 0; axis < 3; ++axis)
    vLogMessage(r, 1, "   1100%d : %c direction clamping force    = %le Ton (%6.2le Klbf)\n", 3 + axis, axes[axis],
                clamp[axis], clamp[axis] * kKlbfPerGigaDyne);
  vStressLine(r, "   25001 : Requiring injection pressure  = %le Mpa (%6.2le psi)\n", s.pressure);
  vTemperatureLine(r, "   25002 : Max. central temperature      = %le oC  (%6.2le oF)\n", s.midPlane);
  vTemperatureLine(r, "   25003 : Max. average temperature      = %le oC  (%6.2le oF)\n", s.average);
  vTemperatureLine(r, "   25004 : Max. bulk    temperature      = %le oC  (%6.2le oF)\n", s.bulk);
  vStressLine(r, "   25006 : Max. shear stress             = %le Mpa (%6.2le psi)\n", s.shearStress);
  vLogMessage(r, 1, "   25007 : Max. shear rate               = %le 1/sec\n", s.shearRate);
  vLogMessage(r, 1, "   25012 : Max. reactive conversion      = %le %%\n", s.conversion * 100.0);
  vLogMessage(r, 1, "%s", kSummaryRule.c_str());
  vLogMessage(r, 2, "</b>\n");
}

void vWriteThermosetPackSummary(FillRun& run, const Maxima& s) {
  RunSettings& r = run.settings;
  vLogMessage(r, 2, "<b>\n");
  vLogMessage(r, 1, "\n Post-filling stage results summary : \n\n");
  vLogMessage(r, 1, "%s", kSummaryRule.c_str());
  vLogMessage(r, 2, "   25002= %le\n", s.midPlane - kKelvinOffset);
  vLogMessage(r, 2, "   25003= %le\n", s.average - kKelvinOffset);
  vLogMessage(r, 2, "   25006= %le\n", s.shearStress / 1e7);
  vLogMessage(r, 2, "   25007= %le\n", s.shearRate);
  vLogMessage(r, 2, "   25012= %le\n", s.conversion * 100.0);
  vTemperatureLine(r, "   25002 : Max. central temperature(post-filling end)= %le oC  (%6.2le oF)\n", s.midPlane);
  vTemperatureLine(r, "   25003 : Max. average temperature(post-filling end)= %le oC  (%6.2le oF)\n", s.average);
  vStressLine(r, "   25006 : Max. shear stress(packing end)            = %le Mpa (%6.2le psi)\n", s.shearStress);
  vLogMessage(r, 1, "   25007 : Max. shear rate(packing end)              = %le 1/sec\n", s.shearRate);
  vLogMessage(r, 1, "   25012 : Max. reactive conversion(post-filling end)= %le %%\n", s.conversion * 100.0);
  vLogMessage(r, 1, "%s", kSummaryRule.c_str());
  vLogMessage(r, 2, "</b>\n");
}

}  // namespace

void vWriteThermosetFillResults(FillRun& run, int endOfFill) {
  const int n = run.state.activeNodeCount;
  SolutionFields& f = run.fields;
  for (int i = 1; i <= n; ++i)
    if (f.pressure[i] < 0.0) f.pressure[i] = 0.0;

  std::string t = sThermosetHead(
      run, "Filling Results File",
      nodeBlock("Flow_ResultsStr", n, {21001, 21002, 21003, 21004, 21005, 21006, 21007, 21008, 21009, 21012}));
  Maxima s;
  const double melt = run.process.meltTemperature[1];
  for (int k = 1; k <= n; ++k) {
    const double pressure = f.pressure[f.equationIndex[k]];
    const double midPlane = dMidPlaneTemperature(f, k);
    const double average = f.averageTemperature[k], bulk = f.bulkTemperature[k];
    const double shearStress = f.shearStress[k], shearRate = f.shearRate[k], conversion = f.thicknessMean[k];
    t += strFormat("%8d %le %le %le %le %le %le %le %le %le %le\n", k, static_cast<double>(f.nodeFillTime[k]),
                   pressure / 1e7, midPlane - kKelvinOffset, average - kKelvinOffset, bulk - kKelvinOffset,
                   f.frontTemperature[k] - kKelvinOffset, std::max(bulk - melt, 0.0), shearStress / 1e7, shearRate,
                   conversion * 100.0);
    s.pressure = std::max(s.pressure, pressure);
    s.midPlane = std::max(s.midPlane, midPlane);
    s.average = std::max(s.average, average);
    s.bulk = std::max(s.bulk, bulk);
    s.shearStress = std::max(s.shearStress, shearStress);
    s.shearRate = std::max(s.shearRate, shearRate);
    s.conversion = std::max(s.conversion, conversion);
  }
  t += kBlockEnd;
  vWriteWhole(run, run.settings.fillResultsPath, t);
  if (endOfFill == 1) vWriteThermosetFillSummary(run, s);
}

void vWriteThermosetPackResults(FillRun& run) {
  const int n = run.state.activeNodeCount;
  const SolutionFields& f = run.fields;
  const ResultHistory& h = run.history;
  std::string t = sThermosetHead(
      run, run.settings.modelStyle == 1 ? "Packing Results File" : "PAcking Results File",
      nodeBlock("Pack_ResultsStr", n, {22015, 22022, 22023, 22024, 22016, 22017, 22003, 22004, 22011}));
  Maxima s;
  for (int k = 1; k <= n; ++k) {
    const double shearStress = h.holdEndShearStress[k], shearRate = h.holdEndShearRate[k];
    const double conversion = f.thicknessMean[k];
    t += strFormat("%8d %le %le %le %le %le %le %le %le %le\n", k, h.holdEndPressure[f.equationIndex[k]] / 1e7,
                   h.holdEndCentralTemperature[k] - kKelvinOffset, h.holdEndAverageTemperature[k] - kKelvinOffset,
                   h.holdEndBulkTemperature[k] - kKelvinOffset, shearStress / 1e7, shearRate,
                   f.centralTemperature[k] - kKelvinOffset, f.averageTemperature[k] - kKelvinOffset,
                   conversion * 100.0);
    s.midPlane = std::max(s.midPlane, dMidPlaneTemperature(f, k));
    s.average = std::max(s.average, static_cast<double>(f.averageTemperature[k]));
    s.shearStress = std::max(s.shearStress, shearStress);
    s.shearRate = std::max(s.shearRate, shearRate);
    s.conversion = std::max(s.conversion, conversion);
  }
  t += kBlockEnd;
  vWriteWhole(run, run.settings.packResultsPath, t);
  vWriteThermosetPackSummary(run, s);
}

void vWriteThermosetStressProfile(FillRun& run) {
  vDeleteFile(run.settings.residualStressPath);
  vWriteResidualStressProfile(run, StressProfileKind::Thermoset);
}

void vWaitForFillResultsFile(FillRun& run) {
  if (FILE* f = pOpenWithRetry(run.platform, run.settings.fillResultsPath, "r", kFillResultsWaitAttempts,
                               kFillResultsWaitPauseMs))
    std::fclose(f);
}
