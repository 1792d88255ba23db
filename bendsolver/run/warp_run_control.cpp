/*
 * Drives one warpage run from the command line to the closing lines, with a single WarpModel
 * carrying the state between stages. The program entry copies the variant into the model; the main
 * function then splits the words into base path, install directory and thread request, and hands
 * the ordered stages to iRunStages as one lambda. File names come first because the report and log
 * are opened under them. Input, process results, preparation, solve and results follow, in that
 * order, since the later stages read what the earlier ones leave in the model.
 */
#include "run/warp_run_control.h"

#include <cstdio>

#include "command_line.h"
#include "input/warp_input.h"
#include "platform.h"
#include "process/process_results.h"
#include "run/warp_stages.h"
#include "run_frame.h"

namespace {

// The notice line of the console banner.
constexpr char kBannerNotice[] = "  Warpage of shell and surface models: in-mould and demoulding passes";

// The buffer sets the bound: 1023 characters and the terminator fit, and a longer name takes the
// fatal path inside vMakeFileName.
std::string sCheckedName(WarpModel& run, const std::string& name) {
  char buffer[1024];
  vMakeFileName(run.messages, buffer, name.c_str(), "vBuildWarpFileNames");
  return buffer;
}

}  // namespace

void vBuildWarpFileNames(WarpModel& run) {
  const std::string digit = run.variant.suffixDigit;
  auto job = [&](const std::string& extension) { return sCheckedName(run, run.basePath + extension); };
  // The tail is appended without a separator, so installDirectory must end in a slash, as the
  // usage line shows.
  auto install = [&](const char* tail) { return sCheckedName(run, run.installDirectory + tail); };
  run.reportFileName = job(".WD" + digit);
  run.logFileName = job(".WLG" + digit);
  run.processFileName = job(".PRC");
  run.materialFileName = job(".MAL");
  run.computeFileName = job(".CPU");
  run.boundaryFileName = job(".BC" + digit);
  run.geometryFileName = job(".PG" + digit);
  run.shellCacheFileName = run.variant.hasShellModelFiles ? job(".3DS") : std::string();
  run.modelPrepOutputFileName = run.variant.hasShellModelFiles ? job(".TKS") : std::string();
  run.warpResultsFileName = job(".WR" + digit);
  run.residualStressFileName = job(".RS" + digit);
  run.coolingTemperatureFileName = job(".CT" + digit);
  run.partTemperatureFileName = job(".PT" + digit);
  run.scratchFileName = job(".TM" + digit);
  run.staleResultFileNames.clear();
  // With digit "2" this lists .WR22 to .WR29, eight names. The list is cleared first so that a
  // second call does not double it.
  for (int k = 2; k <= 9; ++k) run.staleResultFileNames.push_back(job(".WR" + digit + std::to_string(k)));
  run.labelTablePath = install("Standard/String.STD");
  run.unitTablePath = install("Standard/Unit.STD");
  run.defaultComputeFilePath = install("Standard/File.CPU");
  run.modelPrepPath = install("Software/R-Ivuru/modelprep");
  run.modelPrepPath2 = run.modelPrepPath;
  // The message facility gets its paths only here, once the names are checked, so this function
  // has to run before the report and log are opened.
  run.messages.reportPath = run.reportFileName;
  run.messages.logMessagePath = run.logFileName;
  run.labels.labelTablePath = run.labelTablePath;
  run.labels.unitTablePath = run.unitTablePath;
}

void vWriteWarpReportHead(WarpModel& run) {
  MessageFiles& f = run.messages;
  vWriteBanner(f, kBannerNotice);
  vStartRunFiles(f);
  vWriteHtmlHead(f);
  const std::string program = std::string("WARP/") + run.variant.modelName;
  const std::string title = std::string(" ** ") + run.variant.modelWord + " WARP Report/Record File **";
  vWriteReportTitle(f, {program.c_str(), std::string(50, '~'), title.c_str(),
                        "\n# WARP ANALYSIS #\n"},
                    run.basePath);
}

