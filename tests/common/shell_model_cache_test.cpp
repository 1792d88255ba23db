/*
 * Pins down the binary cache of a shell model from four sides: the bytes it is made of, the round
 * trip through a file, the files the reader refuses, and the tolerance used to match node
 * coordinates. Nearly all of it starts from one small sample model, which is serialised in memory
 * for the byte checks and for cutting damaged images, or written to a temporary folder and read
 * again. The reader's outcome separates a file that is absent, one whose structure does not fit,
 * and one that is well formed but holds unusable values. On a refusal the caller's model has to
 * come back empty.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include "shell_model_cache.h"
#include "test_support.h"

namespace {

using testsupport::readFile;
using testsupport::writeFile;

// Two nodes, a triangle-free model is not needed: one triangle on three nodes and one
// plain-pass connector, thickness factor 2 and coordinate factor 10.
ShellModelCache sampleCache() {
  // Order matters here: the first partElementCount elements belong to the part and connectors
  // follow them. The connector has 0 as its third node and a negative pair class. With a
  // coordinate factor of 10 the file values are 1, 2 and 0.5 in size.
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
  // The records are packed without padding, so the sample takes 46 + 102 + 152 = 300 bytes. The
  // assertion comes first because the fixed offsets below would run past a shorter string.
  ASSERT_EQ(bytes.size(), 46u + 34u * 3 + 76u * 2);

  // Header: markers Q U O R I N around Ep, E, N, (N + Ep) / 2, version, factors.
  EXPECT_EQ(bytes[0], 'Q');
  EXPECT_EQ(testsupport::int32At(bytes, 1), 1);
  EXPECT_EQ(bytes[5], 'U');
  EXPECT_EQ(testsupport::int32At(bytes, 6), 2);
  EXPECT_EQ(bytes[10], 'O');
  EXPECT_EQ(testsupport::int32At(bytes, 11), 3);
  // With three nodes and one part element this is (3 + 1) / 2 = 2, a value derived from the two
  // counts and not from the total of two elements.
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
  // The model holds x = 10 and z = 5, so the file holds 10 / 10 = 1 and 5 / 10 = 0.5.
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
  // Worked through: a = 0.4 / 2 = 0.2, b = 0.852 and c = (2.556 + 0.4) / 5 = 0.5912.
  EXPECT_EQ(testsupport::float64At(bytes, e1 + 26), 0.2);
  EXPECT_NEAR(testsupport::float64At(bytes, e1 + 34), 0.852, 1e-15);
  EXPECT_NEAR(testsupport::float64At(bytes, e1 + 42), 0.5912, 1e-15);
  EXPECT_NEAR(testsupport::float64At(bytes, e1 + 50), (0.2 + 0.852 + 0.5912) / 3, 1e-15);
  EXPECT_EQ(bytes[e1 + 58], 'O');
  EXPECT_EQ(testsupport::int32At(bytes, e1 + 59), 1);
  EXPECT_EQ(testsupport::int32At(bytes, e1 + 63), -2);
  // The mean of a, b, c and d. Since d is already the mean of the first three, the result equals d
  // apart from rounding, about 0.5477.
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
  // Comparing whole files also covers what is not checked one by one above, such as the node
  // codes, where 0 is stored as -1, and the thickness values derived for each element.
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
  // The patch changes only the first byte of the stored integer, which held 3, at offset 46 + 102
  // + 76 + 9 = 233. Size and markers stay intact, so only the range check on node numbers can
  // refuse this image.
  nodeOutOfRange[46 + 34 * 3 + 76 + 9] = 4;  // connector's node 2 := 4 of 3 nodes
  std::string noNodes = image;
  noNodes[11] = 0;
  // The text case has 300 characters, exactly the size of the good image, so its length alone does
  // not give it away.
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
    // A value the reader would not produce by itself, so the check below shows that a refusal
    // clears the caller's model and does not merely leave it alone.
    read.partElementCount = 99;
    EXPECT_EQ(eReadShellCache(dir.file("part.3DS"), read), ShellCacheRead::Foreign);
    EXPECT_EQ(read.partElementCount, 0);
    EXPECT_TRUE(read.nodes.empty());
    EXPECT_TRUE(read.elements.empty());
  }
  ShellModelCache read;
  EXPECT_EQ(eReadShellCache(dir.file("none.3DS"), read), ShellCacheRead::Missing);
}

TEST(ShellModelCache, ValuesOutOfRangeAreRefusedWhole) {
  // The sample's element 1 is the part triangle, element 2 the connector behind it.
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // These constants have to stay constexpr: the lambdas below capture nothing, which lets them
  // convert to plain function pointers, and they may still read a constexpr local.
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    void (*change)(ShellModelCache&);
  };
  const Case cases[] = {
      {"pair class 3", [](ShellModelCache& c) { c.elements[0].pairClass = 3; }},
      {"pair class 0", [](ShellModelCache& c) { c.elements[0].pairClass = 0; }},
      {"a connector with a third node", [](ShellModelCache& c) { c.elements[1].node3 = 1; }},
      {"a plain element behind the part elements", [](ShellModelCache& c) { c.elements[1].pairClass = 1; }},
      {"triangle thickness 0", [](ShellModelCache& c) { c.elements[0].thickness = 0.0; }},
      {"triangle thickness negative", [](ShellModelCache& c) { c.elements[0].thickness = -0.2; }},
      {"triangle thickness not a number", [](ShellModelCache& c) { c.elements[0].thickness = kNaN; }},
      {"connector thickness infinite", [](ShellModelCache& c) { c.elements[1].thickness = kInf; }},
      {"thickness factor 0", [](ShellModelCache& c) { c.thicknessFactor = 0.0; }},
      {"coordinate factor negative", [](ShellModelCache& c) { c.coordinateFactor = -10.0; }},
      {"coordinate factor infinite", [](ShellModelCache& c) { c.coordinateFactor = kInf; }},
      {"coordinate not a number", [](ShellModelCache& c) { c.nodes[2].y = kNaN; }},
  };
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShellModelCache bad = sampleCache();
    c.change(bad);
    // The writer does not judge the values and succeeds even on these models. The file is
    // therefore complete in structure, and the reader answers OutOfRange where a broken layout
    // gives Foreign.
    ASSERT_TRUE(bWriteShellCache(dir.file("part.3DS"), bad));
    ShellModelCache read;
    EXPECT_EQ(eReadShellCache(dir.file("part.3DS"), read), ShellCacheRead::OutOfRange);
    EXPECT_TRUE(read.nodes.empty());
    EXPECT_TRUE(read.elements.empty());
  }
  // A line element of the part (node 3 0, pair class 1) may have any finite thickness.
  ShellModelCache runner = sampleCache();
  // The runner goes in before the connector and the part count rises to 2 with it. Left at 1, the
  // runner would be a plain element behind the part elements, which is refused above. Its
  // thickness of 0 would be refused for a triangle.
  runner.elements.insert(runner.elements.begin() + 1, ShellCacheElement{1, 2, 0, 0.0, 1});
  runner.partElementCount = 2;
  ASSERT_TRUE(bWriteShellCache(dir.file("part.3DS"), runner));
  ShellModelCache read;
  EXPECT_EQ(eReadShellCache(dir.file("part.3DS"), read), ShellCacheRead::Read);
}

TEST(ShellModelCache, NodeMatchIsOneTenthMicronUpToWhatSinglePrecisionLoses) {
  // 1e-5 cm holds up to about 84 cm from the origin; beyond, the float rounding of a
  // coordinate (FLT_EPSILON x |x|) sets the bound.
  struct Case {
    double model, cached;
    bool matches;
  };
  // At 79 the float bound is 1.19e-7 x 79 = 9.4e-6, still below 1e-5, so a distance of 1.1e-5
  // fails. The two values passed through float differ by at most half a float step and must match.
  // A cached NaN must count as no match.
  const Case cases[] = {
      {0.0, 0.9e-5, true},
      {0.0, -1.1e-5, false},
      {40.0, 40.0 + 2e-5, false},  // a 40 cm part: 1e-5 still holds
      {40.0, 40.0 - 0.9e-5, true},
      {79.0, 79.0 + 1.1e-5, false},
      {-500.0, -500.0 + 5.5e-5, true},  // 1.19e-7 x 500 = 5.96e-5
      {-500.0, -500.0 + 6.5e-5, false},
      {123.456789, static_cast<double>(static_cast<float>(123.456789)), true},
      {987.654321, static_cast<double>(static_cast<float>(987.654321)), true},
      {1.0, std::numeric_limits<double>::quiet_NaN(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.model << " " << c.cached);
    EXPECT_EQ(bShellCacheCoordinateMatches(c.model, c.cached), c.matches);
  }
}

TEST(ShellModelCache, UnwritablePathReportsFailure) {
  testsupport::TempDir dir;
  // The parent folders do not exist and the writer does not create them; it reports this through
  // its return value.
  EXPECT_FALSE(bWriteShellCache(dir.file("no/such/folder/part.3DS"), sampleCache()));
}

}  // namespace
