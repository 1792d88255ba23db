// The part side of the cooling cycle against conduction solutions, the cooling-time rules and
// the mould-temperature history file.
#include "part_cycle.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cycle_fixtures.h"
#include "message_capture.h"
#include "platform.h"
#include "results_grammar.h"
#include "through_thickness.h"

using namespace cyclefixtures;

namespace {

// Largest deviation of the stepped section mean from the series over Fo = 0.02..0.6, with steps
// of Δt = Δx² / (4α) (F = 1/4) from θ = 1 at a wall at 0.
double meanError(int n, bool cylinder) {
  ThroughThicknessProfile p(n, 1.0);
  const double dFo = 0.25 / ((n - 1.0) * (n - 1.0));
  double worst = 0;
  for (int step = 1; step * dFo <= 0.6; ++step) {
    if (cylinder)
      vRunnerTimeStep(p, 0.25, 0.0);
    else
      vPartTimeStep(p, 0.25, 0.0);
    const double fo = step * dFo;
    if (fo < 0.02) continue;
    const double exact = cylinder ? cylinderSeriesMean(fo) : plateSeriesMean(fo);
    const double mean = cylinder ? dCylinderMean(p) : dPlateMean(p);
    worst = std::max(worst, std::fabs(mean - exact));
  }
  return worst;
}

}  // namespace

// Slab and cylinder means follow the series solutions; the error falls with the square of the
// grid spacing (Δt ∝ Δx² here, so the time error falls alike).
TEST(ThroughThickness, SectionMeansFollowTheSeriesSolutions) {
  for (bool cylinder : {false, true}) {
    SCOPED_TRACE(cylinder ? "cylinder" : "plate");
    const double coarse = meanError(21, cylinder), fine = meanError(41, cylinder);
    EXPECT_LT(coarse, 2e-3);
    EXPECT_LT(fine, coarse / 3);
  }
}

// Backward Euler conserves heat exactly: the wall fluxes of the steps (without end weights)
// times Δt equal ρc Σ V_j (θ_j,0 − θ_j,K) with V_1 = Δx/2 and V_j = Δx inside. The history's
// step fluxes are these fluxes with the weights 1/2 on the first and last step.
TEST(ThroughThickness, WallFluxesEqualTheProfilesHeatLossToRoundOff) {
  testsupport::TempDir dir;
  CoolCycleModel m = baseModel(dir);
  const int e = addTriangle(m, 0.1, 40 + kKelvin);
  const ElementHistory h = vPartTemperatureHistory(m, e);
  const CycleSteps& s = h.steps;
  const int n = m.halfGridPoints;
  const double dx = 0.1 / (n - 1);
  const double rhoC = m.polymerDensity * m.polymerHeatCapacity;
  const double melt = m.elementFluidTemperature[e];
  ThroughThicknessProfile p(n, melt);
  for (int j = 1; j <= s.K; ++j) vPartTimeStep(p, s.dt * kPolymerDiffusivity / (dx * dx), h.wallTemperature);
  double lost = 0;
  for (int j = 1; j < n; ++j) lost += rhoC * (j == 1 ? dx / 2 : dx) * (melt - p.theta[j - 1]);
  double fluxHeat = 0;
  for (int j = 1; j <= s.K; ++j) fluxHeat += h.stepFlux[j] / (j == 1 || j == s.K ? 0.5 : 1.0) * s.dt;
  EXPECT_NEAR(fluxHeat, lost, 1e-12 * lost);
  EXPECT_GT(lost, 0);
}

// A plate of b = 0.1 cm, α = 1e-3 cm²/s from 230 °C at a 40 °C wall reaches a mean of 100 °C at
// t = (4b²/(π²α)) ln((8/π²)(Tm − Tw)/(Te − Tw)) = 3.8205 s; fine grids step past 1000 steps.
TEST(PartCycle, CoolingTimeOfAPlateMatchesTheSeries) {
  const double exact = 4 * 0.01 / (M_PI * M_PI * 1e-3) * std::log(8 / (M_PI * M_PI) * 190 / 60);
  EXPECT_NEAR(exact, 3.8205, 1e-4);
  struct Case { int n; double expected; double tolerance; };
  for (const Case& c : {Case{21, 3.825, 5e-4}, Case{61, exact, 1e-3 * exact}, Case{101, exact, 1e-3 * exact}}) {
    SCOPED_TRACE(c.n);
    testsupport::TempDir dir;
    CoolCycleModel m = baseModel(dir);
    m.halfGridPoints = c.n;
    const int e = addTriangle(m, 0.1, 40 + kKelvin);
    const CoolingTimeResult t = vElementCoolingTime(m, e);
    EXPECT_NEAR(t.time, c.expected, c.tolerance);
    EXPECT_FALSE(t.stepBoundReached);
  }
}

