// The results of a cooling iteration of a surface (mid-plane) model: each part triangle has two
// mould faces, face 1 its first equation. Eject temperatures of the two halves of the thickness
// against the steady conduction profile, the node results of both faces, the exact layouts of
// ".CR1", ".WL1" and ".CT1" and the summary.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "cool_results.h"
#include "cooling_part_temperature_file.h"
#include "cycle_fixtures.h"
#include "file_handle.h"
#include "format.h"
#include "message_capture.h"
#include "platform.h"
#include "results_grammar.h"
#include "wall_temperature_file.h"

using namespace cyclefixtures;

namespace {

size_t ix(int i) { return static_cast<size_t>(i); }

CoolCycleModel surfaceModel(const testsupport::TempDir& dir) {
  CoolCycleModel m = baseModel(dir);
  m.variant = &kSurfaceCoolVariant;
  m.resultsPath = m.basePath + ".CR1";
  m.wallTemperaturePath = m.basePath + ".WL1";
  m.partTemperaturePath = m.basePath + ".CT1";
  return m;
}

// A mid-plane triangle of full thickness `thickness` with face walls w1, w2 (°C), solved and
// relaxed alike, and film coefficients h1, h2 towards the melt. Returns the element.
int addFacedTriangle(CoolCycleModel& m, double thickness, double w1, double w2, std::array<int, 3> nodes,
                     double area, float h1 = 0, float h2 = 0) {
  const int e = addTriangle(m, thickness, w1 + kKelvin, nodes, area);
  m.elementFilmCoefficient[ix(e)] = h1;
  m.elementSecondEquation.resize(ix(e) + 1, -1);
  m.elementSecondFilmCoefficient.resize(ix(e) + 1, 0.0f);
  m.elementSecondEquation[ix(e)] = static_cast<int>(m.wallTemperature.size());
  m.elementSecondFilmCoefficient[ix(e)] = h2;
  m.wallTemperature.push_back(static_cast<float>(w2 + kKelvin));
  m.relaxedWallTemperature.push_back(static_cast<float>(w2 + kKelvin));
  return e;
}

// Pads the second-face arrays over elements added after the last triangle.
void vFinishFaces(CoolCycleModel& m) {
  m.elementSecondEquation.resize(ix(m.elementCount()), -1);
  m.elementSecondFilmCoefficient.resize(ix(m.elementCount()), 0.0f);
}

// Part file: triangle A (nodes 1 2 3) at line 1 with faces at 50 and 70 °C, triangle B (nodes
// 4 5 6) at line 2 with both faces at 40 °C, a connector from node 3 (of A only: mould 60 °C) to
// node 4 (of B only: 40 °C) at line 3, a runner (nodes 6 7) at line 4 with its wall at 45 °C;
// then a channel (nodes 8 9) at 30 °C, which has no part-file line. Cooling-time control with a
// cooling time long enough for the steady profile: A's halves (5 points, the linear profile
// 50 -> 70 °C) are at 55 and 65 °C, B's at 40 °C.
CoolCycleModel facedModel(const testsupport::TempDir& dir) {
  CoolCycleModel m = surfaceModel(dir);
  m.coolingControlMode = 2;
  m.coolingTime = 2000;
  m.halfGridPoints = 5;
  // Fluxes towards the melt at 230 °C: A (50 − 230) 1000 and (70 − 230) 2000 erg/(s·cm²·K).
  addFacedTriangle(m, 0.2, 50, 70, {1, 2, 3}, 0.5, 1000, 2000);
  addFacedTriangle(m, 0.2, 40, 40, {4, 5, 6}, 0.5, 1000, 1000);
  const int runner = addElement(m, kRunner, {6, 7, 0}, 0.1, 1.0, m.meltTemperature, 45 + kKelvin);
  const int channel = addElement(m, kChannel, {8, 9, 0}, 0.5, 2.0, 20 + kKelvin, 30 + kKelvin);
  m.elementFilmCoefficient[ix(channel)] = 5000;
  vFinishFaces(m);
  m.elementFilePosition = {1, 2, 4, 0};
  (void)runner;
  m.connectorNodes = {{3, 4}};
  m.connectorFilePosition = {3};
  m.connectorCount = 1;
  m.partElementCount = 4;
  m.partNodeCount = 7;
  m.channelNodeCount = 2;
  return m;
}

std::string cr1Head(const CoolCycleModel& m, long nodes) {
  const std::string rule = " ---------------------------------------------------------------------\n";
  const std::string n = std::to_string(nodes);
  std::string t = rule + " ** COOL/Surface Cooling Results File **\n\n File path : " + m.basePath + "\n" + rule +
                  " \n \n[Type_ofStyleStr]\n00002\n[EOF]\n\n[Cool_ResultsStr]\n"
                  "   Glength= " + n + "   |   Npen= 1   |   Item= 8\n";
  for (int code = 23001; code <= 23006; ++code)
    t += "   StrIndx= " + std::to_string(code) + "  |  Long= " + n + "  |  Wide= 1  |  NodElm= 0101  |  Color= 0\n";
  for (int code = 23007; code <= 23008; ++code)
    t += "   StrIndx= " + std::to_string(code) + "  |  Long= " + n + "  |  Wide= 2  |  NodElm= 2102  |  Color= 0\n";
  return t;
}

}  // namespace

