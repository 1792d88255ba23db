// The filling solver's run, stage by stage: read the command line and build the working-file
// names, prepare the report and log-message files, read and check the job, set up the
// analysis, step through filling and packing, end the run.
#include "run/run_control.h"

#include <string>

#include "command_line.h"
#include "flow/fibre_orientation.h"
#include "flow/gap_temperature.h"
#include "flow/pressure_solution.h"
#include "flow/residual_stress.h"
#include "flow/second_material.h"
#include "flow/thermoset_cure.h"
#include "input/mesh_input.h"
#include "input/settings_input.h"
#include "message.h"
#include "model/analysis_setup.h"
#include "model/mesh_checks.h"
#include "model/mesh_graph.h"
#include "model/model_allocation.h"
#include "platform.h"
#include "run_frame.h"
#include "results/fill_snapshot.h"
#include "run/phase_times.h"
#include "run/report_frame.h"
#include "step/end_of_step.h"
#include "step/filling_step.h"

namespace {

// Clears the stale work files and truncates the report and log-message files, or, in a
// packing run, keeps the filling run's report and appends to both.
void vStartRun(FillRun& run) {
  RunSettings& s = run.settings;
  vDeleteFile(s.staleWeldLinePath);
  vDeleteFile(s.staleAirTrapPath);
  s.startClock = run.platform.clockMs();
  if (s.packOnly == 0) {
    // The files that the warpage and cooling programs and the front end take as this run's
    // results go before anything can fail: a run that stops, or writes no packing or residual
    // stress, leaves none of the previous run's behind. A packing run builds on the filling
    // run's files and keeps them.
    for (const std::string* path : {&s.flowResultsPath, &s.partTemperaturePath, &s.residualStressPath,
                                    &s.elementStatePath, &s.fillResultsPath, &s.packResultsPath,
                                    &s.globalHistoryPath, &s.nodeHistoryPath, &s.designAdvicePath})
      if (!path->empty()) vDeleteFile(*path);
    vStartRunFiles(s);
  } else {
    vOpenLogMessageFile(s, FileOpenKind::Added);
    vCloseLogMessageFile(s);
  }
}

}  // namespace

int iFillSolverMain(FillRun& run, const std::vector<std::string>& words) {
  CommandLine cl = parseCommandLine(words);
  RunSettings& s = run.settings;
  if (!cl.hasBaseMarker) {
    // Without "1@" every job file would be a bare extension in the current folder.
    std::fprintf(s.console, "Usage: %s <base path words> 1@ <install directory/> 2@ [-p] [-cpu n]\n",
                 run.variant.programName);
    std::fflush(s.console);
    return 1;
  }
  s.baseName = cl.baseName;
  s.installDirectory = cl.installDirectory;
  s.packOnly = cl.packOnly;
  s.threadCount = cl.cpuRequest;
  vBuildFileNames(s, run.variant);
  return iRunStages(s, run.platform, [&] {
    vStartRun(run);
    vWriteReportHead(run);
    RunPhaseTimes& t = run.phaseTimes;
    {
      PhaseTimer timer(t.input);
      vReadInputData(run);
      vWriteSnapshotHeader(run);
    }
    {
      PhaseTimer timer(t.setup);
      vCheckAndSetup(run);
    }
    vRunTimeSteps(run);
    {
      PhaseTimer timer(t.endOfRun);
      vEndOfRun(run);
    }
    vWritePhaseTimes(t);
  });
}

int iFillSolverProgram(const FillVariant& variant, int argc, char** argv) {
  FillRun run;
  run.variant = variant;
  std::vector<std::string> words(argv + 1, argv + argc);
  return iFillSolverMain(run, words);
}

void vReadInputData(FillRun& run) {
  run.settings.modelStyle = run.variant.modelStyle;
  vCheckWorkingFiles(run);
  vReadComputeData(run);
  vReadProcessData(run);
  vReadMaterialData(run);
  vSetAnalysisSwitches(run);
  vReadGeometryData(run);  // allocates the mesh arrays
  vAllocateFieldArrays(run);
  vAllocateThermosetArrays(run);
}