TEST(PartCycle, NinetyPercentRule) {
  struct Case { int count; double expected; };
  for (const Case& c : {Case{10, 9}, Case{20, 18}, Case{1, 1}}) {
    std::vector<float> times;
    for (int i = c.count; i >= 1; --i) times.push_back(static_cast<float>(i));
    EXPECT_EQ(dNinetyPercentTime(times, c.count), c.expected) << c.count;
  }
}

// From the second iteration on the cooling time is the mean of the previous and the new value.
TEST(PartCycle, CoolingTimeIsAveragedFromTheSecondIteration) {
  testsupport::TempDir dir;
  MessageCapture capture;
  CoolCycleModel m = baseModel(dir);
  addTriangle(m, 0.1, 40 + kKelvin);
  vEjectCoolingTime(m, capture.files);
  const double first = m.coolingTime;
  EXPECT_NEAR(first, 3.825, 5e-4);
  m.outerIteration = 2;
  m.coolingTime = first + 2;
  vEjectCoolingTime(m, capture.files);
  EXPECT_NEAR(m.coolingTime, first + 1, 1e-6);
  EXPECT_FLOAT_EQ(m.elementCoolingTime[0], static_cast<float>(first));
}

// Coolant above the eject temperature, or no part triangle: C2008, status 1, no key wait.
TEST(PartCycle, EjectFractionStopsTheRun) {
  struct Case { const char* name; bool triangle; double coolantC; };
  for (const Case& c : {Case{"coolant above eject", true, 110}, Case{"no part triangle", false, 40}}) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    MessageCapture capture;
    CoolCycleModel m = baseModel(dir);
    m.coolantTemperature = c.coolantC + kKelvin;
    if (c.triangle) addTriangle(m, 0.1, 40 + kKelvin);
    else addElement(m, kRunner, {1, 2, 0}, 0.2, 1.0, m.meltTemperature, 40 + kKelvin);
    try {
      vPartCycleThermal(m, capture.files);
      ADD_FAILURE() << "no stop";
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.status, 1);
      EXPECT_FALSE(stop.waitForKey);
    }
    EXPECT_NE(capture.console().find("\n !! Error C2008 !!  Error in mold temp. calculation.  Fract=  0.000\n"),
              std::string::npos);
    EXPECT_FALSE(bFileExists(m.historyPath));
  }
}

// K = cycle / Δt0 is held to 10..1000 steps, the step rescaled so the cycle stays whole.
TEST(PartCycle, CycleStepsAreClamped) {
  struct Case { double cyclesOfDt0; int K; double dtOverDt0; long stride; };
  for (const Case& c : {Case{5000.5, 1000, 5.0, 333}, Case{3.5, 10, 0.3, 2}, Case{300.5, 300, 1.0, 20}}) {
    testsupport::TempDir dir;
    CoolCycleModel m = baseModel(dir);
    const int e = addTriangle(m, 0.1, 40 + kKelvin);
    const double dt0 = 0.005 * 0.005 / (4 * kPolymerDiffusivity);
    m.fillingTime = 0;
    m.coolingTime = c.cyclesOfDt0 * dt0;
    const CycleSteps s = cycleSteps(m, e);
    EXPECT_EQ(s.K, c.K) << c.cyclesOfDt0;
    EXPECT_NEAR(s.dt / dt0, c.dtOverDt0, 1e-12);
    EXPECT_EQ(s.stride, c.stride);
  }
}

// Cooling-time control keeps the input time; a wall at the melt temperature gives h = 0; a
// plate's h is its mean wall flux over the cycle per kelvin of melt above the wall; a cooling
// surface in water of 50 cm³/s has Re = 4ρQ/(πμ) = 6366.2, Pr = 6.967 and
// h = 0.023 k Re^0.8 Pr^0.4 = 3.3128e6 erg/(s·cm²·K).
TEST(PartCycle, FilmCoefficientsAndCoolingTimeControl) {
  testsupport::TempDir dir;
  MessageCapture capture;
  CoolCycleModel m = baseModel(dir);
  m.coolingControlMode = 2;
  m.processCoolant = {50, 4.18e7, 6e4, 1.0, 0.01};
  const int cold = addTriangle(m, 0.1, 40 + kKelvin);
  const int hot = addTriangle(m, 0.1, 230 + kKelvin);
  const int surface = addElement(m, kCoolingSurface, {4, 5, 6}, 0, 1.0, 30 + kKelvin, 35 + kKelvin);
  vPartCycleThermal(m, capture.files);
  EXPECT_EQ(m.coolingTime, 10);
  EXPECT_EQ(m.elementFilmCoefficient[hot], 0.0f);
  EXPECT_NEAR(m.elementFilmCoefficient[surface], 3.31278e6, 10);
  const ElementHistory h = vPartTemperatureHistory(m, cold);
  EXPECT_GT(h.meanFlux, 0);
  EXPECT_FLOAT_EQ(m.elementFilmCoefficient[cold], static_cast<float>(h.meanFlux / 190));
}

