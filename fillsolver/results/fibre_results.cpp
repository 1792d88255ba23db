// Writer of the fibre-orientation block of the filling results.
#include "results/fibre_results.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "flow/fibre_neighbours.h"
#include "format.h"
#include "model/mesh_graph.h"
#include "results/principal_direction.h"
#include "results/result_text.h"
#include "results_grammar.h"

using namespace fibremesh;

// Gives triangles without a computed fibre orientation the layer means of computed neighbours,
// then writes three points per part element: its centroid shifted by three orientation vectors.
// With fillEnd 1 the gaps are filled before the rows are built, so the rows read the completed
// tables. A filled triangle counts as computed at once, so later ones in the same pass can draw on
// it and values spread outwards.
int iFillFibreGaps(FillRun& run) {
  const MeshModel& mesh = run.mesh;
  FibreOrientationFields& fo = run.fibre;
  const int elementCount = mesh.partElementCount;
  const int layers = run.compute.layerCount;
  vNodeElementLists(run);
  int triangles = 0, computed = 0;
  for (int e = 1; e <= elementCount; ++e) {
    if (!bTriangle(mesh, e)) continue;
    ++triangles;
    if (fo.fibreElementState[e] > 0) ++computed;
  }
  int visits = 0, filled = 0;
  // visits counts attempts, not passes, and is tested only between passes: with 100 elements,
  // passes of 60, 35 and 10 attempts reach 105 and end the loop.
  while (visits <= elementCount && computed < triangles) {
    int filledInPass = 0;
    for (int e = 1; e <= elementCount; ++e) {
      if (!bTriangle(mesh, e) || fo.fibreElementState[e] >= 1) continue;
      ++visits;
      LayerMeans means(layers);
      vForCornerTriangles(mesh, e, false, [&](int m) {
        if (m <= elementCount && fo.fibreElementState[m] > 0) means.vAdd(fo, m, false);
      });
      // Without a computed neighbour there is no mean to store yet; the triangle waits for a later
      // pass.
      if (!(means.count > 1e-20)) continue;
      means.vStore(fo, e, false);
      fo.fibreElementState[e] = 1;
      ++computed;
      ++filledInPass;
    }
    filled += filledInPass;
    if (filledInPass == 0) break;  // the rest has no computed neighbour: every further pass is the same
  }
  return filled;
}

void vWriteFibreResults(FillRun& run, int fillEnd) {
  const MeshModel& mesh = run.mesh;
  const SolutionFields& f = run.fields;
  const FibreOrientationFields& fo = run.fibre;
  const long elementCount = mesh.partElementCount;
  const int layers = run.compute.layerCount;
  const int wallSide = std::max(layers - 1, 0);  // the layer next to the wall layer
  const bool shell = run.settings.modelStyle == 1;

  GrammarBlock block{"Fibr_ResultsStr", CountLineForm::Results, ItemLineForm::Fibre, elementCount, 1, {}};
  for (int code : {21401, 21402, 21404}) block.items.push_back({code, 3, "0204", -1});
  std::string t = "\n" + sBlockHead(block);

  if (fillEnd == 1) iFillFibreGaps(run);

  double pMin = 1e20;
  for (int i = 1; i <= run.state.activeNodeCount; ++i)
    if (f.pressure[i] > 1e-5) pMin = std::min(pMin, f.pressure[i]);
  const double s = mesh.meanEdgeLength / 3.0;

  for (int e = 1; e <= elementCount; ++e) {
    const std::array<int, 3> c = corners(mesh, e);
    bool reached = false;
    if (bTriangle(mesh, e))
      for (int i : c) reached = reached || f.nodeState[i] >= 1;
    // The block head announces a row for every part element, so two-node elements and triangles
    // the melt has not reached get nine zeros.
    if (!reached) {
      t += strFormat("%8d", e);
      for (int k = 0; k < 9; ++k) t += strFormat(" %-+8.5le", 0.0);
      t += "\n";
      continue;
    }
    double p[3], fillTime[3];
    for (int k = 0; k < 3; ++k) {
      p[k] = f.pressure[f.equationIndex[c[k]]];
      fillTime[k] = f.nodeFillTime[c[k]];
    }
    // Three pressures near 0 give no usable gradient, so fill times and the smallest real pressure
    // supply substitutes. Only the local copies change.
    if (p[0] < 1e-5 && p[1] < 1e-5 && p[2] < 1e-5) vFillTimePressures(pMin, fillTime, p);
    TriangleGradient g;
    dTriangleGradient(run, p[0], p[1], p[2], e, g);
    const Vec3 gv{g.direction[1], g.direction[2], g.direction[3]};
    // The minus sign points d towards falling pressure. The 1e-40 avoids 0/0: a zero gradient
    // gives d = q = 0, and all three points fall on the centroid.
    const Vec3 d = (-1.0 / std::sqrt(dot(gv, gv) + 1e-40)) * gv;
    const Vec3 q = cross(Vec3{mesh.normalX[e], mesh.normalY[e], mesh.normalZ[e]}, d);
    auto along = [&](double x, double y) { return x * d + y * q; };  // tensor axes to space

    PrincipalDirection wall = vEigen2x2(fo.a11[wallSide][e], fo.a12[wallSide][e], fo.a22[wallSide][e]);
    const Vec3 v1 = 2.0 * s * along(wall.eigenX, wall.eigenY);
    Vec3 v2;
    double w = 0.0, sx = 0.0, sy = 0.0;
    if (shell) {
      v2 = 2.0 * s * along(1.0 - wall.eigenX, 1.0 - wall.eigenY);
      // Only the first and last of these layers count, with weights 0.5 and 2.0, so w = 2.5. A
      // wallSide of 1 takes the first branch alone and w = 0.5.
      for (int l = 1; l <= wallSide; ++l) {
        if (l == 1) {
          w += 0.5, sx += 0.5 * (1.0 - wall.eigenX), sy += 0.5 * (1.0 - wall.eigenY);
        } else if (l == wallSide) {
          w += 2.0, sx += 2.0 * wall.eigenX, sy += 2.0 * wall.eigenY;
        }
      }
    } else {
      const PrincipalDirection mid = vEigen2x2(fo.a11[1][e], fo.a12[1][e], fo.a22[1][e]);
      v2 = 2.0 * s * along(mid.eigenX, mid.eigenY);
      // The wall layer is left out: a wallSide of 4 gives w = 0.5 + 3 = 3.5.
      for (int l = 1; l <= wallSide; ++l) {
        const PrincipalDirection pl = vEigen2x2(fo.a11[l][e], fo.a12[l][e], fo.a22[l][e]);
        const double weight = l == 1 ? 0.5 : 1.0;
        w += weight, sx += weight * pl.eigenX, sy += weight * pl.eigenY;
      }
    }
    // Without a layer inside the wall w is 0, and the third point is the centroid. Unlike the
    // first two vectors, this one scales with the wall-side eigenvalue spread and not with the
    // mesh edge length.
    const Vec3 v3 = w > 0.0 ? 2.0 * wall.eigenSpread * along(sx / w, sy / w) : Vec3{};
    const Vec3 centroid = (1.0 / 3.0) * (position(mesh, c[0]) + position(mesh, c[1]) + position(mesh, c[2]));
    t += strFormat("%8d", e);
    for (const Vec3& v : {v1, v2, v3}) {
      const Vec3 point = centroid + v;
      t += strFormat(" %-+8.5le %-+8.5le %-+8.5le", point.x, point.y, point.z);
    }
    t += "\n";
  }
  t += kBlockEnd;
  vWriteResultText(run, run.settings.fillResultsPath, "a", t);
}
