#include "two_sided_system.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "two_sided_kernels.h"

namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The rows of one receiving element: one, or two for a part triangle, in double; loads
// (`rhs`) and the constant part of them (channel and exterior sources).
struct ReceiverRows {
  std::vector<double> row[2];
  double rhs[2] = {0, 0};
  double constant[2] = {0, 0};
};

// With `assemble` every source and every coefficient; without, the loads of part-triangle and
// runner sources alone (the coefficients and the constant loads stay those assembled).
template <bool assemble>
ReceiverRows receiverRows(const TwoSidedSystemInput& in, const TwoSidedNumbering& n, const QuadratureTables& tables,
                          const std::vector<SourceTerms>& terms, const std::vector<MeltSideFlux>& flux, int r,
                          std::vector<int>& flagged) {
  const MouldSystemInput& m = in.mould;
  const BoundaryElement& receiver = m.elements[at(r)];
  const bool twoRows = receiver.kind == kPartTriangle;
  ReceiverRows out;
  if constexpr (assemble) {
    out.row[0].assign(at(n.U), 0.0);
    if (twoRows) out.row[1].assign(at(n.U), 0.0);
  }
  const int E = static_cast<int>(m.elements.size());
  const int self = n.first[at(r)];
  // Σ of each row's temperature coefficients without the a G and a K terms of the
  // heat-transfer condition: zero when a uniform temperature with no flux solves the row.
  double rigid[2] = {0, 0};
  for (int j = 0; j < E; ++j) {
    const BoundaryElement& source = m.elements[at(j)];
    const int kind = source.kind;
    const bool melt = kind == kPartTriangle || kind == kRunner;
    if (!assemble && !melt) continue;
    const int c1 = n.first[at(j)], c2 = n.second[at(j)];
    const SourceTerms& t = terms[at(j)];
    const MeltSideFlux& q = flux[at(j)];
    if (twoRows) {
      const TwoSidedInfluence f = assemble ? vTwoSidedInfluence(receiver, source, tables)
                                           : vTwoSidedLoad(receiver, source, tables);
      if (f.unsettled) flagged.push_back(j);
      const double delta = j == r ? 1.0 : 0.0;
      if (kind == kPartTriangle) {
        if constexpr (assemble) {
          out.row[0][at(c1)] += -(delta / 2 + f.H);
          out.row[0][at(c2)] += f.H - delta / 2;
          out.row[1][at(c1)] += -f.W;
          out.row[1][at(c2)] += f.W;
          rigid[0] += -delta;
        }
        out.rhs[0] += f.G * (q.q1 + q.q2);
        out.rhs[1] += (delta / 2 - f.K) * q.q2 - (delta / 2 + f.K) * q.q1;
      } else if (kind == kRunner) {
        if constexpr (assemble) {
          out.row[0][at(c1)] += -f.H;
          out.row[1][at(c1)] += -f.W;
          rigid[0] += -f.H;
          rigid[1] += -f.W;
        }
        out.rhs[0] += f.G * q.q1;
        out.rhs[1] += -f.K * q.q1;
      } else if constexpr (assemble) {
        out.row[0][at(c1)] += t.a * f.G - f.H;
        out.row[1][at(c1)] += -t.a * f.K - f.W;
        rigid[0] += -f.H;
        rigid[1] += -f.W;
        out.rhs[0] += t.b * f.G;
        out.rhs[1] += -t.b * f.K;
        out.constant[0] += t.b * f.G;
        out.constant[1] += -t.b * f.K;
      }
      continue;
    }
    const Influence f = assemble ? vInfluence(receiver, source, tables) : vLoadInfluence(receiver, source, tables);
    if (f.unsettled) flagged.push_back(j);
    if (kind == kPartTriangle) {
      if constexpr (assemble) {
        out.row[0][at(c1)] += -f.H;
        out.row[0][at(c2)] += f.H;
      }
      out.rhs[0] += f.G * (q.q1 + q.q2);
      continue;
    }
    // The rigid-body rule of a one-row receiver: the diagonal takes the H of every source but
    // part triangles (whose −H T1 + H T2 already sums to zero), so a uniform field solves the row
    // whatever the quadrature's residue of the closed-surface identity.
    if constexpr (assemble) out.row[0][at(self)] += f.H;
    if (kind == kRunner) {
      if constexpr (assemble) out.row[0][at(c1)] += -f.H;
      out.rhs[0] += f.G * q.q1;
    } else if constexpr (assemble) {
      out.row[0][at(c1)] += t.a * f.G - f.H;
      out.rhs[0] += t.b * f.G;
      out.constant[0] += t.b * f.G;
    }
  }
  if constexpr (assemble) {
    // The rigid-body rule: the quadrature's residue of the closed-surface identities (Σ H = −1
    // and Σ W = 0 over the steel's surfaces seen from the part) goes evenly on the two self
    // coefficients, so a uniform field with no flux solves both rows exactly. In the flux row
    // that leaves the self term's jump, −W_ii on T1 against +W_ii on T2, as it was.
    if (twoRows)
      for (int k = 0; k < 2; ++k) {
        out.row[k][at(self)] -= rigid[k] / 2;
        out.row[k][at(n.second[at(r)])] -= rigid[k] / 2;
      }
  }
  return out;
}

