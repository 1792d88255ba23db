#pragma once
// What the settings readers of the input stage share.
#include "run/fill_run.h"
#include "labelled_input.h"
#include "message.h"

// The run's label and unit tables, pointed at the install directory on first use.
inline LabelledInput& labelledInput(FillRun& run) {
  if (!run.labels.loaded) {
    run.labels.labelTablePath = run.settings.labelTablePath;
    run.labels.unitTablePath = run.settings.unitTablePath;
  }
  return run.labels;
}

// The bold heading of a settings block: on the console and in the report.
inline void vWriteInputHeading(RunSettings& s, const char* heading) {
  vLogMessage(s, 2, "<b>\n");
  vLogMessage(s, 1, "%s", heading);
  vLogMessage(s, 2, "</b>\n");
  vLogMessage(s, 2, "<br>\n");
}

// A required input gets this many attempts, this far apart, before its "not found" error: the
// front end may still be writing it when the solver starts.
inline constexpr int kInputOpenAttempts = 10;
inline constexpr int kInputOpenIntervalMs = 1000;
