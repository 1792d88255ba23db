// Non-isothermal fills with the pressure solution and the melt-front advance: a strip
// filled from one end against a cold mould, and the example job to the end of its filling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "flow/gap_temperature.h"
#include "flow/pressure_solution.h"
#include "flow_fixture.h"
#include "gap_reference.h"
#include "model/mesh_graph.h"
#include "input/mesh_input.h"
#include "input/settings_input.h"
#include "modelprep_job.h"
#include "results/fill_snapshot.h"
#include "run/run_control.h"
#include "step/end_of_step.h"
#include "step/filling_step.h"

namespace {

// Constant specific heat cp (erg/(g K)) and conductivity lambda (erg/(s cm K)) and the
// transition temperature (K) of material 1.
void vThermalMaterial(FillRun& r, double cp, double lambda, double transition) {
  MaterialData& m = r.material;
  m.specificHeatModel[1] = m.conductivityModel[1] = 1;
  m.specificHeatCoef[1][1] = cp;
  m.conductivityCoef[1][1] = lambda;
  m.transitionTemperature[1][1] = transition;
}

// The strip fills: diffusivity 1e-3 cm²/s at density 1, transition temperature 373 K.
void vStripThermalMaterial(FillRun& r) { vThermalMaterial(r, 2e7, 2e4, 373.0); }

// A 10 cm strip of 0.2 cm gap filled at 2 cm³/s (1 s) against a wall 180 K below the melt,
// diffusivity 1e-3 cm²/s. A layer moving at u_j has, at the end of the fill, lost heat for
// the shorter of its transit time from the gate x / u_j and the time since the front passed
// t_end - x / u_mean (the front lays down core melt: fountain flow). So the bulk temperature
// falls along the flow path over the upstream part, where the melt has flowed through for
// longer than its transit time (the steady entrance-flow picture), and the last-filled end,
// freshly laid down, is hotter again. Across the gap the mid-plane is always hottest.
TEST(StripFillTemperature, BulkTemperatureFallsAlongTheUpstreamFlowPath) {
  const double melt = 500.0, wall = 320.0;
  const int nx = 20;
  FlowRun f(stripMesh(10.0, 1.0, 0.2, nx), {.viscosity = 1000.0, .layers = 6, .flowRate = 2.0, .meltTemperature = melt},
            vStripThermalMaterial);
  FillRun& run = f.run;
  vMouldWalls(run, wall);
  vRunTimeSteps(run);

  const SolutionFields& s = run.fields;
  ASSERT_EQ(run.state.stopRequested, 1);
  ASSERT_EQ(run.state.unfilledNodeCount, 0);
  const int n = run.compute.layerCount;
  for (int i = 1; i <= 2 * (nx + 1); ++i) {
    EXPECT_EQ(s.nodeState[i], 2);
    for (int j = 1; j <= n; ++j) {
      EXPECT_GE(s.layerTemperature[j][i], wall - 1e-3) << "node " << i << " layer " << j;
      EXPECT_LE(s.layerTemperature[j][i], melt + 1.0) << "node " << i << " layer " << j;
      if (j > 1) {
        EXPECT_LE(s.layerTemperature[j][i], s.layerTemperature[j - 1][i] + 0.01) << "node " << i << " layer " << j;
      }
    }
  }
  // Lower edge nodes 1 + 2c at x = c / 2: falling over the first 30 % of the path.
  for (int c = 0; c < 6; ++c) {
    EXPECT_LT(s.bulkTemperature[3 + 2 * c], s.bulkTemperature[1 + 2 * c]) << "x " << run.mesh.nodeX[1 + 2 * c];
  }
  // The gate and the last-filled end stand well above the coldest point of the path (the
  // end-of-fill smoothing of the nodal results evens the profile out by a few kelvin).
  double coldest = s.bulkTemperature[1];
  for (int c = 0; c <= nx; ++c) coldest = std::min(coldest, static_cast<double>(s.bulkTemperature[1 + 2 * c]));
  EXPECT_GT(s.bulkTemperature[1], coldest + 10.0);
  EXPECT_GT(s.bulkTemperature[1 + 2 * nx], coldest + 10.0);
}

// The example job (a thin ABS box with a sprue, melt 230 °C, mould 50 °C) through the real
// stages, the model processing in-process, to the end of its filling.
TEST(StripFillTemperature, ExampleJobFillsNonIsothermally) {
  InputRun job;
  job.run.platform.runProgram = [](const std::string&, const std::vector<std::string>& argv) {
    std::string message;
    return modelprep::iRunModelPrep(std::vector<std::string>(argv.begin() + 1, argv.end()), message);
  };
  FillRun& run = job.run;
  vReadInputData(run);
  run.process.packingRequested = 0;  // the run ends with its filling
  vWriteSnapshotHeader(run);
  vCheckAndSetup(run);
  vRunTimeSteps(run);
  ASSERT_EQ(run.state.stopRequested, 1);
  const double melt = run.process.meltTemperature[1], mould = run.process.mouldTemperature;
  const SolutionFields& s = run.fields;
  const int n = run.compute.layerCount;
  double hottest = 0.0, nextToWall = melt;
  for (int i = 1; i <= run.mesh.modelNodeCount; ++i) {
    EXPECT_EQ(s.nodeState[i], 2) << "node " << i;
    for (int j = 1; j <= n; ++j) {
      EXPECT_TRUE(std::isfinite(s.layerTemperature[j][i]));
      EXPECT_GE(s.layerTemperature[j][i], mould - 1e-3) << "node " << i << " layer " << j;
      EXPECT_LE(s.layerTemperature[j][i], melt + 10.0) << "node " << i << " layer " << j;
      hottest = std::max(hottest, static_cast<double>(s.layerTemperature[j][i]));
    }
    EXPECT_GE(s.frozenFraction[i], 0.0f);
    EXPECT_LE(s.frozenFraction[i], 1.0f);
    EXPECT_GT(s.averageDensity[i], 0.9f);
    nextToWall = std::min(nextToWall, static_cast<double>(s.layerTemperature[n - 1][i]));
  }
  // The 0.014 s fill leaves little time: a few kelvin of cooling next to the wall, and about
  // as much viscous heating in the sheared layers.
  EXPECT_LT(nextToWall, melt - 1.0);
  EXPECT_GT(hottest, melt + 0.5);
}

}  // namespace

