#include <gtest/gtest.h>

#include <filesystem>

#include "example_job.h"
#include "platform.h"
#include "test_support.h"

namespace {

// The stand-in as the filling solver starts it from the install tree: argument words " " and
// the part-geometry path (here in a folder whose name holds a blank). Each start adds one line
// beside the job and the exit status is 0.
TEST(KnitlineStandIn, InstalledAtTheWeldPathRecordsEveryStartAndExitsZero) {
  testsupport::TempDir dir;
  const std::string install = dir.file("install") + "/";
  examplejob::writeInstallTree(install, testsupport::binaryPath("tools"));
  const std::string program = install + "Software/R-Ivuru/Weld/knitline.exe";
  ASSERT_TRUE(testsupport::fileExists(program));

  std::filesystem::create_directories(dir.file("my job"));
  const std::string geometry = dir.file("my job/part.PG2");
  EXPECT_EQ(iSpawnAndWait(program, {" ", geometry}), 0);
  EXPECT_EQ(iSpawnAndWait(program, {" ", geometry}), 0);
  const std::string line = "[ ] [" + geometry + "]\n";
  EXPECT_EQ(testsupport::readFile(dir.file("my job/part.knitline")), line + line);
  EXPECT_FALSE(testsupport::fileExists(geometry));  // it computes nothing and writes nothing else
}

}  // namespace
