// fillsolver-surface on the surface model of the example part, beside fillsolver-shell on its
// shell model: file names, report titles and banners, the QuickFill banner, and the
// interactive repair of overlapping elements that only the surface build runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "job_fixture.h"

namespace {

using testsupport::fileExists;
using testsupport::readFile;
using testsupport::writeFile;

std::set<std::string> filesOf(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

std::string replacedOnce(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(SurfaceRun, TitlesAndBannersOfBothPrograms) {
  struct Case {
    FillProgram program;
    const char* digit;
    const char* release;
    const char* title;
    const char* startBanner;
    const char* completion;
  };
  const Case cases[] = {
      {FillProgram::Shell, "2", "<br>\n @@ Software Released Time: FILLHOLD/R-Ivuru  ",
       "<br> ** Shell FILLHOLD Report/Record File **\n\n", "<br>\n @@@   Shell FILLHOLD Analysis V2016   @@@    \n<br>\n",
       "###  Shell FILLHOLD V2016 Analysis is Completed   ###\n"},
      {FillProgram::Surface, "1", "<br>\n @@ Software Released Time: FILLHOLD/R-Idora  ",
       "<br> ** Surface FILLHOLD Report/Record File **\n\n",
       "<br>\n @@@   Surface FILLHOLD Analysis V2016   @@@        \n<br>\n",
       "###  Surface FILLHOLD V2016 Analysis is Completed   ###\n"},
  };
  for (const Case& c : cases) {
    JobFixture job(c.program);
    const auto r = job.run();
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const std::string report = job.read(std::string(".KD") + c.digit);
    EXPECT_NE(report.find(c.release), std::string::npos) << c.digit;
    EXPECT_NE(report.find(c.title), std::string::npos) << c.digit;
    EXPECT_NE(report.find(c.startBanner), std::string::npos) << report;
    EXPECT_NE(r.out.find(std::string(79, '_') + "\n\n" + c.completion + std::string(29, ' ') + "\n"), std::string::npos)
        << r.out;
    EXPECT_NE(report.find(std::string("<br>") + c.completion), std::string::npos) << c.digit;
  }
}

// One folder holding both models of the part: the surface run adds only files whose names end
// in "1" (no file ending in "2", no design advice, no shell cache or model-processing output),
// and the shell run of the same folder reads its own ".PG2" and writes its own files.
TEST(SurfaceRun, SurfaceRunWritesOnlyItsOwnFiles) {
  JobFixture job(FillProgram::Surface);
  writeFile(job.path(".PG2"), examplejob::geometryText());
  writeFile(job.path(".BC2"), examplejob::boundaryText());
  const std::string folder = job.dir.file("job");
  const std::set<std::string> inputs = filesOf(folder);

  const auto surface = job.run();
  ASSERT_EQ(surface.exitStatus, 0) << surface.out;
  std::set<std::string> added;
  for (const std::string& name : filesOf(folder))
    if (!inputs.count(name)) added.insert(name);
  for (const char* name : {"part.KD1", "part.KLG1", "part.FFB1", "part.QX1"}) EXPECT_TRUE(added.count(name)) << name;
  // The weld-line stand-in's record of its start ("part.knitline") is no file of the solver.
  added.erase("part.knitline");
  for (const std::string& name : added) {
    EXPECT_EQ(name.back(), '1') << name;
    EXPECT_EQ(name.find(".ADV"), std::string::npos) << name;
  }
  EXPECT_NE(job.read(".KD1").find("   No. of Nodes...................= 16\n"), std::string::npos);

  const auto shell = job.run(FillProgram::Shell);
  ASSERT_EQ(shell.exitStatus, 0) << shell.out;
  EXPECT_NE(job.read(".KD2").find("   No. of Nodes...................= 31\n"), std::string::npos);
  EXPECT_NE(job.read(".KD2").find(" ** Shell FILLHOLD Report/Record File **"), std::string::npos);
}

// The gate-flow rows of the part's two models: the gate of either model (the sprue's end of the
// shell model, the gate node of the surface model) is fed through one element, and both rows
// show half the part's 100 cm³/s through it (before the shell's row divided by its volume ratio
// it read 108). Within 3 % at every row: a row takes the fluidity of the temperatures after its
// step's pressure solution (the surface rows move by up to 2.2 %, the shell's by 0.6 %).
TEST(SurfaceRun, GateFlowRowsOfBothModelsGiveThePartsFlow) {
  std::vector<double> gate[2];
  for (const FillProgram program : {FillProgram::Shell, FillProgram::Surface}) {
    JobFixture job(program);
    ASSERT_EQ(job.run().exitStatus, 0);
    std::istringstream rows(job.read(program == FillProgram::Shell ? ".QX2" : ".QX1"));
    std::string line;
    std::getline(rows, line);
    std::getline(rows, line);
    for (double time = 0.0, flow = 0.0; rows >> time >> flow && std::getline(rows, line);)
      gate[program == FillProgram::Shell ? 0 : 1].push_back(flow);
  }
  ASSERT_GE(gate[0].size(), 5u);
  ASSERT_GE(gate[1].size(), 5u);
  for (const auto& rows : gate)
    for (double flow : rows) EXPECT_NEAR(flow, 0.5 * 100.0, 0.03 * 50.0);
}

TEST(SurfaceRun, QuickFillRunEndsWithItsOwnBanner) {
  JobFixture job(FillProgram::Surface);
  writeFile(job.path(".CPU"), replacedOnce(job.read(".CPU"), "= 30001  unit = 0  value = 0", "= 30001  unit = 0  value = 1"));
  const auto r = job.run();
  ASSERT_EQ(r.exitStatus, 0) << r.out;
  EXPECT_NE(r.out.find("###  Surface FILLHOLD QuickFill V2016 Analysis is Completed  ###\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("###  Surface FILLHOLD V2016 Analysis is Completed"), std::string::npos);
}

// A surface model with its first triangle given twice: the surface build asks whether to
// repair it. Yes: the duplicate goes, the part-geometry file is written back with one element
// less and the run completes. No (or no answer): exit status 1, the file untouched.
TEST(SurfaceRun, InteractiveRepairOfOverlappingElements) {
  examplejob::ShellShape shape = examplejob::surfaceShape();
  shape.elements.insert(shape.elements.begin() + 1, shape.elements.front());
  const std::string overlapping = examplejob::geometryFileText(shape, {.correction = 1.0});
  const std::string prompt = " Element overlap errors are detected by FILLHOLD.\n";
  struct Case {
    const char* answer;
    int status;
  };
  for (const Case& c : {Case{"1\n", 0}, Case{"0\n", 1}, Case{"", 1}}) {
    JobFixture job(FillProgram::Surface);
    writeFile(job.path(".PG1"), overlapping);
    const auto r = job.run({}, c.answer);
    EXPECT_EQ(r.exitStatus, c.status) << r.out;
    EXPECT_NE(r.out.find(prompt + "\n The element overlap errors could be corrected by FILLHOLD.\n"
                                  "   1 -> to correct error, and job will be continue.\n"
                                  "   0 -> to terminate the job.\n"
                                  " Please Input(1 or 0) : "),
              std::string::npos)
        << r.out;
    const std::string after = job.read(".PG1");
    if (c.status == 0) {
      EXPECT_NE(r.out.find(" Element overlap errors are corrected by FILLHOLD ....\n"), std::string::npos);
      EXPECT_NE(after, overlapping);
      // The repaired model has the 17 elements of the plain surface model.
      EXPECT_NE(job.read(".KD1").find("   No. of Elements................= 17\n"), std::string::npos);
      EXPECT_NE(r.out.find("###  Surface FILLHOLD V2016 Analysis is Completed   ###\n"), std::string::npos);
    } else {
      EXPECT_EQ(after, overlapping) << c.answer;
      EXPECT_EQ(r.out.find("Analysis is Completed"), std::string::npos);
    }
  }
  // The shell build never runs the overlap check.
  JobFixture shell;
  const auto r = shell.run({}, "0\n");
  EXPECT_EQ(r.exitStatus, 0) << r.out;
  EXPECT_EQ(r.out.find(prompt), std::string::npos);
}

}  // namespace
