// Reading of the part-geometry and boundary-condition files: stored values, the thickness
// correction, the gate windows, the collected and immediate errors and the gate-flow head.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "mesh_fixture.h"
#include "input/mesh_input.h"
#include "model/model_allocation.h"

namespace {

TEST(GeometryInput, ScaledValuesRunnerTypeAndWallTemperature) {
  // Thickness factor 2, coordinate factor 10.
  MeshRun t(replaced(smallGeometry(), "3 5 1.0 1.0", "3 5 2.0 10.0"));
  ASSERT_FALSE(t.readInput());
  const MeshModel& m = t.run.mesh;
  EXPECT_EQ(m.elementCount, 3);
  EXPECT_EQ(m.partElementCount, 3);
  EXPECT_EQ(m.nodeCount, 5);
  EXPECT_EQ(m.runnerElementCount, 1);
  EXPECT_EQ(t.run.state.activeNodeCount, 5);
  EXPECT_EQ(t.run.state.activeElementCount, 3);
  EXPECT_DOUBLE_EQ(m.thickness[1], 0.4);
  EXPECT_DOUBLE_EQ(m.thickness[3], 1.0);
  EXPECT_DOUBLE_EQ(m.nodeX[4], 10.0);
  EXPECT_DOUBLE_EQ(m.nodeY[4], 10.0);
  EXPECT_DOUBLE_EQ(m.nodeX[5], -10.0);
  // The thick line element is a runner with its own wall temperature; triangles keep type 0.
  EXPECT_EQ(m.elementType[3], 2);
  EXPECT_EQ(m.elementType[1], 0);
  EXPECT_FLOAT_EQ(m.wallTemperatureA[3], 503.15f);
  EXPECT_FLOAT_EQ(m.wallTemperatureB[3], 503.15f);
  EXPECT_EQ(m.boundaryCode[5], 2);
  EXPECT_EQ(m.gateType[5], 2);
  EXPECT_EQ(t.run.state.inletGateCount, 1);
  EXPECT_EQ(m.thicknessCorrection, 1);
  // Element arrays hold 3E + 1 entries, node arrays N + 122.
  EXPECT_EQ(m.node1.size(), 10u);
  EXPECT_EQ(m.nodeX.size(), 127u);
  EXPECT_NE(t.report().find("\n # Thickness Correction=  1\n\n"), std::string::npos);
}

TEST(GeometryInput, LineElementTypeRules) {
  struct Case {
    const char* line;   // the runner's record
    int type;           // type after reading
    float wall;         // wall temperature A (K), 0 when not a type-2 element
  };
  const float mould = 323.15f;  // 50 °C of the example process conditions
  const std::vector<Case> cases = {
      {"3 5 1 0 0.5 0 0 0 1.0", 2, mould},        // no wall temperature: the mould's
      {"3 5 1 0 0.5 0 230 0 1.0", 2, 503.15f},
      {"3 5 1 0 0.5 -1 230 0 1.0", -1, 0.0f},     // a link stays a link
      {"3 5 1 0 0.0005 0 230 0 1.0", 0, 0.0f},    // too thin to carry melt
      {"3 5 1 0 0.5 3 230 0 1.0", 3, 0.0f},
      {"3 5 1 0 0.5 0 1e300 0 1.0", 2, FLT_MAX},   // held at the single-precision range
  };
  for (const Case& c : cases) {
    MeshRun t(replaced(smallGeometry(), "3 5 1 0 0.5 0 230 0 1.0", c.line));
    ASSERT_FALSE(t.readInput()) << c.line;
    EXPECT_EQ(t.run.mesh.elementType[3], c.type) << c.line;
    EXPECT_FLOAT_EQ(t.run.mesh.wallTemperatureA[3], c.wall) << c.line;
  }
}

TEST(GeometryInput, ThicknessCorrectionValue) {
  struct Case {
    const char* line;  // element 2's record
    int correction;    // thicknessCorrection of the mesh
    double file;       // fileThickness of element 2
    double ratio;      // thicknessRatio of element 2
  };
  const std::vector<Case> cases = {
      {"2 2 4 3 0.2 0 0 0 2.0", 1, 0.2, 0.5},
      {"2 2 4 3 0.2 0 0 0", 0, 0.0, 1.0},        // no value: no correction for the mesh
      {"2 2 4 3 0.2 0 0 0   \t", 0, 0.0, 1.0},   // trailing blanks are no value
      {"2 2 4 3 0.2 0 0 0 0", 1, 0.2, 1.0},      // 0 corrects nothing
      {"2 2 4 3 0.2 0 0 0 -3", 1, 0.2, 1.0},
      {"2 2 4 3 0 0 0 0 1.0", 0, 0.0, 1.0},      // no thickness to correct
  };
  for (const Case& c : cases) {
    MeshRun t(replaced(smallGeometry(), "2 2 4 3 0.2 0 0 0 1.0", c.line));
    ASSERT_FALSE(t.readInput()) << c.line;
    EXPECT_EQ(t.run.mesh.thicknessCorrection, c.correction) << c.line;
    EXPECT_DOUBLE_EQ(t.run.mesh.fileThickness[2], c.file) << c.line;
    EXPECT_DOUBLE_EQ(t.run.mesh.thicknessRatio[2], c.ratio) << c.line;
  }
}

// Every line end as CR LF, and blanks before some of them.
std::string crlf(const std::string& text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (c == '\n') {
      out += blank ? "  \r\n" : "\r\n";
      blank = !blank;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

TEST(GeometryInput, CrlfCopyReadsAsItsOriginal) {
  const std::string without = replaced(smallGeometry(), "2 2 4 3 0.2 0 0 0 1.0", "2 2 4 3 0.2 0 0 0");
  for (const std::string& geometry : {smallGeometry(), without}) {
    MeshRun lf(geometry);
    MeshRun dos(crlf(geometry), crlf(smallBoundary()));
    ASSERT_FALSE(lf.readInput());
    ASSERT_FALSE(dos.readInput());
    const MeshModel& a = lf.run.mesh;
    const MeshModel& b = dos.run.mesh;
    EXPECT_EQ(a.thicknessCorrection, b.thicknessCorrection);
    EXPECT_EQ(a.thicknessRatio, b.thicknessRatio);
    EXPECT_EQ(a.fileThickness, b.fileThickness);
    EXPECT_EQ(a.elementType, b.elementType);
    EXPECT_EQ(a.nodeX, b.nodeX);
    EXPECT_EQ(a.gateNodeCode, b.gateNodeCode);
    EXPECT_EQ(a.gateWindowEnd1, b.gateWindowEnd1);
  }
}

TEST(GeometryInput, GateWindowsMustCoverTheFill) {
  struct Case {
    std::string gates;
    int twoMaterial;
    bool stops;
  };
  const std::vector<Case> cases = {
      {"5 2 0 0 100 0 0 0\n", 0, false},
      {"5 2 0 0 60 0 0 0\n4 2 0 60 100 0 0 0\n", 0, false},
      {"5 2 0 0 50 0 0 0\n4 2 0 60 100 0 0 0\n", 0, true},
      {"5 2 0 -20 130 0 0 0\n", 0, false},          // held at 0..100 %
      {"5 2 0 -1e12 1e12 0 0 0\n", 0, false},       // held as reals first, not wrapped
      {"5 2 0 50 40 0 100 0\n", 0, true},           // an empty first window
      {"5 2 0 50 40 0 100 0\n", 1, false},          // the second window counts with two materials
      {"5 2 0 0 100 0 50 0\n", 1, false},
      {"5 1 0 0 100 0 0 0\n4 2 0 0 100 0 0 0\n", 0, false},  // a code-1 gate marks nothing
  };
  for (const Case& c : cases) {
    MeshRun t(smallGeometry(), smallBoundary(c.gates));
    const bool stopped = t.readInput([&](FillRun& r) { r.process.twoMaterial = c.twoMaterial; });
    EXPECT_EQ(stopped, c.stops) << c.gates;
    EXPECT_EQ(t.consoleText().find("D4019") != std::string::npos, c.stops) << c.gates;
  }
}

TEST(GeometryInput, StopsAtOnce) {
  struct Case {
    std::string geometry;
    std::string boundary;
    std::string text;  // the message
  };
  const std::string g = smallGeometry();
  const std::vector<Case> cases = {
      {g, smallBoundary("5 1 0 0 100 0 0 0\n"), "\n !! Error D4001 !!  No inlet gate is specified\n"},
      {g, "[Other]\n5 2 0 0 100 0 100 0\n", "\n !! Error D4001 !!  No inlet gate is specified\n"},
      {g, smallBoundary("6 2 0 0 100 0 100 0\n"),
       "Gate node #     6 of the boundary condition file is not a part node (1 ~ 5)\n"},
      {g, smallBoundary("0 2 0 0 100 0 100 0\n"), "Gate node #     0 of the boundary condition"},
      {g, smallBoundary("5 2 0 0 100 0 100 0\n", "[Gate_Flow_Rate_Info]\n2\n5\n200\n"),
       "Gate flow-rate node #   200 of the boundary condition file is not a part node (1 ~ 5)\n"},
      {replaced(g, "5 -1 0 0 0\n", "6 -1 0 0 0\n"), smallBoundary(), "\n !! Error D4009 !!  Total node number of Part inconsistent \n"},
      {replaced(g, "3 5 1.0 1.0", "0 5 1.0 1.0"), smallBoundary(), "\n !! Error D4002 !!  No. of part elements must be above 0 \n"},
      {replaced(g, "3 5 1.0 1.0", "3 0 1.0 1.0"), smallBoundary(), "\n !! Error D4003 !!  No. of part nodes must be above 0 \n"},
      // A header number beyond the int range or not finite: the header cannot be read.
      {replaced(g, "3 5 1.0 1.0", "3 2147483648 1.0 1.0"), smallBoundary(),
       "\n !! Error !!  The header of the part geometry file cannot be read\n"},
      {replaced(g, "3 5 1.0 1.0", "3 5 nan 1.0"), smallBoundary(), "The header of the part geometry file cannot be read"},
      {replaced(g, "3 5 1.0 1.0", "3 5 1.0 1e999"), smallBoundary(), "The header of the part geometry file cannot be read"},
      // Gate and monitor numbers are read strictly too; the message names the file and record.
      {g, smallBoundary("5 2 0 0 100 0 100 0\n4 2 0 0 inf 0 100 0\n"),
       "\n !! Error !!  Gate record 2 of the boundary condition file '"},
      {g, smallBoundary("5 2 0 0 100 0 100 nan\n"), "Gate record 1 of the boundary condition file '"},
      {g, smallBoundary("4294967301 2 0 0 100 0 100 0\n"), "Gate record 1 of the boundary condition file '"},
      {g, smallBoundary("5 2 0 0 100 0 100 0\n", "[Gate_Flow_Rate_Info]\n2147483648\n5\n"),
       "\n !! Error !!  The gate flow-rate nodes of the boundary condition file '"},
      {g, smallBoundary("5 2 0 0 100 0 100 0\n", "[Gate_Flow_Rate_Info]\n2\n5\n4294967297\n"),
       "The gate flow-rate nodes of the boundary condition file '"},
      {replaced(g, "2 2 4 3 0.2", "2 2 9 3 0.2"), smallBoundary(),
       "\n !! error D4012 !!  Elm. #     2 has error node(#     9), not in node coord.\n"},
      {replaced(g, "3 5 1 0 0.5", "3 -5 1 0 0.5"), smallBoundary(), "has error node(#    -5)"},
  };
  for (const Case& c : cases) {
    MeshRun t(c.geometry, c.boundary);
    EXPECT_TRUE(t.readInput()) << c.text;
    EXPECT_NE(t.consoleText().find(c.text), std::string::npos) << t.consoleText();
  }
}

// An element record that is missing or cannot be read is not continuous: it is named with its
// file, then D4006 with its position and D4007 are collected, and the run stops after the
// gates; a node record that is missing or cannot be read gives D4009 after the gates. The same
// in both builds (an unread record raises no D4016 in the surface build).
TEST(GeometryInput, RecordsNotReadAreCodedAndStopAfterTheGates) {
  struct Case {
    const char* from;
    const char* to;
    std::string expected;  // console from the first error on
  };
  const std::string elementTwo =
      "\n !! Error D4006 !!  Elm. #     2 of Part not continuous\n"
      "\n !! Error D4007 !!  Total elm. of Part number inconsistent \n";
  const std::string nodeEnd = "\n !! Error D4009 !!  Total node number of Part inconsistent \n";
  const Case cases[] = {
      {"2 2 4 3 0.2 0 0 0 1.0", "2 2 4 3 0.2 0 0 x", "Element record 2 of the part geometry file '%s' cannot be read\n" + elementTwo},
      {"2 2 4 3 0.2 0 0 0 1.0", "2 2 4 3 nan 0 0 0 1.0", "Element record 2 of the part geometry file '%s' cannot be read\n" + elementTwo},
      {"2 2 4 3 0.2 0 0 0 1.0", "2 2 4 3 0.2 0 1e400 0 1.0", "Element record 2 of the part geometry file '%s' cannot be read\n" + elementTwo},
      {"2 2 4 3 0.2 0 0 0 1.0", "2 2 4 3 0.2 0 0 0 -inf", "Element record 2 of the part geometry file '%s' cannot be read\n" + elementTwo},
      // Not wrapped to node 5 (4294967301 = 2^32 + 5).
      {"2 2 4 3 0.2 0 0 0 1.0", "2 4294967301 4 3 0.2 0 0 0 1.0", "Element record 2 of the part geometry file '%s' cannot be read\n" + elementTwo},
      {"3 0 1 0 0\n", "3 0 nan 0 0\n", "Node record 3 of the part geometry file '%s' cannot be read\n" + nodeEnd},
      {"3 0 1 0 0\n", "3 0 1 0 2147483648\n", "Node record 3 of the part geometry file '%s' cannot be read\n" + nodeEnd},
      // Finite in the file, beyond the double range once scaled by the factor (here 1e10).
      {"3 0 1 0 0\n", "3 0 1e300 0 0\n", "Node record 3 of the part geometry file '%s' cannot be read\n" + nodeEnd},
      {"2 2 4 3 0.2 0 0 0 1.0", "2 2 4 3 1e300 0 0 0 1.0", "Element record 2 of the part geometry file '%s' cannot be read\n" + elementTwo},
      {"5 -1 0 0 0\n", "", "The part geometry file '%s' ends before node record 5\n" + nodeEnd},
  };
  for (const FillVariant& variant : {kShellVariant, kSurfaceVariant}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(variant.modelWord) + ": " + c.to);
      MeshRun t(replaced(replaced(smallGeometry(), "3 5 1.0 1.0", "3 5 1e10 1e10"), c.from, c.to));
      t.run.variant = variant;
      EXPECT_TRUE(t.readInput());
      const std::string console = t.consoleText();
      char expected[1024];
      std::snprintf(expected, sizeof expected, ("\n !! Error !!  " + c.expected).c_str(),
                    t.run.settings.geometryPath.c_str());
      ASSERT_NE(console.find("\n !! Error"), std::string::npos) << console;
      EXPECT_EQ(console.substr(console.find("\n !! Error")), expected);
      // The gates were read before the stop.
      EXPECT_EQ(t.run.state.inletGateCount, 1);
      EXPECT_EQ(t.run.mesh.boundaryCode[5], 2);
      EXPECT_EQ(t.run.mesh.partElementCount, 0);
    }
  }
}

// Header counts the rest of the file cannot hold (each number of a record takes two bytes at
// least) give the totals' codes and stop before any array is sized.
TEST(GeometryInput, HeaderCountsBeyondTheFileStopBeforeSizing) {
  // A file of about 1 MB claiming 1e6 elements and nodes.
  std::string big = replaced(smallGeometry(), "3 5 1.0 1.0", "1000000 1000000 1.0 1.0");
  big += std::string(1 << 20, ' ');
  struct Case {
    std::string geometry;
    std::string expected;
  };
  const std::string g = smallGeometry();
  const Case cases[] = {
      {replaced(g, "3 5 1.0 1.0", "3 500000000 1.0 1.0"),
       "\n !! Error !!  The part geometry file '%s' cannot hold the 3 elements and 500000000 nodes of its header\n"
       "\n !! Error D4009 !!  Total node number of Part inconsistent \n"},
      {replaced(g, "3 5 1.0 1.0", "2000 5 1.0 1.0"),
       "\n !! Error !!  The part geometry file '%s' cannot hold the 2000 elements and 5 nodes of its header\n"
       "\n !! Error D4007 !!  Total elm. of Part number inconsistent \n"
       "\n !! Error D4009 !!  Total node number of Part inconsistent \n"},
      {big,
       "\n !! Error !!  The part geometry file '%s' cannot hold the 1000000 elements and 1000000 nodes of its header\n"
       "\n !! Error D4007 !!  Total elm. of Part number inconsistent \n"
       "\n !! Error D4009 !!  Total node number of Part inconsistent \n"},
  };
  for (const Case& c : cases) {
    MeshRun t(c.geometry);
    EXPECT_TRUE(t.readInput());
    const std::string path = t.run.settings.geometryPath;
    char expected[1024];
    std::snprintf(expected, sizeof expected, c.expected.c_str(), path.c_str());
    const std::string console = t.consoleText();
    ASSERT_NE(console.find("\n !! Error"), std::string::npos) << console;
    EXPECT_EQ(console.substr(console.find("\n !! Error")), expected);
    EXPECT_TRUE(t.run.mesh.node1.empty());
    EXPECT_TRUE(t.run.mesh.nodeX.empty());
  }
}

TEST(GeometryInput, DiscontinuousNumbersAreCollectedUntilTheGatesAreRead) {
  // Elements numbered 1, 2, 4, 3 and a node numbered 7 in place of 4: every message, one
  // key for the node, and the stop comes after the gate checks.
  std::string g = replaced(smallGeometry(), "3 5 1 0 0.5", "4 5 1 0 0.5");
  g = replaced(g, "4 1 1 0 0\n", "7 1 1 0 0\n");
  g = replaced(g, "3 5 1.0 1.0\n", "4 5 1.0 1.0\n") ;
  g = replaced(g, "1 0 0 0 0\n", "3 2 4 0 0.5 0 0 0 1.0\n1 0 0 0 0\n");
  MeshRun t(g);
  int keys = 0;
  t.run.platform.readKey = [&] { ++keys; return 'x'; };
  EXPECT_TRUE(t.readInput());
  const std::string console = t.consoleText();
  const std::string expected =
      "\n !! Error D4006 !!  Elm. #     4 of Part not continuous\n"
      "\n !! Error D4006 !!  Elm. #     3 of Part not continuous\n"
      "\n !! Error D4007 !!  Total elm. of Part number inconsistent \n"
      "\n !! Error D4008 !!  Node #     7 of Part not continuous\n";
  EXPECT_NE(console.find(expected), std::string::npos) << console;
  EXPECT_EQ(keys, 1);
  // The continuous-node count is short by one: the node error ends the reading with D4009.
  EXPECT_NE(console.find("D4009"), std::string::npos);
  EXPECT_EQ(t.run.settings.inputErrorFlag, 1);
}

TEST(GeometryInput, CollectedErrorsStopAfterTheGates) {
  // Only element numbers out of order: the gates are read, then the collected errors stop.
  MeshRun t(replaced(replaced(smallGeometry(), "1 1 2 3 0.2", "2 1 2 3 0.2"), "2 2 4 3 0.2", "1 2 4 3 0.2"));
  EXPECT_TRUE(t.readInput());
  EXPECT_EQ(t.run.state.inletGateCount, 1);
  EXPECT_EQ(t.run.mesh.boundaryCode[5], 2);
  EXPECT_EQ(t.run.mesh.partElementCount, 0);  // never reached
  EXPECT_FALSE(testsupport::fileExists(t.run.settings.gateFlowPath));
}

TEST(GeometryInput, GateFlowHeadAndMonitorSections) {
  // The later section replaces the earlier one; [EOF] may be missing at the file's end.
  MeshRun t(smallGeometry(),
            "[Gate_Flow_Rate_Info]\n1\n2\n[Gate_Info]\n5 2 0 0 100 0 100 0\n1 1 0 0 100 0 0 0\n"
            "\n[EOF]\n[Gate_Flow_Rate_Info]\n3\n5\n1\n4\n");
  ASSERT_FALSE(t.readInput());
  EXPECT_EQ(t.run.mesh.monitorNodeCount, 3);
  EXPECT_EQ(testsupport::readFile(t.run.settings.gateFlowPath), "3\n5   1   4   \n");
  EXPECT_EQ(t.run.mesh.gateCode1Count, 1);
  EXPECT_EQ(t.run.mesh.gateType[1], 1);
  EXPECT_EQ(t.run.mesh.gateWindowEnd1[1], 100);

  MeshRun none;  // without monitor nodes no gate-flow file is made
  ASSERT_FALSE(none.readInput());
  EXPECT_FALSE(testsupport::fileExists(none.run.settings.gateFlowPath));
}

TEST(GeometryInput, MissingGeometryRetriesThenStops) {
  MeshRun t;
  std::remove((t.run.settings.baseName + ".PG2").c_str());
  EXPECT_TRUE(t.readInput());
  EXPECT_EQ(std::count(t.pauses.begin(), t.pauses.end(), 1000), 9);
  EXPECT_NE(t.consoleText().find("\n !! Error D1020 !!  Part geometry file 'filename.PG1/PG2/PG3 not found \n"),
            std::string::npos);
}

TEST(GeometryInput, SummaryAndGateNumbers) {
  // Node 2 carries code 1 in the geometry file, nodes 5 and 3 are inlets: the summary lists
  // every code above 0, the numbering counts codes above 1 in node order.
  MeshRun t(replaced(smallGeometry(), "2 1 0 0 0\n", "2 1 0 0 1\n"),
            smallBoundary("5 2 0 0 100 0 100 0\n3 4 0 0 100 0 100 0\n"));
  ASSERT_FALSE(t.readInput());
  vPrintModelSummary(t.run);
  vNumberGateNodes(t.run);
  EXPECT_NE(t.consoleText().find("\n   No. of Nodes...................= 5\n"
                                 "   Input Gate No. ................= 2\n"
                                 "   Input Gate No. ................= 3\n"
                                 "   Input Gate No. ................= 5\n"
                                 "   No. of Elements................= 3\n"
                                 "       No. of Part Elements.......= 2\n"
                                 "       No. of Sprue/Runer Elements= 1\n"
                                 "   Thickness  Factor..............= 1.00\n"
                                 "   Coordinate Factor..............= 1.00\n"),
            std::string::npos);
  const std::vector<int>& g = t.run.mesh.gateNumber;
  EXPECT_EQ(std::vector<int>(g.begin() + 1, g.begin() + 6), (std::vector<int>{0, 0, 1, 0, 2}));
}

}  // namespace
