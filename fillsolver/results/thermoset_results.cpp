// Writers of the thermoset filling and packing results and residual-stress profile.
#include "results/thermoset_results.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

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

// Only the code of each item is set; its other fields keep their defaults. The order of the codes
// must match the order of the columns in the rows the caller formats.
GrammarBlock nodeBlock(const char* name, int nodes, std::initializer_list<int> codes) {
  GrammarBlock block{name, CountLineForm::Results, ItemLineForm::Results, nodes, 1, {}};
  for (int code : codes) block.items.push_back({code});
  return block;
}

// Callers pass the finished text, so the old file is removed only once its replacement is complete
// in memory.
void vWriteWhole(FillRun& run, const std::string& path, const std::string& text) {
  vDeleteFile(path);
  vWriteResultText(run, path, "w", text);
}

// The first index is the layer and the second the node; layer 1 is the mid-plane.
double dMidPlaneTemperature(const SolutionFields& f, int k) { return f.layerTemperatureIterate[1][k]; }

// Largest node values in solver units (K, dyn/cm², conversion as a fraction); the summary entries
// convert them. The start value lies below any physical value, so the first node replaces it. The
// packing writer leaves pressure and bulk at their start values because its summary does not show
// them.
struct Maxima {
  double pressure = -1e10, midPlane = -1e10, average = -1e10, bulk = -1e10;
  double shearStress = -1e10, shearRate = -1e10, conversion = -1e10;
};

// One line of a summary: the raw level-2 line "   <code>= <value>" and the report line that
// shows the value and its companion in other units.
struct SummaryEntry {
  // The same code is also typed into the text of `line`, so the two must be changed together.
  int code;
  const char* line;  // takes `value` and `companion` (or `value` alone)
  double value, companion;
};

// 473 K gives the value 200 °C and the companion 392 °F.
SummaryEntry temperatureEntry(int code, const char* line, double kelvin) {
  return {code, line, kelvin - kKelvinOffset, dFahrenheit(kelvin - kKelvinOffset)};
}
// 1e7 dyn/cm² is 1 MPa, so 5e8 dyn/cm² gives 50 MPa and 7253.5 psi.
SummaryEntry stressEntry(int code, const char* line, double dynPerCm2) {
  return {code, line, dynPerCm2 / 1e7, dynPerCm2 / 1e7 * kPsiPerMPa};
}

// Writes the entries twice between the <b> and </b> marks: first all raw code lines at level 2,
// then all readable lines at level 1. The two loops must stay separate to keep the raw lines
// together in one group.
void vWriteSummary(FillRun& run, const char* heading, const std::vector<SummaryEntry>& entries) {
  RunSettings& r = run.settings;
  vLogMessage(r, 2, "<b>\n");
  vLogMessage(r, 1, "%s", heading);
  vLogMessage(r, 1, "%s", kSummaryRule.c_str());
  for (const SummaryEntry& e : entries) vLogMessage(r, 2, "   %d= %le\n", e.code, e.value);
  // The entry's text is itself the format string, so it may hold one or two double conversions,
  // and a literal percent sign must be doubled. Where it holds one, the companion is passed but
  // ignored, which is why those entries set it to 0.
  for (const SummaryEntry& e : entries) vLogMessage(r, 1, e.line, e.value, e.companion);
  vLogMessage(r, 1, "%s", kSummaryRule.c_str());
  vLogMessage(r, 2, "</b>\n");
}

// The clamp forces are the last step's sums in units of 1e9 dyn (10 kN).
void vWriteThermosetFillSummary(FillRun& run, const Maxima& s) {
  // A sum of 5e9 dyn appears as 5 with 11.24 klbf beside it.
  const ResultHistory& h = run.history;
  vWriteSummary(
      run, "\n Filling stage results summary : \n\n",
      {{11003, "   11003 : X direction clamping force    = %le Ton (%6.2le Klbf)\n", h.clampSumX / 1e9,
        h.clampSumX / 1e9 * kKlbfPerGigaDyne},
       {11004, "   11004 : Y direction clamping force    = %le Ton (%6.2le Klbf)\n", h.clampSumY / 1e9,
        h.clampSumY / 1e9 * kKlbfPerGigaDyne},
       {11005, "   11005 : Z direction clamping force    = %le Ton (%6.2le Klbf)\n", h.clampSumZ / 1e9,
        h.clampSumZ / 1e9 * kKlbfPerGigaDyne},
       stressEntry(25001, "   25001 : Requiring injection pressure  = %le Mpa (%6.2le psi)\n", s.pressure),
       temperatureEntry(25002, "   25002 : Max. central temperature      = %le oC  (%6.2le oF)\n", s.midPlane),
       temperatureEntry(25003, "   25003 : Max. average temperature      = %le oC  (%6.2le oF)\n", s.average),
       temperatureEntry(25004, "   25004 : Max. bulk    temperature      = %le oC  (%6.2le oF)\n", s.bulk),
       stressEntry(25006, "   25006 : Max. shear stress             = %le Mpa (%6.2le psi)\n", s.shearStress),
       {25007, "   25007 : Max. shear rate               = %le 1/sec\n", s.shearRate, 0.0},
       {25012, "   25012 : Max. reactive conversion      = %le %%\n", s.conversion * 100.0, 0.0}});
}

