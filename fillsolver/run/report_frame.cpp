/*
 * Writes the opening and closing texts of a run's report and settles its thread count. The head
 * comes first, then the start banner before the input is read, and the end texts after the last
 * time step. HTML tags go to vLogMessage under code 2, apart from the plain lines. A missing
 * result file stops the run before the completion banner.
 */
#include "run/report_frame.h"

#include <filesystem>
#include <string>

#include "format.h"
#include "message.h"
#include "platform.h"
#include "run_frame.h"

void vWriteReportHead(FillRun& run) {
  RunSettings& s = run.settings;
  vWriteHtmlHead(s);
  const std::string program = std::string("FILLHOLD/") + run.variant.modelName;
  const std::string title = strFormat(" ** %s FILLHOLD Report/Record File **", run.variant.modelWord);
  vWriteReportTitle(s, {program.c_str(), std::string(50, '~'), title.c_str(), "\n# FLOW ANALYSIS #\n"}, s.baseName);
  vWriteBanner(s);
  vLogMessage(s, 1, "\n * System machine information :  Number of Processor= %2d\n", iProcessorCount());
  int maxThreads = iMaxThreadCount();
  vLogMessage(s, 1, " # Maximum number of treads of the run-time system= %3d\n\n", maxThreads);
  // Until here the field holds the "-cpu" request, from here on the thread count of the run, so
  // the line that reports it must come after.
  s.threadCount = iRunThreadCount(s.threadCount, maxThreads);
  vLogMessage(s, 1, " # Number of processor available of running process= %3d\n\n", s.threadCount);
  vLogMessage(s, 1, s.packOnly ? "\n* PACK Analysis ...\n" : "\n* FILLHOLD Analysis ...\n");
}

void vCheckWorkingFiles(FillRun& run) {
  RunSettings& s = run.settings;
  vLogMessage(s, 1, "\n @@@   %s FILLHOLD Analysis V2016   @@@%s\n", run.variant.modelWord,
              run.variant.startBannerTail);
  vLogMessage(s, 2, "<br>\n");
  vLogMessage(s, 0, "\n # Check if working files exist or not ......         \n");
}

// The heading is passed as an argument of "%s", not as the format, so a percent sign in it prints
// as it stands.
void vWriteInputHeading(RunSettings& s, const char* heading) {
  vLogMessage(s, 2, "<b>\n");
  vLogMessage(s, 1, "%s", heading);
  vLogMessage(s, 2, "</b>\n");
  vLogMessage(s, 2, "<br>\n");
}

void vWriteEndOfRun(FillRun& run) {
  RunSettings& s = run.settings;
  // The folder is shared with the programs the run starts (the weld-line program at the end
  // of the fill) and with the front end: a result file removed or replaced after the run
  // wrote it would leave a finished run without it.
  for (const std::string& path : run.resultFiles) {
    // With an error code the test does not throw: a path that cannot be queried gives false and
    // counts as removed, as does a folder of that name.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
      vLogMessage(s, 1, "\n !! Error !!  Result file '%s' has been removed before the end of the run\n",
                  path.c_str());
      vStopRun();
    }
  }
  vLogMessage(s, 2, "<BR>&nbsp;\n");
  const InjectionState& st = run.state;
  // Only a warning: the run still ends with its closing texts. One such step prints "1 step
  // ended", three print "3 steps ended".
  if (st.unconvergedStepCount > 0) {
    vLogMessage(s, 1,
                "\n ** Warning **  %d step%s ended at the iteration limit of %d without meeting the pressure "
                "tolerance; the first was step %d with a relative change of %.2le\n",
                st.unconvergedStepCount, st.unconvergedStepCount == 1 ? "" : "s", run.compute.maxIterations,
                st.firstUnconvergedStep, st.firstUnconvergedChange);
  }
  vLogMessage(s, 1, "\n ** CPU Time     **  : %.2lf sec\n", dRunSeconds(run.platform, s.startClock));
  vLogMessage(s, 1, " Report File - %s\n", s.reportPath.c_str());
  vWriteRunClosing(s, sCompletionBanner(run.variant, run.compute.quickFillActive));
}
