// The warpage solve through the real stages, assembly and multigrid solve, against results
// anyone can check: free shrinkage of a plate, the strain of an orthotropic expansion and of a
// released in-mould stress, rotation of the whole job, bending under a through-wall
// temperature difference, and the passes.
#include "warp_solve.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "surface_fit.h"
#include "warp_job.h"

namespace {

constexpr double kWall = 0.2, kAlpha = 5e-5;

using Grad = std::array<std::array<double, 3>, 3>;

Vec3 gradientTimes(const Grad& g, Vec3 v) {
  return {g[0][0] * v.x + g[0][1] * v.y + g[0][2] * v.z, g[1][0] * v.x + g[1][1] * v.y + g[1][2] * v.z,
          g[2][0] * v.x + g[2][1] * v.y + g[2][2] * v.z};
}

// A rotation: rows are the images of the plate's u, v and normal axes.
Mat3 frame(double yaw, double pitch, double roll) {
  const double cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
  const double cr = std::cos(roll), sr = std::sin(roll);
  const Mat3 z = {{{cy, -sy, 0}, {sy, cy, 0}, {0, 0, 1}}}, y = {{{cp, 0, sp}, {0, 1, 0}, {-sp, 0, cp}}},
             x = {{{1, 0, 0}, {0, cr, -sr}, {0, sr, cr}}};
  Mat3 zy{}, r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) zy[i][j] += z[i][k] * y[k][j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[i][j] += zy[i][k] * x[k][j];
  return r;  // columns are the rotated axes
}

Vec3 column(const Mat3& q, int j) { return {q[0][j], q[1][j], q[2][j]}; }
Vec3 rotate(const Mat3& q, Vec3 v) { return v.x * column(q, 0) + v.y * column(q, 1) + v.z * column(q, 2); }

// Moves the plate's nodes to q x + offset.
void vRotateJob(WarpJob& job, const Mat3& q) {
  for (size_t p = 1; p < job.x.size(); ++p) {
    const Vec3 r = rotate(q, {job.x[p], job.y[p], job.z[p]}) + Vec3{0.3, -0.2, 0.1};
    job.x[p] = r.x, job.y[p] = r.y, job.z[p] = r.z;
  }
}

// The displacement gradient G of d = G (X - X1) + d1 from the support nodes and the top node
// over fixed node 1, and the largest misfit of that field at any wedge node (cm).
struct Fit {
  Grad g{};
  double misfit = 0.0, largest = 0.0;
};
Fit fitGradient(const WarpSolution& s, Vec3 normal) {
  const int q0 = s.fixedNode1, q[3] = {s.fixedNode2, s.fixedNode3, s.partnerNode[s.fixedNode1]};
  const Vec3 x0 = wallPosition(s, q0, normal, kWall), d0 = nodeDisplacement(s, q0);
  Vec3 dx[3], dd[3];
  for (int i = 0; i < 3; ++i) dx[i] = wallPosition(s, q[i], normal, kWall) - x0, dd[i] = nodeDisplacement(s, q[i]) - d0;
  // G = [dd] [dx]^-1 by the adjugate: rows of [dx]^-1 are (dx1 x dx2, dx2 x dx0, dx0 x dx1)/det.
  const double det = dot(dx[0], cross(dx[1], dx[2]));
  const Vec3 inv[3] = {(1 / det) * cross(dx[1], dx[2]), (1 / det) * cross(dx[2], dx[0]), (1 / det) * cross(dx[0], dx[1])};
  Fit f;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < 3; ++i) f.g[r][c] += component(dd[i], r) * component(inv[i], c);
  for (int n = 1; n <= s.wedgeNodeCount; ++n) {
    const Vec3 d = nodeDisplacement(s, n);
    f.largest = std::max(f.largest, norm(d));
    f.misfit = std::max(f.misfit, norm(d - d0 - gradientTimes(f.g, wallPosition(s, n, normal, kWall) - x0)));
  }
  return f;
}

// The symmetric part of G against the strain tensor e, relative to the largest entry of e.
double strainError(const Grad& g, const Grad& e) {
  double largest = 0.0, error = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      largest = std::max(largest, std::fabs(e[i][j]));
      error = std::max(error, std::fabs(0.5 * (g[i][j] + g[j][i]) - e[i][j]));
    }
  return error / largest;
}

// s1 a aᵀ + s2 b bᵀ + s3 c cᵀ.
Grad dyads(double s1, Vec3 a, double s2, Vec3 b, double s3, Vec3 c) {
  Grad t{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      t[i][j] = s1 * component(a, i) * component(a, j) + s2 * component(b, i) * component(b, j) +
                s3 * component(c, i) * component(c, j);
  return t;
}

}  // namespace

