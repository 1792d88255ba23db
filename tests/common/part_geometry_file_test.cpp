// The part-geometry codec: the written layout, a round trip through the reader, and the
// records the reader refuses or finds missing.
#include "part_geometry_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>

#include "test_support.h"

namespace {

// Covers both forms of an element line: the first element has type 0 and no correction value, the
// second has type 2, a temperature, an extra value and a correction. Every real number here fits
// in six decimals, so it comes back from the written text unchanged; a value such as 1.0 / 3 would
// break the exact comparisons of the round trip.
PartGeometry twoElements() {
  PartGeometry g;
  g.header = {0, 0, 2.0, 10.0};  // the counts come from the lists
  g.elements.push_back({1, 1, 2, 3, 0.1, 0, 0.0, 0.0, false, 0.0});
  g.elements.push_back({2, 3, 4, 0, 0.25, 2, 230.0, 0.5, true, 1.25});
  g.nodes.push_back({1, 0.0, 0.0, 0.0, 0});
  g.nodes.push_back({2, 1.5, 0.0, 0.0, 0});
  g.nodes.push_back({3, 0.0, -2.25, 0.125, 3});
  g.nodes.push_back({4, 0.0, 0.0, 1e6, 0});
  return g;
}

// The caller must close the stream, which also removes the temporary file. The rewind is needed
// both to start at the first character and to switch the stream from writing to reading.
FILE* streamOf(const std::string& text) {
  FILE* f = std::tmpfile();
  std::fputs(text.c_str(), f);
  std::rewind(f);
  return f;
}

// The header line shows 2 and 4 although the header fields hold 0, because the list sizes are
// written. Type 0 is followed by two bare zeros, type 2 by two reals with six decimals, and the
// correction is left out when there is none. Large coordinates stay in fixed notation: 1e6 becomes
// 1000000.000000.
TEST(PartGeometryFile, WrittenLayout) {
  EXPECT_EQ(strPartGeometryText(twoElements()),
            "/*>>> [ Mesh Output for R3.0 ] <<<*/\n"
            "     2      4  2.000000  10.000000\n"
            "      1      1      2      3  0.100000    0   0   0\n"
            "      2      3      4      0  0.250000    2   230.000000   0.500000  1.250000\n"
            "      1    0.000000    0.000000    0.000000      0\n"
            "      2    1.500000    0.000000    0.000000      0\n"
            "      3    0.000000    -2.250000    0.125000      3\n"
            "      4    0.000000    0.000000    1000000.000000      0\n");
}

TEST(PartGeometryFile, RoundTripThroughTheReader) {
  testsupport::TempDir dir;
  const std::string path = dir.file("part.PG2");
  const PartGeometry written = twoElements();
  testsupport::writeFile(path, strPartGeometryText(written));
  PartGeometry read;
  std::string reason;
  ASSERT_TRUE(bReadPartGeometry(path, read, reason)) << reason;
  // Compared with numbers and not with written.header, whose counts are still 0.
  EXPECT_EQ(read.header.elementCount, 2);
  EXPECT_EQ(read.header.nodeCount, 4);
  EXPECT_EQ(read.header.thicknessFactor, 2.0);
  EXPECT_EQ(read.header.coordinateFactor, 10.0);
  ASSERT_EQ(read.elements.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    const PartElementRecord &a = written.elements[k], &b = read.elements[k];
    EXPECT_EQ(std::tie(a.number, a.node1, a.node2, a.node3, a.type, a.hasCorrection),
              std::tie(b.number, b.node1, b.node2, b.node3, b.type, b.hasCorrection));
    EXPECT_EQ(std::tie(a.thickness, a.wallTemperature, a.extraValue, a.correction),
              std::tie(b.thickness, b.wallTemperature, b.extraValue, b.correction));
  }
  ASSERT_EQ(read.nodes.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const PartNodeRecord &a = written.nodes[i], &b = read.nodes[i];
    EXPECT_EQ(std::tie(a.number, a.x, a.y, a.z, a.code), std::tie(b.number, b.x, b.y, b.z, b.code));
  }
  // Written again, the file is the same byte for byte.
  EXPECT_EQ(strPartGeometryText(read), strPartGeometryText(written));
}

// Free form: numbers across line ends; the correction value only on the eighth number's line;
// blanks and a carriage return before the line end mean no correction value.
TEST(PartGeometryFile, ElementRecordForms) {
  struct Case {
    const char* text;
    PartRecordRead read;
    bool hasCorrection;
    double correction;
  };
  // In the third case the eight numbers run over two lines; the eighth is the last 0, so the 1.5
  // behind it on that line is the correction. A further number, 2.5 in the fifth case, makes the
  // record unreadable. So does a value out of range: -2147483649 is one below the smallest int,
  // and 1e309 exceeds a double. White space alone up to the end counts as missing, not unreadable.
  const Case cases[] = {
      {"1 1 2 3 0.2 0 0 0\n", PartRecordRead::kRead, false, 0.0},
      {"1 1 2 3 0.2 0 0 0 \r\n", PartRecordRead::kRead, false, 0.0},
      {"1 1 2 3\n0.2 0 0 0 1.5\r\n", PartRecordRead::kRead, true, 1.5},
      {"1 1 2 3 0.2 0 0 0", PartRecordRead::kRead, false, 0.0},  // the file ends after it
      {"1 1 2 3 0.2 0 0 0 1.5 2.5\n", PartRecordRead::kUnreadable, false, 0.0},
      {"1 1 2 3 0.2 0 0 0 nan\n", PartRecordRead::kUnreadable, false, 0.0},
      {"1 1 2 3 0.2 0 0 inf\n", PartRecordRead::kUnreadable, false, 0.0},
      {"1 1 2 3 1e309 0 0 0\n", PartRecordRead::kUnreadable, false, 0.0},
      {"1 1 2 -2147483649 0.2 0 0 0\n", PartRecordRead::kUnreadable, false, 0.0},
      {"1 1 2 3 0.2 0\n", PartRecordRead::kUnreadable, false, 0.0},  // cut short by the file's end
      {" \n\r\n", PartRecordRead::kMissing, false, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FILE* f = streamOf(c.text);
    PartElementRecord r;
    EXPECT_EQ(eReadPartElementRecord(f, r), c.read);
    if (c.read == PartRecordRead::kRead) {
      EXPECT_EQ(r.node3, 3);
      EXPECT_EQ(r.thickness, 0.2);
      EXPECT_EQ(r.hasCorrection, c.hasCorrection);
      EXPECT_EQ(r.correction, c.correction);
    }
    std::fclose(f);
  }
}

// An unreadable record passes over the rest of its line, so the next record is read as it is.
TEST(PartGeometryFile, ReadingGoesOnAfterAnUnreadableRecord) {
  // The first record fails at x, and the rest of that line is dropped. Without that, the second
  // call would go on at 0.2 and take parts of two lines for one record.
  FILE* f = streamOf("1 1 2 x 0.2 0 0 0\n2 2 3 4 0.2 0 0 0\n1 nan 0 0 0 trailing text\n2 1 2 3 4 more\n");
  PartElementRecord e;
  EXPECT_EQ(eReadPartElementRecord(f, e), PartRecordRead::kUnreadable);
  EXPECT_EQ(eReadPartElementRecord(f, e), PartRecordRead::kRead);
  EXPECT_EQ(e.number, 2);
  EXPECT_EQ(e.node3, 4);
  PartNodeRecord n;
  EXPECT_EQ(eReadPartNodeRecord(f, n), PartRecordRead::kUnreadable);
  EXPECT_EQ(eReadPartNodeRecord(f, n), PartRecordRead::kRead);
  EXPECT_EQ(n.number, 2);
  EXPECT_EQ(n.z, 3.0);
  EXPECT_EQ(n.code, 4);
  // Missing, not unreadable: the words after the fifth number of a node record were passed over
  // with its line, so nothing is left to read.
  EXPECT_EQ(eReadPartNodeRecord(f, n), PartRecordRead::kMissing);
  std::fclose(f);
}

TEST(PartGeometryFile, RecordLimitsOfTheFileSize) {
  // 16 bytes per element record, 10 per node record: "1 1 2 3 0 0 0 0" with the line ends.
  EXPECT_EQ(partRecordLimits(16 * 3 + 10 * 5, 3).elements, 6);
  // The file has 48 + 50 = 98 bytes. The three elements take 48, and the other 50 hold 5 nodes;
  // one byte less leaves 49, enough for only 4. The element limit above uses the whole size, 98 /
  // 16 = 6.
  EXPECT_EQ(partRecordLimits(16 * 3 + 10 * 5, 3).nodes, 5);
  EXPECT_EQ(partRecordLimits(16 * 3 + 10 * 5 - 1, 3).nodes, 4);
  EXPECT_EQ(partRecordLimits(0, 3).elements, 0);
  // The shortest file of its counts is within its own limits.
  const std::string shortest = "\n1 1 2 3 0 0 0 0\n2 1 2 3 0 0 0 0\n1 0 0 0 0\n2 0 0 0 0\n3 0 0 0 0";
  // The text has 62 characters, so the size passed is 63. That allows 63 / 16 = 3 elements and,
  // after 32 bytes for two elements, 31 / 10 = 3 nodes, which is exactly the number in the text.
  const PartRecordLimits limits = partRecordLimits(static_cast<long long>(shortest.size()) + 1, 2);
  EXPECT_GE(limits.elements, 2);
  EXPECT_GE(limits.nodes, 3);
}

TEST(PartGeometryFile, ReaderRefusesUnsoundFiles) {
  testsupport::TempDir dir;
  const std::string path = dir.file("part.PG2");
  const std::string good = strPartGeometryText(twoElements());
  struct Case {
    std::string text;
    const char* reason;
  };
  // Most cases are cut from the sound text. The search for node 4 runs from the end, because the
  // same characters also occur in the header and in the second element line. The count of 2000
  // elements would need at least 2000 * 16 = 32000 bytes, far more than this short text, so it is
  // refused by size before a missing record could be reported.
  const Case cases[] = {
      {good.substr(good.find('\n') + 1), "no title block in "},
      {"/* */\n0 4 1 1\n", "unusable header in "},
      {"/* */\n2 4 nan 1\n", "unusable header in "},
      {"/* */\n2000 4 1 1\n" + good.substr(good.find('\n', good.find('\n') + 1)), "counts more records than the file holds"},
      {good.substr(0, good.rfind("      4 ")), "node record 4 of "},
      {good.substr(0, good.rfind("      4 ")) + "      4    0.0    0.0    nan      0\n", "node record 4 of "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    testsupport::writeFile(path, c.text);
    PartGeometry g;
    std::string reason;
    EXPECT_FALSE(bReadPartGeometry(path, g, reason));
    // Only a part is compared, since several of the reasons go on with the path of the file.
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
  }
  PartGeometry g;
  std::string reason;
  EXPECT_FALSE(bReadPartGeometry(dir.file("none.PG2"), g, reason));
  EXPECT_EQ(reason, "cannot open " + dir.file("none.PG2"));
}

}  // namespace
