// bendsolver-surface: the surface job of the example part after fillsolver-surface (names,
// report head, banners, the three sections of ".WR1", thread counts giving the same file), and
// a mid-plane plate at one temperature whose shrinkage and thinning anyone can check by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cooling_part_temperature_file.h"
#include "job_fixture.h"
#include "results_grammar.h"
#include "shell_shapes.h"
#include "warp_results_rows.h"

namespace {

using testsupport::fileExists;
using testsupport::writeFile;

constexpr char kBendSolver[] = "bendsolver/bendsolver-surface";
using namespace warprows;

struct SurfaceWarpJob : JobFixture {
  SurfaceWarpJob() : JobFixture(FillProgram::Surface) {}
  testsupport::ProgramResult warp(const std::vector<std::string>& extra = {}) const {
    return runBinary(kBendSolver, extra);
  }
  // The filled example's settings with a free plate `size` x `size` cm of `cells` x `cells`
  // squares, wall `h`, in place of the part: ".CT1" gives every element its top and bottom
  // face temperature (°C) and no stress profile is left, so only the demoulding pass runs.
  examplejob::ShellShape usePlate(double size, int cells, double h, double topC, double bottomC) {
    const examplejob::ShellShape plate = examplejob::midPlanePlate(size, size, cells, cells, h);
    writeFile(path(".PG1"), examplejob::geometryFileText(plate));
    writeFile(path(".BC1"), "[Gate_Info]\n     1  2  0.0  0.0  100.0  0.0  0.0  0.0\n[EOF]\n");
    std::vector<CoolingPartTemperatureRecord> records;
    for (size_t e = 1; e <= plate.elements.size(); ++e)
      records.push_back({static_cast<long>(e), topC + 273.15, bottomC + 273.15});
    EXPECT_TRUE(bWriteCoolingPartTemperature(path(".CT1"), records, CoolingTemperatureRow::TopAndBottom));
    std::filesystem::remove(path(".RS1"));
    return plate;
  }
};

TEST(SurfaceWarpRun, ExampleJobAfterItsFillingRun) {
  SurfaceWarpJob job;
  ASSERT_EQ(job.run().exitStatus, 0);
  for (int k = 2; k <= 9; ++k) writeFile(job.path(".WR1" + std::to_string(k)), "stale\n");
  writeFile(job.path(".WR2"), "the shell build's file\n");
  const auto r = job.warp();
  ASSERT_EQ(r.exitStatus, 0) << r.out;
  for (int k = 2; k <= 9; ++k) EXPECT_FALSE(fileExists(job.path(".WR1" + std::to_string(k)))) << k;
  EXPECT_EQ(job.read(".WR2"), "the shell build's file\n");
  EXPECT_FALSE(fileExists(job.path(".3DS")));
  EXPECT_FALSE(fileExists(job.path(".TKS")));
  EXPECT_NE(r.out.find("\n # Surface WARP V2016 analysis is beginning ......\n"), std::string::npos);
  EXPECT_NE(r.out.find("###   Surface WARP V2016 Analysis is Completed   ###\n"), std::string::npos);

  const std::string rule(50, '~');
  static const std::regex released("Software Released Time: WARP/R-Idora  [0-9/: ]* @@");
  const std::string report =
      std::regex_replace(maskDateLine(job.read(".WD1")), released, "Software Released Time: WARP/R-Idora  <T> @@");
  const std::string head = "<br>\n @@ Software Released Time: WARP/R-Idora  <T> @@\n\n"
                           "<br>" + rule + "\n<br> ** Surface WARP Report/Record File **\n\n<BR>&nbsp;\n"
                           "<br> Date/time : <D>\n<br> File path : " + job.base + "\n<br> Software type : x64\n"
                           "<br>" + rule + "\n<br>\n# WARP ANALYSIS #\n"
                           "<br>\n @@@   Surface WARP Analysis V2016   @@@         \n";
  EXPECT_NE(report.find(head), std::string::npos) << report.substr(0, 900);
  EXPECT_NE(report.find("   Input Gate  No. ...............= "), std::string::npos);
  EXPECT_NE(report.find("   Thickness  Factor..............= "), std::string::npos);

  const std::string wr1 = job.read(".WR1");
  const CheckedGrammarFile checked = checkResultsGrammar(wr1, warpGrammar());
  EXPECT_TRUE(checked.ok()) << (checked.faults.empty() ? "" : checked.faults.front());
  EXPECT_EQ(checked.basePath, job.base);
  EXPECT_EQ(checked.title, "WARP/Surface Warpage Results File");
  EXPECT_NE(wr1.find("[Type_ofStyleStr]\n00002\n1\n[EOF]\n"), std::string::npos);
  ASSERT_EQ(checked.blocks.size(), 3u);  // the filling run's profile: the in-mould pass ran
  EXPECT_EQ(checked.blocks[0].name, "Warp_ResultsStr");
  EXPECT_EQ(checked.blocks[1].name, "Warp_Residual_ResultsStr");
  EXPECT_EQ(checked.blocks[2].name, "Warp_Thermal_ResultsStr");
  // The filling run's results-grammar files of the job beside it.
  const std::pair<const char*, GrammarCheckOptions> filling[] = {{".FR1", {}},
                                                                 {".PR1", {}},
                                                                 {".GX1", {.head = HeadForm::GlobalHistory}},
                                                                 {".PX1", {.head = HeadForm::History}}};
  for (const auto& [file, options] : filling) {
    const CheckedGrammarFile c = checkResultsGrammar(job.read(file), options);
    EXPECT_TRUE(c.ok()) << file << ": " << (c.faults.empty() ? "" : c.faults.front());
  }

  // One thread or eight: the same file, byte for byte (the date masked).
  ASSERT_EQ(job.warp({"-cpu", "1"}).exitStatus, 0);
  const std::string oneThread = maskDateLine(job.read(".WR1"));
  ASSERT_EQ(job.warp({"-cpu", "8"}).exitStatus, 0);
  EXPECT_EQ(maskDateLine(job.read(".WR1")), oneThread);
  EXPECT_EQ(oneThread, maskDateLine(wr1));
}

// A free mid-plane plate 2 x 2 cm, wall 0.2 cm, at one temperature 100 K above the reference
// (from ".CT1", both faces), without a stress profile: it shrinks by alpha dT about any of its
// points and stays flat, and its wall thins by alpha dT h everywhere.
TEST(SurfaceWarpRun, UniformTemperaturePlateShrinksAndThinsByAlphaDeltaT) {
  SurfaceWarpJob job;
  ASSERT_EQ(job.run().exitStatus, 0);
  const double h = 0.2, dT = 100.0;
  const int cells = 4;
  const examplejob::ShellShape plate = job.usePlate(2.0, cells, h, kExampleReferenceC + dT, kExampleReferenceC + dT);
  const auto r = job.warp();
  ASSERT_EQ(r.exitStatus, 0) << r.out;

  const std::string wr1 = job.read(".WR1");
  const CheckedGrammarFile checked = checkResultsGrammar(wr1, warpGrammar());
  EXPECT_TRUE(checked.ok());
  EXPECT_NE(wr1.find("[Type_ofStyleStr]\n00002\n0\n[EOF]\n"), std::string::npos);
  ASSERT_EQ(checked.blocks.size(), 2u);
  const auto first = sectionRows(wr1, "Warp_ResultsStr");
  const auto thermal = sectionRows(wr1, "Warp_Thermal_ResultsStr");
  const size_t nodes = plate.nodes.size();
  ASSERT_EQ(first.size(), nodes);
  ASSERT_EQ(thermal.size(), nodes);

  // Values in mm, written to four digits: compare within half a unit of the last digit of the
  // largest displacement.
  const double strain = -kExampleExpansion * dT;
  const double largest = std::abs(strain) * std::sqrt(8.0) * 10.0;
  const double tolerance = 5e-4 * largest;
  const auto& p1 = plate.nodes[0];
  const auto& d1 = first.at(1);
  const double sink = kExampleExpansion * dT * h * 10.0;  // mm
  for (size_t k = 1; k <= nodes; ++k) {
    const auto& p = plate.nodes[k - 1];
    const auto& d = first.at(static_cast<int>(k));
    EXPECT_NEAR(d[0] - d1[0], strain * (p[0] - p1[0]) * 10.0, tolerance) << k;
    EXPECT_NEAR(d[1] - d1[1], strain * (p[1] - p1[1]) * 10.0, tolerance) << k;
    EXPECT_NEAR(d[2] - d1[2], 0.0, tolerance) << k;
    EXPECT_NEAR(d[4], sink, 5e-4 * sink) << k;  // the thinning itself, not twice it
    for (int c = 0; c < 4; ++c) EXPECT_EQ(thermal.at(static_cast<int>(k))[c], d[c]) << k << " " << c;
  }
}

// A free plate 2 x 2 cm, wall t = 0.2 cm, whose top face is dT hotter than its bottom face:
// the hotter face shrinks more on cooling, so the plate curls toward it (the centre sinks below
// the edges), the same about its centre in x and y. One wedge through the wall, whose
// thickness strain cannot follow the bending, gives the curvature (1 + nu) alpha dT / t.
TEST(SurfaceWarpRun, HotterTopFaceCurlsThePlateTowardIt) {
  const double t = 0.2, dT = 20.0, nu = 0.38;
  const double expected = (1.0 + nu) * kExampleExpansion * dT / t;  // 1/cm
  struct Mesh {
    int cells;        // squares 0.11 cm (0.56 t) and 0.059 cm (0.29 t)
    double tolerance; // relative, on the curvature
  };
  double lastError = 1.0;
  for (const Mesh mesh : {Mesh{18, 0.05}, Mesh{34, 0.02}}) {
    SCOPED_TRACE(mesh.cells);
    SurfaceWarpJob job;
    ASSERT_EQ(job.run().exitStatus, 0);
    job.usePlate(2.0, mesh.cells, t, kExampleReferenceC + dT, kExampleReferenceC);
    const auto r = job.warp();
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const auto rows = sectionRows(job.read(".WR1"), "Warp_ResultsStr");
    const int n = mesh.cells + 1, c = mesh.cells / 2;
    auto w = [&](int i, int j) { return rows.at(j * n + i + 1)[2] / 10.0; };  // cm
    const double step = 2.0 / mesh.cells;
    // Second differences about the centre node over half the plate, in x and in y (a tilt of
    // the supports drops out).
    const int s = c;
    const double kx = (w(c + s, c) + w(c - s, c) - 2.0 * w(c, c)) / (s * step * s * step);
    const double ky = (w(c, c + s) + w(c, c - s) - 2.0 * w(c, c)) / (s * step * s * step);
    EXPECT_GT(kx, 0.0);  // toward the hotter top face
    EXPECT_NEAR(kx, expected, mesh.tolerance * expected);
    EXPECT_NEAR(ky, kx, 2e-3 * kx);  // the same about the centre in both directions
    EXPECT_LT(std::abs(kx / expected - 1.0), lastError);
    lastError = std::abs(kx / expected - 1.0);
  }
}

}  // namespace
