// cool run as the front end runs it on the surface example job, with the pipe results that the
// channel network solver writes for the same network (its ".PI2" of the shell job, copied as
// ".PI1"), and cool's input sweep: one row per distinct fault, each with its text and status.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "channel_geometry.h"
#include "cooling_part_temperature_file.h"
#include "fill_setup.h"
#include "job_fixture.h"
#include "message_capture.h"
#include "pipe_results.h"
#include "results_grammar.h"
#include "shell_shapes.h"
#include "sweep_rows.h"
#include "wall_temperature_file.h"

namespace {

using namespace sweep;

const char kSurfaceCompletion[] = "###   Surface COOL V2016 Analysis is Completed   ###\n";

// The pipe results of the example network, from one run of the channel network solver.
const std::string& examplePipeResults() {
  static const std::string text = [] {
    JobFixture shell;
    const auto r = testsupport::runProgram(testsupport::binaryPath("pipe/pipe"), {shell.base, "1@"}, shell.dir.file("job"));
    if (r.exitStatus != 0) throw std::logic_error("pipe did not run on the example job");
    return shell.read(".PI2");
  }();
  return text;
}

// The surface example job with its ".PI1".
struct SurfaceCoolJob : JobFixture {
  SurfaceCoolJob() : JobFixture(FillProgram::Surface) { testsupport::writeFile(path(".PI1"), examplePipeResults()); }
  testsupport::ProgramResult runCool(const std::vector<std::string>& extra = {}) const {
    std::vector<std::string> words = {base, "1@", install, "2@"};
    words.insert(words.end(), extra.begin(), extra.end());
    return testsupport::runProgram(testsupport::binaryPath("cool/cool"), words, dir.file("job"));
  }
};

}  // namespace

