// chillsolver run as the front end runs it: after the filling solver and the channel network
// solver on the example job, and on a fresh copy of the job whose shell-model cache the
// filling solver then takes; the chain on to the filling solver again on the mould-wall
// temperatures the cooling run wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cooling_part_temperature_file.h"
#include "fill_setup.h"
#include "job_fixture.h"
#include "message_capture.h"
#include "results_grammar.h"
#include "shell_shapes.h"

namespace {

testsupport::ProgramResult runChill(const JobFixture& job, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> words = {job.base, "1@", job.install, "2@"};
  words.insert(words.end(), extra.begin(), extra.end());
  return testsupport::runProgram(testsupport::binaryPath("chillsolver/chillsolver"), words, job.dir.file("job"));
}

testsupport::ProgramResult runPipe(const JobFixture& job) {
  return testsupport::runProgram(testsupport::binaryPath("pipe/pipe"), {job.base, "1@"}, job.dir.file("job"));
}

const char kCompletion[] = "###   Shell COOL V2016 Analysis is Completed   ###\n";
const char kWallFileRead[] =
    "   ** COOL results file 'filename.WL1/WL2/WL3'(Cycle Averaged Wall Temperature) existed\n";
const std::vector<std::string> kCoolFiles = {".CR2", ".WL2", ".CT2", ".CX2"};


size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Every part triangle of the filling run holds the ".WL2" value of its part-file number.
void vExpectWallsOfTheFile(const JobFixture& job) {
  const auto rows = wallRows(job.read(".WL2"));
  FillingSetUp fill(job.base, job.install);
  const MeshModel& m = fill.run.mesh;
  ASSERT_EQ(rows.size(), static_cast<size_t>(m.partElementCount));
  int triangles = 0;
  double lowest = rows.front().second, highest = lowest;
  for (size_t k = 0; k < rows.size(); ++k) {
    const auto [element, celsius] = rows[k];
    ASSERT_EQ(element, static_cast<int>(k) + 1);
    const size_t e = static_cast<size_t>(element);
    if (m.elementType[e] >= 2) continue;
    ++triangles;
    lowest = std::min(lowest, celsius);
    highest = std::max(highest, celsius);
    EXPECT_FLOAT_EQ(m.wallTemperatureA[e], static_cast<float>(celsius + 273.15)) << element;
  }
  EXPECT_GT(triangles, 0);
  EXPECT_GT(highest - lowest, 1.0);  // a field, not one mould temperature
}

// The chain: fillsolver-shell, pipe, chillsolver to convergence, fillsolver-shell again on the
// mould-wall temperatures.
TEST(CoolRun, AfterFillingAndPipeTakesTheirFilesAndTheFillingRunTakesItsWalls) {
  JobFixture job;
  ASSERT_EQ(job.run().exitStatus, 0);
  ASSERT_EQ(runPipe(job).exitStatus, 0);
  const auto r = runChill(job);
  EXPECT_EQ(r.exitStatus, 0) << r.out;
  EXPECT_NE(r.out.find(" # Shell model processing has been done ......"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Model Processing 1"), std::string::npos);
  EXPECT_NE(r.out.find("   * FLOW results file 'filename.FT1/FT2/FT3' existed *\n"), std::string::npos);
  EXPECT_EQ(r.out.find("D6002"), std::string::npos);
  EXPECT_NE(r.out.find("   ** PIPE results file 'filename.PI1/PI2/PI3' existed *\n"), std::string::npos);
  // Every channel element takes its row: no fallback is announced.
  EXPECT_EQ(r.out.find("Warning **"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("   Number of pipe= 2\n"), std::string::npos);
  EXPECT_NE(r.out.find(kCompletion), std::string::npos);
  const std::string report = job.read(".CD2");
  EXPECT_EQ(report.rfind("<HTML>\n<HEAD>\n", 0), 0u);
  EXPECT_EQ(report.find("Brevane"), std::string::npos);
  EXPECT_NE(report.find(kCompletion), std::string::npos);
  EXPECT_EQ(report.substr(report.size() - 17), "</font> \n</HTML>\n");

  const size_t iterations = occurrences(r.out, "   Mold/Melt Iteration Number ");
  EXPECT_GE(iterations, 2u) << r.out;
  EXPECT_EQ(occurrences(r.out, "Mold/Melt Iteration Convergence Factor"), iterations);
  EXPECT_EQ(occurrences(r.out, " Cooling stage results summary : \n"), 1u);
  EXPECT_EQ(r.out.find("did not converge"), std::string::npos);
  vExpectCoolingFilesFollowTheGrammar(".CR2", job.read(".CR2"), ".CX2", job.read(".CX2"));
  // ".CT2" carries a row per part-file element as ".WL2" does.
  EXPECT_EQ(wallRows(job.read(".CT2")).size(), static_cast<size_t>(examplejob::geometryElementCount()));

  const auto fill = job.run();
  EXPECT_EQ(fill.exitStatus, 0) << fill.out;
  EXPECT_NE(fill.out.find(kWallFileRead), std::string::npos) << fill.out;
  EXPECT_EQ(fill.out.find("D6001"), std::string::npos);
  vExpectWallsOfTheFile(job);
}

TEST(CoolRun, FreshJobWritesTheCacheTheFillingSolverTakes) {
  JobFixture job;
  const auto cool = runChill(job);
  ASSERT_EQ(cool.exitStatus, 0) << cool.out;
  EXPECT_NE(cool.out.find(" # Shell model processing ......\n"), std::string::npos);
  EXPECT_NE(cool.out.find("   ** FLOW results file 'filename.FT1/FT2/FT3' does not exist\n"), std::string::npos);
  const auto fill = job.run();
  EXPECT_EQ(fill.exitStatus, 0) << fill.out;
  EXPECT_NE(fill.out.find("Shell model processing has been done"), std::string::npos) << fill.out;
}

// The report head line by line, the date and release time masked; "-cpu 4" with 8 threads of
// the run time prints 4, no "-cpu" prints 8.
TEST(CoolRun, ReportHeadAndThreadLines) {
  ::setenv("OMP_NUM_THREADS", "8", 1);
  for (const char* cpu : {"4", ""}) {
    JobFixture job;
    const auto r = *cpu ? runChill(job, {"-cpu", cpu}) : runChill(job);
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    std::string head = job.read(".CD2");
    head = head.substr(0, head.find("# COOL ANALYSIS #"));
    head = std::regex_replace(head, std::regex("COOL/R-Ivuru  [0-9/: ]+ @@"), "COOL/R-Ivuru  <T> @@");
    head = std::regex_replace(head, std::regex("Number of processor= +[0-9]+"), "Number of processor= <P>");
    head = maskDateLine(head);
    const std::string rule(50, '~');
    const std::string expected = std::string("<HTML>\n<HEAD>\n<font face= 'Arial'> \n<font size= '1.5'> \n</HEAD>\n") +
                                 "<br>\n @@ Software Released Time: COOL/R-Ivuru  <T> @@\n\n" +
                                 "<br> # System machine information - Number of processor= <P>\n\n" +
                                 "<br> # Maximum number of treads of the run-time system=   8\n\n" +
                                 "<br> # Number of processor available of running process=   " + (*cpu ? "4" : "8") +
                                 "\n\n" + "<br>" + rule + "\n<br> ** Shell COOL Report/Record File **\n\n" +
                                 "<BR>&nbsp;\n<br> Date/time : <D>\n<br> File path : " + job.base + "\n" +
                                 "<br> Software type : x64\n<br>" + rule + "\n<br>\n";
    EXPECT_EQ(head, expected);
  }
  ::unsetenv("OMP_NUM_THREADS");
}

// "-cpu 1" and "-cpu 8" write the same files, and a second run rewrites every one of them.
TEST(CoolChain, ThreadCountsGiveTheSameFilesAndASecondRunRewritesThem) {
  JobFixture job;
  ASSERT_EQ(job.run().exitStatus, 0);
  ASSERT_EQ(runPipe(job).exitStatus, 0);
  ASSERT_EQ(runChill(job, {"-cpu", "1"}).exitStatus, 0);
  std::vector<std::string> first;
  for (const std::string& ext : kCoolFiles) {
    first.push_back(masked(job, ext));
    testsupport::writeFile(job.path(ext), "stale\n");
  }
  ::setenv("OMP_NUM_THREADS", "8", 1);  // eight threads on any machine
  const auto again = runChill(job, {"-cpu", "8"});
  ::unsetenv("OMP_NUM_THREADS");
  ASSERT_EQ(again.exitStatus, 0) << again.out;
  EXPECT_NE(again.out.find("Number of processor available of running process=   8"), std::string::npos);
  for (size_t k = 0; k < kCoolFiles.size(); ++k) EXPECT_EQ(masked(job, kCoolFiles[k]), first[k]) << kCoolFiles[k];
}

// A connector among the part file's elements: the cooling run writes a row for it at its
// part-file number, and the filling run takes the file whole (no D6001).
TEST(CoolChain, PartFileWithAConnector) {
  JobFixture job;
  examplejob::ShellShape shape = examplejob::exampleShape();
  shape.elements.insert(shape.elements.begin() + 9, {1, 16, 0, 0.0, -1});
  testsupport::writeFile(job.path(".PG2"), examplejob::geometryFileText(shape));
  const auto cool = runChill(job);
  ASSERT_EQ(cool.exitStatus, 0) << cool.out;
  const auto rows = wallRows(job.read(".WL2"));
  ASSERT_EQ(rows.size(), shape.elements.size());
  // The warpage solvers' reader of ".CT2" counts a record for every part-file element.
  MessageCapture capture;
  CoolingPartTemperatures part;
  EXPECT_EQ(eReadCoolingPartTemperature(capture.files, job.path(".CT2"), CoolingTemperatureRow::OneValue,
                                        shape.elements.size(), part),
            TransferFileRead::Read);
  ASSERT_EQ(part.recordCount, shape.elements.size());
  // The connector (line 10) lies between the skins: its part temperature is a finite mean.
  EXPECT_EQ(part.records[9].element, 10);
  EXPECT_GT(part.records[9].topK, 298.15);
  const auto fill = job.run();
  EXPECT_EQ(fill.exitStatus, 0) << fill.out;
  EXPECT_NE(fill.out.find(kWallFileRead), std::string::npos) << fill.out;
  EXPECT_EQ(fill.out.find("D6001"), std::string::npos);
  vExpectWallsOfTheFile(job);
}

// A melt below the coolant: the mould system is not set up, the run ends with C2009 and
// status 0, as the front end expects of it.
TEST(CoolChain, MeltBelowTheCoolantEndsWithC2009) {
  JobFixture job;
  std::string process = job.read(".PRC");
  const std::string melt = " Melt temperature          = 33001  unit = 2  value = 230\n";
  const size_t at = process.find(melt);
  ASSERT_NE(at, std::string::npos);
  process.replace(at, melt.size(), " Melt temperature          = 33001  unit = 2  value = 20\n");
  testsupport::writeFile(job.path(".PRC"), process);
  const auto cool = runChill(job);
  EXPECT_EQ(cool.exitStatus, 0) << cool.out;
  EXPECT_NE(cool.out.find(" !! Error C2009 !!  Polymer-part elm. "), std::string::npos) << cool.out;
  EXPECT_EQ(cool.out.find(kCompletion), std::string::npos);
  EXPECT_FALSE(testsupport::fileExists(job.path(".CR2")));
}

// A folder where a result file belongs, or a full disk under it (its temporary a link to
// /dev/full): a coded stop with status 1 and no key wait, no completion, and no temporary left.
TEST(CoolChain, ResultFileThatCannotBeWrittenStopsTheRun) {
  struct Case {
    const char* extension;
    bool fullDisk;
  };
  for (const Case& c : {Case{".CR2", false}, Case{".WL2", false}, Case{".WL2", true}}) {
    JobFixture job;
    const std::string path = job.path(c.extension);
    if (c.fullDisk) std::filesystem::create_symlink("/dev/full", path + ".part");
    else std::filesystem::create_directories(path);
    const auto cool = runChill(job);
    EXPECT_EQ(cool.exitStatus, 1) << c.extension << "\n" << cool.out;
    EXPECT_NE(cool.out.find(" !! Error !!  Result file '" + path + "' cannot be written\n"), std::string::npos)
        << cool.out;
    EXPECT_EQ(cool.out.find(kCompletion), std::string::npos) << c.extension;
    EXPECT_EQ(std::filesystem::is_directory(path), !c.fullDisk) << c.extension;
    if (c.fullDisk) EXPECT_FALSE(std::filesystem::exists(path)) << c.extension;
    for (const auto& entry : std::filesystem::directory_iterator(job.dir.file("job")))
      EXPECT_NE(entry.path().extension(), ".part") << entry.path();
  }
}

}  // namespace