// A free plate 50 K above the reference, no stress profile: D = alpha dT (X - X1) at every
// wedge node (dT = Tref - T = -50 K), so the mid-surface moves by alpha dT (P_k - P_1) +
// alpha dT (t/2) n; the plate lies in a general orientation. The kit on 1 and 8 threads
// gives the same bytes.
TEST(WarpSolve, FreePlateShrinksUniformly) {
  const Mat3 q = frame(0.4, -0.7, 1.1);
  std::vector<double> displacement[2];
  for (int run = 0; run < 2; ++run) {
    omp_set_num_threads(run == 0 ? 1 : 8);
    WarpJob job(examplejob::midPlanePlate(3.0, 2.0, 6, 4, kWall), 450.0);
    vRotateJob(job, q);
    WarpSolution s;
    vRunWarpSolve(job.in, s);
    ASSERT_EQ(s.passes.size(), 1u);
    EXPECT_EQ(s.passes[0].ierr, 0);
    const Vec3 n = column(q, 2);
    const double e = kAlpha * (400.0 - 450.0);
    const Vec3 x1 = wallPosition(s, s.fixedNode1, n, kWall);
    double largest = 0.0, error = 0.0;
    for (int k = 1; k <= s.wedgeNodeCount; ++k) {
      const Vec3 expected = e * (wallPosition(s, k, n, kWall) - x1);
      largest = std::max(largest, norm(expected));
      error = std::max(error, norm(nodeDisplacement(s, k) - expected));
    }
    EXPECT_LT(error, 1e-6 * largest);
    const int W = s.wedgeColumnCount;
    const Vec3 p1 = s.nodePosition[s.fixedNode1];
    for (int k = 1; k <= W; ++k) {
      const Vec3 mid = 0.5 * (nodeDisplacement(s, k) + nodeDisplacement(s, W + k));
      EXPECT_LT(norm(mid - (e * (s.nodePosition[k] - p1) + (e * kWall / 2) * n)), 1e-6 * largest);
    }
    displacement[run] = s.displacement;
  }
  omp_set_num_threads(omp_get_num_procs());
  ASSERT_EQ(displacement[0].size(), displacement[1].size());
  EXPECT_EQ(std::memcmp(displacement[0].data(), displacement[1].data(), displacement[0].size() * sizeof(double)), 0);
}

// Expansion 2e-5 along and 6e-5 / K across the fibres, orientation factor 0.7, flow at 30°
// in the plane: the strain is dT (a1 f fᵀ + a2 c cᵀ + aT n nᵀ), a1 = aT + 0.7 (aL - aT),
// a2 = aT + 0.3 (aL - aT), plus a rigid rotation. The supports move as they may: node 1 not
// at all, node 2 along axis 1, node 3 in the plane of the three.
TEST(WarpSolve, OrthotropicExpansionGivesItsStrainAndTheSupportsMoveAsAllowed) {
  WarpJob job(examplejob::midPlanePlate(3.0, 2.0, 6, 4, kWall), 470.0);
  const double aL = 2e-5, aT = 6e-5, a = 0.7, dT = 400.0 - 470.0;
  job.expansion[1] = {aL, aT};
  job.modulus[1] = {5e10, 2e10};
  job.orientation.assign(job.orientation.size(), a);
  const double c30 = std::cos(M_PI / 6), s30 = std::sin(M_PI / 6);
  const Vec3 f{c30, s30, 0}, c{-s30, c30, 0}, n{0, 0, 1};
  job.setDirections({f, c, n});
  job.view();
  WarpSolution s;
  vRunWarpSolve(job.in, s);
  EXPECT_EQ(s.passes[0].ierr, 0);
  const Fit fit = fitGradient(s, n);
  EXPECT_LT(fit.misfit, 1e-6 * fit.largest);
  const Grad expected = dyads(dT * (aT + a * (aL - aT)), f, dT * (aT + (1 - a) * (aL - aT)), c, dT * aT, n);
  EXPECT_LT(strainError(fit.g, expected), 1e-6);

  EXPECT_EQ(norm(nodeDisplacement(s, s.fixedNode1)), 0.0);
  const Vec3 d2 = nodeDisplacement(s, s.fixedNode2), d3 = nodeDisplacement(s, s.fixedNode3);
  EXPECT_GT(norm(d2), 0.0);
  EXPECT_LT(norm(cross(d2, s.fixedFrame.axis1)), 1e-12 * norm(d2));
  EXPECT_LT(std::fabs(dot(d3, s.fixedFrame.axis3)), 1e-12 * norm(d3));
  // The shear between fibre and cross directions makes the support rotate the plate.
  EXPECT_GT(std::fabs(fit.g[0][1] - fit.g[1][0]), 1e-3 * std::fabs(expected[0][0]));
}

