/*
 * Numbers the displacement unknowns of the solid nodes, couples the solid mesh to the shell mesh
 * by nearest points, holds three nodes against rigid motion and averages volume and temperature
 * onto the nodes. vNumberEquations has to run first, because vMapShellToSolid chooses and
 * constrains the fixed nodes from nodeDofCount, nodeFirstDof and dofCount. vMapShellToSolid also
 * writes cellTriangle, the link by which a cell later finds its shell element.
 * vComputeNodalAverages reads cellTemperature, so that list must be filled before it runs.
 */
#include "model/solid_numbering.h"

#include <algorithm>
#include <vector>

#include "nearest_point_index.h"
#include "point_geometry.h"
#include "quadrature.h"
#include "supports.h"

namespace {

inline size_t at(int i) { return static_cast<size_t>(i); }

Vec3 shellNodePoint(const SolidWarpModel& run, int node) {
  return {run.shellNodeX[at(node)], run.shellNodeY[at(node)], run.shellNodeZ[at(node)]};
}

// Any count other than 4, 5 or 6 is taken as a hexahedron, so nodesPerCell has to be valid before
// this is called.
CellKind kindOfNodeCount(int n) {
  return n == 4 ? CellKind::tet4 : n == 5 ? CellKind::pyramid5 : n == 6 ? CellKind::wedge6 : CellKind::hex8;
}

// Does not return, and callers rely on that: vChooseFixedNodes indexes with the support choice
// straight after its check.
[[noreturn]] void vStopCoupling(SolidWarpModel& run, const char* text) {
  vLogMessage(run.files, 1, "\n !! Error !!  %s\n", text);
  vStopRun();
}

// The three fixed nodes as solid nodes: the requested shell nodes through their nearest solid
// nodes, or, when one of them is 0, the automatic 3-2-1 choice among the nodes that carry
// degrees of freedom (a node without them can hold nothing).
void vChooseFixedNodes(SolidWarpModel& run) {
  const int requested[3] = {run.requestedFixedNode1, run.requestedFixedNode2, run.requestedFixedNode3};
  int fixed[3] = {0, 0, 0};
  // A single 0 among the three requests switches to the automatic choice and drops the other two:
  // 12, 0, 40 holds neither shell node 12 nor 40.
  if (requested[0] != 0 && requested[1] != 0 && requested[2] != 0) {
    for (int k = 0; k < 3; ++k) {
      if (requested[k] < 1 || requested[k] > run.shellNodeCount) {
        vLogMessage(run.files, 1, "\n !! Error !!  Fixed node %d is the shell node %d, outside 1 to %d\n", k + 1,
                    requested[k], run.shellNodeCount);
        vStopRun();
      }
      // Reads shellToSolidNode, so the shell-to-solid search must be done by now. Two different
      // shell nodes may land on one solid node; that case passes here and is left to the triangle
      // test in vMapShellToSolid.
      fixed[k] = run.shellToSolidNode[at(requested[k])];
      if (run.nodeDofCount[at(fixed[k])] == 0) {
        vLogMessage(run.files, 1,
                    "\n !! Error !!  Fixed node %d (shell node %d) is nearest to the solid node %d, which belongs to "
                    "insert cells only and cannot be held\n",
                    k + 1, requested[k], run.solidNodeToFile[at(fixed[k])]);
        vStopRun();
      }
    }
  } else {
    std::vector<Vec3> candidates;
    // Runs parallel to candidates and turns a 0-based position back into a solid node number. If
    // solid nodes 1 and 2 belong to inserts only, position 0 stands for node 3.
    std::vector<int> nodes;
    for (int i = 1; i <= run.solidNodeCount; ++i) {
      if (run.nodeDofCount[at(i)] == 0) continue;
      candidates.push_back(solidNodePoint(run, i));
      nodes.push_back(i);
    }
    // Nearest to the centroid and farthest from node 1: the lower number wins a tie; the
    // widest triangle: the higher number.
    const SupportChoice choice = chooseSupports(candidates, {Tie::first, Tie::first, Tie::last});
    if (choice.node3 < 0) vStopCoupling(run, "Fewer than three nodes with degrees of freedom: the part cannot be held");
    fixed[0] = nodes[at(choice.node1)];
    fixed[1] = nodes[at(choice.node2)];
    fixed[2] = nodes[at(choice.node3)];
  }
  run.fixedNode1 = fixed[0];
  run.fixedNode2 = fixed[1];
  run.fixedNode3 = fixed[2];
}

}  // namespace

