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
  auto volumes = [](const std::string& out) {
    const std::size_t from = out.find("Total Volume");
    return out.substr(from, out.find(" ** CPU Time", from) - from);
  };
  EXPECT_EQ(volumes(second.out), volumes(first.out));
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
    if (c.moveNode1) {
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
    if (!c.moveNode1) {
      EXPECT_EQ(rewritten, cache);
    }
  }
}

}  // namespace
