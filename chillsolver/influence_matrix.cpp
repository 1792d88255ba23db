/*
 * Builds the dense equation system for the mould's wall temperatures and later adjusts it in place
 * for new film coefficients and fluid temperatures. The first assembly computes every influence
 * and records the row scales, the constant loads and the a of each column; the update depends on
 * all three, so it must follow an assembly of the same elements. Rows run in parallel, each
 * writing only its own entries. Pivot columns are chosen once, after the first assembly, and the
 * update leaves them alone.
 */
#include "influence_matrix.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {


// The noreturn promise holds only while vStopRun does not come back; callers go on to index arrays
// on the strength of it.
[[noreturn]] void vInternalError(MessageFiles& files, const char* what) {
  vLogMessage(files, 1, "\n !! Internal Error !!  Mould system: %s\n", what);
  vStopRun(false, 1);
}

// Must run before anything indexes the arrays, because the later loops take their bounds from
// elements alone. An empty filePosition is allowed.
void vCheckInput(const MouldSystemInput& in, MessageFiles& files) {
  const std::size_t E = in.elements.size();
  if (in.filmCoefficient.size() != E || in.fluidTemperature.size() != E || in.startWallTemperature.size() != E ||
      (!in.filePosition.empty() && in.filePosition.size() != E))
    vInternalError(files, "element arrays of unequal length");
  if (in.meltSideCount < 0 || static_cast<std::size_t>(in.meltSideCount) > E)
    vInternalError(files, "melt-side count outside the element range");
}

// The terms depend on the source alone, so they are computed once and shared read-only by all
// rows.
std::vector<SourceTerms> vAllSourceTerms(const MouldSystemInput& in) {
  std::vector<SourceTerms> terms(in.elements.size());
  for (std::size_t j = 0; j < terms.size(); ++j) terms[j] = vSourceTerms(in, static_cast<int>(j));
  return terms;
}

}  // namespace

// The gradient a·T − b equals a·(T − T_fluid), so it vanishes when wall and fluid are equally
// warm. With h = 50000, a conductivity of 2500000 and 300 K, a = −0.02 and b = −6.
SourceTerms vSourceTerms(const MouldSystemInput& in, int j) {
  const std::size_t k = static_cast<std::size_t>(j);
  if (in.elements[k].kind == kMouldExterior) {
    const double a = -kMouldExteriorFilmCoefficient / in.mouldConductivity;
    return {a, a * in.ambientTemperature};
  }
  const double a = -in.filmCoefficient[k] / in.mouldConductivity;
  return {a, a * in.fluidTemperature[k]};
}

void vCheckMeltAboveCoolant(const MouldSystemInput& in, MessageFiles& files) {
  for (std::size_t j = 0; j < in.elements.size(); ++j) {
    const int kind = in.elements[j].kind;
    // Equal temperatures pass. The run stops at the first element that fails, so no more than one
    // is reported.
    if ((kind == kPartTriangle || kind == kRunner) && in.fluidTemperature[j] < in.coolantTemperature) {
      vLogMessage(files, 1, "\n !! Error C2009 !!  Polymer-part elm. %5d temp.=%8.2lf below Coolant temp. \n",
                  static_cast<int>(j) + 1, in.fluidTemperature[j]);
      vStopRun(false, 0);
    }
  }
}

