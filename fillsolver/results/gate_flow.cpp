// Writer of the gate-flow file.
#include "results/gate_flow.h"

#include <cmath>
#include <cstdlib>

#include "file_handle.h"
#include "format.h"
#include "message.h"
#include "run/variant.h"

void vWriteGateFlowHead(FillRun& run) {
  const MeshModel& m = run.mesh;
  FileHandle file(std::fopen(run.settings.gateFlowPath.c_str(), "w"));
  if (file) {
    iFilePrintf(file.get(), "%d\n", m.monitorNodeCount);
    for (int i = 1; i <= m.monitorNodeCount; ++i)
      iFilePrintf(file.get(), "%d   ", m.monitorNode[static_cast<size_t>(i)]);
    iFilePrintf(file.get(), "\n");
    // The head goes out at the close at the latest: a full disk shows there.
    const bool failed = std::ferror(file.get()) != 0;
    if (std::fclose(file.release()) == 0 && !failed) return;
  }
  vLogMessage(run.settings, 1, "\n !! Warning !!  Gate flow file '%s' cannot be written\n",
              run.settings.gateFlowPath.c_str());
}

void vWriteGateFlow(FillRun& run, const ElementNodeFlow& flow) {
  MeshModel& m = run.mesh;
  SolutionFields& f = run.fields;
  FileHandle file(std::fopen(run.settings.gateFlowPath.c_str(), "a"));
  if (!file) return;
  iFilePrintf(file.get(), "%lf  ", run.state.time);
  for (int k = 1; k <= m.monitorNodeCount; ++k) {
    const int node = m.monitorNode[static_cast<size_t>(k)];
    const size_t n = static_cast<size_t>(node);
    double rate = 0.0;
    if (f.nodeState[n] > 1) {
      double sum = 0.0;
      for (int entry : m.nodeElementList.row(node)) {
        const int e = std::abs(entry);
        if (!bInFlow(m.elementType[static_cast<size_t>(e)])) continue;
        if (const std::optional<double> q = flow(run, node, e)) sum += std::fabs(*q);
      }
      f.nodeInflow[n] = sum;
      // What enters a filled node through some of its elements leaves it through the others,
      // so the magnitudes add up to twice the flow through the node. A shell model carries the
      // part's flow times its volume ratio; the row gives the part's flow, as the progress
      // rows do.
      rate = dPartFlowRate(run.variant, 0.5 * sum, run.mesh.shellVolumeRatio);
    }
    iFilePrintf(file.get(), "%lf  ", rate);
  }
  iFilePrintf(file.get(), "\n");
}
