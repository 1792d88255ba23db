#pragma once
// The filling run's side of the shell-model processing (shellmodel/): the run's mesh copied
// into a ShellModel, the processing under the filling rules, and what the run reads of the
// result copied back into the mesh model. The element room is that of the run's arrays
// (3E + 1 entries): a connector past it stops the run.
//
// The processing and each of its passes have an entry on the run, for the set-up and for the
// tests of the passes on filling models.
#include "element_pairing.h"
#include "run/fill_run.h"
#include "shell_model.h"
#include "shell_processing.h"
#include "thickness_passes.h"

using shellmodel::ModelPrepOutput;
using shellmodel::ShellJob;
using shellmodel::ShellModel;

// Which element count of the run the processed count goes to: the set-up's active count, the
// mesh's count behind which the pairing appends, or both.
enum class ShellCounts { Active, Mesh, Both };

// The run's model as the processing reads it, with the elements 1..elementCount.
ShellModel shellModelOf(const FillRun& run, int elementCount);
// The run's message files, platform, job files and the filling rules.
ShellJob shellJobOf(FillRun& run);
// Copies the processed model back: element and node arrays, factors, the typical thickness,
// and the element count to the run's count(s) that `counts` names.
void vTakeShellModel(FillRun& run, ShellModel& model, ShellCounts counts);

void vShellModelProcessing(FillRun& run);
void vProcessShellModel(FillRun& run, ModelPrepOutput use = ModelPrepOutput::Matching);
void vRunModelPrep(FillRun& run, ModelPrepOutput use = ModelPrepOutput::Matching);
void vFilterConnectors(FillRun& run);
// The opposite map read again from ".TKS", then the gate-region connectors.
void vGateRegionProcessing(FillRun& run);
// Appends a connector behind `count` (which it raises) and returns its element number.
int iAppendConnector(FillRun& run, int& count, int node1, int node2, int type);

void vBuildElementNeighbours(FillRun& run);
void vFillMissingThickness(FillRun& run);
void vCorrectThickElements(FillRun& run);
void vCorrectThicknessOutliers(FillRun& run);
void vLimitThicknessRange(FillRun& run);
void vCheckPairAlignment(FillRun& run);
void vPairOppositeElements(FillRun& run);
int vPointInTriangleBox(const FillRun& run, int g, double x, double y, double z);
