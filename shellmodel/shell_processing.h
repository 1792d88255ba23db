#pragma once
// Shell-model processing: turns the outer-skin triangles of a shell model into an analysable
// equivalent gap (thickness from the model-processing program, pairing, connectors), and
// keeps the processed model in the shell-model cache (".3DS") for later runs on the mesh.
#include <vector>

#include "run/fill_run.h"
#include "model_prep.h"

// What the model processing takes from a model-processing output file (".TKS") it finds.
enum class ModelPrepOutput {
  Present,   // any file: modelprep is started only when there is none
  Matching,  // a file of one record per element, numbered by position; else modelprep first
  Renew,     // none: the mesh changed since the file was written, modelprep runs first
};

// Reads the cache when it matches the mesh, else processes the model afresh and writes a new
// cache; then the gate-region connectors and the thickness floor. May append connector
// elements (activeElementCount grows). A cache of another mesh (counts, a node or a part
// element differ) makes modelprep run again whatever ".TKS" lies beside it.
void vShellModelProcessing(FillRun& run);
// The fresh processing: modelprep output and passes, thickness bounds, the connector
// filter, and the cache write (a cache that cannot be written is skipped). The cache holds
// the part walls before the geometry file's thickness correction (shell_model_cache.h).
void vProcessShellModel(FillRun& run, ModelPrepOutput use = ModelPrepOutput::Matching);
// Lengths of the connectors behind the part elements, then the filter that keeps those of a
// plausible length against the local wall, the mean connector and the part; the kept ones
// close up behind the part elements and state.activeElementCount shrinks to match.
void vFilterConnectors(FillRun& run);
// The ".TKS" input (modelprep started when needed), the thickness passes and the pairing.
void vRunModelPrep(FillRun& run, ModelPrepOutput use = ModelPrepOutput::Matching);

// The records of the model-processing output ".TKS", at most `expected`, as `use` allows
// (with Matching: `expected` records, each numbered by its position). A file still missing
// after modelprep ran (D1026), or holding fewer than `required` complete records numbered
// in order (D1027), stops the run with status 1.
std::vector<ModelPrepRecord> modelPrepRecords(FillRun& run, int expected, ModelPrepOutput use, int required);
// The paired element of a record: a number outside 1..partElementCount means no pair (0).
int iPairedElementOf(const ModelPrepRecord& record, int partElementCount);
