#include "warp_solve.h"

#include <chrono>

#include "cell_matrix.h"
#include "fixed_nodes.h"
#include "warp_materials.h"
#include "wedge_mesh.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Free components per wedge node: 3, or 0 / 1 / 2 at the supports.
std::vector<int> freeCounts(const WarpSolution& out) {
  std::vector<int> free(static_cast<size_t>(out.wedgeNodeCount) + 1, 0);
  for (int q = 1; q <= out.wedgeNodeCount; ++q) {
    const int s = out.nodeStatus[q];
    free[q] = s == 1 ? 3 : s == -2 ? 1 : s == -3 ? 2 : 0;
  }
  return free;
}

// x, y, z of every row's own node (the rigid rotations of the multigrid hierarchy): the
// column's part node minus (bottom) or plus (top) the mean half-thickness vector of the
// node's wedges, so the rotations take in the bending of the wall.
std::vector<double> rowCoordinates(const WarpSolution& out) {
  const int W = out.wedgeColumnCount;
  std::vector<Vec3> h(static_cast<size_t>(W) + 1, Vec3{});
  std::vector<int> count(static_cast<size_t>(W) + 1, 0);
  for (int e = 1; e <= out.wedgeCells.rowCount(); ++e)
    for (int k = 0; k < 3; ++k) {
      const int column = out.wedgeCells.row(e)[k];
      h[column] = h[column] + out.halfThickness[e];
      ++count[column];
    }
  const BlockPattern& p = out.pattern;
  std::vector<double> xyz;
  xyz.reserve(3 * static_cast<size_t>(p.rowCount));
  for (int q = 1; q <= p.nodeCount; ++q) {
    const int column = q > W ? q - W : q;
    const Vec3 mean = count[column] > 0 ? (1.0 / count[column]) * h[column] : Vec3{};
    const Vec3 x = out.nodePosition[q] + (q > W ? mean : -1.0 * mean);
    for (int c = 0; c < p.freeCount[q]; ++c) xyz.insert(xyz.end(), {x.x, x.y, x.z});
  }
  return xyz;
}

}  // namespace

void vAssembleWarpSystem(const WarpSolveInput& in, const WarpSolution& out, int pass, int passCount,
                         std::vector<double>& value, std::vector<double>& rhs, WarpPassReport& report) {
  const BlockPattern& p = out.pattern;
  value.assign(static_cast<size_t>(p.entryCount) + 1, 0.0);
  rhs.assign(static_cast<size_t>(p.rowCount) + 1, 0.0);
  const Rule rule = makeRule(CellKind::wedge6);
  double Ke[18 * 18], fe[18];
  for (int e = 1; e <= in.elementCount; ++e) {
    // A degenerate triangle (D5015) is a flat wedge without stiffness or load.
    if (out.flatElement[e]) continue;
    auto start = std::chrono::steady_clock::now();
    const CellReport r = vCellMatrix(warpCellInput(in, out, e, pass, passCount), rule, Ke, fe);
    for (int i = 0; i < r.nonPositiveCount; ++i)
      vLogMessage(*in.messages, 1, "\n !! Error D5016 !!  Element %ld Determinant value is Negative %le\n",
                  static_cast<long>(e), r.determinant[i]);
    bool framed[6];
    const std::span<const int> n = out.wedgeCells.row(e);
    for (int k = 0; k < 6; ++k) framed[k] = n[k] == out.fixedNode2 || n[k] == out.fixedNode3;
    vFrameTransform(6, framed, out.fixedFrame, Ke, fe);
    report.elementSeconds += secondsSince(start);
    start = std::chrono::steady_clock::now();
    vAddCell(p, out.wedgeCells, e, Ke, fe, value, rhs);
    report.assemblySeconds += secondsSince(start);
  }
  const auto start = std::chrono::steady_clock::now();
  report.turnedRows = iTurnNegativeRows(p, value, rhs);
  report.assemblySeconds += secondsSince(start);
}

CellInput warpCellInput(const WarpSolveInput& in, const WarpSolution& out, int e, int pass, int passCount) {
  const KindConstants& kind = out.kindConstants[in.elementFraction[e] > 0.5 ? 1 : 2];
  const double a = in.elementOrientationFactor[e];
  const Mat3 R = {{{in.elementFlowDirX[e], in.elementFlowDirY[e], in.elementFlowDirZ[e]},
                   {in.elementCrossDirX[e], in.elementCrossDirY[e], in.elementCrossDirZ[e]},
                   {in.elementNormalDirX[e], in.elementNormalDirY[e], in.elementNormalDirZ[e]}}};
  const OrientedMaterial m = orientedMaterial(kind, {a, 1.0 - a, 0.0}, R);
  CellInput c;
  c.kind = CellKind::wedge6;
  c.nodes = wedgeNodes(out, e);
  c.stiffness = m.stiffness;
  c.thermalStress = m.thermalStress;
  c.inMouldStress = principalStressTensor(R, in.elementFlowStress[e], in.elementCrossFlowStress[e], 0.0);
  const std::span<const int> n = out.wedgeCells.row(e);
  for (int k = 0; k < 6; ++k) c.nodeTemperature[k] = out.nodeTemperature[n[k]];
  c.referenceTemperature = in.warpReferenceTemperature;
  c.thermalLoad = !(passCount == 2 && pass == 1);
  c.meanPositiveDeterminant = out.meanPositiveDeterminant;
  return c;
}

