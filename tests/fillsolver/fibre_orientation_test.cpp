#include "flow/fibre_orientation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fibre_fixture.h"
#include "tensor_algebra.h"

namespace {

using fibrefixture::kViscosity;
using fibrefixture::StripRun;

constexpr double kGradient = 1e5;  // dyn/cm³, pressure falling along +x
constexpr double kStep = 0.1;      // s

// Pressure p = 1e6 - kGradient x at every node, all nodes filled, the inlet at the lower left
// corner; the time step.
void vFilledStrip(StripRun& r) {
  FillRun& run = r.run;
  for (int i = 1; i <= run.mesh.nodeCount; ++i) {
    run.fields.pressure[run.fields.equationIndex[i]] = 1e6 - kGradient * run.mesh.nodeX[i];
    run.fields.nodeState[i] = 2;
  }
  run.mesh.gateNodeCode[r.lower(0)] = 2;
  run.state.timeStep = kStep;
}

// Layer l of the half gap (thickness h, L layers) lies at z = (l - 1) h / (2 (L - 1)); a
// Newtonian melt there shears at |z| G / eta.
double dLayerDepth(int l, int layers, double h = 0.2) { return (l - 1) * h / (2.0 * (layers - 1)); }
double dShearRate(int l, int layers) { return dLayerDepth(l, layers) * kGradient / kViscosity; }

void vExpectTensorSound(const FibreOrientationFields& fo, int layers, int last, int first = 1) {
  for (int e = first; e <= last; ++e)
    for (int l = 1; l <= layers; ++l) {
      ASSERT_TRUE(std::isfinite(fo.a11[l][e]) && std::isfinite(fo.a22[l][e]) && std::isfinite(fo.a12[l][e]));
      EXPECT_NEAR(fo.a11[l][e] + fo.a22[l][e], 1.0, 1e-6) << e << " " << l;
      EXPECT_GE(fo.a22[l][e], 0.0f);
      EXPECT_LE(fo.a22[l][e], 1.0f);
      EXPECT_GE(fo.a12[l][e], -0.5f);
      EXPECT_LE(fo.a12[l][e], 0.5f);
    }
}

// Without upstream neighbours one step at the layer shear rate gives
// a22 + dt (0.015 gdot - 0.045 gdot a22); repeated steps drive a22 to 1/3, a11 to 2/3 and a12
// to 0, so fibres that a gate set across the flow turn towards the flow direction; the wall
// layer of a Newtonian melt (the largest shear rate) turns fastest, the unsheared mid-plane not
// at all. The trace stays 1 throughout.
TEST(FibreOrientation, RotaryDiffusionAloneRelaxesTowardsTheFlowDirection) {
  const int layers = 5;
  StripRun r(1, layers);
  vFilledStrip(r);
  FibreOrientationFields& fo = r.run.fibre;
  const int e = 2;
  for (int l = 1; l <= layers; ++l) {
    fo.a11[l][e] = 0.0f, fo.a22[l][e] = 1.0f, fo.a12[l][e] = 0.3f;
  }
  auto step = [&] {
    for (int l = 1; l <= layers; ++l) {
      fo.a11Start[l][e] = fo.a11Iterate[l][e] = fo.a11[l][e];
      fo.a22Start[l][e] = fo.a22Iterate[l][e] = fo.a22[l][e];
      fo.a12Start[l][e] = fo.a12Iterate[l][e] = fo.a12[l][e];
    }
    vSolveFibreElement(r.run, e, 0);  // nothing upstream
  };
  step();
  for (int l = 1; l <= layers; ++l) {
    const double g = dShearRate(l, layers);
    EXPECT_NEAR(fo.a22[l][e], 1.0 + kStep * (0.015 * g - 0.045 * g), 1e-6) << l;
    EXPECT_NEAR(fo.a12[l][e], 0.3 * (1.0 - 0.045 * g * kStep), 1e-6) << l;
  }
  EXPECT_EQ(fo.a22[1][e], 1.0f);  // mid-plane: no shear
  for (int s = 0; s < 3000; ++s) step();
  vExpectTensorSound(fo, layers, e, e);
  EXPECT_NEAR(fo.a22[layers][e], 1.0 / 3.0, 1e-4);
  EXPECT_NEAR(fo.a11[layers][e], 2.0 / 3.0, 1e-4);
  EXPECT_NEAR(fo.a12[layers][e], 0.0, 1e-4);
  EXPECT_GT(fo.a22[2][e], fo.a22[layers][e]);  // less shear, slower
  const PrincipalDirection d = vEigen2x2(fo.a11[layers][e], fo.a12[layers][e], fo.a22[layers][e]);
  EXPECT_NEAR(std::fabs(d.eigenX), 1.0, 1e-6);  // along the flow
}

// One step over a strip of two squares gated at the lower left corner. The gate triangle 1 is
// the source with fibres across the flow. Triangle 2 shares the diagonal with it: the flow in 1
// crosses that edge (c L = -1 here), and the neighbour, listed once per shared corner,
// contributes twice with the upstream layer speed, which for a Newtonian melt is the parabola
// u(z) = G (h²/4 - z²) / (2 eta) (the trapezoid sum of a linear shear rate is exact), zero at
// the wall. Triangle 3 touches the gate triangle only at a corner and is released by it in the
// first pass, when triangle 2 is not yet upstream: own terms only.
TEST(FibreOrientation, MarchTransportsOrientationAcrossSharedEdgesOnly) {
  const int layers = 5;
  StripRun r(2, layers);
  vFilledStrip(r);
  FillRun& run = r.run;
  run.state.iterationCount = 0;
  vFibreOrientation(run);
  const FibreOrientationFields& fo = run.fibre;
  EXPECT_EQ(fo.fibreElementState[1], 2);
  for (int e = 2; e <= 4; ++e) EXPECT_EQ(fo.fibreElementState[e], 1) << e;
  EXPECT_EQ(fo.fibreTargetCount, 4);
  EXPECT_EQ(fo.fibreDoneCount, 4);
  EXPECT_EQ(run.state.iterationCount, 1);
  EXPECT_EQ(fo.fibreOrder[1], 1);
  EXPECT_EQ(fo.fibreOrder[2], 2);
  EXPECT_EQ(fo.fibreOrder[3], 3);
  EXPECT_EQ(fo.fibreOrder[4], 4);
  vExpectTensorSound(fo, layers, 4);
  const double area = 0.5, h = 0.2;
  for (int l = 1; l <= layers; ++l) {
    SCOPED_TRACE(l);
    EXPECT_EQ(fo.a22[l][1], 1.0f);
    EXPECT_EQ(fo.a12[l][1], 0.0f);
    const double g = dShearRate(l, layers), z = dLayerDepth(l, layers);
    const double own = 1.0 - 0.03 * g * kStep;  // starting from the source's (0, 1, 0)
    const double u = kGradient * (h * h / 4 - z * z) / (2 * kViscosity);
    EXPECT_NEAR(fo.a22[l][2], (area * own + 2 * u * kStep) / (area + 2 * u * kStep), 1e-6);
    EXPECT_NEAR(fo.a22[l][3], own, 1e-6);
  }
  EXPECT_NEAR(fo.a22[layers][2], fo.a22[layers][3], 1e-7);  // the wall layer receives nothing
  EXPECT_GT(fo.a22[2][2], fo.a22[2][3]);
}

// The gate triangle is reset to fibres across the flow at every step, whatever it held.
TEST(FibreOrientation, GateTriangleIsResetEveryStep) {
  const int layers = 3;
  StripRun r(1, layers);
  vFilledStrip(r);
  FibreOrientationFields& fo = r.run.fibre;
  for (int step = 0; step < 3; ++step) {
    for (int l = 1; l <= layers; ++l) fo.a11[l][1] = 0.7f, fo.a22[l][1] = 0.3f, fo.a12[l][1] = 0.2f;
    vFibreOrientation(r.run);
    for (int l = 1; l <= layers; ++l) {
      EXPECT_EQ(fo.a11[l][1], 0.0f);
      EXPECT_EQ(fo.a22[l][1], 1.0f);
      EXPECT_EQ(fo.a12[l][1], 0.0f);
    }
  }
}

// Degenerate inputs never produce NaN: a zero-area triangle keeps its values, a melt without a
// positive viscosity shears at the cap of 50000 1/s, and a triangle that no source reaches
// keeps its tensor (the march stops when a pass computes nothing).
TEST(FibreOrientation, DegenerateTrianglesViscositiesAndStalledFrontsStayFinite) {
  const int layers = 4;
  {
    StripRun r(1, layers);
    MeshBuilder b;
    b.node(0, 0, 0), b.node(1, 0, 0), b.node(0, 1, 0), b.node(2, 0, 0);
    b.triangle(1, 2, 3);
    b.triangle(2, 4, 1);  // collinear: zero area, across the edge 1-2 from the gate triangle
    r.vBuildFrom(b);
    vFilledStrip(r);
    ASSERT_EQ(r.run.mesh.elementSize[2], 0.0);
    vFibreOrientation(r.run);
    vExpectTensorSound(r.run.fibre, layers, 2);
    EXPECT_EQ(r.run.fibre.fibreOrder[2], 2);  // visited, values kept (the source's start means)
    EXPECT_EQ(r.run.fibre.a22[layers][2], 1.0f);
  }
  {
    StripRun r(2, layers);
    vFilledStrip(r);
    r.run.material.viscosityCoef[1][1] = 0.0;
    vFibreOrientation(r.run);
    vExpectTensorSound(r.run.fibre, layers, 4);
    // The corner neighbour 3: own terms at the capped rate where the layer is sheared.
    EXPECT_NEAR(r.run.fibre.a22[layers][3], 0.0f, 1e-7);  // 1 - 0.03 x 50000 x 0.1 clamps at 0
    EXPECT_EQ(r.run.fibre.a22[1][3], 1.0f);               // the mid-plane is not sheared
  }
  {
    StripRun r(1, layers);
    MeshBuilder b;
    b.node(0, 0, 0), b.node(1, 0, 0), b.node(0, 1, 0);
    b.node(5, 0, 0), b.node(6, 0, 0), b.node(5, 1, 0);
    b.triangle(1, 2, 3);
    b.triangle(4, 5, 6);  // filled, but no source reaches it
    r.vBuildFrom(b);
    vFilledStrip(r);
    FibreOrientationFields& fo = r.run.fibre;
    for (int l = 1; l <= layers; ++l) fo.a11[l][2] = 0.6f, fo.a22[l][2] = 0.4f, fo.a12[l][2] = 0.1f;
    vFibreOrientation(r.run);
    EXPECT_EQ(fo.fibreTargetCount, 2);
    EXPECT_EQ(fo.fibreDoneCount, 1);
    EXPECT_EQ(fo.fibreOrder[2], 0);
    for (int l = 1; l <= layers; ++l) EXPECT_EQ(fo.a22[l][2], 0.4f);
  }
}

// A gate-region connector whose one end is filled and whose other end is on the front carries
// the layer means of the triangles at the filled end to every triangle at the front end.
TEST(FibreOrientation, GateRegionConnectorCarriesTheMeanOrientation) {
  const int layers = 3;
  StripRun r(1, layers);
  MeshBuilder b;
  b.node(0, 0, 0), b.node(1, 0, 0), b.node(0, 1, 0);  // group A
  b.node(5, 0, 0), b.node(6, 0, 0), b.node(5, 1, 0);  // group B
  b.triangle(1, 2, 3);
  b.triangle(4, 5, 6);
  b.line(2, 4);
  r.vBuildFrom(b);
  FillRun& run = r.run;
  run.mesh.gateRegionLink[3] = 1;
  for (int i = 1; i <= 6; ++i) run.fields.nodeState[i] = -1;
  run.fields.nodeState[2] = 2;
  run.fields.nodeState[4] = 1;
  FibreOrientationFields& fo = run.fibre;
  for (int l = 1; l <= layers; ++l)  // as the previous step left its working tensors
    fo.a11Iterate[l][1] = 0.8f, fo.a22Iterate[l][1] = 0.2f, fo.a12Iterate[l][1] = -0.1f;
  vFibreOrientation(run);
  for (int l = 1; l <= layers; ++l) {
    EXPECT_FLOAT_EQ(fo.a11[l][2], 0.8f);
    EXPECT_FLOAT_EQ(fo.a22[l][2], 0.2f);
    EXPECT_FLOAT_EQ(fo.a12[l][2], -0.1f);
  }
  EXPECT_EQ(fo.fibreSourceNode[2], 1);  // the passed connector's ends are sources
  EXPECT_EQ(fo.fibreSourceNode[4], 1);
}

}  // namespace
