// Writer of the velocity blocks.
#include "results/velocity_results.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "format.h"
#include "model/mesh_graph.h"
#include "results/result_text.h"
#include "results/result_values.h"
#include "results_grammar.h"
#include "vec3.h"

namespace {

Vec3 nodePoint(const MeshModel& m, int k) { return {m.nodeX[k], m.nodeY[k], m.nodeZ[k]}; }

// Reads the solved field directly, without the QuickFill scaling that dResultNodePressure applies.
double dSolvedPressure(const FillRun& run, int k) { return run.fields.pressure[run.fields.equationIndex[k]]; }

// The arrow end point of element e: centre + velocity, or the origin when no melt flows.
Vec3 velocityArrowEnd(const FillRun& run, int e) {
  const MeshModel& m = run.mesh;
  int nodes[3];
  const int count = iElementNodes(m, e, nodes);
  bool flows = false;
  // One node with a state of at least 1 is enough for the element to count as carrying melt.
  for (int i = 0; i < count; ++i) flows = flows || run.fields.nodeState[nodes[i]] >= 1;
  if (!flows) return {};
  const double fluidity = run.fields.elementFluidity[e];
  const double size = m.elementSize[e], thickness = m.thickness[e];
  if (count == 2) {
    const Vec3 a = nodePoint(m, nodes[0]), b = nodePoint(m, nodes[1]);
    const double p1 = dSolvedPressure(run, nodes[0]), p2 = dSolvedPressure(run, nodes[1]);
    const Vec3 centre = 0.5 * (a + b);
    // With |dp| = 2e6, size 2, fluidity 1e-7 and thickness 0.5, the gradient 1e6 gives 1e6 x 2 x
    // 1e-7 / 0.25 = 0.8 cm/s.
    const double speed =
        size > 0.0 && thickness > 0.0 ? std::fabs(p1 - p2) / size * 2.0 * fluidity / (thickness * thickness) : 0.0;
    // Points from the higher to the lower pressure. Equal pressures take the second branch, but
    // the speed is then 0 and the direction has no effect.
    const Vec3 along = p1 > p2 ? b - a : a - b;
    const double length = norm(along);
    // Dividing by the length first makes the arrow as long as the speed, whatever the length of
    // the element.
    return length > 0.0 ? centre + (speed / length) * along : centre;
  }
  Vec3 centre{};
  for (int i = 0; i < 3; ++i) centre = centre + nodePoint(m, nodes[i]);
  centre = (1.0 / 3.0) * centre;
  TriangleGradient g;
  // The call returns the size of the gradient and fills g.direction, whose components are read
  // from index 1.
  const double gradient = dTriangleGradient(run, dSolvedPressure(run, nodes[0]), dSolvedPressure(run, nodes[1]),
                                            dSolvedPressure(run, nodes[2]), e, g);
  const Vec3 d{g.direction[1], g.direction[2], g.direction[3]};
  const double speed = thickness > 0.0 ? gradient * fluidity / (thickness / 2.0) : 0.0;
  // The minus sign turns the arrow downhill. The two small constants keep the quotient finite for
  // a zero direction, and the arrow then ends at the centre.
  return centre + (-speed / (std::sqrt(dot(d, d) + 1e-40) + 1e-20)) * d;
}

}  // namespace

int iElementGateClass(bool triangle, int g1, int g2, int g3) {
  if (!triangle) return g2 > 0 ? g2 : (g1 > 0 ? g1 : 0);
  // With three gated corners the number shared by two of them wins: (3, 5, 5) gives 5, (3, 3, 5)
  // and (3, 5, 3) give 3. Three different numbers fall back to the first corner, so (1, 2, 4)
  // gives 1.
  if (g1 > 0 && g2 > 0 && g3 > 0) return g2 == g3 && g3 != g1 ? g2 : g1;
  // With an ungated corner the last positive number wins, so (2, 4, 0) gives 4; no positive number
  // gives 0.
  if (g3 > 0) return g3;
  if (g2 > 0) return g2;
  return g1 > 0 ? g1 : 0;
}

int iPressureClass(double drop, double maxPressure) {
  // For a maximum of 100, drops of 60, 80 and 90 give classes 2, 1 and 0. A drop of exactly 70
  // already belongs to class 1, and one of 85 still does.
  if (drop < 0.7 * maxPressure) return 2;
  if (drop <= 0.85 * maxPressure) return 1;
  return 0;
}

void vWriteVelocityResults(FillRun& run) {
  const MeshModel& m = run.mesh;
  const long elements = m.partElementCount;

  const GrammarBlock arrows{"Fvel_ResultsStr", CountLineForm::Results, ItemLineForm::Results, elements, 1,
                            {{21301, 3, "0204", 0}}};
  std::string t = "\n" + sBlockHead(arrows);
  const FillRun& view = run;
  const int count = static_cast<int>(elements);
  // Rows are formatted in parallel, so the lambda may only read the run, here through a const
  // reference, and write to the `out` it is handed.
  vAppendRowsInParallel(t, count, iRowBlocks(run, count), [&](int, int e, std::string& out) {
    const Vec3 end = velocityArrowEnd(view, e);
    out += strFormat("%8d %-+8.5le %-+8.5le %-+8.5le\n", e, end.x, end.y, end.z);
  });
  t += kBlockEnd;
  vWriteResultText(run, run.settings.fillResultsPath, "a", t);

  // The highest element mean has to be known before the first row is formatted, because each
  // pressure class is measured from it. Starting at 0 keeps it from going negative.
  double top = 0.0;
  for (int e = 1; e <= elements; ++e)
    top = std::max(top, dElementMean(m, e, [&](int k) { return dSolvedPressure(run, k); }));
  const GrammarBlock classes{"Fvel_ResultsStr", CountLineForm::VelocityClasses, ItemLineForm::Results, elements, 1,
                             {{21023, 1, "0201", 100}, {21024, 1, "0201", 3}}};
  t = "\n" + sBlockHead(classes);
  vAppendRowsInParallel(t, count, iRowBlocks(run, count), [&](int, int e, std::string& out) {
    const double mean = dElementMean(m, e, [&](int k) { return dResultNodePressure(view, k); });
    // A two-node element has 0 as its third node, so that corner passes gate number 0 instead of
    // looking one up.
    const int gate = iElementGateClass(m.node3[e] > 0, m.gateNumber[m.node1[e]], m.gateNumber[m.node2[e]],
                                       m.node3[e] > 0 ? m.gateNumber[m.node3[e]] : 0);
    out += strFormat(" %d %d %d\n", e, gate, iPressureClass(std::fabs(top - mean), view.process.maxInjectionPressure));
  });
  t += kBlockEnd;
  vWriteResultText(run, run.settings.fillResultsPath, "a", t);
}
