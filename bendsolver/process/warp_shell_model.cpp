/*
 * Moves the part mesh out of the run into a separate ShellModel, has the shell library process
 * that copy, and writes selected results back. vShellModelProcessing sets the order: shellModelOf
 * and shellJobOf prepare the input, the library call changes the model, and vTakeShellModel stores
 * what the run needs. Run and model share the same 1-based node and element numbers, which lets
 * both copies go index by index.
 */
#include "process/warp_shell_model.h"

#include <chrono>

#include "shell_processing.h"

shellmodel::ShellModel shellModelOf(const WarpModel& run) {
  shellmodel::ShellModel s;
  const int elements = run.meshElementCount, nodes = run.nodeCount;
  s.nodeCount = nodes;
  // vTakeShellModel reads the elements between partElementCount and elementCount as links, so both
  // start at the mesh count.
  s.partElementCount = elements;
  s.elementCount = elements;
  s.elementRoom = elements;
  s.thicknessFactor = run.thicknessFactor;
  s.coordinateFactor = run.coordinateFactor;
  s.thicknessCorrection = run.thicknessCorrection;
  s.minExtent = run.partMinExtent;
  s.maxExtent = run.partMaxExtent;
  // The loops below write by index up to the last node and element, so the arrays must have their
  // size first.
  shellmodel::vResizeShellNodes(s, nodes);
  shellmodel::vResizeShellElements(s, elements);
  for (int i = 1; i <= nodes; ++i) {
    const size_t n = static_cast<size_t>(i);
    s.nodeX[n] = run.nodeX[n];
    s.nodeY[n] = run.nodeY[n];
    s.nodeZ[n] = run.nodeZ[n];
  }
  for (int e = 1; e <= elements; ++e) {
    const size_t i = static_cast<size_t>(e);
    s.node1[i] = run.elementNode1[i];
    s.node2[i] = run.elementNode2[i];
    s.node3[i] = run.elementNode3[i];
    s.elementType[i] = run.elementType[i];
    s.thickness[i] = run.elementThickness[i];
    // The run's pairedThickness and inverseGapFactor go in under other names here, and
    // vTakeShellModel does not copy them back.
    s.fileThickness[i] = run.pairedThickness[i];
    s.thicknessRatio[i] = run.inverseGapFactor[i];
  }
  shellmodel::vShellTriangleNormals(s);
  return s;
}

shellmodel::ShellJob shellJobOf(WarpModel& run) {
  return shellmodel::ShellJob{run.messages,      run.platform,      shellmodel::warpageShellRules(),
                              run.shellCacheFileName, run.modelPrepOutputFileName, run.modelPrepPath,
                              run.basePath};
}

void vTakeShellModel(WarpModel& run, const shellmodel::ShellModel& s) {
  run.thicknessFactor = s.thicknessFactor;
  run.coordinateFactor = s.coordinateFactor;
  run.typicalThickness = s.typicalThickness;
  for (int i = 1; i <= run.nodeCount; ++i) {
    const size_t n = static_cast<size_t>(i);
    run.nodeX[n] = s.nodeX[n];
    run.nodeY[n] = s.nodeY[n];
    run.nodeZ[n] = s.nodeZ[n];
    // Either array may be shorter than the node list; the run then keeps its earlier value for the
    // node.
    if (n < s.cornerNode.size()) run.cornerNode[n] = s.cornerNode[n];
    if (n < s.connectorCount.size()) run.linkCount[n] = s.connectorCount[n];
  }
  for (int e = 1; e <= run.meshElementCount; ++e) {
    const size_t i = static_cast<size_t>(e);
    run.elementThickness[i] = s.thickness[i];
    run.oppositeElement[i] = s.pairedElement[i];
  }
  // The link elements behind the part: each end knows the node at the other.
  for (int e = s.partElementCount + 1; e <= s.elementCount; ++e) {
    const size_t i = static_cast<size_t>(e);
    // A link has no third node: nodes 12, 40, 0 give linkedNode[12] = 40 and linkedNode[40] = 12.
    // A node on several links keeps the partner of the last one.
    if (s.node3[i] != 0 || s.node1[i] <= 0 || s.node2[i] <= 0) continue;
    run.linkedNode[static_cast<size_t>(s.node1[i])] = s.node2[i];
    run.linkedNode[static_cast<size_t>(s.node2[i])] = s.node1[i];
  }
}

void vShellModelProcessing(WarpModel& run) {
  const auto start = std::chrono::steady_clock::now();
  shellmodel::ShellModel model = shellModelOf(run);
  shellmodel::ShellJob job = shellJobOf(run);
  shellmodel::vShellModelProcessing(model, job);
  vTakeShellModel(run, model);
  run.shellProcessingSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
