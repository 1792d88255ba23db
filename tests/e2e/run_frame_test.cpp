// The run frame of fillsolver-shell: command line, report head and tail, stale files, the
// fatal paths of the message facility and a coded error stop.
#include <gtest/gtest.h>
#include <omp.h>

#include <filesystem>
#include <regex>

#include "job_fixture.h"

namespace {

using testsupport::fileExists;
using testsupport::readFile;
using testsupport::writeFile;

// The report head with the release time, the date and the processor figures masked.
std::string expectedHead(const std::string& base, const char* analysis) {
  const std::string tilde(50, '~');
  return "<HTML>\n<HEAD>\n<font face= 'Arial'> \n<font size= '1.5'> \n</HEAD>\n"
         "<br>\n @@ Software Released Time: FILLHOLD/R-Ivuru  <T> @@\n\n"
         "<br>" + tilde + "\n"
         "<br> ** Shell FILLHOLD Report/Record File **\n\n"
         "<BR>&nbsp;\n"
         "<br> Date/time : <D>\n"
         "<br> File path : " + base + "\n"
         "<br> Software type : x64\n"
         "<br>" + tilde + "\n"
         "<br>\n# FLOW ANALYSIS #\n"
         "<br>" + tilde + "\n"
         "<br>  Brevane Injection Molding Simulation     \n"
         "<br>" + std::string(77, ' ') + "\n"
         "<br>" + tilde + "\n"
         "<br>\n * System machine information :  Number of Processor= <P>\n"
         "<br> # Maximum number of treads of the run-time system= <M>\n\n"
         "<br> # Number of processor available of running process= <R>\n\n"
         "<br>" + analysis;
}

// Puts the placeholders of expectedHead and expectedTail into real report text, so that the two
// can be compared character for character. A figure that does not have the expected form stays as
// it is and fails the comparison.
std::string mask(std::string text) {
  text = std::regex_replace(text, std::regex("Released Time: FILLHOLD/R-Ivuru  [0-9/ :]+ @@"),
                            "Released Time: FILLHOLD/R-Ivuru  <T> @@");
  text = maskDateLine(text);
  // The blanks before the number are matched too, so its padding goes with it: "=   8" and "=  16"
  // both become "= <P>".
  text = std::regex_replace(text, std::regex("Number of Processor= *\\d+"), "Number of Processor= <P>");
  text = std::regex_replace(text, std::regex("run-time system= *\\d+"), "run-time system= <M>");
  text = std::regex_replace(text, std::regex("running process= *\\d+"), "running process= <R>");
  text = std::regex_replace(text, std::regex("CPU Time     \\*\\*  : \\d+\\.\\d\\d sec"), "CPU Time     **  : <S> sec");
  return text;
}

std::string expectedTail(const std::string& reportPath) {
  return "<BR>&nbsp;\n"
         "<br>\n ** CPU Time     **  : <S> sec\n"
         "<br> Report File - " + reportPath + "\n"
         "<br>" + std::string(79, '_') + "\n\n"
         "<br>###  Shell FILLHOLD V2016 Analysis is Completed   ###\n"
         "</font> \n</HTML>\n";
}

TEST(RunFrame, FullRunWritesHeadAndTailAndEndsWithStatusZero) {
  JobFixture job;
  auto r = job.run();
  ASSERT_EQ(r.exitStatus, 0) << r.out;
  // Masked as a whole before it is cut, because the placeholders change the length and head.size()
  // counts masked text.
  std::string report = mask(job.read(".KD2"));
  std::string head = expectedHead(job.base, "\n* FILLHOLD Analysis ...\n");
  EXPECT_EQ(report.substr(0, head.size()), head);
  std::string tail = expectedTail(job.path(".KD2"));
  // Without this stop, a report shorter than the tail would make the unsigned difference below
  // wrap round and substr throw.
  ASSERT_GE(report.size(), tail.size());
  EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
  EXPECT_NE(report.find("<br>\n @@@   Shell FILLHOLD Analysis V2016   @@@    \n<br>\n"), std::string::npos);
  // The log-message file holds the progress table, from its header on.
  const std::string header = "\n  I  Time(s) Pres(Mpa)|(psi)  Mrate(g/s)  Fvol(%)  UF     ErP     FR  IR \n";
  EXPECT_EQ(job.read(".KLG2").substr(0, header.size()), header);
  // The console has the level-0 and level-1 lines without "<br>" and ends with 29 blanks.
  EXPECT_NE(r.out.find("\n # Check if working files exist or not ......         \n"), std::string::npos);
  EXPECT_NE(r.out.find("###  Shell FILLHOLD V2016 Analysis is Completed   ###\n" + std::string(29, ' ') + "\n"),
            std::string::npos);
  EXPECT_EQ(r.out.find("<br>"), std::string::npos);
}

TEST(RunFrame, PackingRunAppendsANewHeadToTheKeptReport) {
  JobFixture job;
  ASSERT_EQ(job.run().exitStatus, 0);
  std::string first = job.read(".KD2");
  writeFile(job.path(".KLG2"), "earlier progress\n");
  auto r = job.run({"-p"});
  ASSERT_EQ(r.exitStatus, 0) << r.out;
  std::string report = job.read(".KD2");
  // The kept part is compared unmasked, byte for byte; what follows it is masked and held against
  // a second head.
  ASSERT_EQ(report.substr(0, first.size()), first);
  std::string head = expectedHead(job.base, "\n* PACK Analysis ...\n");
  EXPECT_EQ(mask(report.substr(first.size())).substr(0, head.size()), head);
  const std::string log = job.read(".KLG2");
  // The 17 characters of the earlier text, its line break included, and one more line break from
  // the packing run.
  EXPECT_EQ(log.substr(0, 18), "earlier progress\n\n");
  EXPECT_NE(log.find("\n# PACK ANALYSIS #\n"), std::string::npos);
}

// Here -cpu 1 stands before -p, so -p is passed over without an error: the run ends with status
// zero and reports a filling analysis, not packing.
TEST(RunFrame, PackingFlagCountsOnlyRightAfterTheInstallMarker) {
  JobFixture job;
  auto r = job.run({"-cpu", "1", "-p"});
  ASSERT_EQ(r.exitStatus, 0) << r.out;
  EXPECT_NE(job.read(".KD2").find("\n* FILLHOLD Analysis ...\n"), std::string::npos);
  EXPECT_EQ(job.read(".KD2").find("PACK Analysis"), std::string::npos);
}

TEST(RunFrame, ThreadRequestIsHonouredUpToTheMaximum) {
  // Read in the test process, so the expected figures hold as long as the program starts under the
  // same OpenMP settings.
  const int maximum = omp_get_max_threads();
  struct Case {
    std::vector<std::string> extra;
    int threads;
  };
  // Zero, a number above the maximum and no request at all lead to the maximum; on a machine with
  // a maximum of 1 the first case looks the same as the others.
  const Case cases[] = {{{"-cpu", "1"}, 1}, {{"-cpu", "0"}, maximum}, {{"-cpu", "9999"}, maximum}, {{}, maximum}};
  for (const auto& c : cases) {
    JobFixture job;
    auto r = job.run(c.extra);
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    char line[128];
    std::snprintf(line, sizeof line, " # Maximum number of treads of the run-time system= %3d\n\n", maximum);
    EXPECT_NE(r.out.find(line), std::string::npos);
    std::snprintf(line, sizeof line, " # Number of processor available of running process= %3d\n\n", c.threads);
    EXPECT_NE(r.out.find(line), std::string::npos) << ::testing::PrintToString(c.extra);
  }
}

// The path is given as two words before 1@, and the job lies under the name with one blank between
// them; the report must appear there and show the joined path.
TEST(RunFrame, BasePathWordsAreJoinedWithBlanks) {
  JobFixture job;
  examplejob::writeJob(job.dir.file("job/my part"));
  auto r = testsupport::runProgram(testsupport::binaryPath("fillsolver/fillsolver-shell"),
                                   {job.dir.file("job/my"), "part", "1@", job.install, "2@"}, job.dir.file("job"));
  ASSERT_EQ(r.exitStatus, 0) << r.out;
  EXPECT_TRUE(fileExists(job.dir.file("job/my part.KD2")));
  EXPECT_NE(r.out.find(" File path : " + job.dir.file("job/my part") + "\n"), std::string::npos);
}

TEST(RunFrame, StaleWorkFilesAreDeletedAndUnrelatedFilesKept) {
  JobFixture job;
  for (const char* ext : {".WDL2", ".ATP2", ".FFT2", ".FFB2T", ".DP2"}) writeFile(job.path(ext), "stale");
  // These names do not begin with the job's base name, so they show that the clean-up goes by job
  // and not by folder.
  writeFile(job.dir.file("job/pres.dat"), "user data");
  writeFile(job.dir.file("job/temp.dat"), "user data");
  ASSERT_EQ(job.run().exitStatus, 0);
  for (const char* ext : {".WDL2", ".ATP2", ".FFT2", ".FFB2T", ".DP2"}) EXPECT_FALSE(fileExists(job.path(ext))) << ext;
  EXPECT_EQ(readFile(job.dir.file("job/pres.dat")), "user data");
  EXPECT_EQ(readFile(job.dir.file("job/temp.dat")), "user data");
}

TEST(RunFrame, MissingBaseMarkerIsAUsageError) {
  JobFixture job;
  auto r = testsupport::runProgram(testsupport::binaryPath("fillsolver/fillsolver-shell"), {job.base, job.install, "2@"},
                                   job.dir.file("job"));
  EXPECT_EQ(r.exitStatus, 1);
  // With position 0, rfind matches only at the very start, so nothing may be printed before the
  // usage line.
  EXPECT_EQ(r.out.rfind("Usage: fillsolver-shell", 0), 0u) << r.out;
  EXPECT_FALSE(fileExists(job.dir.file("job/.KD2")));
}

TEST(RunFrame, ReportPathOf1024CharactersIsFatal) {
  JobFixture job;
  // A folder chain of short components brings the report path to exactly 1024 characters.
  std::string folder = job.dir.file("job");
  // Adds 101 characters a round until the length is at least 824, so a shorter start ends at 924
  // at most. The file name below then takes 95 to 195 characters, within the 255 that common file
  // systems allow.
  while (folder.size() < 1024 - 200) {
    folder += "/" + std::string(100, 'd');
    std::filesystem::create_directories(folder);
  }
  // The 1 is the slash and the 4 the extension .KD2: a folder of 900 characters gets a name of
  // 119, and 900 + 1 + 119 + 4 = 1024.
  std::string base = folder + "/" + std::string(1024 - folder.size() - 1 - 4, 'b');
  ASSERT_EQ((base + ".KD2").size(), 1024u);
  auto r = testsupport::runProgram(testsupport::binaryPath("fillsolver/fillsolver-shell"), {base, "1@", job.install, "2@"},
                                   job.dir.file("job"));
  // No signal: the program has to end by itself with status 1, not crash on the long path.
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exitStatus, 1);
  // The whole output is compared, so the run must stop before it prints its head or anything else.
  EXPECT_EQ(r.out,
            " Warning: String too long in internal snprintf; truncated!\n"
            "Fatal error in vMakeFileName()\nQuality file name too long\n");
}

TEST(RunFrame, ReportInAMissingFolderIsFatal) {
  JobFixture job;
  auto r = testsupport::runProgram(testsupport::binaryPath("fillsolver/fillsolver-shell"),
                                   {job.dir.file("nowhere/part"), "1@", job.install, "2@"}, job.dir.file("job"));
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.out, "Fatal error in vOpenMessageFile\nCouldn't open message file for writing.\n");
}

TEST(RunFrame, CodedErrorStopsWithOneKeyAndStatusOne) {
  JobFixture job;
  std::filesystem::remove(job.path(".PRC"));
  // The process file gets ten attempts a second apart before its error.
  auto r = job.run({}, "xy");
  EXPECT_EQ(r.exitStatus, 1);
  // The message holds 'filename.PRC' literally, not the job's path, so the expected text can be a
  // constant.
  const std::string error = "\n !! Error D1003 !!  FILLHOLD process condition file 'filename.PRC' not found \n";
  EXPECT_NE(r.out.find(error), std::string::npos) << r.out;
  // The report gets the same error as the console, with <br> in front.
  EXPECT_NE(job.read(".KD2").find("<br>" + error), std::string::npos);
  EXPECT_EQ(r.out.find("Analysis is Completed"), std::string::npos);
}

}  // namespace
