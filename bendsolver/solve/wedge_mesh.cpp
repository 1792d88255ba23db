/*
 * Builds the wedge mesh from the part triangles and averages the element face temperatures onto
 * its nodes. The build numbers the columns first, because the renumbered elements, the cell table,
 * the half-thickness vectors and the support nodes are all looked up through that numbering. The
 * averaging then takes each wedge's corners from wedgeNodes, so it can run only on a finished
 * mesh. Both stages pass their results on through the solution.
 */
#include "wedge_mesh.h"

#include "point_geometry.h"

namespace {

Vec3 partNode(const WarpSolveInput& in, int p) { return {in.nodeX[p], in.nodeY[p], in.nodeZ[p]}; }

// Maps boundary node `node` (the i-th) of the part numbering to its bottom wedge node.
int fixedWedgeNode(const WarpSolveInput& in, const WarpSolution& out, int i, int node) {
  // The range test comes before the lookup, so a bad node number never indexes the table. Nodes
  // used only by line elements carry a negative code and are refused together with unused ones,
  // which hold 0.
  const int wedge = node >= 1 && node <= in.nodeCount ? out.wedgeNodeOfNode[node] : 0;
  if (wedge <= 0) {
    vLogMessage(*in.messages, 1, "\n !! Error D5014 !!  Boundary node %d=   %d is not a node of the part triangles\n", i,
                node);
    vStopRun();
  }
  return wedge;
}

}  // namespace

void vBuildWedgeMesh(const WarpSolveInput& in, WarpSolution& out) {
  const int N = in.nodeCount, E = in.elementCount, M = in.meshElementCount;
  out.resultNodeCount = N;
  out.wedgeNodeOfNode.assign(2 * static_cast<size_t>(N) + 1, 0);
  out.columnPartNode.assign(1, 0);
  int W = 0;
  // Triangles (5, 2, 9) and (2, 9, 7) give part nodes 5, 2, 9, 7 the columns 1, 2, 3, 4; with W =
  // 4 their top nodes are 5 to 8.
  for (int e = 1; e <= M; ++e) {
    if (in.elementNode3[e] <= 0) continue;
    for (int p : {in.elementNode1[e], in.elementNode2[e], in.elementNode3[e]})
      if (out.wedgeNodeOfNode[p] == 0) {
        out.wedgeNodeOfNode[p] = ++W;
        out.columnPartNode.push_back(p);
      }
  }
  out.wedgeColumnCount = W;
  out.wedgeNodeCount = 2 * W;
  // Large enough for the line-only nodes too: they are part nodes without a column, at most N - W
  // of them, so 2W plus their count cannot exceed N + W.
  out.nodeCount = N + W;
  out.nodePosition.assign(static_cast<size_t>(out.nodeCount) + 1, Vec3{});
  for (int k = 1; k <= W; ++k) out.nodePosition[k] = out.nodePosition[W + k] = partNode(in, out.columnPartNode[k]);

  // The copies start with part numbers. The triangle loop below overwrites its own entries and
  // leaves the line elements alone, so the later line loop still reads part numbers from them.
  out.elementNode1.assign(in.elementNode1.begin(), in.elementNode1.begin() + M + 1);
  out.elementNode2.assign(in.elementNode2.begin(), in.elementNode2.begin() + M + 1);
  out.elementNode3.assign(in.elementNode3.begin(), in.elementNode3.begin() + M + 1);
  out.elementTopNode1.assign(static_cast<size_t>(E) + 1, 0);
  out.elementTopNode2 = out.elementTopNode3 = out.elementTopNode1;
  for (int e = 1; e <= M; ++e) {
    if (in.elementNode3[e] <= 0) continue;
    out.elementNode1[e] = out.wedgeNodeOfNode[in.elementNode1[e]];
    out.elementNode2[e] = out.wedgeNodeOfNode[in.elementNode2[e]];
    out.elementNode3[e] = out.wedgeNodeOfNode[in.elementNode3[e]];
    if (e <= E) {
      out.elementTopNode1[e] = W + out.elementNode1[e];
      out.elementTopNode2[e] = W + out.elementNode2[e];
      out.elementTopNode3[e] = W + out.elementNode3[e];
    }
  }
  // Nodes of line elements that no triangle uses follow the wedge nodes; a line node that a
  // triangle uses keeps its part number in the line element (line elements are not assembled).
  int lineOnly = 0;
  for (int e = 1; e <= M; ++e) {
    if (in.elementNode3[e] > 0) continue;
    int* nodes[2] = {&out.elementNode1[e], &out.elementNode2[e]};
    for (int* node : nodes) {
      const int p = *node;
      if (p < 1 || p > N) continue;
      if (out.wedgeNodeOfNode[p] == 0) {
        // Storing the negative code makes a second line element at this node reuse the number.
        // With W = 4 the first such node gets code -9 and becomes node 9.
        out.wedgeNodeOfNode[p] = -(2 * W + ++lineOnly);
        out.nodePosition[2 * W + lineOnly] = partNode(in, p);
      }
      if (out.wedgeNodeOfNode[p] < 0) *node = -out.wedgeNodeOfNode[p];
    }
  }

  // The row table is filled in two passes: six entries are counted for every triangle, then
  // exactly six are pushed. Changing one loop without the other breaks the row lengths.
  out.wedgeCells.startCount(E);
  for (int e = 1; e <= E; ++e)
    for (int k = 0; k < 6; ++k) out.wedgeCells.count(e);
  out.wedgeCells.startFill();
  for (int e = 1; e <= E; ++e) {
    // Bottom nodes go in before top nodes. wedgeNodes and vAverageToNodes rely on this order to
    // choose the sign of h and the face temperature.
    for (int b : {out.elementNode1[e], out.elementNode2[e], out.elementNode3[e]}) out.wedgeCells.push(e, b);
    for (int t : {out.elementTopNode1[e], out.elementTopNode2[e], out.elementTopNode3[e]}) out.wedgeCells.push(e, t);
  }
  out.wedgeCells.endFill();

  out.halfThickness.assign(static_cast<size_t>(E) + 1, Vec3{});
  out.flatElement.assign(static_cast<size_t>(E) + 1, 0);
  for (int e = 1; e <= E; ++e) {
    const ShellWedge w = shellWedge(out.nodePosition[out.elementNode1[e]], out.nodePosition[out.elementNode2[e]],
                                    out.nodePosition[out.elementNode3[e]], in.elementThickness[e]);
    out.halfThickness[e] = w.halfThickness;
    out.flatElement[e] = w.flat ? 1 : 0;
    if (w.flat) vLogMessage(*in.messages, 1, "\n !! Error D5015 !!  The # %ld element data error.\n", static_cast<long>(e));
  }

  // The boundary nodes are part numbers and must already be chosen; they are mapped here because
  // the table is complete only now.
  out.fixedNode1 = fixedWedgeNode(in, out, 1, out.boundaryNode1);
  out.fixedNode2 = fixedWedgeNode(in, out, 2, out.boundaryNode2);
  out.fixedNode3 = fixedWedgeNode(in, out, 3, out.boundaryNode3);
}

