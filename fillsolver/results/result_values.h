#pragma once
// Values shared by the result writers of the filling solver: the units the result files and
// the report show, the node pressure of the filling results and the element means of node
// fields.
#include <string>

#include "run/fill_run.h"

inline constexpr double kKelvinOffset = 273.0;  // result files show °C as K - 273
inline constexpr double kPsiPerMPa = 145.07;
// The rule of the report summaries: a blank and 96 hyphens.
inline const std::string kSummaryRule = " " + std::string(96, '-') + "\n";

inline double dFahrenheit(double celsius) { return celsius * 1.8 + 32.0; }

// Node pressure of the filling results (dyn/cm²): with a QuickFill copy saved at 98 % fill,
// that field scaled by the current over the saved inlet pressure; otherwise the solved
// pressure.
inline double dResultNodePressure(const FillRun& run, int k) {
  const ResultHistory& h = run.history;
  if (h.quickFillInletPressure > 1e-5)
    return run.state.inletPressure * h.quickFillPressure[h.savedEquationIndex[k]] / h.quickFillInletPressure;
  return run.fields.pressure[run.fields.equationIndex[k]];
}

// The nodes of element e: three for a triangle, two for a two-node element (node 3 is 0).
inline int iElementNodes(const MeshModel& m, int e, int nodes[3]) {
  nodes[0] = m.node1[e];
  nodes[1] = m.node2[e];
  nodes[2] = m.node3[e];
  return nodes[2] > 0 ? 3 : 2;
}

// Mean of a node field over the nodes of element e.
template <class Field>
double dElementMean(const MeshModel& m, int e, const Field& field) {
  int nodes[3];
  const int count = iElementNodes(m, e, nodes);
  double sum = 0.0;
  for (int i = 0; i < count; ++i) sum += field(nodes[i]);
  return sum / count;
}