MouldSystem vAssembleInfluenceMatrix(const MouldSystemInput& in, const QuadratureTables& tables, int threads,
                                     MessageFiles& files) {
  vCheckInput(in, files);
  vCheckMeltAboveCoolant(in, files);
  const int E = static_cast<int>(in.elements.size());
  MouldSystem s;
  s.U = E;
  s.kind.resize(static_cast<std::size_t>(E));
  for (int e = 0; e < E; ++e) {
    s.kind[static_cast<std::size_t>(e)] = in.elements[static_cast<std::size_t>(e)].kind;
    if (s.kind[static_cast<std::size_t>(e)] == kMouldExterior) ++s.mouldExteriorCount;
  }
  s.matrix.assign(static_cast<std::size_t>(E) * static_cast<std::size_t>(E), 0.0f);
  s.rightHandSide.assign(static_cast<std::size_t>(E), 0.0f);
  s.constantRowLoad.assign(static_cast<std::size_t>(E), 0.0f);
  s.droppedRowLoad.assign(static_cast<std::size_t>(E), 0.0f);
  s.rowScale.assign(static_cast<std::size_t>(E), 1.0f);
  const std::vector<SourceTerms> terms = vAllSourceTerms(in);
  s.matrixA.resize(terms.size());
  for (std::size_t j = 0; j < terms.size(); ++j) s.matrixA[j] = terms[j].a;

  // Runs on several threads at once: it may write only row r of the system and its own flagged
  // list.
  auto assembleRow = [&](int r, std::vector<int>& flagged) {
    const BoundaryElement& receiver = in.elements[static_cast<std::size_t>(r)];
    // Sums are kept in double because the diagonal collects a term from each source; rounding to
    // single precision waits until the row is scaled.
    std::vector<double> row(static_cast<std::size_t>(E), 0.0);
    double rhs = 0, constant = 0;
    for (int c = 0; c < E; ++c) {
      const BoundaryElement& source = in.elements[static_cast<std::size_t>(c)];
      const Influence f = vInfluence(receiver, source, tables);
      const SourceTerms& t = terms[static_cast<std::size_t>(c)];
      // Collecting every H on the diagonal lets a uniform temperature satisfy the row: if walls
      // and fluids are all at T, the H terms cancel and both sides equal T · Σ a·G. For the
      // element itself H is added and subtracted, leaving a·G.
      row[static_cast<std::size_t>(r)] += f.H;
      row[static_cast<std::size_t>(c)] += t.a * f.G - f.H;
      rhs += t.b * f.G;
      if (source.kind == kMouldExterior || source.kind == kChannel) constant += t.b * f.G;
      if (f.unsettled) flagged.push_back(c);
    }
    // Coefficients −0.02, 0.5 and −4 give scale 4 and are stored as −0.005, 0.125 and −1.
    float scale = 0;
    for (double v : row) scale = std::max(scale, std::fabs(static_cast<float>(v)));
    // An all-zero row keeps scale 1; the solvers stop on its zero coefficient.
    if (scale == 0) scale = 1;
    float* stored = &s.at(r, 0);
    for (int c = 0; c < E; ++c) stored[c] = static_cast<float>(row[static_cast<std::size_t>(c)] / scale);
    s.rowScale[static_cast<std::size_t>(r)] = scale;
    s.rightHandSide[static_cast<std::size_t>(r)] = static_cast<float>(rhs / scale);
    // Stored undivided, unlike the right-hand side; the update divides it by the scale itself.
    s.constantRowLoad[static_cast<std::size_t>(r)] = static_cast<float>(constant);
  };
  vRowsWithProgress(in, threads, files, assembleRow, "\n   Geometric processing is completed %3d %%\n");
  // The pivot search compares the scaled coefficients, so every row must be finished first.
  vChoosePivotColumns(s, in.meltSideCount, files);
  return s;
}

