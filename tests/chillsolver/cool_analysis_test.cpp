// The outer mould/melt iteration on whole thin-box models: convergence and the files of every
// iteration, the heat balance of the mould, monotone response to the coolant, mirror symmetry,
// thread counts, the iteration rules and the limiting of line radii.
#include "cool_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "analysis_fixtures.h"
#include "message_capture.h"
#include "mould_driver.h"
#include "platform.h"
#include "results_grammar.h"
#include "wall_temperature_file.h"
#include "file_handle.h"

using namespace analysisfixtures;

namespace {

struct Finished {
  CoolJob job;
  CoolAnalysisState state;
  std::string console;
};

Finished runCase(const testsupport::TempDir& dir, const CoolCase& c, const CoolAnalysisSettings& s, int threads = 4) {
  Finished f{coolJob(dir, c), {}, {}};
  f.job.model.threads = threads;
  MessageCapture capture;
  const QuadratureTables tables = vSetQuadratureTables(4, 4);
  try {
    f.state = vCoolAnalysis(f.job.model, f.job.mould, tables, s, capture.files);
  } catch (const RunStop& stop) {
    ADD_FAILURE() << "stop " << stop.status << ":\n" << capture.console();
  }
  f.console = capture.console();
  return f;
}

std::vector<double> wallValues(const std::string& path) {
  FileHandle f(std::fopen(path.c_str(), "r"));
  std::vector<double> v;
  for (const WallTemperatureRecord& r : readWallTemperatureRows(f.get(), WallTemperatureRow::OneValue).records)
    v.push_back(r.topCelsius);
  return v;
}

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

CoolCase channelBox() {
  CoolCase c;
  c.box.cavityAbove = c.box.cavityBelow = false;
  c.box.channels = 2;
  c.box.boxEdge = 8;
  return c;
}

}  // namespace

// A part over two channels in an 8 x 8 x 8 cm mould of 8 x 8 squares per face converges; the
// heat the part gives the mould leaves through the channels and the exterior (2 %); the result
// and history files are valid; the summary is printed once.
TEST(CoolAnalysis, ConvergesWithTheMouldInHeatBalance) {
  testsupport::TempDir dir;
  CoolCase c = channelBox();
  c.box.boxSquares = 8;
  Finished f = runCase(dir, c, analysisSettings(30, 1e-3));
  ASSERT_EQ(f.job.model.outerConverged, 1);
  const MouldHeatBalance b = vMouldHeatBalance(f.job.mould, f.job.model.wallTemperature);
  EXPECT_GT(b.fromPart, 0);
  EXPECT_LT(std::fabs(b.fromPart + b.fromCoolant + b.fromExterior), 0.02 * b.fromPart)
      << b.fromPart << " " << b.fromCoolant << " " << b.fromExterior;
  EXPECT_EQ(occurrences(f.console, "Mold/Melt Iteration Number"), static_cast<size_t>(f.state.iterations));
  EXPECT_EQ(occurrences(f.console, "Cooling stage results summary"), 1u);
  EXPECT_NE(f.console.find("25106 : Averaged cool channel heat flux"), std::string::npos);
  for (const std::string& fault : checkResultsGrammar(testsupport::readFile(f.job.model.resultsPath)).faults)
    ADD_FAILURE() << fault;
  GrammarCheckOptions history;
  history.head = HeadForm::History;
  history.consecutiveKeys = false;
  for (const std::string& fault : checkResultsGrammar(testsupport::readFile(f.job.model.historyPath), history).faults)
    ADD_FAILURE() << fault;
  EXPECT_EQ(wallValues(f.job.model.wallTemperaturePath).size(), static_cast<size_t>(f.job.model.partElementCount));
}

// Warmer coolant raises every mould-wall temperature and the cooling time.
TEST(CoolAnalysis, WarmerCoolantRaisesWallsAndCoolingTime) {
  std::vector<double> previousWall;
  double previousTime = 0;
  for (double coolant : {20.0, 30.0, 40.0}) {
    testsupport::TempDir dir;
    CoolCase c = channelBox();
    c.coolantC = coolant;
    Finished f = runCase(dir, c, analysisSettings(30, 1e-3));
    const std::vector<double> wall = wallValues(f.job.model.wallTemperaturePath);
    if (!previousWall.empty()) {
      ASSERT_EQ(wall.size(), previousWall.size());
      for (size_t i = 0; i < wall.size(); ++i) EXPECT_GT(wall[i], previousWall[i]) << coolant << " row " << i;
      EXPECT_GT(f.job.model.coolingTime, previousTime);
    }
    previousWall = wall;
    previousTime = f.job.model.coolingTime;
  }
}