Vec3 solidNodePoint(const SolidWarpModel& run, int node) {
  return {run.solidNodeX[at(node)], run.solidNodeY[at(node)], run.solidNodeZ[at(node)]};
}

Vec3 cellCentroid(const SolidWarpModel& run, int cell) {
  const int n = run.nodesPerCell[at(cell)];
  Vec3 sum;
  for (int k = 0; k < n; ++k) sum = sum + solidNodePoint(run, run.cellNodes[at(k)][at(cell)]);
  return (1.0 / n) * sum;
}

void vNumberEquations(SolidWarpModel& run) {
  const int N = run.solidNodeCount;
  // The starting state is that of an insert-only node. A node that no cell uses keeps it too, and
  // so gets no equations.
  for (int i = 1; i <= N; ++i) {
    run.nodeCode[at(i)] = -1;
    run.nodeDofCount[at(i)] = 0;
    run.nodeFirstDof[at(i)] = 0;
  }
  auto polymer = [&](int c) { return run.cellMaterial[at(c)] <= run.polymerMaterialCount; };
  for (int c = 1; c <= run.cellCount; ++c)
    if (polymer(c))
      for (int k = 0; k < run.nodesPerCell[at(c)]; ++k) {
        const int node = run.cellNodes[at(k)][at(c)];
        run.nodeDofCount[at(node)] = 3;
        run.nodeCode[at(node)] = 1;
      }
  // This pass must follow the polymer pass, since it only lowers a code of 1 to 0. Insert-only
  // nodes stay at -1, a node met by several insert cells stays at 0, and an interface node keeps
  // its three degrees of freedom.
  for (int c = 1; c <= run.cellCount; ++c)
    if (!polymer(c))
      for (int k = 0; k < run.nodesPerCell[at(c)]; ++k) {
        const int node = run.cellNodes[at(k)][at(c)];
        if (run.nodeCode[at(node)] == 1) run.nodeCode[at(node)] = 0;
      }
  // Numbers start at 1, which leaves a nodeFirstDof of 0 to mean none. With nodes 1 and 3 in
  // polymer cells and node 2 in inserts only, the first numbers are 1, 0 and 4, next ends at 7 and
  // dofCount is 6.
  int next = 1;
  for (int i = 1; i <= N; ++i) {
    if (run.nodeDofCount[at(i)] != 3) continue;
    run.nodeFirstDof[at(i)] = next;
    next += 3;
  }
  run.dofCount = next - 1;
  if (run.dofCount == 0) vStopCoupling(run, "The solid mesh has no polymer cell: no node carries a displacement");
}

// Needs dofCount from vNumberEquations. It also clears dofFixed, so a call after vMapShellToSolid
// would release the three held nodes.
void vClearSolution(SolidWarpModel& run) {
  for (int d = 1; d <= run.dofCount; ++d) {
    run.displacement[at(d)] = 0.0;
    run.solution[at(d)] = 0.0;
    run.dofFixed[at(d)] = 0;
  }
}

