#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "job_fixture.h"
#include "shell_texts.h"

namespace {

using testsupport::writeFile;

constexpr const char* kProcessing = SHELL_PROCESSING_LINES;
constexpr const char* kCached = SHELL_CACHE_READ_LINE;

int records(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

// The volume lines of a run's report on the console.
std::string volumes(const std::string& out) {
  const std::size_t from = out.find("Total V");
  return from == std::string::npos ? "" : out.substr(from, out.find(" ** CPU Time", from) - from);
}

// Element lines of a part-geometry file closed by the correction value `c`, but for the first
// line, which carries none (so the file has no correction on every line).
std::string withCorrection(const std::string& geometry, const char* c) {
  std::string text;
  std::size_t from = 0;
  int elementLines = 0;
  while (from < geometry.size()) {
    const std::size_t end = geometry.find('\n', from);
    std::string line = geometry.substr(from, end - from);
    int fields = 0;
    for (std::size_t k = 0; k < line.size(); ++k) fields += line[k] != ' ' && (k == 0 || line[k - 1] == ' ');
    if (fields == 8 && line.find("/*") == std::string::npos && ++elementLines > 1) line += std::string("  ") + c;
    text += line + "\n";
    from = end + 1;
  }
  return text;
}

// The example job: a closed 4 x 2 x 0.2 cm box of 56 triangles on 30 nodes and a sprue of one
// element (57 elements, 31 nodes). modelprep is the program of the install tree.
TEST(ShellProcessingRun, FreshRunWritesTheCacheAndTheSecondRunReadsIt) {
  JobFixture job;
  const auto first = job.run();
  ASSERT_EQ(first.exitStatus, 0) << first.out;
  EXPECT_NE(first.out.find(kProcessing), std::string::npos) << first.out;
  EXPECT_EQ(first.out.find(kCached), std::string::npos);
  EXPECT_EQ(records(job.read(".TKS")), 57);
  // The 3 interior nodes of the bottom face are joined across the 0.2 cm gap: 60 elements.
  const std::string cache = job.read(".3DS");
  EXPECT_EQ(cache.size(), 46u + 34u * 31 + 76u * 60);

  const auto second = job.run();
  ASSERT_EQ(second.exitStatus, 0) << second.out;
  EXPECT_NE(second.out.find(kCached), std::string::npos) << second.out;
  EXPECT_EQ(second.out.find("Model Processing"), std::string::npos);
  EXPECT_EQ(job.read(".3DS"), cache);
  // The same model: the same volume lines.
  EXPECT_EQ(volumes(second.out), volumes(first.out));
}

TEST(ShellProcessingRun, CachedRunsKeepTheThicknessCorrectionOfTheFreshRun) {
  // The closed 10 x 10 x 0.2 cm box with inward normals, whose volume is the element volume
  // (208 cm² of skin, half of it per gap side): modelprep measures the 0.2 cm wall; element 1
  // (a 50 cm² triangle) keeps it, the others carry the correction value c. The first run and
  // every run reading its cache show the same volume.
  struct Case {
    const char* c;
    const char* partVolume;
  };
  const Case cases[] = {
      {"1.000000", "       *Part VOlume.......=   20.80 cm3 (  0.70 Ounces)\n"},
      // 50 x 0.2 / 2 + 158 x 0.1 / 2
      {"2.000000", "       *Part VOlume.......=   12.90 cm3 (  0.44 Ounces)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.c);
    JobFixture job;
    examplejob::writeBoxJob(job.base, false);
    writeFile(job.path(".PG2"), withCorrection(job.read(".PG2"), c.c));
    const auto first = job.run();
    ASSERT_EQ(first.exitStatus, 0) << first.out;
    EXPECT_NE(first.out.find(kProcessing), std::string::npos) << first.out;
    EXPECT_NE(first.out.find(c.partVolume), std::string::npos) << first.out;
    for (int rerun = 2; rerun <= 3; ++rerun) {
      const auto next = job.run();
      ASSERT_EQ(next.exitStatus, 0) << next.out;
      EXPECT_NE(next.out.find(kCached), std::string::npos) << next.out;
      EXPECT_EQ(volumes(next.out), volumes(first.out)) << rerun;
    }
  }
}

TEST(ShellProcessingRun, MovedNodeOrTruncatedCacheIsProcessedAgain) {
  struct Case {
    const char* what;
    bool moveNode1;
  };
  for (const Case c : {Case{"node 1 moved by 2e-5 cm", true}, Case{"cache cut short", false}}) {
    SCOPED_TRACE(c.what);
    JobFixture job;
    ASSERT_EQ(job.run().exitStatus, 0);
    const std::string cache = job.read(".3DS");
    const std::string tks = job.read(".TKS");
    // The ".TKS" of the old mesh stays beside the cache: one record per element, other walls.
    std::string stale;
    for (int e = 1; e <= 57; ++e) stale += std::to_string(e) + "   0   0.350000\n";
    if (c.moveNode1) {
      writeFile(job.path(".TKS"), stale);
      std::string geometry = job.read(".PG2");
      const std::string node1 = "      1    0.000000    0.000000    0.200000      0\n";
      const std::size_t at = geometry.find(node1);
      ASSERT_NE(at, std::string::npos);
      geometry.replace(at, node1.size(), "      1    0.000020    0.000000    0.200000      0\n");
      writeFile(job.path(".PG2"), geometry);
    } else {
      writeFile(job.path(".3DS"), cache.substr(0, cache.size() / 2));
    }
    const auto r = job.run();
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find(kProcessing), std::string::npos) << r.out;
    const std::string rewritten = job.read(".3DS");
    ASSERT_EQ(rewritten.size(), cache.size());
    EXPECT_EQ(testsupport::float64At(rewritten, 46 + 4), c.moveNode1 ? 2e-5 : 0.0);  // node 1's x in the cache
    // After the node moved modelprep ran again and replaced the old ".TKS".
    if (c.moveNode1) {
      EXPECT_NE(job.read(".TKS"), stale);
      EXPECT_EQ(records(job.read(".TKS")), 57);
    } else {
      EXPECT_EQ(job.read(".TKS"), tks);
    }
    if (!c.moveNode1) {
      EXPECT_EQ(rewritten, cache);
    }
  }
}

}  // namespace
