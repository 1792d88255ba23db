// The thermoset end-of-step control driven by a scripted run on the five-node fixture: the
// step states a filling and curing run would leave are set step by step, and the control
// prints its table, ends the fill at 99.5 %, packs under pressure control and ends by time or
// by conversion, writing result files that pass the grammar validator.
#include "step/end_of_step.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format.h"
#include "model/mesh_graph.h"
#include "results_fixture.h"
#include "results_grammar.h"

namespace {

using resultsfixture::kElements;
using resultsfixture::kNodes;
using resultsfixture::ResultsRun;

constexpr int kLayers = 3;

// The fixture with what a thermoset run has besides the writers' fields: node-element lists,
// gate node 5 (the runner's end), three layers, the history files and a weld-line stand-in.
struct ThermosetRun : ResultsRun {
  std::vector<std::vector<std::string>> starts;
  ThermosetRun(int criterion, int packing) {
    FillRun& r = run;
    RunSettings& s = r.settings;
    s.nodeHistoryPath = s.baseName + ".PX2";
    s.nodeHistoryWorkPath = s.baseName + ".DP2";
    s.globalHistoryPath = s.baseName + ".GX2";
    s.installDirectory = dir.file("install/");
    s.knitlinePath = s.installDirectory + "Software/R-Ivuru";
    s.geometryPath = s.baseName + ".PG2";
    r.platform.runProgram = [this](const std::string& program, const std::vector<std::string>& argv) {
      starts.push_back(argv);
      starts.back().insert(starts.back().begin(), program);
      return 0;
    };
    r.material.materialKind = 2;
    ProcessConditions& p = r.process;
    p.thermosetEndCriterion = criterion;
    p.packingRequested = packing;
    p.holdingTime = 0.3;
    p.totalPackingTime = 1.5;
    p.residualStress = 1;
    p.switchOverFraction = 0.99;
    r.compute.layerCount = kLayers;
    r.compute.maxIterations = 50;
    MeshModel& m = r.mesh;
    m.modelNodeCount = kNodes;
    m.modelElementCount = kElements;
    m.gateNodeCode.assign(kNodes + 2, 0);
    m.gateNodeCode[5] = 1;
    r.state.activeElementCount = kElements;
    vNodeElementLists(r);
    SolutionFields& f = r.fields;
    const size_t nn = kNodes + 2;
    for (auto* v : {&f.previousPressure, &f.pressureWork}) v->assign(nn, 0.0);
    for (auto* v : {&f.averageSpeed, &f.averageDensity}) v->assign(nn, 0.0f);
    for (auto* t : {&f.layerTemperature, &f.layerTemperatureOld, &f.layerTemperatureIterate})
      t->assign(kLayers + 1, std::vector<float>(nn, 450.0f));
    f.newlyFilled.assign(nn, 0);
    run.stress.stressResultant1.assign(kElements + 2, 1e6f);
    run.stress.stressResultant2.assign(kElements + 2, 2e6f);
  }
};

// One step of the script: what the solutions of that step leave behind.
struct ScriptStep {
  double time, packingTime, fillFraction, massFlow, change, flowChange;
  int unfilled, iterations, passes, conversionReached;
  std::vector<int> states;  // nodeState of nodes 1..5
  double conversion;        // thicknessMean of every reached node
};

std::vector<ScriptStep> script(int criterion) {
  std::vector<ScriptStep> steps = {
      {0.1, 0.0, 0.30, 4.0, 1e-3, 2e-3, 3, 3, 1, 0, {2, 2, 1, -1, -1}, 0.010},
      // The conversion target is reached with nodes still unfilled: no end yet.
      {0.2, 0.0, 0.60, 3.5, 2e-3, 3e-3, 2, 7, 2, 1, {2, 2, 2, 1, -1}, 0.020},
      {0.3, 0.0, 0.996, 3.0, 3e-3, 4e-3, 1, 12, 3, 0, {2, 2, 2, 2, -1}, 0.030},
  };
  // Pressure-controlled packing steps of 0.1 s; the run ends by time at 1.5 s of packing
  // (the 15th packing step) or, by conversion, when the target is reached at that same step.
  for (int k = 1; k <= 15; ++k) {
    steps.push_back({0.3 + 0.1 * k, 0.1 * k, 1.0, 0.0, 1e-4, 0.0, 0, 40, 1,
                     criterion == 1 ? (k == 15 ? 1 : 0) : 1, {2, 2, 2, 2, 2}, 0.05 * k});
  }
  return steps;
}

// Pressures of a step: falling from the gate (node 5) along the part, node 2 at 5 dyn/cm²
// (the unfilled remainder's level, raised at the first packing step to the lowest pressure of
// 10 dyn/cm² or more).
void vSetPressures(FillRun& r, double gate) {
  const double p[kNodes + 1] = {0, 0.6 * gate, 5.0, 0.4 * gate, 0.8 * gate, gate};
  for (int k = 1; k <= kNodes; ++k) r.fields.pressure[k] = r.fields.previousPressure[k] = p[k];
}

GrammarCheckOptions thermosetGrammar() {
  GrammarCheckOptions o;
  o.emptyLinesAfterStyle = 2;
  return o;
}

TEST(ThermosetEndOfStep, ScriptedRunsEndByTimeOrByConversionWithTheirTables) {
  for (int criterion : {1, 2}) {
    for (int packing : {0, 1}) {
      SCOPED_TRACE(strFormat("criterion %d packing %d", criterion, packing));
      ThermosetRun t(criterion, packing);
      FillRun& r = t.run;
      InjectionState& st = r.state;
      std::string expected;
      const std::string header = "\n  I Time(s) P(Mpa) MinC Qrate(c/s) Fvol(%)  UF     ErP     ErQ(ErM)   FR   IR  \n" +
                                 std::string(79, '-') + "\n";
      int step = 0;
      double firstPackingFloor = -1.0;
      for (const ScriptStep& v : script(criterion)) {
        st.time = v.time;
        st.packingTime = v.packingTime;
        st.fillFraction = v.fillFraction;
        st.massFlowRate = v.massFlow;
        st.flowRate = 2.0 * v.massFlow;
        st.largestPressureChange = v.change;
        st.flowChange = v.flowChange;
        st.unfilledNodeCount = v.unfilled;
        st.iterationCount = v.iterations;
        st.iterationNumber = v.passes;
        st.conversionReached = v.conversionReached;
        for (int k = 1; k <= kNodes; ++k) {
          if (step == 0 || r.fields.nodeState[k] != 2) r.fields.nodeState[k] = v.states[static_cast<size_t>(k - 1)];
          r.fields.thicknessMean[k] = r.fields.nodeState[k] >= 1 ? static_cast<float>(v.conversion) : 0.0f;
        }
        const double gate = 1e7 * (1.0 + step);
        vSetPressures(r, gate);
        const int s = st.stepCount;
        const bool firstPacking = st.unfilledNodeCount == 0 && s == st.fillStepCount;
        vEndOfStepThermoset(r);
        if (firstPacking) firstPackingFloor = r.fields.pressure[2];
        if (s >= 1) {
          // Node 5 stays unreached (conversion 0) until the end of filling.
          const double minC = s <= 2 ? 0.0 : v.conversion;
          if (s == 1 || s % 15 == 1) expected += header;
          expected += strFormat("%3d  %5.2lf  %6.3lf %6.3lf  %5.2le %6.2lf%5d  %5.2le %5.2le %c %2d(%2d)\n", s, v.time,
                                gate / 1e7, minC * 100.0, v.massFlow, v.fillFraction * 100.0,
                                v.unfilled, v.change, v.flowChange, cIterationLetter(v.iterations, 50),
                                v.passes, 0);
        }
        ++step;
        if (st.stopRequested == 1) break;
      }
      // Without packing the run stops at the end of filling (step 3); with packing it ends
      // with the 15th packing step, by time or by conversion.
      EXPECT_EQ(st.stepCount, packing == 0 ? 3 : 18);
      EXPECT_EQ(r.history.fillEnded, 1);
      EXPECT_EQ(st.unfilledNodeCount, 0);
      const std::string console = [&] {
        std::fflush(r.settings.console);
        return testsupport::readFile(t.consolePath);
      }();
      // The table rows in order, and the fill lines after the end-of-fill row.
      size_t at = 0;
      for (size_t from = 0; from < expected.size();) {
        size_t to = expected.find('\n', from + 1);
        const std::string line = expected.substr(from, to + 1 - from);
        const size_t found = console.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing: " << line << "\n" << console;
        at = found + line.size();
        from = to + 1;
      }
      EXPECT_NE(console.find("     Welding line calculating ...\n"), std::string::npos);
      EXPECT_NE(console.find("     The cells filled= 100 %\n"), std::string::npos);
      EXPECT_EQ(console.find("Thermoset Injection Packing process is beginning") != std::string::npos, packing == 1);
      ASSERT_EQ(t.starts.size(), 1u);
      EXPECT_EQ(t.starts[0], (std::vector<std::string>{r.settings.knitlinePath + "/Weld/knitline.exe", " ",
                                                       r.settings.geometryPath}));
      const CheckedGrammarFile fill = checkResultsGrammar(t.read(".FR2"), thermosetGrammar());
      ASSERT_TRUE(fill.ok()) << fill.faults.front();
      ASSERT_NE(fill.block("Flow_ResultsStr"), nullptr);
      GrammarCheckOptions history;
      history.head = HeadForm::GlobalHistory;
      const CheckedGrammarFile global = checkResultsGrammar(t.read(".GX2"), history);
      ASSERT_TRUE(global.ok()) << global.faults.front();
      EXPECT_EQ(global.blocks[0].rows, st.stepCount - 1);
      if (packing == 0) {
        EXPECT_FALSE(testsupport::fileExists(r.settings.packResultsPath));
        continue;
      }
      // The first packing step raised node 2 to the lowest melt pressure, node 3's.
      EXPECT_DOUBLE_EQ(firstPackingFloor, 0.4 * 4e7);
      EXPECT_EQ(st.controlMode, 2);
      const CheckedGrammarFile pack = checkResultsGrammar(t.read(".PR2"), thermosetGrammar());
      ASSERT_TRUE(pack.ok()) << pack.faults.front();
      EXPECT_NE(pack.block("Pack_ResultsStr"), nullptr);
      EXPECT_TRUE(testsupport::fileExists(r.settings.residualStressPath));
      EXPECT_TRUE(testsupport::fileExists(r.settings.partTemperaturePath));
      // The hold-end copies are those of the last holding step, the one that ends on the
      // holding time of 0.3 s: step 6, gate pressure 6e7.
      EXPECT_DOUBLE_EQ(r.history.holdEndPressure[5], 6e7);
    }
  }
}

// A run by conversion whose target is never reached (or a run without a known criterion)
// ends at the total packing time all the same: at the 15th packing step of 0.1 s, with its
// packing results written.
TEST(ThermosetEndOfStep, EveryRunEndsAtTheTotalPackingTime) {
  for (int criterion : {1, 0}) {
    SCOPED_TRACE(strFormat("criterion %d", criterion));
    ThermosetRun t(criterion, 1);
    FillRun& r = t.run;
    InjectionState& st = r.state;
    int step = 0;
    for (const ScriptStep& v : script(criterion)) {
      st.time = v.time;
      st.packingTime = v.packingTime;
      st.fillFraction = v.fillFraction;
      st.unfilledNodeCount = v.unfilled;
      st.iterationCount = v.iterations;
      st.conversionReached = 0;
      for (int k = 1; k <= kNodes; ++k) {
        if (step == 0 || r.fields.nodeState[k] != 2) r.fields.nodeState[k] = v.states[static_cast<size_t>(k - 1)];
        r.fields.thicknessMean[k] = r.fields.nodeState[k] >= 1 ? 0.01f : 0.0f;
      }
      vSetPressures(r, 1e7 * (1.0 + step));
      vEndOfStepThermoset(r);
      ++step;
      if (st.stopRequested == 1) break;
    }
    EXPECT_EQ(st.stopRequested, 1);
    EXPECT_EQ(st.stepCount, 18);
    EXPECT_DOUBLE_EQ(st.packingTime, 1.5);
    EXPECT_TRUE(testsupport::fileExists(r.settings.packResultsPath));
    EXPECT_TRUE(testsupport::fileExists(r.settings.partTemperaturePath));
  }
}

// The conversion smoothing on the fixture (triangles 1-2-3 and 1-3-4, runner 4-5, connector
// 2-4): each element's mean shared back with equal weight per element at a node. Node
// conversions 0.1 k give element means 0.2, 0.2667, 0.45, 0.3; node 1 (two elements) gets
// (0.2 + 0.2667) / 2; an unreached node (nodeState -1) takes nothing.
TEST(ThermosetEndOfStep, ConversionSmoothingSharesElementMeans) {
  ThermosetRun t(1, 1);
  SolutionFields& f = t.run.fields;
  for (int k = 1; k <= kNodes; ++k) f.thicknessMean[k] = 0.1f * static_cast<float>(k);
  f.nodeState[5] = -1;
  vSmoothConversion(t.run);
  const double e1 = 0.2, e2 = (0.1 + 0.3 + 0.4) / 3.0, e3 = 0.45, e4 = 0.3;
  EXPECT_NEAR(f.thicknessMean[1], (e1 + e2) / 2.0, 1e-6);
  EXPECT_NEAR(f.thicknessMean[2], (e1 + e4) / 2.0, 1e-6);
  EXPECT_NEAR(f.thicknessMean[3], (e1 + e2) / 2.0, 1e-6);
  EXPECT_NEAR(f.thicknessMean[4], (e2 + e3 + e4) / 3.0, 1e-6);
  EXPECT_FLOAT_EQ(f.thicknessMean[5], 0.0f);
}

// The fill completion: unreached node 5 (only in the runner from node 4) takes node 4's
// temperatures, shear and conversion and all its layers, and becomes nodeState 100, without a
// pressure, fill time or equation number of its own; a closed gate without a fill time takes
// the current time. With every node already filled only that fill time changes.
TEST(ThermosetEndOfStep, FillCompletionFromReachedNeighbours) {
  for (bool allFilled : {false, true}) {
    ThermosetRun t(1, 1);
    FillRun& r = t.run;
    SolutionFields& f = r.fields;
    r.state.time = 0.7;
    r.mesh.gateNodeCode[5] = 0;
    r.mesh.gateNodeCode[3] = -1;
    f.nodeFillTime[1] = 0.1f;
    f.nodeState[5] = allFilled ? 2 : -1;
    f.bulkTemperature[4] = 400.0f;
    f.thicknessMean[4] = 0.3f;
    f.shearRate[4] = 20.0f;
    f.layerTemperatureIterate[2][4] = 420.0f;
    f.pressure[5] = 7.0;
    vCompleteThermosetFill(r);
    EXPECT_FLOAT_EQ(f.nodeFillTime[3], 0.7f);
    EXPECT_FLOAT_EQ(f.nodeFillTime[1], 0.1f);
    EXPECT_FLOAT_EQ(f.nodeFillTime[5], 0.0f);
    EXPECT_DOUBLE_EQ(f.pressure[5], 7.0);
    EXPECT_EQ(f.equationIndex[5], 5);
    EXPECT_EQ(f.nodeState[5], allFilled ? 2 : 100);
    EXPECT_FLOAT_EQ(f.bulkTemperature[5], allFilled ? 0.0f : 400.0f);
    EXPECT_FLOAT_EQ(f.thicknessMean[5], allFilled ? 1.0f : 0.3f);
    EXPECT_FLOAT_EQ(f.shearRate[5], allFilled ? 0.0f : 20.0f);
    for (auto* table : {&f.layerTemperature, &f.layerTemperatureOld, &f.layerTemperatureIterate})
      EXPECT_FLOAT_EQ((*table)[2][5], allFilled ? 450.0f : 420.0f);
  }
}

// The thermoset history: the shell build halves the flow rate and goes on with the halved
// value, and halves the clamp force; the surface build keeps both. Triangle 1 (0.5 cm² in
// the x-y plane) and triangle 2 (0.5 cm²) at 1 MPa: 1e7 dyn on z, 0.01 "tonne" of 1e9 dyn.
TEST(ThermosetEndOfStep, HistoryByBuild) {
  for (int style : {1, 0}) {
    ThermosetRun t(1, 1);
    t.run.variant = style == 1 ? kShellVariant : kSurfaceVariant;
    t.run.settings.modelStyle = style;
    InjectionState& st = t.run.state;
    for (int k = 1; k <= kNodes; ++k) t.run.fields.pressure[k] = 1e7;
    st.stepCount = 2;
    st.time = 0.5;
    st.inletPressure = 2e7;
    st.flowRate = 6.0;
    vRecordThermosetHistory(t.run);
    const double factor = style == 1 ? 0.5 : 1.0;
    const ResultHistory& h = t.run.history;
    EXPECT_DOUBLE_EQ(st.flowRate, 6.0 * factor);
    EXPECT_FLOAT_EQ(h.historyFlowRate[2], static_cast<float>(6.0 * factor));
    EXPECT_FLOAT_EQ(h.historyTime[2], 0.5f);
    EXPECT_FLOAT_EQ(h.historyPressure[2], 2.0f);
    EXPECT_DOUBLE_EQ(h.clampSumZ, 1e7);
    EXPECT_FLOAT_EQ(h.historyClampZ[2], static_cast<float>(0.01 * factor));
    EXPECT_FLOAT_EQ(h.historyClampX[2], 0.0f);
  }
}

}  // namespace
