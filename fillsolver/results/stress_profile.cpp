// Writer of the residual-stress profile.
#include "results/stress_profile.h"

#include <algorithm>
#include <cmath>

#include "message.h"
#include "model/mesh_graph.h"
#include "results/principal_direction.h"
#include "residual_stress_profile.h"
#include "results/result_text.h"

namespace {

// A vector of length zero comes back unchanged, so a caller has to test the length before using
// the result as a direction.
Vec3 unit(Vec3 v) {
  const double l = norm(v);
  return l > 0.0 ? (1.0 / l) * v : v;
}

// An orthonormal frame around the element normal when the computed one is unusable: the first
// edge projected into the plane, or any in-plane axis; the global axes without a normal.
void vFallbackFrame(const MeshModel& m, int e, InMoldStressRecord& r) {
  Vec3 n = unit(r.normal);
  // The negated comparison also catches a normal with NaN components, since any comparison with
  // NaN is false. A zero normal has length 0 and fails it too.
  if (!(std::fabs(norm(n) - 1.0) < 1e-6)) n = {0.0, 0.0, 1.0};
  const Vec3 p1{m.nodeX[m.node1[e]], m.nodeY[m.node1[e]], m.nodeZ[m.node1[e]]};
  const Vec3 p2{m.nodeX[m.node2[e]], m.nodeY[m.node2[e]], m.nodeZ[m.node2[e]]};
  Vec3 flow = (p2 - p1) - dot(p2 - p1, n) * n;
  // The edge is of no use when its nodes coincide or it runs along n. The x axis is projected only
  // while |n.x| < 0.9, which leaves it at least 0.43 long; otherwise the y axis is far enough from
  // n.
  if (!(norm(flow) > 1e-12)) flow = std::fabs(n.x) < 0.9 ? Vec3{1, 0, 0} - n.x * n : Vec3{0, 1, 0} - n.y * n;
  r.normal = n;
  r.flow = unit(flow);
  r.cross = cross(n, r.flow);
}

}  // namespace