void vCheckAndSetup(FillRun& run) {
  run.history.historySampleCount = 0;
  run.history.snapshotCount = 0;
  const bool surface = run.settings.modelStyle == 0;
  if (surface) {
    vCheckDataStructure(run);
    vCheckElementOverlap(run);
  } else {
    // The shell build's share of the data check: a material group marked absent would reach
    // the flow solution as a zero viscosity or a nan density, and the shell model processing
    // scales and writes back coordinates and thicknesses by the factors of the geometry header.
    // The process conditions that the filling uses are tested on every job, the holding and
    // packing times only when packing follows.
    vCheckProcessConditions(run, run.process.packingRequested == 1);
    vCheckMaterialGroups(run);
    vCheckPartFactors(run);
    vCheckElementThickness(run);
    if (run.settings.inputErrorFlag > 0) vStopRun();
  }
  vCheckAspectRatio(run);
  if (surface) {
    vCheckIsolatedNode(run);
    if (run.settings.inputErrorFlag > 0) vStopRun();
  }
  vPrintModelSummary(run);
  vNumberGateNodes(run);
  vAnalysisSetup(run);
  if (run.material.materialKind == 1 || run.material.materialKind == 2) vReadMoldWallTemperature(run);
  if (run.compute.linearSolver >= 1) vNodeAdjacency(run);
  vNodeElementLists(run);
  if (run.compute.quickFill == 1) vCentroidEdgeDistances(run);
  vWriteSnapshotFirstFrame(run);
}

// The time-step loop: one pass per step until the end-of-step control ends the run.
void vRunTimeSteps(FillRun& run) {
  InjectionState& st = run.state;
  const ProcessConditions& p = run.process;
  const bool thermoset = run.material.materialKind == 2;
  RunPhaseTimes& t = run.phaseTimes;
  run.fields.fillOrderCount = 0;
  FillProgress progress;
  for (;;) {
    ++t.steps;
    {
      PhaseTimer timer(t.fillingStep);
      vFillingStep(run);  // injection control, front advance or pressure-controlled step
      vCheckFillProgress(run, progress);  // a fill that no longer advances is stopped
    }
    // A stop set by the last end-of-step control is met here, after one more filling step.
    if (st.stopRequested == 1) break;
    {
      PhaseTimer timer(t.pressure);
      vSolvePressureStep(run);  // pressure on the filled region, relaxed iteration
    }
    {
      PhaseTimer timer(t.temperature);
      if (!thermoset) {
        vSolveGapTemperature(run);  // temperature across the gap, frozen layers
      } else {
        vThermosetHeatCure(run);  // temperature and cure, coupled
      }
    }
    {
      PhaseTimer timer(t.transport);
      if (!thermoset && p.twoMaterial == 1 && st.secondMaterialActive == 1) vSecondMaterialTransport(run);
      const int unfilled = st.unfilledNodeCount;
      if (p.fibreFilled == 1 && unfilled > 0) vFibreOrientation(run);  // while the front moves
      if (p.residualStress == 1 && unfilled == 0) vResidualStressStep(run);  // once filled
    }
    {
      PhaseTimer timer(t.endOfStep);
      if (!thermoset) {
        vEndOfStepThermoplastic(run);  // counters, results, end of filling, packing
      } else {
        vEndOfStepThermoset(run);  // counters, results, end by conversion or time
      }
    }
    vWritePhaseTimes(t);  // the figures so far, for a benchmark that cuts a long run short
    // A filled thermoplastic packs until the total packing time; otherwise the run goes on
    // until the end-of-step control makes the unfilled count negative.
    const int u = st.unfilledNodeCount;
    const bool goOn = (!thermoset && u == 0) ? st.packingTime < p.totalPackingTime : u >= 0;
    if (!goOn) break;
  }
}

void vEndOfRun(FillRun& run) {
  RunSettings& s = run.settings;
  vDeleteFile(s.staleFlowTempPath);
  vDeleteFile(s.staleSnapshotTempPath);
  vDeleteFile(s.nodeHistoryWorkPath);
  vWriteEndOfRun(run);
}
