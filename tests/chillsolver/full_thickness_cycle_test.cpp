// The full-thickness part cycle of mid-plane triangles between two mould faces: the shell
// build's half-thickness result on equal faces, conduction physics on unequal faces, the
// cooling-time rules and the eject-fraction stop.
#include "full_thickness_cycle.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cycle_fixtures.h"
#include "message_capture.h"
#include "platform.h"
#include "through_thickness.h"

using namespace cyclefixtures;

namespace {

// A full-thickness model with the fixture's polymer and process, n points through the wall.
FullThicknessCycleModel fullModel(const testsupport::TempDir& dir, int n) {
  FullThicknessCycleModel m;
  static_cast<CoolCycleModel&>(m) = baseModel(dir);
  m.halfGridPoints = n;
  m.historyPath = m.basePath + ".CX1";
  return m;
}

// A part triangle of full thickness s whose faces stand at w1 and w2 (K).
int addFaces(FullThicknessCycleModel& m, double thickness, double w1, double w2) {
  const int e = addTriangle(m, thickness, w1);
  m.elementSecondEquation.push_back(static_cast<int>(m.relaxedWallTemperature.size()));
  m.wallTemperature.push_back(static_cast<float>(w2));
  m.relaxedWallTemperature.push_back(static_cast<float>(w2));
  m.elementSecondFilmCoefficient.push_back(0.0f);
  return e;
}

double relative(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

}  // namespace

// Equal faces make the full-thickness transient the mirror image of the half-thickness one:
// with odd n the spacing s / (n − 1) equals the half build's (s / 2) / ((n + 1) / 2 − 1) and the
// step is the same, so cooling time (step count) and fluxes agree to rounding. The wall stands
// above coolant and ambient, where both builds clamp it alike.
TEST(FullThicknessCycle, EqualFacesGiveTheHalfThicknessResult) {
  for (int n : {5, 21}) {
    SCOPED_TRACE(n);
    testsupport::TempDir dir;
    const double wall = 60 + kKelvin;
    CoolCycleModel half = baseModel(dir);
    half.halfGridPoints = (n + 1) / 2;
    addTriangle(half, 0.1, wall);
    FullThicknessCycleModel full = fullModel(dir, n);
    addFaces(full, 0.2, wall, wall);

    const CoolingTimeResult th = vElementCoolingTime(half, 0);
    const CoolingTimeResult tf = vFullThicknessCoolingTime(full, 0);
    ASSERT_GT(th.time, 0.0);
    EXPECT_LT(relative(tf.time, th.time), 1e-10);

    const ElementHistory h = vPartTemperatureHistory(half, 0);
    const FaceHistory f = vFullThicknessHistory(full, 0);
    EXPECT_EQ(f.steps.K, h.steps.K);
    EXPECT_LT(relative(f.meanFlux[0], h.meanFlux), 1e-10);
    EXPECT_LT(relative(f.meanFlux[1], h.meanFlux), 1e-10);
    EXPECT_LT(relative(f.filmCoefficient[1], h.filmCoefficient), 1e-10);
  }
}

// Faces at 40 and 90 °C: the profile ends on the straight line between them; over the cycle the
// two faces' step fluxes sum to the profile's heat loss (backward Euler conserves it exactly);
// the colder face takes more heat (the hotter one, in the long steady part, gives heat back), and each coefficient is its face's flux over (melt − face).
TEST(FullThicknessCycle, UnequalFacesConserveHeatAndReachTheLinearProfile) {
  testsupport::TempDir dir;
  FullThicknessCycleModel m = fullModel(dir, 11);
  m.coolingTime = 100;
  addFaces(m, 0.2, 40 + kKelvin, 90 + kKelvin);
  const FaceHistory f = vFullThicknessHistory(m, 0);
  // Melt and faces as stored, in single precision.
  const double s = 0.2, w1 = f.wall[0], w2 = f.wall[1], melt = m.elementFluidTemperature[0];

  // The same steps by hand give the final profile.
  const double h = s / 10, F = f.steps.dt * kPolymerDiffusivity / (h * h);
  ThroughThicknessProfile p(11, melt);
  for (int j = 1; j <= f.steps.K; ++j) vFullThicknessTimeStep(p, F, w1, w2);
  double lost = 0;
  for (int i = 1; i < 10; ++i) lost += (melt - p.theta[static_cast<size_t>(i)]) * h;
  lost *= m.polymerDensity * m.polymerHeatCapacity;
  EXPECT_LT(relative(f.heatLost, lost), 1e-12);
  // 101 s of a 0.2 cm wall with α = 1e-3 cm²/s: Fo = 2.5, the slowest mode down to e^(−π² Fo) ≈ 2e-11.
  for (int i = 0; i < 11; ++i) EXPECT_NEAR(p.theta[static_cast<size_t>(i)], w1 + (w2 - w1) * i / 10.0, 1e-6);

  EXPECT_GT(f.meanFlux[0], f.meanFlux[1]);
  EXPECT_DOUBLE_EQ(f.filmCoefficient[0], f.meanFlux[0] / (melt - w1));
  EXPECT_DOUBLE_EQ(f.filmCoefficient[1], f.meanFlux[1] / (melt - w2));
}

// n = 3 leaves one interior point: θ2 ← (θ2 + λ (W1 + W2)) / (1 + 2λ) with λ = 1/4, mean
// (W1 / 2 + θ2 + W2 / 2) / 2; the time is the first step whose mean reaches the eject value.
TEST(FullThicknessCycle, ThreePointsTakeTheTrapezoidOverThreePoints) {
  testsupport::TempDir dir;
  FullThicknessCycleModel m = fullModel(dir, 3);
  const double w1 = 40 + kKelvin, w2 = 50 + kKelvin, s = 0.2;
  addFaces(m, s, w1, w2);
  double theta = m.meltTemperature;
  int steps = 0;
  do {
    theta = (theta + 0.25 * (w1 + w2)) / 1.5;
    ++steps;
  } while ((w1 / 2 + theta + w2 / 2) / 2 > m.ejectTemperature);
  const double dt = 0.1 * 0.1 / (4 * kPolymerDiffusivity);
  EXPECT_NEAR(vFullThicknessCoolingTime(m, 0).time, steps * dt, 1e-9);
}

// After a step no interior point lies below the colder face, even from a profile below it.
TEST(FullThicknessCycle, InteriorIsFlooredAtTheColderFace) {
  ThroughThicknessProfile p(7, 290.0);
  vFullThicknessTimeStep(p, 0.25, 300.0, 320.0);
  EXPECT_EQ(p.theta.front(), 300.0);
  EXPECT_EQ(p.theta.back(), 320.0);
  for (double t : p.theta) EXPECT_GE(t, 300.0);
}

// The cooling-time rules: melt at or below eject gives 0; faces whose mean is at or above the
// eject temperature give the current cooling time.
TEST(FullThicknessCycle, CoolingTimeRules) {
  testsupport::TempDir dir;
  FullThicknessCycleModel m = fullModel(dir, 21);
  addFaces(m, 0.2, 40 + kKelvin, 40 + kKelvin);
  m.ejectTemperature = m.meltTemperature;
  EXPECT_EQ(vFullThicknessCoolingTime(m, 0).time, 0.0);
  m.ejectTemperature = 100 + kKelvin;
  m.ambientTemperature = 120 + kKelvin;  // faces raised to the eject bound, then to min(coolant, ambient)
  m.relaxedWallTemperature = {130 + kKelvin, 110 + kKelvin};
  EXPECT_EQ(vFullThicknessCoolingTime(m, 0).time, m.coolingTime);
}

// Eject control with the faces at the coolant: coolant 80 °C, ambient 25 °C, eject 60 °C clamps
// the faces to 60 °C, none above eject, and passes; an ambient of 70 °C lifts them to 70 °C,
// every triangle counts, and the run ends with C2008 (status 1, no key wait).
TEST(FullThicknessCycle, EjectFractionUsesTheLowerOfCoolantAndAmbient) {
  struct Case { double ambientC; bool stops; };
  for (const Case& c : {Case{25, false}, Case{70, true}}) {
    SCOPED_TRACE(c.ambientC);
    testsupport::TempDir dir;
    MessageCapture capture;
    FullThicknessCycleModel m = fullModel(dir, 21);
    m.coolantTemperature = 80 + kKelvin;
    m.ambientTemperature = c.ambientC + kKelvin;
    m.ejectTemperature = 60 + kKelvin;
    addFaces(m, 0.2, m.coolantTemperature, m.coolantTemperature);
    try {
      vFullThicknessPartCycle(m, capture.files);
      EXPECT_FALSE(c.stops);
      EXPECT_TRUE(bFileExists(m.historyPath));
    } catch (const RunStop& stop) {
      EXPECT_TRUE(c.stops);
      EXPECT_EQ(stop.status, 1);
      EXPECT_FALSE(stop.waitForKey);
      EXPECT_NE(capture.console().find("\n !! Error C2008 !!  Error in mold temp. calculation.  Fract=  0.000\n"),
                std::string::npos);
      EXPECT_FALSE(bFileExists(m.historyPath));
    }
  }
}

// ".CX1": the surface title, rows as wide as the time axis, a triangle's row the mean of its
// faces' samples, a runner's row from its cylinder; coefficients per face; the same bytes on
// one and four threads.
TEST(FullThicknessCycle, HistoryFileAndThreads) {
  std::string text[2];
  for (int t : {1, 4}) {
    testsupport::TempDir dir;
    MessageCapture capture;
    FullThicknessCycleModel m = fullModel(dir, 21);
    m.threads = t;
    for (int k = 0; k < 6; ++k) addFaces(m, 0.2, (40 + 5 * k) + kKelvin, (45 + 3 * k) + kKelvin);
    addElement(m, kRunner, {1, 2, 0}, 0.2, 1.0, m.meltTemperature, 40 + kKelvin);
    m.elementSecondEquation.push_back(-1);
    m.elementSecondFilmCoefficient.push_back(0.0f);
    vFullThicknessPartCycle(m, capture.files);
    EXPECT_NE(testsupport::readFile(m.historyPath).find(" ** QUORIN-COOL/R-Idora Each Eelm MoldTemp. vs. time output data **\n"),
              std::string::npos);
    for (int k = 0; k < 6; ++k) {
      EXPECT_GT(m.elementFilmCoefficient[static_cast<size_t>(k)], 0.0f);
      EXPECT_NE(m.elementFilmCoefficient[static_cast<size_t>(k)], m.elementSecondFilmCoefficient[static_cast<size_t>(k)]);
    }
    EXPECT_GT(m.elementFilmCoefficient[6], 0.0f);
    const std::string file = testsupport::readFile(m.historyPath);
    text[t == 1 ? 0 : 1] = file.substr(file.find("[Time_Data]"));  // after the date and path
  }
  EXPECT_EQ(text[0], text[1]);
  EXPECT_NE(text[0].find("[Cool_Telem_XYData]\n Glength= 7   |   Npen= 7   |"), std::string::npos);
}
