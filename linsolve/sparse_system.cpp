/*
 * Adapts a sparse system held in 1-based arrays to the 0-based argument lists of SAMG and brings
 * the answer back. The checks on counts and array lengths come first, then the option setters, the
 * in-place shifts, the call and the shifts back. Because the shifts overwrite the caller's own
 * arrays, a second solve needs the row starts, columns, values and maps filled again.
 */
#include "sparse_system.h"

#include "samg_codes.h"

#include <algorithm>
#include <cstddef>

namespace {

// A 1-based array of `count` entries needs count + 1 elements.
template <typename T>
bool holds(std::span<T> array, int count) {
  return array.size() >= static_cast<size_t>(count) + 1;
}

// Entries 1..count move to 0..count-1.
template <typename T>
void moveDown(std::span<T> array, int count) {
  // A forward copy is correct here because the destination lies before the source; the last slot
  // keeps its old value.
  std::copy(array.begin() + 1, array.begin() + count + 1, array.begin());
}

// Entries 0..count-1 move to 1..count (from the top, so nothing is overwritten early).
template <typename T>
void moveUp(std::span<T> array, int count) {
  std::copy_backward(array.begin(), array.begin() + count, array.begin() + count + 1);
}

}  // namespace

SamgControl samgShellWarpageControl(int cycleLimit) {
  SamgControl c;
  c.messageMode = -2;
  c.galerkinType = 2;
  c.nsys = 3;
  c.matrix = 21;
  c.nsolve = 20;
  c.ifirst = 0;
  // The limit fills the last four digits: 50 gives 1300050, that is V cycle, accelerator 3, option
  // 0, at most 50 iterations. A limit of 10000 would spill into the option digit.
  c.ncyc = 1300000 + cycleLimit;
  c.iswtch = 5120;
  c.dumpLevel = -1;
  c.outputLevel = -1;
  return c;
}

SamgControl samgSolidWarpageControl(int threadCount, int cycleLimit) {
  SamgControl c = samgShellWarpageControl(cycleLimit);
  c.threadCount = threadCount;
  c.aComplexity = 1.0;
  c.gComplexity = 1.0;
  c.wAverage = 1.0;
  return c;
}

int iSolveWithSamg(SparseSystem& s, const SamgControl& control) {
  const int n = s.unknownCount;
  const int nz = s.entryCount;
  if (n == 0) return 0;
  const bool systems = control.nsys > 1;
  const bool haveVariableMap = systems && !s.variableMap.empty();
  const bool havePointMap = systems && !s.pointMap.empty();
  // Negative counts are tested before any length, since the test casts the count to an unsigned
  // size. Row starts have n + 1 entries, so n = 3 needs 5 elements.
  if (n < 0 || nz < 0 || !holds(s.rowStart, n + 1) || !holds(s.column, nz) ||
      !holds(s.value, nz) || !holds(s.rightHandSide, n) || !holds(s.solution, n) ||
      (haveVariableMap && !holds(s.variableMap, n)) || (havePointMap && !holds(s.pointMap, n))) {
    return 1;
  }

  // The setters follow the checks, so a refused system leaves no one-call options pending for a
  // later solve.
  SAMG_SET_OMP_NUM_THREADS_EXTERNAL(&control.threadCount);
  SAMG_SET_MODE_MESS(&control.messageMode);
  SAMG_SET_NTYP_GALERKIN(&control.galerkinType);
  if (control.systemsOptions) vSetSamgSystemsOptions(*control.systemsOptions);
  // Set on every call, 0 included, because the key would otherwise persist from the previous
  // solve.
  vSetSamgHierarchyKey(control.hierarchyKey);

  // One-element placeholders for the maps of a scalar system, and no scaling.
  int variablePlaceholder[1] = {0};
  int pointPlaceholder[1] = {0};
  int scalePlaceholder[3] = {0, 0, 0};
  const int one = 1;

  // With n = 2, row starts {x, 1, 3, 5} become {1, 3, 5, 5}: positions shift, the 1-based index
  // values do not.
  moveDown(s.rowStart, n + 1);
  moveDown(s.column, nz);
  moveDown(s.value, nz);
  moveDown(s.rightHandSide, n);
  if (haveVariableMap) moveDown(s.variableMap, n);
  if (havePointMap) moveDown(s.pointMap, n);

  const int* iu = haveVariableMap ? s.variableMap.data() : variablePlaceholder;
  const int* ip = havePointMap ? s.pointMap.data() : pointPlaceholder;
  const int* ndiu = haveVariableMap ? &n : &one;
  const int* ndip = havePointMap ? &n : &one;
  double residualIn = 0.0;
  double residualOut = 0.0;
  int cyclesDone = 0;
  int ierr = 0;
  SAMG(&n, &nz, &control.nsys, s.rowStart.data(), s.column.data(), s.value.data(),
       s.rightHandSide.data(), s.solution.data(), iu, ndiu, ip, ndip, &control.matrix,
       scalePlaceholder, &residualIn, &residualOut, &cyclesDone, &ierr, &control.nsolve,
       &control.ifirst, &control.eps, &control.ncyc, &control.iswtch, &control.aComplexity,
       &control.gComplexity, &control.pComplexity, &control.wAverage, &control.checkTolerance,
       &control.dumpLevel, &control.outputLevel);

  moveUp(s.rightHandSide, n);
  // A system refused before the solve (codes 1-5) was not written by the kit: the caller's
  // solution stays where it was, unshifted.
  if (!(ierr >= linsolve::kInvalidArgument && ierr <= linsolve::kNonPositiveDiagonal)) moveUp(s.solution, n);
  return ierr;
}
