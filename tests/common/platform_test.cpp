#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <regex>
#include <vector>

#include "platform.h"
#include "test_support.h"

namespace {

TEST(OpenWithRetry, TriesTheGivenNumberOfTimesWithPausesBetween) {
  testsupport::TempDir dir;
  Platform p = makeSystemPlatform();
  std::vector<int> pauses;
  p.sleepMs = [&](int ms) { pauses.push_back(ms); };
  EXPECT_EQ(pOpenWithRetry(p, dir.file("missing"), "r", 10, 1000), nullptr);
  EXPECT_EQ(pauses, std::vector<int>(9, 1000));

  // The file appears while the program waits for it.
  pauses.clear();
  std::string late = dir.file("late");
  p.sleepMs = [&](int ms) {
    pauses.push_back(ms);
    if (pauses.size() == 3) testsupport::writeFile(late, "x");
  };
  FILE* f = pOpenWithRetry(p, late, "r", 10, 1000);
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(pauses.size(), 3u);
}

TEST(SpawnAndWait, PassesWordsUnchangedAndReturnsTheStatus) {
  // Words with blanks and shell characters reach the program as they are: no shell runs.
  EXPECT_EQ(iSpawnAndWait("/usr/bin/test", {"test", "a b;$(x)", "=", "a b;$(x)"}), 0);
  EXPECT_EQ(iSpawnAndWait("/usr/bin/test", {"test", "a", "=", "b"}), 1);
  EXPECT_EQ(iSpawnAndWait("/nonexistent/program", {"program"}), -1);
}

TEST(WholeFileRead, ReadsRegularFilesAndRefusesDevices) {
  testsupport::TempDir dir;
  std::string bytes = "old";
  testsupport::writeFile(dir.file("f"), std::string("a\0b", 3));
  ASSERT_EQ(::symlink(dir.file("f").c_str(), dir.file("link").c_str()), 0);
  EXPECT_TRUE(bReadWholeFile(dir.file("link"), bytes));
  EXPECT_EQ(bytes, std::string("a\0b", 3));
  testsupport::writeFile(dir.file("empty"), "");
  EXPECT_TRUE(bReadWholeFile(dir.file("empty"), bytes));
  EXPECT_EQ(bytes, "");
  EXPECT_FALSE(bReadWholeFile(dir.file("missing"), bytes));
  // A device in the place of a file is none: /dev/full or /dev/zero would be read for ever
  // (the run that met a link to /dev/full for its shell-model cache filled the memory);
  // /dev/null, which ends at once, shows the rule without that risk.
  ASSERT_EQ(::symlink("/dev/null", dir.file("device").c_str()), 0);
  EXPECT_FALSE(bReadWholeFile(dir.file("device"), bytes));
  EXPECT_FALSE(bReadWholeFile(dir.path(), bytes));  // a folder
}

// A whole-file write that fails, on a full disk or half way through (the file-size limit of
// the process stops it after 4 kB of 64 kB), leaves the previous file as it was and no
// ".part" beside it; one that succeeds replaces it.
TEST(WholeFileWrite, FailedWriteLeavesThePreviousFileWhole) {
  testsupport::TempDir dir;
  const std::string path = dir.file("job.PT2");
  const std::string old = "the previous run's file\n", fresh(65536, 'x');
  for (const char* failure : {"full disk", "half way"}) {
    SCOPED_TRACE(failure);
    testsupport::writeFile(path, old);
    bool written = true;
    if (std::string(failure) == "full disk") {
      ASSERT_EQ(::symlink("/dev/full", (path + ".part").c_str()), 0);
      written = bWriteWholeFile(path, fresh.data(), fresh.size());
    } else {
      rlimit before{};
      ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
      auto* previous = std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
      rlimit small = before;
      small.rlim_cur = 4096;
      ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
      written = bWriteWholeFile(path, fresh.data(), fresh.size());
      ::setrlimit(RLIMIT_FSIZE, &before);
      std::signal(SIGXFSZ, previous);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(testsupport::readFile(path), old);
    EXPECT_FALSE(testsupport::fileExists(path + ".part"));
  }
  ASSERT_TRUE(bWriteWholeFile(path, fresh.data(), fresh.size()));
  EXPECT_EQ(testsupport::readFile(path), fresh);
  EXPECT_FALSE(testsupport::fileExists(path + ".part"));
}

TEST(PlatformServices, DateAndModificationTimeForms) {
  testsupport::TempDir dir;
  testsupport::writeFile(dir.file("f"), "x");
  std::string stamp = sFileModificationTime(dir.file("f"));
  EXPECT_TRUE(std::regex_match(stamp, std::regex("[0-9]{4}/[0-9]{1,2}/[0-9]{1,2} [0-9]{1,2}:[0-9]{1,2}"))) << stamp;
  EXPECT_EQ(sFileModificationTime(dir.file("missing")), "");
  EXPECT_EQ(sLocalDateTime().size(), 24u);
  EXPECT_FALSE(sExecutablePath().empty());
}

}  // namespace