// The choice is greedy: a column taken by an earlier row is never given back. Say rows 0 and 1 are
// part triangles and row 2 a cooling surface. If row 0 takes column 2 and row 1 takes column 1,
// row 2 finds its own column gone and gets column 0.
void vChoosePivotColumns(MouldSystem& s, int meltSideCount, MessageFiles& files) {
  const int U = s.U;
  s.rowPivotColumn.assign(static_cast<std::size_t>(U), -1);
  std::vector<char> taken(static_cast<std::size_t>(U), 0);
  // The untaken melt-side column of the largest magnitude among columns [0, limit); the later
  // column on equal magnitude; -1 when none is left.
  auto strongest = [&](int r, int limit) {
    int best = -1;
    float largest = 0;
    for (int c = 0; c < limit; ++c) {
      if (iEquationSide(s.kind[static_cast<std::size_t>(c)]) != 1 || taken[static_cast<std::size_t>(c)]) continue;
      const float m = std::fabs(s.at(r, c));
      // The first free column is accepted whatever its size, so a row of zeros still gets a pivot.
      if (best < 0 || m >= largest) {
        best = c;
        largest = m;
      }
    }
    return best;
  };
  for (int r = 0; r < U; ++r) {
    int pivot = r;
    if (s.kind[static_cast<std::size_t>(r)] == kPartTriangle)
      pivot = strongest(r, meltSideCount);
    else if (taken[static_cast<std::size_t>(r)])
      pivot = strongest(r, U);
    // The test for −1 comes first, so a failed search never indexes taken.
    if (pivot < 0 || taken[static_cast<std::size_t>(pivot)]) vInternalError(files, "pivot columns are not a permutation");
    s.rowPivotColumn[static_cast<std::size_t>(r)] = pivot;
    taken[static_cast<std::size_t>(pivot)] = 1;
  }
  // Every column once: the rows above cannot take one twice, so this guards the rule itself.
  std::vector<char> seen(static_cast<std::size_t>(U), 0);
  for (int p : s.rowPivotColumn) {
    if (p < 0 || p >= U || seen[static_cast<std::size_t>(p)]) vInternalError(files, "pivot columns are not a permutation");
    seen[static_cast<std::size_t>(p)] = 1;
  }
}

void vUpdateRightHandSide(MouldSystem& s, const MouldSystemInput& in, const QuadratureTables& tables, int threads,
                          MessageFiles& files) {
  vCheckInput(in, files);
  if (static_cast<int>(in.elements.size()) != s.U) vInternalError(files, "update of a system of another size");
  vCheckMeltAboveCoolant(in, files);
  const int E = s.U;
  const std::vector<SourceTerms> terms = vAllSourceTerms(in);
  std::vector<int> loadSources;
  for (int j = 0; j < E; ++j)
    if (bSourceTakesLoad(in.elements[static_cast<std::size_t>(j)].kind)) loadSources.push_back(j);

  auto updateRow = [&](int r, std::vector<int>& flagged) {
    const BoundaryElement& receiver = in.elements[static_cast<std::size_t>(r)];
    // The scale of the first assembly is kept, since the coefficients already stored were divided
    // by it. After an update the largest magnitude in a row may differ from 1.
    const double scale = s.rowScale[static_cast<std::size_t>(r)];
    float* stored = &s.at(r, 0);
    double rhs = 0;
    // The load is summed afresh for all these sources even where a is unchanged, because the fluid
    // temperature may have moved.
    for (int c : loadSources) {
      const Influence f = vLoadInfluence(receiver, in.elements[static_cast<std::size_t>(c)], tables);
      const SourceTerms& t = terms[static_cast<std::size_t>(c)];
      rhs += t.b * f.G;
      // A stored coefficient contains a·G − H, and only a changes, so adding the difference times
      // G avoids recomputing H. Going from a = −0.02 to −0.03 with G = 2 and scale 4 adds −0.005.
      // This holds on the diagonal too, whose sum of H does not depend on a.
      const double change = t.a - s.matrixA[static_cast<std::size_t>(c)];
      if (change != 0) stored[c] = static_cast<float>(stored[c] + change * f.G / scale);
      if (f.unsettled) flagged.push_back(c);
    }
    s.rightHandSide[static_cast<std::size_t>(r)] =
        static_cast<float>(rhs / scale + s.constantRowLoad[static_cast<std::size_t>(r)] / scale +
                           s.droppedRowLoad[static_cast<std::size_t>(r)]);
  };
  // All rows form a single block, so unsettled pairs are reported after the last row, without
  // progress lines.
  vRowsInBlocks(in, std::max(1, E), threads, files, updateRow, [](int) {});
  // Only after all rows are done: each row reads the old a to find its change, and an earlier
  // overwrite would make that change zero for the rows still to come.
  for (int c : loadSources) s.matrixA[static_cast<std::size_t>(c)] = terms[static_cast<std::size_t>(c)].a;
}
