/*
 * Gathers what the matrix of one cell needs and has it built. bBuildElementMatrix turns insert
 * cells away first, then solidCellInput collects node positions, temperatures, mixed constants and
 * stresses along the directions of cellRotation, and vCellMatrix fills Ke and fe. Last, the
 * entries of fixed nodes 2 and 3 are turned into the support frame.
 */
#include "solve/solid_elements.h"

namespace {

inline size_t at(int i) { return static_cast<size_t>(i); }

}  // namespace

CellKind solidCellKind(int n) {
  // Any count other than 4, 5 or 6 falls through to the hexahedron.
  return n == 4 ? CellKind::tet4 : n == 5 ? CellKind::pyramid5 : n == 6 ? CellKind::wedge6 : CellKind::hex8;
}

Mat3 cellRotation(const SolidWarpModel& run, int c) {
  const size_t i = at(c);
  return Mat3{{{run.cellFlowDirX[i], run.cellFlowDirY[i], run.cellFlowDirZ[i]},
               {run.cellCrossDirX[i], run.cellCrossDirY[i], run.cellCrossDirZ[i]},
               {run.cellNormalDirX[i], run.cellNormalDirY[i], run.cellNormalDirZ[i]}}};
}

// Needs a polymer material, as inserts have no tables. With a share of 0.6, expansions of 5e-5 and
// 8e-5 mix to 3e-5 + 3.2e-5 = 6.2e-5.
KindConstants mixedKindConstants(const SolidWarpModel& run, int c) {
  const int m = run.cellMaterial[at(c)];
  const double f = run.cellFirstKindFraction[at(c)];
  const size_t k1 = at(iMaterialSlot(m, 1)), k2 = at(iMaterialSlot(m, 2));
  KindConstants mixed;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j)
      mixed.stiffness[i][j] = f * run.stiffnessTable[k1][i][j] + (1.0 - f) * run.stiffnessTable[k2][i][j];
  mixed.longitudinalExpansion = f * run.longitudinalExpansion[k1] + (1.0 - f) * run.longitudinalExpansion[k2];
  mixed.transverseExpansion = f * run.transverseExpansion[k1] + (1.0 - f) * run.transverseExpansion[k2];
  return mixed;
}

CellInput solidCellInput(const SolidWarpModel& run, int c, int pass) {
  const size_t i = at(c);
  const int n = run.nodesPerCell[i];
  CellInput in;
  in.kind = solidCellKind(n);
  in.nodes.count = n;
  for (int k = 0; k < n; ++k) {
    const size_t node = at(run.cellNodes[at(k)][i]);
    in.nodes.x[at(k)] = {run.solidNodeX[node], run.solidNodeY[node], run.solidNodeZ[node]};
    in.nodeTemperature[k] = run.nodeTemperature[node];
  }
  const Mat3 r = cellRotation(run, c);
  const OrientationShares shares{run.cellOrientation1[i], run.cellOrientation2[i], run.cellOrientation3[i]};
  const OrientedMaterial material = orientedMaterial(mixedKindConstants(run, c), shares, r);
  in.stiffness = material.stiffness;
  in.thermalStress = material.thermalStress;
  in.inMouldStress = principalStressTensor(r, run.cellFlowStress[i], run.cellCrossStress[i], run.cellNormalStress[i]);
  in.referenceTemperature = run.warpReferenceTemperature;
  // False only in pass 1 of a two-pass run, where the in-mould stress acts alone. Pass 2, and the
  // single pass of a run without a profile, add the cooling.
  in.thermalLoad = !(run.residualStressPass == 1 && pass == 1);
  in.meanPositiveDeterminant = run.meanPositiveDet;
  return in;
}

bool bBuildElementMatrix(const SolidWarpModel& run, int c, int pass, double* Ke, double* fe) {
  // Ke and fe stay untouched here and may still hold the previous cell, so the caller must not add
  // them after false.
  if (run.cellMaterial[at(c)] > run.polymerMaterialCount) return false;
  const CellInput in = solidCellInput(run, c, pass);
  vCellMatrix(in, makeRule(in.kind), Ke, fe);
  bool framed[kMaxCellNodes] = {};
  bool any = false;
  for (int k = 0; k < in.nodes.count; ++k) {
    const int node = run.cellNodes[at(k)][at(c)];
    framed[k] = node == run.fixedNode2 || node == run.fixedNode3;
    any = any || framed[k];
  }
  // Node 2 keeps one unknown and node 3 two, counted along the axes of the frame, so their entries
  // must be turned before assembly. Node 1 has no unknowns and needs no turn.
  if (any) {
    const auto v = [](const std::array<double, 3>& a) { return Vec3{a[0], a[1], a[2]}; };
    const SupportFrame frame{v(run.fixedFrameAxis1), v(run.fixedFrameAxis2), v(run.fixedFrameAxis3)};
    vFrameTransform(in.nodes.count, framed, frame, Ke, fe);
  }
  return true;
}
