// Run control of the channel network solver: command line, file names, report head, the
// stages and the end of the run.
#include "command_line.h"
#include "platform.h"
#include "pipe_stages.h"
#include "run_frame.h"

namespace {

void vBuildPipeFileNames(PipeNetwork& net) {
  net.files.reportPath = net.baseName + ".PID2";
  net.files.level100ToReport = true;  // no log-message file: level 100 goes into the report
  net.pipeResultsPath = net.baseName + ".PI2";
  net.channelGeometryPath = net.baseName + ".CG2";
  net.processPath = net.baseName + ".PRC";
}

void vEndPipeRun(PipeNetwork& net) {
  MessageFiles& m = net.files;
  vLogMessage(m, 1, "\n **   CPU Time   **  : %.2lf sec\n", dRunSeconds(net.platform, net.startClock));
  vLogMessage(m, 1, "\n ** Output Files **  :\n");
  vLogMessage(m, 1, " Provided - %s\n", net.pipeResultsPath.c_str());
  vLogMessage(m, 1, " Recorded - %s\n", m.reportPath.c_str());
  vWriteRunClosing(m, "###   Line PIPE V2016 Analysis is Completed       ###\n");
}

}  // namespace

void vWritePipeReportHead(PipeNetwork& net) {
  MessageFiles& m = net.files;
  vWriteBanner(m, "  Cooling-channel network analysis: coolant flow and pressure drop per manifold");
  // The banner is for the console: the report starts anew with its HTML head.
  vOpenMessageFile(m, FileOpenKind::New);
  vCloseMessageFile(m);
  vWriteHtmlHead(m);
  vWriteReportTitle(m,
                    {"PIPE/R-Ivuru", " " + std::string(69, '-'), " ** PIPE/Varid3U Report/Record File **",
                     "\n# PIPE ANALYSIS #\n"},
                    net.baseName);
}

int iPipeMain(PipeNetwork& net, const std::vector<std::string>& words) {
  CommandLine cl = parseCommandLine(words);
  if (!cl.hasBaseMarker) {
    // Without "1@" every job file would be a bare extension in the current folder.
    std::fprintf(net.files.console, "Usage: pipe <base path words> 1@ [-cpu n]\n");
    std::fflush(net.files.console);
    return 1;
  }
  net.baseName = cl.baseName;
  net.cpuRequest = cl.cpuRequest;
  vBuildPipeFileNames(net);
  net.startClock = net.platform.clockMs();
  return iRunStages(net.files, net.platform, [&] {
    vWritePipeReportHead(net);
    // The cooling solver takes a ".PI2" as this run's flows: the previous run's file goes
    // before anything can fail, so a stopped run leaves none.
    vDeleteFile(net.pipeResultsPath);
    vReadPipeInput(net);
    vLogMessage(net.files, 1, " # System machine information - Number of processor= %3d\n\n", iProcessorCount());
    vLogMessage(net.files, 0, "\n # Line PIPE V2016 analysis is beginning ......\n");
    vSolveManifolds(net);
    vWritePipeResults(net);
    vEndPipeRun(net);
  });
}
