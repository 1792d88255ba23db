// bendsolver-shell on the example job after its filling run (the filling solver's own ".RS2",
// ".PT2" and shell-model cache): the report head, the echo of the settings, the model summary,
// the cache taken as it is, the completion; and the run frame around it (stale files, the
// banner kept out of the report, the thread rule, the usage line).
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "job_fixture.h"
#include "shell_texts.h"

namespace {

using testsupport::fileExists;
using testsupport::readFile;
using testsupport::writeFile;

constexpr char kBendSolver[] = "bendsolver/bendsolver-shell";

struct FilledJob : JobFixture {
  FilledJob() {
    const auto r = run();
    if (r.exitStatus != 0) ADD_FAILURE() << "the filling run failed\n" << r.out;
  }
  testsupport::ProgramResult warp(const std::vector<std::string>& extra = {}) const {
    return runBinary(kBendSolver, extra);
  }
};

std::string maskReleaseTime(const std::string& text) {
  static const std::regex released("Software Released Time: WARP/R-Ivuru  [0-9/: ]* @@");
  return std::regex_replace(text, released, "Software Released Time: WARP/R-Ivuru  <T> @@");
}

TEST(WarpRun, ExampleJobAfterItsFillingRun) {
  FilledJob job;
  // A report of an earlier run: the banner goes to it before it is truncated.
  writeFile(job.path(".WD2"), "old report\n");
  for (int k = 2; k <= 9; ++k) writeFile(job.path(".WR2" + std::to_string(k)), "stale\n");
  writeFile(job.path(".TM2"), "scratch\n");
  writeFile(job.path(".BC2"), job.read(".BC2") + "[Warp_FixBC]\n3\n17\n25\n");
  const std::string tks = job.read(".TKS");
  const auto r = job.warp();
  ASSERT_EQ(r.exitStatus, 0) << r.out;

  const std::string rule(50, '~');
  const std::string head = "<HTML>\n<HEAD>\n<font face= 'Arial'> \n<font size= '1.5'> \n</HEAD>\n"
                           "<br>\n @@ Software Released Time: WARP/R-Ivuru  <T> @@\n\n"
                           "<br>" + rule + "\n<br> ** Shell WARP Report/Record File **\n\n<BR>&nbsp;\n"
                           "<br> Date/time : <D>\n<br> File path : " + job.base + "\n<br> Software type : x64\n"
                           "<br>" + rule + "\n<br>\n# WARP ANALYSIS #\n"
                           "<br>\n @@@   Shell WARP Analysis V2016   @@@    \n";
  const std::string report = maskReleaseTime(maskDateLine(job.read(".WD2")));
  EXPECT_EQ(report.substr(0, head.size()), head);
  EXPECT_EQ(report.find("Brevane"), std::string::npos);
  EXPECT_EQ(report.find("old report"), std::string::npos);
  EXPECT_NE(r.out.find(rule + "\n  Brevane Injection Molding Simulation     \n" + std::string(77, ' ') + "\n"),
            std::string::npos);

  for (const char* text : {
           // The echo with its conversions and the warpage items.
           "   Melt temperature\n      = 2.30e+002 oC   (4.46e+002 oF)\n",
           "   Max. injection pressure\n      = 1.00e+002 MPa   (1.45e+004 psi)\n",
           "   Warpage reference temperature\n      = 2.50e+001 oC   (7.70e+001 oF)\n",
           "\n[First_Kind]\n",
           "<br> Modulus               =  2  2.30e+010  2.30e+010\n",
           "   Linear-solver cycle limit\n      = 3.00e+003 \n",
           // The fixed nodes of the boundary-condition file.
           "<br>\n<br>    BC_node 1= 3\n<br>    BC_node 2= 17\n<br>    BC_node 3= 25\n",
           "<br>\n # Thickness Correction=  1\n\n",
           "<br>   The # of tri-element with aspect ratio > 10 = 0\n"
           "<br>   The # of runner-element with aspect ratio < 10  = 1\n"
           "<br>   No. of nodes...................= 31    \n"
           "<br>   No. of elements................= 57    \n"
           "<br>   Coordinate factor..............= 1.00  \n",
           "<br>   Part Max. Extent= 4.00  cm\n",
           "<br> Recorded - ",
           "<br>###   Shell WARP V2016 Analysis is Completed   ###\n</font> \n</HTML>\n"})
    EXPECT_NE(report.find(text), std::string::npos) << text;
  EXPECT_EQ(report.find("<br>   Input Gate"), std::string::npos);
  // The filling run's cache is taken: no processing, modelprep not started.
  EXPECT_NE(r.out.find(SHELL_CACHE_READ_LINE), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Model Processing 1"), std::string::npos) << r.out;
  EXPECT_EQ(job.read(".TKS"), tks);
  // Every process result there and fitting: no warning.
  EXPECT_EQ(r.out.find("Warring"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n # Shell WARP V2016 analysis is beginning ......\n"), std::string::npos);
  EXPECT_NE(r.out.find("###   Shell WARP V2016 Analysis is Completed   ###\n" + std::string(29, ' ') + "\n"),
            std::string::npos);
  for (int k = 2; k <= 9; ++k) EXPECT_FALSE(fileExists(job.path(".WR2" + std::to_string(k)))) << k;
  EXPECT_FALSE(fileExists(job.path(".TM2")));
  EXPECT_TRUE(fileExists(job.path(".WLG2")));
}

// Threads: a request of 0, none and one above the run time's maximum all give the maximum.
TEST(WarpRun, ThreadRequestsShowTheMaximumUnlessWithinIt) {
  FilledJob job;
  auto threads = [](const std::string& out, const char* line) {
    const size_t at = out.find(line);
    return at == std::string::npos ? -1 : std::stoi(out.substr(at + std::string(line).size()));
  };
  const char* maximumLine = " # Maximum number of treads of the run-time system= ";
  const char* availableLine = " # Number of processor available of running process= ";
  const auto plain = job.warp();
  ASSERT_EQ(plain.exitStatus, 0) << plain.out;
  const int maximum = threads(plain.out, maximumLine);
  ASSERT_GE(maximum, 1);
  EXPECT_NE(plain.out.find(" # System machine information - Number of processor= "), std::string::npos);
  struct Case {
    std::vector<std::string> extra;
    int shown;
  };
  const Case cases[] = {{{}, maximum}, {{"-cpu", "0"}, maximum}, {{"-cpu", std::to_string(maximum + 1)}, maximum},
                        {{"-cpu", "1"}, 1}};
  for (const Case& c : cases) {
    const auto r = job.warp(c.extra);
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(threads(r.out, availableLine), c.shown) << (c.extra.empty() ? "none" : c.extra[1]);
  }
}

TEST(WarpRun, WithoutTheBaseMarkerOnlyTheUsageLine) {
  FilledJob job;
  const auto r = testsupport::runProgram(testsupport::binaryPath(kBendSolver), {job.base}, job.dir.file("job"));
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.out, "Usage: bendsolver-shell <base path words> 1@ <install directory/> 2@ [-cpu n]\n");
  EXPECT_FALSE(fileExists(job.path(".WD2")));
}

// A working-file name that would not fit its 1023 characters is never cut: the run ends
// through the message facility's fatal path before it opens anything.
TEST(WarpRun, AFileNameTooLongIsFatal) {
  FilledJob job;
  const std::string longBase = job.dir.file(std::string(1100, 'p'));
  const auto r = testsupport::runProgram(testsupport::binaryPath(kBendSolver), {longBase, "1@", job.install, "2@"},
                                         job.dir.file("job"));
  EXPECT_EQ(r.exitStatus, 1) << r.out;
  EXPECT_NE(r.out.find("Fatal error in vMakeFileName()\nQuality file name too long\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Brevane"), std::string::npos) << r.out;
}

}  // namespace
