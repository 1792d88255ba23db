#include "results/pack_results.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "format.h"
#include "part_temperature_file.h"
#include "results_fixture.h"
#include "results_grammar.h"

namespace {

using resultsfixture::ResultsRun;

// Hold-end copies and end-of-packing fields of every node.
void vPrescribePacking(FillRun& run) {
  SolutionFields& f = run.fields;
  ResultHistory& h = run.history;
  for (int k = 1; k <= resultsfixture::kNodes; ++k) {
    h.holdEndPressure[k] = 1e6 * k;
    h.holdEndCentralTemperature[k] = 480.0;
    h.holdEndAverageTemperature[k] = 390.0 + 5.0 * k;  // 395 .. 415 K
    h.holdEndBulkTemperature[k] = 470.0;
    h.holdEndShearStress[k] = 3e6f;
    h.holdEndShearRate[k] = 20.0f;
    f.centralTemperature[k] = 460.0f;
    f.averageTemperature[k] = 440.0f;
    f.bulkTemperature[k] = 400.0f + 10.0f * k;
    f.frozenFraction[k] = 0.5f;
  }
  f.frozenFraction[2] = 0.9995f;
}

TEST(PackResults, ElevenNodeItemsInColumnOrder) {
  for (int style : {1, 0}) {
    ResultsRun r(style);
    vPrescribePacking(r.run);
    vSmoothResidualStress(r.run);
    vWritePackResultsFile(r.run);
    const std::string text = r.read(".PR2");
    const CheckedGrammarFile f = checkResultsGrammar(text);
    ASSERT_TRUE(f.ok()) << f.faults.front();
    EXPECT_EQ(f.title, style == 1 ? "FILLHOLD/Varid3U Packing Results File" : "FILLHOLD/Surface PAcking Results File");
    ASSERT_EQ(f.blocks.size(), 1u);
    const CheckedBlock& b = f.blocks[0];
    EXPECT_EQ(b.name, "Pack_ResultsStr");
    std::vector<int> codes;
    for (const CheckedItem& item : b.items) codes.push_back(item.code);
    EXPECT_EQ(codes, (std::vector<int>{22015, 22022, 22023, 22024, 22016, 22017, 22018, 22003, 22004, 22013, 22009}));
    EXPECT_NE(text.find("   Glength= 5   |   Npen= 1   |   Item= 11\n"
                        "   StrIndx= 22015  |  Long= 5  |  Wide= 1  |  NodElm= 0101  |  Color= 0\n"),
              std::string::npos);
    // Node 1: hold-end pressure 1e6 with the bulk temperature 410 K gives v = 410 / 2e6
    // against the reference 298 / 2e6: 27.317073 % shrinkage; no residual stress asked.
    EXPECT_NE(text.find("       1 1.000000e-001 2.070000e+002 1.220000e+002 1.970000e+002 3.000000e-001 "
                        "2.000000e+001 2.731707e+001 1.870000e+002 1.670000e+002 5.000000e-001 0.000000e+000\n"),
              std::string::npos)
        << text;
    EXPECT_DOUBLE_EQ(b.values[1][9], 1.0);
    EXPECT_EQ(r.run.fields.frozenFraction[2], 1.0f);
  }
}

// A uniform in-mould stress sigma on the triangles and the runner comes back as sigma at every
// node: each node's volume is the sum of its elements' shares, and the smoothing passes keep a
// uniform field. The connector's large resultant adds nothing.
TEST(PackResults, UniformResidualStressIsKeptAndConnectorsAddNothing) {
  ResultsRun r;
  vPrescribePacking(r.run);
  r.run.process.residualStress = 1;
  const float sigma = 2.5e7f;
  for (int e = 1; e <= resultsfixture::kPartElements; ++e) {
    r.run.stress.stressResultant1[e] = sigma;
    r.run.stress.stressResultant2[e] = sigma;
  }
  r.run.stress.stressResultant1[4] = 1e12f;
  vSmoothResidualStress(r.run);
  for (int k = 1; k <= resultsfixture::kNodes; ++k)
    EXPECT_NEAR(r.run.fields.nodalResidualStress[k], sigma, 1e-5 * sigma) << "node " << k;
  const PackResultsStatistics s = vWritePackResultsFile(r.run);
  EXPECT_NEAR(s.maxResidualStress, sigma, 1e-5 * sigma);
  const CheckedGrammarFile f = checkResultsGrammar(r.read(".PR2"));
  ASSERT_TRUE(f.ok()) << f.faults.front();
  EXPECT_NEAR(f.blocks[0].values[4][10], 2.5, 1e-5);
}

// A node without volume takes the mean node volume and keeps it; the field stays finite.
TEST(PackResults, NodeWithoutVolumeTakesTheMeanVolume) {
  ResultsRun r;
  vPrescribePacking(r.run);
  r.run.process.residualStress = 1;
  SolutionFields& f = r.run.fields;
  f.nodeVolume[5] = 0.0;
  f.activeVolume[5] = 0.0;
  double kept = 0.0;
  for (int k = 1; k <= 4; ++k) kept += f.nodeVolume[k];
  r.run.stress.stressResultant1[3] = 1e7f;
  vSmoothResidualStress(r.run);
  EXPECT_DOUBLE_EQ(f.nodeVolume[5], kept / 5.0);
  for (int k = 1; k <= resultsfixture::kNodes; ++k) EXPECT_TRUE(std::isfinite(f.nodalResidualStress[k])) << k;
}

TEST(PackResults, PostFillingSummary) {
  ResultsRun r;
  vPrescribePacking(r.run);
  vSmoothResidualStress(r.run);
  vWritePackSummary(r.run, vWritePackResultsFile(r.run));
  std::fflush(r.run.settings.console);
  const std::string rule = " " + std::string(96, '-') + "\n";
  EXPECT_EQ(testsupport::readFile(r.consolePath),
            "\n Post-filling stage results summary : \n\n" + rule +
                "   25002 : Max. central temperature(post-filling end)= 187.00 oC  (368.60 oF)\n"
                "   25003 : Max. average temperature(post-filling end)= 167.00 oC  (332.60 oF)\n"
                "   25006 : Max. shear stress(packing end)            =   0.30 Mpa ( 43.52 psi)\n"
                "   25007 : Max. shear rate(packing end)              = 2.000000e+001 1/sec\n"
                "   25011 : Max. residual stress(post-filling end)    =   0.00 Mpa (  0.00 psi)\n" +
                rule);
}

// One record per element of the part-geometry file, not for the connector behind them, so the
// warpage readers accept the file; the element means come back in K.
TEST(PackResults, PartTemperatureHasOneRecordPerGeometryElement) {
  ResultsRun r;
  vPrescribePacking(r.run);
  vWritePartTemperatureFile(r.run);
  const std::string text = r.read(".PT2");
  EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1),
            " /* FILLHOLD Post-filling end part temperature */\n"
            "1  1.468500e+002\n");
  std::vector<PartTemperatureRecord> records;
  ASSERT_EQ(eReadPartTemperature(r.run.settings, r.run.settings.partTemperaturePath, records), TransferFileRead::Read);
  ASSERT_EQ(records.size(), static_cast<size_t>(resultsfixture::kPartElements));
  EXPECT_NEAR(records[0].temperatureK, 420.0, 1e-9);  // nodes 1, 2, 3
  EXPECT_NEAR(records[1].temperatureK, 1280.0 / 3.0, 1e-4);  // nodes 1, 3, 4 (six-digit e-form)
  EXPECT_NEAR(records[2].temperatureK, 445.0, 1e-9);  // the runner, nodes 4, 5
}

// Element state: the hold-end pressure where the element is at or below the transition
// temperature of its material (400 K here) at the end of holding, else 0.
TEST(PackResults, ElementStateShowsPressureOnlyBelowTheTransitionTemperature) {
  ResultsRun r;
  vPrescribePacking(r.run);
  r.run.material.transitionTemperature[1][1] = 402.0;
  vWriteElementStateFile(r.run);
  EXPECT_EQ(r.read(".FS2"),
            "1 4.000000e+002 2.000000e+006\n"   // 395, 400, 405 K: at 400 K, mean of 1, 2, 3 MPa/10
            "2 4.033333e+002 0.000000e+000\n"   // 395, 405, 410 K: above
            "3 4.125000e+002 0.000000e+000\n");  // the runner at 410, 415 K
}

}  // namespace
