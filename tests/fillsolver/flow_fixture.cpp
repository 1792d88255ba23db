/*
 * Sets up filling cases on strip, disc and shell meshes and drives the solver on them. The FlowRun
 * constructor turns a mesh and FlowSettings into a run ready for its first step; from there a test
 * either steps through the fill with vRunSteps or holds one state. For a single linear solve on a
 * strip the calls build on each other: vPrescribeFillState, then vStripPressureStart, then
 * iSolvePressureSystem. They share one FillRun, whose nodes, elements and layers count from 1.
 */
#include "flow_fixture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "flow/element_fluidity.h"
#include "model/analysis_setup.h"
#include "modelprep_job.h"
#include "model/mesh_graph.h"
#include "flow/pressure_solution.h"
#include "step/end_of_step.h"
#include "step/filling_step.h"

// The order matters: adjust runs after the defaults and the mesh but before the set-up, so it can
// change both. Wall and layer temperatures are written after it and replace what it set, so
// vMouldWalls has to be called on the finished run.
FlowRun::FlowRun(const MeshBuilder& mesh, const FlowSettings& s, const std::function<void(FillRun&)>& adjust) {
  RunSettings& rs = run.settings;
  rs.baseName = dir.file("part");
  rs.installDirectory = dir.file("install/");
  vBuildFileNames(rs, run.variant);
  rs.console = std::fopen(consolePath.c_str(), "w");
  run.platform.sleepMs = [](int) {};
  rs.modelStyle = 0;
  rs.threadCount = s.threads;
  ComputeParameters& c = run.compute;
  c.linearSolver = 1;
  c.pressureTolerance = s.tolerance;
  c.pressureRelaxation = s.relaxation;
  c.maxIterations = s.maxIterations;
  c.layerCount = s.layers;
  c.shortShotFraction = 0.05;
  c.historySampling = 1;
  c.relaxationCap = s.powerLawIndex;
  ProcessConditions& p = run.process;
  p.meltTemperature[1] = p.meltTemperature[2] = s.meltTemperature;
  p.mouldTemperature = s.meltTemperature;
  p.maxInjectionPressure = 1e12;
  p.maxFlowRate = s.flowRate;
  p.switchOverFraction = 1.0;
  p.ramSpeedMode = 1;
  p.ramSpeedCount = 2;
  // Entry 0 is filler, as the points count from 1: two points, both at speed 1, hold the full flow
  // rate.
  p.ramStroke = {0.0, 0.0, 1.0};
  p.ramSpeed = {0.0, 1.0, 1.0};
  p.pressureProfileMode = 1;
  p.pressureProfileCount = 2;
  p.profileTime = {0.0, 0.0, 1.0};
  p.profilePressure = {0.0, 0.5, 0.5};
  MaterialData& m = run.material;
  m.materialKind = 1;
  // An index of 0.5 selects model 3 with coefficients 1000, 0 and 0.5 at the default viscosity; 1
  // or more selects model 1.
  if (s.powerLawIndex < 1.0) {
    m.viscosityModel[1] = 3;
    m.viscosityCoef[1][1] = s.viscosity;
    m.viscosityCoef[1][2] = 0.0;
    m.viscosityCoef[1][3] = s.powerLawIndex;
  } else {
    m.viscosityModel[1] = 1;
    m.viscosityCoef[1][1] = s.viscosity;
  }
  m.tait[1].model = 1;
  m.tait[1].b1m = s.density;
  // Material 2 is copied before adjust runs, so an adjust that changes material 1 has to change
  // both to keep them alike.
  m.tait[2] = m.tait[1];
  m.viscosityModel[2] = m.viscosityModel[1];
  m.viscosityCoef[2] = m.viscosityCoef[1];
  mesh.vBuild(run);
  for (const auto& g : mesh.gates) {
    if (g[1] >= 2) ++run.state.inletGateCount;
    run.mesh.gateWindowStart1[g[0]] = 0;
    run.mesh.gateWindowEnd1[g[0]] = 100;
  }
  if (adjust) adjust(run);
  // Tested after adjust, so that a QuickFill flag set there still gets its arrays.
  if (run.compute.quickFill == 1) {
    // The QuickFill arrays, which the allocation makes for a QuickFill job.
    run.fields.elementFlux.assign(run.mesh.elementSize.size(), 0.0);
    run.fields.elementShearRate.assign(run.mesh.elementSize.size(), 0.0);
  }
  const float wall = static_cast<float>(s.meltTemperature);
  for (int e = 1; e <= run.mesh.elementCount; ++e) run.mesh.wallTemperatureA[e] = run.mesh.wallTemperatureB[e] = wall;
  run.mesh.gateWallTemperature = {s.meltTemperature, s.meltTemperature};
  vAnalysisSetup(run);
  vNodeAdjacency(run);
  vNodeElementLists(run);
  if (run.compute.quickFill == 1) vCentroidEdgeDistances(run);
  run.fields.fillOrderCount = 0;
  // Isothermal: every layer of every node at the melt temperature.
  for (int l = 1; l <= s.layers; ++l) {
    for (auto* t : {&run.fields.layerTemperature, &run.fields.layerTemperatureOld, &run.fields.layerTemperatureIterate}) {
      std::fill((*t)[l].begin(), (*t)[l].end(), wall);
    }
  }
}