// The report head line by line (release time, processor count and date masked), the element
// summary with its connector and neutral lines, the pipe results taken, the mould/melt
// iteration to convergence and the completion; ".CX1" holds one row per part triangle and
// runner.
TEST(SurfaceCoolRun, ExampleJobRunsTheMouldMeltIterationToTheEnd) {
  ::setenv("OMP_NUM_THREADS", "8", 1);
  SurfaceCoolJob job;
  // The install names are "Standard/String.STD", ...: a label of the table reaches the report.
  examplejob::writeLabelTable(job.install, replaced(examplejob::labelTableText(), "33001 2 Melt temperature\n",
                                                    "33001 2 Melt temperature of the table\n"));
  const auto r = job.runCool({"-cpu", "2"});
  ASSERT_EQ(r.exitStatus, 0) << r.out;
  std::string head = job.read(".CD1");
  head = head.substr(0, head.find("# COOL ANALYSIS #"));
  head = std::regex_replace(head, std::regex("COOL/R-Idora  [0-9/: ]+ @@"), "COOL/R-Idora  <T> @@");
  head = std::regex_replace(head, std::regex("Number of processor= +[0-9]+"), "Number of processor= <P>");
  head = maskDateLine(head);
  const std::string rule(50, '~');
  const std::string expected = std::string("<HTML>\n<HEAD>\n<font face= 'Arial'> \n<font size= '1.5'> \n</HEAD>\n") +
                               "<br>\n @@ Software Released Time: COOL/R-Idora  <T> @@\n\n" +
                               "<br> # System machine information - Number of processor= <P>\n\n" +
                               "<br> # Maximum number of treads of the run-time system=   8\n\n" +
                               "<br> # Number of processor available of running process=   2\n\n" + "<br>" + rule +
                               "\n<br> ** Surface COOL Report/Record File **\n\n" + "<BR>&nbsp;\n<br> Date/time : <D>\n" +
                               "<br> File path : " + job.base + "\n" + "<br> Software type : x64\n<br>" + rule + "\n<br>\n";
  EXPECT_EQ(head, expected);
  EXPECT_NE(job.read(".CD1").find("Melt temperature of the table"), std::string::npos);
  EXPECT_NE(r.out.find("\n @@@   Surface COOL  Analysis V2016   @@@         \n"), std::string::npos);
  EXPECT_NE(r.out.find("   Total elements                  =    29 \n"
                       "   Part surface elements           =    17 \n"
                       "     Triangular  elements          =    16 \n"
                       "     Cold Runner elements          =     1 \n"
                       "     Hot Runner  elements          =     0 \n"
                       "     Connector   elements          =     0 \n"
                       "   Cooling system elements         =    12 \n"
                       "     Channel  elements             =     9 \n"
                       "     Baffle   elements             =     1 \n"
                       "     Bubbler  elements             =     1 \n"
                       "     Neutral  elements             =     1 \n\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("   ** PIPE results file 'filename.PI1/PI2/PI3' existed *\n   Number of pipe= 2\n"), std::string::npos);
  // The checks' lines: the sprue is a short runner, two channel segments are short.
  EXPECT_NE(r.out.find("   The # of tri-element with aspect ratio > 10 = 0\n"
                       "   The # of runner-element with aspect ratio < 5  = 1\n"
                       "   The # of channel-element with aspect ratio< 5  = 2\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("Warning **"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("FLOW results"), std::string::npos);
  // 16 triangles of two equations, a runner and 11 channel elements (the 12-triangle box is
  // not counted).
  EXPECT_NE(r.out.find("\n # Surface COOL V2016 analysis is beginning ......\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n Geometry integration is complemented 100 %\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" Equation Solver in Degree of Freedom        = 44   \n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("   Mold/Melt Iteration Number  2 ..........\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("C2003"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("did not converge"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" Report File - " + job.path(".CD1") + "\n"), std::string::npos);
  EXPECT_NE(r.out.find(kSurfaceCompletion), std::string::npos);
  const std::string history = job.read(".CX1");
  EXPECT_NE(history.find(" ** QUORIN-COOL/R-Idora Each Eelm MoldTemp. vs. time output data **"), std::string::npos);
  EXPECT_NE(history.find("[Cool_Telem_XYData]\n Glength= 17   |   Npen= 17   |"), std::string::npos);
  EXPECT_FALSE(bHoldsNonFinite(r.out));
}

TEST(SurfaceCoolRun, CommandLineWithoutBaseMarker) {
  SurfaceCoolJob job;
  const auto r = testsupport::runProgram(testsupport::binaryPath("cool/cool"), {job.base}, job.dir.file("job"));
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.out.find("Usage: cool <base path words> 1@ <install directory> 2@ [-cpu n]"), std::string::npos) << r.out;
}

namespace {

struct SurfaceRow {
  const char* name;
  std::vector<FileEdit> edits;
  std::vector<std::string> removed;
  int status;
  std::vector<std::string> console;  // in this order
};

FileEdit job(const char* extension, Edit edit) { return {Target::Job, extension, std::move(edit)}; }

Edit pipeRows(const std::function<void(std::vector<std::string>&)>& change) {
  return [=](const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) lines.push_back(text.substr(at, end - at));
    change(lines);
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
  };
}

// 20000 channel elements in a chain: element 5 has a third node and node 20002 is used by none.
std::string longChannelFile(const std::string&) {
  ChannelGeometry g;
  g.title = "20000 channel elements";
  for (int k = 1; k <= 20002; ++k) g.nodes.push_back({k, 0.01 * k, 1.0, -1.0, 0});
  for (int k = 1; k <= 20000; ++k) g.elements.push_back({k, k, k + 1, k == 5 ? 3 : 0, 0.6, kChannelType, 0, 0});
  return sChannelGeometryText(g);
}

// A mould box of 2 cm around the origin: the 4 x 2 cm part reaches out of it.
std::string smallMouldBox(const std::string&) {
  std::string t = "/* small mould box */\n12 8 1.000000 1.000000\n";
  const int tri[12][3] = {{1, 4, 3}, {1, 3, 2}, {1, 2, 5}, {2, 6, 5}, {2, 3, 6}, {3, 7, 6},
                          {3, 8, 7}, {4, 8, 3}, {4, 5, 8}, {1, 5, 4}, {5, 6, 7}, {5, 7, 8}};
  for (int k = 0; k < 12; ++k)
    t += std::to_string(k + 1) + " " + std::to_string(tri[k][0]) + " " + std::to_string(tri[k][1]) + " " +
         std::to_string(tri[k][2]) + " 0.0\n";
  const char* nodes[8] = {"-1 -1 -1", "1 -1 -1", "1 1 -1", "-1 1 -1", "-1 -1 1", "1 -1 1", "1 1 1", "-1 1 1"};
  for (int k = 0; k < 8; ++k) t += std::to_string(k + 1) + " " + nodes[k] + " 0\n";
  return t;
}

const SurfaceRow kRows[] = {
    {"title block damaged", {job(".PG1", replace("/* Example part", "Example part"))}, {}, 1,
     {"#####( !! Error !! in title format  )#####"}},
    {"grid points 2", {job(".CPU", replace("= 34001  unit = 0  value = 21", "= 34001  unit = 0  value = 2"))}, {}, 1,
     {"Grid points through the thickness 2 out of range: 3 ~ 21"}},
    {"grid points 22", {job(".CPU", replace("= 34001  unit = 0  value = 21", "= 34001  unit = 0  value = 22"))}, {}, 1,
     {"Grid points through the thickness 22 out of range: 3 ~ 21"}},
    {"line rule of 5 points", {job(".CPU", replace("= 34008  unit = 0  value = 4", "= 34008  unit = 0  value = 5"))}, {},
     1, {"Gauss points on line elements 5: 4 or 6"}},
    {"compute data without its cooling section", {job(".CPU", replace("[Cool_ComputeData]", "[Cool_Other]"))}, {}, 1,
     {"Section [Cool_ComputeData] not found"}},
    {"process conditions without the cooling section", {job(".PRC", replace("[Cool_ProcessData]", "[Cool_Other]"))}, {}, 1,
     {"Section [Cool_ProcessData] not found"}},
    {"part element of thickness 0",
     {job(".PG1", replace("      1      1      2      7  0.200000", "      1      1      2      7  0.000000"))}, {}, 1,
     {"\n !! Error D4016 !!  Part element #     1 has irrational thickness(or diameter)\n"}},
    {"isolated part node",
     {job(".PG1", [](const std::string& t) {
        return replaced(t, "    17     16", "    17     17") + "     17    9.000000    9.000000    0.000000      0\n";
      })},
     {}, 1, {"\n !! error D4013 !!  Node #    17 is an isolated node\n"}},
    {"channel diameter 0", {job(".CG1", replace("  0.600000", "  0.000000"))}, {}, 1,
     {"\n !! Error D5000 !!  Channel element #     1 has an irrational diameter\n"}},
    {"collected channel errors", {job(".CG1", longChannelFile)}, {}, 1,
     {"\n !! Error D5006 !!  The channel elm.     5 cannot be a triangle element\n",
      "\n !! Error D5007 !!  Max. no. of cooling channel elements over 20000\n",
      "\n !! Error D5006 !!  The channel elm.     5 cannot be a triangle element\n",
      "\n !! error D4013 !!  Node # 20002 is an isolated node\n"}},
    {"part outside the mould box", {job(".MG1", smallMouldBox)}, {}, 1,
     {"\n !! Error D4017 !!  Cavity out of mold surface\n"}},

    // Taken in stride.
    {"pipe rows of zero and nan coolant",
     {job(".PI1", pipeRows([](auto& lines) {
        lines[1] = "1    0.0000e+000  0.0000e+000  0.00   0.0000e+000  0.0000e+000  0.0000e+000  0.0000e+000";
        lines[4] = "4    5.0000e+001  2.8591e+003  25.00   4.1800e+007  nan  1.0000e+000  1.0000e-002";
      }))},
     {}, 0, {"2 rows of the pipe results file hold no usable coolant", kSurfaceCompletion}},
};

void vRunRow(const SurfaceRow& row) {
  SurfaceCoolJob fixture;
  for (const FileEdit& e : row.edits) vApply(fixture, e);
  for (const std::string& r : row.removed)
    std::filesystem::remove(r[0] == '.' ? fixture.path(r) : fixture.install + r);
  const auto r = fixture.runCool();
  vExpectRowRun(r, row.name, row.status, row.console);
  if (row.status != 0) {
    EXPECT_EQ(r.out.find(kSurfaceCompletion), std::string::npos) << row.name;
    EXPECT_FALSE(testsupport::fileExists(fixture.path(".CX1"))) << row.name;
  } else {
    EXPECT_NE(r.out.find("   Mold/Melt Iteration Number  1 ..........\n"), std::string::npos) << row.name;
    EXPECT_TRUE(testsupport::fileExists(fixture.path(".WL1"))) << row.name;
    EXPECT_FALSE(bHoldsNonFinite(r.out)) << row.name << "\n" << r.out;
  }
}

}  // namespace

TEST(SurfaceCoolInputSweep, EveryFaultEndsWithItsMessage) {
  for (const SurfaceRow& row : kRows) vRunRow(row);
}

// Waits through the retries of both compute-data files (twenty seconds).
TEST(SurfaceCoolInputSweep, NoComputeDataAtAll) {
  vRunRow({"no compute data at all", {}, {".CPU", "Standard/File.CPU"}, 1, {"Compute-data file '", "Standard/File.CPU"}});
}

namespace {

const char kWallFileRead[] =
    "   ** COOL results file 'filename.WL1/WL2/WL3'(Cycle Averaged Wall Temperature) existed\n";

std::vector<WallTemperatureRecord> wallRecords(const JobFixture& job) {
  FILE* file = std::fopen(job.path(".WL1").c_str(), "r");
  if (!file) return {};
  WallTemperatureRows rows = readWallTemperatureRows(file, WallTemperatureRow::TopAndBottom);
  std::fclose(file);
  return rows.records;
}

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

// The surface chain: fillsolver-surface, cool on its melt and the network's pipe results to
// convergence, fillsolver-surface again, which takes ".WL1" whole (no D6001) and puts the mean of
// each triangle's two faces on its mould wall. ".CR1" and ".CX1" pass the results grammar.
TEST(SurfaceCoolRun, FillingThenCoolThenFillingOnTheMeanOfBothFaces) {
  SurfaceCoolJob job;
  ASSERT_EQ(job.run().exitStatus, 0);
  const auto r = job.runCool();
  ASSERT_EQ(r.exitStatus, 0) << r.out;
  EXPECT_NE(r.out.find(kSurfaceCompletion), std::string::npos);
  EXPECT_EQ(occurrences(r.out, " Cooling stage results summary : \n"), 1u) << r.out;
  EXPECT_EQ(r.out.find("did not converge"), std::string::npos);
  vExpectCoolingFilesFollowTheGrammar(".CR1", job.read(".CR1"), ".CX1", job.read(".CX1"));

  const auto fill = job.run();
  EXPECT_EQ(fill.exitStatus, 0) << fill.out;
  EXPECT_NE(fill.out.find(kWallFileRead), std::string::npos) << fill.out;
  EXPECT_EQ(fill.out.find("D6001"), std::string::npos) << fill.out;
  const std::vector<WallTemperatureRecord> rows = wallRecords(job);
  FillingSetUp setUp(job.base, job.install, kSurfaceVariant);
  const MeshModel& m = setUp.run.mesh;
  ASSERT_EQ(rows.size(), static_cast<size_t>(m.partElementCount));
  double largestDifference = 0;
  for (const WallTemperatureRecord& row : rows) {
    const size_t e = static_cast<size_t>(row.element);
    if (m.elementType[e] >= 2) continue;
    largestDifference = std::max(largestDifference, std::fabs(row.topCelsius - row.bottomCelsius));
    EXPECT_FLOAT_EQ(m.wallTemperatureA[e], static_cast<float>((row.topCelsius + row.bottomCelsius) / 2 + 273.15))
        << row.element;
  }
  EXPECT_GT(largestDifference, 0.1);  // two faces, not one value twice
}

namespace {

// A flat plate 4 x 2 cm of wall 0.2 cm in the plane z = 0 (16 triangles, no runner) between
// straight channels along x at y = 1, 1 cm above and below it (four 4 cm segments each, from
// wall to wall of the default box), with the coolant temperature of every channel element.
struct PlateJob : SurfaceCoolJob {
  PlateJob(bool above, bool below, double coolantCelsius) {
    const examplejob::ShellShape plate = examplejob::midPlanePlate(4, 2, 4, 2, 0.2);
    testsupport::writeFile(path(".PG1"), examplejob::geometryFileText(plate, {.correction = 1.0, .title = "/* plate */"}));
    std::filesystem::remove(path(".PI1"));
    ChannelGeometry g;
    g.title = "two straight channels";
    for (double z : {1.0, -1.0}) {
      if ((z > 0 && !above) || (z < 0 && !below)) continue;
      const int first = static_cast<int>(g.nodes.size()) + 1;
      for (int k = 0; k <= 4; ++k) g.nodes.push_back({first + k, -6.0 + 4 * k, 1, z, 0});
      for (int k = 0; k < 4; ++k)
        g.elements.push_back({static_cast<int>(g.elements.size()) + 1, first + k, first + k + 1, 0, 0.6, kChannelType,
                              coolantCelsius, 100});
    }
    testsupport::writeFile(path(".CG1"), sChannelGeometryText(g));
    // Face 1 is the mould half on the side of the right-hand normal of the node order.
    const examplejob::ShapeElement& t = plate.elements.front();
    const auto& a = plate.nodes[static_cast<size_t>(t.node1 - 1)];
    const auto& b = plate.nodes[static_cast<size_t>(t.node2 - 1)];
    const auto& c = plate.nodes[static_cast<size_t>(t.node3 - 1)];
    firstFaceUp = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]) > 0;
  }
  bool firstFaceUp = true;
};

std::vector<WallTemperatureRecord> plateFaces(const PlateJob& job) {
  const auto r = job.runCool();
  EXPECT_EQ(r.exitStatus, 0) << r.out;
  EXPECT_NE(r.out.find(kSurfaceCompletion), std::string::npos) << r.out;
  std::vector<WallTemperatureRecord> rows = wallRecords(job);
  EXPECT_EQ(rows.size(), 16u);
  return rows;
}

}  // namespace

// Mirror-image channels give both faces the same wall temperature; channels on one side make
// that side's face the colder on every triangle; a warmer coolant warms every face.
TEST(SurfaceCoolRun, PlateBetweenChannelsFacesFollowTheChannels) {
  const std::vector<WallTemperatureRecord> mirror = plateFaces(PlateJob(true, true, 25));
  for (const WallTemperatureRecord& row : mirror) EXPECT_NEAR(row.topCelsius, row.bottomCelsius, 0.01) << row.element;
  const PlateJob aboveJob(true, false, 25);
  const std::vector<WallTemperatureRecord> above = plateFaces(aboveJob);
  for (const WallTemperatureRecord& row : above) {
    const double upper = aboveJob.firstFaceUp ? row.topCelsius : row.bottomCelsius;
    const double lower = aboveJob.firstFaceUp ? row.bottomCelsius : row.topCelsius;
    EXPECT_LT(upper, lower) << row.element;
  }
  const std::vector<WallTemperatureRecord> warmer = plateFaces(PlateJob(true, true, 45));
  ASSERT_EQ(warmer.size(), mirror.size());
  for (size_t k = 0; k < warmer.size(); ++k) {
    EXPECT_GT(warmer[k].topCelsius, mirror[k].topCelsius) << k;
    EXPECT_GT(warmer[k].bottomCelsius, mirror[k].bottomCelsius) << k;
  }
}

// "-cpu 1" and "-cpu 8" write the same result files (date line and job path masked).
TEST(SurfaceCoolRun, ThreadCountsGiveTheSameFiles) {
  ::setenv("OMP_NUM_THREADS", "8", 1);
  SurfaceCoolJob one, eight;
  ASSERT_EQ(one.runCool({"-cpu", "1"}).exitStatus, 0);
  ASSERT_EQ(eight.runCool({"-cpu", "8"}).exitStatus, 0);
  for (const char* extension : {".CR1", ".WL1", ".CT1", ".CX1"}) {
    EXPECT_FALSE(one.read(extension).empty()) << extension;
    EXPECT_EQ(masked(one, extension), masked(eight, extension)) << extension;
  }
}

// A connector among the part file's elements (line 10, nodes 1 and 16): ".WL1" and ".CT1" carry a
// record for every part-file element, the warpage solvers' ".CT1" reader counts them all and finds
// the connector's, and fillsolver-surface takes ".WL1" whole (no D6001).
TEST(SurfaceCoolRun, PartFileWithAConnector) {
  SurfaceCoolJob job;
  examplejob::ShellShape shape = examplejob::surfaceShape();
  shape.elements.insert(shape.elements.begin() + 9, {1, 16, 0, 0.0, -1});
  testsupport::writeFile(job.path(".PG1"), examplejob::geometryFileText(shape, {.correction = 1.0, .title = "/* connector */"}));
  const auto cool = job.runCool();
  ASSERT_EQ(cool.exitStatus, 0) << cool.out;
  const std::vector<WallTemperatureRecord> rows = wallRecords(job);
  ASSERT_EQ(rows.size(), shape.elements.size());
  EXPECT_EQ(rows[9].element, 10);
  MessageCapture capture;
  CoolingPartTemperatures part;
  EXPECT_EQ(eReadCoolingPartTemperature(capture.files, job.path(".CT1"), CoolingTemperatureRow::TopAndBottom,
                                        shape.elements.size(), part),
            TransferFileRead::Read);
  ASSERT_EQ(part.recordCount, shape.elements.size());
  EXPECT_EQ(part.records[9].element, 10);
  const auto fill = job.run();
  EXPECT_EQ(fill.exitStatus, 0) << fill.out;
  EXPECT_NE(fill.out.find(kWallFileRead), std::string::npos) << fill.out;
  EXPECT_EQ(fill.out.find("D6001"), std::string::npos) << fill.out;
}
