#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "shell_model_cache.h"
#include "test_support.h"

namespace {

using testsupport::readFile;
using testsupport::writeFile;

// Two nodes, a triangle-free model is not needed: one triangle on three nodes and one
// plain-pass connector, thickness factor 2 and coordinate factor 10.
ShellModelCache sampleCache() {
  ShellModelCache c;
  c.partElementCount = 1;
  c.thicknessFactor = 2.0;
  c.coordinateFactor = 10.0;
  c.nodes = {{0.0, 0.0, 0.0, 3}, {10.0, 0.0, 5.0, 0}, {0.0, 20.0, -5.0, 1}};
  c.elements = {{1, 2, 3, 0.4, 1}, {2, 3, 0, 0.0, -2}};
  return c;
}

TEST(ShellModelCache, ByteLayoutOfHeaderNodeAndElementRecords) {
  const std::string bytes = [] {
    auto v = shellCacheBytes(sampleCache());
    return std::string(v.begin(), v.end());
  }();
  ASSERT_EQ(bytes.size(), 46u + 34u * 3 + 76u * 2);

  // Header: markers Q U O R I N around Ep, E, N, (N + Ep) / 2, version, factors.
  EXPECT_EQ(bytes[0], 'Q');
  EXPECT_EQ(testsupport::int32At(bytes, 1), 1);
  EXPECT_EQ(bytes[5], 'U');
  EXPECT_EQ(testsupport::int32At(bytes, 6), 2);
  EXPECT_EQ(bytes[10], 'O');
  EXPECT_EQ(testsupport::int32At(bytes, 11), 3);
  EXPECT_EQ(testsupport::int32At(bytes, 15), 2);
  EXPECT_EQ(testsupport::float64At(bytes, 19), 2000.2);
  EXPECT_EQ(bytes[27], 'R');
  EXPECT_EQ(testsupport::float64At(bytes, 28), 2.0);
  EXPECT_EQ(bytes[36], 'I');
  EXPECT_EQ(testsupport::float64At(bytes, 37), 10.0);
  EXPECT_EQ(bytes[45], 'N');

  // Node 2: coordinates in file units (divided by the coordinate factor), code 0 -> -1.
  const std::size_t n2 = 46 + 34;
  EXPECT_EQ(testsupport::int32At(bytes, n2), 2);
  EXPECT_EQ(testsupport::float64At(bytes, n2 + 4), 1.0);
  EXPECT_EQ(bytes[n2 + 12], 'I');
  EXPECT_EQ(testsupport::float64At(bytes, n2 + 13), 0.0);
  EXPECT_EQ(testsupport::float64At(bytes, n2 + 21), 0.5);
  EXPECT_EQ(bytes[n2 + 29], 'N');
  EXPECT_EQ(testsupport::int32At(bytes, n2 + 30), -1);
  EXPECT_EQ(testsupport::int32At(bytes, 46 + 30), 3);  // node 1 keeps its code 3

  // Element 1: t = 0.4, tf = 2: a = 0.2, b = 2.13 x 0.4, c = (3b + 2a) / 5, d = (a + b + c) / 3.
  const std::size_t e1 = 46 + 34 * 3;
  EXPECT_EQ(testsupport::int32At(bytes, e1), 1);
  EXPECT_EQ(bytes[e1 + 4], 'Q');
  EXPECT_EQ(testsupport::int32At(bytes, e1 + 5), 1);
  EXPECT_EQ(testsupport::int32At(bytes, e1 + 9), 2);
  EXPECT_EQ(testsupport::int32At(bytes, e1 + 13), 3);
  EXPECT_EQ(testsupport::int32At(bytes, e1 + 17), 1);  // |2 - 3 + 1| + 1
  EXPECT_EQ(testsupport::int32At(bytes, e1 + 21), 100);
  EXPECT_EQ(bytes[e1 + 25], 'U');
  EXPECT_EQ(testsupport::float64At(bytes, e1 + 26), 0.2);
  EXPECT_NEAR(testsupport::float64At(bytes, e1 + 34), 0.852, 1e-15);
  EXPECT_NEAR(testsupport::float64At(bytes, e1 + 42), 0.5912, 1e-15);
  EXPECT_NEAR(testsupport::float64At(bytes, e1 + 50), (0.2 + 0.852 + 0.5912) / 3, 1e-15);
  EXPECT_EQ(bytes[e1 + 58], 'O');
  EXPECT_EQ(testsupport::int32At(bytes, e1 + 59), 1);
  EXPECT_EQ(testsupport::int32At(bytes, e1 + 63), -2);
  EXPECT_NEAR(testsupport::float64At(bytes, e1 + 67), (0.2 + 0.852 + 0.5912 + (0.2 + 0.852 + 0.5912) / 3) / 4, 1e-15);
  EXPECT_EQ(bytes[e1 + 75], 'R');
  // Element 2, the connector: |3 - 0 + 2| + 1 = 6, pair class -2.
  EXPECT_EQ(testsupport::int32At(bytes, e1 + 76 + 17), 6);
  EXPECT_EQ(testsupport::int32At(bytes, e1 + 76 + 59), -2);
}

TEST(ShellModelCache, WrittenCacheReadsBackItsValues) {
  testsupport::TempDir dir;
  const std::string path = dir.file("part.3DS");
  const ShellModelCache written = sampleCache();
  ASSERT_TRUE(bWriteShellCache(path, written));
  ShellModelCache read;
  ASSERT_EQ(eReadShellCache(path, read), ShellCacheRead::Read);
  EXPECT_EQ(read.partElementCount, 1);
  EXPECT_EQ(read.thicknessFactor, 2.0);
  EXPECT_EQ(read.coordinateFactor, 10.0);
  ASSERT_EQ(read.nodes.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(read.nodes[i].x, written.nodes[i].x);
    EXPECT_DOUBLE_EQ(read.nodes[i].y, written.nodes[i].y);
    EXPECT_DOUBLE_EQ(read.nodes[i].z, written.nodes[i].z);
  }
  ASSERT_EQ(read.elements.size(), 2u);
  EXPECT_EQ(read.elements[0].node3, 3);
  EXPECT_DOUBLE_EQ(read.elements[0].thickness, 0.4);
  EXPECT_EQ(read.elements[0].pairClass, 1);
  EXPECT_EQ(read.elements[1].node2, 3);
  EXPECT_EQ(read.elements[1].pairClass, -2);
  // Rewriting what was read gives the same file.
  ASSERT_TRUE(bWriteShellCache(dir.file("again.3DS"), read));
  EXPECT_EQ(readFile(dir.file("again.3DS")), readFile(path));
}

TEST(ShellModelCache, ShortLongOrForeignFilesAreRefusedWhole) {
  const auto good = shellCacheBytes(sampleCache());
  const std::string image(good.begin(), good.end());
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string wrongMarker = image;
  wrongMarker[46 + 34 + 12] = 'X';  // node 2's 'I'
  std::string nodeOutOfRange = image;
  nodeOutOfRange[46 + 34 * 3 + 76 + 9] = 4;  // connector's node 2 := 4 of 3 nodes
  std::string noNodes = image;
  noNodes[11] = 0;
  const Case cases[] = {
      {"empty", ""},
      {"header only", image.substr(0, 46)},
      {"truncated by a byte", image.substr(0, image.size() - 1)},
      {"one byte too long", image + "x"},
      {"marker out of place", wrongMarker},
      {"element node outside 1..N", nodeOutOfRange},
      {"node count 0", noNodes},
      {"text file", std::string(300, 'a')},
  };
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(dir.file("part.3DS"), c.bytes);
    ShellModelCache read;
    read.partElementCount = 99;
    EXPECT_EQ(eReadShellCache(dir.file("part.3DS"), read), ShellCacheRead::Foreign);
    EXPECT_EQ(read.partElementCount, 0);
    EXPECT_TRUE(read.nodes.empty());
    EXPECT_TRUE(read.elements.empty());
  }
  ShellModelCache read;
  EXPECT_EQ(eReadShellCache(dir.file("none.3DS"), read), ShellCacheRead::Missing);
}

TEST(ShellModelCache, UnwritablePathReportsFailure) {
  testsupport::TempDir dir;
  EXPECT_FALSE(bWriteShellCache(dir.file("no/such/folder/part.3DS"), sampleCache()));
}

}  // namespace
