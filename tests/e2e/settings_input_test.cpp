// The settings and material input of fillsolver-shell: the report's three settings blocks,
// the compute-data checks, the default compute-data file and the collected core error.
#include <gtest/gtest.h>

#include <filesystem>

#include "job_fixture.h"

namespace {

using testsupport::writeFile;

TEST(SettingsInput, ReportEchoesTheThreeSettingsBlocks) {
  JobFixture job;
  auto r = job.run();
  ASSERT_EQ(r.exitStatus, 0) << r.out;
  const std::string report = job.read(".KD2");
  // Some values carry a second unit in brackets: 50 oC gives 50 x 1.8 + 32 = 122 oF, and 100 MPa
  // gives about 14504 psi, shown as 1.45e+004. The exponents have three digits, so a plain
  // two-digit form such as 1.00e+02 would not match.
  for (const std::string& expected : {
           std::string("<br>\n # Calculating parameter information ......   \n</b>\n<br>\n\n\n"
                       "<br>\n   QuickFill mode\n      = 0.00e+000 \n"),
           std::string("<br>\n   Temperature tolerance\n      = 1.00e-001 oC   (3.22e+001 oF)\n"),
           std::string("<br>\n   Short-shot flow rate fraction\n      = 5.00e-002  (1.69e-003 Ounces/sec)\n"),
           std::string("<br>\n   Mould temperature\n      = 5.00e+001 oC   (1.22e+002 oF)\n"),
           std::string("<br>\n   Max. injection pressure\n      = 1.00e+002 MPa   (1.45e+004 psi)\n"),
           std::string("<br>\n   Max. flow rate\n      = 1.00e+002 cm3/sec   (3.38e+000 Ounces/sec)\n"),
           std::string("<br>     S    0.00   50.00  100.00\n<br>     V  100.00  100.00  100.00\n\n"),
           std::string("<br>     T    0.00  100.00\n<br>     P   80.00   80.00\n"),
           std::string("\n[First_Kind]\n<br> Data present          =  1\n"),
           std::string("<br> Viscosity             =  7  3.49e+012  3.73e+002  0.00e+000  2.84e+001  5.16e+001  "
                       "3.80e+005  2.88e-001\n"),
           std::string("<br> Modulus               =  2  2.30e+010  2.30e+010\n"),
       }) {
    EXPECT_NE(report.find(expected), std::string::npos) << expected;
  }
  // The console shows the headings, not the echo.
  EXPECT_NE(r.out.find("\n # Calculating parameter information ......   \n"
                       "\n # Process condition information ......       \n"
                       "\n # Material data information ......                \n"),
            std::string::npos);
  EXPECT_EQ(r.out.find("QuickFill mode"), std::string::npos);
}

TEST(SettingsInput, ComputeDataChecksStopTheRun) {
  struct Case {
    std::string from, to;
    std::string error;
  };
  // Each row swaps one valid setting for one outside its range. The layers are tried one step
  // beyond both ends, 3 and 32 for 4 to 31; the zero relaxation factor shows that the lower end 0
  // is itself refused.
  const Case cases[] = {
      {"= 30008  unit = 0  value = 20", "= 30008  unit = 0  value = 3",
       "\n !! Error C1001 !!  Unauthorized full gapwise layers 3 (4 ~ 31)\n"},
      {"= 30008  unit = 0  value = 20", "= 30008  unit = 0  value = 32",
       "\n !! Error C1001 !!  Unauthorized full gapwise layers 32 (4 ~ 31)\n"},
      {"= 30003  unit = 0  value = 0.005", "= 30003  unit = 0  value = 0.02",
       "\n !! Error C1003 !!  Unauthorized relative error tolerance 2.00e-002 (0. ~ 1.e-2).\n"},
      {"= 30005  unit = 0  value = 1.0", "= 30005  unit = 0  value = 0",
       "\n !! Error C1004 !!  Unauthorized relaxation factor 0.00e+000 (0. ~ 2.).\n"},
      {"= 30009  unit = 0  value = 0.05", "= 30009  unit = 0  value = 1.5",
       "\n !! Error C1005 !!  Unauthorized short-shot flow rate 1.50e+000 (0. ~ 1.).\n"},
      {"= 30007  unit = 0  value = 50", "= 30007  unit = 0  value = 0",
       "\n !! Error C1007 !!  Unauthorized max. iterative number 0 (~ above 1).\n"},
  };
  for (const Case& c : cases) {
    JobFixture job;
    std::string text = examplejob::computeDataText();
    // If the example text no longer holds c.from, find gives npos and replace throws
    // std::out_of_range, so a row cannot pass by running an unaltered job.
    text.replace(text.find(c.from), c.from.size(), c.to);
    writeFile(job.path(".CPU"), text);
    auto r = job.run({}, "x");
    EXPECT_EQ(r.exitStatus, 1) << c.to;
    // The error has to be the last thing printed, with no closing lines of a run after it.
    EXPECT_EQ(r.out.substr(r.out.size() - c.error.size()), c.error) << r.out;
    const std::string report = job.read(".KD2");
    // The 4 is the length of "<br>", which the report has in front of the error.
    EXPECT_EQ(report.substr(report.size() - c.error.size() - 4), "<br>" + c.error) << c.to;
    // The run has to stop before it comes to the process conditions, whose heading would otherwise
    // be in the report.
    EXPECT_EQ(report.find("Process condition information"), std::string::npos) << c.to;
  }
}

TEST(SettingsInput, JobWithoutComputeDataRunsOnTheInstallDefault) {
  JobFixture job;
  std::filesystem::remove(job.path(".CPU"));
  // The job's file gets ten attempts a second apart before the default stands in.
  auto r = job.run();
  EXPECT_EQ(r.exitStatus, 0) << r.out;
  // An echoed compute-data item, though the job has no such file, shows that the values came from
  // the default.
  EXPECT_NE(job.read(".KD2").find("<br>\n   Node-history sampling factor\n      = 1.00e+000 \n"), std::string::npos);
  EXPECT_NE(r.out.find("Analysis is Completed"), std::string::npos);
}

TEST(SettingsInput, CoreWithoutDataIsCollected) {
  JobFixture job;
  std::string prc = examplejob::processDataText();
  const std::string two = "= 31014  unit = 0  value = 0";
  prc.replace(prc.find(two), two.size(), "= 31014  unit = 0  value = 1");
  writeFile(job.path(".PRC"), prc);
  // The core section is made from the example's own: the text from [First_Kind] to the end, its
  // 12-character heading renamed and its "Data present" set from 1 to 0. Appended to the unchanged
  // text, it gives a file with a filled first section and a second one marked as without data.
  std::string core = examplejob::materialDataText();
  core = core.substr(core.find("[First_Kind]"));
  core.replace(0, 12, "[Second_Kind]");
  const std::string present = " Data present          = 1";
  core.replace(core.find(present), present.size(), " Data present          = 0");
  writeFile(job.path(".MAL"), examplejob::materialDataText() + core);
  auto r = job.run();
  const std::string d1024 = "\n !! Error D1024 !!  Coinject settings exist, but core matrl. data not found\n";
  EXPECT_NE(r.out.find(d1024), std::string::npos) << r.out;
  // The material reading goes on past the error, to the end of the core section.
  const std::string report = job.read(".KD2");
  // Since rfind takes the last item 24, one printed for the first section, ahead of the error,
  // cannot stand in for the core's. An error missing from the report gives npos, the largest
  // value, and fails the check.
  EXPECT_LT(report.find("<br>" + d1024), report.rfind("<br> Item 24               =  0\n<br>\n"));
}

}  // namespace