TEST(TwoSidedResults, FilesOfFacedTrianglesAConnectorARunnerAndAChannel) {
  testsupport::TempDir dir;
  MessageCapture capture;
  CoolCycleModel m = facedModel(dir);
  vWriteCoolResults(m, capture.files);
  EXPECT_EQ(capture.console(), "");

  // Face fluxes of A: −0.0180 and −0.0320 J/(cm²·s), mean −0.0250, difference 0.0140; B's
  // −0.0190 on both faces; the runner (45 − 230) · 0 = 0; the channel (30 − 20) 5000 = 0.0050.
  const char* a = "   2000.0000      60.0000      60.0000      20.0000      -0.0250       0.0140      50.0000      70.0000"
                  "      -0.0180      -0.0320\n";
  const char* b = "   2000.0000      40.0000      40.0000       0.0000      -0.0190       0.0000      40.0000      40.0000"
                  "      -0.0190      -0.0190\n";
  const char* ch = "      0.0000      20.0000      30.0000       0.0000       0.0050       0.0000      30.0000      30.0000"
                   "       0.0050       0.0050\n";
  // Node 6 joins B (area 0.5, volume 0.1) and the runner (area 2π · 0.1, volume π · 0.01, steady
  // at its wall): part (0.1 · 40 + 0.0314159 · 45) / 0.1314159, mould (0.5 · 40 + 0.628319 · 45) /
  // 1.128319, flux 0.5 · (−0.019) / 1.128319.
  const char* shared = "   2000.0000      41.1953      42.7843       0.0000      -0.0084       0.0000      42.7843      42.7843"
                       "      -0.0084      -0.0084\n";
  const char* runner = "   2000.0000      45.0000      45.0000       0.0000       0.0000       0.0000      45.0000      45.0000"
                       "       0.0000       0.0000\n";
  std::string rows;
  for (int k = 1; k <= 9; ++k) {
    const char* row = k <= 3 ? a : k <= 5 ? b : k == 6 ? shared : k == 7 ? runner : ch;
    rows += strFormat("%8d ", k) + row;
  }
  const std::string cr1 = testsupport::readFile(m.resultsPath);
  EXPECT_EQ(withoutDateLine(cr1), cr1Head(m, 9) + rows + "[EOF]\n");
  const CheckedGrammarFile f = checkResultsGrammar(cr1);
  for (const std::string& fault : f.faults) ADD_FAILURE() << fault;

  // Node mould temperature: the mean of its faces; the connector's line is its nodes' mean,
  // at its part-file line between lines 2 and 4, on both faces. No line for the channel.
  EXPECT_FLOAT_EQ(m.nodeMouldTemperature[3], 60.0f);
  EXPECT_EQ(testsupport::readFile(m.wallTemperaturePath),
            " /* COOL Mold Wall Temperature Profile for FILLHOLD */\n"
            "        1   5.000000e+001   7.000000e+001\n"
            "        2   4.000000e+001   4.000000e+001\n"
            "     3   5.000000e+001   5.000000e+001\n"
            "        4   4.500000e+001   4.500000e+001\n");
  // ".CT1": face 1's half first; the connector its nodes' mean part temperature on both. The
  // eject temperatures are held in single precision in K.
  auto ct1 = [](int line, double celsius1, double celsius2) {
    auto single = [](double c) { return static_cast<double>(static_cast<float>(c + kKelvin)) - kKelvin; };
    return strFormat(" %8d   %le   %le\n", line, single(celsius1), single(celsius2));
  };
  EXPECT_EQ(testsupport::readFile(m.partTemperaturePath), std::string(" /* COOL Part Temperature Profile for WARP*/\n") +
                                                              ct1(1, 55, 65) + ct1(2, 40, 40) + ct1(3, 50, 50) +
                                                              ct1(4, 45, 45));

  // The readers: the filling solver's (two values, every part-file line) and the warpage
  // solvers' (every element counted, face 1 on the top).
  FileHandle wall(std::fopen(m.wallTemperaturePath.c_str(), "r"));
  const WallTemperatureRows walls = readWallTemperatureRows(wall.get(), WallTemperatureRow::TopAndBottom);
  ASSERT_EQ(walls.records.size(), 4u);
  EXPECT_EQ(walls.records[2].element, 3);
  EXPECT_DOUBLE_EQ((walls.records[0].topCelsius + walls.records[0].bottomCelsius) / 2, 60.0);
  CoolingPartTemperatures parts;
  EXPECT_EQ(eReadCoolingPartTemperature(capture.files, m.partTemperaturePath, CoolingTemperatureRow::TopAndBottom, 4,
                                        parts),
            TransferFileRead::Read);
  EXPECT_EQ(parts.recordCount, 4u);
  ASSERT_EQ(parts.records.size(), 4u);
  EXPECT_NEAR(parts.records[0].topK, 55 + kKelvin, 1e-4);
  EXPECT_NEAR(parts.records[0].bottomK, 65 + kKelvin, 1e-4);
  EXPECT_EQ(parts.records[2].element, 3);
}