namespace {

// The strip of the first test with sequential gates: its two inlets fed through links from
// the common injection node under flow-rate control, then, past 50 % of the fill, opened
// directly under pressure control, so the step's element and node counts change. `refresh`
// asks for the node-element lists after every pressure solution with the step's counts, as the
// fibre stage does. Returns the layer temperatures and the reached marks of the lists after
// every step.
struct StepTrace {
  std::vector<float> layers;
  std::vector<int> marks;
};

std::vector<StepTrace> sequentialGateFill(bool refresh) {
  const double melt = 500.0, wall = 320.0;
  const int nx = 20;
  FlowRun f(stripMesh(10.0, 1.0, 0.2, nx), {.viscosity = 1000.0, .layers = 6, .flowRate = 2.0, .meltTemperature = melt},
            [](FillRun& r) {
              vStripThermalMaterial(r);
              r.process.gateSequenceMode = 1;
              r.process.switchOverFraction = 0.5;
              r.process.holdingTime = 100.0;
              r.process.maxInjectionPressure = 1e9;
              r.compute.shortShotFraction = 0.0;
            });
  FillRun& run = f.run;
  vMouldWalls(run, wall);
  std::vector<StepTrace> trace;
  for (int k = 0; k < 1000 && run.history.fillEnded == 0; ++k) {
    vFillingStep(run);
    vSolvePressureStep(run);
    vSolveGapTemperature(run);
    if (refresh) vNodeElementLists(run);
    vEndOfStepThermoplastic(run);
    StepTrace t;
    for (int j = 1; j <= run.compute.layerCount; ++j)
      t.layers.insert(t.layers.end(), run.fields.layerTemperature[j].begin() + 1,
                      run.fields.layerTemperature[j].begin() + run.mesh.modelNodeCount + 1);
    t.marks = run.mesh.nodeElementList.entries;
    trace.push_back(std::move(t));
  }
  EXPECT_EQ(run.history.fillEnded, 1);
  return trace;
}

}  // namespace