std::vector<SourceTerms> allSourceTerms(const MouldSystemInput& m) {
  std::vector<SourceTerms> terms(m.elements.size());
  for (std::size_t j = 0; j < terms.size(); ++j) terms[j] = vSourceTerms(m, static_cast<int>(j));
  return terms;
}

std::vector<MeltSideFlux> allFluxes(const TwoSidedSystemInput& in, const TwoSidedNumbering& n) {
  std::vector<MeltSideFlux> flux(in.mould.elements.size());
  for (std::size_t j = 0; j < flux.size(); ++j) flux[j] = vMeltSideFlux(in, n, static_cast<int>(j));
  return flux;
}

void vCheckSizes(const TwoSidedSystemInput& in, const TwoSidedNumbering& n, MessageFiles& files) {
  const std::size_t E = in.mould.elements.size();
  if (n.first.size() != E || n.second.size() != E || in.wallTemperature.size() != at(n.U) ||
      in.secondFilmCoefficient.size() != E || in.mould.filmCoefficient.size() != E ||
      in.mould.fluidTemperature.size() != E) {
    vLogMessage(files, 1, "\n !! Internal Error !!  Mould system: element arrays of unequal length\n");
    vStopRun(false, 1);
  }
}

}  // namespace

TwoSidedNumbering vNumberTwoSidedEquations(const std::vector<BoundaryElement>& elements) {
  TwoSidedNumbering n;
  n.first.assign(elements.size(), -1);
  n.second.assign(elements.size(), -1);
  for (std::size_t e = 0; e < elements.size(); ++e) {
    n.first[e] = n.U++;
    if (elements[e].kind == kPartTriangle) n.second[e] = n.U++;
    if (elements[e].kind == kPartTriangle || elements[e].kind == kRunner) n.partEquations = n.U;
  }
  return n;
}

MeltSideFlux vMeltSideFlux(const TwoSidedSystemInput& in, const TwoSidedNumbering& n, int j) {
  const MouldSystemInput& m = in.mould;
  const std::size_t k = at(j);
  const int kind = m.elements[k].kind;
  const double F = m.fluidTemperature[k], km = m.mouldConductivity;
  if (kind == kPartTriangle)
    return {(in.wallTemperature[at(n.first[k])] - F) * m.filmCoefficient[k] / km,
            (in.wallTemperature[at(n.second[k])] - F) * in.secondFilmCoefficient[k] / km};
  if (kind == kRunner) return {(in.wallTemperature[at(n.first[k])] - F) * m.filmCoefficient[k] / km, 0};
  return {};
}