// The halves split at m = (n + 1) / 2: under the steady profile from 40 °C (face 1) to 100 °C
// (face 2) an even n gives the shorter half next to face 1 (n = 4: T[1..2] = 40, 60 and T[2..4]
// = 60, 80, 100); a runner and a channel repeat their one value.
TEST(TwoSidedResults, EjectTemperatureHalvesOfTheSteadyProfile) {
  struct Case { int n; double first, second; };
  for (const Case& c : {Case{4, 50, 80}, Case{5, 55, 85}, Case{3, 55, 85}, Case{21, 55, 85}}) {
    SCOPED_TRACE(c.n);
    testsupport::TempDir dir;
    MessageCapture capture;
    CoolCycleModel m = surfaceModel(dir);
    m.coolingControlMode = 2;
    m.coolingTime = 2000;  // 50 times the conduction time s² / α
    m.halfGridPoints = c.n;
    const int plate = addFacedTriangle(m, 0.2, 40, 100, {1, 2, 3}, 1.0);
    const int runner = addElement(m, kRunner, {4, 5, 0}, 0.2, 1.0, m.meltTemperature, 40 + kKelvin);
    const int channel = addElement(m, kChannel, {6, 7, 0}, 0.5, 1.0, 20 + kKelvin, 30 + kKelvin);
    vFinishFaces(m);
    vPartTemperatureAtEject(m, capture.files);
    EXPECT_NEAR(m.elementEjectTemperature[ix(plate)] - kKelvin, c.first, 1e-4);
    EXPECT_NEAR(m.elementSecondEjectTemperature[ix(plate)] - kKelvin, c.second, 1e-4);
    EXPECT_EQ(m.elementSecondEjectTemperature[ix(runner)], m.elementEjectTemperature[ix(runner)]);
    EXPECT_NEAR(m.elementEjectTemperature[ix(runner)] - kKelvin, 40, 1e-3);
    EXPECT_EQ(m.elementEjectTemperature[ix(channel)], static_cast<float>(20 + kKelvin));
    EXPECT_EQ(m.elementSecondEjectTemperature[ix(channel)], static_cast<float>(20 + kKelvin));
  }
}

// Before the steady state the halves follow the full-thickness conduction solution: both faces
// at 40 °C, the mean of each half equals the plate's mean of half thickness s / 2.
TEST(TwoSidedResults, SymmetricFacesGiveThePlateSolutionInEachHalf) {
  testsupport::TempDir dir;
  MessageCapture capture;
  CoolCycleModel m = surfaceModel(dir);
  m.coolingControlMode = 2;
  m.coolingTime = 3.825;
  m.halfGridPoints = 21;
  const int plate = addFacedTriangle(m, 0.2, 40, 40, {1, 2, 3}, 1.0);
  vPartTemperatureAtEject(m, capture.files);
  const double fo = kPolymerDiffusivity * 3.825 / (0.1 * 0.1);
  for (float t : {m.elementEjectTemperature[ix(plate)], m.elementSecondEjectTemperature[ix(plate)]})
    EXPECT_NEAR((t - (40 + kKelvin)) / 190.0, plateSeriesMean(fo), 2e-3);
}

// Under eject-temperature control a node's cooling time is the volume-weighted mean of its
// triangles' times, without the shell build's cap at 1.2 times the cycle's.
TEST(TwoSidedResults, NodeCoolingTimeIsVolumeWeightedWithoutCap) {
  testsupport::TempDir dir;
  CoolCycleModel m = surfaceModel(dir);
  addFacedTriangle(m, 0.1, 40, 40, {1, 2, 3}, 1.0);
  addFacedTriangle(m, 0.3, 40, 40, {1, 4, 5}, 1.0);
  vFinishFaces(m);
  m.partNodeCount = 5;
  m.elementCoolingTime = {20.0f, 12.0f};
  m.elementEjectTemperature.assign(2, 300.0f);
  m.elementSecondEjectTemperature.assign(2, 300.0f);
  m.equationHeatFlux.assign(4, 0.0f);
  const CoolNodeResults r = coolNodeResults(m);
  EXPECT_NEAR(r.coolingTime[1], (0.1 * 20 + 0.3 * 12) / 0.4, 1e-5);
  EXPECT_NEAR(r.coolingTime[2], 20, 1e-5);
}

