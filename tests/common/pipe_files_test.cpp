// The files of the channel network: the pipe-results codec, the channel-geometry records and
// the pipe section of the process-condition file.
#include <gtest/gtest.h>

#include <filesystem>

#include "channel_geometry.h"
#include "file_handle.h"
#include "pipe_results.h"
#include "pipe_section.h"
#include "test_support.h"

namespace {

using testsupport::readFile;
using testsupport::writeFile;

// Gives a complete row in which only the element number and the flow vary, so the layout test can
// search for the remaining columns as one constant text.
ChannelFlowResult row(int element, double flow) {
  return {element, flow, 2.5e4, 25.0, 4.18e7, 6.0e4, 1.0, 0.01};
}

TEST(PipeResultsFile, LayoutHasTheCountLineAndLeftAlignedRows) {
  std::vector<ChannelFlowResult> rows;
  // A thousand rows bring element numbers of one to four digits into one file. Only the last row
  // has zero flow, which makes its text differ from the others.
  for (int e = 1; e <= 1000; ++e) rows.push_back(row(e, e == 1000 ? 0.0f : 100.0f));
  const std::string text = sPipeResultsText(rows);
  // The count is right-aligned in five columns: 1000 gets one leading blank, and the single row at
  // the end of this test gets four.
  EXPECT_EQ(text.substr(0, 6), " 1000\n");
  EXPECT_NE(text.find("\n1    1.0000e+002  2.5000e+004  25.00   4.1800e+007  6.0000e+004  1.0000e+000  "
                      "1.0000e-002\n"),
            std::string::npos);
  // The element number is left-aligned in three columns and followed by two blanks, so numbers up
  // to 999 leave the flow column in the same place.
  EXPECT_NE(text.find("\n10   1.0000e+002  "), std::string::npos);
  EXPECT_NE(text.find("\n100  1.0000e+002  "), std::string::npos);
  EXPECT_NE(text.find("\n1000  0.0000e+000  "), std::string::npos);  // four digits widen the column
  EXPECT_EQ(sPipeResultsText({row(1, 1.0f)}).substr(0, 6), "    1\n");
}

TEST(PipeResultsFile, RoundTripsThroughItsReader) {
  testsupport::TempDir dir;
  const std::string path = dir.file("job.PI2");
  // The third flow has more digits than the file keeps: it is written as 1.2346e+001 and must read
  // back as 12.346, not as the value given here.
  std::vector<ChannelFlowResult> rows = {row(1, 100.0f), row(2, 0.0f), row(3, 12.345678f)};
  rows[1].coolantTemperature = 0.0f;
  ASSERT_TRUE(bWritePipeResults(path, rows));
  // The writer works through a temporary file with this suffix; after a successful write none may
  // remain beside the result.
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  PipeResultsFile read = readPipeResults(path, 3);
  ASSERT_EQ(read.status, PipeResultsStatus::Read);
  ASSERT_EQ(read.rows.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(read.rows[k].element, rows[k].element);
    EXPECT_EQ(read.rows[k].coolantTemperature, rows[k].coolantTemperature);
    EXPECT_EQ(read.rows[k].viscosity, rows[k].viscosity);
  }
  EXPECT_EQ(read.rows[0].flowRate, 100.0f);
  EXPECT_EQ(read.rows[2].flowRate, 12.346);  // five significant digits in the file
  // The count line is not trusted: the rows are counted.
  EXPECT_EQ(readPipeResults(path, 4).status, PipeResultsStatus::CountMismatch);
  // The rows found are reported even when they do not match the expected number, so a caller can
  // tell 3 found from 4 wanted.
  EXPECT_EQ(readPipeResults(path, 4).rowCount, 3);
  EXPECT_EQ(readPipeResults(dir.file("none.PI2"), 3).status, PipeResultsStatus::Absent);
  // A row numbered outside the channel file has no element.
  writeFile(path, "    2\n1    1.0e+002  0.0  25.00  1.0  1.0  1.0  1.0\n9    1.0e+002  0.0  25.00  1.0  1.0  1.0  1.0\n");
  // The file holds two rows, as expected, so the status is Read; but element 9 lies outside 1..2
  // and its row is dropped. The status therefore does not promise one stored row per channel
  // element.
  read = readPipeResults(path, 2);
  ASSERT_EQ(read.status, PipeResultsStatus::Read);
  ASSERT_EQ(read.rows.size(), 1u);
  EXPECT_EQ(read.rows[0].element, 1);
}

TEST(PipeResultsFile, FailedWriteKeepsTheOlderFile) {
  testsupport::TempDir dir;
  const std::string path = dir.file("job.PI2");
  writeFile(path, "old");
  // With no folder to hold it, the file cannot be opened, and the writer must answer false.
  EXPECT_FALSE(bWritePipeResults(dir.file("no/such/folder/job.PI2"), {row(1, 1.0f)}));
  std::filesystem::create_directory(path + ".part");  // the temporary cannot be created
  EXPECT_FALSE(bWritePipeResults(path, {row(1, 1.0f)}));
  EXPECT_EQ(readFile(path), "old");
}

TEST(ChannelGeometryFile, WriterAndRecordReadersAgree) {
  ChannelGeometry g;
  g.title = "two channels";
  // The header's counts are not set here. The values 2 and 3 read back below are the sizes of the
  // two vectors.
  g.header.diameterFactor = 0.1;
  g.header.coordinateFactor = 2.0;
  g.elements = {{1, 1, 2, 0, 8.0, 20, 25.0, 100.0}, {2, 2, 3, 0, 6.0, 22, 0.5, 0.0}};
  g.nodes = {{1, 0, 0, 0, 0}, {2, 1.5, -2, 3, 1}, {3, 4, 0, 0, 0}};
  testsupport::TempDir dir;
  writeFile(dir.file("c.CG2"), sChannelGeometryText(g));
  // One handle serves all the reads below. Each reader goes on where the one before stopped, so
  // they must be called in file order: title line, header, elements, nodes.
  FileHandle f(std::fopen(dir.file("c.CG2").c_str(), "r"));
  char line[128];
  ASSERT_NE(std::fgets(line, sizeof line, f.get()), nullptr);
  EXPECT_STREQ(line, "/* two channels */\n");
  ChannelGeometryHeader h;
  ASSERT_TRUE(bReadChannelHeader(f.get(), h));
  EXPECT_EQ(h.elementCount, 2);
  EXPECT_EQ(h.nodeCount, 3);
  EXPECT_DOUBLE_EQ(h.diameterFactor, 0.1);
  EXPECT_DOUBLE_EQ(h.coordinateFactor, 2.0);
  for (const ChannelElementRecord& want : g.elements) {
    ChannelElementRecord r;
    ASSERT_TRUE(bReadChannelElement(f.get(), r));
    EXPECT_EQ(r.number, want.number);
    EXPECT_EQ(r.node2, want.node2);
    EXPECT_EQ(r.type, want.type);
    EXPECT_DOUBLE_EQ(r.diameter, want.diameter);
    EXPECT_DOUBLE_EQ(r.real1, want.real1);
    EXPECT_DOUBLE_EQ(r.real2, want.real2);
  }
  for (const ChannelNodeRecord& want : g.nodes) {
    ChannelNodeRecord r;
    ASSERT_TRUE(bReadChannelNode(f.get(), r));
    EXPECT_EQ(r.number, want.number);
    EXPECT_DOUBLE_EQ(r.y, want.y);
    EXPECT_EQ(r.flag, want.flag);
  }
  // After the three nodes the file is at its end, and a further read must fail rather than deliver
  // a record.
  ChannelNodeRecord extra;
  EXPECT_FALSE(bReadChannelNode(f.get(), extra));
}

TEST(PipeSection, LinesReadBackAsWritten) {
  // The two pipes differ in control mode and in every value compared below, so a swapped or
  // repeated line would show.
  std::vector<PipeSpec> pipes = {{1, 3, 9, 0, 120.5, 25, 4.18e7, 6e4, 1, 0.01}, {2, 4, 8, 1, 0.2, 30, 1, 2, 3, 4}};
  testsupport::TempDir dir;
  writeFile(dir.file("p"), sPipeSectionText(pipes));
  FileHandle f(std::fopen(dir.file("p").c_str(), "r"));
  char line[128];
  ASSERT_NE(std::fgets(line, sizeof line, f.get()), nullptr);
  EXPECT_STREQ(line, "[Pipes_ProcessData]\n");
  // The count follows the section name and has to be read before the pipe lines, because all of
  // them share one file position.
  int count = 0;
  ASSERT_TRUE(bReadPipeCount(f.get(), count));
  EXPECT_EQ(count, 2);
  for (const PipeSpec& want : pipes) {
    PipeSpec p;
    ASSERT_TRUE(bReadPipeLine(f.get(), p));
    EXPECT_EQ(p.pipeNumber, want.pipeNumber);
    EXPECT_EQ(p.outletNode, want.outletNode);
    EXPECT_EQ(p.controlMode, want.controlMode);
    EXPECT_DOUBLE_EQ(p.controlValue, want.controlValue);
    EXPECT_DOUBLE_EQ(p.viscosity, want.viscosity);
  }
  PipeSpec none;
  // Two lines were announced and two were read; a third call finds no pipe and returns false.
  EXPECT_FALSE(bReadPipeLine(f.get(), none));
}

}  // namespace
