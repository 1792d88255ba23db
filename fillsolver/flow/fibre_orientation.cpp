// Upwind march of the planar fibre-orientation tensors.
#include "flow/fibre_orientation.h"

#include <algorithm>
#include <cmath>

#include "flow/fibre_neighbours.h"
#include "material/material_models.h"
#include "model/mesh_graph.h"

namespace {

using namespace fibremesh;

constexpr double kMaxShearRate = 50000.0;  // 1/s
constexpr double kDiffusion2C = 0.015;     // 2 C of the rotary diffusion, C = 0.0075
constexpr double kDiffusion6C = 0.045;     // 6 C

double dPressureGradient(const FillRun& run, int e, TriangleGradient& g) {
  const std::array<int, 3> c = corners(run.mesh, e);
  const SolutionFields& f = run.fields;
  return dTriangleGradient(run, f.pressure[f.equationIndex[c[0]]], f.pressure[f.equationIndex[c[1]]],
                           f.pressure[f.equationIndex[c[2]]], e, g);
}

// Sets the tensor of layer l of element e in the current, start and working tables.
void vSetAll(FibreOrientationFields& fo, int l, int e, float a11, float a22, float a12) {
  fo.a11[l][e] = fo.a11Start[l][e] = fo.a11Iterate[l][e] = a11;
  fo.a22[l][e] = fo.a22Start[l][e] = fo.a22Iterate[l][e] = a22;
  fo.a12[l][e] = fo.a12Start[l][e] = fo.a12Iterate[l][e] = a12;
}

}  // namespace

void vFibreOrientation(FillRun& run) {
  const MeshModel& mesh = run.mesh;
  const SolutionFields& f = run.fields;
  FibreOrientationFields& fo = run.fibre;
  const int elementCount = mesh.elementCount;  // before the inlet links
  const int layers = run.compute.layerCount;
  vNodeElementLists(run);

  // 1. Source nodes: inlets, gate-region nodes, and both ends of a gate-region connector that
  //    the melt has passed.
  for (int k = 1; k <= mesh.nodeCount; ++k)
    fo.fibreSourceNode[k] = std::abs(mesh.gateNodeCode[k]) > 1 || mesh.gateRegionNode[k] != 0 ? 1 : 0;
  for (int e = 1; e <= elementCount; ++e) {
    if (bTriangle(mesh, e) || mesh.gateRegionLink[e] == 0) continue;
    const int a = std::abs(mesh.node1[e]), b = std::abs(mesh.node2[e]);
    if (f.nodeState[a] > 1 || f.nodeState[b] > 1) fo.fibreSourceNode[a] = fo.fibreSourceNode[b] = 1;
  }
  // 2, 3. Element states; triangles at a gate start with fibres across the flow.
  for (int e = 1; e <= elementCount; ++e) {
    fo.fibreElementState[e] = 0;
    if (!bTriangle(mesh, e)) continue;
    bool source = false, gate = false;
    for (int i : corners(mesh, e)) {
      source = source || fo.fibreSourceNode[i] == 1;
      gate = gate || std::abs(mesh.gateNodeCode[i]) > 1 || mesh.gateRegionNode[i] != 0;
    }
    if (source) fo.fibreElementState[e] = 2;
    if (gate)
      for (int l = 1; l <= layers; ++l) vSetAll(fo, l, e, 0.0f, 1.0f, 0.0f);
  }
  // 4. Orientation carried through a gate-region connector from its filled end to its front end.
  for (int e = 1; e <= elementCount; ++e) {
    if (bTriangle(mesh, e) || mesh.gateRegionLink[e] == 0) continue;
    int filled = std::abs(mesh.node1[e]), front = std::abs(mesh.node2[e]);
    if (f.nodeState[filled] != 2) std::swap(filled, front);
    if (f.nodeState[filled] != 2 || f.nodeState[front] != 1) continue;
    LayerMeans means(layers);
    vForTrianglesAt(mesh, filled, [&](int m) { means.vAdd(fo, m, true); });
    if (means.count > 1e-20) vForTrianglesAt(mesh, front, [&](int m) { means.vStore(fo, m, true); });
  }
  // 5. Targets: triangles with two or more filled corners join the computation.
  fo.fibreTargetCount = 0;
  for (int e = 1; e <= elementCount; ++e) {
    if (!bTriangle(mesh, e)) continue;
    if (fo.fibreElementState[e] < 1) {
      int filledCorners = 0;
      for (int i : corners(mesh, e)) filledCorners += f.nodeState[i] > 1 ? 1 : 0;
      if (filledCorners >= 2) fo.fibreElementState[e] = 1;
    }
    if (fo.fibreElementState[e] >= 1) ++fo.fibreTargetCount;
  }
  // 6. A triangle to compute that the previous step did not reach starts from the mean of
  //    the triangles around its corners that it computed, and of the sources.
  for (int e = 1; e <= elementCount; ++e) {
    if (!bTriangle(mesh, e) || fo.fibreElementState[e] != 1 || fo.fibreOrder[e] != 0) continue;
    LayerMeans means(layers);
    vForCornerTriangles(mesh, e, false, [&](int m) {
      if (fo.fibreOrder[m] > 0 || fo.fibreElementState[m] == 2) means.vAdd(fo, m, true);
    });
    if (means.count > 1e-20) means.vStore(fo, e, true);
  }
  // 7. The step starts from the current tensors.
  for (int l = 1; l <= layers; ++l) {
    for (int e = 1; e <= elementCount; ++e) {
      fo.a11Start[l][e] = fo.a11Iterate[l][e] = fo.a11[l][e];
      fo.a22Start[l][e] = fo.a22Iterate[l][e] = fo.a22[l][e];
      fo.a12Start[l][e] = fo.a12Iterate[l][e] = fo.a12[l][e];
    }
  }
  // 8. Seeding: the sources, in element order, are the first front.
  std::fill(fo.fibreOrder.begin(), fo.fibreOrder.begin() + elementCount + 1, 0);
  std::fill(fo.fibreFront.begin(), fo.fibreFront.begin() + elementCount + 1, 0);
  std::fill(fo.fibreFrontNext.begin(), fo.fibreFrontNext.begin() + elementCount + 1, 0);
  int seeded = 0;
  for (int e = 1; e <= elementCount; ++e) {
    if (fo.fibreElementState[e] != 2) continue;
    fo.fibreFront[++seeded] = e;
    fo.fibreOrder[e] = seeded;
  }
  fo.fibreFrontCount = fo.fibreDoneCount = seeded;
  // 9.
  if (fo.fibreDoneCount < fo.fibreTargetCount) vMarchFibreFront(run);
}