// The summary on the converging pass: fluxes in kBtu/(in²·s) at 6.12e-6 per J/(cm²·s), the
// channel lines 0 without channel nodes.
TEST(TwoSidedResults, SummaryOnConvergence) {
  testsupport::TempDir dir;
  CoolCycleModel m = surfaceModel(dir);
  m.partNodeCount = 2;
  m.channelHeatRate = 3e7;
  CoolNodeResults r;
  r.coolingTime = {0, 10, 20};
  r.partTemperature = {0, 50, 70};
  r.mouldTemperature = {0, 40, 60};
  r.temperatureDifference = {0, 10, 20};
  r.heatFlux = {0, 1, 1};
  const std::string rule = " " + std::string(124, '-') + "\n";
  const std::string head = "\n Cooling stage results summary : \n\n" + rule +
                           "   Heat removed from cooling channel            =  45.00 J (4.27e-002 Btu)\n"
                           "   25101 : Averaged part cooling time           =  15.00 sec\n"
                           "   25102 : Averaged part temperature            =  60.00 oC(140.00 oF)\n"
                           "   25103 : Averaged mold cavity temperature     =  50.00 oC(122.00 oF)\n"
                           "   25104 : Averaged mold cavity temp. difference=  15.00 oC( 27.00 oF)\n"
                           "   25105 : Averaged mold cavity heat flux       =   1.00 J/cm2-sec (6.12e-006 Kbtu/in2-sec)\n";
  const std::string ranges =
      "   25107 : Part temperature range               =  50.00 ~  70.00 oC(122.00 ~ 158.00 oF)\n"
      "   25108 : Mold cavity temperature range        =  40.00 ~  60.00 oC(104.00 ~ 140.00 oF)\n"
      "   25109 : Mold cavity temp. difference range   =  10.00 ~  20.00 oC( 18.00 ~  36.00 oF)\n"
      "   25110 : Mold cavity heat flux  range         =   1.00 ~   1.00 J/cm2-sec(  0.00 ~   0.00 Kbtu/in2-sec)\n";
  {
    MessageCapture capture;
    vCoolResultsSummary(m, r, capture.files);
    EXPECT_EQ(capture.console(),
              head + "   25106 : Averaged cool channel heat flux      =   0.00 J/cm2-sec (0.00e+000 Kbtu/in2-sec)\n" +
                  ranges +
                  "   25111 : Cool channel heat flux range         =   0.00 ~   0.00 J/cm2-sec(  0.00 ~   0.00 "
                  "Kbtu/in2-sec)\n" +
                  rule);
  }
  // Two channel nodes at −2 and −4 J/(cm²·s).
  m.channelNodeCount = 2;
  for (auto* v : {&r.coolingTime, &r.partTemperature, &r.mouldTemperature, &r.temperatureDifference}) {
    v->push_back(0);
    v->push_back(0);
  }
  r.heatFlux.push_back(-2);
  r.heatFlux.push_back(-4);
  MessageCapture capture;
  vCoolResultsSummary(m, r, capture.files);
  EXPECT_EQ(capture.console(),
            head + "   25106 : Averaged cool channel heat flux      =  -3.00 J/cm2-sec (-1.84e-005 Kbtu/in2-sec)\n" +
                ranges +
                "   25111 : Cool channel heat flux range         =  -4.00 ~  -2.00 J/cm2-sec( -0.00 ~  -0.00 "
                "Kbtu/in2-sec)\n" +
                rule);
}

// A result file of the surface build that cannot be written stops the run with status 1.
TEST(TwoSidedResults, UnwritableWallFileIsACodedStop) {
  testsupport::TempDir dir;
  MessageCapture capture;
  CoolCycleModel m = facedModel(dir);
  std::filesystem::create_directory(m.wallTemperaturePath);
  try {
    vWriteCoolResults(m, capture.files);
    ADD_FAILURE() << "no stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.status, 1);
  }
  EXPECT_NE(capture.console().find("\n !! Error !!  Result file '" + m.wallTemperaturePath + "' cannot be written\n"),
            std::string::npos);
  EXPECT_FALSE(bFileExists(m.partTemperaturePath));
}
