#pragma once
// Pointwise material of the warpage cells: the transversely isotropic stiffness of a material
// kind (axis 1 along the fibres), its orientation average over the shares a1, a2, a3 of the
// fibres along the flow, cross-flow and normal directions, and the rotation of stiffness,
// expansion and in-mould stress from that principal frame into global axes.
//
// Vectors of stress and strain: xx, yy, zz, xy, xz, yz (principal frame 11, 22, 33, 12, 13, 23)
// with engineering shear strains (gamma_xy = du/dy + dv/dx); stiffness in dyn/cm², expansion
// in 1/K. R holds the principal directions as rows (R[i][j] = component j of direction i).
#include <array>

#include "tensor_algebra.h"

using Vector6 = std::array<double, 6>;
using Mat3 = std::array<std::array<double, 3>, 3>;

// Transversely isotropic engineering constants, plane 2-3 isotropic.
struct EngineeringConstants {
  double e1 = 0.0, e2 = 0.0, nu12 = 0.0, nu23 = 0.0, g12 = 0.0;
};

// The stiffness: the compliance S11 = 1/E1, S12 = S13 = -nu12/E1, S22 = S33 = 1/E2,
// S23 = -nu23/E2 and, for engineering shear strains, S44 = S55 = 1/G12 and
// S66 = 2(1 + nu23)/E2 = 1/G23, inverted in place by vInvertMatrix6. An isotropic material
// (E1 = E2, nu12 = nu23, G12 = E/(2(1 + nu))) gets shear entries G.
Matrix6 transverselyIsotropicStiffness(const EngineeringConstants& c);

// The compliance above, before its inversion.
Matrix6 transverselyIsotropicCompliance(const EngineeringConstants& c);

// Whether the compliance can be inverted: every pivot of the elimination in diagonal order
// (the order of vInvertMatrix6) keeps at least `relative` of its own diagonal entry. An
// isotropic Poisson ratio of 0.5 (no volume change) leaves the third normal pivot at 0.
bool bCompliancePivotsSound(const Matrix6& s, double relative = 1e-10);

// What the element kernels take of a material kind.
struct KindConstants {
  Matrix6 stiffness{};
  double longitudinalExpansion = 0.0;  // along the fibres, 1/K
  double transverseExpansion = 0.0;
};

// Orientation shares along flow, cross-flow and normal; they sum to 1. The shell wedge is the
// case (a, 1 - a, 0).
using OrientationShares = std::array<double, 3>;

// The orientation average (quadratic closure, principal axes of the orientation) of the
// kind's stiffness C, from its entries C11, C12, C22, C23, C44: with B1 = C11 + C22 - 2 C12 -
// 4 C44, B2 = C12 - C23, B3 = C44 + (C23 - C22)/2, B4 = C23, B5 = (C22 - C23)/2,
// C'ii = B1 ai² + 2 B2 ai + 4 B3 ai + B4 + 2 B5, C'ij = B1 ai aj + B2 (ai + aj) + B4,
// C'44 = B3 (a1 + a2) + B5, C'55 = B3 (a1 + a3) + B5, C'66 = B3 (a2 + a3) + B5.
Matrix6 orientationAverage(const Matrix6& c, const OrientationShares& a);

// Expansion in the principal frame: alpha_i = alphaT + a_i (alphaL - alphaT), no shear part.
Vector6 principalExpansion(double alphaL, double alphaT, const OrientationShares& a);

// Strain rotation Te (principal strain = Te global strain). Normal row i:
// (Ri1², Ri2², Ri3², Ri1 Ri2, Ri1 Ri3, Ri2 Ri3); shear row of the pair (p, q):
// (2 Rp1 Rq1, 2 Rp2 Rq2, 2 Rp3 Rq3, Rp1 Rq2 + Rp2 Rq1, Rp1 Rq3 + Rp3 Rq1, Rp2 Rq3 + Rp3 Rq2).
Matrix6 strainRotation(const Mat3& r);

// Global stiffness D = Teᵀ C' Te.
Matrix6 rotateStiffness(const Matrix6& principal, const Mat3& r);

// Global expansion (engineering components) Tsᵀ alpha': alpha_ab = sum_i alpha_i Ria Rib for
// normal components, twice that for shears.
Vector6 rotateExpansion(const Vector6& principal, const Mat3& r);

// In-mould stress in global axes: S = Rᵀ diag(s1, s2, s3) R.
Mat3 principalStressTensor(const Mat3& r, double s1, double s2, double s3);

// The material at a cell: D, the global expansion and the thermal stress per kelvin D alpha.
struct OrientedMaterial {
  Matrix6 stiffness{};
  Vector6 expansion{};
  Vector6 thermalStress{};  // dyn/(cm² K)
};
OrientedMaterial orientedMaterial(const KindConstants& kind, const OrientationShares& a, const Mat3& r);
