#pragma once
// Shell-model processing: turns the outer-skin triangles of a shell model into an analysable
// equivalent gap (thickness from the model-processing program, pairing, connectors), and
// keeps the processed model in the shell-model cache (".3DS") for later runs on the mesh.
// One processing for every shell program, over the ShellModel record the program fills;
// where the programs differ, the ShellRules of the job decide.
#include <vector>

#include "model_prep.h"
#include "shell_model.h"

namespace shellmodel {

// What the model processing takes from a model-processing output file (".TKS") it finds.
enum class ModelPrepOutput {
  Present,   // any file: modelprep is started only when there is none
  Matching,  // a file of one record per element, numbered by position; else modelprep first
  Renew,     // none: the mesh changed since the file was written, modelprep runs first
};

// Reads the cache when it matches the mesh, else processes the model afresh and writes a new
// cache; then the opposite map from ".TKS", the gate-region connectors where the rules ask
// for them, and the thickness floor. May append connector elements (elementCount grows). A
// cache of another mesh (counts, a node or a part element differ) makes modelprep run again
// whatever ".TKS" lies beside it.
void vShellModelProcessing(ShellModel& m, ShellJob& job);
// The fresh processing: modelprep output and passes, thickness bounds, the connector
// filter, and the cache write (a cache that cannot be written is skipped). The cache holds
// the part walls before the geometry file's thickness correction (shell_model_cache.h).
void vProcessShellModel(ShellModel& m, ShellJob& job, ModelPrepOutput use = ModelPrepOutput::Matching);
// Lengths of the connectors behind the part elements, then the filter that keeps those of a
// plausible length against the local wall, the mean connector and the part; the kept ones
// close up behind the part elements and elementCount shrinks to match.
void vFilterConnectors(ShellModel& m, const ShellRules& rules);
// The ".TKS" input (modelprep started when needed), the thickness passes and the pairing.
void vRunModelPrep(ShellModel& m, ShellJob& job, ModelPrepOutput use = ModelPrepOutput::Matching);
// The opposite map of the part elements as modelprep wrote it (modelprep is started when
// ".TKS" is missing); records the file does not hold leave their pairs as they are. It
// replaces the pairs the alignment pass changed.
void vReadOppositeMap(ShellModel& m, ShellJob& job);

// The records of the model-processing output ".TKS", at most `expected`, as `use` allows
// (with Matching: `expected` records, each numbered by its position). A file still missing
// after modelprep ran (D1026), or holding fewer than `required` complete records numbered
// in order (D1027), stops the run with status 1.
std::vector<ModelPrepRecord> modelPrepRecords(ShellJob& job, int expected, ModelPrepOutput use, int required);
// The paired element of a record: a number outside 1..partElementCount means no pair (0).
int iPairedElementOf(const ModelPrepRecord& record, int partElementCount);

}  // namespace shellmodel
