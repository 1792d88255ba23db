/*
 * Writes the shared parts of a program's report and runs its stages. The text goes through
 * vLogMessage, whose level picks the target: 0 the console, 1 console and report, 2 the report
 * alone. The HTML tags opened by the head are closed by the run closing, so the two belong around
 * everything else written. A coded stop travels as a RunStop exception from inside a stage to
 * iRunStages, which turns it into the exit status.
 */
#include "run_frame.h"

#include <cmath>

void vStartRunFiles(MessageFiles& files) {
  vOpenMessageFile(files, FileOpenKind::New);
  vCloseMessageFile(files);
  vOpenLogMessageFile(files, FileOpenKind::New);
  vCloseLogMessageFile(files);
}

void vWriteHtmlHead(MessageFiles& files) {
  vLogMessage(files, 2, "<HTML>\n");
  vLogMessage(files, 2, "<HEAD>\n");
  vLogMessage(files, 2, "<font face= 'Arial'> \n");
  vLogMessage(files, 2, "<font size= '1.5'> \n");
  vLogMessage(files, 2, "</HEAD>\n");
}

void vWriteReportTitle(MessageFiles& files, const ReportTitle& t, const std::string& basePath) {
  // The release time is the modification time of the executable file, so replacing or touching
  // that file changes the line.
  std::string released = sFileModificationTime(sExecutablePath());
  vLogMessage(files, 1, "\n @@ Software Released Time: %s  %s @@\n\n", t.program, released.c_str());
  if (t.afterReleaseLine) t.afterReleaseLine();
  vLogMessage(files, 1, "%s\n", t.rule.c_str());
  vLogMessage(files, 1, "%s\n\n", t.title);
  vLogMessage(files, 2, "<BR>&nbsp;\n");
  vLogMessage(files, 1, " Date/time : %s\n", sLocalDateTime().c_str());
  vLogMessage(files, 1, " File path : %s\n", basePath.c_str());
  vLogMessage(files, 1, " Software type : x64\n");
  vLogMessage(files, 1, "%s\n", t.rule.c_str());
  vLogMessage(files, 1, "%s", t.analysis);
}

void vWriteBanner(MessageFiles& files, const char* notice) {
  const std::string tilde(50, '~');
  vLogMessage(files, 1, "%s\n", tilde.c_str());
  vLogMessage(files, 1, "  Brevane Injection Molding Simulation     \n");
  vLogMessage(files, 1, "%s\n", std::string(77, ' ').c_str());
  if (notice) vLogMessage(files, 1, "%s\n", notice);
  vLogMessage(files, 1, "%s\n", tilde.c_str());
}

// With a maximum of 8, a request of 4 gives 4, while 0 and 12 both give 8.
int iRunThreadCount(int request, int maximum) { return request == 0 || request > maximum ? maximum : request; }

// The absolute value keeps the result from going negative; 1500 ms between the two readings gives
// 1.5.
double dRunSeconds(const Platform& platform, long long startClock) {
  return std::fabs(static_cast<double>(platform.clockMs() - startClock)) * 0.001;
}

void vWriteRunClosing(MessageFiles& files, const char* completion, const std::function<int()>& readKey) {
  vLogMessage(files, 1, "%s\n\n", std::string(79, '_').c_str());
  if (completion) vLogMessage(files, 1, "%s", completion);
  // The closing tags follow only after the key, so until then the report lacks them.
  if (readKey) readKey();
  vLogMessage(files, 0, "%s\n", std::string(29, ' ').c_str());
  vLogMessage(files, 2, "</font> \n");
  vLogMessage(files, 2, "</HTML>\n");
}

int iRunStages(MessageFiles& files, const Platform& platform, const std::function<void()>& stages) {
  try {
    stages();
  } catch (const RunStop& stop) {
    // The files are closed before the key wait, which may last indefinitely. Exceptions of other
    // types pass through uncaught.
    vCloseMessageFile(files);
    vCloseLogMessageFile(files);
    if (stop.waitForKey) platform.readKey();
    return stop.status;
  }
  return 0;
}
