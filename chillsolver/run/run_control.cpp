/*
 * Drives a cooling run from the command-line words to the exit status. iChillsolverMain parses the
 * words, names the files, starts the clock and hands the stages to iRunStages: report head,
 * reading, data check, analysis, closing lines. All stages share one CoolModel, and each relies on
 * what earlier ones left in it, so their order is fixed. The variant in the model selects file
 * suffixes and report texts.
 */
#include "run/run_control.h"

#include "check/data_check.h"
#include "check/mould_system_input.h"
#include "command_line.h"
#include "input/working_files.h"
#include "run/cool_cycle_gather.h"
#include "run_frame.h"

void vBuildCoolFileNames(CoolModel& m, const std::string& base, const std::string& install) {
  CoolFileNames& n = m.names;
  // The variant's digit keeps the two builds' files apart: base "job" gives "job.CR2" for the
  // shell build and "job.CR1" for the surface build, while ".PRC", ".CPU" and ".MAL" carry no
  // digit.
  const std::string d(1, m.variant.suffixDigit);
  n.basePath = base;
  n.installDirectory = install;
  m.files.reportPath = base + ".CD" + d;
  m.files.logMessagePath = base + ".CLG" + d;
  n.processPath = base + ".PRC";
  n.computePath = base + ".CPU";
  n.materialPath = base + ".MAL";
  n.partGeometryPath = base + ".PG" + d;
  n.channelGeometryPath = base + ".CG" + d;
  n.coolingSurfacePath = base + ".CS" + d;
  n.mouldGeometryPath = base + ".MG" + d;
  n.shellCachePath = base + ".3DS";
  n.modelPrepOutputPath = base + ".TKS";
  n.mouldHistoryPath = base + ".CX" + d;
  n.coolResultsPath = base + ".CR" + d;
  n.wallTemperaturePath = base + ".WL" + d;
  n.partTemperaturePath = base + ".CT" + d;
  n.flowResultsPath = base + ".FT" + d;
  n.pipeResultsPath = base + ".PI" + d;
  // The install directory is joined without a separator, so it has to end with one already.
  m.labels.labelTablePath = install + "Standard/String.STD";
  m.labels.unitTablePath = install + "Standard/Unit.STD";
  n.defaultComputePath = install + "Standard/File.CPU";
  n.modelPrepDirectory = install + "Software/R-Ivuru/modelprep";
}

void vWriteCoolReportHead(CoolModel& m) {
  MessageFiles& f = m.files;
  vWriteBanner(f);
  // The banner is for the console: report and log-message file start anew after it.
  vStartRunFiles(f);
  vWriteHtmlHead(f);
  const std::string title = std::string(" ** ") + m.variant.modelWord + " COOL Report/Record File **";
  ReportTitle head{m.variant.releaseName, std::string(50, '~'), title.c_str(), "\n# COOL ANALYSIS #\n"};
  // The callback captures the model by reference and sets the thread count as well as printing it.
  head.afterReleaseLine = [&] {
    vLogMessage(f, 1, " # System machine information - Number of processor= %3d\n\n", iProcessorCount());
    const int maximum = iMaxThreadCount();
    vLogMessage(f, 1, " # Maximum number of treads of the run-time system= %3d\n\n", maximum);
    // A negative request counts as 0. The result has to be stored before the analysis stage,
    // because coolCycleModel copies it into the view.
    m.threadCount = iRunThreadCount(m.cpuRequest < 0 ? 0 : m.cpuRequest, maximum);
    vLogMessage(f, 1, " # Number of processor available of running process= %3d\n\n", m.threadCount);
  };
  vWriteReportTitle(f, head, m.names.basePath);
}

void vCoolAnalysis(CoolModel& m) {
  // The view is stored in the model first, since the solver call below works on it and its results
  // remain there after the run.
  m.cycle = coolCycleModel(m);
  MouldSystemInput mould = mouldSystemInput(m);
  const QuadratureTables tables =
      vSetQuadratureTables(m.compute.lineQuadraturePoints, m.compute.triangleQuadraturePoints);
  // This is the overload that takes the prepared view, mould system and quadrature tables, not a
  // recursive call.
  m.analysis = vCoolAnalysis(m.cycle, mould, tables, coolAnalysisSettings(m), m.files);
}

void vWriteCoolRunEnd(CoolModel& m) {
  MessageFiles& f = m.files;
  vLogMessage(f, 1, "\n ** CPU Time     **  : %.2lf sec\n", dRunSeconds(m.platform, m.startClock));
  // The variant's text serves as the format string, so it must hold exactly one "%s" for the
  // report path.
  vLogMessage(f, 1, m.variant.reportNameLine, f.reportPath.c_str());
  vWriteRunClosing(f, m.variant.completionBanner);
}

int iChillsolverMain(CoolModel& m, const std::vector<std::string>& words, void (*analysis)(CoolModel&)) {
  const CommandLine cl = parseCommandLine(words);
  if (!cl.hasBaseMarker) {
    // Without "1@" every job file would be a bare extension in the current folder.
    std::fprintf(m.files.console, "Usage: %s <base path words> 1@ <install directory> 2@ [-cpu n]\n",
                 m.variant.programName);
    std::fflush(m.files.console);
    return 1;
  }
  m.cpuRequest = cl.cpuRequest;
  vBuildCoolFileNames(m, cl.baseName, cl.installDirectory);
  // Taken before the stages start, so the time printed at the end covers reading and checking as
  // well as the analysis.
  m.startClock = m.platform.clockMs();
  return iRunStages(m.files, m.platform, [&] {
    vWriteCoolReportHead(m);
    vReadWorkingFiles(m);
    vCheckCoolDataStructure(m);
    // A null pointer selects the shell build's analysis; the surface build passes its own, which
    // then has to fill whatever it needs in the model itself.
    if (analysis) analysis(m);
    else vCoolAnalysis(m);
    vWriteCoolRunEnd(m);
  });
}
