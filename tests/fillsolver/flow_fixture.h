#pragma once
// Filling runs on small generated meshes for the flow tests: a surface-model run (no shell
// processing) of a Newtonian or power-law melt, isothermal at the melt temperature (the
// mould wall too), with the set-up and mesh graph done and the console in a temporary folder.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "flow/pressure_assembly.h"
#include "mesh_fixture.h"
#include "run/fill_run.h"
#include "shell_shapes.h"
#include "test_support.h"

struct FlowSettings {
  double viscosity = 1000.0;     // P, model 1 (Newtonian), or the power-law consistency
  double powerLawIndex = 1.0;    // below 1: model 3 with D2 = 0 (a pure power law)
  int layers = 9;
  double flowRate = 2.0;         // cm³/s, the maximum flow rate of a full-speed ram profile
  double tolerance = 1e-9;
  double relaxation = 1.0;
  int maxIterations = 50;
  double density = 1.0;          // g/cm³, constant density (PVT model 1) unless tait is set
  double meltTemperature = 500.0;  // K
  int threads = 1;
};

struct FlowRun {
  testsupport::TempDir dir;
  FillRun run;
  std::string consolePath = dir.file("console.txt");

  FlowRun(const MeshBuilder& mesh, const FlowSettings& s = {},
          const std::function<void(FillRun&)>& adjust = nullptr);
  ~FlowRun();
  std::string console() const;
  // Pressure of node i (dyn/cm²) through its equation number.
  double pressure(int i) const;
};

// A strip of nx x 1 cells (two triangles each) of length lx and width w, thickness h, in the
// x-y plane: node (i, j) = 1 + 2 i + j, i = 0..nx, j = 0, 1. The two nodes at x = 0 are inlet
// gates (code 2, both windows 0..100 %).
MeshBuilder stripMesh(double lx, double w, double h, int nx);

// A disc of radius r around a centre node (the inlet) in rings of `sectors` triangles.
MeshBuilder discMesh(double r, double h, int rings, int sectors);

// The example material's shear-thinning Cross-WLF melt (model 7) for both materials, with
// the relaxation held at its power-law index.
void vExampleCrossWlf(FillRun& r);

// Walls of every element and of the gate at `wall` (K), for a fill against a cold mould.
void vMouldWalls(FillRun& run, double wall);

// A shell model of `shape` (the triangles 0.2 cm thick in the geometry file) for FlowRun: the
// mesh records, and the adjustment that makes the run a shell-build run whose set-up pairs the
// skins, with the model-processing program run in-process on the part-geometry file written
// beside the job. `more` adjusts the run further.
MeshBuilder shellMesh(const examplejob::ShellShape& shape);
std::function<void(FillRun&)> shellModel(const examplejob::ShellShape& shape,
                                         const std::function<void(FillRun&)>& more = nullptr);

// Holds the fill state given by `state(i)` (2 filled, 1 front, -1 not reached) and the
// active elements that follow from it, with the given control.
void vPrescribeFillState(FillRun& run, const std::function<int(int)>& state);

// The state after each pressure solution of a run of the time-step loop.
struct StepRecord {
  double time = 0.0, filledVolume = 0.0, inletPressure = 0.0, flowRate = 0.0, fillFraction = 0.0, gatePressure = 0.0;
  int controlMode = 0, unfilled = 0;
  int frontColumn = -1;  // strips: the column whose two nodes are the front, else -1
};
// Runs the time-step loop of a thermoplastic run (filling step, pressure, end of step) until
// it ends, recording each step; `each` sees the run after every pressure solution, `before`
// may change it between the filling step and the pressure solution (a prescribed cooling).
std::vector<StepRecord> vRunSteps(FillRun& run, int maxSteps = 10000,
                                  const std::function<void(const FillRun&)>& each = nullptr,
                                  const std::function<void(FillRun&)>& before = nullptr);

// A strip (stripMesh) filled to column frontColumn - 1: equations numbered, the pressures
// falling linearly from gatePressure at column 0 to 0 at the front (roughly as a step starts),
// and the step's matrix pattern.
void vStripPressureStart(FillRun& run, double gatePressure, int frontColumn, PressureMatrix& matrix);
// One linear solve of the pressure iteration as vSolvePressureStep runs it under flow-rate
// control: right-hand side cleared, fluidity, inlet source, assembly, row signs and the solver
// under hierarchyKey. Returns the solver's code; the solution stands in previousPressure.
int iSolvePressureSystem(FillRun& run, PressureMatrix& matrix, long hierarchyKey = 0);
