#pragma once
// The state of one filling run: every record the stages read and fill. Stage functions
// take it as their first parameter, so tests can build independent runs side by side.
#include "input/compute_parameters.h"
#include "flow/fibre_orientation_fields.h"
#include "results/fill_snapshot_state.h"
#include "flow/injection_state.h"
#include "labelled_input.h"
#include "input/material_data.h"
#include "material_records.h"
#include "model/mesh_model.h"
#include "platform.h"
#include "input/process_conditions.h"
#include "flow/residual_stress_fields.h"
#include "results/result_history.h"
#include "run/phase_times.h"
#include "run/run_settings.h"
#include "run/variant.h"
#include "flow/solution_fields.h"

#include <set>
#include <string>

struct FillRun {
  FillVariant variant = kShellVariant;  // set by the program's main
  Platform platform = makeSystemPlatform();
  RunSettings settings;
  LabelledInput labels;  // label and unit tables, loaded at the first settings item
  ComputeParameters compute;
  ProcessConditions process;
  MaterialData material;
  FillerProperties filler;
  MeshModel mesh;
  InjectionState state;
  SolutionFields fields;
  ResultHistory history;
  FibreOrientationFields fibre;  // empty unless fibre orientation is computed
  ResidualStressFields stress;   // empty unless residual stress is computed
  SnapshotFileState snapshotFile;
  RunPhaseTimes phaseTimes;  // wall time per phase, for the benchmarks
  std::set<std::string> resultFiles;  // result files the run has written, looked for at its end
};