void vMarchFibreFront(FillRun& run) {
  FibreOrientationFields& fo = run.fibre;
  const int elementCount = run.mesh.elementCount;
  const int layers = run.compute.layerCount;
  for (int pass = 1;; ++pass) {
    const int passStart = fo.fibreDoneCount;
    int next = 0;
    for (int idx = 1; idx <= fo.fibreFrontCount; ++idx) {
      const int c = fo.fibreFront[idx];
      vForCornerTriangles(run.mesh, c, true, [&](int m) {
        if (m <= 0 || fo.fibreElementState[m] <= 0 || fo.fibreOrder[m] != 0) return;
        vSolveFibreElement(run, m, passStart);
        for (int l = 1; l <= layers; ++l) {
          if (std::fabs(fo.a22[l][m]) < 1e-30) continue;
          fo.a22Iterate[l][m] = fo.a22[l][m];
          fo.a11Iterate[l][m] = fo.a11[l][m];
          fo.a12Iterate[l][m] = 0.0f;
        }
        fo.fibreFrontNext[++next] = m;
        fo.fibreOrder[m] = ++fo.fibreDoneCount;
        run.state.iterationCount = 1;
      });
      // An element that released nothing can release nothing later in the step (a neighbour
      // only ever loses its qualification), so it leaves the front instead of being walked
      // again in every further pass: the results are the same, the march stays linear.
    }
    std::swap(fo.fibreFront, fo.fibreFrontNext);
    fo.fibreFrontCount = next;
    if (pass >= elementCount || fo.fibreDoneCount >= fo.fibreTargetCount) break;
    if (fo.fibreDoneCount == passStart) break;  // nothing computed: every further pass is the same
  }
}

