/*
 * Opens the input files of a run and positions them at the section to read, ending the run when
 * that fails. Opens are repeated with pauses, and a final failure is logged before vStopRun is
 * called. Callers therefore get an open file and need no null test of their own.
 */
#include "settings_frame.h"

#include <cerrno>

#include "labelled_input.h"

FILE* pOpenRequiredInput(MessageFiles& files, const Platform& platform, const std::string& path,
                         const char* notFound, InputOpenRetry retry) {
  FILE* file = nullptr;
  if (retry == InputOpenRetry::ImmediateSecondTry) {
    for (int attempt = 0; attempt < 2 && !file; ++attempt) file = std::fopen(path.c_str(), "r");
    // After two immediate tries come up to ten more, each after a one-second pause, so a file that
    // stays absent costs about ten seconds. errno still belongs to the last fopen here; a call
    // placed in between could overwrite it and mislead the lasting-failure test.
    for (int attempt = 0; attempt < kInputOpenAttempts && !file && !bOpenFailureIsLasting(errno, "r"); ++attempt) {
      platform.sleepMs(kInputOpenIntervalMs);
      file = std::fopen(path.c_str(), "r");
    }
  } else {
    file = pOpenWithRetry(platform, path, "r", kInputOpenAttempts, kInputOpenIntervalMs);
  }
  if (!file) {
    vLogMessage(files, 1, "%s", notFound);
    vStopRun();
  }
  return file;
}

void vWriteInputHeading(MessageFiles& files, const char* heading) {
  vLogMessage(files, 2, "<b>\n");
  vLogMessage(files, 1, "%s", heading);
  vLogMessage(files, 2, "</b>\n");
  vLogMessage(files, 2, "<br>\n");
}

FILE* pOpenComputeData(MessageFiles& files, const Platform& platform, const std::string& jobPath,
                       const std::string& defaultPath, std::string& usedPath) {
  // Set before the open and changed with the fallback, so it names the last path tried.
  usedPath = jobPath;
  FILE* file = pOpenWithRetry(platform, jobPath, "r", kInputOpenAttempts, kInputOpenIntervalMs);
  if (!file) {
    // The install's default settings stand in for a job without its own file.
    usedPath = defaultPath;
    file = pOpenWithRetry(platform, defaultPath, "r", kInputOpenAttempts, kInputOpenIntervalMs);
  }
  if (!file) {
    vLogMessage(files, 1, "\n !! Error !!  Compute-data file '%s' not found, nor the default '%s'\n", jobPath.c_str(),
                defaultPath.c_str());
    vStopRun();
  }
  return file;
}

void vFindSection(MessageFiles& files, FILE* file, const char* section, const std::string& fileDescription) {
  if (!bFindSectionLine(file, section)) {
    vLogMessage(files, 1, "\n !! Error !!  Section %s not found in %s\n", section, fileDescription.c_str());
    vStopRun();
  }
}
