#include "results/thermoset_results.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "results/air_traps.h"
#include "results/fill_results.h"
#include "results/stress_profile.h"
#include "results/velocity_results.h"
#include "results_fixture.h"
#include "results_grammar.h"
#include "transfer_reader_fixture.h"

namespace {

using resultsfixture::ResultsRun;

GrammarCheckOptions thermosetGrammar() {
  GrammarCheckOptions o;
  o.emptyLinesAfterStyle = 2;
  return o;
}

std::vector<int> itemCodes(const CheckedBlock& block) {
  std::vector<int> codes;
  for (const CheckedItem& item : block.items) codes.push_back(item.code);
  return codes;
}

std::vector<std::string> blockNames(const CheckedGrammarFile& f) {
  std::vector<std::string> names;
  for (const CheckedBlock& b : f.blocks) names.push_back(b.name);
  return names;
}

// The node fields the thermoset writers read, in K, dyn/cm², s and 1/s.
struct CureNode {
  double pressure, fillTime, midPlane, central, average, bulk, front, shearStress, shearRate, conversion;
  double holdPressure, holdCentral, holdAverage, holdBulk, holdShearStress, holdShearRate;
};

// Equations are numbered in reverse (node k at 6 - k), so a column that ignored the numbering
// would show another node's value.
void vSetCureNode(FillRun& run, int k, const CureNode& v) {
  SolutionFields& f = run.fields;
  ResultHistory& h = run.history;
  f.equationIndex[k] = 6 - k;
  f.pressure[6 - k] = v.pressure;
  h.holdEndPressure[6 - k] = v.holdPressure;
  f.nodeFillTime[k] = static_cast<float>(v.fillTime);
  f.layerTemperatureIterate[1][k] = static_cast<float>(v.midPlane);
  const std::pair<std::vector<float>*, double> nodeFields[] = {
      {&f.centralTemperature, v.central}, {&f.averageTemperature, v.average}, {&f.bulkTemperature, v.bulk},
      {&f.frontTemperature, v.front},     {&f.shearStress, v.shearStress},    {&f.shearRate, v.shearRate},
      {&f.thicknessMean, v.conversion},   {&h.holdEndShearStress, v.holdShearStress},
      {&h.holdEndShearRate, v.holdShearRate}};
  for (const auto& [field, value] : nodeFields) (*field)[k] = static_cast<float>(value);
  h.holdEndCentralTemperature[k] = v.holdCentral;
  h.holdEndAverageTemperature[k] = v.holdAverage;
  h.holdEndBulkTemperature[k] = v.holdBulk;
}

// Node 1 carries the largest value of every field and is fully cured; node 2 has a negative
// solved pressure and a shear stress that rose after the hold end, node 3 a bulk temperature
// below the melt temperature (80 °C).
void vPrescribeCure(FillRun& run) {
  run.process.meltTemperature[1] = 353.0;
  const CureNode base{1e6, 0.1, 373, 363, 363, 363, 363, 1e6, 10, 0.5, 5e6, 373, 373, 373, 1e6, 10};
  for (int k = 2; k <= resultsfixture::kNodes; ++k) vSetCureNode(run, k, base);
  vSetCureNode(run, 1, {2e7, 0.5, 473, 483, 463, 453, 443, 3e6, 50, 1.0, 4e7, 433, 423, 413, 2e6, 40});
  run.fields.pressure[4] = -2e5;  // node 2
  run.fields.shearStress[2] = 9e6f;
  run.fields.bulkTemperature[3] = 343.0f;
  run.history.clampSumX = 1e9;
  run.history.clampSumY = 2e9;
}

std::string console(const ResultsRun& r) {
  std::fflush(r.run.settings.console);
  return testsupport::readFile(r.consolePath);
}

// Titles by model, ten and nine items, and the second empty line after the style block that
// the thermoset readers expect (the thermoplastic spacing fails there).
TEST(ThermosetResults, HeadsStyleSpacingAndItems) {
  struct Case {
    int modelStyle;
    bool pack;
    const char* title;
    std::string blockStart;
  };
  const std::string fillStart =
      "[EOF]\n\n\n[Flow_ResultsStr]\n"
      "   Glength= 5   |   Npen= 1   |   Item= 10\n"
      "   StrIndx= 21001  |  Long= 5  |  Wide= 1  |  NodElm= 0101  |  Color= 0\n"
      "   StrIndx= 21002  |  Long= 5  |  Wide= 1  |  NodElm= 0101  |  Color= 0\n";
  const std::string packStart =
      "[EOF]\n\n\n[Pack_ResultsStr]\n"
      "   Glength= 5   |   Npen= 1   |   Item= 9\n"
      "   StrIndx= 22015  |  Long= 5  |  Wide= 1  |  NodElm= 0101  |  Color= 0\n";
  const Case cases[] = {
      {1, false, "FILLHOLD/R-Ivuru Filling Results File", fillStart},
      {0, false, "FILLHOLD/R-Idora Filling Results File", fillStart},
      {1, true, "FILLHOLD/R-Ivuru Packing Results File", packStart},
      {0, true, "FILLHOLD/R-Idora PAcking Results File", packStart},
  };
  for (const Case& c : cases) {
    ResultsRun r(c.modelStyle);
    vPrescribeCure(r.run);
    if (c.pack)
      vWriteThermosetPackResults(r.run);
    else
      vWriteThermosetFillResults(r.run, 0);
    const std::string text = r.read(c.pack ? ".PR2" : ".FR2");
    EXPECT_EQ(text.substr(0, text.find("Date/time")),
              " " + std::string(69, '-') + "\n ** " + c.title + " **\n\n ") << c.title;
    EXPECT_NE(text.find(c.blockStart), std::string::npos) << c.title;
    const CheckedGrammarFile f = checkResultsGrammar(text, thermosetGrammar());
    ASSERT_TRUE(f.ok()) << c.title << ": " << f.faults.front();
    EXPECT_EQ(f.styleCode, c.modelStyle == 1 ? "00001" : "00002");
    const std::vector<int> codes =
        c.pack ? std::vector<int>{22015, 22022, 22023, 22024, 22016, 22017, 22003, 22004, 22011}
               : std::vector<int>{21001, 21002, 21003, 21004, 21005, 21006, 21007, 21008, 21009, 21012};
    EXPECT_EQ(itemCodes(f.blocks[0]), codes);
    EXPECT_FALSE(checkResultsGrammar(text).ok()) << c.title;
  }
}

TEST(ThermosetResults, FillRowsAndTheSettledPressures) {
  ResultsRun r;
  vPrescribeCure(r.run);
  vWriteThermosetFillResults(r.run, 0);
  const std::string text = r.read(".FR2");
  EXPECT_NE(text.find("\n       1 5.000000e-001 2.000000e+000 2.000000e+002 1.900000e+002 1.800000e+002 "
                      "1.700000e+002 1.000000e+002 3.000000e-001 5.000000e+001 1.000000e+002\n"
                      "       2 1.000000e-001 0.000000e+000 1.000000e+002 9.000000e+001 9.000000e+001 "
                      "9.000000e+001 1.000000e+001 9.000000e-001 1.000000e+001 5.000000e+001\n"
                      "       3 1.000000e-001 1.000000e-001 1.000000e+002 9.000000e+001 7.000000e+001 "
                      "9.000000e+001 0.000000e+000 1.000000e-001 1.000000e+001 5.000000e+001\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(r.run.fields.pressure[4], 0.0);  // stays 0 for every later writer
  EXPECT_EQ(console(r), "");                 // no summary before the end of filling
}

// The summary of the end of filling. The clamp forces are the last step's sums in units of
// 1e9 dyn (10 kN), which is 2.248 klbf: 1e9 dyn shows as 2.25 klbf.
TEST(ThermosetResults, FillingSummary) {
  ResultsRun r;
  vPrescribeCure(r.run);
  vWriteThermosetFillResults(r.run, 1);
  const std::string rule = " " + std::string(96, '-') + "\n";
  EXPECT_EQ(console(r), "\n Filling stage results summary : \n\n" + rule +
                            "   11003 : X direction clamping force    = 1.000000e+000 Ton (2.25e+000 Klbf)\n"
                            "   11004 : Y direction clamping force    = 2.000000e+000 Ton (4.50e+000 Klbf)\n"
                            "   11005 : Z direction clamping force    = 0.000000e+000 Ton (0.00e+000 Klbf)\n"
                            "   25001 : Requiring injection pressure  = 2.000000e+000 Mpa (2.90e+002 psi)\n"
                            "   25002 : Max. central temperature      = 2.000000e+002 oC  (3.92e+002 oF)\n"
                            "   25003 : Max. average temperature      = 1.900000e+002 oC  (3.74e+002 oF)\n"
                            "   25004 : Max. bulk    temperature      = 1.800000e+002 oC  (3.56e+002 oF)\n"
                            "   25006 : Max. shear stress             = 9.000000e-001 Mpa (1.31e+002 psi)\n"
                            "   25007 : Max. shear rate               = 5.000000e+001 1/sec\n"
                            "   25012 : Max. reactive conversion      = 1.000000e+002 %\n" +
                            rule);
  const std::string report = testsupport::readFile(r.run.settings.reportPath);
  EXPECT_EQ(report.substr(0, 4), "<b>\n");
  EXPECT_NE(report.find(rule + "   11003= 1.000000e+000\n   11004= 2.000000e+000\n   11005= 0.000000e+000\n"
                               "   25001= 2.000000e+000\n   25002= 2.000000e+002\n   25003= 1.900000e+002\n"
                               "   25004= 1.800000e+002\n   25006= 9.000000e-001\n   25007= 5.000000e+001\n"
                               "   25012= 1.000000e+002\n<br>   11003 : X"),
            std::string::npos)
      << report;
  EXPECT_EQ(report.substr(report.size() - 5), "</b>\n");
}

// Packing rows: hold-end copies, the current central and average temperatures and the
// conversion; the summary's shear maxima are the hold-end ones (node 2's later 0.9 MPa is not).
TEST(ThermosetResults, PackRowsAndSummary) {
  ResultsRun r;
  vPrescribeCure(r.run);
  vWriteThermosetPackResults(r.run);
  EXPECT_NE(r.read(".PR2").find("\n       1 4.000000e+000 1.600000e+002 1.500000e+002 1.400000e+002 2.000000e-001 "
                                "4.000000e+001 2.100000e+002 1.900000e+002 1.000000e+002\n"),
            std::string::npos);
  const std::string rule = " " + std::string(96, '-') + "\n";
  EXPECT_EQ(console(r), "\n Post-filling stage results summary : \n\n" + rule +
                            "   25002 : Max. central temperature(post-filling end)= 2.000000e+002 oC  (3.92e+002 oF)\n"
                            "   25003 : Max. average temperature(post-filling end)= 1.900000e+002 oC  (3.74e+002 oF)\n"
                            "   25006 : Max. shear stress(packing end)            = 2.000000e-001 Mpa (2.90e+001 psi)\n"
                            "   25007 : Max. shear rate(packing end)              = 4.000000e+001 1/sec\n"
                            "   25012 : Max. reactive conversion(post-filling end)= 1.000000e+002 %\n" +
                            rule);
  EXPECT_NE(testsupport::readFile(r.run.settings.reportPath)
                .find("   25002= 2.000000e+002\n   25003= 1.900000e+002\n   25006= 2.000000e-001\n"
                      "   25007= 4.000000e+001\n   25012= 1.000000e+002\n"),
            std::string::npos);
}

// The profile's flow directions come from the end-of-fill pressures the run kept, read in the
// numbering of the end of filling after packing renumbered; fibre flag 0 and factors 1 on
// every line (thicknessMean is the conversion here, not a material share), no fibre rotation
// even in a run marked fibre-filled.
TEST(ThermosetResults, StressProfileFromTheKeptEndOfFillPressures) {
  ResultsRun r;
  SolutionFields& f = r.run.fields;
  const double p[6] = {0, 3e7, 1e7, 1e7, 3e7, 2e7};
  for (int k = 1; k <= resultsfixture::kNodes; ++k) f.pressure[k] = p[k];
  vKeepEndOfFillPressures(r.run);
  for (int k = 1; k <= resultsfixture::kNodes; ++k) {
    f.equationIndex[k] = 6 - k;
    f.pressure[k] = 0.0;
  }
  f.thicknessMean[5] = 0.5f;
  r.run.process.fibreFilled = 1;
  r.run.stress.stressResultant1[3] = 7e6f;
  vWriteThermosetStressProfile(r.run);
  TransferReader reader;
  std::vector<InMoldStressRecord> read;
  ASSERT_EQ(eReadResidualStressProfile(reader.files, r.run.settings.residualStressPath, read), TransferFileRead::Read);
  ASSERT_EQ(read.size(), static_cast<size_t>(resultsfixture::kPartElements));
  EXPECT_NEAR(read[0].flow.x, 1.0, 1e-6);
  EXPECT_NEAR(read[0].flow.y, 0.0, 1e-6);
  for (const InMoldStressRecord& record : read) {
    EXPECT_EQ(record.fibreFlag, 0);
    EXPECT_DOUBLE_EQ(record.firstMaterialShare, 1.0);
    EXPECT_DOUBLE_EQ(record.orientationFactor, 1.0);
  }
  EXPECT_NE(r.read(".RS2").find("\n3 7.000000e+006 0.000000e+000  0 1.000000 1.000000 0.000000e+000"),
            std::string::npos);
}

// End-of-fill pressures of 1e-8 dyn/cm² still carry the direction in the thermoset profile;
// the thermoplastic one takes them as unreached (below 1e-5) and orders the corners by fill
// time instead, here against the pressure.
TEST(ThermosetResults, FillTimeRuleOnlyBelowTenToTheMinusTen) {
  ResultsRun r;
  ResultHistory& h = r.run.history;
  const double p[6] = {0, 3e-8, 1e-8, 1e-8, 2e7, 2e7};
  for (int k = 1; k <= resultsfixture::kNodes; ++k) h.endOfFillPressure[k] = p[k];
  r.run.fields.nodeFillTime[1] = 0.1f;
  r.run.fields.nodeFillTime[2] = 0.2f;
  r.run.fields.nodeFillTime[3] = 0.3f;
  int repaired = 0;
  const std::vector<InMoldStressRecord> thermoset = residualStressRecords(r.run, repaired, StressProfileKind::Thermoset);
  const std::vector<InMoldStressRecord> thermoplastic = residualStressRecords(r.run, repaired);
  EXPECT_NEAR(thermoset[0].flow.x, 1.0, 1e-6);
  EXPECT_LT(thermoplastic[0].flow.x, 0.0);
}

// Under pressure control the gate nodes keep the gate pressure as their end-of-fill pressure.
TEST(ThermosetResults, KeptEndOfFillPressuresUnderPressureControl) {
  for (int controlMode : {1, 2}) {
    ResultsRun r;
    r.run.mesh.gateNodeCode.assign(resultsfixture::kNodes + 2, 0);
    r.run.mesh.gateNodeCode[5] = 2;
    for (int k = 1; k <= resultsfixture::kNodes; ++k) {
      r.run.fields.equationIndex[k] = 6 - k;
      r.run.fields.pressure[k] = 1e6 * k;
    }
    r.run.state.controlMode = controlMode;
    r.run.state.gatePressure = 9e7;
    vKeepEndOfFillPressures(r.run);
    EXPECT_EQ(r.run.history.savedEquationIndex[5], 1);
    EXPECT_DOUBLE_EQ(r.run.history.endOfFillPressure[1], controlMode == 2 ? 9e7 : 1e6);
    EXPECT_DOUBLE_EQ(r.run.history.endOfFillPressure[2], 2e6);
  }
}

// Both filling results files carry the air traps and the two velocity blocks after every
// rewrite: the rewrite starts the file afresh, the appended blocks follow with one empty line.
TEST(ThermosetResults, FillingResultsCarryTrapAndVelocityBlocksAfterEveryRewrite) {
  for (bool thermoset : {false, true}) {
    ResultsRun r;
    vPrescribeCure(r.run);
    r.run.state.cavityVolume = r.run.state.filledVolume = 1.0;
    r.run.fields.filledLastStep[2] = r.run.fields.filledLastStep[3] = 1;
    for (int snapshot = 0; snapshot < 2; ++snapshot) {
      if (thermoset)
        vWriteThermosetFillResults(r.run, 0);
      else
        vWriteFillResultsFile(r.run);
      vWriteAirTraps(r.run, 0);
      vWriteVelocityResults(r.run);
      const CheckedGrammarFile f =
          checkResultsGrammar(r.read(".FR2"), thermoset ? thermosetGrammar() : GrammarCheckOptions{});
      ASSERT_TRUE(f.ok()) << thermoset << ": " << f.faults.front();
      EXPECT_EQ(blockNames(f), (std::vector<std::string>{"Flow_ResultsStr", "Atrp_ResultsStr", "Fvel_ResultsStr",
                                                         "Fvel_ResultsStr"}));
      EXPECT_EQ(f.blocks[1].values, (std::vector<std::vector<double>>{{2}, {3}}));
      EXPECT_EQ(f.blocks[2].keys.size(), static_cast<size_t>(resultsfixture::kPartElements));
    }
  }
}

// The wait for a filling results file the front end still holds: it ends as soon as the file
// can be read (here after three failed attempts), and gives up after 50 attempts without a
// message, so a run never hangs on it.
TEST(ThermosetResults, WaitForTheFillingResultsFileIsBounded) {
  for (bool appears : {true, false}) {
    ResultsRun r;
    int pauses = 0;
    r.run.platform.sleepMs = [&](int ms) {
      EXPECT_EQ(ms, 2000);
      if (++pauses == 3 && appears) testsupport::writeFile(r.run.settings.fillResultsPath, "x");
    };
    vWaitForFillResultsFile(r.run);
    EXPECT_EQ(pauses, appears ? 3 : 49);
    EXPECT_EQ(console(r), "");
  }
}

}  // namespace
