/*
 * Checks the fill snapshot file byte by byte on a mesh of one triangle, small enough to work out
 * the expected contents by hand. SnapshotRun puts the file and the console into a temporary folder
 * and counts the pauses asked for. The tests call the writers in the order header, first frame,
 * steps, then read the file back. The header takes 74 bytes and a frame 40, which fixes the
 * offsets used below.
 */
#include "results/fill_snapshot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "mesh_fixture.h"
#include "test_support.h"

namespace {

using testsupport::readFile;

// Puts the lowest byte first on any host, whereas floatAt and intAt read in host order, so the two
// agree on a little-endian machine.
std::string int32(std::int32_t v) {
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  return std::string(reinterpret_cast<const char*>(b), 4);
}

std::string float32(float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  return int32(static_cast<std::int32_t>(bits));
}

float floatAt(const std::string& bytes, size_t offset) {
  float v;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

std::int32_t intAt(const std::string& bytes, size_t offset) {
  std::int32_t v;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

// Three nodes in one triangle; the snapshot file and the console in a temporary folder.
struct SnapshotRun {
  // Stands first because consolePath is built from it; it is also destroyed last, after the
  // destructor has closed the console file.
  testsupport::TempDir dir;
  FillRun run;
  std::string consolePath = dir.file("console.txt");
  int sleeps = 0;

  SnapshotRun() {
    MeshBuilder b;
    b.node(0, 0, 0);
    b.node(1, 0, 0);
    b.node(0, 1, 0);
    b.triangle(1, 2, 3);
    b.vBuild(run);
    run.settings.snapshotPath = dir.file("part.FFB2");
    run.settings.reportPath = dir.file("part.KD2");
    run.settings.console = std::fopen(consolePath.c_str(), "w");
    // Counts the pauses instead of waiting. The lambda holds this object's address, so a
    // SnapshotRun must stay where it was made.
    run.platform.sleepMs = [this](int ms) {
      EXPECT_EQ(ms, 50);
      ++sleeps;
    };
    run.process.meltTemperature[1] = 503.15;
    run.process.mouldTemperature = 323.0;
  }
  ~SnapshotRun() { std::fclose(run.settings.console); }
  std::string file() const { return readFile(run.settings.snapshotPath); }
  std::string console() const {
    std::fflush(run.settings.console);
    return readFile(consolePath);
  }
};

TEST(FillSnapshot, HeaderAndFirstFrameBytes) {
  SnapshotRun s;
  vWriteSnapshotHeader(s.run);
  // Five integers make 20 bytes, and three item records of 4 + 4 + 4 + 2 + 4 = 18 bytes add 54.
  EXPECT_EQ(s.file().size(), 74u);
  vWriteSnapshotFirstFrame(s.run);
  std::string expected = int32(2009) + int32(1) + int32(3) + int32(3) + int32(1);
  for (int code : {21001, 21002, 21005}) expected += int32(code) + int32(1) + int32(3) + "\x01\x01" + int32(0);
  expected += float32(0.0f);
  for (int i = 0; i < 6; ++i) expected += float32(0.0f);
  for (int i = 0; i < 3; ++i) expected += float32(230.0f);  // 503.15 K in °C
  EXPECT_EQ(s.file(), expected);
  EXPECT_EQ(s.file().size(), 74u + 4u + 12u * 3u);
}

TEST(FillSnapshot, StepWritesFillTimesPressuresAndTemperatures) {
  SnapshotRun s;
  vWriteSnapshotHeader(s.run);
  vWriteSnapshotFirstFrame(s.run);
  SolutionFields& f = s.run.fields;
  f.nodeFillTime[1] = 0.0f;    // not filled
  f.nodeFillTime[2] = 0.5f;
  f.nodeFillTime[3] = 1e-21f;  // below the filled threshold
  // Pressures are stored by equation: node 1 reads pressure[2], 5e7 dyn/cm² or 5 MPa, and node 3
  // reads pressure[1], 3 MPa. A lookup by node number would swap values and fail.
  f.equationIndex[1] = 2;
  f.equationIndex[2] = 0;      // not numbered: the pressure sentinel
  f.equationIndex[3] = 1;
  f.pressure[0] = 1e-10;
  f.pressure[1] = 3e7;
  f.pressure[2] = 5e7;
  f.bulkTemperature[1] = 500.0f;
  f.bulkTemperature[2] = 273.0f;  // not computed: the mould temperature
  f.bulkTemperature[3] = 0.0f;
  s.run.history.snapshotCount = 0;
  vWriteSnapshotStep(s.run);

  const std::string bytes = s.file();
  ASSERT_EQ(bytes.size(), 74u + 2u * (4u + 36u));
  EXPECT_EQ(intAt(bytes, 4), 2);
  // Skips the header and the first frame; within the frame the percentage is at 0, the fill times
  // at 4, the pressures at 16 and the temperatures at 28.
  const size_t frame = 74 + 40;
  EXPECT_EQ(floatAt(bytes, frame), 10.0f);
  const float fillTimes[] = {-0.001f, 0.5f, -0.001f};
  const float pressuresMPa[] = {5.0f, 1e-17f, 3.0f};
  // A step takes off 273, so 500 K gives 227 and the 323 K mould gives 50, while the first frame's
  // 503.15 K became 230 with 273.15.
  const float temperatures[] = {227.0f, 50.0f, 50.0f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(floatAt(bytes, frame + 4 + 4 * i), fillTimes[i]) << i;
    EXPECT_FLOAT_EQ(floatAt(bytes, frame + 16 + 4 * i), pressuresMPa[i]) << i;
    EXPECT_EQ(floatAt(bytes, frame + 28 + 4 * i), temperatures[i]) << i;
  }
  // The replaced temperatures stay in the field.
  EXPECT_EQ(f.bulkTemperature[1], 500.0f);
  EXPECT_EQ(f.bulkTemperature[2], 323.0f);
  EXPECT_EQ(f.bulkTemperature[3], 323.0f);
  EXPECT_EQ(s.sleeps, 1);  // the pause after the open
}

TEST(FillSnapshot, ElevenFramesFromZeroToHundredPercent) {
  SnapshotRun s;
  vWriteSnapshotHeader(s.run);
  vWriteSnapshotFirstFrame(s.run);
  for (int c = 0; c <= 10; ++c) {  // counter 10 (end of fill) writes nothing more
    s.run.history.snapshotCount = c;
    vWriteSnapshotStep(s.run);
  }
  const std::string bytes = s.file();
  // Counter 0 appends the 10 % frame and counter 9 the 100 % frame; with the first frame at 0 %
  // that makes 11.
  ASSERT_EQ(bytes.size(), 74u + 11u * 40u);
  EXPECT_EQ(intAt(bytes, 4), 11);
  for (int k = 0; k < 11; ++k) EXPECT_EQ(floatAt(bytes, 74 + 40 * k), 10.0f * k) << "frame " << k + 1;
}

TEST(FillSnapshot, AFileThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
  {
    SnapshotRun s;
    s.run.settings.snapshotPath = s.dir.file("no-such-folder/part.FFB2");
    vWriteSnapshotHeader(s.run);
    vWriteSnapshotFirstFrame(s.run);
    vWriteSnapshotStep(s.run);
    EXPECT_FALSE(testsupport::fileExists(s.run.settings.snapshotPath));
    EXPECT_EQ(s.sleeps, 0);
    EXPECT_NE(s.console().find("fill snapshot file '" + s.run.settings.snapshotPath + "' cannot be created"),
              std::string::npos);
  }
  {
    // The file vanished after the first frame: the step waits a bounded time (through the
    // sleep double), reports, and later steps write nothing.
    SnapshotRun s;
    vWriteSnapshotHeader(s.run);
    vWriteSnapshotFirstFrame(s.run);
    std::remove(s.run.settings.snapshotPath.c_str());
    vWriteSnapshotStep(s.run);
    // The pauses lie between the attempts, so there is one fewer.
    EXPECT_EQ(s.sleeps, kSnapshotOpenAttempts - 1);
    EXPECT_NE(s.console().find("cannot be opened"), std::string::npos);
    s.sleeps = 0;
    // Counter 1 would normally append a frame, so the silence comes from the earlier failure and
    // not from the end of the range.
    s.run.history.snapshotCount = 1;
    vWriteSnapshotStep(s.run);
    EXPECT_EQ(s.sleeps, 0);
    EXPECT_FALSE(testsupport::fileExists(s.run.settings.snapshotPath));
  }
}

}  // namespace
