// Writer of the air-trap block.
#include "results/air_traps.h"

#include <string>

#include "format.h"
#include "results/result_text.h"
#include "results_grammar.h"

namespace {

// Marks trapped nodes in airTrapMark, clears lone marks on request, then counts what is left and
// appends one numbered row per marked node. The marks belong to the run and not to the call, so a
// later call writes earlier marks again unless a clean-up removed them. Counting comes before the
// rows because the block head carries the count.
constexpr int kTrapped = -2;
constexpr int kIsolated = -3;  // only inside the clean-up

void vMarkTraps(FillRun& run) {
  const InjectionState& st = run.state;
  const bool nearlyFull = st.cavityVolume > 0.0 && st.filledVolume / st.cavityVolume >= 0.995;
  // With a cavity volume of 0 the fill ratio is never formed and the number of unfilled nodes
  // decides alone.
  if (!nearlyFull && st.unfilledNodeCount >= 3) return;
  const SolutionFields& f = run.fields;
  std::vector<int>& mark = run.history.airTrapMark;
  for (int k = 1; k <= st.activeNodeCount; ++k)
    if (f.filledLastStep[k] == 1 || f.nodeState[k] < 2) mark[k] = kTrapped;
}

// A single trapped node is a numerical speck rather than a trapped bubble: keep only marks
// with a marked neighbour.
void vClearIsolatedTraps(FillRun& run) {
  const CompressedRows& adjacency = run.mesh.nodeAdjacency;
  std::vector<int>& mark = run.history.airTrapMark;
  const int n = run.state.activeNodeCount;
  for (int k = 1; k <= n; ++k) {
    if (mark[k] != kTrapped) continue;
    bool neighbourTrapped = false;
    if (k <= adjacency.rowCount())
      for (int j : adjacency.row(k)) {
        const int other = j < 0 ? -j : j;
        // A mark already set to kIsolated still counts, so the outcome does not depend on node
        // order. If node 5 lists node 3 but not the reverse, 3 turns isolated first and 5 still
        // keeps its mark.
        if (other != k && (mark[other] == kTrapped || mark[other] == kIsolated)) {
          neighbourTrapped = true;
          break;
        }
      }
    if (!neighbourTrapped) mark[k] = kIsolated;
  }
  for (int k = 1; k <= n; ++k)
    if (mark[k] == kIsolated) mark[k] = 0;
}

}  // namespace

void vWriteAirTraps(FillRun& run, int cleanUp) {
  vMarkTraps(run);
  if (cleanUp == 1) vClearIsolatedTraps(run);
  const std::vector<int>& mark = run.history.airTrapMark;
  const int n = run.state.activeNodeCount;
  long count = 0;
  for (int k = 1; k <= n; ++k)
    if (mark[k] == kTrapped) ++count;
  if (count == 0) return;

  const GrammarBlock block{"Atrp_ResultsStr", CountLineForm::Results, ItemLineForm::AirTrap, count, 1,
                           {{21201, 1, "0401", -1}}};
  std::string t = "\n" + sBlockHead(block);
  int row = 0;
  for (int k = 1; k <= n; ++k)
    if (mark[k] == kTrapped) t += strFormat("%8d   %8d\n", ++row, k);
  t += kBlockEnd;
  vWriteResultText(run, run.settings.fillResultsPath, "a", t);
}