namespace {

// Engineering stiffness of the transversely isotropic kind by the compliance, and the
// frame stiffness of the orientation average with the fibre share a, in closed form; the
// in-plane normal strain of the frame stresses s1 (flow), s2 (cross) is -C'⁻¹ s (a 3 x 3
// normal block: the frame has no normal-shear coupling). `shearFactor` 2 gives the doubled
// shear stiffness the tensor-shear compliance would give.
std::array<double, 3> releasedFrameStrain(double E1, double E2, double nu12, double nu23, double a, double s1, double s2,
                                          double shearFactor) {
  Matrix6 S{};
  S[0][0] = 1 / E1, S[0][1] = S[1][0] = S[0][2] = S[2][0] = -nu12 / E1;
  S[1][1] = S[2][2] = 1 / E2, S[1][2] = S[2][1] = -nu23 / E2;
  const double G12 = E1 / (2 * (1 + nu12));
  S[3][3] = S[4][4] = 1 / (shearFactor * G12), S[5][5] = 2 * (1 + nu23) / (shearFactor * E2);
  vInvertMatrix6(S);
  const double Q11 = S[0][0], Q12 = S[0][1], Q22 = S[1][1], Q23 = S[1][2], Q44 = S[3][3];
  const double b = 1 - a;
  const double C11 = Q11 * a * a + 2 * (Q12 + 2 * Q44) * a * b + Q22 * b * b;
  const double C22 = Q11 * b * b + 2 * (Q12 + 2 * Q44) * a * b + Q22 * a * a;
  const double H = Q11 + Q22 - 2 * Q12 - 4 * Q44;
  const double C12 = Q12 + H * a * b, C13 = a * Q12 + b * Q23, C23 = b * Q12 + a * Q23, C33 = Q22;
  const double M[3][3] = {{C11, C12, C13}, {C12, C22, C23}, {C13, C23, C33}}, r[3] = {-s1, -s2, 0.0};
  auto det3 = [](const double m[3][3]) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  };
  std::array<double, 3> e{};
  for (int k = 0; k < 3; ++k) {
    double m[3][3];
    std::memcpy(m, M, sizeof m);
    for (int i = 0; i < 3; ++i) m[i][k] = r[i];
    e[k] = det3(m) / det3(M);
  }
  return e;
}

struct ReleaseCase {
  double E1 = 6e10, E2 = 2.4e10, nu12 = 0.35, nu23 = 0.45, a = 0.7, s1 = 4e6, s2 = -1.5e6;
};

WarpSolution releasePlate(const Mat3& q, Vec3 f, Vec3 c, Vec3 n, bool givenSupports, int passes = 1) {
  const ReleaseCase r;
  WarpJob job(examplejob::midPlanePlate(3.0, 2.0, 6, 4, kWall), 400.0);
  vRotateJob(job, q);
  job.modulus[1] = {r.E1, r.E2};
  job.poisson[1] = {r.nu12, r.nu23};
  job.orientation.assign(job.orientation.size(), r.a);
  job.sigma1.assign(job.sigma1.size(), r.s1);
  job.sigma2.assign(job.sigma2.size(), r.s2);
  job.setDirections({f, c, n});
  job.in.residualStressPass = passes == 2 ? 1 : 0;
  if (givenSupports) job.in.fixedNodeInput1 = 13, job.in.fixedNodeInput2 = 35, job.in.fixedNodeInput3 = 1;
  job.view();
  WarpSolution s;
  vRunWarpSolve(job.in, s);
  for (const WarpPassReport& p : s.passes) EXPECT_EQ(p.ierr, 0);
  return s;
}

}  // namespace

