// The input stage of the surface cooling solver: the part file's mid-plane elements at their
// full thickness, the required channel file, the collected input errors and the settings that
// differ from the shell build.
#include <gtest/gtest.h>

#include <cstdio>

#include "channel_geometry.h"
#include "check/data_check.h"
#include "input/working_files.h"
#include "part_geometry_file.h"
#include "cool_job_fixture.h"

namespace {

using testsupport::replacedOnce;

PartElementRecord element(int n, int a, int b, int c, double thickness, int type) {
  PartElementRecord r;
  r.number = n;
  r.node1 = a;
  r.node2 = b;
  r.node3 = c;
  r.thickness = thickness;
  r.type = type;
  return r;
}

// Three triangles, a cold runner, a connector and a hot runner on six nodes; node 7 is held by
// nothing, node 8 by the connector only.
PartGeometry smallPart(double runnerThickness, double connectorThickness) {
  PartGeometry g;
  g.title = "/* small surface part */";
  g.nodes = {{1, 0, 0, 0, 0}, {2, 1, 0, 0, 0}, {3, 1, 1, 0, 0}, {4, 0, 1, 0, 0},
             {5, 0, 0, 1, 0}, {6, 0, 0, 2, 0}, {7, 5, 5, 5, 0}, {8, 2, 2, 0, 0}};
  g.elements = {element(1, 1, 2, 3, 0.2, 0), element(2, 1, 5, 0, runnerThickness, 0),
                element(3, 1, 3, 4, 0.3, 0), element(4, 2, 8, 0, connectorThickness, -1),
                element(5, 5, 6, 0, 0.5, 3), element(6, 2, 3, 4, 0.2, 0)};
  return g;
}

// Channel lines: a channel at 30 °C and 100 cm³/s, one at 0 °C, one of flow 0, a neutral line;
// node 6 is held by nothing.
ChannelGeometry smallNetwork(double firstDiameter) {
  ChannelGeometry g;
  g.title = "four channel lines";
  g.nodes = {{1, 0, 0, -1, 0}, {2, 1, 0, -1, 0}, {3, 2, 0, -1, 0}, {4, 3, 0, -1, 0}, {5, 4, 0, -1, 0}, {6, 9, 9, 9, 0}};
  g.elements = {{1, 1, 2, 0, firstDiameter, kChannelType, 30, 100},
                {2, 2, 3, 0, 0.6, kChannelType, 0, 100},
                {3, 3, 4, 0, 0.6, kNeutralChannelType, 30, 100},
                {4, 4, 5, 0, 0.6, kBaffleType, 30, 0}};
  return g;
}

void vInputAndSummary(CoolModel& m) {
  vReadWorkingFiles(m);
  vPrintElementSummary(m);
}

}  // namespace

// The part file's lines in the model: triangles at their full thickness, runners at half their
// diameter, the connector as a node pair; the summary's part and network lines; the equation
// bound counting every part line twice.
TEST(SurfaceInput, PartAndChannelLinesInTheModel) {
  CoolJob job(kSurfaceCoolVariant);
  PartGeometry part = smallPart(0.4, 0.0);
  part.nodes.resize(6);  // every node held
  part.elements[3].node2 = 3;
  job.write(".PG1", strPartGeometryText(part));
  ChannelGeometry net = smallNetwork(0.6);
  net.nodes.resize(5);
  job.write(".CG1", sChannelGeometryText(net));
  ASSERT_EQ(job.run(vInputAndSummary), 0) << job.console();
  const CoolModel& m = job.model;
  EXPECT_EQ(m.partTriangleCount + m.runnerCount, 5);
  EXPECT_EQ(m.connectorNodes[1], (std::array<int, 2>{2, 3}));
  EXPECT_EQ(m.elementSize[1], static_cast<double>(0.2f));
  EXPECT_EQ(m.elementSize[2], static_cast<double>(0.4f) * 0.5);
  EXPECT_EQ(m.elementSize[3], static_cast<double>(0.3f));
  EXPECT_EQ(m.elementFilePosition[4], 5);
  EXPECT_EQ(m.equationCapacity, 12 + 2 * 6 + 4);
  // Nodes in single precision, channel coolant as read where both values are set.
  const int first = iFirstChannelElement(m);
  EXPECT_FLOAT_EQ(m.elementFluidTemperature[first], static_cast<float>(30 + 273.15));
  EXPECT_FLOAT_EQ(m.channelCoolant[1].flowRate, 100.0f);
  EXPECT_EQ(m.elementFluidTemperature[first + 1], 0.0f);  // 0 °C: unset
  EXPECT_EQ(m.channelCoolant[2].flowRate, 0.0f);
  EXPECT_EQ(m.elementFluidTemperature[first + 2], 0.0f);  // flow 0: unset
  EXPECT_EQ(m.channelCoolant[3].flowRate, 0.0f);
  EXPECT_TRUE(job.printed("   Total elements                  =    10 \n"
                          "   Part surface elements           =     6 \n"
                          "     Triangular  elements          =     3 \n"
                          "     Cold Runner elements          =     1 \n"
                          "     Hot Runner  elements          =     1 \n"
                          "     Connector   elements          =     1 \n"
                          "   Cooling system elements         =     4 \n"
                          "     Channel  elements             =     2 \n"
                          "     Baffle   elements             =     1 \n"
                          "     Bubbler  elements             =     0 \n"
                          "     Neutral  elements             =     1 \n\n"))
      << job.console();
  // The default box: 5 box sizes (40 times the farthest node) either side of the centroid.
  const int corner = m.partNodeCount + m.channelNodeCount + 1;
  EXPECT_NEAR(m.nodeX[corner], static_cast<float>(m.centroid[0]) - 5 * static_cast<float>(m.mouldBoxSize), 1e-4);
  EXPECT_FALSE(job.printed("Thickness Correction"));
}