void vMapShellToSolid(SolidWarpModel& run) {
  const int N = run.solidNodeCount, S = run.shellNodeCount;
  if (N == 0 || S == 0) vStopCoupling(run, "The shell mesh or the solid mesh has no node to couple");
  std::vector<Vec3> points;
  std::vector<int> numbers;
  // Refills the two shared lists at each call. Each index is queried only before the next refill,
  // an order to keep when adding a search.
  auto indexOf = [&](int count, auto point) {
    points.clear();
    numbers.clear();
    for (int i = 1; i <= count; ++i) {
      points.push_back(point(i));
      numbers.push_back(i);
    }
    return NearestPointIndex(points, numbers);
  };
  // The 0 marks a solid node that no shell node has chosen. The second search below fills just
  // those entries, so a value left from an earlier run would be taken for a choice.
  std::fill(run.solidToShellNode.begin(), run.solidToShellNode.end(), 0);
  const NearestPointIndex solidIndex = indexOf(N, [&](int i) { return solidNodePoint(run, i); });
  for (int s = 1; s <= S; ++s) {
    const int nearest = solidIndex.nearest(shellNodePoint(run, s));
    run.shellToSolidNode[at(s)] = nearest;
    // The two lists are not inverses of each other. If shell nodes 5 and 9 are both nearest to
    // solid node 20, both map to 20, but solidToShellNode of 20 ends as 9, and 9 is what the
    // boundary node lines print even when 5 was requested.
    run.solidToShellNode[at(nearest)] = s;
  }
  const NearestPointIndex shellIndex = indexOf(S, [&](int s) { return shellNodePoint(run, s); });
  for (int i = 1; i <= N; ++i)
    if (run.solidToShellNode[at(i)] == 0) run.solidToShellNode[at(i)] = shellIndex.nearest(solidNodePoint(run, i));

  // Cells to shell triangles, centroid to centroid: the cell's centroid lies inside the cell,
  // so every layer of a wall takes the skin it is nearest to.
  points.clear();
  numbers.clear();
  for (int e = 1; e <= run.shellTriangleCount; ++e) {
    // Line elements are left out, so positions in points and element numbers drift apart; numbers
    // carries the real element number into cellTriangle.
    if (run.shellTriangleNode3[at(e)] <= 0) continue;
    const Vec3 c = shellNodePoint(run, run.shellTriangleNode1[at(e)]) + shellNodePoint(run, run.shellTriangleNode2[at(e)]) +
                   shellNodePoint(run, run.shellTriangleNode3[at(e)]);
    points.push_back((1.0 / 3.0) * c);
    numbers.push_back(e);
  }
  if (points.empty()) vStopCoupling(run, "The shell mesh has no triangle: the cells take no residual stress or temperature");
  const NearestPointIndex triangleIndex(points, numbers);
  for (int c = 1; c <= run.cellCount; ++c) run.cellTriangle[at(c)] = triangleIndex.nearest(cellCentroid(run, c));

  vChooseFixedNodes(run);
  vLogMessage(run.files, 1, "\n");
  vLogMessage(run.files, 1, "   Boundary node 1=   %-d\n", run.solidToShellNode[at(run.fixedNode1)]);
  vLogMessage(run.files, 1, "   Boundary node 2=   %-d\n", run.solidToShellNode[at(run.fixedNode2)]);
  vLogMessage(run.files, 1, "   Boundary node 3=   %-d\n", run.solidToShellNode[at(run.fixedNode3)]);
  // These codes replace the ones from vNumberEquations. From here on -1 can mean the first fixed
  // node or an insert-only node, and nodeDofCount tells the two apart: 3 against 0.
  run.nodeCode[at(run.fixedNode1)] = -1;
  run.nodeCode[at(run.fixedNode2)] = -2;
  run.nodeCode[at(run.fixedNode3)] = -3;

  for (int d = 1; d <= run.dofCount; ++d) {
    run.solution[at(d)] = 0.0;
    run.dofFixed[at(d)] = 0;
  }
  run.equationCount = run.dofCount;
  // Node 1 holds x, y, z; node 2 its components along axes 2 and 3; node 3 along axis 3.
  const int fixed[3] = {run.fixedNode1, run.fixedNode2, run.fixedNode3};
  // Starting c at k gives 3 + 2 + 1 = 6 held components. With first numbers 1, 10 and 22 the
  // entries set are 1, 2, 3, then 11, 12, then 24, and equationCount becomes dofCount - 6.
  for (int k = 0; k < 3; ++k) {
    const int e = run.nodeFirstDof[at(fixed[k])];
    for (int c = k; c < 3; ++c) {
      // Keeps a component from being counted twice in equationCount when two of the fixed nodes
      // are the same.
      if (run.dofFixed[at(e + c)] == 1) continue;
      run.dofFixed[at(e + c)] = 1;
      run.solution[at(e + c)] = 0.0;
      --run.equationCount;
    }
  }
  const SupportTriangle t = supportTriangle(solidNodePoint(run, run.fixedNode1), solidNodePoint(run, run.fixedNode2),
                                            solidNodePoint(run, run.fixedNode3));
  // Repeated or collinear nodes get as far as this test. Stopping here keeps axes without a
  // defined direction out of the model.
  if (t.degenerate) {
    vLogMessage(run.files, 1, "\n !! Error D5014 !!  The triangular area of three boundary nodes= %le\n", t.area);
    vLogMessage(run.files, 1, "                    May be 3-BC nodes is repeated or located in a line direction\n");
    vStopRun();
  }
  run.fixedFrameAxis1 = {t.frame.axis1.x, t.frame.axis1.y, t.frame.axis1.z};
  run.fixedFrameAxis2 = {t.frame.axis2.x, t.frame.axis2.y, t.frame.axis2.z};
  run.fixedFrameAxis3 = {t.frame.axis3.x, t.frame.axis3.y, t.frame.axis3.z};
}

