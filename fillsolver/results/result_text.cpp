#include "results/result_text.h"

#include <cstdio>

#include "message.h"
#include "platform.h"

void vResultFileStop(FillRun& run, const std::string& path) {
  vLogMessage(run.settings, 1, "\n !! Error !!  Result file '%s' cannot be written\n", path.c_str());
  vStopRun();
}

void vWriteResultText(FillRun& run, const std::string& path, const char* mode, const std::string& text) {
  // A rewritten file is written whole beside its place and renamed over it, so the front end,
  // which reads it while the run goes on, finds the previous snapshot or the new one, never an
  // empty or cut file; an added block is appended. The pause for the reader follows the write.
  const bool rewritten = mode[0] == 'w';
  const std::string target = rewritten ? path + ".part" : path;
  FILE* f = pOpenWithRetry(run.platform, target, mode, kResultOpenAttempts, kResultOpenPauseMs);
  if (!f) vResultFileStop(run, path);
  bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  written = std::fclose(f) == 0 && written;
  if (rewritten) {
    written = written && std::rename(target.c_str(), path.c_str()) == 0;
    if (!written) vDeleteFile(target);
  }
  if (written) run.platform.sleepMs(kResultOpenPauseMs);
  vResultFileWritten(run, written, path);
}

void vResultFileWritten(FillRun& run, bool written, const std::string& path) {
  if (!written) vResultFileStop(run, path);
  run.resultFiles.insert(path);
}
