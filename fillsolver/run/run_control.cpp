#include "run/run_control.h"

#include <cmath>
#include <string>

#include "model/analysis_setup.h"
#include "command_line.h"
#include "results/fill_snapshot.h"
#include "material/material_models.h"
#include "model/mesh_checks.h"
#include "model/mesh_graph.h"
#include "input/mesh_input.h"
#include "message.h"
#include "model/model_allocation.h"
#include "platform.h"
#include "run/variant.h"

namespace {

const std::string kTildeLine(50, '~');

void vStartRun(FillRun& run) {
  RunSettings& s = run.settings;
  vDeleteFile(s.staleWeldLinePath);
  vDeleteFile(s.staleAirTrapPath);
  s.startClock = run.platform.clockMs();
  if (s.packOnly == 0) {
    vOpenMessageFile(s, FileOpenKind::New);
    vCloseMessageFile(s);
    vOpenLogMessageFile(s, FileOpenKind::New);
    vCloseLogMessageFile(s);
  } else {
    // A packing run keeps the report of the filling run and appends its own head to it.
    vOpenLogMessageFile(s, FileOpenKind::Added);
    vCloseLogMessageFile(s);
  }
}

}  // namespace

void vWriteReportHead(FillRun& run) {
  RunSettings& s = run.settings;
  vLogMessage(s, 2, "<HTML>\n");
  vLogMessage(s, 2, "<HEAD>\n");
  vLogMessage(s, 2, "<font face= 'Arial'> \n");
  vLogMessage(s, 2, "<font size= '1.5'> \n");
  vLogMessage(s, 2, "</HEAD>\n");
  std::string released = sFileModificationTime(sExecutablePath());
  vLogMessage(s, 1, "\n @@ Software Released Time: FILLHOLD/%s  %s @@\n\n", run.variant.modelName,
              released.c_str());
  vLogMessage(s, 1, "%s\n", kTildeLine.c_str());
  vLogMessage(s, 1, " ** %s FILLHOLD Report/Record File **\n\n", run.variant.modelWord);
  vLogMessage(s, 2, "<BR>&nbsp;\n");
  vLogMessage(s, 1, " Date/time : %s\n", sLocalDateTime().c_str());
  vLogMessage(s, 1, " File path : %s\n", s.baseName.c_str());
  vLogMessage(s, 1, " Software type : x64\n");
  vLogMessage(s, 1, "%s\n", kTildeLine.c_str());
  vLogMessage(s, 1, "\n# FLOW ANALYSIS #\n");
  vLogMessage(s, 1, "%s\n", kTildeLine.c_str());
  vLogMessage(s, 1, "  Brevane Injection Molding Simulation     \n");
  vLogMessage(s, 1, "%s\n", std::string(77, ' ').c_str());
  vLogMessage(s, 1, "%s\n", kTildeLine.c_str());
  vLogMessage(s, 1, "\n * System machine information :  Number of Processor= %2d\n", iProcessorCount());
  int maxThreads = iMaxThreadCount();
  vLogMessage(s, 1, " # Maximum number of treads of the run-time system= %3d\n\n", maxThreads);
  if (s.threadCount == 0 || s.threadCount > maxThreads) s.threadCount = maxThreads;
  vLogMessage(s, 1, " # Number of processor available of running process= %3d\n\n", s.threadCount);
  vLogMessage(s, 1, s.packOnly ? "\n* PACK Analysis ...\n" : "\n* FILLHOLD Analysis ...\n");
}

void vCheckWorkingFiles(FillRun& run) {
  RunSettings& s = run.settings;
  vLogMessage(s, 1, "\n @@@   %s FILLHOLD Analysis V2016   @@@    \n", run.variant.modelWord);
  vLogMessage(s, 2, "<br>\n");
  vLogMessage(s, 0, "\n # Check if working files exist or not ......         \n");
}

void vReadInputData(FillRun& run) {
  run.settings.modelStyle = run.variant.modelStyle;
  vCheckWorkingFiles(run);
  vReadComputeData(run);
  vReadProcessData(run);
  vReadMaterialData(run);
  vSetAnalysisSwitches(run);
  vReadGeometryData(run);
  vAllocateFieldArrays(run);
  vAllocateThermosetArrays(run);
}

