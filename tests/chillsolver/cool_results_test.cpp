// The results of a cooling iteration: eject temperatures against the conduction solution, heat
// fluxes, the node results and the exact layouts of ".CR2", ".WL2" and ".CT2".
#include "cool_results.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "cooling_part_temperature_file.h"
#include "cycle_fixtures.h"
#include "file_handle.h"
#include "message_capture.h"
#include "platform.h"
#include "results_grammar.h"
#include "wall_temperature_file.h"

using namespace cyclefixtures;

namespace {

// Two part triangles (nodes 1 2 3 and 2 4 3, areas 0.5) at file positions 1 and 3, a connector
// from node 1 to node 4 at position 2, and a part node 5 that no element touches. The relaxed
// wall is at the melt, so the part leaves the mould at 230 °C; the solved wall is at 60 °C with
// h = 1000 erg/(s·cm²·K) towards the melt: a flux of −170000 erg/(s·cm²) = −0.0170 J/(cm²·s).
CoolCycleModel twoTriangles(const testsupport::TempDir& dir) {
  CoolCycleModel m = baseModel(dir);
  m.coolingControlMode = 2;
  for (std::array<int, 3> nodes : {std::array<int, 3>{1, 2, 3}, std::array<int, 3>{2, 4, 3}}) {
    const int e = addTriangle(m, 0.1, 60 + kKelvin, nodes, 0.5);
    m.relaxedWallTemperature[e] = static_cast<float>(m.meltTemperature);
    m.elementFilmCoefficient[e] = 1000;
  }
  m.elementFilePosition = {1, 3};
  m.connectorNodes = {{1, 4}};
  m.connectorFilePosition = {2};
  m.connectorCount = 1;
  m.partElementCount = 3;
  m.partNodeCount = 5;
  return m;
}

}  // namespace

TEST(CoolResults, FilesOfTwoTrianglesAndAConnector) {
  testsupport::TempDir dir;
  MessageCapture capture;
  CoolCycleModel m = twoTriangles(dir);
  vWriteCoolResults(m, capture.files);
  const std::string rule = " ---------------------------------------------------------------------\n";
  std::string rows;
  for (int k = 1; k <= 4; ++k) rows += "       " + std::to_string(k) + "      10.0000     230.0000      60.0000      -0.0170\n";
  EXPECT_EQ(withoutDateLine(testsupport::readFile(m.resultsPath)),
            rule + " ** COOL/Varid3U Cooling Results File **\n\n File path : " + m.basePath + "\n" + rule +
                " \n \n[Type_ofStyleStr]\n00001\n[EOF]\n\n[Cool_ResultsStr]\n"
                "   Glength= 5   |   Npen= 1   |   Item= 4\n"
                "   StrIndx= 23001  |  Long= 5  |  Wide= 1  |  NodElm= 0101  |  Color= 0\n"
                "   StrIndx= 23002  |  Long= 5  |  Wide= 1  |  NodElm= 0101  |  Color= 0\n"
                "   StrIndx= 23007  |  Long= 5  |  Wide= 1  |  NodElm= 0101  |  Color= 0\n"
                "   StrIndx= 23008  |  Long= 5  |  Wide= 1  |  NodElm= 0101  |  Color= 0\n" +
                rows + "       5       0.0000       0.0000       0.0000       0.0000\n[EOF]\n");
  const CheckedGrammarFile f = checkResultsGrammar(testsupport::readFile(m.resultsPath));
  for (const std::string& fault : f.faults) ADD_FAILURE() << fault;
  // Every part-file element has a row at its position, the connector with its nodes' mean.
  EXPECT_EQ(testsupport::readFile(m.wallTemperaturePath),
            " /* COOL Mold Wall Temperature Profile for FILLHOLD */\n"
            "        1   6.000000e+001\n        2   6.000000e+001\n        3   6.000000e+001\n");
  EXPECT_EQ(testsupport::readFile(m.partTemperaturePath),
            " /* COOL Part Temperature Profile for WARP*/\n"
            "        1   2.300000e+002\n        2   2.300000e+002\n        3   2.300000e+002\n");
  // The peers read them back with every element counted.
  CoolingPartTemperatures read;
  EXPECT_EQ(eReadCoolingPartTemperature(capture.files, m.partTemperaturePath, CoolingTemperatureRow::OneValue, 3, read),
            TransferFileRead::Read);
  EXPECT_EQ(read.recordCount, 3u);
  FileHandle wall(std::fopen(m.wallTemperaturePath.c_str(), "r"));
  const WallTemperatureRows rowsRead = readWallTemperatureRows(wall.get(), WallTemperatureRow::OneValue);
  ASSERT_EQ(rowsRead.records.size(), 3u);
  EXPECT_EQ(rowsRead.records[1].element, 2);
  EXPECT_DOUBLE_EQ(rowsRead.records[1].topCelsius, 60.0);
  // Not converged: no summary.
  EXPECT_EQ(capture.console().find("Cooling stage results summary"), std::string::npos);
}