// The lists keep the marks of the elements the melt has reached (the heat balance's
// participating corners) when a stage asks for them again with other step counts: the run
// with the refresh after every step is the run without, bit for bit.
TEST(StripFillTemperature, ListRefreshWithSequentialGatesKeepsTheReachedMarks) {
  const std::vector<StepTrace> plain = sequentialGateFill(false);
  const std::vector<StepTrace> refreshed = sequentialGateFill(true);
  ASSERT_EQ(plain.size(), refreshed.size());
  ASSERT_GT(plain.size(), 5u);
  for (size_t k = 0; k < plain.size(); ++k) {
    EXPECT_EQ(plain[k].marks, refreshed[k].marks) << "step " << k + 1;
    EXPECT_EQ(plain[k].layers, refreshed[k].layers) << "step " << k + 1;
  }
}

namespace {

// The cold strip of the comparison: a melt of the example material at 230 °C into a mould at
// 50 °C, 1 cm³/s through a strip 10 x 2 x 0.2 cm gated along its end, 13 layers.
constexpr double kColdMelt = 503.15, kColdWall = 323.15;

void vColdStripMaterial(FillRun& r) {
  vThermalMaterial(r, 2.1e7, 1.8e4, 378.15);
  vExampleCrossWlf(r);
  r.process.mouldTemperature = kColdWall;
  r.process.packingRequested = 0;
}

StripReferenceSpec coldReference(const MaterialData& material) {
  return {.material = &material, .meltTemperature = kColdMelt, .wallTemperature = kColdWall, .gap = 0.2,
          .flowPerWidth = 0.5, .gapPoints = 101, .step = 5e-3};
}

// The layer temperatures of the nodes at (x, 1) on the upper face at the end of the fill, for
// each x asked. A `viscosity` above 0 makes the melt Newtonian (P) instead of the example's.
std::vector<std::vector<double>> coldStripColumns(bool shell, int cells, const std::vector<double>& xs,
                                                  double flowRate = 1.0, double viscosity = 0.0) {
  examplejob::ShellShape shape = shell ? examplejob::thinBox(10.0, 2.0, 0.2, cells, 4, 1)
                                       : examplejob::midPlanePlate(10.0, 2.0, cells, 4, 0.2);
  for (std::size_t i = 0; i < shape.nodes.size(); ++i)
    if (shape.nodes[i][0] == 0.0) shape.boundaryCodes[i] = 2;
  const std::function<void(FillRun&)> material = [viscosity](FillRun& r) {
    vColdStripMaterial(r);
    if (viscosity > 0.0) {
      r.material.viscosityModel[1] = r.material.viscosityModel[2] = 1;
      r.material.viscosityCoef[1][1] = r.material.viscosityCoef[2][1] = viscosity;
    }
  };
  FlowRun f(shellMesh(shape), {.layers = 13, .flowRate = flowRate, .meltTemperature = kColdMelt},
            shell ? shellModel(shape, material) : material);
  FillRun& run = f.run;
  vMouldWalls(run, kColdWall);
  vRunTimeSteps(run);
  EXPECT_EQ(run.history.fillEnded, 1);
  const MeshModel& m = run.mesh;
  std::vector<std::vector<double>> columns(xs.size());
  for (std::size_t c = 0; c < xs.size(); ++c) {
    for (int i = 1; i <= m.modelNodeCount; ++i) {
      if (std::fabs(m.nodeX[i] - xs[c]) > 1e-9 || std::fabs(m.nodeY[i] - 1.0) > 1e-9 || (shell && m.nodeZ[i] < 0.1))
        continue;
      for (int j = 1; j <= run.compute.layerCount; ++j) columns[c].push_back(run.fields.layerTemperature[j][i]);
    }
  }
  return columns;
}

}  // namespace

