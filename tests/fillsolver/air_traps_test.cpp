/*
 * Sets up small triangle grids, records which nodes filled in the last step or are still unfilled,
 * and checks which of them vWriteAirTraps marks as trapped and lists in the results file. GridRun
 * supplies the mesh, its node adjacency and a full cavity; each test then alters the solution
 * fields before one call. Marks live in the run's history, so those set earlier survive a later
 * call, while a clean-up argument of 1 drops a lone mark and keeps adjacent ones.
 */
#include "results/air_traps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "mesh_fixture.h"
#include "model/mesh_graph.h"
#include "results_fixture.h"

namespace {

// A grid of 5 x 3 nodes one centimetre apart (x = 0..4, y = 0..2), two triangles per cell,
// and a node 16 that no element holds; every node filled, the cavity full.
struct GridRun : resultsfixture::ResultsRun {
  // Node numbers start at 1 and run along x first: the middle column i = 2 gives 3, 8 and 13 for j
  // = 0, 1, 2.
  static int node(int i, int j) { return j * 5 + i + 1; }
  GridRun() {
    MeshBuilder b;
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 5; ++i) b.node(i, j, 0);
    b.node(9, 9, 0);
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 4; ++i) {
        b.triangle(node(i, j), node(i + 1, j), node(i + 1, j + 1));
        b.triangle(node(i, j), node(i + 1, j + 1), node(i, j + 1));
      }
    b.vBuild(run);
    vNodeElementLists(run);
    vNodeAdjacency(run);
    std::fill(run.fields.nodeState.begin(), run.fields.nodeState.end(), 2);
    // With a cavity volume of 1, a filled volume set by a case is directly the filled fraction.
    run.state.cavityVolume = run.state.filledVolume = 1.0;
  }
  // Collects the marked nodes in ascending order, so the expected lists must be ascending too.
  std::vector<int> trapped() const {
    std::vector<int> nodes;
    for (int k = 1; k <= run.state.activeNodeCount; ++k)
      if (run.history.airTrapMark[k] == -2) nodes.push_back(k);
    return nodes;
  }
};

// Two fronts enter along the left and right edges at 1 cm/s and meet on the middle column
// (x = 2) in the last 1 s step. Every node there has only filled neighbours: the air between
// the fronts is caught along that line, and nowhere else.
TEST(AirTraps, ConvergingFrontsTrapTheAirWhereTheyMeet) {
  GridRun g;
  SolutionFields& f = g.run.fields;
  const double lastStepEnd = 2.0, dt = 1.0;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 5; ++i) {
      const int k = GridRun::node(i, j);
      f.nodeFillTime[k] = static_cast<float>(std::min(i, 4 - i));
      // The comparison is strict: columns 1 and 3 fill at 1 s, which is not later than 2 - 1, so
      // only the middle column at 2 s counts as filled in the last step.
      f.filledLastStep[k] = f.nodeFillTime[k] > lastStepEnd - dt ? 1 : 0;
    }
  vWriteAirTraps(g.run, 1);
  EXPECT_EQ(g.trapped(), (std::vector<int>{3, 8, 13}));
  for (int k : g.trapped())
    for (int j : g.run.mesh.nodeAdjacency.row(k)) EXPECT_GE(f.nodeState[j], 2);
  EXPECT_EQ(g.read(".FR2"),
            "\n[Atrp_ResultsStr]\n"
            "   Glength= 3   |   Npen= 1   |   Item= 1\n"
            "   StrIndx= 21201  |  Long= 3   |   Wide= 1  |  NodElm= 0401  |  Color= -1\n"
            "       1          3\n"
            "       2          8\n"
            "       3         13\n"
            "[EOF]\n");
}

TEST(AirTraps, MarkingConditionsAndCleanUp) {
  struct Case {
    const char* what;
    std::vector<int> filledLast, unfilled, earlier;
    double filledFraction;
    int unfilledCount, cleanUp;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"a lone node filled last is cleared by the clean-up", {7}, {}, {}, 1.0, 0, 1, {}},
      {"a snapshot call keeps it", {7}, {}, {}, 1.0, 0, 0, {7}},
      {"an adjacent pair keeps each other", {7, 8}, {}, {}, 1.0, 0, 1, {7, 8}},
      {"a node no element holds is cleared", {16}, {}, {}, 1.0, 0, 1, {}},
      {"nodes still unfilled are trapped", {}, {9, 10}, {}, 0.99, 2, 1, {9, 10}},
      {"fewer than three unfilled nodes start the marking below 99.5 %", {7, 8}, {}, {}, 0.9, 2, 0, {7, 8}},
      {"99.5 % starts it with nodes unfilled", {7, 8}, {}, {}, 0.995, 5, 0, {7, 8}},
      {"before 99.5 % with three unfilled nodes nothing is marked", {7, 8}, {1, 2, 3}, {}, 0.9, 3, 0, {}},
      {"marks of earlier calls stay", {7, 8}, {1, 2, 3}, {12, 13}, 0.9, 3, 0, {12, 13}},
  };
  for (const Case& c : cases) {
    // A fresh grid for each case keeps marks and result files from carrying over.
    GridRun g;
    for (int k : c.filledLast) g.run.fields.filledLastStep[k] = 1;
    for (int k : c.unfilled) g.run.fields.nodeState[k] = 1;
    for (int k : c.earlier) g.run.history.airTrapMark[k] = -2;
    g.run.state.filledVolume = c.filledFraction;
    // The count is set independently of the node states. The cases with 2 or 5 unfilled nodes and
    // an empty unfilled list thus test the start condition alone, without unfilled nodes adding
    // marks of their own.
    g.run.state.unfilledNodeCount = c.unfilledCount;
    vWriteAirTraps(g.run, c.cleanUp);
    EXPECT_EQ(g.trapped(), c.expected) << c.what;
    // No mark at all means that no results file is created, not an empty block.
    if (c.expected.empty()) {
      EXPECT_FALSE(testsupport::fileExists(g.run.settings.fillResultsPath)) << c.what;
    } else {
      EXPECT_NE(g.read(".FR2").find("   Glength= " + std::to_string(c.expected.size()) + "   |"), std::string::npos)
          << c.what;
    }
  }
}

}  // namespace
