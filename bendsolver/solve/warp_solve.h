#pragma once
// Static equilibrium of the part wall after demoulding: K u = f over the free degrees of
// freedom of the wedge mesh, K = sum_e Bᵀ D B over the wedges (the kind's stiffness averaged
// over the fibre orientation and rotated into global axes), f the release of the in-mould
// stress and, in the demoulding pass, the thermal shrinkage from the nodal temperatures down
// to the reference temperature. u in cm; at the support nodes 2 and 3 the unknowns are the
// frame components. Solved by systems algebraic multigrid (three unknowns per point, rigid
// modes from the wedge nodes' own positions) with conjugate gradients to a relative residual
// of 1e-8, or GMRES when a row had to be turned for a negative diagonal.
#include <vector>

#include "sparse_system.h"
#include "warp_solve_data.h"

// The wedge cell of triangle e in pass `pass` of `passCount`: the kind by the first-material
// share (> 0.5 kind 1), its stiffness averaged over (a, 1 - a, 0) in the frame (flow,
// cross-flow, normal) and rotated, the in-mould stress s1 f fᵀ + s2 c cᵀ, the nodal
// temperatures; no thermal load in the in-mould pass of a two-pass run.
CellInput warpCellInput(const WarpSolveInput& in, const WarpSolution& out, int e, int pass, int passCount);

// The compressed-row layout over the free degrees of freedom (out.pattern): rows node by node,
// each holding the node blocks of the node's neighbour list, the diagonal first.
void vLayOutWarpSystem(const WarpSolveInput& in, WarpSolution& out);

// Assembles pass `pass` of `passCount` into value[1..entries] and rhs[1..rows] over
// out.pattern (both cleared first): per wedge the cell matrix (a flat wedge is skipped; D5016
// for every point of non-positive determinant), the support frame at fixed nodes 2 and 3, the
// addition by neighbour-list offsets; then every row with a negative diagonal is turned.
void vAssembleWarpSystem(const WarpSolveInput& in, const WarpSolution& out, int pass, int passCount,
                         std::vector<double>& value, std::vector<double>& rhs, WarpPassReport& report);

// The multigrid settings of the warpage solve.
SamgSystemsOptions warpSystemsOptions();

// Solves the assembled system into solution[1..rows] (zero on entry) with the multigrid
// options given and, when asked, the rigid modes from the wedge nodes' own positions (the
// column's point minus or plus the mean half-thickness vector of the node's wedges); value and
// rhs are scratch afterwards. Reports an error or warning code of the kit and returns it.
int iSolveWarpSystem(const WarpSolveInput& in, const WarpSolution& out, std::vector<double>& value,
                     std::vector<double>& rhs, std::vector<double>& solution, SamgSystemsOptions options,
                     bool withRigidModes, WarpPassReport& report);

// Lays out the system and runs one pass (no stress
// profile) or two (in-mould, then demoulding), each assembled and solved from scratch, into
// out.inMoldDisplacement and out.displacement. With skipSolve every displacement stays 0.
// Solver error and warning codes are reported and the run goes on.
void vSolveWarpage(const WarpSolveInput& in, WarpSolution& out);

// The preparation stages in order: fixed-node choice, wedge mesh, numbering, support and
// nodal temperatures, material constants.
void vPrepareWarpSolve(const WarpSolveInput& in, WarpSolution& out);
// The preparation stages, then the solve.
void vRunWarpSolve(const WarpSolveInput& in, WarpSolution& out);
