#include "results/end_of_fill_fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "column_solver_stand_in.h"
#include "results_fixture.h"

namespace {

using resultsfixture::ResultsRun;

// Constant properties: cp 2e7 erg/(g K), k 2e4 erg/(s cm K), rho 1 g/cm³, so alpha = 1e-3 cm²/s;
// the 0.2 cm triangles and the 0.2 cm runner start at 503 K against a 323 K wall and are
// ejected at 373 K.
constexpr double kAlpha = 1e-3, kMelt = 503.0, kWall = 323.0, kEject = 373.0;

struct CoolingRun : ResultsRun {
  explicit CoolingRun(int layers) {
    MaterialData& mat = run.material;
    for (int m = 1; m <= 2; ++m) {
      mat.specificHeatModel[m] = 1;
      mat.specificHeatCoef[m][1] = 2e7;
      mat.conductivityModel[m] = 1;
      mat.conductivityCoef[m][1] = 2e4;
      mat.tait[m] = TaitCoefficients{};
      mat.tait[m].model = 1;
      mat.tait[m].b1m = 1.0;
    }
    mat.ejectionTemperature = kEject;
    run.compute.layerCount = layers;
    MeshModel& m = run.mesh;
    m.wallTemperatureA.assign(m.node1.size(), static_cast<float>(kWall));
    m.wallTemperatureB = m.wallTemperatureA;
    for (int k = 1; k <= resultsfixture::kNodes; ++k) run.fields.bulkTemperature[k] = static_cast<float>(kMelt);
    run.fields.layerFractionIterate.assign(static_cast<size_t>(layers) + 1,
                                           std::vector<float>(static_cast<size_t>(resultsfixture::kNodes) + 2, 0.0f));
  }
};

// Mean excess temperature of a slab of half thickness b (wall held, mirror at the mid-plane)
// and of a cylinder of radius R, from a uniform start: the series solutions of conduction.
double dSlabMean(double t, double b) {
  double theta = 0.0;
  for (int n = 0; n < 50; ++n) {
    const double m = (2 * n + 1) * std::numbers::pi / 2.0;
    theta += 2.0 / (m * m) * std::exp(-m * m * kAlpha * t / (b * b));
  }
  return theta;
}
double dCylinderMean(double t, double radius) {
  const double zeros[] = {2.404825557695773, 5.520078110286311, 8.653727912911013, 11.79153443901428,
                          14.93091770848779, 18.07106396791092, 21.21163662987926};
  double theta = 0.0;
  for (double z : zeros) theta += 4.0 / (z * z) * std::exp(-z * z * kAlpha * t / (radius * radius));
  return theta;
}
// The time at which a mean excess temperature falls to theta.
template <class Mean>
double dTimeToReach(Mean mean, double theta) {
  double lo = 0.0, hi = 1000.0;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (mean(mid) > theta ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// The marched cooling time agrees with the conduction series within the grid's error (1.5 %), and it
// is a whole number of steps dt = dz² / (4 alpha) (a 2 mm triangle with 9 layers: dz = 0.125 mm).
TEST(EndOfFillFields, ColumnsCoolLikeTheSlabAndCylinderSeries) {
  struct Case {
    const char* what;
    int element, layers;
  };
  const double theta = (kEject - kWall) / (kMelt - kWall);
  for (const Case& c : {Case{"triangle, 9 layers", 1, 9}, Case{"triangle, 16 layers", 1, 16},
                        Case{"runner, 16 layers", 3, 16}}) {
    CoolingRun r(c.layers);
    columnstandin::CountingSolvers s;
    const double t = dElementCoolingTime(r.run, s.solvers, c.element);
    const double dz = 0.2 / (2.0 * (c.layers - 1));
    const double dt = dz * dz / (4.0 * kAlpha);
    if (c.layers == 9) {
      EXPECT_NEAR(dz, 0.0125, 1e-15);
    }
    EXPECT_NEAR(t, s.calls * dt, 1e-9 * t) << c.what;
    const double exact = c.element == 3 ? dTimeToReach([](double x) { return dCylinderMean(x, 0.1); }, theta)
                                        : dTimeToReach([](double x) { return dSlabMean(x, 0.1); }, theta);
    EXPECT_NEAR(t, exact, 0.015 * exact) << c.what << ": series " << exact;
  }
}

// The elements that cool no further, cannot be marched or never reach the ejection temperature.
TEST(EndOfFillFields, ElementTimesOfTheLimitingCases) {
  struct Case {
    const char* what;
    double bulk, wallA, wallB, eject, thickness, conductivity;
    double steps;  // expected time in steps dt, 0 for none
  };
  const Case cases[] = {
      {"bulk at the ejection temperature", 373.0, 323.0, 323.0, 373.0, 0.2, 2e4, 0},
      {"bulk at the mean wall temperature", 405.0, 400.0, 410.0, 373.0, 0.2, 2e4, 0},
      {"no thickness", 503.0, 323.0, 323.0, 373.0, 0.0, 2e4, 0},
      {"no conductivity", 503.0, 323.0, 323.0, 373.0, 0.2, 0.0, 0},
      {"ejection below the wall: 999 solves do not reach it", 503.0, 323.0, 323.0, 300.0, 0.2, 2e4, 1000},
  };
  for (const Case& c : cases) {
    CoolingRun r(9);
    for (int k = 1; k <= resultsfixture::kNodes; ++k) r.run.fields.bulkTemperature[k] = static_cast<float>(c.bulk);
    r.run.mesh.wallTemperatureA[1] = static_cast<float>(c.wallA);
    r.run.mesh.wallTemperatureB[1] = static_cast<float>(c.wallB);
    r.run.material.ejectionTemperature = c.eject;
    r.run.mesh.thickness[1] = c.thickness;
    r.run.material.conductivityCoef[1][1] = c.conductivity;
    columnstandin::CountingSolvers s;
    const double t = dElementCoolingTime(r.run, s.solvers, 1);
    EXPECT_NEAR(t, c.steps * 0.0125 * 0.0125 / (4.0 * kAlpha), 1e-9) << c.what;
    if (c.thickness == 0.0) {
      EXPECT_DOUBLE_EQ(dCoolingEndTemperature(r.run, s.solvers, 1, 5.0), c.bulk) << c.what;
    }
  }
}

// The second material is taken where it fills half a layer or more, and only while it is
// being injected: twice the conductivity halves every step and so the time.
TEST(EndOfFillFields, SecondMaterialLayersUseItsProperties) {
  CoolingRun one(9);
  columnstandin::CountingSolvers s;
  const double t1 = dElementCoolingTime(one.run, s.solvers, 1);
  for (int active : {0, 1}) {
    CoolingRun two(9);
    two.run.process.twoMaterial = 1;
    two.run.state.secondMaterialActive = active;
    two.run.material.conductivityCoef[2][1] = 4e4;
    for (auto& layer : two.run.fields.layerFractionIterate) std::fill(layer.begin(), layer.end(), 0.5f);
    EXPECT_NEAR(dElementCoolingTime(two.run, s.solvers, 1), active ? 0.5 * t1 : t1, 1e-9 * t1) << active;
  }
}

// The cap is the time of the first node in node order that covers 90 % of the volume.
TEST(EndOfFillFields, NinetyPercentCap) {
  struct Case {
    const char* what;
    std::vector<float> times;
    std::vector<double> volumes;
    std::vector<float> capped;
  };
  const std::vector<double> ones(10, 1.0);
  const Case cases[] = {
      {"95 % of the volume at 10 s, a corner at 40 s", {10, 10, 10, 10, 10, 10, 10, 10, 10, 40},
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 0.5}, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10}},
      {"the slow node first covers everything itself", {40, 10, 10, 10, 10, 10, 10, 10, 10, 10}, ones,
       {40, 10, 10, 10, 10, 10, 10, 10, 10, 10}},
      {"rising times: node 9 is the first to cover 90 %", {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}, ones,
       {2, 4, 6, 8, 10, 12, 14, 16, 18, 18}},
      {"ties count together", {5, 7, 7, 7, 7, 7, 7, 7, 7, 9}, ones, {5, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
      {"all zero: no cap", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ones, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<float> t(1, 0.0f);
    t.insert(t.end(), c.times.begin(), c.times.end());
    std::vector<double> v(1, 0.0);
    v.insert(v.end(), c.volumes.begin(), c.volumes.end());
    vCapCoolingTimes(t, v, 10);
    EXPECT_EQ(std::vector<float>(t.begin() + 1, t.end()), c.capped) << c.what;
  }
}

// The whole sequence on the two triangles: equal element times at nodes 1-4 plus the analysis
// time, nothing at node 5 (no part element holds it), the mean over all five nodes, a uniform
// field kept by the smoothing, and the cooling-end temperature of the mean cooling time.
TEST(EndOfFillFields, NodeFieldsOfTwoTriangles) {
  CoolingRun r(9);
  MeshModel& m = r.run.mesh;
  m.partElementCount = m.elementCount = 2;
  m.nodeArea.assign(m.nodeX.size(), 0.0);
  for (int e = 1; e <= 2; ++e)
    for (int k : {m.node1[e], m.node2[e], m.node3[e]}) m.nodeArea[k] += m.elementSize[e] / 3.0;
  r.run.state.time = 3.0;
  columnstandin::CountingSolvers s;
  const double element = dElementCoolingTime(r.run, s.solvers, 1);
  const double mean = vEndOfFillFields(r.run, s.solvers);
  EXPECT_NEAR(mean, 4.0 * (element + 3.0) / 5.0, 1e-5);
  const SolutionFields& f = r.run.fields;
  const double end = dCoolingEndTemperature(r.run, s.solvers, 1, mean);
  EXPECT_LT(end, kEject);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_NEAR(f.coolingTime[k], element + 3.0, 1e-4) << k;
    EXPECT_NEAR(r.run.history.snapshotTemperature[k], end, 1e-3) << k;
  }
  EXPECT_FLOAT_EQ(f.coolingTime[5], 0.0f);
  EXPECT_FLOAT_EQ(r.run.history.snapshotTemperature[5], 0.0f);
}

}  // namespace