SamgSystemsOptions warpSystemsOptions() {
  // Measured on plates of 2e4 to 3.2e5 wedges (with in-mould stress, and in bending only) and
  // on a closed box: two-stage standard interpolation across the aggressive level with a
  // strength threshold of 0.35 takes a quarter to a third fewer iterations than multipass
  // interpolation at 0.5. At 0.25 the box and the stressed plates converge as fast, but plates
  // in bending only take more iterations than before; at 0.5 the box takes twice as many.
  SamgSystemsOptions o;
  o.aggressiveInterpolation = 2;
  o.strongThreshold = 0.35;
  return o;
}

int iSolveWarpSystem(const WarpSolveInput& in, const WarpSolution& out, std::vector<double>& value,
                     std::vector<double>& rhs, std::vector<double>& solution, SamgSystemsOptions options,
                     bool withRigidModes, WarpPassReport& report) {
  const BlockPattern& p = out.pattern;
  // The call layer moves the arrays it is handed: the layout goes to it as a copy.
  std::vector<int> rowStart = p.rowStart, column = p.column, component = p.rowComponent, point = p.rowPoint;
  const std::vector<double> coordinates = withRigidModes ? rowCoordinates(out) : std::vector<double>{};
  SparseSystem system;
  system.unknownCount = p.rowCount;
  system.entryCount = p.entryCount;
  system.rowStart = rowStart;
  system.column = column;
  system.value = value;
  system.rightHandSide = rhs;
  system.solution = solution;
  system.variableMap = component;
  system.pointMap = point;
  if (withRigidModes) options.rowCoordinates = coordinates;
  SamgControl control = samgShellWarpageControl(in.solverCycleLimit);
  control.systemsOptions = &options;
  const int ierr = iSolveWithSamg(system, control);
  const SamgSolveReport r = samgLastSolveReport();
  report.ierr = ierr;
  report.iterations = r.iterations;
  report.initialResidual = r.initialResidual;
  report.finalResidual = r.finalResidual;
  report.setupSeconds = r.setupSeconds;
  report.solveSeconds = r.solveSeconds + r.checkSeconds;
  if (ierr > 0) vLogMessage(*in.messages, 1, "AMG terminated with error code **** %ld\n", static_cast<long>(ierr));
  if (ierr < 0) vLogMessage(*in.messages, 1, "AMG terminated with warning code **** %ld\n", static_cast<long>(ierr));
  return ierr;
}


void vLayOutWarpSystem(const WarpSolveInput& in, WarpSolution& out) {
  vLogMessage(*in.messages, 1, "\n   Searching processing ......\n");
  out.pattern = buildBlockPattern(out.wedgeCells, out.wedgeNodeCount, freeCounts(out));
  vLogMessage(*in.messages, 100, "\n   Allocate processing ......\n");
  vLogMessage(*in.messages, 100, "\n   Generating processing ......\n");
}

void vSolveWarpage(const WarpSolveInput& in, WarpSolution& out) {
  MessageFiles& messages = *in.messages;
  vLayOutWarpSystem(in, out);
  const BlockPattern& p = out.pattern;
  const int passCount = in.residualStressPass == 1 ? 2 : 1;
  std::vector<double> value, rhs, solution;
  out.passes.assign(passCount, WarpPassReport{});
  for (int pass = 1; pass <= passCount; ++pass) {
    WarpPassReport& report = out.passes[pass - 1];
    vLogMessage(messages, 100,
                pass < passCount ? "\n   Solving In-mold Residual Stress effect ......\n"
                                 : "\n   Solving Demolding Residual Stress effect ......\n\n");
    vAssembleWarpSystem(in, out, pass, passCount, value, rhs, report);
    solution.assign(static_cast<size_t>(p.rowCount) + 1, 0.0);
    if (in.skipSolve != 1) iSolveWarpSystem(in, out, value, rhs, solution, warpSystemsOptions(), true, report);

    // Scatter to the degrees of freedom; the support's frame components back to x, y, z.
    std::fill(out.displacement.begin(), out.displacement.end(), 0.0);
    for (int q = 1; q <= p.nodeCount; ++q) {
      if (p.freeCount[q] == 0) continue;
      double d[3] = {0.0, 0.0, 0.0};
      for (int c = 0; c < p.freeCount[q]; ++c) d[c] = solution[p.nodeFirstRow[q] + c];
      Vec3 u{d[0], d[1], d[2]};
      if (out.nodeStatus[q] == -2 || out.nodeStatus[q] == -3) u = frameToGlobal(out.fixedFrame, u);
      const int first = out.nodeFirstDof[q];
      out.displacement[first] = u.x, out.displacement[first + 1] = u.y, out.displacement[first + 2] = u.z;
    }
    if (pass < passCount) out.inMoldDisplacement = out.displacement;
  }
}

void vPrepareWarpSolve(const WarpSolveInput& in, WarpSolution& out) {
  vSelectFixedNodes(in, out);
  vBuildWedgeMesh(in, out);
  vNumberEquations(in, out);
  vApplyFixedNodes(in, out);
  vCompositeProperties(in, out);
}

void vRunWarpSolve(const WarpSolveInput& in, WarpSolution& out) {
  vPrepareWarpSolve(in, out);
  vSolveWarpage(in, out);
}