FlowRun::~FlowRun() { std::fclose(run.settings.console); }

std::string FlowRun::console() const {
  std::fflush(run.settings.console);
  return testsupport::readFile(consolePath);
}

double FlowRun::pressure(int i) const {
  // Holds for the current numbering only; a node without an equation has index 0 and reads the
  // entry kept there.
  return run.fields.pressure[static_cast<size_t>(run.fields.equationIndex[i])];
}

MeshBuilder stripMesh(double lx, double w, double h, int nx) {
  MeshBuilder b;
  for (int i = 0; i <= nx; ++i) {
    b.node(lx * i / nx, 0.0, 0.0);
    b.node(lx * i / nx, w, 0.0);
  }
  for (int i = 0; i < nx; ++i) {
    // Cell 0 has a = 1 and c = 3 and gives triangles 1-3-2 and 2-3-4, both counter-clockwise with
    // the shared edge 2-3.
    const int a = 1 + 2 * i, c = a + 2;
    b.triangle(a, c, a + 1, h);
    b.triangle(a + 1, c, c + 1, h);
  }
  b.gate(1, 2, 2);
  b.gate(2, 2, 2);
  return b;
}

MeshBuilder discMesh(double r, double h, int rings, int sectors) {
  MeshBuilder b;
  const int centre = b.node(0, 0, 0);
  // The modulo closes the ring: with centre 1 and 8 sectors, sector 8 of ring 2 is node 10, the
  // ring's first. The loop below must create the nodes ring by ring for this to hold.
  auto ringNode = [&](int k, int s) { return centre + 1 + (k - 1) * sectors + (s % sectors); };
  for (int k = 1; k <= rings; ++k) {
    for (int s = 0; s < sectors; ++s) {
      const double a = 2.0 * std::numbers::pi * s / sectors;
      b.node(r * k / rings * std::cos(a), r * k / rings * std::sin(a), 0.0);
    }
  }
  for (int s = 0; s < sectors; ++s) b.triangle(centre, ringNode(1, s), ringNode(1, s + 1), h);
  for (int k = 1; k < rings; ++k) {
    for (int s = 0; s < sectors; ++s) {
      b.triangle(ringNode(k, s), ringNode(k + 1, s), ringNode(k + 1, s + 1), h);
      b.triangle(ringNode(k, s), ringNode(k + 1, s + 1), ringNode(k, s + 1), h);
    }
  }
  b.gate(centre, 2, 2);
  return b;
}

void vExampleCrossWlf(FillRun& r) {
  MaterialData& m = r.material;
  m.viscosityModel[1] = m.viscosityModel[2] = 7;
  // Entry 0 is not copied; it lets the coefficients keep their indices 1 to 7.
  const double d[8] = {0, 3.49e12, 373.15, 0, 28.36, 51.6, 3.8e5, 0.2881};
  for (int k = 1; k <= 7; ++k) m.viscosityCoef[1][k] = m.viscosityCoef[2][k] = d[k];
  r.compute.relaxationCap = d[7];
}

void vMouldWalls(FillRun& run, double wall) {
  for (int e = 1; e <= run.mesh.elementCount; ++e) run.mesh.wallTemperatureA[e] = run.mesh.wallTemperatureB[e] = static_cast<float>(wall);
  run.mesh.gateWallTemperature = {wall, wall};
}

MeshBuilder shellMesh(const examplejob::ShellShape& shape) {
  MeshBuilder b;
  for (const auto& p : shape.nodes) b.node(p[0], p[1], p[2]);
  // A zero node3 marks a two-node element, which keeps its own thickness.
  for (const auto& e : shape.elements) b.elements.push_back({e.node1, e.node2, e.node3, e.node3 ? 0.2 : e.thickness, e.type});
  for (std::size_t i = 0; i < shape.boundaryCodes.size(); ++i)
    if (shape.boundaryCodes[i] >= 2) b.gate(static_cast<int>(i + 1), shape.boundaryCodes[i], shape.boundaryCodes[i]);
  return b;
}

