#pragma once
// The state of one filling run: every record the stages read and fill. Stage functions
// take it as their first parameter, so tests can build independent runs side by side.
#include "compute_parameters.h"
#include "labelled_input.h"
#include "material_data.h"
#include "material_records.h"
#include "platform.h"
#include "process_conditions.h"
#include "run_settings.h"

struct FillRun {
  Platform platform = makeSystemPlatform();
  RunSettings settings;
  LabelledInput labels;  // label and unit tables, loaded at the first settings item
  ComputeParameters compute;
  ProcessConditions process;
  MaterialData material;
  FillerProperties filler;
};