// The reference itself: a Newtonian melt without shear heating far from the gate loses heat
// to the walls at the Nusselt number of developed flow between plates at a constant wall
// temperature, Nu = 7.541 on the hydraulic diameter 2h: the bulk excess over the wall decays
// as exp(-Nu lambda x / (rho cp u h²)).
TEST(StripFillTemperature, ReferenceMarchGivesTheNusseltNumberOfDevelopedFlow) {
  FlowRun f(stripMesh(10.0, 1.0, 0.2, 2), {.viscosity = 1000.0, .meltTemperature = kColdMelt},
            [](FillRun& r) { vThermalMaterial(r, 2.1e7, 1.8e4, 378.15); });
  StripReferenceSpec spec = coldReference(f.run.material);
  spec.flowPerWidth = 0.05;  // 0.25 cm/s: developed within a few mm
  spec.viscousHeating = false;
  const auto st = marchStrip(spec, {2.0, 4.0}, 0.0);
  const double density = 1.0, mean = 0.05 / 0.2;
  const double rate = 7.541 * 1.8e4 / (density * 2.1e7 * mean * 0.2 * 0.2);
  const double measured = std::log((st[0].bulkTemperature - kColdWall) / (st[1].bulkTemperature - kColdWall)) / 2.0;
  EXPECT_NEAR(measured, rate, 0.01 * rate);
}

// The cold strip against the reference: 1 cm from the gate the melt that keeps flowing past
// holds the core at the melt temperature (its transit takes 0.3 s, a Fourier number of 0.03);
// the filling solver's centre temperature there is the reference's within 2 K on cells of
// 0.5 and 0.25 cm, for the surface and the shell model, and on cells of 0.125 x 0.5 cm for the
// surface model (long across the flow: a node there is fed across its triangles' long sides).
TEST(StripFillTemperature, ColdStripCoreNearTheGateFollowsTheReference) {
  FlowRun material(stripMesh(10.0, 1.0, 0.2, 2), {}, vColdStripMaterial);
  const StripReferenceSpec spec = coldReference(material.run.material);
  const std::vector<double> reference = atLayers(spec, marchStrip(spec, {1.0}, 0.0).front(), 13);
  EXPECT_NEAR(reference[0], kColdMelt, 1.0);
  struct Case {
    bool shell;
    int cells;
  };
  for (const Case c : {Case{false, 20}, Case{true, 20}, Case{false, 40}, Case{true, 40}, Case{false, 80}}) {
    const std::vector<double> column = coldStripColumns(c.shell, c.cells, {1.0}).front();
    ASSERT_EQ(column.size(), 13u);
    EXPECT_NEAR(column[0], reference[0], 2.0) << (c.shell ? "shell " : "surface ") << c.cells << " cells";
    EXPECT_NEAR(column[12], kColdWall, 1e-3);
  }
}

// The filling solver in developed flow: a Newtonian melt (1000 P, so that its shear heating is
// below 0.1 K) at 0.25 cm/s through the cold strip. At the end of the 40 s fill the melt has
// flowed past x = 2 to 3 cm for 28 s and more, over twice the conduction time of the half gap
// (12 s); between those stations the bulk excess over the wall decays at the Nusselt number of
// developed flow between plates at a constant wall temperature, lambda = Nu k / (rho cp u h²)
// per cm, as the reference march does (its test above). The solver's upwind convection on
// cells of dx settles where each node's excess is its upstream neighbour's over (1 + lambda dx):
// a decay of ln(1 + lambda dx) / dx per cm (0.560 and 0.599 /cm against 0.646 on cells of 0.5
// and 0.25 cm), within 5 % (the flux a node receives is split over the triangles of the
// mesh's diagonals), and it tends to lambda at first order: the error halves with the cells.
// The bulk comes from the parabolic profile on the 13 layers.
TEST(StripFillTemperature, DevelopedNewtonianFlowLosesHeatAtTheNusseltNumber) {
  const double density = 1.0, mean = 0.05 / 0.2;
  const double rate = 7.541 * 1.8e4 / (density * 2.1e7 * mean * 0.2 * 0.2);  // 1/cm
  std::vector<double> error;
  for (const int cells : {20, 40}) {
    const auto columns = coldStripColumns(false, cells, {2.0, 3.0}, 0.1, 1000.0);
    std::vector<double> excess;
    for (const auto& column : columns) {
      ASSERT_EQ(column.size(), 13u);
      double su = 0.0, sut = 0.0;
      for (int j = 0; j < 13; ++j) {
        const double z = j / 12.0, u = (j == 0 || j == 12 ? 0.5 : 1.0) * (1.0 - z * z);
        su += u;
        sut += u * (column[static_cast<size_t>(j)] - kColdWall);
      }
      excess.push_back(sut / su);
    }
    const double dx = 10.0 / cells;
    const double upwind = std::log(1.0 + rate * dx) / dx;
    const double measured = std::log(excess[0] / excess[1]);
    EXPECT_NEAR(measured, upwind, 0.05 * upwind) << cells << " cells";
    error.push_back(std::fabs(measured - rate));
  }
  EXPECT_LT(error[1], 0.6 * error[0]);
}