// A uniform in-mould stress s1 = 4e6, s2 = -1.5e6 dyn/cm² along a flow direction at 45° in
// the plane, fibre share 0.7, released from a free plate at the reference temperature: the
// strain is -C⁻¹ s exactly. Under the doubled shear stiffness it would differ by far more
// than the tolerance.
TEST(WarpSolve, ReleasedStressGivesTheStrainOfTheCompliance) {
  const ReleaseCase r;
  const double h = std::sqrt(0.5);
  const Vec3 f{h, h, 0}, c{-h, h, 0}, n{0, 0, 1};
  const WarpSolution s = releasePlate(frame(0, 0, 0), f, c, n, false);
  const Fit fit = fitGradient(s, n);
  EXPECT_LT(fit.misfit, 1e-6 * fit.largest);
  const auto e = releasedFrameStrain(r.E1, r.E2, r.nu12, r.nu23, r.a, r.s1, r.s2, 1.0);
  const Grad expected = dyads(e[0], f, e[1], c, e[2], n);
  EXPECT_LT(strainError(fit.g, expected), 1e-6);
  const auto doubled = releasedFrameStrain(r.E1, r.E2, r.nu12, r.nu23, r.a, r.s1, r.s2, 2.0);
  EXPECT_GT(strainError(dyads(doubled[0], f, doubled[1], c, doubled[2], n), expected), 1e-2);
}

// The same job turned as a whole (nodes and directions, the same support nodes given) gives
// the turned displacements.
TEST(WarpSolve, RotatingTheJobRotatesTheDisplacements) {
  const double h = std::sqrt(0.5);
  const Vec3 f{h, h, 0}, c{-h, h, 0}, n{0, 0, 1};
  const WarpSolution plain = releasePlate(frame(0, 0, 0), f, c, n, true);
  const Mat3 q = frame(1.3, 0.5, -0.8);
  const WarpSolution turned = releasePlate(q, rotate(q, f), rotate(q, c), rotate(q, n), true);
  double largest = 0.0, error = 0.0;
  for (int k = 1; k <= plain.wedgeNodeCount; ++k) {
    const Vec3 d = nodeDisplacement(plain, k);
    largest = std::max(largest, norm(d));
    error = std::max(error, norm(nodeDisplacement(turned, k) - rotate(q, d)));
  }
  EXPECT_GT(largest, 0.0);
  EXPECT_LT(error, 1e-6 * largest);
}

// With a stress profile the in-mould pass (release only) comes first and is kept; the
// demoulding pass adds the shrinkage. Without one, one pass: only the demoulding line, the
// in-mould displacement 0. skipSolve leaves every displacement 0.
TEST(WarpSolve, PassesAndTheirLines) {
  const std::string inMould = "\n   Solving In-mold Residual Stress effect ......\n";
  const std::string demoulding = "\n   Solving Demolding Residual Stress effect ......\n\n";
  for (int profile = 0; profile <= 1; ++profile)
    for (int skip = 0; skip <= 1; ++skip) {
      WarpJob job(examplejob::midPlanePlate(3.0, 2.0, 6, 4, kWall), 450.0);
      job.sigma1.assign(job.sigma1.size(), 3e6);
      job.orientation.assign(job.orientation.size(), 0.6);
      job.in.residualStressPass = profile;
      job.in.skipSolve = skip;
      WarpSolution s;
      vRunWarpSolve(job.in, s);
      const std::string console = job.console();
      const std::string log = testsupport::readFile(job.messages.logMessagePath);
      EXPECT_EQ(s.passes.size(), profile ? 2u : 1u);
      EXPECT_NE(console.find("\n   Searching processing ......\n"), std::string::npos);
      EXPECT_EQ(log.find(inMould) != std::string::npos, profile == 1);
      if (profile) {
        EXPECT_LT(log.find(inMould), log.find(demoulding));
      }
      EXPECT_NE(log.find(demoulding), std::string::npos);
      double inMouldSize = 0.0, finalSize = 0.0;
      for (int d = 1; d <= s.dofCount; ++d) {
        inMouldSize = std::max(inMouldSize, std::fabs(s.inMoldDisplacement[d]));
        finalSize = std::max(finalSize, std::fabs(s.displacement[d]));
      }
      EXPECT_EQ(finalSize == 0.0, skip == 1) << profile << skip;
      EXPECT_EQ(inMouldSize == 0.0, skip == 1 || profile == 0) << profile << skip;
      if (profile && !skip) {
        // In-mould: the release alone, as a free plate at the reference temperature gives.
        WarpJob cold(examplejob::midPlanePlate(3.0, 2.0, 6, 4, kWall), 400.0);
        cold.sigma1 = job.sigma1, cold.orientation = job.orientation;
        cold.view();
        WarpSolution r;
        vRunWarpSolve(cold.in, r);
        for (int d = 1; d <= s.dofCount; ++d) EXPECT_NEAR(s.inMoldDisplacement[d], r.displacement[d], 1e-7 * inMouldSize);
        EXPECT_GT(finalSize, 2 * inMouldSize);
      }
    }
}

