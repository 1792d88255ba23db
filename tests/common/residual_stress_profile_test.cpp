/*
 * Checks the residual stress profile, which carries one in-mould stress record per element from
 * the filling side to the warpage readers. Records are built in memory, turned into text by the
 * writer, in some tests damaged on purpose, and read back through the fixture's file access. The
 * reader stops at the first record it cannot take whole and still reports the file as read, so
 * callers must compare the count with the mesh. A separate test covers the check on the three
 * direction vectors, which a triangle must pass and a line element cannot.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "residual_stress_profile.h"
#include "test_support.h"
#include "transfer_reader_fixture.h"

namespace {

using testsupport::writeFile;

// A triangle's record with all fields set and a valid frame: flow is (0.866025, 0.5, 0) and the
// normal is (0, 0, 1).
InMoldStressRecord triangle(long element) {
  InMoldStressRecord r;
  r.element = element;
  r.resultant1 = 1.5e7;
  r.resultant2 = -2.0e6;
  r.fibreFlag = 1;
  r.firstMaterialShare = 0.75;
  r.orientationFactor = 0.8;
  // A flow direction in the plane z = 0 at 30 degrees, the normal along z.
  r.flow = {std::cos(M_PI / 6), std::sin(M_PI / 6), 0.0};
  r.normal = {0.0, 0.0, 1.0};
  // Taking the cross product of two perpendicular unit vectors gives a third one, here (-0.5,
  // 0.866025, 0), so the record passes bInMoldDirectionsValid.
  r.cross = cross(r.normal, r.flow);
  return r;
}

// A line element has one resultant only. The other fields keep their defaults, which the expected
// text below shows: flag 0, share and factor 1, and zero direction vectors.
InMoldStressRecord runner(long element) {
  InMoldStressRecord r;
  r.element = element;
  r.resultant1 = 3.0e6;
  return r;
}

TEST(ResidualStressProfile, WritesTitleAndOneLinePerRecord) {
  InMoldStressRecord t;
  t.element = 3;
  t.resultant1 = 1.5e7;
  t.resultant2 = -2.0e6;
  t.fibreFlag = 1;
  t.firstMaterialShare = 0.75;
  t.orientationFactor = 0.8;
  t.flow = {1, 0, 0};
  t.cross = {0, 1, 0};
  t.normal = {0, 0, 1};
  // The vectors go out in the order flow, cross, normal. With unit axes the three ones fall on
  // different columns, so a change of order would show.
  EXPECT_EQ(sResidualStressProfileText({t, runner(4)}),
            " /* FILLHOLD Residual Stress Result Profile */\n"
            "3 1.500000e+007 -2.000000e+006  1 0.750000 0.800000 1.000000e+000 0.000000e+000 0.000000e+000 "
            "0.000000e+000 1.000000e+000 0.000000e+000 0.000000e+000 0.000000e+000 1.000000e+000\n"
            "4 3.000000e+006 0.000000e+000  0 1.000000 1.000000 0.000000e+000 0.000000e+000 0.000000e+000 "
            "0.000000e+000 0.000000e+000 0.000000e+000 0.000000e+000 0.000000e+000 0.000000e+000\n");
}

// What the warpage readers do with the file: every record counted, the triangles' directions
// within the acceptance test after the six-digit e-forms.
TEST(ResidualStressProfile, RoundTripsRecordsThatTheReadersAccept) {
  TransferReader r;
  const std::string path = r.dir.file("part.RS2");
  const std::vector<InMoldStressRecord> written = {triangle(1), runner(2), triangle(3)};
  ASSERT_TRUE(bWriteResidualStressProfile(path, written));
  std::vector<InMoldStressRecord> read;
  ASSERT_EQ(eReadResidualStressProfile(r.files, path, read), TransferFileRead::Read);
  ASSERT_EQ(read.size(), written.size());
  for (size_t i = 0; i < read.size(); ++i) {
    const InMoldStressRecord& a = written[i];
    const InMoldStressRecord& b = read[i];
    EXPECT_EQ(b.element, a.element);
    // A mantissa with six decimals is off by at most 5e-7 of the value, so the tolerance has to
    // grow with the stress: for 1.5e7 it is 15.
    EXPECT_NEAR(b.resultant1, a.resultant1, 1e-6 * std::fabs(a.resultant1));
    EXPECT_NEAR(b.resultant2, a.resultant2, 1e-6 * std::fabs(a.resultant2));
    EXPECT_EQ(b.fibreFlag, a.fibreFlag);
    EXPECT_NEAR(b.firstMaterialShare, a.firstMaterialShare, 1e-6);
    EXPECT_NEAR(b.orientationFactor, a.orientationFactor, 1e-6);
    EXPECT_NEAR(b.flow.x, a.flow.x, 1e-6);
    EXPECT_NEAR(b.cross.y, a.cross.y, 1e-6);
    EXPECT_NEAR(b.normal.z, a.normal.z, 1e-6);
  }
  // Only the triangles are checked; record 1 is the runner, whose zero vectors do not pass.
  EXPECT_TRUE(bInMoldDirectionsValid(read[0]));
  EXPECT_TRUE(bInMoldDirectionsValid(read[2]));
}