CellNodes wedgeNodes(const WarpSolution& out, int e) {
  CellNodes c;
  c.count = 6;
  const std::span<const int> n = out.wedgeCells.row(e);
  const Vec3 h = out.halfThickness[e];
  for (int k = 0; k < 3; ++k) {
    // The offset belongs to the wedge, so neighbours with different normals or thicknesses place
    // the same node at slightly different points.
    c.x[k] = out.nodePosition[n[k]] - h;
    c.x[k + 3] = out.nodePosition[n[k + 3]] + h;
  }
  return c;
}

// Sums temperature times volume share per node and divides by the summed shares at the end. A node
// with shares 1 and 3 at 300 K and 340 K gets (300 + 1020) / 4 = 330 K.
void vAverageToNodes(const WarpSolveInput& in, WarpSolution& out) {
  const int E = in.elementCount;
  out.nodeVolume.assign(static_cast<size_t>(out.nodeCount) + 1, 0.0);
  out.nodeTemperature.assign(static_cast<size_t>(out.nodeCount) + 1, 0.0);
  out.meanPositiveDeterminant = 0.0;
  const Rule rule = makeRule(CellKind::wedge6);
  double determinantSum = 0.0;
  int determinantCount = 0;
  for (int e = 1; e <= E; ++e) {
    // A flat wedge (already reported as D5015) has no volume and no determinant to report.
    if (out.flatElement[e]) continue;
    const CellVolume v = cellVolume(CellKind::wedge6, wedgeNodes(out, e), rule);
    for (int i = 0; i < v.nonPositiveCount; ++i)
      vLogMessage(*in.messages, 1, "\n !! Error D5016 !!  Element %ld Determinant value is Negative %le\n",
                  static_cast<long>(e), v.determinant[i]);
    if (v.lastDeterminant > 0.0) determinantSum += v.lastDeterminant, ++determinantCount;
    const std::span<const int> n = out.wedgeCells.row(e);
    const double share = v.volume / 6.0;
    for (int k = 0; k < 6; ++k) {
      out.nodeVolume[n[k]] += share;
      out.nodeTemperature[n[k]] += (k < 3 ? in.elementBottomTemperature[e] : in.elementTopTemperature[e]) * share;
    }
  }
  if (determinantCount > 0) out.meanPositiveDeterminant = determinantSum / determinantCount;
  // Nodes beyond 2W belong to no wedge, so their volume is 0 and the test keeps them out of the
  // division.
  for (int q = 1; q <= out.nodeCount; ++q)
    out.nodeTemperature[q] = out.nodeVolume[q] > 0.0 ? out.nodeTemperature[q] / out.nodeVolume[q] : 0.0;
}
