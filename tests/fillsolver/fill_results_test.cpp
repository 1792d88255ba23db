#include "results/fill_results.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "flow_results_file.h"
#include "format.h"
#include "results_fixture.h"
#include "results_grammar.h"
#include "results/result_text.h"

namespace {

using resultsfixture::ResultsRun;

// Prescribed end-of-fill fields: nodes 1-4 filled at 0.1 k s with pressure k MPa / 10, node 2
// solved slightly negative, node 3 without a computed bulk temperature, node 5 never reached.
void vPrescribeFill(FillRun& run) {
  SolutionFields& f = run.fields;
  for (int k = 1; k <= resultsfixture::kNodes; ++k) {
    f.nodeFillTime[k] = 0.1f * k;
    f.pressure[k] = 1e6 * k;
    f.switchOverNodePressure[k] = 2e6;
    f.centralTemperature[k] = 520.0f;
    f.averageTemperature[k] = 510.0f;
    f.bulkTemperature[k] = 505.0f;
    f.frontTemperature[k] = 500.0f;
    f.shearStress[k] = 2e6f;
    f.shearRate[k] = 100.0f;
    f.frozenFraction[k] = 0.5f;
    f.coolingTime[k] = 5.0f;
    f.thicknessMean[k] = 0.75f;
    run.history.snapshotTemperature[k] = 350.0f;
  }
  f.pressure[2] = -5e5;
  f.bulkTemperature[3] = 270.0f;
  f.frozenFraction[1] = 0.99995f;
  f.nodeFillTime[5] = 0.0f;
  f.nodeState[5] = -1;
  f.frontTemperature[5] = 490.0f;
}

std::vector<int> itemCodes(const CheckedBlock& block) {
  std::vector<int> codes;
  for (const CheckedItem& item : block.items) codes.push_back(item.code);
  return codes;
}

// The optional items enter the count, the item lines and the columns together.
TEST(FillResults, ItemsAndColumnsFollowSwitchOverAndSecondMaterial) {
  struct Case {
    const char* what;
    int switchOverSaved, twoMaterial;
    std::vector<int> codes;
  };
  const std::vector<int> tail = {21003, 21004, 21005, 21006, 21007, 21008, 21009, 21010, 21016};
  auto join = [&](std::vector<int> head, std::vector<int> middle, std::vector<int> end) {
    head.insert(head.end(), middle.begin(), middle.end());
    head.insert(head.end(), end.begin(), end.end());
    return head;
  };
  const Case cases[] = {
      {"one material", 0, 0, join({21001, 21002}, tail, {21025, 21026, 21027})},
      {"after the switch-over", 1, 0, join({21001, 21002, 21019}, tail, {21025, 21026, 21027})},
      {"two materials", 1, 1, join({21001, 21002, 21019}, tail, {21011, 21025, 21026, 21027})},
  };
  for (const Case& c : cases) {
    ResultsRun r;
    vPrescribeFill(r.run);
    r.run.history.switchOverSaved = c.switchOverSaved;
    r.run.process.twoMaterial = c.twoMaterial;
    vWriteFillResultsFile(r.run);
    const std::string text = r.read(".FR2");
    const CheckedGrammarFile f = checkResultsGrammar(text);
    ASSERT_TRUE(f.ok()) << c.what << ": " << f.faults.front();
    ASSERT_EQ(f.blocks.size(), 1u);
    EXPECT_EQ(f.title, "FILLHOLD/Varid3U Filling Results File");
    EXPECT_EQ(f.basePath, r.run.settings.baseName);
    EXPECT_EQ(itemCodes(f.blocks[0]), c.codes) << c.what;
    EXPECT_NE(text.find(strFormat("   Glength= 5   |   Npen= 1   |   Item= %zu\n", c.codes.size())), std::string::npos);
    if (c.twoMaterial) {
      EXPECT_NE(text.find(" 1.000000e+000   0.75   5.000000e+000"), std::string::npos) << c.what;
    }
  }
}

TEST(FillResults, RowsShowTheStateOfEveryNodeAndTheFieldsKeepTheReplacements) {
  ResultsRun r;
  vPrescribeFill(r.run);
  const FillResultsStatistics s = vWriteFillResultsFile(r.run);
  const std::string text = r.read(".FR2");

  // Node 1: v = 505 / 2e6 against 298 / 2e6 gives 40.990099 % shrinkage; the shrinkage index
  // of the 350 K cooling end is cbrt(V26) (V26 - Vref) / V26 / 3.
  const double v26 = 350.0 / 2e6, vref = 298.0 / 2e6;
  const std::string index = strFormat("%le", std::cbrt(v26) * (v26 - vref) / v26 / 3.0);
  EXPECT_NE(text.find("       1 1.000000e-001 1.000000e-001  2.470000e+002 2.370000e+002 2.320000e+002 "
                      "2.270000e+002 2.000000e+000 2.000000e-001 1.000000e+002 4.099010e+001 1.000000e+000  "
                      "5.000000e+000 7.700000e+001 " + index + " \n"),
            std::string::npos)
      << text;
  // Node 5 never filled: fill time -0.001, pressure 0, the mould temperature as front temperature.
  const CheckedGrammarFile f = checkResultsGrammar(text);
  ASSERT_TRUE(f.ok()) << f.faults.front();
  const std::vector<double>& node5 = f.blocks[0].values[4];
  EXPECT_DOUBLE_EQ(node5[0], -0.001);
  EXPECT_DOUBLE_EQ(node5[1], 0.0);
  EXPECT_DOUBLE_EQ(node5[5], 50.0);
  // Node 3 shows and keeps the mould temperature; node 2's negative pressure and node 5's
  // pressure are 0 in memory; the frozen fraction of node 1 is 1.
  EXPECT_DOUBLE_EQ(f.blocks[0].values[2][4], 50.0);
  EXPECT_EQ(r.run.fields.bulkTemperature[3], 323.0f);
  EXPECT_EQ(r.run.fields.pressure[2], 0.0);
  EXPECT_EQ(r.run.fields.pressure[5], 0.0);
  EXPECT_EQ(r.run.fields.frozenFraction[1], 1.0f);

  EXPECT_DOUBLE_EQ(s.maxPressure, 4e6);
  EXPECT_NEAR(s.maxFillTime, 0.4, 1e-6);
  EXPECT_DOUBLE_EQ(s.maxBulkTemperature, 505.0);
  // The largest shrinkage is that of the nodes at pressure 0.
  EXPECT_NEAR(s.maxShrinkage, (505.0 / 1e6 - vref) / (505.0 / 1e6), 1e-12);
  EXPECT_DOUBLE_EQ(s.maxFrontTemperature, 500.0);
  EXPECT_DOUBLE_EQ(s.minFrontTemperature, 490.0);
  EXPECT_NEAR(s.meanCoolingTime, 5.0, 1e-12);
}

// The rows of the large result blocks are formatted in parallel blocks of items: joined, they
// are the serial text, row for row, for any number of blocks (more blocks than threads too).
TEST(FillResults, RowsFormattedInParallelBlocksJoinInItemOrder) {
  const int count = 30011;  // several rounds of rows
  auto row = [](int, int k, std::string& out) { out += strFormat("%8d %le\n", k, 1.0 / k); };
  std::string serial;
  for (int k = 1; k <= count; ++k) row(0, k, serial);
  for (int blocks : {1, 2, 3, 8, 64}) {
    std::string text = "head\n";
    std::vector<int> perBlock(static_cast<size_t>(blocks), 0);
    vAppendRowsInParallel(text, count, blocks, [&](int b, int k, std::string& out) {
      ++perBlock[static_cast<size_t>(b)];
      row(b, k, out);
    });
    EXPECT_EQ(text, "head\n" + serial) << blocks << " blocks";
    for (int b = 0; b < blocks; ++b) EXPECT_NEAR(perBlock[static_cast<size_t>(b)], count / blocks, 30) << b;
  }
}

TEST(FillResults, SurfaceTitleAndStyleCode) {
  ResultsRun r(0);
  vPrescribeFill(r.run);
  vWriteFillResultsFile(r.run);
  const CheckedGrammarFile f = checkResultsGrammar(r.read(".FR2"));
  ASSERT_TRUE(f.ok()) << f.faults.front();
  EXPECT_EQ(f.title, "FILLHOLD/Surface Filling Results File");
  EXPECT_EQ(f.styleCode, "00002");
}

// With the QuickFill copy saved at 98 % fill, node pressures are the saved field scaled by
// the current over the saved inlet pressure.
TEST(FillResults, QuickFillPressuresScaleWithTheInletPressure) {
  ResultsRun r;
  vPrescribeFill(r.run);
  ResultHistory& h = r.run.history;
  h.quickFillInletPressure = 2e7;
  r.run.state.inletPressure = 3e7;
  for (int k = 1; k <= resultsfixture::kNodes; ++k) h.quickFillPressure[k] = 1e6;
  const FillResultsStatistics s = vWriteFillResultsFile(r.run);
  const CheckedGrammarFile f = checkResultsGrammar(r.read(".FR2"));
  ASSERT_TRUE(f.ok()) << f.faults.front();
  for (const std::vector<double>& row : f.blocks[0].values) EXPECT_DOUBLE_EQ(row[1], 0.15);
  EXPECT_DOUBLE_EQ(s.maxPressure, 1.5e6);
}

// The flow results carry the bulk temperatures after the replacement; the cooling solver's
// reader takes one row per node and adds 273.15 to the writer's 273.
TEST(FillResults, FlowResultsRoundTripThroughTheCoolingReader) {
  ResultsRun r;
  vPrescribeFill(r.run);
  vWriteFillResultsFile(r.run);
  vWriteFlowResultsFile(r.run);
  const std::string text = r.read(".FT2");
  EXPECT_EQ(text.substr(0, text.find("\n4 ")),
            "/* FILLHOLD/Varid3U Part Temperature(Filling) */\n"
            "1   2.320000e+002\n"
            "2   2.320000e+002\n"
            "3   5.000000e+001");
  std::vector<double> kelvin;
  ASSERT_EQ(eReadFlowResults(r.run.settings.flowResultsPath, kelvin), TransferFileRead::Read);
  ASSERT_EQ(kelvin.size(), static_cast<size_t>(resultsfixture::kNodes));
  EXPECT_NEAR(kelvin[2], 323.15, 1e-9);
  EXPECT_NEAR(kelvin[4], 505.15, 1e-9);
}

TEST(FillResults, FlowResultsThatCannotBeWrittenStopTheRun) {
  ResultsRun r;
  vPrescribeFill(r.run);
  r.run.settings.flowResultsPath = r.dir.file("missing-folder/part.FT2");
  try {
    vWriteFlowResultsFile(r.run);
    FAIL() << "no stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.status, 1);
  }
  std::fflush(r.run.settings.console);
  EXPECT_NE(testsupport::readFile(r.consolePath).find("missing-folder/part.FT2' cannot be written"), std::string::npos);
}

// The clamp-force maxima count the steps up to the first one beyond 98 % of the filling time
// (0.392 s of 0.4 s here: step 3 at 0.45 s counts, step 4 does not).
TEST(FillResults, SummaryIgnoresTheClampPeakOfTheLastTwoPercent) {
  ResultsRun r;
  vPrescribeFill(r.run);
  ResultHistory& h = r.run.history;
  r.run.state.stepCount = 4;
  h.historyTime = {0, 0.1f, 0.2f, 0.45f, 0.5f};
  h.historyClampX = {0, 1, 5, 3, 9};
  h.historyClampY = {0, 2, 2, 2, 2};
  h.historyClampZ = {0, 0, 0, 0, 0};
  vWriteFillSummary(r.run, vWriteFillResultsFile(r.run));
  std::fflush(r.run.settings.console);
  const std::string rule = " " + std::string(96, '-') + "\n";
  EXPECT_EQ(testsupport::readFile(r.consolePath),
            "\n Filling stage results summary : \n\n" + rule +
                "   11003 : X direction clamping force    =   5.00 Tonne (  5.51 Ton U.S)\n"
                "   11004 : Y direction clamping force    =   2.00 Tonne (  2.20 Ton U.S)\n"
                "   11005 : Z direction clamping force    =   0.00 Tonne (  0.00 Ton U.S)\n"
                "   25001 : Requiring injection pressure  =   0.40 Mpa ( 58.03 psi)\n"
                "   25002 : Max. central temperature      = 247.00 oC  (476.60 oF)\n"
                "   25003 : Max. average temperature      = 237.00 oC  (458.60 oF)\n"
                "   25004 : Max. bulk    temperature      = 232.00 oC  (449.60 oF)\n"
                "   25006 : Max. shear stress             =   0.20 Mpa ( 29.01 psi)\n"
                "   25007 : Max. shear rate               = 100.00 1/sec\n"
                "   25008 : Averaged perfect cooling time =   5.00 sec\n" +
                rule);
  EXPECT_NE(r.read(".ADV2").find("   Clamping force=   5.00 Tonne"), std::string::npos);

  ResultsRun surface(0);
  vPrescribeFill(surface.run);
  vWriteFillSummary(surface.run, vWriteFillResultsFile(surface.run));
  EXPECT_FALSE(testsupport::fileExists(surface.run.settings.designAdvicePath));
}

// The wait for a results file the front end holds is bounded: after the last attempt the run
// stops (status 1) instead of hanging.
// A result file whose folder is missing, or with a folder in its place, can never be opened: the
// run stops at once instead of waiting out the 100 s of retries. A file still on its way (read
// mode) is waited for, a bounded number of times.
TEST(FillResults, ResultsFileWaitIsBoundedAndEndsInAStop) {
  ResultsRun r;
  vPrescribeFill(r.run);
  int pauses = 0;
  r.run.platform.sleepMs = [&](int ms) {
    EXPECT_EQ(ms, 50);
    ++pauses;
  };
  r.run.settings.fillResultsPath = r.dir.file("missing-folder/part.FR2");
  EXPECT_THROW(vWriteFillResultsFile(r.run), RunStop);
  EXPECT_EQ(pauses, 0);
  std::filesystem::create_directories(r.dir.file("in-the-way.FR2"));
  r.run.settings.fillResultsPath = r.dir.file("in-the-way.FR2");
  EXPECT_THROW(vWriteFillResultsFile(r.run), RunStop);
  EXPECT_EQ(pauses, 0);
  EXPECT_EQ(pOpenWithRetry(r.run.platform, r.dir.file("not-yet-there"), "r", 2000, 50), nullptr);
  EXPECT_EQ(pauses, 1999);  // 2000 attempts, 50 ms apart: 100 s
}

}  // namespace