std::vector<InMoldStressRecord> residualStressRecords(const FillRun& run, int& repaired, StressProfileKind kind) {
  const MeshModel& m = run.mesh;
  const SolutionFields& f = run.fields;
  const ResultHistory& h = run.history;
  const bool thermoset = kind == StressProfileKind::Thermoset;
  const bool fibre = !thermoset && run.process.fibreFilled == 1;
  const double unreached = thermoset ? 1e-10 : 1e-5;  // end-of-fill pressure of a node never pressed
  const int wallNeighbour = std::max(run.compute.layerCount - 1, 0);  // the layer next to the wall layer
  repaired = 0;

  // Lowest end-of-fill pressure above 1e-5, needed before the element loop because unpressed
  // triangles build their substitute pressures from it. It stays 1e20 when no equation was ever
  // pressed.
  double pMin = 1e20;
  for (int i = 1; i <= run.state.activeNodeCount; ++i)
    if (h.endOfFillPressure[i] > 1e-5) pMin = std::min(pMin, h.endOfFillPressure[i]);

  std::vector<InMoldStressRecord> records;
  records.reserve(static_cast<size_t>(std::max(m.partElementCount, 0)));
  for (int e = 1; e <= m.partElementCount; ++e) {
    InMoldStressRecord r;
    r.element = e;
    r.resultant1 = run.stress.stressResultant1[e];
    r.resultant2 = run.stress.stressResultant2[e];
    r.fibreFlag = thermoset ? 0 : run.process.fibreFilled;
    const int nodes[3] = {m.node1[e], m.node2[e], m.node3[e]};
    if (nodes[2] <= 0) {  // two-node element: no directions
      if (!thermoset) r.firstMaterialShare = (f.thicknessMean[nodes[0]] + f.thicknessMean[nodes[1]]) / 2.0;
      records.push_back(r);
      continue;
    }
    if (!thermoset)
      r.firstMaterialShare = (f.thicknessMean[nodes[0]] + f.thicknessMean[nodes[1]] + f.thicknessMean[nodes[2]]) / 3.0;
    double p[3], fillTime[3];
    for (int i = 0; i < 3; ++i) {
      // Pressures are stored by equation and fill times by node, so only the pressure goes through
      // the saved numbering.
      p[i] = h.endOfFillPressure[h.savedEquationIndex[nodes[i]]];
      fillTime[i] = f.nodeFillTime[nodes[i]];
    }
    // A flat field has no gradient to take a direction from. Three pressures of 1e7 differ by 0,
    // less than 1e-3, so the first becomes 1e7 + 100. Three zeros fail the strict test and are
    // left to the next rule.
    if (1e-10 * p[0] > std::fabs(p[0] - p[1]) && 1e-10 * p[0] > std::fabs(p[0] - p[2])) p[0] += p[1] * 1e-5;
    if (p[0] < unreached && p[1] < unreached && p[2] < unreached) vFillTimePressures(pMin, fillTime, p);

    TriangleGradient g;
    dTriangleGradient(run, p[0], p[1], p[2], e, g);
    const Vec3 d{g.direction[1], g.direction[2], g.direction[3]};
    r.normal = {m.normalX[e], m.normalY[e], m.normalZ[e]};
    // The minus sign turns the gradient towards falling pressure. The 1e-20 avoids a division by
    // zero; a zero gradient then leaves a zero flow vector for the validity check below.
    r.flow = (-1.0 / (norm(d) + 1e-20)) * d;
    r.cross = cross(r.normal, r.flow);
    if (fibre) {
      const double a11 = run.fibre.a11[wallNeighbour][e], a12 = run.fibre.a12[wallNeighbour][e],
                   a22 = run.fibre.a22[wallNeighbour][e];
      const PrincipalDirection pd = vEigen2x2(a11, a12, a22);
      // The eigenvector is given in the element's flow and cross axes, so both old axes are needed
      // here and cross is rebuilt only afterwards.
      r.flow = pd.eigenX * r.flow + pd.eigenY * r.cross;
      r.cross = cross(r.normal, r.flow);
      // With a11 = 0.7, a22 = 0.3 and a12 = 0 the root is 0.2 and the factor 0.8.
      r.orientationFactor = 1.0 - std::sqrt(0.25 * (a11 - a22) * (a11 - a22) + a12 * a12);
    }
    if (!bInMoldDirectionsValid(r)) {
      vFallbackFrame(m, e, r);
      ++repaired;
    }
    records.push_back(r);
  }
  return records;
}

void vWriteResidualStressProfile(FillRun& run, StressProfileKind kind) {
  int repaired = 0;
  const std::vector<InMoldStressRecord> records = residualStressRecords(run, repaired, kind);
  if (repaired > 0)
    vLogMessage(run.settings, 1,
                "\n ## Warning: %d elements have no flow direction in the residual stress profile; an in-plane "
                "frame is written for them \n",
                repaired);
  vCheckResultText(run, run.settings.residualStressPath, sResidualStressProfileText(records));
  vResultFileWritten(run, bWriteResidualStressProfile(run.settings.residualStressPath, records),
                     run.settings.residualStressPath);
}

void vKeepEndOfFillPressures(FillRun& run) {
  SolutionFields& f = run.fields;
  ResultHistory& h = run.history;
  const int n = run.state.activeNodeCount;
  // The index i serves as equation number for the pressure and as node number for the numbering;
  // both run over 1..n.
  for (int i = 1; i <= n; ++i) {
    h.endOfFillPressure[i] = f.pressure[i];
    h.savedEquationIndex[i] = f.equationIndex[i];
  }
  if (run.state.controlMode != 2) return;
  // This has to follow the copy loop, which would otherwise overwrite the gate pressure with the
  // solved one.
  for (int i = 1; i <= n; ++i)
    if (run.mesh.gateNodeCode[i] > 0) h.endOfFillPressure[f.equationIndex[i]] = run.state.gatePressure;
}
