// bendsolver-shell to its results: the example job after its filling and pipe runs (every
// results-grammar file of the job sound, the summary in the report, reruns and thread counts
// giving the same file), and parts whose displacements anyone can check by hand: a uniformly
// cooled thin box shrinks by alpha dT, a box with a hotter top wall bows out of plane with
// the sign of its temperature difference.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "example_job.h"
#include "job_fixture.h"
#include "part_temperature_file.h"
#include "results_grammar.h"
#include "shell_shapes.h"
#include "warp_results_rows.h"

namespace {

using testsupport::fileExists;
using testsupport::writeFile;

constexpr char kBendSolver[] = "bendsolver/bendsolver-shell";
const std::string kWarpCompleted = "###   Shell WARP V2016 Analysis is Completed   ###\n";
using namespace warprows;

struct WarpedJob : JobFixture {
  testsupport::ProgramResult warp(const std::vector<std::string>& extra = {}) const {
    return runBinary(kBendSolver, extra);
  }
  // The part of `shape` (every triangle of wall `thickness`) in place of the example's, with
  // the faces at the part temperatures `celsius` (one per element) and no in-mould stress.
  void usePart(examplejob::ShellShape shape, double thickness, const std::vector<double>& celsius) {
    for (examplejob::ShapeElement& e : shape.elements) e.thickness = thickness;
    writeFile(path(".PG2"), examplejob::geometryFileText(shape));
    writeFile(path(".BC2"), "[Gate_Info]\n     1  2  0.0  0.0  100.0  0.0  0.0  0.0\n[EOF]\n");
    std::vector<double> kelvin;
    for (double c : celsius) kelvin.push_back(c + kPartTemperatureOffset);
    ASSERT_TRUE(bWritePartTemperature(path(".PT2"), kelvin));
    std::filesystem::remove(path(".RS2"));
  }
};

// The example job after fillsolver-shell and pipe, as `make example` runs it.
TEST(WarpResultsRun, ExampleJobWritesItsResultsAndSummary) {
  WarpedJob job;
  ASSERT_EQ(job.run().exitStatus, 0);
  ASSERT_EQ(testsupport::runProgram(testsupport::binaryPath("pipe/pipe"), {job.base, "1@"}, job.dir.file("job"))
                .exitStatus,
            0);
  writeFile(job.path(".WR2"), "an earlier run's file\n");
  const auto r = job.warp();
  ASSERT_EQ(r.exitStatus, 0) << r.out;
  EXPECT_NE(r.out.find(kWarpCompleted), std::string::npos);

  // Every results-grammar file of the job, the filling ones and the warpage file.
  struct Grammar {
    const char* extension;
    GrammarCheckOptions options;
  };
  const Grammar files[] = {{".FR2", {}},
                           {".PR2", {}},
                           {".GX2", {.head = HeadForm::GlobalHistory}},
                           {".PX2", {.head = HeadForm::History}},
                           {".WR2", warpGrammar()}};
  for (const Grammar& g : files) {
    const CheckedGrammarFile checked = checkResultsGrammar(job.read(g.extension), g.options);
    EXPECT_TRUE(checked.ok()) << g.extension << ": " << (checked.faults.empty() ? "" : checked.faults.front());
    EXPECT_EQ(checked.basePath, job.base) << g.extension;
  }
  const std::string wr2 = job.read(".WR2");
  const CheckedGrammarFile checked = checkResultsGrammar(wr2, warpGrammar());
  EXPECT_EQ(checked.title, "WARP/Varid3U Warpage Results File");
  EXPECT_EQ(checked.styleExtra, "1");  // the in-mould pass ran on the filling run's profile
  EXPECT_EQ(checked.blocks.size(), 9u);
  ASSERT_NE(checked.block("Warp_ResultsStr"), nullptr);
  EXPECT_EQ(checked.block("Warp_ResultsStr")->rows, 31);

  // The summary between its two rules, in the report and on the console.
  const std::string rule = " " + std::string(96, '-') + "\n";
  const std::string report = job.read(".WD2");
  const size_t head = report.find("Warpage stage results summary : ");
  ASSERT_NE(head, std::string::npos);
  const size_t open = report.find(rule, head), close = report.find(rule, open + rule.size());
  ASSERT_NE(close, std::string::npos);
  const std::string summary = report.substr(open + rule.size(), close - open - rule.size());
  for (const char* code : {"25201 : X direction displacement= ", "25202 : Y direction displacement= ",
                           "25203 : Z direction displacement= ", "25204 : Max. total  displacement= ",
                           "25205 : Sink mark range         = "})
    EXPECT_NE(summary.find(code), std::string::npos) << code;
  EXPECT_LT(report.find(summary), report.find("Analysis is Completed"));

  // One thread or eight: the same file, byte for byte (the date masked).
  const auto one = job.warp({"-cpu", "1"});
  ASSERT_EQ(one.exitStatus, 0);
  const std::string oneThread = maskDateLine(job.read(".WR2"));
  const auto eight = job.warp({"-cpu", "8"});
  ASSERT_EQ(eight.exitStatus, 0);
  EXPECT_EQ(maskDateLine(job.read(".WR2")), oneThread);
  EXPECT_EQ(oneThread, maskDateLine(wr2));
}

// The example at one part temperature: no side differs from another, the weights are 0 and
// the warpage section is the displacement itself.
TEST(WarpResultsRun, OneTemperatureGivesNoAmplification) {
  WarpedJob job;
  ASSERT_EQ(job.run().exitStatus, 0);
  ASSERT_TRUE(bWritePartTemperature(job.path(".PT2"),
                                    std::vector<double>(examplejob::geometryElementCount(), 373.15)));
  const auto r = job.warp();
  ASSERT_EQ(r.exitStatus, 0) << r.out;
  const std::string wr2 = job.read(".WR2");
  const auto warpage = sectionRows(wr2, "Warp_ResultsStr");
  const auto plain = sectionRows(wr2, "Warp_ResultsStr_Shrinkage");
  ASSERT_EQ(warpage.size(), 31u);
  ASSERT_EQ(plain.size(), 31u);
  bool moved = false;
  for (const auto& [node, values] : plain) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(warpage.at(node)[c], values[c]) << node << " " << c;
    moved = moved || values[3] > 0.0;
  }
  EXPECT_TRUE(moved);
}