// The summary on the converging pass; without channel or cooling-surface nodes the coolant-side
// lines 25106 and 25111 are left out.
TEST(CoolResults, SummaryOnConvergence) {
  testsupport::TempDir dir;
  MessageCapture capture;
  CoolCycleModel m = twoTriangles(dir);
  m.partNodeCount = 4;
  m.outerConverged = 1;
  vWriteCoolResults(m, capture.files);
  EXPECT_EQ(capture.console(),
            "\n Cooling stage results summary : \n"
            " ---------------------------------------------------------------------\n"
            "   Heat removed from cooling channel      =   0.00 J (0.00e+000 Btu)\n"
            "   25101 : Averaged part cooling time    =  10.00 sec\n"
            "   25102 : Averaged part temp.            = 230.00 oC(446.00 oF)\n"
            "   25103 : Averaged mold cavity temp.     =  60.00 oC(140.00 oF)\n"
            "   25105 : Averaged mold cavity heat flux =  -0.02 J/cm2-sec (-1.04e-004 Btu/in2-sec)\n"
            "   25107 : Part temp. range               = 230.00 ~ 230.00 oC(446.00 ~ 446.00 oF)\n"
            "   25108 : Mold cavity temp. range        =  60.00 ~  60.00 oC(140.00 ~ 140.00 oF)\n"
            "   25110 : Mold cavity heat flux range    =  -0.02 ~  -0.02 J/cm2-sec( -0.00 ~  -0.00 Btu/in2-sec)\n"
            " ---------------------------------------------------------------------\n");
}

// A plate of b = 0.1 cm from 230 °C at a 40 °C wall reaches a mean of 100 °C at 3.825 s (21
// points); a runner's cross-section mean follows Σ 4/λ² exp(−λ² α t / R²).
TEST(CoolResults, EjectTemperatureFollowsTheConductionSolution) {
  testsupport::TempDir dir;
  MessageCapture capture;
  CoolCycleModel m = baseModel(dir);
  m.coolingControlMode = 2;
  m.coolingTime = 3.825;
  const int plate = addTriangle(m, 0.1, 40 + kKelvin, {1, 2, 3});
  const int runner = addElement(m, kRunner, {4, 5, 0}, 0.2, 1.0, m.meltTemperature, 40 + kKelvin);
  m.partNodeCount = 5;
  vPartTemperatureAtEject(m, capture.files);
  EXPECT_NEAR(m.elementEjectTemperature[plate] - kKelvin, 100.0, 0.3);
  const double fo = kPolymerDiffusivity * 3.825 / (0.2 * 0.2);
  EXPECT_NEAR((m.elementEjectTemperature[runner] - (40 + kKelvin)) / 190.0, cylinderSeriesMean(fo), 5e-3);
}

