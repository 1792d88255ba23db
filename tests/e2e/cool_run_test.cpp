// chillsolver run as the front end runs it: after the filling solver and the channel network
// solver on the example job, and on a fresh copy of the job whose shell-model cache the
// filling solver then takes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>

#include "job_fixture.h"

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

TEST(CoolRun, AfterFillingAndPipeTakesTheirFiles) {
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

}  // namespace