// A free square plate (side 10 t, t = 0.2 cm) whose top faces are 20 K hotter than its bottom
// faces curls toward the hotter face. One linear wedge through the wall cannot relax the
// through-wall stress: the fitted mid-surface curvature rises under refinement toward
// (1 + nu) kappa, kappa = alpha dT / t, within 5 % of it at edge 0.6 t, 2 % at 0.3 t.
TEST(WarpSolve, ThroughWallTemperatureDifferenceBendsThePlate) {
  const double side = 10 * kWall, nu = 0.38, hotter = 20.0;
  const double limit = (1 + nu) * kAlpha * hotter / kWall;
  double previous = 0.0;
  for (int n : {10, 17, 34}) {
    WarpJob job(examplejob::midPlanePlate(side, side, n, n, kWall), 450.0);
    for (size_t e = 1; e < job.topT.size(); ++e) job.topT[e] = 450.0 + hotter;
    WarpSolution s;
    vRunWarpSolve(job.in, s);
    EXPECT_EQ(s.passes[0].ierr, 0);
    const int W = s.wedgeColumnCount;
    std::vector<std::array<double, 3>> mid;
    for (int k = 1; k <= W; ++k)
      mid.push_back({s.nodePosition[k].x, s.nodePosition[k].y,
                     0.5 * (nodeDisplacement(s, k).z + nodeDisplacement(s, W + k).z)});
    const auto [ku, kv] = fittedCurvatures(mid);
    // The hotter top shrinks more on cooling to the reference: the edges rise toward it, w'' > 0.
    const double ratio = ku / limit;
    std::printf("edge %.2f t: curvature %.6e along u, %.6e along v, %.4f of (1 + nu) kappa, %d iterations\n",
                side / n / kWall, ku, kv, ratio, s.passes[0].iterations);
    EXPECT_NEAR(kv, ku, 1e-3 * std::fabs(ku));
    EXPECT_GT(ratio, previous);
    EXPECT_LT(ratio, 1.0);
    if (n == 17) {
      EXPECT_GT(ratio, 0.95);
    }
    if (n == 34) {
      EXPECT_GT(ratio, 0.98);
    }
    previous = ratio;
  }
}

// The multigrid settings change how fast the solve converges, not what it converges to: a
// bending plate with an orthotropic material and an in-mould stress, and a uniformly cooled
// closed box, solved with the warpage settings and with the layer's own, move alike to 1e-6
// of the largest displacement.
TEST(WarpSolve, MultigridSettingsLeaveTheDisplacements) {
  examplejob::ShellShape box = examplejob::thinBox(3.0, 2.0, 1.0, 24, 16, 8);
  for (examplejob::ShapeElement& e : box.elements) e.thickness = kWall;
  const struct {
    const char* what;
    examplejob::ShellShape shape;
    double top;
  } cases[] = {{"bending plate", examplejob::midPlanePlate(3.0, 3.0, 30, 30, kWall), 480.0}, {"cooled box", box, 460.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WarpJob job(c.shape, 460.0);
    job.useOrientedStressedPart(c.top);
    job.view();
    WarpSolution s;
    vPrepareWarpSolve(job.in, s);
    vLayOutWarpSystem(job.in, s);
    std::vector<double> value, rhs;
    WarpPassReport report;
    vAssembleWarpSystem(job.in, s, 1, 1, value, rhs, report);
    std::vector<double> solved[2];
    const SamgSystemsOptions settings[2] = {warpSystemsOptions(), SamgSystemsOptions{}};
    for (int k = 0; k < 2; ++k) {
      std::vector<double> v = value, f = rhs;
      solved[k].assign(static_cast<size_t>(s.pattern.rowCount) + 1, 0.0);
      EXPECT_EQ(iSolveWarpSystem(job.in, s, v, f, solved[k], settings[k], true, report), 0);
    }
    double largest = 0.0, difference = 0.0;
    for (int r = 1; r <= s.pattern.rowCount; ++r) {
      largest = std::max(largest, std::fabs(solved[1][r]));
      difference = std::max(difference, std::fabs(solved[0][r] - solved[1][r]));
    }
    std::printf("%s: largest displacement %.3e cm, settings differ by %.1e of it, %d iterations\n", c.what, largest,
                difference / largest, report.iterations);
    EXPECT_GT(largest, 0.0);
    EXPECT_LT(difference, 1e-6 * largest);
  }
}
