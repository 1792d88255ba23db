// The data and mesh checks: the settings table, duplicated elements with the repair dialogue,
// coincident and isolated nodes, and the aspect-ratio counts.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "input_fixture.h"
#include "model/mesh_checks.h"
#include "model/model_allocation.h"

namespace {

using Point = std::array<double, 3>;
using Nodes = std::array<int, 3>;

// A model built in memory: node positions, element nodes (node 3 0 for a line element),
// thickness 0.2 for triangles and 0.5 for line elements.
void vSetMesh(FillRun& run, const std::vector<Point>& points, const std::vector<Nodes>& elements) {
  // The node and element arrays are indexed from 1, so entry i of the test's vectors lands in slot
  // i + 1. The counts and both factors go in before vAllocateMeshArrays, which is handed only the
  // run, and the arrays are filled after it.
  MeshModel& m = run.mesh;
  m.nodeCount = static_cast<int>(points.size());
  m.elementCount = m.partElementCount = static_cast<int>(elements.size());
  m.thicknessFactor = m.coordinateFactor = 1.0;
  vAllocateMeshArrays(run);
  for (size_t i = 0; i < points.size(); ++i) {
    m.nodeX[i + 1] = points[i][0];
    m.nodeY[i + 1] = points[i][1];
    m.nodeZ[i + 1] = points[i][2];
  }
  for (size_t e = 0; e < elements.size(); ++e) {
    m.node1[e + 1] = elements[e][0];
    m.node2[e + 1] = elements[e][1];
    m.node3[e + 1] = elements[e][2];
    // A third node of 0 is what marks a line element, here and in the checks. The 0.2 and 0.5 are
    // in-memory values; a file written with thicknessFactor 2 shows them as 0.1 and 0.25.
    m.thickness[e + 1] = elements[e][2] == 0 ? 0.5 : 0.2;
    m.thicknessRatio[e + 1] = 1.0;
  }
  // The active counts start equal to the mesh counts. Removing duplicates has to lower
  // activeElementCount together with elementCount and partElementCount, and a test below compares
  // all three.
  run.state.activeNodeCount = m.nodeCount;
  run.state.activeElementCount = m.elementCount;
}

// Settings that pass every test of the data-structure check.
void vSoundSettings(FillRun& run) {
  ProcessConditions& p = run.process;
  p.fillTime = 1.0;
  // Slot 0 is padding. Slots 1 and 2 are the primary and secondary melt, and each has its own
  // message (D2018, D2019) when it is not above zero.
  p.meltTemperature = {0.0, 503.15, 503.15};
  p.maxInjectionPressure = 1e9;
  p.maxFlowRate = 100.0;
  // The field is a fraction although the message speaks of 0 to 100: 0.99 passes and 1.5 is
  // rejected. With ramSpeedMode 0 it would have to be 0, so the two settings must be changed
  // together.
  p.switchOverFraction = 0.99;
  p.ramSpeedMode = 1;
  // The count says how many slots from 1 on are examined, so the stroke and speed vectors need
  // count + 1 entries. A case that raises the count to 3 also replaces both vectors.
  p.ramSpeedCount = 2;
  p.ramStroke = {0.0, 0.0, 1.0};
  p.ramSpeed = {0.0, 1.0, 1.0};
  p.pressureProfileMode = 1;
  p.pressureProfileCount = 1;
  p.profileTime = {0.0, 1.0};
  p.profilePressure = {0.0, 0.8};
  p.holdingTime = 2.0;
  p.totalPackingTime = 5.0;
  // Both layer fields lead to the same C1001 message: a layerCount of 0 raises it, and so does a
  // halfLayerMode of 17 with the layer count still at 20.
  run.compute.layerCount = 20;
  run.compute.halfLayerMode = 1;
  run.state.inletGateCount = 1;
  // Only the counts are set and no node or element is filled in, which is enough for the table
  // because its geometry cases test just counts and factors.
  run.mesh.elementCount = run.mesh.nodeCount = 3;
  run.mesh.thicknessFactor = run.mesh.coordinateFactor = 1.0;
}

// The heading is printed even when nothing is wrong, so a sound case expects exactly this text and
// nothing after it.
const char* const kHead = "\n # Check data structure: geometry, parameter ......\n\n";

// Each case starts from a new run with sound settings and spoils a few of them. The whole console
// text is compared, so a message that is missing, extra or out of order fails the case. Several
// messages in one case show that the check goes through all its tests before it stops.
TEST(MeshChecks, DataStructureTable) {
  struct Case {
    std::function<void(FillRun&)> change;
    std::string messages;  // everything after the heading, in order
  };
  const std::vector<Case> cases = {
      {[](FillRun&) {}, ""},
      {[](FillRun& r) { r.process.ramSpeedMode = 0; r.process.switchOverFraction = 0.5; },
       "\n !! Error D2002 !!  At the beginning use Pres. control, F/P switch point must be 0.\n"},
      {[](FillRun& r) { r.process.ramSpeedMode = 0; r.process.pressureProfileMode = 0; },
       "\n !! Error D2001 !!  Both Flow-rate and Pres. cntrol are not used.\n"
       "\n !! Error D2002 !!  At the beginning use Pres. control, F/P switch point must be 0.\n"},
      {[](FillRun& r) { r.process.packingRequested = 2; r.process.maxInjectionPressure = 0; r.process.maxFlowRate = -1; },
       "\n !! Error D2003 !!  Post-fill exist parameter error(must be 0 or 1).\n"
       "\n !! Error D2004 !!  Max. inject pres. below 0.\n"
       "\n !! Error D2005 !!  Max. inject flow-rate below 0.\n"},
      {[](FillRun& r) { r.process.switchOverFraction = 1.5; r.process.ramSpeedMode = 3; r.process.fillTime = 0; },
       "\n !! Error D2006 !!  Fill-Pack switch parameter error(must be between 0. to 100.).\n"
       "\n !! Error D2007 !!  Ram-speed control parameter error(must be 1, 2 or 0).\n"
       "\n !! Error D2008 !!  Filling time below 0.\n"},
      {[](FillRun& r) { r.process.ramSpeedCount = 0; r.process.pressureProfileCount = 0; },
       "\n !! Error D2009 !!  Profile for ram-speed control below 0.\n"
       "\n !! Error D2014 !!  Profile for pres. control below 0.\n"},
      // Strokes -1, 50, 120: two points outside 0..100.
      {[](FillRun& r) { r.process.ramSpeedCount = 3; r.process.ramStroke = {0, -1, 50, 120}; r.process.ramSpeed = {0, 1, 1, 101}; },
       "\n !! Error D2010 !!  Range of seq. pt. for ram-speed control error(must be betw. 0. to 100.)\n"
       "\n !! Error D2010 !!  Range of seq. pt. for ram-speed control error(must be betw. 0. to 100.)\n"
       "\n !! Error D2011 !!  Range of seq. profile for ram-speed control error(must be betw. 0. to 100.)\n"},
      {[](FillRun& r) { r.process.pressureProfileMode = -1; r.process.holdingTime = 0; r.process.profileTime = {0, -2}; r.process.profilePressure = {0, 200}; },
       "\n !! Error D2012 !!  Pack/hold profile specify parameter error(must be 1, 2 or 0).\n"
       "\n !! Error D2013 !!  Pack holding-time below 0.\n"
       "\n !! Error D2015 !!  Range of seq. pt. for pres. control error(must be betw. 0. to 100.)\n"
       "\n !! Error D2016 !!  Range of seq. profile for pres. control error(must be betw. 0. to 100.)\n"},
      {[](FillRun& r) { r.process.totalPackingTime = 0; r.process.meltTemperature = {0, 0, 0}; r.compute.layerCount = 0; },
       "\n !! Error D2017 !!  Total pres. packing-time below 0.\n"
       "\n !! Error D2018 !!  Primary material melt temp. below 0. oC\n"
       "\n !! Error C1001 !!  Unauthorized full gapwise layers 0 (4 ~ 31)\n"
       "\n !! Error D2019 !!  Secondary  material melt temp. below 0. oC\n"},
      {[](FillRun& r) { r.compute.halfLayerMode = 17; }, "\n !! Error C1001 !!  Unauthorized full gapwise layers 20 (4 ~ 31)\n"},
      // A group count of 0 is no error; only -1 (missing) is.
      {[](FillRun& r) { r.material.specificHeatModel[1] = 0; r.material.transitionTemperatureCount[1] = -1; r.material.tait[1].model = -1; },
       "\n !! Error D3001 !!  Skin material data without glassy trans. temp\n"
       "\n !! Error D3005 !!  Skin material data without density properties\n"},
      {[](FillRun& r) { r.material.conductivityModel[1] = -1; r.material.viscosityModel[1] = -1; r.material.specificHeatModel[2] = -1; },
       "\n !! Error D3003 !!  Skin material data without conductivity\n"
       "\n !! Error D3004 !!  Skin material data without rheological properties\n"},
      {[](FillRun& r) {
         // The core material is tested only with twoMaterial on. The case before this one also
         // sets specificHeatModel[2] to -1, but without the flag, and expects no D3010.
         r.process.twoMaterial = 1;
         auto& m = r.material;
         m.transitionTemperatureCount[2] = m.specificHeatModel[2] = m.conductivityModel[2] = m.viscosityModel[2] = m.tait[2].model = -1;
         m.specificHeatModel[1] = -1;
       },
       "\n !! Error D3002 !!  Skin material data without specific heat\n"
       "\n !! Error D3009 !!  Core material data without glassy trans. temp\n"
       "\n !! Error D3010 !!  Core material data without specific heat\n"
       "\n !! Error D3011 !!  Core material data without conductivity\n"
       "\n !! Error D3012 !!  Core material data without rheological properties\n"
       "\n !! Error D3013 !!  Core material data without density properties\n"},
      {[](FillRun& r) { r.state.inletGateCount = 0; r.mesh.gateCode1Count = 1; }, ""},
      {[](FillRun& r) {
         // Without an inlet gate the mesh needs a gateCode1Count above zero; the previous case has
         // one and passes, this one has none and gets D4001. The 0 and -1 below cover both sides
         // of "must be above 0".
         r.state.inletGateCount = 0;
         r.mesh.elementCount = 0;
         r.mesh.nodeCount = -1;
         r.mesh.thicknessFactor = 0;
         r.mesh.coordinateFactor = -1;
       },
       "\n !! Error D4001 !!  No inlet gate is specified\n"
       "\n !! Error D4002 !!  No. of part elements must be above 0 \n"
       "\n !! Error D4003 !!  No. of part nodes must be above 0 \n"
       "\n !! Error D4004 !!  Elm. thickness factor of Part must be above 0 .\n"
       "\n !! Error D4005 !!  Node coordinate factor of Part must be above 0 .\n"},
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    InputRun t;
    vSoundSettings(t.run);
    cases[k].change(t.run);
    const bool stopped = t.stops([](FillRun& r) { vCheckDataStructure(r); });
    // The run must stop exactly when the case expects a message; a message without a stop, or a
    // stop without a message, is a failure.
    EXPECT_EQ(stopped, !cases[k].messages.empty()) << "case " << k;
    EXPECT_EQ(t.consoleText(), kHead + cases[k].messages) << "case " << k;
  }
}

TEST(MeshChecks, EarlierCollectedErrorStopsTheDataCheck) {
  InputRun t;
  vSoundSettings(t.run);
  // The node checks below set this flag and let the run go on, so that all input errors can be
  // shown. The data check is where such a run ends, even if its own settings are sound.
  t.run.settings.inputErrorFlag = 1;
  EXPECT_TRUE(t.stops([](FillRun& r) { vCheckDataStructure(r); }));
}

// Nodes 1..9 on a line of unit spacing (z = 0) plus element sets of the tests.
std::vector<Point> lineOfNodes(int count) {
  std::vector<Point> points;
  // Integer division gives rows of three: index i sits at column i % 3 and row i / 3. Node 8 (i =
  // 7) is therefore at (1, 2, 0), and no two nodes coincide.
  for (int i = 0; i < count; ++i) points.push_back({static_cast<double>(i % 3), static_cast<double>(i / 3), 0.0});
  return points;
}

// Stands in for the keyboard. The rewind is needed to read back what was just written to the same
// stream. The caller closes the file.
FILE* answerFile(const std::string& text) {
  FILE* f = std::tmpfile();
  std::fputs(text.c_str(), f);
  std::rewind(f);
  return f;
}

// Elements 1 and 3 have the same three nodes in another order, and 5 and 6 are one runner with its
// ends swapped, so node order must not matter. Elements 1, 2, 4 and 5 stay; old 4 becomes 3 and
// old 5 becomes 4.
TEST(MeshChecks, DuplicatesAreRepairedKeepingTheFirst) {
  InputRun t;
  vSetMesh(t.run, lineOfNodes(9), {{5, 9, 7}, {1, 2, 3}, {7, 5, 9}, {4, 5, 6}, {6, 8, 0}, {8, 6, 0}});
  MeshModel& m = t.run.mesh;
  // With a factor other than 1 the written file shows whether thickness is divided back: 0.4 in
  // memory must appear as 0.200000.
  m.thicknessFactor = 2.0;
  m.thickness[2] = 0.4;
  m.elementType[5] = 2;
  m.fileWallTemperature[2] = 40.0;
  m.fileExtraValue[2] = 0.5;
  m.fileCorrection[2] = 1.25;
  // This flag adds a fourth value to the element's line, the 1.250000 in the expected text; the
  // lines of the other elements end after three.
  m.fileHasCorrection[2] = 1;
  m.fileNodeCode[1] = 3;
  m.gateNodeCode[1] = 2;  // a gate code from the boundary conditions is not written back
  FILE* answers = answerFile("1\n");
  EXPECT_FALSE(t.stops([&](FillRun& r) { vCheckElementOverlap(r, answers); }));
  std::fclose(answers);
  const std::string console = t.consoleText();
  // Each element reports its partner, so one duplicated pair gives two messages. The text is cut
  // where the question begins, which leaves the wording of the question itself unchecked.
  EXPECT_EQ(console.substr(0, console.find(" Element overlap")),
            "\n !! error D4010 !!  Part elm. #     1      3 overlap\n"
            "\n !! error D4010 !!  Part elm. #     3      1 overlap\n"
            "\n !! error D4010 !!  Part elm. #     5      6 overlap\n"
            "\n !! error D4010 !!  Part elm. #     6      5 overlap\n\n");
  EXPECT_NE(console.find(" Please Input(1 or 0) : \n\n\n Element overlap errors are corrected by FILLHOLD ....\n\n"),
            std::string::npos);
  EXPECT_EQ(m.elementCount, 4);
  EXPECT_EQ(m.partElementCount, 4);
  EXPECT_EQ(t.run.state.activeElementCount, 4);
  // The per-element arrays must move along with the nodes: the type 2 given to element 5 has to be
  // found in slot 4.
  EXPECT_EQ(m.node1[3], 4);  // (4, 5, 6) moved up behind (1, 2, 3)
  EXPECT_EQ(m.node1[4], 6);
  EXPECT_EQ(m.elementType[4], 2);
  std::string expected =
      "/*>>> [ Mesh Output for R3.0 ] <<<*/\n"
      "     4      9  2.000000  1.000000\n"
      "      1      5      9      7  0.100000    0   0   0\n"
      "      2      1      2      3  0.200000    0   40.000000   0.500000  1.250000\n"
      "      3      4      5      6  0.100000    0   0   0\n"
      "      4      6      8      0  0.250000    2   0   0\n";
  // All nine nodes are written with their old numbers, since the repair removes elements only.
  // Node 1 carries its file code 3, not the gate code 2.
  for (int n = 1; n <= 9; ++n) {
    char line[128];
    std::snprintf(line, sizeof line, " %6d    %lf    %lf    %lf    %3d\n", n, static_cast<double>((n - 1) % 3),
                  static_cast<double>((n - 1) / 3), 0.0, n == 1 ? 3 : 0);
    expected += line;
  }
  EXPECT_EQ(testsupport::readFile(t.run.settings.geometryPath), expected);
}

TEST(MeshChecks, RefusedRepairEndsTheRunAndLeavesTheFile) {
  // A zero, a word that is no number and an empty input all count as refusal.
  for (const char* answer : {"0\n", "no\n", ""}) {
    InputRun t;
    vSetMesh(t.run, lineOfNodes(9), {{5, 9, 7}, {7, 5, 9}, {1, 2, 3}, {4, 6, 8}});
    t.write(".PG2", "original geometry\n");
    FILE* answers = answerFile(answer);
    // Starts as true so that the false expected below can only come from the caught RunStop. The
    // exception is caught here by hand because its status and key-wait setting are examined.
    bool keyWait = true;
    try {
      vCheckElementOverlap(t.run, answers);
      ADD_FAILURE() << "the run went on after the answer " << answer;
    } catch (const RunStop& stop) {
      keyWait = stop.waitForKey;
      EXPECT_EQ(stop.status, 1);
    }
    std::fclose(answers);
    EXPECT_FALSE(keyWait);
    EXPECT_EQ(testsupport::readFile(t.run.settings.geometryPath), "original geometry\n");
    // The mesh in memory keeps its duplicate too, so a refusal changes neither the file nor the
    // model.
    EXPECT_EQ(t.run.mesh.elementCount, 4);
  }
}

TEST(MeshChecks, CoincidentMissingAndUnusedNodes) {
  InputRun t;
  // Nodes 3 and 4 differ by 4e-6, 3e-6 and 9e-6. Each is below 1e-5, but the straight distance is
  // about 1.03e-5, so the pair is found only if the coordinates are compared one by one. Node 7 is
  // 1.1e-5 above node 4 in z and matches neither.
  std::vector<Point> points = lineOfNodes(9);
  points[3] = {2.0 + 4e-6, -3e-6, 9e-6};  // node 4 on node 3
  points[6] = {2.0, 0.0, 2e-5};           // node 7 near node 3, but not within 1e-5 in z
  vSetMesh(t.run, points, {{1, 2, 3}, {2, 3, 4}, {4, 5, 12}, {5, 6, 0}, {7, 8, 0}});
  // No element is duplicated, so no question is asked and no answer file is needed. Node errors
  // are printed and flagged without stopping the run.
  EXPECT_FALSE(t.stops([](FillRun& r) { vCheckElementOverlap(r); }));
  EXPECT_EQ(t.consoleText(),
            "\n !! error D4011 !!  Part node #     3      4 error in coordinate\n"
            "\n !! error D4011 !!  Part node #     4      3 error in coordinate\n"
            "\n !! error D4012 !!  Elm. #     3 has error node(#    12), not in node coord.\n"
            "\n !! error D4013 !!  Node #     9 is an isolated node\n");
  EXPECT_EQ(t.run.settings.inputErrorFlag, 1);
}

TEST(MeshChecks, NodesNoGateReaches) {
  InputRun t;
  // Gate node 1 reaches 1-4 (through a chain given out of order); 5-8 form a cluster without
  // a gate; 9 is in no element.
  vSetMesh(t.run, lineOfNodes(9), {{3, 4, 0}, {5, 6, 7}, {1, 2, 0}, {2, 3, 0}, {7, 8, 0}});
  // Node 1 is the only gate. Going once through the elements in order reaches 2 and then 3, but
  // element 1 (3-4) has been passed by then, so node 4 is found only if the search repeats until
  // nothing new is reached.
  t.run.mesh.gateNodeCode[1] = 2;
  vCheckIsolatedNode(t.run);
  std::string expected;
  for (int n : {5, 6, 7, 8, 9}) {
    char line[80];
    std::snprintf(line, sizeof line, "\n !! error D4013 !!  Node # %5d is an isolated node\n", n);
    expected += line;
  }
  EXPECT_EQ(t.consoleText(), expected);
  EXPECT_EQ(t.run.settings.inputErrorFlag, 1);
}

TEST(MeshChecks, AspectRatioCounts) {
  InputRun t;
  // The height that gives the first triangle three edges of length 1.
  const double h = std::sqrt(3.0) / 2.0;
  vSetMesh(t.run,
           {{0, 0, 0}, {1, 0, 0}, {0.5, h, 0},       // 1-3 equilateral: ratio 2
            {0, 0, 1}, {1, 0, 1}, {0.5, 0.01, 1},    // 4-6 sliver
            {0, 0, 2}, {1, 0, 2}, {2, 0, 2},         // 7-9 on one line: no area
            {0, 0, 3}, {10, 0, 3}},
           {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {1, 4, 0}, {10, 11, 0}, {2, 5, 0}});
  // Runner 1-4: length 1, diameter 0.5 (ratio 1); runner 10-11: length 10, diameter 0.1
  // (ratio 50); runner 2-5 without diameter is passed over.
  t.run.mesh.thickness[5] = 0.1;
  // A zero diameter would make the length-to-diameter ratio a division by zero, so this runner
  // must be in neither count.
  t.run.mesh.thickness[6] = 0.0;
  vCheckAspectRatio(t.run);
  // The two limits point in opposite directions: triangles are counted above 10, runners below it.
  // The sliver and the triangle without area make 2; of the runners with ratios 1 and 50 only the
  // first counts.
  EXPECT_EQ(t.consoleText(),
            "   The # of tri-element with aspect ratio > 10 = 2\n"
            "   The # of runner-element with aspect ratio < 10 = 1\n");
  // The mean edge length averages the means of the three triangles, and runners do not enter it.
  // The flat triangle has edges 1, 1 and 2, mean 4/3; with 1 and about 0.667 for the others the
  // result is close to 1.
  const double sliver = (1.0 + 2.0 * std::hypot(0.5, 0.01)) / 3.0;
  EXPECT_NEAR(t.run.mesh.meanEdgeLength, (1.0 + sliver + 4.0 / 3.0) / 3.0, 1e-12);
  EXPECT_NE(t.report().find("<br>   The # of tri-element with aspect ratio > 10 = 2\n"), std::string::npos);
}

}  // namespace