namespace {

// The cold strip with the example melt made isothermal (its shear thinning at a zero-shear
// viscosity of 5000 P): 20 x 2 x 0.2 cm, 0.25 cm cells, run to t = 6 s with the temperature
// solution taken `subSteps` times per filling step at the step / subSteps (the flow and the
// front as in the one-step run), on `threads` threads.
struct DevelopedStrip {
  std::vector<double> centre;  // K at (x, 1) for each x asked
  std::vector<float> layers;   // every layer temperature, layer by layer
};
DevelopedStrip shearThinningStrip(int subSteps, const std::vector<double>& xs, int threads = 1) {
  examplejob::ShellShape shape = examplejob::midPlanePlate(20.0, 2.0, 80, 4, 0.2);
  for (std::size_t i = 0; i < shape.nodes.size(); ++i)
    if (shape.nodes[i][0] == 0.0) shape.boundaryCodes[i] = 2;
  FlowRun f(shellMesh(shape), {.layers = 13, .flowRate = 1.0, .meltTemperature = kColdMelt, .threads = threads},
            [](FillRun& r) {
    vColdStripMaterial(r);
    for (int m : {1, 2}) {
      r.material.viscosityCoef[m][1] = 5000.0;  // D1, P
      r.material.viscosityCoef[m][4] = 0.0;     // A1: no temperature dependence
    }
  });
  FillRun& run = f.run;
  vMouldWalls(run, kColdWall);
  while (run.history.fillEnded == 0 && run.state.time < 6.0) {
    vFillingStep(run);
    vSolvePressureStep(run);
    const double step = run.state.timeStep;
    run.state.timeStep = step / subSteps;
    for (int k = 0; k < subSteps; ++k) vSolveGapTemperature(run);
    run.state.timeStep = step;
    vEndOfStepThermoplastic(run);
  }
  EXPECT_GE(run.state.time, 6.0);
  const MeshModel& m = run.mesh;
  DevelopedStrip strip;
  for (double x : xs)
    for (int i = 1; i <= m.modelNodeCount; ++i)
      if (std::fabs(m.nodeX[i] - x) < 1e-9 && std::fabs(m.nodeY[i] - 1.0) < 1e-9)
        strip.centre.push_back(run.fields.layerTemperature[1][i]);
  for (int j = 1; j <= run.compute.layerCount; ++j)
    strip.layers.insert(strip.layers.end(), run.fields.layerTemperature[j].begin() + 1,
                        run.fields.layerTemperature[j].begin() + m.modelNodeCount + 1);
  return strip;
}

}  // namespace

// Where the melt has flowed past for a few seconds the gap temperature settles at the steady
// state of the flow, whatever the time step: the heat solved once per filling step (the melt
// crossing 1 to 1.5 cells per step in the core) and four times at a quarter of it give the
// same centre temperature at x = 3 and 5 cm, within 2 K of the steady reference march of the
// same melt. A plug-like shear-thinning profile moves the layers near the wall at a Courant
// number near 1, where a node renewed by only part of its corner columns would settle several
// kelvin colder at the longer step.
TEST(StripFillTemperature, DevelopedCoreTemperatureDoesNotDependOnTheTimeStep) {
  FlowRun material(stripMesh(10.0, 1.0, 0.2, 2), {}, [](FillRun& r) {
    vColdStripMaterial(r);
    for (int m : {1, 2}) {
      r.material.viscosityCoef[m][1] = 5000.0;
      r.material.viscosityCoef[m][4] = 0.0;
    }
  });
  const StripReferenceSpec spec = coldReference(material.run.material);
  const std::vector<double> xs = {3.0, 5.0};
  const std::vector<StripStation> reference = marchStrip(spec, xs, 0.0);
  const std::vector<double> oneStep = shearThinningStrip(1, xs).centre;
  const std::vector<double> quarterSteps = shearThinningStrip(4, xs).centre;
  ASSERT_EQ(oneStep.size(), xs.size());
  ASSERT_EQ(quarterSteps.size(), xs.size());
  for (std::size_t c = 0; c < xs.size(); ++c) {
    const double centre = atLayers(spec, reference[c], 13)[0];
    EXPECT_NEAR(oneStep[c], centre, 2.0) << "x " << xs[c];
    EXPECT_NEAR(quarterSteps[c], centre, 2.0) << "x " << xs[c];
    EXPECT_NEAR(oneStep[c], quarterSteps[c], 0.1) << "x " << xs[c];
  }
}

