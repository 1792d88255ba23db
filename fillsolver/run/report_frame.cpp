#include "run/report_frame.h"

#include <cmath>
#include <string>

#include "message.h"
#include "platform.h"

namespace {

const std::string kTildeLine(50, '~');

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

void vWriteInputHeading(RunSettings& s, const char* heading) {
  vLogMessage(s, 2, "<b>\n");
  vLogMessage(s, 1, "%s", heading);
  vLogMessage(s, 2, "</b>\n");
  vLogMessage(s, 2, "<br>\n");
}

void vWriteEndOfRun(FillRun& run) {
  RunSettings& s = run.settings;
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
