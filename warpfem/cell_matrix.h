#pragma once
// Linear elastic cell of the warpage solvers: Ke = sum_q Bᵀ D B w (3n x 3n, row-major, local
// degree of freedom 3k + c for node k and component c = x, y, z) and the load
// fe = sum_q Bᵀ (s dT - S) w, with s = D alpha the thermal stress per kelvin, dT = Tref - T <= 0
// the cooling from the point temperature T = sum N_k T_k to the reference (a point colder than
// the reference carries no thermal load) and S the released in-mould stress. The
// strain-displacement columns of node k with derivatives (gx, gy, gz) are
// (gx, 0, 0, gy, gz, 0), (0, gy, 0, gx, 0, gz), (0, 0, gz, 0, gx, gy). Pure; scratch on the stack.
#include "material_stiffness.h"
#include "point_geometry.h"
#include "supports.h"

inline constexpr int kMaxCellDofs = 3 * kMaxCellNodes;

struct CellInput {
  CellKind kind = CellKind::wedge6;
  CellNodes nodes;
  Matrix6 stiffness{};        // D, global axes, dyn/cm²
  Vector6 thermalStress{};    // D alpha, dyn/(cm² K)
  Mat3 inMouldStress{};       // S, global axes, dyn/cm²
  double nodeTemperature[kMaxCellNodes] = {};  // K
  double referenceTemperature = 0.0;           // K
  bool thermalLoad = true;    // off in the in-mould pass of a two-pass run
  double meanPositiveDeterminant = 0.0;
};

// The points whose det J was not positive, in rule order (the caller writes one D5016 line
// for each, with the determinant), and how many of them were skipped for want of an inverse.
struct CellReport {
  int nonPositiveCount = 0;
  int skippedCount = 0;
  double determinant[kMaxRulePoints] = {};
  double volume = 0.0;  // sum of the weights, cm³
};

CellReport vCellMatrix(const CellInput& cell, const Rule& rule, double* Ke, double* fe);

// The fixed-node frame: for every node k with framed[k] its three degrees of freedom become
// the components along the frame's axes (global = [axis1 axis2 axis3] local), Ke := Tfᵀ Ke Tf
// and fe := Tfᵀ fe, Tf the identity elsewhere.
void vFrameTransform(int nodeCount, const bool* framed, const SupportFrame& frame, double* Ke, double* fe);