TEST(ResidualStressProfile, ReaderStopsAtAnIncompleteRecordAndAtADamagedTitle) {
  TransferReader r;
  const std::string path = r.dir.file("part.RS2");
  std::string text = sResidualStressProfileText({triangle(1), triangle(2)});
  // This record ends after two of its values. It is not counted, yet the status stays Read and the
  // two whole records before it are kept.
  text += "3 1.0e+007 2.0e+006\n";
  writeFile(path, text);
  std::vector<InMoldStressRecord> read;
  ASSERT_EQ(eReadResidualStressProfile(r.files, path, read), TransferFileRead::Read);
  EXPECT_EQ(read.size(), 2u);

  // Cutting up to the first line end takes the title away and leaves the records as they were. The
  // missing title throws, whereas a missing file below only returns a status.
  writeFile(path, text.substr(text.find('\n') + 1));
  EXPECT_THROW(eReadResidualStressProfile(r.files, path, read), RunStop);
  EXPECT_EQ(eReadResidualStressProfile(r.files, r.dir.file("none.RS2"), read), TransferFileRead::Missing);
}

// Against a mesh of three elements: a value that is no finite number ends the records (so the
// file falls short of the mesh and no nan becomes a load); records beyond it are only counted.
TEST(ResidualStressProfile, CountsRecordsUntilANumberFailsAndStoresAtMostTheMesh) {
  struct Case {
    const char* name;
    int records;         // triangle(1..records)
    const char* from;    // text of record 2 replaced ...
    const char* to;      // ... by this (nullptr: unchanged)
    size_t recordCount;
  };
  // The replaced text starts at record 2, so record 1 is the only one left before the failure.
  // 1e999 is well-formed text but above the largest double, and must count as a failed number too.
  const Case cases[] = {
      {"complete", 3, nullptr, nullptr, 3},
      {"nan stress", 3, "2 1.500000e+007", "2 nan", 1},
      {"infinite direction", 3, "2 1.500000e+007 -2.000000e+006  1 0.750000 0.800000 8.660254e-001",
       "2 1.500000e+007 -2.000000e+006  1 0.750000 0.800000 inf", 1},
      {"beyond the double range", 3, "2 1.500000e+007", "2 1e999", 1},
      {"over-long", 5, nullptr, nullptr, 5},
  };
  for (const Case& c : cases) {
    TransferReader r;
    const std::string path = r.dir.file("part.RS2");
    std::vector<InMoldStressRecord> records;
    for (int e = 1; e <= c.records; ++e) records.push_back(triangle(e));
    std::string text = sResidualStressProfileText(records);
    // The line end in front ties the match to the start of a record, so the same digits inside
    // another line cannot be hit.
    if (c.from) text = testsupport::replacedOnce(text, std::string("\n") + c.from, std::string("\n") + c.to);
    writeFile(path, text);
    ResidualStressRecords read;
    ASSERT_EQ(eReadResidualStressProfile(r.files, path, 3, read), TransferFileRead::Read) << c.name;
    EXPECT_EQ(read.recordCount, c.recordCount) << c.name;
    // For the over-long file the count is 5 while 3 records are stored. Code that loops over the
    // records must use their size, not the count.
    ASSERT_EQ(read.records.size(), std::min<size_t>(c.recordCount, 3)) << c.name;
    for (size_t i = 0; i < read.records.size(); ++i) EXPECT_EQ(read.records[i].element, static_cast<long>(i + 1));
  }
}

// The acceptance test of the readers at its edges.
TEST(ResidualStressProfile, DirectionTestTakesUnitOrthogonalVectorsOnly) {
  struct Case {
    const char* what;
    Vec3 flow, cross, normal;
    bool valid;
  };
  // s and c are the sine and cosine of one angle, so the tilted vector still has length 1 and
  // fails for its direction alone.
  const double c = std::cos(0.03), s = std::sin(0.03);  // |dot| = sin(0.03) = 0.029996 > 0.02
  const Case cases[] = {
      {"unit frame", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, true},
      {"lengths at 1.02 and 0.98", {1.02, 0, 0}, {0, 0.98, 0}, {0, 0, 1}, true},
      {"flow of length 1.03", {1.03, 0, 0}, {0, 1, 0}, {0, 0, 1}, false},
      {"cross tilted by 0.03 rad", {1, 0, 0}, {s, c, 0}, {0, 0, 1}, false},
      {"zero vectors of a line element", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, false},
      {"not a number", {NAN, 0, 0}, {0, 1, 0}, {0, 0, 1}, false},
  };
  // Only the three vectors are set, so the verdict rests on them. The nan case matters because
  // comparisons with nan are false: a test written as "reject if too far off" would let it
  // through.
  for (const Case& k : cases) {
    InMoldStressRecord r;
    r.flow = k.flow;
    r.cross = k.cross;
    r.normal = k.normal;
    EXPECT_EQ(bInMoldDirectionsValid(r), k.valid) << k.what;
  }
}

}  // namespace
