#pragma once
// Mould models for the mould-system tests and benchmark: the record the system reads, built
// from hand-made boundary elements. Part-triangle and cooling-surface normals point out of the
// steel (into the part or the coolant cavity), mould-exterior normals away from the box centre.
#include <algorithm>
#include <cmath>
#include <vector>

#include "influence_matrix.h"
#include "mould_solvers.h"
#include "two_sided_system.h"
#include "kernel_fixtures.h"

namespace mouldfixtures {

using kernelfixtures::shapeTriangles;

constexpr double kSteelConductivity = 3e6;  // erg/(s·cm·K)

// Element arrays sized for the elements; fluids, coefficients and starts set by the caller.
inline MouldSystemInput mouldInput(std::vector<BoundaryElement> elements, double ambient, double coolant) {
  MouldSystemInput in;
  in.elements = std::move(elements);
  const std::size_t E = in.elements.size();
  in.filmCoefficient.assign(E, 0.0);
  in.fluidTemperature.assign(E, 0.0);
  in.startWallTemperature.assign(E, 0.0f);
  in.mouldConductivity = kSteelConductivity;
  in.ambientTemperature = ambient;
  in.coolantTemperature = coolant;
  for (const BoundaryElement& e : in.elements)
    if (e.kind == kPartTriangle || e.kind == kRunner || e.kind == kCoolingSurface) ++in.meltSideCount;
  return in;
}

// Gaussian elimination with partial pivoting in double on the stored (single) coefficients.
inline std::vector<double> luSolve(const MouldSystem& s) {
  const int n = s.U;
  std::vector<double> A(s.matrix.begin(), s.matrix.end()), x(s.rightHandSide.begin(), s.rightHandSide.end());
  auto a = [&](int r, int c) -> double& { return A[static_cast<std::size_t>(r * n + c)]; };
  for (int k = 0; k < n; ++k) {
    int p = k;
    for (int r = k + 1; r < n; ++r)
      if (std::fabs(a(r, k)) > std::fabs(a(p, k))) p = r;
    for (int c = 0; c < n; ++c) std::swap(a(k, c), a(p, c));
    std::swap(x[static_cast<std::size_t>(k)], x[static_cast<std::size_t>(p)]);
    for (int r = k + 1; r < n; ++r) {
      const double f = a(r, k) / a(k, k);
      for (int c = k; c < n; ++c) a(r, c) -= f * a(k, c);
      x[static_cast<std::size_t>(r)] -= f * x[static_cast<std::size_t>(k)];
    }
  }
  for (int k = n - 1; k >= 0; --k) {
    for (int c = k + 1; c < n; ++c) x[static_cast<std::size_t>(k)] -= a(k, c) * x[static_cast<std::size_t>(c)];
    x[static_cast<std::size_t>(k)] /= a(k, k);
  }
  return x;
}

// Sets fluid, film coefficient and start wall temperature of every element of one kind.
inline void setKind(MouldSystemInput& in, int kind, double fluid, double film, double start) {
  for (std::size_t e = 0; e < in.elements.size(); ++e)
    if (in.elements[e].kind == kind) {
      in.fluidTemperature[e] = fluid;
      in.filmCoefficient[e] = film;
      in.startWallTemperature[e] = static_cast<float>(start);
    }
}

inline void renumber(std::vector<BoundaryElement>& elements) {
  for (std::size_t e = 0; e < elements.size(); ++e) elements[e].number = static_cast<int>(e) + 1;
}

inline BoundaryElement reversed(BoundaryElement e) {
  std::swap(e.node[1], e.node[2]);
  e.normal = -1.0 * e.normal;
  return e;
}

// A box of triangles lx x ly x lz at `origin`, normals into the box (out of the steel around it).
inline std::vector<BoundaryElement> cavity(int kind, Vec3 origin, double lx, double ly, double lz, int nx, int ny,
                                           int nz) {
  std::vector<BoundaryElement> t =
      shapeTriangles(examplejob::thinBox(lx, ly, lz, nx, ny, nz, {.outward = false}), kind, 1);
  for (BoundaryElement& e : t)
    for (Vec3& p : e.node) p = p + origin;
  return t;
}

// The mould exterior: a cube of edge `edge` about `centre` in n x n squares per face (12 n²
// triangles), normals outward.
inline std::vector<BoundaryElement> mouldBox(Vec3 centre, double edge, int n = 1) {
  std::vector<BoundaryElement> t = shapeTriangles(examplejob::thinBox(edge, edge, edge, n, n, n), kMouldExterior, 1);
  for (BoundaryElement& e : t)
    for (Vec3& p : e.node) p = p + Vec3{centre.x - edge / 2, centre.y - edge / 2, centre.z - edge / 2};
  return t;
}

// Concentric spheres: the inner one (radius a, `levels` subdivisions) a cooling surface with
// its normals towards the centre, the outer one (radius b) the mould exterior, normals outward.
inline std::vector<BoundaryElement> concentricSpheres(double a, double b, int levels) {
  std::vector<BoundaryElement> e;
  for (const BoundaryElement& t : kernelfixtures::icosphere(levels, a, kCoolingSurface)) e.push_back(reversed(t));
  for (const BoundaryElement& t : kernelfixtures::icosphere(levels, b, kMouldExterior)) e.push_back(t);
  renumber(e);
  return e;
}

// The thin-box case: a closed lx x ly x lz part (cells of `cell` cm) with a coolant cavity of
// the part's plan 0.5 cm above and one 0.5 cm below it (when asked), straight channels of
// radius 0.3 cm at 1.5 cm below the part (when asked) and a mould box (12 triangles by default). Element
// order: part triangles, runners, channels, cooling surfaces, mould exterior.
struct ThinBoxCase {
  double lx = 4, ly = 2, lz = 0.2, cell = 0.5;
  bool cavityAbove = true, cavityBelow = true;
  int channels = 0, channelSegments = 8;
  int runnerSegments = 0;  // a runner of radius 0.2 cm along the part's edge y = 0, 0.5 cm off
  double boxEdge = 20;
  int boxSquares = 1;  // squares along a box edge
};

inline std::vector<BoundaryElement> thinBoxModel(const ThinBoxCase& c) {
  const int nx = std::max(1, static_cast<int>(std::lround(c.lx / c.cell)));
  const int ny = std::max(1, static_cast<int>(std::lround(c.ly / c.cell)));
  const int nz = std::max(1, static_cast<int>(std::lround(c.lz / c.cell)));
  std::vector<BoundaryElement> e = cavity(kPartTriangle, {0, 0, 0}, c.lx, c.ly, c.lz, nx, ny, nz);
  for (int s = 0; s < c.runnerSegments; ++s)
    e.push_back(kernelfixtures::line(kRunner, 0, {c.lx * s / c.runnerSegments, -0.5, c.lz / 2},
                                     {c.lx * (s + 1) / c.runnerSegments, -0.5, c.lz / 2}, 0.2));
  for (int k = 0; k < c.channels; ++k) {
    const double y = c.ly * (k + 0.5) / c.channels;
    for (int s = 0; s < c.channelSegments; ++s)
      e.push_back(kernelfixtures::line(kChannel, 0, {-1.0 + (c.lx + 2.0) * s / c.channelSegments, y, -1.5},
                                       {-1.0 + (c.lx + 2.0) * (s + 1) / c.channelSegments, y, -1.5}, 0.3));
  }
  const int cz = std::max(1, static_cast<int>(std::lround(0.5 / c.cell)));
  if (c.cavityAbove) {
    auto t = cavity(kCoolingSurface, {0, 0, c.lz + 0.5}, c.lx, c.ly, 0.5, nx, ny, cz);
    e.insert(e.end(), t.begin(), t.end());
  }
  if (c.cavityBelow) {
    auto t = cavity(kCoolingSurface, {0, 0, -1.0}, c.lx, c.ly, 0.5, nx, ny, cz);
    e.insert(e.end(), t.begin(), t.end());
  }
  auto box = mouldBox({c.lx / 2, c.ly / 2, c.lz / 2}, c.boxEdge, c.boxSquares);
  e.insert(e.end(), box.begin(), box.end());
  renumber(e);
  return e;
}

// A flat 10 x 5 cm mid-surface plate of square cells `cell` (two triangles each, right-hand
// normal −z: face 1 is the half below), four channels of radius 0.3 cm (two each side, 1.5 cm
// off, 14 cm long from x = −2, segments of the cell's length) and the 12-triangle box of 40 cm.
inline std::vector<BoundaryElement> twoSidedPlateModel(double cell) {
  std::vector<BoundaryElement> e;
  const int nx = static_cast<int>(std::lround(10 / cell)), ny = static_cast<int>(std::lround(5 / cell));
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j) {
      const Vec3 a{cell * i, cell * j, 0}, b{cell * (i + 1), cell * j, 0}, c{cell * (i + 1), cell * (j + 1), 0},
          d{cell * i, cell * (j + 1), 0};
      e.push_back(kernelfixtures::triangle(kPartTriangle, 0, a, c, b));
      e.push_back(kernelfixtures::triangle(kPartTriangle, 0, a, d, c));
    }
  const int segments = static_cast<int>(std::lround(14 / cell));
  for (double z : {1.5, -1.5})
    for (double y : {1.25, 3.75})
      for (int s = 0; s < segments; ++s)
        e.push_back(kernelfixtures::line(kChannel, 0, {-2 + 14.0 * s / segments, y, z},
                                         {-2 + 14.0 * (s + 1) / segments, y, z}, 0.3));
  for (const BoundaryElement& b : mouldBox({5, 2.5, 0}, 40, 1)) e.push_back(b);
  renumber(e);
  return e;
}

// The plate's mould input: melt 500 K with h = 2e5 on both faces, channels of 300 K coolant with
// h = 5e5, ambient 298 K, every wall started at 310 K.
inline TwoSidedSystemInput twoSidedPlateInput(const std::vector<BoundaryElement>& e, const TwoSidedNumbering& n) {
  TwoSidedSystemInput in;
  in.mould = mouldInput(e, 298, 300);
  setKind(in.mould, kPartTriangle, 500, 2e5, 310);
  setKind(in.mould, kChannel, 300, 5e5, 300);
  in.secondFilmCoefficient.assign(e.size(), 2e5);
  in.wallTemperature.assign(static_cast<std::size_t>(n.U), 310.0f);
  return in;
}

// The plate's solve: its temperatures, MaxterT 500, tolerance 1e-6 K².
inline MouldSolverSettings twoSidedPlateSolver() {
  return {.iterationLimit = 500, .tolerance = 1e-6, .gaussSeidelRelaxation = 1, .meltTemperature = 500,
          .ejectTemperature = 400, .ambientTemperature = 298, .coolantTemperature = 300};
}

}  // namespace mouldfixtures