// A part, channels and mould mirror-symmetric about y = ly / 2 give mirrored part triangles
// equal walls.
TEST(CoolAnalysis, MirrorSymmetricModelGivesMirroredWalls) {
  testsupport::TempDir dir;
  CoolCase c = channelBox();
  c.mirrored = true;
  c.box.boxSquares = 2;
  Finished f = runCase(dir, c, analysisSettings(30, 1e-3));
  const std::vector<BoundaryElement>& el = f.job.mould.elements;
  auto key = [](Vec3 p) { return std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)); };
  std::map<std::tuple<long, long, long>, size_t> byCentroid;
  for (size_t q = 0; q < el.size(); ++q)
    if (el[q].kind == kPartTriangle) byCentroid[key(elementCentroid(el[q]))] = q;
  int pairs = 0;
  for (const auto& [k, q] : byCentroid) {
    const Vec3 c = elementCentroid(el[q]);
    const auto mirror = byCentroid.find(key({c.x, 2.0 - c.y, c.z}));
    if (mirror == byCentroid.end()) continue;
    ++pairs;
    EXPECT_NEAR(f.job.model.wallTemperature[q], f.job.model.wallTemperature[mirror->second], 0.01);
  }
  EXPECT_EQ(pairs, static_cast<int>(byCentroid.size()));
}

// One thread and eight give the same bytes in every result file (date lines aside).
TEST(CoolAnalysis, ThreadCountDoesNotChangeTheFiles) {
  std::vector<std::string> files[2];
  for (int run = 0; run < 2; ++run) {
    testsupport::TempDir dir;
    CoolCase c = channelBox();
    c.box.runnerSegments = 4;
    Finished f = runCase(dir, c, analysisSettings(4, 1e-3), run == 0 ? 1 : 8);
    const CoolCycleModel& m = f.job.model;
    for (const std::string& path : {m.resultsPath, m.historyPath, m.wallTemperaturePath, m.partTemperaturePath}) {
      std::string text = testsupport::readFile(path);
      const size_t at = text.find(" Date/time");
      if (at != std::string::npos) text.erase(at, text.find(" ---", at) - at);
      files[run].push_back(text);
    }
  }
  EXPECT_EQ(files[0], files[1]);
}

// Limit 0 runs nothing; a tight tolerance is widened to 0.05 from iteration 6, which then
// converges; a limit reached without convergence leaves the files with a warning and no summary.
TEST(CoolAnalysis, IterationRules) {
  {
    testsupport::TempDir dir;
    Finished f = runCase(dir, channelBox(), analysisSettings(0, 1e-3));
    EXPECT_EQ(f.state.iterations, 0);
    EXPECT_FALSE(bFileExists(f.job.model.resultsPath));
    EXPECT_FALSE(bFileExists(f.job.model.historyPath));
  }
  {
    testsupport::TempDir dir;
    Finished f = runCase(dir, channelBox(), analysisSettings(8, 1e-12));
    EXPECT_EQ(f.state.iterations, 6);
    EXPECT_EQ(f.state.outerTolerance, 0.05);
    EXPECT_EQ(f.job.model.outerConverged, 1);
  }
  {
    testsupport::TempDir dir;
    Finished f = runCase(dir, channelBox(), analysisSettings(3, 1e-12));
    EXPECT_EQ(f.state.iterations, 3);
    EXPECT_EQ(occurrences(f.console, "Mold/Melt Iteration Number"), 3u);
    EXPECT_EQ(f.console.find("Cooling stage results summary"), std::string::npos);
    EXPECT_NE(f.console.find(" ** Warning **  The mold/melt iteration did not converge in 3 iterations"),
              std::string::npos);
    EXPECT_TRUE(bFileExists(f.job.model.resultsPath));
  }
}

// A runner of L = 1, r = 0.1 (L/2r = 5) enters the mould system as r = 0.0625 with 1.6 times its
// coefficient; a channel of r = 1 as 0.75. The model keeps the true values.
TEST(CoolAnalysis, LineRadiiAreLimitedForTheMouldSystemOnly) {
  testsupport::TempDir dir;
  CoolCycleModel m = cyclefixtures::baseModel(dir);
  MouldSystemInput mould;
  mould.elements = {kernelfixtures::line(kRunner, 1, {0, 0, 0}, {1, 0, 0}, 0.1),
                    kernelfixtures::line(kChannel, 2, {0, 0, -2}, {3, 0, -2}, 1.0)};
  mould.filmCoefficient.assign(2, 0);
  mould.fluidTemperature.assign(2, 0);
  cyclefixtures::addElement(m, kRunner, {1, 2, 0}, 0.1, 1.0, m.meltTemperature, 300);
  cyclefixtures::addElement(m, kChannel, {3, 4, 0}, 1.0, 3.0, 300, 300);
  m.elementFilmCoefficient = {1000, 2000};
  vLimitLineRadii(m, mould);
  EXPECT_NEAR(mould.elements[0].radius, 0.0625, 1e-7);
  EXPECT_NEAR(mould.filmCoefficient[0], 1600, 1e-3);
  EXPECT_NEAR(mould.elements[1].radius, 0.75, 1e-7);
  EXPECT_EQ(mould.filmCoefficient[1], 2000);
  EXPECT_EQ(m.elementSize[0], 0.1);
  EXPECT_EQ(m.elementFilmCoefficient[0], 1000.0f);
  EXPECT_EQ(m.elementSize[1], 1.0);
}
