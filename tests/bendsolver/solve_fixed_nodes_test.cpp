// The 3-2-1 support: choice of the three boundary nodes, the checks of given ones, the
// removed degrees of freedom and the rows of the support nodes in the layout.
#include "fixed_nodes.h"

#include <gtest/gtest.h>

#include <map>

#include "warp_job.h"
#include "warp_materials.h"
#include "warp_solve.h"
#include "wedge_mesh.h"

namespace {

// Runs the preparation stages and returns the console; a coded stop is caught and returned
// with its console text in `stopped`.
std::string prepare(WarpJob& job, WarpSolution& s, bool* stopped = nullptr) {
  try {
    vSelectFixedNodes(job.in, s);
    vBuildWedgeMesh(job.in, s);
    vNumberEquations(job.in, s);
    vApplyFixedNodes(job.in, s);
    if (stopped) *stopped = false;
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.status, 1);
    EXPECT_TRUE(stop.waitForKey);
    if (stopped) *stopped = true;
  }
  return job.console();
}

}  // namespace

// On a 4 x 4 plate node 13 is the centre; a partly given set ("12, 0, 40") is chosen anew,
// exactly as with none given.
TEST(FixedNodes, PartlyGivenNodesAreAllChosenAutomatically) {
  WarpJob automatic(examplejob::midPlanePlate(4.0, 4.0, 4, 4, 0.2));
  WarpSolution a;
  prepare(automatic, a);
  EXPECT_EQ(a.boundaryNode1, 13);

  WarpJob partly(examplejob::midPlanePlate(4.0, 4.0, 4, 4, 0.2));
  partly.in.fixedNodeInput1 = 12, partly.in.fixedNodeInput2 = 0, partly.in.fixedNodeInput3 = 40;
  WarpSolution p;
  const std::string console = prepare(partly, p);
  EXPECT_EQ(p.boundaryNode1, a.boundaryNode1);
  EXPECT_EQ(p.boundaryNode2, a.boundaryNode2);
  EXPECT_EQ(p.boundaryNode3, a.boundaryNode3);
  const std::string lines = "   Boundary node 1=   13\n   Boundary node 2=   " + std::to_string(p.boundaryNode2) +
                            "\n   Boundary node 3=   " + std::to_string(p.boundaryNode3) + "\n\n";
  EXPECT_NE(console.find(lines), std::string::npos) << console;
  // Node 2 is a corner, node 3 the corner that makes the widest triangle with them.
  for (int node : {p.boundaryNode2, p.boundaryNode3}) EXPECT_TRUE(node == 1 || node == 5 || node == 21 || node == 25);
  EXPECT_NEAR(dHeronArea(a.nodePosition[a.fixedNode1], a.nodePosition[a.fixedNode2], a.nodePosition[a.fixedNode3]),
              4.0, 1e-12);
}

// Given supports that cannot hold the part stop before the solve: coincident numbers, three
// nodes on a line, nearly on a line (a radicand that rounds below zero), and numbers that are
// not nodes of a part triangle.
TEST(FixedNodes, SupportsThatCannotHoldThePartStopTheRun) {
  const std::string area =
      "\n !! Error D5014 !!  The triangular area of three boundary nodes= 0.000000e+000\n"
      "                    May be 3-BC nodes is repeated or located in a line direction\n";
  struct Case {
    const char* name;
    int n1, n2, n3;
    std::string text;
  };
  const Case cases[] = {
      {"coincident", 7, 7, 9, area},
      {"on the bottom row", 1, 3, 5, area},
      {"on a diagonal", 1, 13, 25, "\n !! Error D5014 !!  The triangular area of three boundary nodes= "},
      {"not a node", 1, 2, 99, "\n !! Error D5014 !!  Boundary node 3=   99 is not a node of the part triangles\n"},
      {"a runner node", 26, 2, 3, "\n !! Error D5014 !!  Boundary node 1=   26 is not a node of the part triangles\n"},
      {"negative", 1, -4, 3, "\n !! Error D5014 !!  Boundary node 2=   -4 is not a node of the part triangles\n"},
  };
  for (const Case& c : cases) {
    examplejob::ShellShape shape = examplejob::midPlanePlate(4.0, 4.0, 4, 4, 0.2);
    examplejob::addRunner(shape, 13, 0, 0, 1, 2.0, 2, 0.5);
    WarpJob job(shape);
    job.in.fixedNodeInput1 = c.n1, job.in.fixedNodeInput2 = c.n2, job.in.fixedNodeInput3 = c.n3;
    WarpSolution s;
    bool stopped = false;
    const std::string console = prepare(job, s, &stopped);
    EXPECT_TRUE(stopped) << c.name;
    EXPECT_NE(console.find(c.text), std::string::npos) << c.name << "\n" << console;
  }
}

// Fixed node 1 has no row, node 2 one and node 3 two; the free count is 3 x 2W - 6; every
// row of the assembled system starts with its positive diagonal.
TEST(FixedNodes, SupportRowsAndPositiveDiagonals) {
  WarpJob job(examplejob::midPlanePlate(3.0, 2.0, 3, 2, 0.2));
  WarpSolution s;
  prepare(job, s);
  vLayOutWarpSystem(job.in, s);
  const BlockPattern& p = s.pattern;
  EXPECT_EQ(s.dofCount, 3 * 2 * 12);
  EXPECT_EQ(s.freeDofCount, s.dofCount - 6);
  EXPECT_EQ(p.rowCount, s.freeDofCount);
  EXPECT_EQ(p.freeCount[s.fixedNode1], 0);
  EXPECT_EQ(p.freeCount[s.fixedNode2], 1);
  EXPECT_EQ(p.freeCount[s.fixedNode3], 2);
  EXPECT_EQ(p.freeCount[s.partnerNode[s.fixedNode1]], 3);  // the top nodes stay free
  int constrained = 0;
  for (int d = 1; d <= s.dofCount; ++d) constrained += s.dofConstrained[d];
  EXPECT_EQ(constrained, 6);
  EXPECT_TRUE(s.dofConstrained[s.nodeFirstDof[s.fixedNode2] + 1] && s.dofConstrained[s.nodeFirstDof[s.fixedNode2] + 2]);
  EXPECT_TRUE(s.dofConstrained[s.nodeFirstDof[s.fixedNode3] + 2]);

  job.setDirections({Vec3{0.6, 0.8, 0}, Vec3{-0.8, 0.6, 0}, Vec3{0, 0, 1}});
  job.orientation.assign(job.orientation.size(), 0.7);
  job.modulus[1] = {6e10, 2e10};
  job.view();
  vCompositeProperties(job.in, s);
  std::vector<double> value, rhs;
  WarpPassReport report;
  vAssembleWarpSystem(job.in, s, 1, 1, value, rhs, report);
  EXPECT_EQ(report.turnedRows, 0);
  for (int row = 1; row <= p.rowCount; ++row) {
    EXPECT_EQ(p.column[p.rowStart[row]], row);
    EXPECT_GT(value[p.rowStart[row]], 0.0);
  }
  // The assembled matrix is symmetric.
  std::map<std::pair<int, int>, double> entries;
  double largest = 0.0;
  for (int row = 1; row <= p.rowCount; ++row)
    for (int i = p.rowStart[row]; i < p.rowStart[row + 1]; ++i) {
      entries[{row, p.column[i]}] = value[i];
      largest = std::max(largest, std::fabs(value[i]));
    }
  for (const auto& [rc, v] : entries) EXPECT_NEAR(entries.at({rc.second, rc.first}), v, 1e-12 * largest);
}
