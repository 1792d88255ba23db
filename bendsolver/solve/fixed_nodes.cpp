/*
 * Chooses the three support nodes, numbers the displacement equations and then takes the support's
 * components out of them. The functions share WarpSolution and run in that order, with the wedge
 * mesh built between the choice and the numbering, since the numbering needs the wedge node counts
 * and the constraints need wedge positions and first positions.
 */
#include "fixed_nodes.h"

#include "wedge_mesh.h"

void vSelectFixedNodes(const WarpSolveInput& in, WarpSolution& out) {
  // One zero discards the other inputs too: 12, 0, 40 leads to a fresh choice of all three.
  if (in.fixedNodeInput1 != 0 && in.fixedNodeInput2 != 0 && in.fixedNodeInput3 != 0) {
    out.boundaryNode1 = in.fixedNodeInput1;
    out.boundaryNode2 = in.fixedNodeInput2;
    out.boundaryNode3 = in.fixedNodeInput3;
  } else {
    std::vector<char> seen(static_cast<size_t>(in.nodeCount) + 1, 0);
    std::vector<int> node;
    std::vector<Vec3> candidates;
    for (int e = 1; e <= in.meshElementCount; ++e) {
      // Entries without a positive third node are not triangles and offer no candidates.
      if (in.elementNode3[e] <= 0) continue;
      for (int p : {in.elementNode1[e], in.elementNode2[e], in.elementNode3[e]})
        if (!seen[p]) {
          seen[p] = 1;
          node.push_back(p);
          candidates.push_back({in.nodeX[p], in.nodeY[p], in.nodeZ[p]});
        }
    }
    // The choice returns indexes into `candidates`; `node` is filled in step with it and turns
    // them back into part node numbers. A negative index, meaning no choice, becomes 0.
    const SupportChoice c = chooseSupports(candidates);
    out.boundaryNode1 = c.node1 >= 0 ? node[c.node1] : 0;
    out.boundaryNode2 = c.node2 >= 0 ? node[c.node2] : 0;
    out.boundaryNode3 = c.node3 >= 0 ? node[c.node3] : 0;
  }
  vLogMessage(*in.messages, 1, "   Boundary node 1=   %-d\n", out.boundaryNode1);
  vLogMessage(*in.messages, 1, "   Boundary node 2=   %-d\n", out.boundaryNode2);
  vLogMessage(*in.messages, 1, "   Boundary node 3=   %-d\n\n", out.boundaryNode3);
}

void vNumberEquations(const WarpSolveInput&, WarpSolution& out) {
  const size_t nodes = static_cast<size_t>(out.nodeCount) + 1;
  out.nodeStatus.assign(nodes, -1);
  out.nodeFirstDof.assign(nodes, 0);
  out.nodeDofCount.assign(nodes, 0);
  out.partnerNode.assign(nodes, 0);
  for (int q = 1; q <= out.wedgeNodeCount; ++q) out.nodeStatus[q] = 1, out.nodeDofCount[q] = 3;
  // Every wedge node belongs to a wedge: node n owns 3n - 2, 3n - 1, 3n.
  int next = 1;
  // Positions start at 1, so 0 can mean a node without equations. Nodes 1, 2 and 3 get 1, 4 and 7,
  // and `next` ends at 10, giving a dofCount of 9.
  for (int q = 1; q <= out.nodeCount; ++q)
    if (out.nodeDofCount[q] > 0) out.nodeFirstDof[q] = next, next += out.nodeDofCount[q];
  out.dofCount = next - 1;
  const int W = out.wedgeColumnCount;
  // Bottom nodes are 1..W and top nodes W + 1..2W: with W = 100, nodes 5 and 105 are partners.
  for (int k = 1; k <= W; ++k) out.partnerNode[k] = W + k, out.partnerNode[W + k] = k;
  out.dofConstrained.assign(static_cast<size_t>(out.dofCount) + 1, 0);
  out.displacement.assign(static_cast<size_t>(out.dofCount) + 1, 0.0);
  out.inMoldDisplacement = out.displacement;
  out.freeDofCount = out.dofCount;
}

void vApplyFixedNodes(const WarpSolveInput& in, WarpSolution& out) {
  // Earlier support statuses are reset only by vNumberEquations, so it must run before the support
  // is applied.
  out.nodeStatus[out.fixedNode1] = -1;
  out.nodeStatus[out.fixedNode2] = -2;
  out.nodeStatus[out.fixedNode3] = -3;
  out.freeDofCount = out.dofCount;
  std::fill(out.dofConstrained.begin(), out.dofConstrained.end(), 0);
  // Status -1 removes components 1-3, -2 components 2-3, -3 component 3 (frame components).
  for (int q = 1; q <= out.wedgeNodeCount; ++q) {
    // For a status of -2 on node 10, whose first position is 28, removedFrom is 1 and positions 29
    // and 30 are constrained. Three distinct nodes remove 3 + 2 + 1 = 6 in total.
    const int removedFrom = out.nodeStatus[q] == -1 ? 0 : out.nodeStatus[q] == -2 ? 1 : out.nodeStatus[q] == -3 ? 2 : 3;
    for (int c = removedFrom; c < 3; ++c) out.dofConstrained[out.nodeFirstDof[q] + c] = 1, --out.freeDofCount;
  }
  const SupportTriangle t = supportTriangle(out.nodePosition[out.fixedNode1], out.nodePosition[out.fixedNode2],
                                            out.nodePosition[out.fixedNode3]);
  if (t.degenerate) {
    vLogMessage(*in.messages, 1, "\n !! Error D5014 !!  The triangular area of three boundary nodes= %le\n", t.area);
    vLogMessage(*in.messages, 1, "                    May be 3-BC nodes is repeated or located in a line direction\n");
    vStopRun();
  }
  // The frame is stored only after the area check, as repeated or collinear nodes define no plane.
  out.fixedFrame = t.frame;
  vAverageToNodes(in, out);
  // This count includes the constrained components; freeDofCount is the one without them.
  vLogMessage(*in.messages, 1, "   Degree of freedom = %ld\n", 3L * out.nodeCount);
}
