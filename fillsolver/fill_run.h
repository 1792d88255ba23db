#pragma once
// The state of one filling run: every record the stages read and fill. Stage functions
// take it as their first parameter, so tests can build independent runs side by side.
#include "compute_parameters.h"
#include "element_node_row.h"
#include "fibre_orientation_fields.h"
#include "fill_snapshot_state.h"
#include "injection_state.h"
#include "labelled_input.h"
#include "material_data.h"
#include "material_records.h"
#include "mesh_model.h"
#include "platform.h"
#include "process_conditions.h"
#include "residual_stress_fields.h"
#include "result_history.h"
#include "run_settings.h"
#include "solution_fields.h"

struct FillRun {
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
  ElementNodeRow elementRow;  // working row of one element's pressure coefficients
  ResultHistory history;
  FibreOrientationFields fibre;  // empty unless fibre orientation is computed
  ResidualStressFields stress;   // empty unless residual stress is computed
  SnapshotFileState snapshotFile;
};
