#pragma once
// The settings readers of the input stage and what they share.
#include "run/fill_run.h"
#include "labelled_input.h"
#include "message.h"
#include "run/report_frame.h"
#include "settings_frame.h"

// The run's label and unit tables, pointed at the install directory on first use.
inline LabelledInput& labelledInput(FillRun& run) {
  if (!run.labels.loaded) {
    run.labels.labelTablePath = run.settings.labelTablePath;
    run.labels.unitTablePath = run.settings.unitTablePath;
  }
  return run.labels;
}

// Readers of the settings files, in the order the input stage runs them.
void vReadComputeData(FillRun& run);   // ".CPU", or the install's default compute data
void vReadProcessData(FillRun& run);   // ".PRC", the filling section with its profiles
void vReadMaterialData(FillRun& run);  // ".MAL", first and second material
// After the settings and material are read: the thermoset overrides and the QuickFill
// switches of the run.
void vSetAnalysisSwitches(FillRun& run);