void vSolveFibreElement(FillRun& run, int e, int passStartCount) {
  const MeshModel& mesh = run.mesh;
  const SolutionFields& f = run.fields;
  const MaterialData& md = run.material;
  FibreOrientationFields& fo = run.fibre;
  const int layers = run.compute.layerCount;
  if (!bTriangle(mesh, e) || layers < 2) return;
  const double area = mesh.elementSize[e];
  if (!(area > 0.0) || !std::isfinite(area)) return;  // no balance: the tensors stay
  const std::array<int, 3> c = corners(mesh, e);
  const double dz = mesh.thickness[e] / (2.0 * (layers - 1));
  const double z0 = 0.0;
  const double dt = run.state.timeStep;

  TriangleGradient g;
  const double gradient = dPressureGradient(run, e, g);
  const double meanPressure =
      (f.pressure[f.equationIndex[c[0]]] + f.pressure[f.equationIndex[c[1]]] + f.pressure[f.equationIndex[c[2]]]) / 3.0;

  // Per-layer working rows, kept between calls (one march runs at a time per thread).
  thread_local std::vector<double> eta, D, n22, n12, term, speed;
  for (auto* v : {&eta, &D, &n22, &n12, &term, &speed}) v->assign(static_cast<std::size_t>(layers) + 1, 0.0);
  for (int l = 1; l <= layers; ++l) {
    const double mean3 = 1.0 / 3.0;
    const int material =
        run.process.twoMaterial == 1 &&
                (f.layerFractionIterate[l][c[0]] + f.layerFractionIterate[l][c[1]] + f.layerFractionIterate[l][c[2]]) *
                        mean3 >=
                    0.5
            ? 2
            : 1;
    const double T =
        (f.layerTemperatureIterate[l][c[0]] + f.layerTemperatureIterate[l][c[1]] + f.layerTemperatureIterate[l][c[2]]) *
        mean3;
    const double z = (l - run.compute.halfLayerMode) * dz;
    const double tau = std::fabs(z - z0) * gradient;
    double viscosity = 0.0, index = 1.0;
    if (run.compute.quickFill == 1) {
      const double rate = static_cast<std::size_t>(e) < f.elementShearRate.size() ? f.elementShearRate[e] : 0.0;
      vViscosityParameters(md, material, T, md.viscosityModel[material], 1, rate, viscosity, index);
    } else {
      vViscosity(md, material, meanPressure, T, tau, md.viscosityModel[material], viscosity, index);
    }
    double rate = viscosity > 0.0 ? tau / viscosity : (tau > 0.0 ? kMaxShearRate : 0.0);
    if (!std::isfinite(rate) || rate > kMaxShearRate) {
      rate = kMaxShearRate;
      viscosity = tau / kMaxShearRate;
    }
    eta[l] = viscosity;
    D[l] = area;
    n22[l] = fo.a22Start[l][e] * area + dt * area * (kDiffusion2C * rate - kDiffusion6C * rate * fo.a22Iterate[l][e]);
    n12[l] = fo.a12Start[l][e] * area - kDiffusion6C * rate * dt * area * fo.a12Iterate[l][e];
  }

  // Transport in from the upstream neighbours computed before this pass.
  vForCornerTriangles(mesh, e, true, [&](int m) {
    if (!(fo.fibreOrder[m] > 0 && fo.fibreOrder[m] <= passStartCount)) return;
    const std::array<int, 3> cm = corners(mesh, m);
    auto inM = [&](int node) { return node == cm[0] || node == cm[1] || node == cm[2]; };
    int k = 0;
    while (k < 3 && !(inM(c[k]) && inM(c[(k + 1) % 3]))) ++k;
    if (k == 3) return;  // a corner-only neighbour
    TriangleGradient gm;
    const double gradientM = dPressureGradient(run, m, gm);
    const Vec3 flow{-gm.direction[1], -gm.direction[2], -gm.direction[3]};
    const Vec3 p1 = position(mesh, c[k]), p2 = position(mesh, c[(k + 1) % 3]);
    const double edgeLength = norm(p2 - p1);
    if (!(edgeLength > 0.0)) return;
    const Vec3 t = (1.0 / edgeLength) * (p2 - p1);
    Vec3 n = cross(Vec3{mesh.normalX[m], mesh.normalY[m], mesh.normalZ[m]}, t);
    const Vec3 mid = 0.5 * (p1 + p2);
    const Vec3 centroid = (1.0 / 3.0) * (position(mesh, cm[0]) + position(mesh, cm[1]) + position(mesh, cm[2]));
    if (dot(mid - centroid, n) > 0.0) n = -1.0 * n;  // towards the centroid of m
    const double crossing = dot(flow, n);
    if (!(crossing < 0.0)) return;  // the flow in m does not cross towards e
    // Speed of each layer of m: the trapezoid integral of the shear rate from the layer to the
    // wall, with e's spacing and viscosities; zero at the wall.
    const double z0m = 0.0;
    for (int j = 1; j <= layers; ++j) {
      const double zj = (j - run.compute.halfLayerMode) * dz;
      term[j] = eta[j] > 0.0 ? (zj - z0m) * gradientM * dz / eta[j] : 0.0;
    }
    double suffix = 0.0;
    for (int i = layers; i >= 1; --i) {
      suffix += term[i];
      speed[i] = i == layers ? 0.0 : std::fabs(suffix - 0.5 * term[i] - 0.5 * term[layers]);
    }
    for (int l = 1; l <= layers; ++l) {
      const double q = speed[l] * crossing * edgeLength * dt;  // inflow: negative
      if (!std::isfinite(q)) continue;
      D[l] -= q;
      n22[l] -= q * fo.a22Iterate[l][m];
      n12[l] -= q * fo.a12Iterate[l][m];
    }
  });

  for (int l = 1; l <= layers; ++l) {
    if (!(D[l] > 0.0)) continue;
    double a22 = n22[l] / D[l], a12 = n12[l] / D[l];
    if (!std::isfinite(a22) || !std::isfinite(a12)) continue;
    if (a22 <= 0.0) a22 = 0.0;
    if (a22 >= 1.0) a22 = 1.0;
    if (a12 <= -0.5) a12 = -0.5;
    if (a12 >= 0.5) a12 = 0.5;
    fo.a22[l][e] = static_cast<float>(a22);
    fo.a11[l][e] = static_cast<float>(1.0 - a22);
    fo.a12[l][e] = static_cast<float>(a12);
  }
}