// The node convection is gathered element by element in list order and the columns are added
// the same way, so the run of the test above (the melt reaching 480 triangles, blocks of them
// on up to 7 threads) gives the same layer temperatures, bit for bit, on 1, 2, 4 and 8 threads.
TEST(StripFillTemperature, LayerTemperaturesAreBitIdenticalForEveryThreadCount) {
  const std::vector<float> reference = shearThinningStrip(1, {}, 1).layers;
  ASSERT_FALSE(reference.empty());
  for (int threads : {2, 4, 8}) {
    const std::vector<float> layers = shearThinningStrip(1, {}, threads).layers;
    ASSERT_EQ(layers.size(), reference.size());
    EXPECT_EQ(std::memcmp(layers.data(), reference.data(), layers.size() * sizeof(float)), 0) << threads << " threads";
  }
}

// The viscous heating is the work of the pressure gradient on the flow: melt that does not
// conduct, sheared along a strip between walls at its own temperature, warms in its bulk
// (speed-weighted) mean by the pressure drop over rho cp, as far as it is heated inside the
// gap. The wall layer is held at the wall temperature, so the heat of its half layer goes to
// the mould: a share 3 / (2 (n - 1)) of the gap integral of tau gammaDot (the trapezoid
// weight of the wall point, where the heating is largest), 12.5 % on 13 layers. Where the
// slow layers near the wall have been flowed through (0.5 and 1 cm from the gate at the end of
// the 2 s fill of a Newtonian melt at 8000 P, 0.6 K per cm) the bulk rise is the rest within 3 %.
TEST(StripFillTemperature, AdiabaticStripWarmsByThePressureDropOverRhoCp) {
  const double melt = 500.0, cp = 2e7;
  const int layers = 13;
  FlowRun f(stripMesh(10.0, 1.0, 0.2, 40), {.viscosity = 8000.0, .layers = layers, .flowRate = 1.0, .meltTemperature = melt},
            [cp](FillRun& r) {
              vThermalMaterial(r, cp, 0.0, 300.0);
              r.process.packingRequested = 0;
            });
  FillRun& run = f.run;
  vMouldWalls(run, melt);
  // The steps of the fill up to the heat solution of the one that fills the last nodes
  // (before the end-of-fill smoothing of the nodal results).
  while (run.state.stopRequested == 0) {
    vFillingStep(run);
    vSolvePressureStep(run);
    vSolveGapTemperature(run);
    if (run.state.unfilledNodeCount == 0) break;
    vEndOfStepThermoplastic(run);
  }
  ASSERT_EQ(run.state.unfilledNodeCount, 0);
  double density = 0.0, derivative = 0.0, transition = 0.0;
  const TaitCoefficients& tait = run.material.tait[1];
  vTaitDensity(tait, 1e7, melt, tait.model, FibreMixing{}, density, derivative, transition);
  const double inside = 1.0 - 3.0 / (2.0 * (layers - 1));
  for (const int c : {2, 4}) {  // lower edge node 1 + 2c at x = c / 4
    const int i = 1 + 2 * c;
    const double rise = run.fields.bulkTemperature[i] - melt;
    const double work = (f.pressure(1) - f.pressure(i)) / (density * cp);
    EXPECT_GT(work, 0.5 * run.mesh.nodeX[i]) << "x " << run.mesh.nodeX[i];
    EXPECT_NEAR(rise, inside * work, 0.03 * inside * work) << "x " << run.mesh.nodeX[i];
  }
}