// Temperatures and conversion here describe the end of the run, while shear stress and shear rate
// are the values kept from the end of holding.
void vWriteThermosetPackSummary(FillRun& run, const Maxima& s) {
  vWriteSummary(
      run, "\n Post-filling stage results summary : \n\n",
      {temperatureEntry(25002, "   25002 : Max. central temperature(post-filling end)= %le oC  (%6.2le oF)\n",
                        s.midPlane),
       temperatureEntry(25003, "   25003 : Max. average temperature(post-filling end)= %le oC  (%6.2le oF)\n",
                        s.average),
       stressEntry(25006, "   25006 : Max. shear stress(packing end)            = %le Mpa (%6.2le psi)\n",
                   s.shearStress),
       {25007, "   25007 : Max. shear rate(packing end)              = %le 1/sec\n", s.shearRate, 0.0},
       {25012, "   25012 : Max. reactive conversion(post-filling end)= %le %%\n", s.conversion * 100.0, 0.0}});
}

}  // namespace

// The loop below runs over equation positions, not nodes, and comes before any pressure is read,
// so the rows and the maximum see no negative value. The change stays in the run's pressure array,
// so whatever reads the solved pressures afterwards sees the clipped values as well.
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
    // Pressure is stored by equation and has to be looked up through equationIndex; the other
    // fields in this loop are stored by node.
    const double pressure = f.pressure[f.equationIndex[k]];
    const double midPlane = dMidPlaneTemperature(f, k);
    const double average = f.averageTemperature[k], bulk = f.bulkTemperature[k];
    const double shearStress = f.shearStress[k], shearRate = f.shearRate[k], conversion = f.thicknessMean[k];
    // The values must follow the order of the item codes given to nodeBlock above. The excess over
    // the melt temperature is a difference of two kelvin values and takes no offset: bulk 455 K
    // with melt 450 K gives 5, and bulk 440 K gives 0.
    t += strFormat("%8d %le %le %le %le %le %le %le %le %le %le\n", k, static_cast<double>(f.nodeFillTime[k]),
                   pressure / 1e7, midPlane - kKelvinOffset, average - kKelvinOffset, bulk - kKelvinOffset,
                   f.frontTemperature[k] - kKelvinOffset, std::max(bulk - melt, 0.0), shearStress / 1e7, shearRate,
                   conversion * 100.0);
    // The maxima take the unconverted values, because the summary entries do the conversion to
    // MPa, °C and % themselves; converting here would apply it twice.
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
  // An intermediate snapshot passes 0 and leaves the report without a summary; the maxima gathered
  // in the loop are then dropped.
  if (endOfFill == 1) vWriteThermosetFillSummary(run, s);
}

// Each row sets values kept from the end of holding beside the current temperatures and
// conversion. The order of the values must match the codes in nodeBlock.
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
    // The temperature maxima are taken from the current fields rather than from the hold-end
    // copies shown in the same row, since the summary labels them as post-filling end.
    s.midPlane = std::max(s.midPlane, dMidPlaneTemperature(f, k));
    // std::max needs both arguments of one type, hence the cast to double.
    s.average = std::max(s.average, static_cast<double>(f.averageTemperature[k]));
    s.shearStress = std::max(s.shearStress, shearStress);
    s.shearRate = std::max(s.shearRate, shearRate);
    s.conversion = std::max(s.conversion, conversion);
  }
  t += kBlockEnd;
  vWriteWhole(run, run.settings.packResultsPath, t);
  vWriteThermosetPackSummary(run, s);
}

// Deleting first means that a failed write leaves no profile of an earlier run behind for the
// warpage solvers to pick up.
void vWriteThermosetStressProfile(FillRun& run) {
  vDeleteFile(run.settings.residualStressPath);
  vWriteResidualStressProfile(run, StressProfileKind::Thermoset);
}

// The handle serves only as proof that the file can be opened and is closed at once. With 50
// attempts 2 s apart the wait lasts about 100 s at most, and a null handle is simply passed over.
void vWaitForFillResultsFile(FillRun& run) {
  if (FILE* f = pOpenWithRetry(run.platform, run.settings.fillResultsPath, "r", kFillResultsWaitAttempts,
                               kFillResultsWaitPauseMs))
    std::fclose(f);
}