// A closed box 4 x 2 x 0.2 cm of 0.25 cm squares (and 0.125 cm) at one temperature, 100 K
// above the reference, without in-mould stress: the distance between opposite corners of the
// large face shrinks by alpha dT times itself; the folds of the wedge mesh at the edges
// strain it a little, less on the finer mesh.
TEST(WarpResultsRun, UniformlyCooledBoxShrinksByAlphaDeltaT) {
  double lastError = 1.0;
  for (int cellsPerCm : {4, 8}) {
    WarpedJob job;
    const int nx = 4 * cellsPerCm, ny = 2 * cellsPerCm;
    const examplejob::ShellShape box = examplejob::thinBox(4.0, 2.0, 0.2, nx, ny, 1);
    job.usePart(box, 0.2, std::vector<double>(box.elements.size(), kExampleReferenceC + 100.0));
    const auto r = job.warp();
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    // Without a stress profile only the demoulding pass runs: six sections, style line "0".
    const CheckedGrammarFile checked = checkResultsGrammar(job.read(".WR2"), warpGrammar());
    EXPECT_TRUE(checked.ok());
    EXPECT_EQ(checked.styleExtra, "0");
    EXPECT_EQ(checked.blocks.size(), 6u);
    const auto rows = sectionRows(job.read(".WR2"), "Warp_ResultsStr_Shrinkage");
    // Nodes 1 and (nx + 1)(ny + 1): corners (0, 0, 0) and (4, 2, 0) of the first face.
    const int far = (nx + 1) * (ny + 1);
    ASSERT_TRUE(rows.count(1) && rows.count(far));
    const double length = std::sqrt(20.0);
    const double dx = (rows.at(far)[0] - rows.at(1)[0]) / 10.0, dy = (rows.at(far)[1] - rows.at(1)[1]) / 10.0;
    const double change = (4.0 * dx + 2.0 * dy) / length;  // cm, along the diagonal
    const double expected = kExampleExpansion * -100.0 * length;
    const double error = std::abs(change / expected - 1.0);
    EXPECT_LT(error, 0.08) << cellsPerCm << " cells per cm: " << change << " against " << expected;
    EXPECT_LT(error, lastError) << cellsPerCm;
    lastError = error;
  }
}

// A closed box 4 x 4 x 2 cm whose top wall is 20 K hotter than its bottom wall: the z weight
// is +1, and the warpage section adds the in-plane length to z; turned upside down (a half
// turn about x, so the hotter wall is below), -1.
TEST(WarpResultsRun, HotterTopWallGivesTheOutOfPlaneWeightItsSign) {
  for (const bool upsideDown : {false, true}) {
    WarpedJob job;
    examplejob::ShellShape box = examplejob::thinBox(4.0, 4.0, 2.0, 16, 16, 8);
    std::vector<double> celsius;
    for (const examplejob::ShapeElement& e : box.elements) {
      double z = 0.0;
      for (int n : {e.node1, e.node2, e.node3}) z += box.nodes[static_cast<size_t>(n - 1)][2] / 3.0;
      celsius.push_back(60.0 + 10.0 * z);  // bottom 60, top 80 °C, the side walls between
    }
    if (upsideDown)
      for (auto& p : box.nodes) p[1] = 4.0 - p[1], p[2] = 2.0 - p[2];
    job.usePart(box, 0.2, celsius);
    const auto r = job.warp();
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const std::string wr2 = job.read(".WR2");
    const auto warpage = sectionRows(wr2, "Warp_ResultsStr");
    const auto plain = sectionRows(wr2, "Warp_ResultsStr_Shrinkage");
    // At the corner node 1 the in-plane displacement is largest.
    const std::vector<double>& d = plain.at(1);
    const double inPlane = std::hypot(d[0], d[1]);
    ASSERT_GT(inPlane, 0.0);
    EXPECT_EQ(warpage.at(1)[0], d[0]);
    EXPECT_EQ(warpage.at(1)[1], d[1]);
    EXPECT_NEAR((warpage.at(1)[2] - d[2]) / inPlane, upsideDown ? -1.0 : 1.0, 2e-3) << upsideDown;
  }
}

}  // namespace
