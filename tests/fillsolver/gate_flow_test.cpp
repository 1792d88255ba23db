// The gate-flow file: its head and its rows, the flow through a filled monitor node of a runner.
#include "results/gate_flow.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>
#include <utility>

#include "input_fixture.h"
#include "mesh_fixture.h"
#include "model/mesh_graph.h"
#include "run/variant.h"
#include "test_support.h"

namespace {

// A runner 1-2-3-4 along x (1 cm segments, type 2) carrying a steady flow Q: through each
// segment the flux into its downstream node is +Q and into its upstream node -Q. An element
// of type -3 (outside the flow) at node 2 does not count; a link of type -1 at node 4 (flux
// 1.5) does.
TEST(GateFlow, RowsGiveTheFlowThroughFilledMonitorNodes) {
  testsupport::TempDir dir;
  FillRun run;
  MeshBuilder b;
  for (int i = 0; i < 5; ++i) b.node(i, 0, 0);
  b.line(1, 2, 0.5, 2);
  b.line(2, 3, 0.5, 2);
  b.line(3, 4, 0.5, 2);
  b.line(2, 5, 0.1, -3);
  b.line(4, 5, 0.1, -1);
  b.vBuild(run);
  vNodeElementLists(run);
  run.settings.gateFlowPath = dir.file("part.QX2");
  MeshModel& m = run.mesh;
  m.monitorNode = {0, 2, 3, 4};
  m.monitorNodeCount = 3;
  vWriteGateFlowHead(run);

  const double q = 5.0;  // cm³/s
  const std::map<std::pair<int, int>, double> flux = {
      {{1, 1}, -q}, {{2, 1}, q}, {{2, 2}, -q}, {{3, 2}, q}, {{3, 3}, -q}, {{4, 3}, q},
      {{2, 4}, 1000.0}, {{5, 4}, -1000.0}, {{4, 5}, 1.5}, {{5, 5}, -1.5}};
  int calls = 0;
  const ElementNodeFlow flow = [&](FillRun&, int node, int element) -> std::optional<double> {
    ++calls;
    auto it = flux.find({node, element});
    if (it == flux.end()) return std::nullopt;
    return it->second;
  };
  // Node 2 and 4 filled, node 3 at the front.
  run.fields.nodeState[2] = 2;
  run.fields.nodeState[3] = 1;
  run.fields.nodeState[4] = 2;
  run.state.time = 0.25;
  vWriteGateFlow(run, flow);
  run.fields.nodeState[3] = 2;
  run.state.time = 0.5;
  vWriteGateFlow(run, flow);
  // What enters node 2 leaves it: half the magnitudes is Q. Node 4 ends the runner: the flow
  // into it and out through the link, (5 + 1.5) / 2.
  EXPECT_EQ(testsupport::readFile(run.settings.gateFlowPath),
            "3\n2   3   4   \n"
            "0.250000  5.000000  0.000000  3.250000  \n"
            "0.500000  5.000000  5.000000  3.250000  \n");
  EXPECT_DOUBLE_EQ(run.fields.nodeInflow[2], 2 * q);
  EXPECT_DOUBLE_EQ(run.fields.nodeInflow[4], q + 1.5);
  // Only the elements holding a filled monitor node are asked, never the one outside the flow.
  EXPECT_EQ(calls, 2 + 2 + (2 + 2 + 2));

  // A shell model carries the part's flow times its volume ratio (2.5 here): its rows give the
  // part's flow, as the progress rows do; a surface model's rows are its flow as it is. The
  // node inflow keeps the model's sum.
  m.shellVolumeRatio = 2.5;
  run.state.time = 0.75;
  vWriteGateFlow(run, flow);
  run.variant = kSurfaceVariant;
  run.state.time = 1.0;
  vWriteGateFlow(run, flow);
  const std::string text = testsupport::readFile(run.settings.gateFlowPath);
  EXPECT_EQ(text.substr(text.find("0.750000")),
            "0.750000  2.000000  2.000000  1.300000  \n"
            "1.000000  5.000000  5.000000  3.250000  \n");
  EXPECT_DOUBLE_EQ(run.fields.nodeInflow[2], 2 * q);
}

// A file that cannot be created (its folder missing) or not written (a full disk: a link to
// /dev/full opens but refuses the writes) is warned at its head; the rows of a file that
// cannot be opened are skipped without a word.
TEST(GateFlow, UnwritableFileIsWarnedAndTheRunGoesOn) {
  for (const bool fullDisk : {false, true}) {
    InputRun t;
    FillRun& run = t.run;
    run.settings.gateFlowPath = t.dir.file(fullDisk ? "part.QX2" : "missing/part.QX2");
    if (fullDisk) ASSERT_EQ(::symlink("/dev/full", run.settings.gateFlowPath.c_str()), 0);
    run.mesh.monitorNode = {0, 1};
    run.mesh.monitorNodeCount = 1;
    vWriteGateFlowHead(run);
    if (!fullDisk) vWriteGateFlow(run, [](FillRun&, int, int) { return std::optional<double>(); });
    EXPECT_EQ(t.consoleText(), "\n !! Warning !!  Gate flow file '" + run.settings.gateFlowPath + "' cannot be written\n")
        << fullDisk;
    EXPECT_EQ(testsupport::fileExists(run.settings.gateFlowPath), fullDisk);
  }
}

}  // namespace