// The collected input errors, each with its text; the run stops after the mould box (status 1).
TEST(SurfaceInput, CollectedErrors) {
  struct Case {
    const char* name;
    double runner, connector, channelDiameter;
    bool isolatedNodes;
    std::vector<std::string> lines;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"connector of thickness 0 passes", 0.4, 0.0, 0.6, false, {}, {"D4016", "D5000", "D4013"}},
      {"runner of thickness 0 at line 2",
       0.0, 0.1, 0.6, false,
       {"\n !! Error D4016 !!  Part element #     2 has irrational thickness(or diameter)\n"}, {"D5000"}},
      {"channel of diameter 0 at line 1",
       0.4, 0.0, 0.0, false,
       {"\n !! Error D5000 !!  Channel element #     1 has an irrational diameter\n"}, {"D4016"}},
      {"a part node held by nothing, one held by the connector only, a channel node held by nothing",
       0.4, 0.0, 0.6, true,
       {"\n !! error D4013 !!  Node #     7 is an isolated node\n", "\n !! error D4013 !!  Node #     8 is an isolated node\n",
        "\n !! error D4013 !!  Node #     6 is an isolated node\n"},
       {"D4016", "Node #     1 "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoolJob job(kSurfaceCoolVariant);
    PartGeometry part = smallPart(c.runner, c.connector);
    ChannelGeometry net = smallNetwork(c.channelDiameter);
    if (!c.isolatedNodes) {
      part.nodes.resize(6);
      part.elements[3].node2 = 3;
      net.nodes.resize(5);
    }
    job.write(".PG1", strPartGeometryText(part));
    job.write(".CG1", sChannelGeometryText(net));
    const bool stops = !c.lines.empty();
    EXPECT_EQ(job.run(vReadWorkingFiles), stops ? 1 : 0);
    std::size_t at = 0;
    for (const std::string& line : c.lines) {
      const std::size_t found = job.console().find(line, at);
      EXPECT_NE(found, std::string::npos) << line << job.console();
      if (found != std::string::npos) at = found;
    }
    for (const std::string& text : c.absent) EXPECT_FALSE(job.printed(text)) << text;
  }
}

// Without ".CG1" the header pass stops on D1021 with a key wait.
TEST(SurfaceInput, ChannelFileIsRequired) {
  CoolJob job(kSurfaceCoolVariant);
  std::remove(job.path(".CG1").c_str());
  RunStop stop;
  bool stopped = false;
  try {
    vReadWorkingFiles(job.model);
  } catch (const RunStop& s) {
    stop = s;
    stopped = true;
  }
  ASSERT_TRUE(stopped);
  EXPECT_EQ(stop.status, 1);
  EXPECT_TRUE(stop.waitForKey);
  EXPECT_TRUE(job.printed("\n !! Error D1021 !!  Channel geometry file 'filename.CG1/CG2/CG3 not found \n"));
}

// Settings: no filling section is read; grid points 3..21 as read; 20000 channel elements D5007.
TEST(SurfaceInput, Settings) {
  {
    CoolJob job(kSurfaceCoolVariant);
    const std::string prc = testsupport::readFile(job.path(".PRC"));
    job.write(".PRC", replacedOnce(prc, "[Fhld_ProcessData]", "[Other_Data]"));
    ASSERT_EQ(job.run([](CoolModel& m) { vReadCoolProcessData(m); }), 0) << job.console();
  }
  for (int n : {2, 3, 21, 22}) {
    SCOPED_TRACE(n);
    CoolJob job(kSurfaceCoolVariant);
    job.write(".CPU", replacedOnce(testsupport::readFile(job.path(".CPU")), "= 34001  unit = 0  value = 21",
                                   "= 34001  unit = 0  value = " + std::to_string(n)));
    const bool valid = n >= 3 && n <= 21;
    EXPECT_EQ(job.run([](CoolModel& m) { vReadCoolComputeData(m); }), valid ? 0 : 1);
    if (valid) {
      EXPECT_EQ(job.model.compute.gridPoints, n);
    } else {
      EXPECT_TRUE(job.printed("Grid points through the thickness " + std::to_string(n) + " out of range: 3 ~ 21"));
    }
  }
  for (int count : {19999, 20000}) {
    CoolJob job(kSurfaceCoolVariant);
    job.model.channelElementCount = count;
    vPrepareProcessValues(job.model);
    EXPECT_EQ(job.model.inputErrorFlag, count == 20000 ? 1 : 0);
  }
}
