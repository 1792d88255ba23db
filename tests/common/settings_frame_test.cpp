// The settings frame: the required-input open with its retries (and the geometry pre-read's
// immediate second try), the compute-data file with the install's default, the section search
// that stops, and the bold input heading.
#include "settings_frame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "file_handle.h"
#include "number_parse.h"
#include "test_support.h"

namespace {

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

// A report, a captured console and a platform whose pauses are recorded; after `appearAfter`
// pauses the file `late` is written (-1: never).
struct Frame {
  TempDir dir;
  MessageFiles files;
  Platform platform = makeSystemPlatform();
  FILE* console = std::tmpfile();
  std::vector<int> pauses;
  std::string late;
  int appearAfter = -1;

  Frame() {
    files.reportPath = dir.file("job.KD2");
    files.console = console;
    platform.sleepMs = [this](int ms) {
      pauses.push_back(ms);
      if (static_cast<int>(pauses.size()) == appearAfter) writeFile(late, "late\n");
    };
    vOpenMessageFile(files, FileOpenKind::New);
    vCloseMessageFile(files);
  }
  ~Frame() {
    vCloseMessageFile(files);
    std::fclose(console);
  }
  std::string consoleText() { return testsupport::capturedText(console); }
};

TEST(SettingsFrame, RequiredInputIsTriedAgainUntilItsCodedStop) {
  const char* d1020 = "\n !! Error D1020 !!  Part geometry file 'filename.PG1/PG2/PG3 not found \n";
  struct Case {
    const char* name;
    InputOpenRetry retry;
    int appearAfter;  // pauses before the file is there; 0 there from the start, -1 never
    std::vector<int> pauses;
    bool stops;
  };
  const std::vector<int> nine(9, 1000), ten(10, 1000);
  const Case cases[] = {
      {"there at once", InputOpenRetry::Plain, 0, {}, false},
      {"after three pauses", InputOpenRetry::Plain, 3, {1000, 1000, 1000}, false},
      {"never: ten attempts", InputOpenRetry::Plain, -1, nine, true},
      // The pre-read tries twice at once, then ten times more after a pause each.
      {"pre-read, there at once", InputOpenRetry::ImmediateSecondTry, 0, {}, false},
      {"pre-read, after one pause", InputOpenRetry::ImmediateSecondTry, 1, {1000}, false},
      {"pre-read, never: twelve attempts", InputOpenRetry::ImmediateSecondTry, -1, ten, true},
  };
  for (const Case& c : cases) {
    Frame f;
    f.late = f.dir.file("part.PG2");
    f.appearAfter = c.appearAfter;
    if (c.appearAfter == 0) writeFile(f.late, "late\n");
    bool stopped = false;
    try {
      FileHandle file(pOpenRequiredInput(f.files, f.platform, f.late, d1020, c.retry));
      EXPECT_NE(file, nullptr) << c.name;
    } catch (const RunStop& stop) {
      stopped = true;
      EXPECT_EQ(stop.status, 1) << c.name;
    }
    EXPECT_EQ(stopped, c.stops) << c.name;
    EXPECT_EQ(f.pauses, c.pauses) << c.name;
    EXPECT_EQ(f.consoleText(), c.stops ? d1020 : "") << c.name;
    EXPECT_EQ(readFile(f.files.reportPath), c.stops ? std::string("<br>") + d1020 : "") << c.name;
  }
}

TEST(SettingsFrame, ComputeDataFallsBackToTheInstallDefaultAndStopsWithoutEither) {
  Frame f;
  const std::string job = f.dir.file("part.CPU"), standard = f.dir.file("install/Standard/File.CPU");
  std::string used;
  // Neither file: twenty attempts, then the stop names both.
  EXPECT_THROW(pOpenComputeData(f.files, f.platform, job, standard, used), RunStop);
  EXPECT_EQ(f.pauses, std::vector<int>(18, 1000));
  EXPECT_EQ(f.consoleText(),
            "\n !! Error !!  Compute-data file '" + job + "' not found, nor the default '" + standard + "'\n");

  std::filesystem::create_directories(f.dir.file("install/Standard"));
  writeFile(standard, "[Fhld_ComputeData]\n");
  FileHandle fallback(pOpenComputeData(f.files, f.platform, job, standard, used));
  EXPECT_EQ(used, standard);
  writeFile(job, "[Warp_ComputeData]\n");
  FileHandle own(pOpenComputeData(f.files, f.platform, job, standard, used));
  EXPECT_EQ(used, job);
  EXPECT_EQ(sRestOfLine(own.get()), "[Warp_ComputeData]");
}

TEST(SettingsFrame, SectionSearchStopsNamingFileAndSection) {
  Frame f;
  const std::string path = f.dir.file("part.MAL");
  writeFile(path, " title\n [First_Kind] with a blank before\n[First_Kind] kind 1\n ITEM\n[Cool_Material]\n");
  FileHandle file(std::fopen(path.c_str(), "r"));
  vFindSection(f.files, file.get(), "[First_Kind]", "the material file '" + path + "'");
  EXPECT_EQ(sRestOfLine(file.get()), " ITEM");
  // Sections stand in reading order: the search goes forward only, so the section already
  // passed is not found again.
  EXPECT_THROW(vFindSection(f.files, file.get(), "[First_Kind]", "the material file '" + path + "'"), RunStop);
  EXPECT_EQ(f.consoleText(), "\n !! Error !!  Section [First_Kind] not found in the material file '" + path + "'\n");
}

TEST(SettingsFrame, InputHeadingIsBoldInTheReportOnly) {
  Frame f;
  vWriteInputHeading(f.files, "\n # Material data information ......                \n");
  EXPECT_EQ(readFile(f.files.reportPath), "<b>\n<br>\n # Material data information ......                \n</b>\n<br>\n");
  EXPECT_EQ(f.consoleText(), "\n # Material data information ......                \n");
}

}  // namespace
