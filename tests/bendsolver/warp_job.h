#pragma once
// A warpage job held in memory for the solve stages: the model arrays of a shell shape
// (triangles first, then line elements) with uniform or per-element loads, viewed by a
// WarpSolveInput, and the message files in a temporary folder with the console captured.

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "shell_shapes.h"
#include "test_support.h"
#include "warp_solve_data.h"

struct WarpJob {
  testsupport::TempDir folder;
  MessageFiles messages;
  std::vector<int> node1, node2, node3;
  std::vector<double> x, y, z, thickness, bottomT, topT, fraction, orientation, sigma1, sigma2;
  std::vector<double> dir[9];  // flow, cross-flow, normal, x y z each
  std::vector<double> modulus[3], poisson[3], expansion[3];
  WarpSolveInput in;

  // Isotropic unfilled kinds (E 2.4e10 dyn/cm², nu 0.38, alpha 5e-5 / K), no stress, the
  // global axes as directions, orientation factor 1, reference temperature 400 K, every face
  // at `temperature`. Triangles of the shape come first in the element list.
  explicit WarpJob(const examplejob::ShellShape& shape, double temperature = 450.0) {
    messages.reportPath = folder.file("job.KD2");
    messages.logMessagePath = folder.file("job.KLG2");
    messages.console = std::tmpfile();
    x.push_back(0), y.push_back(0), z.push_back(0);
    for (const auto& p : shape.nodes) x.push_back(p[0]), y.push_back(p[1]), z.push_back(p[2]);
    node1 = node2 = node3 = {0};
    int triangles = 0;
    for (int pass = 0; pass < 2; ++pass)
      for (const examplejob::ShapeElement& e : shape.elements) {
        if ((e.node3 > 0) != (pass == 0)) continue;
        node1.push_back(e.node1), node2.push_back(e.node2), node3.push_back(e.node3);
        if (pass == 0) ++triangles, thickness.push_back(e.thickness);
      }
    thickness.insert(thickness.begin(), 0.0);
    const size_t n = static_cast<size_t>(triangles) + 1;
    bottomT.assign(n, temperature), topT.assign(n, temperature);
    fraction.assign(n, 1.0), orientation.assign(n, 1.0), sigma1.assign(n, 0.0), sigma2.assign(n, 0.0);
    for (int i = 0; i < 9; ++i) dir[i].assign(n, i % 4 == 0 ? 1.0 : 0.0);
    for (int k = 1; k <= 2; ++k) modulus[k] = {2.4e10, 2.4e10}, poisson[k] = {0.38, 0.38}, expansion[k] = {5e-5, 5e-5};
    in.meshElementCount = static_cast<int>(node1.size()) - 1;
    in.elementCount = triangles;
    in.nodeCount = static_cast<int>(x.size()) - 1;
    in.warpReferenceTemperature = 400.0;
    for (int k = 1; k <= 2; ++k) {
      in.kind[k].pvtModel = 1;
      in.kind[k].kindTait.b1m = 1.0;
      in.kind[k].materialTemperature = 500.0;
    }
    in.messages = &messages;
    view();
  }
  ~WarpJob() { std::fclose(messages.console); }
  WarpJob(const WarpJob&) = delete;
  WarpJob& operator=(const WarpJob&) = delete;

  // Points the input at the arrays (after any of them was resized).
  void view() {
    in.elementNode1 = node1, in.elementNode2 = node2, in.elementNode3 = node3;
    in.nodeX = x, in.nodeY = y, in.nodeZ = z;
    in.elementThickness = thickness;
    in.elementBottomTemperature = bottomT, in.elementTopTemperature = topT;
    in.elementFraction = fraction, in.elementOrientationFactor = orientation;
    in.elementFlowStress = sigma1, in.elementCrossFlowStress = sigma2;
    in.elementFlowDirX = dir[0], in.elementFlowDirY = dir[1], in.elementFlowDirZ = dir[2];
    in.elementCrossDirX = dir[3], in.elementCrossDirY = dir[4], in.elementCrossDirZ = dir[5];
    in.elementNormalDirX = dir[6], in.elementNormalDirY = dir[7], in.elementNormalDirZ = dir[8];
    for (int k = 1; k <= 2; ++k) {
      in.kind[k].kindModulus = modulus[k];
      in.kind[k].kindPoisson = poisson[k];
      in.kind[k].kindExpansion = expansion[k];
    }
  }

  // The same directions for every element: rows flow, cross-flow, normal.
  void setDirections(const std::array<Vec3, 3>& r) {
    for (size_t e = 1; e < dir[0].size(); ++e)
      for (int i = 0; i < 3; ++i) {
        dir[3 * i][e] = r[i].x, dir[3 * i + 1][e] = r[i].y, dir[3 * i + 2][e] = r[i].z;
      }
  }

  // The warpage benchmark's part: faces at 460 K and `top` K, kind 1 orthotropic (9e10/3.5e10
  // dyn/cm², 2e-5/7e-5 1/K), orientation factor 0.7, in-mould stresses 1e6 and 5e5 dyn/cm².
  void useOrientedStressedPart(double top) {
    for (size_t e = 1; e < topT.size(); ++e) bottomT[e] = 460.0, topT[e] = top;
    modulus[1] = {9e10, 3.5e10};
    expansion[1] = {2e-5, 7e-5};
    orientation.assign(orientation.size(), 0.7);
    sigma1.assign(sigma1.size(), 1e6);
    sigma2.assign(sigma2.size(), 5e5);
  }

  std::string console() const { return testsupport::capturedText(messages.console); }
};

// Displacement of wedge node q (cm).
inline Vec3 nodeDisplacement(const WarpSolution& s, int q, bool inMould = false) {
  const std::vector<double>& d = inMould ? s.inMoldDisplacement : s.displacement;
  const int f = s.nodeFirstDof[q];
  return {d[f], d[f + 1], d[f + 2]};
}

// The stage's own node positions: the column's stored point minus or plus half the wall
// along the unit normal n of a flat wall of thickness t.
inline Vec3 wallPosition(const WarpSolution& s, int q, Vec3 n, double t) {
  return s.nodePosition[q] + ((q > s.wedgeColumnCount ? 0.5 : -0.5) * t) * n;
}
