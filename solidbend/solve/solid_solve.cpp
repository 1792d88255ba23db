/*
 * Sets up and solves the displacement equations of the solid mesh. vSolveWarpage builds the
 * connectivity and the block pattern once, then in each pass assembles the cells, hands the system
 * to the multigrid solver and lets vScatterSolution spread the rows over run.displacement. Both
 * passes of a two-pass run share the pattern, while values and right-hand side start again from
 * zero. Rows and degrees of freedom count from 1, but the row coordinates start at 0.
 */
#include "solve/solid_solve.h"

#include <chrono>
#include <vector>

#include "message.h"
#include "solve/solid_connectivity.h"
#include "solve/solid_elements.h"
#include "sparse_system.h"

namespace {

inline size_t at(int i) { return static_cast<size_t>(i); }

// Strength threshold of the coarsening for the solid cells: on a box of 40 x 40 x 8 flat
// hexahedra (45 381 rows) 0.5 took 672 iterations, 0.25 took 129, 0.6 to 0.9 took 86 to 112.
constexpr double kSolidStrongThreshold = 0.8;

using Clock = std::chrono::steady_clock;
double dSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The solution of the rows into the full displacement vector, fixed nodes 2 and 3 turned from
// support-frame components back into x, y, z.
void vScatterSolution(SolidWarpModel& run, const BlockPattern& pattern, const std::vector<double>& solution) {
  // Directions without a row keep this zero, which is how a restraint shows in the result.
  for (int d = 0; d <= run.dofCount; ++d) run.displacement[at(d)] = 0.0;
  for (int q = 1; q <= run.solidNodeCount; ++q) {
    const int k = pattern.freeCount[at(q)];
    for (int c = 0; c < k; ++c)
      run.displacement[at(run.nodeFirstDof[at(q)] + c)] = solution[at(pattern.nodeFirstRow[at(q)] + c)];
  }
  const auto axis = [](const std::array<double, 3>& a) { return Vec3{a[0], a[1], a[2]}; };
  const SupportFrame frame{axis(run.fixedFrameAxis1), axis(run.fixedFrameAxis2), axis(run.fixedFrameAxis3)};
  for (int q : {run.fixedNode2, run.fixedNode3}) {
    // The turn needs all three components, restrained zeros included: 0.02 along a first axis of
    // (0.6, 0.8, 0) becomes (0.012, 0.016, 0).
    const size_t e = at(run.nodeFirstDof[at(q)]);
    const Vec3 g = frameToGlobal(frame, {run.displacement[e], run.displacement[e + 1], run.displacement[e + 2]});
    run.displacement[e] = g.x, run.displacement[e + 1] = g.y, run.displacement[e + 2] = g.z;
  }
  for (int d = 1; d <= run.dofCount; ++d) run.solution[at(d)] = run.displacement[at(d)];
}

}  // namespace

// The count is of leading components, so for codes -2 and -3 it refers to the support axes, not to
// x, y, z. A code without a case gets no rows, and its displacement stays zero.
int iFreeComponents(int code) {
  switch (code) {
    case 1:
    case 0: return 3;  // a node that insert cells share is as free as any polymer node
    case -2: return 1;
    case -3: return 2;
    default: return 0;
  }
}

