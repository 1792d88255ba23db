// In-mould residual stress of the cooling layers.
#include "flow/residual_stress.h"

#include <cmath>

#include "step/injection_control.h"

namespace {

// The element's nodes: three for a triangle, two for a two-node element.
int iElementNodes(const MeshModel& m, int e, int nodes[3]) {
  // Node numbers can carry a sign, so it is stripped before they serve as indices. A third node of
  // 0 marks a two-node element, and nodes[2] must then not be used as an index, which is why
  // callers pass the returned count along.
  nodes[0] = std::abs(m.node1[e]);
  nodes[1] = std::abs(m.node2[e]);
  nodes[2] = std::abs(m.node3[e]);
  return nodes[2] > 0 ? 3 : 2;
}

double dNodeMean(const std::vector<float>& layer, const int nodes[3], int count) {
  double sum = 0.0;
  for (int i = 0; i < count; ++i) sum += layer[nodes[i]];
  return sum / count;
}

}  // namespace

LayerStiffness vLayerStiffness(const FillRun& run, int e, int m) {
  double a1 = 1.0, a2 = 0.0;
  // Only a fibre-filled triangle reads the fibre tensor. Two-node elements keep a1 = 1, a2 = 0,
  // the fibre axis along the first direction.
  if (run.process.fibreFilled == 1 && run.mesh.node3[e] != 0) {
    const int l = run.compute.layerCount - 1;  // the layer next to the wall
    const double a11 = run.fibre.a11[l][e], a22 = run.fibre.a22[l][e], a12 = run.fibre.a12[l][e];
    const double s = std::sqrt(0.25 * (a11 - a22) * (a11 - a22) + a12 * a12);
    a1 = 1.0 - s;
    a2 = 1.0 + s;
  }
  const Matrix6& c = run.stress.compositeStiffness[m];
  // Invariants of a stiffness symmetric about the fibre. With a1 = 1, a2 = 0 the sums below
  // collapse to q11 = c[0][0], q12 = q13 = c[0][1], q22 = c[1][1] and q23 = c[1][2], a useful
  // check after any edit.
  const double b1 = c[0][0] + c[1][1] - 2.0 * c[0][1] - 4.0 * c[3][3];
  const double b2 = c[0][1] - c[1][2];
  const double b3 = c[3][3] + (c[1][2] - c[1][1]) / 2.0;
  const double b4 = c[1][2];
  const double b5 = (c[1][1] - c[1][2]) / 2.0;
  LayerStiffness q;
  q.q11 = b1 * a1 * a1 + 2.0 * b2 * a1 + 4.0 * b3 * a1 + b4 + 2.0 * b5;
  q.q12 = b1 * a1 * a2 + b2 * (a1 + a2) + b4;
  q.q13 = b2 * a1 + b4;
  q.q22 = b1 * a2 * a2 + 2.0 * b2 * a2 + 4.0 * b3 * a2 + b4 + 2.0 * b5;
  q.q23 = b2 * a2 + b4;
  const double alphaL = run.stress.expansionLongitudinal[m], alphaT = run.stress.expansionTransverse[m];
  q.alpha1 = (alphaL - alphaT) * a1 + alphaT;
  q.alpha2 = (alphaL - alphaT) * a2 + alphaT;
  q.alpha3 = alphaT;
  return q;
}

// Layer stresses accumulate with +=, so this must run exactly once per step, while
// layerTemperatureOld still holds the temperatures at the start of the step.
void vLayerStressIncrement(FillRun& run) {
  const MeshModel& mesh = run.mesh;
  const SolutionFields& f = run.fields;
  ResidualStressFields& r = run.stress;
  const int n = run.compute.layerCount;
  // The layers load the part once the holding is over.
  const bool loading = bHoldingOver(run);
  const bool twoMaterial = run.process.twoMaterial == 1;
  for (int e = 1; e <= mesh.elementCount; ++e) {
    int nodes[3];
    const int count = iElementNodes(mesh, e, nodes);
    if (loading) {
      for (int j = 1; j <= n - 1; ++j) {
        // Nodal fractions 0.4, 0.5 and 0.9 average 0.6, so the whole layer takes material 2; there
        // is no blending of properties.
        const int m = twoMaterial && dNodeMean(f.layerFraction[j], nodes, count) >= 0.5 ? 2 : 1;
        const double ts = dNodeMean(f.layerTemperatureOld[j], nodes, count);
        // Cooling from 400 to 395 gives dT = -5 and a positive factor -dT = 5 below; warming gives
        // 0.
        const double tn = std::min(dNodeMean(f.layerTemperature[j], nodes, count), ts);  // cooling only
        const LayerStiffness q = vLayerStiffness(run, e, m);
        const double dT = tn - ts;
        r.layerStress1[j][e] += static_cast<float>(-dT * (q.q11 * q.alpha1 + q.q12 * q.alpha2 + q.q13 * q.alpha3));
        r.layerStress2[j][e] += static_cast<float>(-dT * (q.q12 * q.alpha1 + q.q22 * q.alpha2 + q.q23 * q.alpha3));
      }
    }
    // Formed from the accumulated stresses even in steps without loading, so the resultants always
    // match the layers. The n > 1 test avoids dividing by zero.
    double sum1 = 0.0, sum2 = 0.0;
    for (int j = 1; j <= n - 1; ++j) {
      const double w = j == 1 || j == n - 1 ? 0.5 : 1.0;
      sum1 += w * r.layerStress1[j][e];
      sum2 += w * r.layerStress2[j][e];
    }
    r.stressResultant1[e] = n > 1 ? static_cast<float>(sum1 / (n - 1)) : 0.0f;
    r.stressResultant2[e] = n > 1 ? static_cast<float>(sum2 / (n - 1)) : 0.0f;
  }
}

void vResidualStressStep(FillRun& run) { vLayerStressIncrement(run); }
