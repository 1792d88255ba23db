// The thermoplastic end-of-step control: the iteration letter, the clamp-force history of a
// step, and whole strip fills through the control: the progress table row by row, the end of
// filling with the weld-line program, the results written when no packing follows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow_fixture.h"
#include "format.h"
#include "results_grammar.h"
#include "step/end_of_step.h"

namespace {

TEST(EndOfStep, IterationLetterByInnerIterationCount) {
  struct Case {
    int k, maxIterations;
    char letter;
  };
  const Case cases[] = {{0, 50, 'Q'},  {5, 50, 'Q'},  {6, 50, 'U'},  {10, 10, 'U'}, {11, 50, 'O'}, {16, 50, 'R'},
                        {21, 50, 'I'}, {26, 50, 'N'}, {31, 50, 'T'}, {35, 50, 'T'}, {36, 50, 'G'}, {49, 50, 'G'},
                        {50, 50, 'K'}, {80, 50, 'K'}};
  for (const Case& c : cases) EXPECT_EQ(cIterationLetter(c.k, c.maxIterations), c.letter) << c.k;
}

// One right triangle of legs 1 cm in the x-y plane under 1e7 dyn/cm² (1 MPa): projected area
// 0.5 cm² on z only, force 5e6 dyn = 0.005 "tonne" of 1e9 dyn; the shell build counts both
// skins and halves it, and shows flows per part volume.
TEST(EndOfStep, StepHistoryClampForceOfATriangle) {
  for (int style : {1, 0}) {
    FillRun run;
    unitRightTriangle().vBuild(run);
    run.variant = style == 1 ? kShellVariant : kSurfaceVariant;
    run.settings.modelStyle = style;
    run.mesh.shellVolumeRatio = 2.0;
    run.process.switchOverFraction = 0.0;
    for (int i = 1; i <= 3; ++i) {
      run.fields.nodeState[i] = 2;
      run.fields.equationIndex[i] = i;
      run.fields.pressure[i] = 1e7;
    }
    run.state.time = 0.25;
    run.state.inletPressure = 3e7;
    run.state.flowRate = 8.0;
    for (int s : {1, 2}) {
      run.state.stepCount = s;
      run.state.flowRate = 8.0 * s;
      vRecordStepHistory(run);
    }
    const ResultHistory& h = run.history;
    const double factor = style == 1 ? 0.5 : 1.0;
    EXPECT_FLOAT_EQ(h.historyClampZ[2], static_cast<float>(0.005 * factor)) << style;
    EXPECT_FLOAT_EQ(h.historyClampX[2], 0.0f);
    EXPECT_FLOAT_EQ(h.historyClampY[2], 0.0f);
    EXPECT_DOUBLE_EQ(h.clampSumZ, 5e6);
    EXPECT_FLOAT_EQ(h.historyTime[2], 0.25f);
    EXPECT_FLOAT_EQ(h.historyPressure[2], 3.0f);
    EXPECT_FLOAT_EQ(h.historyFlowRate[2], static_cast<float>(16.0 * factor));
    // A switch-over fraction of 0: the first flow entry is a copy of the second.
    EXPECT_FLOAT_EQ(h.historyFlowRate[1], h.historyFlowRate[2]);
  }
}

// The values a progress row is made of, taken after each step's pressure solution.
struct RowValues {
  double time, fillFraction, massFlowRate, largestChange;
  int unfilled, iterationCount, iterationNumber;
};

// A strip of 40 columns filled at a constant rate, without packing: a row per step (the header
// before rows 1, 16, 31, ...), the weld-line program started once at the end of filling with
// a blank and the part-geometry file, the snapshot counter at 10 and, since the total packing
// time is 0, the packing results, part temperature and element state in the same step.
TEST(EndOfStep, StripFillPrintsTheProgressTableAndEndsWithTheResults) {
  FlowRun f(stripMesh(10.0, 1.0, 0.2, 40), {.flowRate = 2.0});
  std::vector<std::vector<std::string>> starts;
  f.run.platform.runProgram = [&](const std::string& program, const std::vector<std::string>& argv) {
    starts.push_back(argv);
    starts.back().insert(starts.back().begin(), program);
    return 0;
  };
  std::vector<RowValues> values;
  const auto steps = vRunSteps(f.run, 10000, [&](const FillRun& r) {
    const InjectionState& st = r.state;
    values.push_back({st.time, st.fillFraction, st.massFlowRate, st.largestPressureChange,
                      std::max(st.unfilledNodeCount, 0), st.iterationCount, st.iterationNumber});
  });
  ASSERT_GE(steps.size(), 31u);
  EXPECT_EQ(f.run.state.stopRequested, 1);

  const std::string console = f.console();
  const std::string header = "\n  I  Time(s) Pres(Mpa)|(psi)  Mrate(g/s)  Fvol(%)  UF     ErP     FR  IR \n" +
                             std::string(72, '-') + "\n";
  size_t at = 0;
  for (size_t k = 0; k < steps.size(); ++k) {
    const RowValues& v = values[k];
    const double mpa = steps[k].inletPressure / 1e7;
    // The surface model: the mass flow as it is.
    const std::string row = strFormat("%3d %6.3lf %7.3lf| %5.2le  %5.2le  %6.2lf %5d  %5.2le  %c  %2d\n",
                                      static_cast<int>(k + 1), v.time, mpa, mpa * 145.07, v.massFlowRate,
                                      v.fillFraction * 100.0, v.unfilled, v.largestChange,
                                      cIterationLetter(v.iterationCount, 50), v.iterationNumber);
    const std::string expected = (k % 15 == 0 ? header : "") + row;
    const size_t found = console.find(expected, at);
    ASSERT_NE(found, std::string::npos) << "row " << k + 1 << ": " << expected << "\n" << console;
    at = found + expected.size();
  }
  EXPECT_EQ(console.find(header, at), std::string::npos);
  EXPECT_NE(console.find("     The cells filled= 10 %\n\n"), std::string::npos);

  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0], (std::vector<std::string>{f.run.settings.installDirectory + "Software/R-Ivuru/Weld/knitline.exe",
                                                 " ", f.run.settings.geometryPath}));
  EXPECT_EQ(f.run.history.snapshotCount, 10);
  EXPECT_EQ(f.run.history.fillEnded, 1);
  // Volume conservation: the injected volume at the end of filling is the cavity's.
  EXPECT_DOUBLE_EQ(f.run.state.filledVolume, f.run.state.cavityVolume);
  // The end-of-fill pressures are kept without packing too (the stress profile of such a run
  // reads them): those of the melt reaching the end of the strip, the last row's inlet
  // pressure at the gate and there the Hele-Shaw inlet pressure of a front at x_f = L,
  // p = Q L / (2 W S), S = H³/3 (1 + 1 / (2 (L - 1)²)) / eta with H = h / 2 and 9 layers.
  const double halfGap = 0.1, fluidity = halfGap * halfGap * halfGap / 3.0 * (1.0 + 1.0 / 128.0) / 1000.0;
  const ResultHistory& h = f.run.history;
  const double gate = h.endOfFillPressure[static_cast<size_t>(h.savedEquationIndex[1])];
  const double heleShaw = 2.0 * 10.0 / (2.0 * fluidity);
  EXPECT_NEAR(gate, steps.back().inletPressure, 1e-9 * heleShaw);
  EXPECT_NEAR(gate, heleShaw, 1e-6 * heleShaw);

  const CheckedGrammarFile fill = checkResultsGrammar(testsupport::readFile(f.run.settings.fillResultsPath));
  EXPECT_TRUE(fill.ok()) << (fill.faults.empty() ? "" : fill.faults.front());
  const CheckedGrammarFile pack = checkResultsGrammar(testsupport::readFile(f.run.settings.packResultsPath));
  EXPECT_TRUE(pack.ok()) << (pack.faults.empty() ? "" : pack.faults.front());
  EXPECT_TRUE(testsupport::fileExists(f.run.settings.partTemperaturePath));
  EXPECT_TRUE(testsupport::fileExists(f.run.settings.elementStatePath));
  EXPECT_FALSE(testsupport::fileExists(f.run.settings.residualStressPath));  // no residual stress asked for
}