// The history file: a valid history of this pass's sample count, every row as wide as the time
// axis, runners in °C as kept, part triangles in K − 273.
TEST(MoldTempHistory, FileLayout) {
  testsupport::TempDir dir;
  MessageCapture capture;
  CoolCycleModel m = baseModel(dir);
  m.coolingControlMode = 2;
  addTriangle(m, 0.1, 40 + kKelvin);
  addElement(m, kRunner, {3, 4, 0}, 0.3, 2.0, m.meltTemperature, 40 + kKelvin);
  addTriangle(m, 0.05, 40 + kKelvin);
  m.elementFilePosition = {5, 6, 9};
  vPartCycleThermal(m, capture.files);
  const std::string text = testsupport::readFile(m.historyPath);
  GrammarCheckOptions o;
  o.head = HeadForm::History;
  o.consecutiveKeys = false;
  const CheckedGrammarFile f = checkResultsGrammar(text, o);
  for (const std::string& fault : f.faults) ADD_FAILURE() << fault;
  const long S = m.historySampleCount;
  // The thin plate's cycle is 11 s / (0.0025² / 4e-3 s) = 7040 steps: 1000 steps, a sample at
  // step 1, every 469th and the last: 1 + 2 + 1 = 4.
  EXPECT_EQ(S, 4);
  ASSERT_NE(f.block("Time_Data"), nullptr);
  ASSERT_NE(f.block("Cool_Telem_XYData"), nullptr);
  EXPECT_EQ(f.block("Time_Data")->rows, S);
  const CheckedBlock& xy = *f.block("Cool_Telem_XYData");
  EXPECT_EQ(xy.keys, (std::vector<long>{5, 6, 9}));
  for (const std::vector<double>& row : xy.values) EXPECT_EQ(static_cast<long>(row.size()), S);
  EXPECT_NE(text.find(" ** QUORIN-COOL/R-Ivuru Each Eelm MoldTemp. vs. time output data **\n\n Date/time : "),
            std::string::npos);
  EXPECT_NE(text.find("[Time_Data]\n Glength= 4     |   Npen=     4   |   Item= 1\n StrIndx= 11000  |   Long=     4   "
                      "|   Wide= 1   |   NodElm= 0   |  Color= -1\n 1   0.000\n 2   3.667\n"),
            std::string::npos);
  EXPECT_NE(text.find("[EOF]\n\n[Cool_Telem_XYData]\n Glength= 3   |   Npen= 3   |   Item= 1\n StrIndx= 13001  |   "
                      "Long= 3   |   Wide= 4   |   NodElm= 0201   |   Color= -1\n5 "),
            std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 6), "[EOF]\n");
  // A part triangle's mould surface is bounded below by the coolant (40.15 °C printed less
  // 273); sample 0 repeats the last one, which the last triangle (whose count S is) prints.
  for (size_t r : {size_t{0}, size_t{2}})
    for (double v : xy.values[r]) EXPECT_GE(v, 40.1);
  EXPECT_EQ(xy.values[2][0], xy.values[2].back());
}

// Elements run in parallel; the file and the coefficients do not depend on the thread count.
TEST(PartCycle, ThreadCountDoesNotChangeResults) {
  std::string text[2];
  std::vector<float> film[2];
  double time[2];
  for (int run = 0; run < 2; ++run) {
    testsupport::TempDir dir;
    MessageCapture capture;
    CoolCycleModel m = baseModel(dir);
    m.threads = run == 0 ? 1 : 4;
    for (int e = 0; e < 300; ++e) addTriangle(m, 0.05 + 0.001 * (e % 37), (40 + e % 23) + kKelvin);
    for (int e = 0; e < 20; ++e) addElement(m, kRunner, {1, 2, 0}, 0.2 + 0.01 * e, 1.0, m.meltTemperature, 45 + kKelvin);
    vPartCycleThermal(m, capture.files);
    text[run] = testsupport::readFile(m.historyPath);
    // The date and the folder of the run differ.
    text[run].erase(text[run].find(" Date/time"), text[run].find(" ---", text[run].find(" File path")) -
                                                      text[run].find(" Date/time"));
    film[run] = m.elementFilmCoefficient;
    time[run] = m.coolingTime;
  }
  EXPECT_EQ(text[0], text[1]);
  EXPECT_EQ(film[0], film[1]);
  EXPECT_EQ(time[0], time[1]);
}
