/*
 * Checks the model preparation at two levels: the command-line parsing by a direct call, and the
 * built program as a separate process. The program tests put a .PG2 geometry file at the job's
 * base path, run the program there, and judge it by its exit status and the .TKS file it leaves or
 * doesn't leave. ModelPrepJob owns the temporary folder, so each job starts empty and its files go
 * with it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "model_prep.h"
#include "modelprep_job.h"
#include "shell_shapes.h"
#include "test_support.h"

namespace {

using testsupport::fileExists;
using testsupport::readFile;
using testsupport::writeFile;

TEST(ModelPrepCommandLine, BasePathFromQuotedOrSplitWords) {
  struct Case {
    std::vector<std::string> words;
    const char* base;
  };
  // The words before "1@" are joined with one blank and lose their quotes, even when a quoted path
  // was split in two. With no marker, as in the last case, the base path is empty.
  const Case cases[] = {
      {{"\"/jobs/my part\"", "1@", "\"/opt/modelprep\"", "2@"}, "/jobs/my part"},
      {{"/jobs/my", "part", "1@", "/opt/modelprep", "2@"}, "/jobs/my part"},
      {{"\"/jobs/a", "b\"", "1@", "2@"}, "/jobs/a b"},
      {{"/jobs/part"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(modelprep::sJobBasePath(c.words), c.base);
}

// The real program, started the way the solvers start it, on a job whose folder name holds a
// blank.
struct ModelPrepJob {
  // dir must be declared before base, whose initializer uses it.
  testsupport::TempDir dir;
  std::string base = dir.file("my job/part");
  ModelPrepJob() { std::filesystem::create_directories(dir.file("my job")); }
  testsupport::ProgramResult run() const {
    std::vector<std::string> argv = modelPrepArguments(dir.path(), base);
    // runProgram puts the program word in front itself, so the first word of the list is dropped.
    argv.erase(argv.begin());
    return testsupport::runProgram(testsupport::binaryPath("tools/modelprep"), argv, dir.path());
  }
};

TEST(ModelPrepProgram, WritesOneRecordPerElementInCentimetres) {
  // Plates 10 x 10 cm in a file with coordinate factor 0.1 (mm) and thickness factor 2: the
  // thickness comes out in cm, the runner's diameter scaled by the thickness factor.
  examplejob::ShellShape shape = examplejob::parallelPlates(10.0, 2, 0.2);
  examplejob::addRunner(shape, 1, 0, 0, -1, 1.0, 1, 0.3);
  ModelPrepJob job;
  // The factors divide on writing and multiply on reading: the gap 0.2 is stored as 2.0 and the
  // diameter 0.3 as 0.15.
  writeFile(job.base + ".PG2", examplejob::geometryFileText(shape, {.thicknessFactor = 2.0, .coordinateFactor = 0.1}));
  const auto result = job.run();
  ASSERT_EQ(result.exitStatus, 0) << result.out;
  // A record holds element, partner and thickness. With 8 triangles per plate, element 1 pairs
  // with 9 and back; the runner, element 17, has partner 0.
  EXPECT_EQ(readFile(job.base + ".TKS"),
            "1   9   0.200000\n2   10   0.200000\n3   11   0.200000\n4   12   0.200000\n"
            "5   13   0.200000\n6   14   0.200000\n7   15   0.200000\n8   16   0.200000\n"
            "9   1   0.200000\n10   2   0.200000\n11   3   0.200000\n12   4   0.200000\n"
            "13   5   0.200000\n14   6   0.200000\n15   7   0.200000\n16   8   0.200000\n"
            "17   0   0.300000\n");
  EXPECT_FALSE(fileExists(job.base + ".TKS.part"));
}

TEST(ModelPrepProgram, UnsoundGeometryWritesNothing) {
  examplejob::ShellShape plates = examplejob::parallelPlates(10.0, 1, 0.2);
  // The sound text is taken before the node number is spoiled, so the cases cut from it have just
  // their own defect.
  const std::string good = examplejob::geometryFileText(plates);
  plates.elements[2].node3 = 9;  // of 8 nodes
  const std::string badNode = examplejob::geometryFileText(plates);
  struct Case {
    const char* what;
    std::string text;
  };
  // In the first case the search starts before the final newline, so it finds the end of the last
  // record but one and drops only the last.
  const Case cases[] = {
      {"last node record missing", good.substr(0, good.rfind('\n', good.size() - 2) + 1)},
      {"element node outside 1..N", badNode},
      {"no title block", good.substr(good.find('\n') + 1)},
      {"element count 0", "/* */\n 0 8 1.0 1.0\n"},
      {"coordinate not finite", good.substr(0, good.rfind("0.200000")) + "nan      0\n"},
      {"header counts beyond the file", "/* */\n 4000000 8000000 1.0 1.0\n" + good.substr(good.find("\n      1 "))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModelPrepJob job;
    writeFile(job.base + ".PG2", c.text);
    const auto result = job.run();
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.out.find("modelprep: "), std::string::npos);
    EXPECT_FALSE(fileExists(job.base + ".TKS"));
  }
  // Here no geometry file is written at all.
  ModelPrepJob missing;
  EXPECT_EQ(missing.run().exitStatus, 1);
  EXPECT_FALSE(fileExists(missing.base + ".TKS"));
}

}  // namespace