// A nodal pressure above the maximum injection pressure shows as that maximum + 1 dyn/cm².
TEST(EndOfStep, InletPressureAboveTheMaximumShowsTheMaximumPlusOne) {
  FlowRun f(stripMesh(10.0, 1.0, 0.2, 10));
  f.run.process.maxInjectionPressure = 5e6;
  vPrescribeFillState(f.run, [](int i) { return i <= 4 ? 2 : i <= 6 ? 1 : -1; });
  for (int i = 1; i <= 4; ++i) f.run.fields.pressure[i] = 8e6;  // by position, as the row reads them
  vEndOfStepThermoplastic(f.run);
  EXPECT_DOUBLE_EQ(f.run.state.inletPressure, 5e6 + 1.0);
  EXPECT_FLOAT_EQ(f.run.history.historyPressure[3], static_cast<float>((5e6 + 1.0) / 1e7));
  EXPECT_NE(f.console().find("  0.500| 7.25e+001"), std::string::npos) << f.console();
}

// QuickFill: no table rows; the 98 % copy of the inlet pressure is taken once, in the first
// step that reaches 98 % of the cavity volume.
TEST(EndOfStep, QuickFillTakesItsCopiesOnceWithoutTableRows) {
  FlowRun f(stripMesh(10.0, 1.0, 0.2, 100), {.viscosity = 3e4, .powerLawIndex = 0.5, .flowRate = 2.0},
            [](FillRun& r) {
              r.compute.quickFill = 1;
              r.compute.zeroShearFluidity = 1;
              r.compute.quickFillActive = 1;
              r.compute.quickFillPowerLawIndex = 0.5;
              r.compute.pressureRelaxation = 0.8;
            });
  std::vector<int> saved;
  const auto steps = vRunSteps(f.run, 10000, [&](const FillRun& r) { saved.push_back(r.history.quickFillSaved); });
  const double cavity = f.run.state.cavityVolume;
  size_t first = steps.size();
  for (size_t k = 0; k < steps.size() && first == steps.size(); ++k)
    if (steps[k].filledVolume / cavity >= 0.98) first = k;
  ASSERT_LT(first, steps.size());
  EXPECT_EQ(f.run.history.quickFillSaved, 1);
  EXPECT_DOUBLE_EQ(f.run.history.quickFillInletPressure, steps[first].inletPressure);
  for (size_t k = 0; k <= first; ++k) EXPECT_EQ(saved[k], 0) << k;  // not taken before
  const std::string console = f.console();
  EXPECT_EQ(console.find("  I  Time(s)"), std::string::npos);
  EXPECT_NE(console.find(" \n     The cells filled= "), std::string::npos) << console;
}

}  // namespace
