// The solid warpage solver's run, stage by stage.
#include "run/run_control.h"

#include <new>

#include "input/solid_input.h"
#include "material/solid_material.h"
#include "message.h"
#include "model/cell_faces.h"
#include "model/solid_numbering.h"
#include "platform.h"
#include "process/stress_temperature.h"
#include "results/solid_results.h"
#include "run_frame.h"
#include "solve/solid_solve.h"

namespace {

const std::string kRule(50, '~');

// Console banner, then the report and log-message files truncated (so the banner stays on
// the console), the report's HTML head and title block.
void vStartSolidRun(SolidWarpModel& run) {
  MessageFiles& f = run.files;
  run.startClock = run.platform.clockMs();
  vWriteBanner(f);
  vStartRunFiles(f);
  vWriteHtmlHead(f);
  vWriteReportTitle(f, {"WARP/R-Ivuru", kRule, " ** Solid-Shell WARP Report/Record File **",
                        "\n @@@   Shell WARP Analysis V2016   @@@    \n"},
                    run.names.basePath);
  vLogMessage(f, 1, "\n# WARP ANALYSIS #\n");
}

// The machine lines; the thread count of the parallel loops is fixed here, after the input.
void vSetThreadCount(SolidWarpModel& run) {
  MessageFiles& f = run.files;
  vLogMessage(f, 1, " # System machine information - Number of processor= %3d\n\n", iProcessorCount());
  const int maximum = iMaxThreadCount();
  vLogMessage(f, 1, " # Maximum number of treads of the run-time system= %3d\n\n", maximum);
  run.threadCount = iRunThreadCount(run.threadCount < 0 ? 0 : run.threadCount, maximum);
  vLogMessage(f, 1, " # Number of processor available of running process= %3d\n\n", run.threadCount);
}

void vEndSolidRun(SolidWarpModel& run) {
  MessageFiles& f = run.files;
  vLogMessage(f, 2, "<BR>&nbsp;\n");
  vLogMessage(f, 1, "\n ** CPU Time     **  : %.2lf sec\n", dRunSeconds(run.platform, run.startClock));
  vLogMessage(f, 1, " Recorded - %s\n", f.reportPath.c_str());
  vWriteRunClosing(f, "###  Solid WARP V2016 Analysis is Completed   ###\n");
}

}  // namespace

void vBuildSolidFileNames(SolidWarpModel& run, const CommandLine& cl) {
  SolidRunNames& n = run.names;
  n.basePath = cl.baseName;
  n.installDirectory = cl.installDirectory;
  const std::string& b = n.basePath;
  run.files.reportPath = b + ".WD2";
  run.files.logMessagePath = b + ".WLG2";
  n.computeFileName = b + ".CPU";
  n.boundaryFileName = b + ".BC2";
  n.shellMeshFileName = b + ".PG2";
  n.solidMeshFileName = b + ".PG23";
  n.processFileName = b + ".PRC";
  n.materialFileName = b + ".MAL";
  n.residualStressFileName = b + ".RS2";
  n.partTemperatureFileName = b + ".PT2";
  n.coolingTemperatureFileName = b + ".CT2";
  n.resultsFileName = b + ".WR2";
  // With "/" as the other programs build them: a backslash is part of a file name here.
  run.labels.labelTablePath = n.installDirectory + "Standard/String.STD";
  run.labels.unitTablePath = n.installDirectory + "Standard/Unit.STD";
  n.defaultComputeFilePath = n.installDirectory + "Standard/File.CPU";
}

void vReadSolidInputData(SolidWarpModel& run) {
  vReadComputeParameters(run);
  vReadSolidGeometryData(run);
  vReadProcessCondition(run);
  vReadSolidMaterialData(run);
  vLogMessage(run.files, 2, "<br>\n");
  vLogMessage(run.files, 1, "\n # ThermoPlastic warpage simulation of injection molding process... \n\n");
  vCloseMessageFile(run.files);
}

void vPreprocessSolidModel(SolidWarpModel& run) {
  run.residualStressPass = 1;  // cleared when no valid profile reaches the cells
  vBuildCellFaces(run);
  // Insert materials (numbers above the polymer count) have no tables and add no stiffness.
  for (int m = 1; m <= run.polymerMaterialCount; ++m) vCompositeProperties(run, m);
  vComputeCellVolumes(run);
  vNumberEquations(run);
  vClearSolution(run);
  vMapShellToSolid(run);
  vReadResidualStressAndTemperature(run);
  vComputeNodalAverages(run);
}

int iSolidBendMain(SolidWarpModel& run, const std::vector<std::string>& words) {
  run.files.titleTexts = kWarpageTitleTexts;
  const CommandLine cl = parseCommandLine(words);
  if (!cl.hasBaseMarker) {
    // Without "1@" every job file would be a bare extension in the current folder.
    std::fprintf(run.files.console, "Usage: solidbend <base path words> 1@ <install directory/> 2@ [-cpu n]\n");
    std::fflush(run.files.console);
    return 1;
  }
  run.threadCount = cl.cpuRequest;
  vBuildSolidFileNames(run, cl);
  return iRunStages(run.files, run.platform, [&] {
    try {
      vStartSolidRun(run);
      vReadSolidInputData(run);
      vSetThreadCount(run);
      vPreprocessSolidModel(run);
      vSolveWarpage(run);
      vWriteSolidWarpResults(run);
      vEndSolidRun(run);
    } catch (const std::bad_alloc&) {
      vLogMessage(run.files, 1, "\n !! Error !!  Not enough memory for the model lists of this mesh\n");
      vStopRun();
    }
  });
}