SolidSolveFigures vSolveWarpage(SolidWarpModel& run) {
  MessageFiles& f = run.files;
  SolidSolveFigures figures;
  const int N = run.solidNodeCount;

  vLogMessage(f, 1, "\n   Searching processing ......\n");
  auto start = Clock::now();
  const CompressedRows cells = solidCellRows(run);
  SolidConnectivity connectivity = solidConnectivity(cells, N, run.threadCount);
  figures.connectivitySeconds = dSince(start);
  figures.storedCapacity = connectivity.storedCapacity;
  figures.largestNeighbourCount = connectivity.largestNeighbourCount;

  vLogMessage(f, 1, "\n   Allocate processing ......\n");
  vLogMessage(f, 100, "\n   Generating processing ......\n");
  start = Clock::now();
  std::vector<int> freeCount(at(N) + 1, 0);
  for (int q = 1; q <= N; ++q) freeCount[at(q)] = iFreeComponents(run.nodeCode[at(q)]);
  BlockPattern pattern =
      buildBlockPattern(cells, connectivity.cellsOfNode, std::move(connectivity.nodesOfNode), freeCount);
  connectivity.cellsOfNode.clear();
  const int rows = pattern.rowCount;
  figures.rowCount = rows;
  figures.entryCount = pattern.entryCount;
  // The position of every row's node, for the rigid rotations of the multigrid set-up.
  std::vector<double> rowCoordinates(3 * at(rows));
  for (int q = 1; q <= N; ++q)
    for (int c = 0; c < pattern.freeCount[at(q)]; ++c) {
      // A node with first row 7 and three components fills coordinate entries 18 to 26, the same
      // position three times.
      const size_t r = at(pattern.nodeFirstRow[at(q)] + c - 1);
      rowCoordinates[3 * r] = run.solidNodeX[at(q)];
      rowCoordinates[3 * r + 1] = run.solidNodeY[at(q)];
      rowCoordinates[3 * r + 2] = run.solidNodeZ[at(q)];
    }
  figures.patternSeconds = dSince(start);

  const int passes = run.residualStressPass == 1 ? 2 : 1;
  std::vector<double> value, rhs, solution;
  std::vector<int> rowStart, column, component, point;
  std::vector<double> Ke(at(kMaxCellDofs) * kMaxCellDofs), fe(at(kMaxCellDofs));
  for (int pass = 1; pass <= passes; ++pass) {
    vLogMessage(f, 100, pass < passes ? "\n   Solving In-mold Residual Stress effect ......\n"
                                      : "\n   Solving Demolding Residual Stress effect ......\n\n");
    // vAddCell adds to what is there, so without this clearing pass 2 would still contain the
    // loads and stiffness of pass 1.
    value.assign(at(pattern.entryCount) + 1, 0.0);
    rhs.assign(at(rows) + 1, 0.0);
    figures.elementSeconds = figures.assemblySeconds = 0.0;
    for (int c = 1; c <= run.cellCount; ++c) {
      auto t0 = Clock::now();
      const bool polymer = bBuildElementMatrix(run, c, pass, Ke.data(), fe.data());
      auto t1 = Clock::now();
      figures.elementSeconds += std::chrono::duration<double>(t1 - t0).count();
      if (polymer) vAddCell(pattern, cells, c, Ke.data(), fe.data(), value, rhs);
      figures.assemblySeconds += dSince(t1);
    }
    // Done after the last cell, as a diagonal is complete only then. Changing the sign of a row
    // together with its right-hand side keeps the solution: -4x = 8 and 4x = -8 both give -2.
    figures.turnedRows = iTurnNegativeRows(pattern, value, rhs);
    if (pass == passes) {
      // The lists only the assembly reads go before the last solve.
      pattern.neighbours.clear();
      // Swapping with an empty vector gives the memory back, where clear() would keep the
      // capacity. Pass 1 of two must keep these lists, since pass 2 assembles with them.
      std::vector<int>().swap(pattern.columnOffset);
      std::vector<int>().swap(pattern.cellSlot);
      std::vector<int>().swap(pattern.cellSlotStart);
    }

    // The solver gets copies, so the pattern stays as built for the next pass.
    rowStart = pattern.rowStart;
    column = pattern.column;
    component = pattern.rowComponent;
    point.assign(at(rows) + 1, 0);  // no point map: points follow from the components
    solution.assign(at(rows) + 1, 0.0);
    SparseSystem system{rows, pattern.entryCount, rowStart, column, value, rhs, solution, component, point};
    SamgSystemsOptions options;
    options.strongThreshold = kSolidStrongThreshold;
    options.rowCoordinates = rowCoordinates;
    SamgControl control = samgSolidWarpageControl(run.threadCount, run.solverCycleLimit);
    // Only a pointer is stored, so options must live until iSolveWithSamg returns.
    control.systemsOptions = &options;
    const int ierr = iSolveWithSamg(system, control);
    const SamgSolveReport report = samgLastSolveReport();
    figures.iterations = report.iterations;
    figures.setupSeconds = report.setupSeconds;
    figures.solveSeconds = report.solveSeconds;
    figures.solverCode = ierr;
    if (ierr > 0) vLogMessage(f, 1, "AMG terminated with error code **** %ld\n", static_cast<long>(ierr));

    vScatterSolution(run, pattern, solution);
    // Must be saved before pass 2 overwrites run.displacement; a single-pass run does not touch
    // inMoldDisplacement here.
    if (run.residualStressPass == 1 && pass == 1)
      for (int d = 0; d <= run.dofCount; ++d) run.inMoldDisplacement[at(d)] = run.displacement[at(d)];
  }
  return figures;
}
