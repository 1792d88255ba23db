#include <gtest/gtest.h>

#include "model_prep.h"
#include "test_support.h"

namespace {

using testsupport::writeFile;

TEST(ModelPrepFile, RecordCountFollowsTheElementNumbers) {
  struct Case {
    const char* text;
    int count;
  };
  const Case cases[] = {
      {"", 0},
      {"1   2   0.200000\n2   1   0.200000\n", 2},
      {"1 2 0.2 2 1 0.2 3 0 0", 3},                 // free form: white space of any kind
      {"1   2   0.2\r\n2   1   0.2\r\n", 2},         // CR LF line ends
      {"1   2   0.2\n2   1\n", 2},                   // a record counts once its number is read
      {"1   2   0.2\nxx\n3   1   0.2\n", 1},         // counting stops at the first non-number
  };
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    writeFile(dir.file("part.TKS"), c.text);
    EXPECT_EQ(iCountModelPrepRecords(dir.file("part.TKS")), c.count);
  }
  EXPECT_EQ(iCountModelPrepRecords(dir.file("none.TKS")), -1);
}

TEST(ModelPrepFile, ReadingStopsAtTheCountOrAtAnIncompleteRecord) {
  testsupport::TempDir dir;
  const std::string path = dir.file("part.TKS");
  writeFile(path, "1   3   0.250000\n2   -1   0.5\n3   1\n");
  std::vector<ModelPrepRecord> records;
  ASSERT_TRUE(bReadModelPrepRecords(path, 10, records));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].pairedElement, 3);
  EXPECT_EQ(records[0].thickness, 0.25);
  EXPECT_EQ(records[1].pairedElement, -1);
  ASSERT_TRUE(bReadModelPrepRecords(path, 1, records));
  EXPECT_EQ(records.size(), 1u);
  EXPECT_FALSE(bReadModelPrepRecords(dir.file("none.TKS"), 10, records));
  EXPECT_TRUE(records.empty());

  // Records belong to the elements by position: reading stops at one numbered out of place
  // (a file of another mesh, or damaged) and at a thickness that is not a number.
  struct Case {
    const char* text;
    std::size_t read;
  };
  const Case cases[] = {
      {"1   3   0.25\n3   1   0.25\n2   1   0.25\n", 1},
      {"0   3   0.25\n1   1   0.25\n", 0},
      {"1   3   0.25\n2   1   nan\n3   1   0.25\n", 1},
      {"1   3   inf\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    writeFile(path, c.text);
    ASSERT_TRUE(bReadModelPrepRecords(path, 10, records));
    EXPECT_EQ(records.size(), c.read);
  }
}

TEST(ModelPrepFile, WrittenRecordsHaveTheFileLayout) {
  testsupport::TempDir dir;
  const std::string path = dir.file("part.TKS");
  ASSERT_TRUE(bWriteModelPrepRecords(path, {{1, 2, 0.2}, {2, 0, 1.5}}));
  EXPECT_EQ(testsupport::readFile(path), "1   2   0.200000\n2   0   1.500000\n");
}

TEST(ModelPrepProgram, StartedWithTheProgramFileAndTheFourWords) {
  std::string program;
  std::vector<std::string> argv;
  Platform platform = makeSystemPlatform();
  platform.runProgram = [&](const std::string& p, const std::vector<std::string>& a) {
    program = p;
    argv = a;
    return 7;  // the status is not looked at
  };
  vStartModelPrep(platform, "/opt/ms/Software/R-Ivuru/modelprep", "/jobs/my part");
  EXPECT_EQ(program, "/opt/ms/Software/R-Ivuru/modelprep/modelprep.exe");
  // Bare words: an argument vector hands the path over whole, blanks and all, so a quote
  // character would reach the program as part of the path.
  const std::vector<std::string> expected = {program, "/jobs/my part", "1@", "/opt/ms/Software/R-Ivuru/modelprep",
                                             "2@"};
  EXPECT_EQ(argv, expected);
}

}  // namespace