MouldSystem vAssembleTwoSidedSystem(const TwoSidedSystemInput& in, const TwoSidedNumbering& n,
                                    const QuadratureTables& tables, int threads, MessageFiles& files) {
  vCheckSizes(in, n, files);
  vCheckMeltAboveCoolant(in.mould, files);
  const MouldSystemInput& m = in.mould;
  const int E = static_cast<int>(m.elements.size());
  const int U = n.U;
  MouldSystem s;
  s.U = U;
  s.kind.resize(at(U));
  for (int e = 0; e < E; ++e) {
    const int kind = m.elements[at(e)].kind;
    s.kind[at(n.first[at(e)])] = kind;
    if (n.second[at(e)] >= 0) s.kind[at(n.second[at(e)])] = kind;
    if (kind == kMouldExterior) ++s.mouldExteriorCount;
  }
  s.matrix.assign(at(U) * at(U), 0.0f);
  s.rightHandSide.assign(at(U), 0.0f);
  s.constantRowLoad.assign(at(U), 0.0f);
  s.droppedRowLoad.assign(at(U), 0.0f);
  s.rowScale.assign(at(U), 1.0f);
  const std::vector<SourceTerms> terms = allSourceTerms(m);
  s.matrixA.resize(terms.size());
  for (std::size_t j = 0; j < terms.size(); ++j) s.matrixA[j] = terms[j].a;
  const std::vector<MeltSideFlux> flux = allFluxes(in, n);

  auto assemble = [&](int r, std::vector<int>& flagged) {
    const ReceiverRows rows = receiverRows<true>(in, n, tables, terms, flux, r, flagged);
    const int equations[2] = {n.first[at(r)], n.second[at(r)]};
    for (int k = 0; k < 2 && equations[k] >= 0; ++k) {
      const int eq = equations[k];
      float scale = 0;
      for (double v : rows.row[k]) scale = std::max(scale, std::fabs(static_cast<float>(v)));
      if (scale == 0) scale = 1;  // an all-zero row: the solvers stop on its zero coefficient
      float* stored = &s.at(eq, 0);
      for (int c = 0; c < U; ++c) stored[c] = static_cast<float>(rows.row[k][at(c)] / scale);
      s.rowScale[at(eq)] = scale;
      s.rightHandSide[at(eq)] = static_cast<float>(rows.rhs[k] / scale);
      s.constantRowLoad[at(eq)] = static_cast<float>(rows.constant[k]);
    }
  };
  vRowsWithProgress(m, threads, files, assemble, "\n Geometry integration is complemented %3d %%\n");
  vChoosePivotColumns(s, n.partEquations, files);
  return s;
}

void vUpdateTwoSidedRightHandSide(MouldSystem& s, const TwoSidedSystemInput& in, const TwoSidedNumbering& n,
                                  const QuadratureTables& tables, int threads, MessageFiles& files) {
  vCheckSizes(in, n, files);
  vCheckMeltAboveCoolant(in.mould, files);
  const std::vector<SourceTerms> terms = allSourceTerms(in.mould);
  const std::vector<MeltSideFlux> flux = allFluxes(in, n);
  auto update = [&](int r, std::vector<int>& flagged) {
    const ReceiverRows rows = receiverRows<false>(in, n, tables, terms, flux, r, flagged);
    const int equations[2] = {n.first[at(r)], n.second[at(r)]};
    for (int k = 0; k < 2 && equations[k] >= 0; ++k) {
      const std::size_t eq = at(equations[k]);
      const double scale = s.rowScale[eq];
      s.rightHandSide[eq] =
          static_cast<float>(rows.rhs[k] / scale + s.constantRowLoad[eq] / scale + s.droppedRowLoad[eq]);
    }
  };
  vRowsInBlocks(in.mould, std::max(1, static_cast<int>(in.mould.elements.size())), threads, files, update,
                [](int) {});
}