void vSetAnalysisSwitches(FillRun& run) {
  ComputeParameters& c = run.compute;
  if (run.material.materialKind == 2) {
    // A thermoset fills as one material without QuickFill or fibres, on its own relaxation.
    c.temperatureRelaxation = 0.8;
    c.quickFill = 0;
    c.quickFillActive = 0;
    run.process.twoMaterial = 0;
    c.temperatureTolerance = 0.1;
    run.process.fibreFilled = 0;
  } else if (c.quickFill == 1) {
    // The power-law index of the material itself, not its QuickFill Newtonian form.
    double consistency = 0.0;
    vViscosityParameters(run.material, 1, 473.0, run.material.viscosityModel[1], 0, 0.0, consistency,
                         c.quickFillPowerLawIndex);
  }
  c.zeroShearFluidity = 0;
  if (c.quickFill == 1) {
    c.pressureRelaxation = 0.8;
    c.zeroShearFluidity = 1;
    c.quickFillActive = 1;
    c.relaxationCap = 1.0;
  }
}

void vCheckAndSetup(FillRun& run) {
  run.history.historySampleCount = 0;
  run.history.snapshotCount = 0;
  const bool surface = run.settings.modelStyle == 0;
  if (surface) {
    vCheckDataStructure(run);
    vCheckElementOverlap(run);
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

void vRunTimeSteps(FillRun&) {}

void vEndOfRun(FillRun& run) {
  RunSettings& s = run.settings;
  vDeleteFile(s.staleFlowTempPath);
  vDeleteFile(s.staleSnapshotTempPath);
  vDeleteFile(s.nodeHistoryWorkPath);
  vLogMessage(s, 2, "<BR>&nbsp;\n");
  double seconds = std::fabs(static_cast<double>(run.platform.clockMs() - s.startClock)) * 0.001;
  vLogMessage(s, 1, "\n ** CPU Time     **  : %.2lf sec\n", seconds);
  vLogMessage(s, 1, " Report File - %s\n", s.reportPath.c_str());
  vLogMessage(s, 1, "%s\n\n", std::string(79, '_').c_str());
  if (s.modelStyle != 0) vLogMessage(s, 1, "###  Shell FILLHOLD V2016 Analysis is Completed   ###\n");
  vLogMessage(s, 0, "%s\n", std::string(29, ' ').c_str());
  vLogMessage(s, 2, "</font> \n");
  vLogMessage(s, 2, "</HTML>\n");
}

int iFillSolverMain(FillRun& run, const std::vector<std::string>& words) {
  CommandLine cl = parseCommandLine(words);
  RunSettings& s = run.settings;
  if (!cl.hasBaseMarker) {
    // Without "1@" every job file would be a bare extension in the current folder.
    std::fprintf(s.console,
                 "Usage: %s <base path words> 1@ <install directory/> 2@ [-p] [-cpu n]\n",
                 run.variant.programName);
    std::fflush(s.console);
    return 1;
  }
  s.baseName = cl.baseName;
  s.installDirectory = cl.installDirectory;
  s.packOnly = cl.packOnly;
  s.threadCount = cl.cpuRequest;
  vBuildFileNames(s, run.variant);
  try {
    vStartRun(run);
    vWriteReportHead(run);
    vReadInputData(run);
    vWriteSnapshotHeader(run);
    vCheckAndSetup(run);
    vRunTimeSteps(run);
    vEndOfRun(run);
  } catch (const RunStop& stop) {
    vCloseMessageFile(s);
    vCloseLogMessageFile(s);
    if (stop.waitForKey) run.platform.readKey();
    return stop.status;
  }
  return 0;
}

int iFillSolverProgram(const FillVariant& variant, int argc, char** argv) {
  FillRun run;
  run.variant = variant;
  std::vector<std::string> words(argv + 1, argv + argc);
  return iFillSolverMain(run, words);
}