// Fluxes: the mould exterior towards the ambient at 50000 erg/(s·cm²·K); a channel of L = 2,
// r = 0.5, h = 5000 at 10 K above its coolant carries off 2 · 2π · 0.5 · 50000 erg/s.
TEST(CoolResults, HeatFluxesAndChannelHeatRate) {
  testsupport::TempDir dir;
  CoolCycleModel m = baseModel(dir);
  const int exterior = addElement(m, kMouldExterior, {6, 7, 8}, 0, 1.0, 0, 42 + kKelvin);
  const int channel = addElement(m, kChannel, {4, 5, 0}, 0.5, 2.0, 20 + kKelvin, 30 + kKelvin);
  m.elementFilmCoefficient[channel] = 5000;
  vElementHeatFlux(m);
  // (Wall temperatures are single precision.)
  EXPECT_NEAR(m.equationHeatFlux[exterior], 2 * 50000, 1e-5 * 2 * 50000);
  EXPECT_NEAR(m.equationHeatFlux[channel], 50000, 1e-5 * 50000);
  EXPECT_NEAR(m.channelHeatRate, 2 * 2 * M_PI * 0.5 * 50000, 1e-5 * 2 * 2 * M_PI * 0.5 * 50000);
}

// Eject-temperature control prints the cycle's cooling time at a node whose weighted time
// exceeds 1.2 times it; cooling-time control prints the input time at part nodes and 0 at the
// coolant's.
TEST(CoolResults, NodeCoolingTimes) {
  testsupport::TempDir dir;
  CoolCycleModel m = baseModel(dir);
  addTriangle(m, 0.1, 40 + kKelvin, {1, 2, 3});
  addTriangle(m, 0.1, 40 + kKelvin, {4, 5, 6});
  addElement(m, kChannel, {7, 8, 0}, 0.5, 2.0, 20 + kKelvin, 30 + kKelvin);
  m.partNodeCount = 6;
  m.channelNodeCount = 2;
  m.elementCoolingTime = {11.9f, 12.1f, 0.0f};
  m.elementEjectTemperature.assign(3, 300.0f);
  m.equationHeatFlux.assign(3, 0.0f);
  CoolNodeResults r = coolNodeResults(m);
  EXPECT_FLOAT_EQ(r.coolingTime[1], 11.9f);
  EXPECT_EQ(r.coolingTime[4], 10.0);
  m.coolingControlMode = 2;
  r = coolNodeResults(m);
  EXPECT_EQ(r.coolingTime[1], 10.0);
  EXPECT_EQ(r.coolingTime[7], 0.0);
}

// A result file that cannot be written (a folder in its place, or a full disk) stops the run with
// status 1; the file keeps what it held and no partial file is left.
TEST(CoolResults, UnwritableFileIsACodedStop) {
  struct Case { const char* name; bool wall; bool fullDisk; };
  for (const Case& c : {Case{"folder for .CR2", false, false}, Case{"folder for .WL2", true, false},
                        Case{"full disk for .CR2", false, true}}) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    MessageCapture capture;
    CoolCycleModel m = twoTriangles(dir);
    const std::string& path = c.wall ? m.wallTemperaturePath : m.resultsPath;
    if (c.fullDisk) {
      FILE* old = std::fopen(path.c_str(), "w");
      std::fputs("previous iteration\n", old);
      std::fclose(old);
      std::filesystem::create_symlink("/dev/full", path + ".part");
    } else {
      std::filesystem::create_directory(path);
    }
    try {
      vWriteCoolResults(m, capture.files);
      ADD_FAILURE() << "no stop";
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.status, 1);
    }
    EXPECT_NE(capture.console().find("\n !! Error !!  Result file '" + path + "' cannot be written\n"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path + ".part")));
    EXPECT_FALSE(bFileExists(m.partTemperaturePath));
    if (c.fullDisk) {
      EXPECT_EQ(testsupport::readFile(path), "previous iteration\n");
    }
  }
}