std::function<void(FillRun&)> shellModel(const examplejob::ShellShape& shape, const std::function<void(FillRun&)>& more) {
  // Captures copies, because the function is called later, when the caller's arguments may be
  // gone.
  return [shape, more](FillRun& r) {
    r.settings.modelStyle = 1;
    r.mesh.thicknessFactor = r.mesh.coordinateFactor = 1.0;
    std::fill(r.mesh.thicknessRatio.begin(), r.mesh.thicknessRatio.end(), 1.0);
    // Has to be on disk before the set-up, which follows the adjustment, runs the program that
    // reads it.
    testsupport::writeFile(r.settings.baseName + ".PG2", examplejob::geometryFileText(shape));
    r.platform.runProgram = [](const std::string&, const std::vector<std::string>& argv) {
      std::string message;
      // The first argument is skipped, so argv must not be empty; the return code is passed on and
      // the message dropped.
      return modelprep::iRunModelPrep(std::vector<std::string>(argv.begin() + 1, argv.end()), message);
    };
    if (more) more(r);
  };
}

void vPrescribeFillState(FillRun& run, const std::function<int(int)>& state) {
  InjectionState& st = run.state;
  SolutionFields& f = run.fields;
  st.activeNodeCount = run.mesh.modelNodeCount;
  st.activeElementCount = run.mesh.modelElementCount;
  int unfilled = 0;
  for (int i = 1; i <= st.activeNodeCount; ++i) {
    f.nodeState[i] = state(i);
    f.nodeFill[i] = f.nodeState[i] == 2 ? 1.0 : 0.0;
    // Front nodes count as unfilled too: states 2, 2, 1, 1, -1, -1 give 4.
    if (f.nodeState[i] != 2) ++unfilled;
    run.mesh.gateNodeCode[i] = run.mesh.boundaryCode[i];
  }
  st.unfilledNodeCount = unfilled;
  st.openGateCount = st.inletGateCount;
  st.stepCount = st.fillStepCount = 3;
  vUpdateFillState(run);
}

std::vector<StepRecord> vRunSteps(FillRun& run, int maxSteps, const std::function<void(const FillRun&)>& each,
                                  const std::function<void(FillRun&)>& before) {
  std::vector<StepRecord> steps;
  InjectionState& st = run.state;
  for (int k = 0; k < maxSteps; ++k) {
    vFillingStep(run);
    // A stop requested by now ends the loop before the solve, so this step leaves no record.
    if (st.stopRequested == 1) break;
    if (before) before(run);
    vSolvePressureStep(run);
    if (each) each(run);
    StepRecord r;
    r.time = st.time;
    r.filledVolume = st.filledVolume;
    r.flowRate = st.flowRate;
    r.fillFraction = st.fillFraction;
    r.controlMode = st.controlMode;
    r.unfilled = st.unfilledNodeCount;
    r.gatePressure = st.gatePressure;
    int first = -1, last = -1, fronts = 0;
    for (int i = 1; i <= run.mesh.modelNodeCount; ++i) {
      if (run.fields.nodeState[i] != 1) continue;
      // Gives the column in stripMesh's numbering: nodes 7 and 8 both give 3, a straight front,
      // while nodes 7 and 10 give 3 and 4, recorded as -1.
      if (first < 0) first = (i - 1) / 2;
      last = (i - 1) / 2;
      ++fronts;
    }
    r.frontColumn = first == last && fronts == 2 ? first : -1;
    vEndOfStepThermoplastic(run);
    // Read after the end of the step, unlike the other fields, which are taken straight after the
    // pressure solution.
    r.inletPressure = st.inletPressure;
    steps.push_back(r);
    const int u = st.unfilledNodeCount;
    // Goes on while nodes are unfilled; at 0 it continues until the packing time reaches its
    // total, and a negative count ends it.
    if (!(u == 0 ? st.packingTime < run.process.totalPackingTime : u >= 0)) break;
  }
  return steps;
}

void vStripPressureStart(FillRun& run, double gatePressure, int frontColumn, PressureMatrix& matrix) {
  SolutionFields& f = run.fields;
  vNumberEquations(run);
  for (int i = 1; i <= run.state.activeNodeCount; ++i) {
    // The inner division is a whole-number one and gives the column: with frontColumn 4, both
    // nodes of column 1 get 0.75 of gatePressure. It needs the equation numbers made above.
    if (f.nodeState[i] == 2) f.pressure[f.equationIndex[i]] = gatePressure * (1.0 - ((i - 1) / 2) / double(frontColumn));
  }
  vBuildPressurePattern(run, matrix);
}

int iSolvePressureSystem(FillRun& run, PressureMatrix& matrix, long hierarchyKey) {
  SolutionFields& f = run.fields;
  // Clears entry 0 as well as equations 1 to equationCount, hence the + 1, so a repeated call does
  // not start from the last right-hand side.
  std::fill(f.rightHandSide.begin(), f.rightHandSide.begin() + f.equationCount + 1, 0.0);
  ompElementFluidity(run);
  vFlowRateSource(run);
  vAssemblePressureMatrix(run, matrix);
  return iNormaliseAndSolve(run, matrix, hierarchyKey);
}
