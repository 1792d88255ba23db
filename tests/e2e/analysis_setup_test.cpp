// The check-and-set-up stage of fillsolver-shell on whole jobs: the set-up banner, the part
// extent and volumes, and the fill-snapshot file with its header and first frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "example_job.h"
#include "job_fixture.h"
#include "shell_texts.h"

namespace {

std::string int32(std::int32_t v) {
  std::string b(4, '\0');
  std::memcpy(b.data(), &v, 4);  // the machine is little-endian, as the file
  return b;
}

std::string float32(float v) {
  std::string b(4, '\0');
  std::memcpy(b.data(), &v, 4);
  return b;
}

TEST(AnalysisSetupRun, ExampleJobReportsTheSetUpAndWritesTheFirstSnapshotFrame) {
  JobFixture job;
  const auto r = job.run();
  ASSERT_EQ(r.exitStatus, 0) << r.out;
  // The closed 4 x 2 x 0.2 cm box encloses 1.6 cm³; the sprue of 1 cm and 0.5 cm diameter
  // holds π 0.25 / 4 = 0.196 cm³.
  EXPECT_NE(r.out.find("\n # Shell FILLHOLD V2016 analysis is beginning ......\n"
                       "   Part Max. Extent= 4.00  cm\n"
                       SHELL_PROCESSING_LINES
                       "\n"
                       "   Total Volume..........=    1.80 cm3 (  0.06 Ounces)\n"
                       "       Part Volume.......=    1.60 cm3 (  0.05 Ounces)\n"
                       "       Sprue/Runer Volume=    0.20 cm3 (  0.01 Ounces)\n"
                       "\n"),
            std::string::npos)
      << r.out;
  const std::string report = job.read(".KD2");
  EXPECT_NE(report.find("<br>\n\n<br>   Part Max. Extent= 4.00  cm\n"), std::string::npos);
  EXPECT_NE(report.find("<br>   Total Volume..........=    1.80 cm3 (  0.06 Ounces)\n"), std::string::npos);

  // 31 nodes in the geometry file; the common injection node is not part of the frames. The
  // frame before filling, a snapshot after each of the six filling steps that pass the next
  // tenth of the nodes, and the frame of the end of filling: eight frames (the melt spreads
  // over both skins in rings of several nodes, so some steps pass two tenths at once).
  const int n = 31, frames = 8;
  std::string expected = int32(2009) + int32(frames) + int32(3) + int32(3) + int32(1);
  for (int code : {21001, 21002, 21005}) expected += int32(code) + int32(1) + int32(n) + "\x01\x01" + int32(0);
  expected += float32(0.0f);
  for (int i = 0; i < 2 * n; ++i) expected += float32(0.0f);
  for (int i = 0; i < n; ++i) expected += float32(230.0f);  // the melt temperature in °C
  const std::string snapshot = job.read(".FFB2");
  EXPECT_EQ(snapshot.size(), 74u + frames * (4u + 12u * n));
  EXPECT_EQ(snapshot.substr(0, expected.size()), expected);
  // The second frame shows 10 %.
  EXPECT_EQ(snapshot.substr(expected.size(), 4), float32(10.0f));
}

// The closed 10 x 10 x 0.2 cm box: the divergence theorem over its skin gives 20 cm³ with
// outward normals; inward normals give the starred lines with half the element volume (the
// model processing measures the 0.2 cm wall between the skins: 208 cm² x 0.2 = 41.6 cm³).
TEST(AnalysisSetupRun, ClosedBoxVolumeByItsNormals) {
  struct Case {
    bool outward;
    const char* lines;
  };
  const Case cases[] = {
      {true,
       "   Total Volume..........=   20.00 cm3 (  0.68 Ounces)\n"
       "       Part Volume.......=   20.00 cm3 (  0.68 Ounces)\n"
       "       Sprue/Runer Volume=    0.00 cm3 (  0.00 Ounces)\n"},
      {false,
       "   *Total VOlume..........=   20.80 cm3 (  0.70 Ounces)\n"
       "       *Part VOlume.......=   20.80 cm3 (  0.70 Ounces)\n"
       "       Sprue/Runer Volume=    0.00 cm3 (  0.00 Ounces)\n"},
  };
  for (const Case& c : cases) {
    JobFixture job;
    examplejob::writeBoxJob(job.base, c.outward);
    const auto r = job.run();
    ASSERT_EQ(r.exitStatus, 0) << r.out;
      EXPECT_NE(r.out.find("   Part Max. Extent= 10.00  cm\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.lines), std::string::npos) << r.out;
    // The frame before filling, one snapshot for each filling step before the last (a tenth
    // of 8 nodes is no node; the box fills in four steps) and the frame of the end of filling.
    EXPECT_EQ(job.read(".FFB2").size(), 74u + 5u * (4u + 12u * 8u));
  }
}

}  // namespace
