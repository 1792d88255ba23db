// Element fluidity against the closed forms of the trapezoid sums over the gapwise layers.
#include "flow/element_fluidity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "flow_fixture.h"
#include "material/material_models.h"
#include "model/mesh_graph.h"

namespace {

// Σ^trap z² dz over [0, H] with L - 1 intervals is H³/3 + H dz²/6 exactly.
double trapezoidZ2(double H, int layers) {
  const double dz = H / (layers - 1);
  return H * H * H / 3.0 + H * dz * dz / 6.0;
}

// One triangle (0,0) (1,0) (0,1) of thickness h; pressures a, b, c at its nodes.
struct OneTriangle : FlowRun {
  OneTriangle(const FlowSettings& s, double h)
      : FlowRun([&] {
          MeshBuilder b;
          b.node(0, 0, 0);
          b.node(1, 0, 0);
          b.node(0, 1, 0);
          b.triangle(1, 2, 3, h);
          b.gate(1, 2, 2);
          return b;
        }(), s) {
    for (int i = 1; i <= 3; ++i) run.fields.equationIndex[i] = i;
    run.state.unfilledNodeCount = 0;  // past the start of filling: the layer temperatures count
    for (int l = 1; l <= s.layers; ++l) {
      for (int i = 1; i <= 3; ++i) run.fields.layerTemperatureIterate[l][i] = static_cast<float>(s.meltTemperature);
    }
  }
  void pressures(double a, double b, double c) {
    run.fields.pressure[1] = a;
    run.fields.pressure[2] = b;
    run.fields.pressure[3] = c;
  }
};

TEST(ElementFluidity, NewtonianTriangleIsTheTrapezoidSumOverTheHalfGap) {
  const double h = 0.3, eta = 500.0;
  for (int layers : {2, 4, 9, 16}) {
    OneTriangle t({.viscosity = eta, .layers = layers}, h);
    t.pressures(3e6, 2e6, 1e6);
    EXPECT_NEAR(dElementFluidity(t.run, 1), trapezoidZ2(h / 2, layers) / eta, 1e-14 * trapezoidZ2(h / 2, layers) / eta)
        << layers << " layers";
  }
}

// A uniform pressure has the floor gradient: a finite, Newtonian-plateau fluidity; a pressure
// below 1e6 dyn/cm² is raised for the viscosity only (a pure power law does not depend on it).
TEST(ElementFluidity, UniformPressureGivesAFiniteFluidity) {
  OneTriangle t({.viscosity = 1e4, .powerLawIndex = 0.5, .layers = 9}, 0.2);
  t.pressures(5e5, 5e5, 5e5);
  const double s = dElementFluidity(t.run, 1);
  EXPECT_TRUE(std::isfinite(s));
  EXPECT_GT(s, 0.0);
}

// Power law τ = K γ^n (model 3 with D2 = 0): z²/η = z² (z g)^(1/n - 1) / K^(1/n) per layer.
TEST(ElementFluidity, PowerLawTriangleFollowsTheLayerClosedForm) {
  const double h = 0.2, K = 2e4, n = 0.4;
  const int layers = 7;
  OneTriangle t({.viscosity = K, .powerLawIndex = n, .layers = layers}, h);
  t.pressures(4e6, 1e6, 2e6);  // gradient |(-3e6, -2e6)| on the unit right triangle
  const double g = std::sqrt(3e6 * 3e6 + 2e6 * 2e6);
  const double dz = h / 2 / (layers - 1);
  double expected = 0.0;
  for (int i = 1; i <= layers; ++i) {
    const double z = (i - 1) * dz, w = (i == 1 || i == layers) ? 0.5 : 1.0;
    if (z > 0) expected += w * z * z * dz * std::pow(z * g, 1.0 / n - 1.0) / std::pow(K, 1.0 / n);
  }
  EXPECT_NEAR(dElementFluidity(t.run, 1), expected, 1e-10 * expected);
}

// A straight runner: Σ^trap r³ dr = R⁴/4 + R² dr²/4 over the radius; the fluidity is
// π/4 of the two node sums, the Poiseuille conductance π R⁴/(8 η) to the trapezoid error.
TEST(ElementFluidity, NewtonianRunnerIsThePoiseuilleConductance) {
  const double d = 0.6, eta = 800.0, R = d / 2;
  const int layers = 11;
  MeshBuilder b;
  b.node(0, 0, 0);
  b.node(2, 0, 0);
  b.line(1, 2, d);
  b.gate(1, 2, 2);
  FlowRun f(b, {.viscosity = eta, .layers = layers});
  f.run.fields.equationIndex[1] = 1;
  f.run.fields.equationIndex[2] = 2;
  f.run.fields.pressure[1] = 2e6;
  f.run.fields.pressure[2] = 1e6;
  const double dr = R / (layers - 1);
  const double nodeSum = (R * R * R * R / 4 + R * R * dr * dr / 4) / eta;
  EXPECT_NEAR(dElementFluidity(f.run, 1), std::numbers::pi * 2 * nodeSum / 4, 1e-12 * nodeSum);
}

// The Cross and Carreau viscosities are a shear-thinning factor of the layer's stress times a
// zero-shear viscosity of the node's temperature. One factor per layer, multiplied into each
// node's zero-shear viscosity, must give the very bits of a full viscosity evaluation at every
// node, on an element whose three nodes have different temperatures in every layer (and, for
// a thermoset, a conversion). The element's fluidity, whose Newton iterations start from the
// layer below or from the element's last factors, is that of full evaluations to the
// iteration's tolerance (its error after a last change of 1e-5 is of the order of 1e-10).
TEST(ElementFluidity, LayerSharedShearFactorGivesTheBitsOfAFullEvaluationPerNode) {
  struct Case {
    const char* name;
    int kind, model;
    std::vector<double> D;
  };
  const Case cases[] = {
      {"Cross-WLF", 1, 7, {4.9e11, 373.15, 0.0, 26.9, 51.6, 2.6e6, 0.28}},
      {"Cross-Arrhenius", 1, 5, {2e-4, 9000.0, 3e5, 0.3, 1e-9}},
      {"Cross, stress base", 1, 6, {3e-4, 8500.0, 2e-6, 0.35, 2e-9}},
      {"Carreau-type", 1, 8, {3e4, 0.2, 0.7, 200.0, 100.0}},
      {"reactive Cross", 2, 7, {4e-3, 5000.0, 1e5, 0.4, 0.6, 2.0, 1.0}},
  };
  const int layers = 8;
  for (const Case& c : cases) {
    OneTriangle t({.layers = layers}, 0.25);
    MaterialData& d = t.run.material;
    d.materialKind = c.kind;
    d.viscosityModel[1] = c.model;
    for (size_t k = 0; k < c.D.size(); ++k) d.viscosityCoef[1][k + 1] = c.D[k];
    d.transitionTemperatureCount[1] = 1;
    d.transitionTemperature[1][1] = 373.15;
    t.run.fields.layerConversion = t.run.fields.layerTemperatureIterate;  // the thermoset's table
    t.run.mesh.wallTemperatureA[1] = 320.0f;
    t.run.mesh.wallTemperatureB[1] = 330.0f;
    t.run.fields.activeElements = {0, 1};
    t.run.fields.activeElementListCount = 1;
    for (int l = 1; l <= layers; ++l) {
      for (int i = 1; i <= 3; ++i) {
        t.run.fields.layerTemperatureIterate[l][i] = static_cast<float>(520.0 - 9.0 * l - 4.0 * i);
        t.run.fields.layerConversion[l][i] = static_cast<float>(0.05 * l + 0.01 * i);
      }
    }
    auto reference = [&](double a, double b, double cc) {
      t.pressures(a, b, cc);
      TriangleGradient tg;
      const double g = dTriangleGradient(t.run, a, b, cc, 1, tg);
      const double pv = (a + b + cc) / 3.0;
      const double dz = 0.25 / (layers - 1) / 2.0;
      double nodeSum[3] = {0.0, 0.0, 0.0};
      for (int l = 2; l <= layers; ++l) {
        const double z = (l - 1) * dz, w = l == layers ? 0.5 : 1.0;
        double conversion = 0.0;
        for (int i = 1; i <= 3; ++i) conversion += t.run.fields.layerConversion[l][i];
        conversion /= 3;
        const double shared = c.kind == 2 ? dReactiveShearThinningFactor(d, 1, z * g, c.model)
                                          : dShearThinningFactor(d, 1, z * g, c.model);
        for (int i = 1; i <= 3; ++i) {
          const double T = l == layers ? 0.5 * (320.0 + 330.0) : t.run.fields.layerTemperatureIterate[l][i];
          double eta = 0.0, index = 0.0, split = 0.0;
          if (c.kind == 2) {
            vReactiveViscosity(d, 1, T, z * g, conversion, c.model, eta, index);
            vReactiveViscosityWithFactor(d, 1, T, conversion, c.model, shared, split, index);
          } else {
            vViscosity(d, 1, pv, T, z * g, c.model, eta, index);
            vViscosityWithFactor(d, 1, pv, T, z * g, c.model, shared, split, index);
          }
          EXPECT_EQ(std::memcmp(&eta, &split, sizeof eta), 0) << c.name << ", layer " << l << ", node " << i;
          nodeSum[i - 1] += w * z * z * dz / eta;
        }
      }
      return (nodeSum[0] + nodeSum[1] + nodeSum[2]) / 3.0;
    };
    // A first pressure iteration, then one whose stresses are a little higher, started from
    // the factors the loop kept.
    for (double scale : {1.0, 1.03}) {
      const double expected = reference(9e7 * scale, 4e7, 6e7 * scale);
      ompElementFluidity(t.run);
      const double got = t.run.fields.elementFluidity[1];
      EXPECT_NEAR(got, expected, 1e-9 * expected) << c.name << " at " << scale;
      EXPECT_NEAR(dElementFluidity(t.run, 1), expected, 1e-9 * expected) << c.name << " at " << scale;
    }
  }
}

// Each element writes only its own fluidity (and its own kept shear-thinning factors): the
// parallel loop gives the same bits for any thread count, for a power law and for a Cross
// melt whose Newton iterations start from the factors of an earlier pass.
TEST(ElementFluidity, ParallelLoopIsIndependentOfTheThreadCount) {
  for (bool cross : {false, true}) {
    FlowRun f(stripMesh(4.0, 1.0, 0.2, 300), {.viscosity = 1e4, .powerLawIndex = 0.3, .layers = 9},
              [&](FillRun& r) {
                if (!cross) return;
                r.material.viscosityModel[1] = 7;
                const double D[] = {4.9e11, 373.15, 0.0, 26.9, 51.6, 3e4, 0.28};
                for (int k = 0; k < 7; ++k) r.material.viscosityCoef[1][k + 1] = D[k];
              });
    vPrescribeFillState(f.run, [](int) { return 2; });
    for (int i = 1; i <= f.run.state.activeNodeCount; ++i) {
      f.run.fields.equationIndex[i] = i;
      f.run.fields.pressure[i] = 1e6 * (1.0 + std::sin(0.37 * i) * std::sin(0.37 * i) * 7.0);
    }
    ompElementFluidity(f.run);  // an earlier pass: the factors every later one starts from
    const std::vector<float> kept = f.run.fields.layerShearFactor;
    for (int i = 1; i <= f.run.state.activeNodeCount; ++i) f.run.fields.pressure[i] *= 1.0 + 0.01 * (i % 3);
    std::vector<double> reference;
    for (int threads : {1, 2, 4, 8}) {
      f.run.settings.threadCount = threads;
      f.run.fields.layerShearFactor = kept;
      ompElementFluidity(f.run);
      const auto& s = f.run.fields.elementFluidity;
      std::vector<double> now(s.begin() + 1, s.begin() + f.run.fields.activeElementListCount + 1);
      if (reference.empty()) reference = now;
      EXPECT_EQ(std::memcmp(now.data(), reference.data(), now.size() * sizeof(double)), 0)
          << threads << " threads" << (cross ? ", Cross" : "");
    }
  }
}

}  // namespace