void vComputeNodalAverages(SolidWarpModel& run) {
  for (int i = 0; i <= run.solidNodeCount; ++i) {
    run.nodeVolume[at(i)] = 0.0;
    run.nodeTemperature[at(i)] = 0.0;
  }
  run.partVolume = 0.0;
  double detSum = 0.0;
  long detCount = 0;
  for (int c = 1; c <= run.cellCount; ++c) {
    const int n = run.nodesPerCell[at(c)];
    const CellKind kind = kindOfNodeCount(n);
    CellNodes nodes;
    nodes.count = n;
    for (int k = 0; k < n; ++k) nodes.x[at(k)] = solidNodePoint(run, run.cellNodes[at(k)][at(c)]);
    const CellVolume v = cellVolume(kind, nodes, makeRule(kind));
    // Non-positive determinants are only reported; the cell's volume still enters partVolume and
    // the nodal shares.
    for (int p = 0; p < v.nonPositiveCount; ++p)
      vLogMessage(run.files, 1, "\n !! Error D5016 !!  Element %ld Determinant value is Negative %le\n",
                  static_cast<long>(c), v.determinant[p]);
    run.partVolume += v.volume;
    // Each cell gives at most one sample, its last determinant, so meanPositiveDet is a mean over
    // cells and not over quadrature points.
    if (v.lastDeterminant > 0.0) {
      detSum += v.lastDeterminant;
      ++detCount;
    }
    // Equal shares serve as weights for the temperature. A node with 0.1 cm3 from a cell at 300 K
    // and 0.3 cm3 from one at 340 K sums to 132, and dividing by 0.4 gives 330 K.
    const double share = v.volume / n;
    for (int k = 0; k < n; ++k) {
      const int node = run.cellNodes[at(k)][at(c)];
      run.nodeVolume[at(node)] += share;
      run.nodeTemperature[at(node)] += share * run.cellTemperature[at(c)];
    }
  }
  run.meanPositiveDet = detCount > 0 ? detSum / static_cast<double>(detCount) : 0.0;
  // The test avoids a division by zero; a node in no cell keeps temperature 0.
  for (int i = 1; i <= run.solidNodeCount; ++i)
    if (run.nodeVolume[at(i)] > 0.0) run.nodeTemperature[at(i)] /= run.nodeVolume[at(i)];
  vLogMessage(run.files, 1, "\n");
  // Three per solid node, insert-only nodes included, as the front end reads it.
  vLogMessage(run.files, 1, "   Degree of freedom = %ld\n", 3L * run.solidNodeCount);
  vLogMessage(run.files, 1, "\n");
  vLogMessage(run.files, 1, "   Part volume= %.6lf cm3\n", run.partVolume);
}
