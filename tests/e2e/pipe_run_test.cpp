// The channel network solver on the example job: console, report head and tail, the
// pipe-results file, the command line and the title-error stop.
#include <gtest/gtest.h>

#include <regex>

#include "job_fixture.h"
#include "pipe_results.h"

namespace {

using testsupport::readFile;
using testsupport::writeFile;

testsupport::ProgramResult runPipe(const JobFixture& job, const std::vector<std::string>& words) {
  return testsupport::runProgram(testsupport::binaryPath("pipe/pipe"), words, job.dir.file("job"));
}

std::string mask(std::string text) {
  text = std::regex_replace(text, std::regex("PIPE/R-Ivuru  [0-9/ :]+ @@"), "PIPE/R-Ivuru  <T> @@");
  text = maskDateLine(text);
  text = std::regex_replace(text, std::regex("CPU Time   \\*\\*  : \\d+\\.\\d\\d sec"), "CPU Time   **  : <S> sec");
  return text;
}

TEST(PipeRun, ExampleJobRunsToItsResultsFile) {
  JobFixture job;
  auto r = runPipe(job, {job.base, "1@"});
  ASSERT_EQ(r.exitStatus, 0) << r.out;
  const std::string tilde(50, '~'), rule = " " + std::string(69, '-');
  // The banner is on the console only; the report starts with its HTML head.
  const std::string banner = tilde + "\n  Brevane Injection Molding Simulation     \n";
  EXPECT_EQ(r.out.substr(0, banner.size()), banner);
  const std::string report = mask(job.read(".PID2"));
  const std::string head = "<HTML>\n<HEAD>\n<font face= 'Arial'> \n<font size= '1.5'> \n</HEAD>\n"
                           "<br>\n @@ Software Released Time: PIPE/R-Ivuru  <T> @@\n\n"
                           "<br>" + rule + "\n"
                           "<br> ** PIPE/Varid3U Report/Record File **\n\n"
                           "<BR>&nbsp;\n"
                           "<br> Date/time : <D>\n"
                           "<br> File path : " + job.base + "\n"
                           "<br> Software type : x64\n"
                           "<br>" + rule + "\n"
                           "<br>\n# PIPE ANALYSIS #\n"
                           "<br>\n<b>\n<br>\n # Process condition information ......       \n";
  EXPECT_EQ(report.substr(0, head.size()), head);
  EXPECT_EQ(report.find("Brevane"), std::string::npos);
  const std::string tail = "<br>\n **   CPU Time   **  : <S> sec\n"
                           "<br>\n ** Output Files **  :\n"
                           "<br> Provided - " + job.path(".PI2") + "\n"
                           "<br> Recorded - " + job.path(".PID2") + "\n"
                           "<br>" + std::string(79, '_') + "\n\n"
                           "<br>###   Line PIPE V2016 Analysis is Completed       ###\n"
                           "</font> \n</HTML>\n";
  ASSERT_GE(report.size(), tail.size());
  EXPECT_EQ(report.substr(report.size() - tail.size()), tail);

  // Console: the analysis line, then per manifold its counts, iterations and drop.
  size_t begin = r.out.find("\n # Line PIPE V2016 analysis is beginning ......\n");
  ASSERT_NE(begin, std::string::npos) << r.out;
  const std::regex manifold(
      "\n\n Manifold  No\\.  (\\d) \\.+\n\n"
      " Number of element                           = (\\d+) *\n"
      " Number of node                              = (\\d+) *\n"
      " Inlet node no\\.                              = (\\d+) *\n"
      " Outlet node no\\.                             = (\\d+) *\n"
      " Pipe Iteration Convergence No\\.              = (\\d+) +\n"
      " Pressure Drop                               = (\\d\\.\\d\\de\\+\\d{3}) dyne/cm2 \n");
  std::vector<std::smatch> found;
  std::string after = r.out.substr(begin);
  for (auto it = std::sregex_iterator(after.begin(), after.end(), manifold); it != std::sregex_iterator(); ++it) {
    found.push_back(*it);
  }
  ASSERT_EQ(found.size(), 2u) << r.out;
  EXPECT_EQ(found[0][2], "8");
  EXPECT_EQ(found[0][3], "8");
  EXPECT_EQ(found[1][2], "4");
  EXPECT_EQ(found[1][7], "5.00e+005");  // pressure control: the drop is the given 0.05 MPa
  EXPECT_NE(r.out.find("###   Line PIPE V2016 Analysis is Completed       ###\n" + std::string(29, ' ') + "\n"),
            std::string::npos);
  EXPECT_EQ(r.out.find("<br>"), std::string::npos);

  // The results file: one row per channel-file element, read back by its reader.
  const std::string results = job.read(".PI2");
  EXPECT_EQ(results.substr(0, 6), "   12\n");
  PipeResultsFile read = readPipeResults(job.path(".PI2"), 12);
  ASSERT_EQ(read.status, PipeResultsStatus::Read);
  ASSERT_EQ(read.rows.size(), 12u);
  EXPECT_FLOAT_EQ(read.rows[0].flowRate, 100.0f);
  EXPECT_FLOAT_EQ(read.rows[1].flowRate, 50.0f);            // the symmetric branch takes half
  EXPECT_NEAR(read.rows[6].flowRate, 50.0f / 0.70711f, 0.01);  // baffle, for its given bore
  EXPECT_EQ(read.rows[9].flowRate, read.rows[8].flowRate);  // the neutral hose carries pipe 2's flow
  EXPECT_EQ(read.rows[11].coolantTemperature, 25.0f);
  EXPECT_FALSE(testsupport::fileExists(job.path(".PI2.part")));
}

// A run stopped by a pipe line it refuses, or by a manifold whose flows overflow, leaves no
// pipe-results file, though the run before it wrote one: the cooling solver would take the
// old file for this run's flows.
TEST(PipeRun, StoppedRunLeavesNoResultsFile) {
  const std::string line = "\n1 1 6 0 100 25 4.18e+07 60000 1 0.01\n";
  struct Row {
    const char* name;
    std::string pipeLine;
    std::string console;
  };
  const Row rows[] = {
      {"heat capacity 0", "\n1 1 6 0 100 25 0 60000 1 0.01\n",
       "\n !! Error D5026 !!  Pipe line 1: the heat capacity, conductivity, density and viscosity must be positive\n"},
      {"conductivity not a number", "\n1 1 6 0 100 25 4.18e+07 nan 1 0.01\n",
       "\n !! Error D5021 !!  Pipe record 1 of '"},
      {"inlet pressure beyond the double range", "\n1 1 6 1 1e305 25 4.18e+07 60000 1 0.01\n",
       "\n !! Error D5026 !!  Pipe line 1: the inlet pressure is beyond the range of numbers\n"},
      {"flow beyond the flow law", "\n1 1 6 0 1e308 25 4.18e+07 60000 1 0.01\n",
       "\n !! Error D4020 !!  Manifold no.  1: the pressure solution ends with flows that are not finite (element "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    JobFixture job;
    ASSERT_EQ(runPipe(job, {job.base, "1@"}).exitStatus, 0);
    ASSERT_TRUE(testsupport::fileExists(job.path(".PI2")));
    std::string prc = job.read(".PRC");
    const size_t at = prc.find(line);
    ASSERT_NE(at, std::string::npos);
    writeFile(job.path(".PRC"), prc.replace(at, line.size(), row.pipeLine));
    const auto r = runPipe(job, {job.base, "1@"});
    EXPECT_EQ(r.exitStatus, 1) << r.out;
    EXPECT_NE(r.out.find(row.console), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Analysis is Completed"), std::string::npos);
    EXPECT_FALSE(testsupport::fileExists(job.path(".PI2")));
    EXPECT_FALSE(testsupport::fileExists(job.path(".PI2.part")));
  }
}

TEST(PipeRun, CommandLineRules) {
  JobFixture job;
  auto usage = runPipe(job, {job.base});
  EXPECT_EQ(usage.exitStatus, 1);
  EXPECT_EQ(usage.out, "Usage: pipe <base path words> 1@ [-cpu n]\n");
  // "-cpu" has no effect, with or without a number after it.
  for (auto words : {std::vector<std::string>{job.base, "1@", "-cpu", "4"}, {job.base, "1@", "-cpu"}}) {
    auto r = runPipe(job, words);
    EXPECT_EQ(r.exitStatus, 0) << r.out;
  }
}

TEST(PipeRun, TitleErrorWaitsForAKeyAtTheEndOfInput) {
  JobFixture job;
  writeFile(job.path(".CG2"), "no title block\n12 13 1 1\n");
  auto r = runPipe(job, {job.base, "1@"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.out.find("\n\n#####( !! Error !! in title format  )#####\n\n"), std::string::npos) << r.out;
  EXPECT_FALSE(testsupport::fileExists(job.path(".PI2")));
}

}  // namespace
