#include "results/result_text.h"

#include <cstdio>

#include "message.h"
#include "platform.h"

void vResultFileStop(FillRun& run, const std::string& path) {
  vLogMessage(run.settings, 1, "\n !! Error !!  Result file '%s' cannot be written\n", path.c_str());
  vStopRun();
}

void vWriteResultText(FillRun& run, const std::string& path, const char* mode, const std::string& text) {
  FILE* f = pOpenWithRetry(run.platform, path, mode, kResultOpenAttempts, kResultOpenPauseMs);
  if (!f) vResultFileStop(run, path);
  run.platform.sleepMs(kResultOpenPauseMs);
  bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  written = std::fclose(f) == 0 && written;
  // A rewritten file that is only partly there would be read as a whole one.
  if (!written && mode[0] == 'w') vDeleteFile(path);
  vResultFileWritten(run, written, path);
}

void vResultFileWritten(FillRun& run, bool written, const std::string& path) {
  if (!written) vResultFileStop(run, path);
  run.resultFiles.insert(path);
}