void vWriteMachineLines(WarpModel& run) {
  MessageFiles& f = run.messages;
  vLogMessage(f, 1, " # System machine information - Number of processor= %3d\n\n", iProcessorCount());
  const int maximum = iMaxThreadCount();
  vLogMessage(f, 1, " # Maximum number of treads of the run-time system= %3d\n\n", maximum);
  // On entry threadCount holds the -cpu request and afterwards the count the run uses, so the
  // request must be stored before this call.
  run.threadCount = iRunThreadCount(run.threadCount, maximum);
  vLogMessage(f, 1, " # Number of processor available of running process= %3d\n\n", run.threadCount);
}

void vReadWarpProcessResults(WarpModel& run) {
  // Both flags are set before the read; setting residualStressPass afterwards would bring back an
  // in-mould pass that the read had just dropped.
  run.coolingFallback = 0;
  run.residualStressPass = 1;
  vReadProcessResults(run);  // residual stress and part temperatures; may clear residualStressPass
}

void vPrepareWarpModel(WarpModel& run) {
  // The solve view copies residualStressPass by value and takes spans over the element arrays, so
  // the process results must be final before it is built.
  vReadWarpProcessResults(run);
  vPrepareWarpSolve(run);  // fixed nodes, wedge mesh, equations and support, material constants
}

int iBendSolverMain(WarpModel& run, const std::vector<std::string>& words) {
  const CommandLine cl = parseCommandLine(words);
  // Returning before iRunStages means that a command line without the marker deletes no old
  // results and truncates no report.
  if (!cl.hasBaseMarker) {
    std::fprintf(run.messages.console, "Usage: %s <base path words> 1@ <install directory/> 2@ [-cpu n]\n",
                 run.variant.programName);
    std::fflush(run.messages.console);
    return 1;
  }
  run.basePath = cl.baseName;
  run.installDirectory = cl.installDirectory;
  run.threadCount = cl.cpuRequest;
  // These settings come before iRunStages because its first step can already raise a message, over
  // a name that is too long.
  run.messages.titleTexts = kWarpageTitleTexts;
  run.messages.warpageLevels = true;
  return iRunStages(run.messages, run.platform, [&] {
    vBuildWarpFileNames(run);
    // Numbered result files of an earlier run go first, so they are not taken for this run's
    // output if it stops early.
    for (const std::string& stale : run.staleResultFileNames) vDeleteFile(stale);
    run.startClock = run.platform.clockMs();
    vWriteWarpReportHead(run);
    MessageFiles& f = run.messages;
    vReadWarpInput(run);
    vWriteMachineLines(run);
    vLogMessage(f, 0, run.modelStyle == 1 ? "\n # Shell WARP V2016 analysis is beginning ......\n"
                                          : "\n # Surface WARP V2016 analysis is beginning ......\n");
    vLogMessage(f, 1, "\n");
    vPrepareWarpModel(run);
    vSolveWarpage(run);
    // The results view takes the displacements from run.solution and carries no scratch file name,
    // so the scratch file can go before the results are written.
    vDeleteFile(run.scratchFileName);
    vWriteWarpResults(run);
    vLogMessage(f, 2, "<BR>&nbsp;\n");
    vLogMessage(f, 1, "\n ** CPU Time     **  : %.2lf sec\n", dRunSeconds(run.platform, run.startClock));
    vLogMessage(f, 1, " Recorded - %s\n", run.reportFileName.c_str());
    vWriteRunClosing(f, run.modelStyle == 1 ? "###   Shell WARP V2016 Analysis is Completed   ###\n"
                                            : "###   Surface WARP V2016 Analysis is Completed   ###\n",
                     run.platform.readKey);
  });
}

int iBendSolverProgram(const WarpVariant& variant, int argc, char** argv) {
  WarpModel run;
  run.variant = variant;
  run.modelStyle = variant.modelStyle;
  // Skips the program name; argc must be at least 1 for this range to be valid.
  std::vector<std::string> words(argv + 1, argv + argc);
  return iBendSolverMain(run, words);
}
