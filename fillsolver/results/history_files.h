#pragma once
// The two history files of the filling solver, in the results-file grammar:
//
//   node history ".PX2" (".PX1")  the pressure (MPa) and bulk temperature (°C, K - 273.15) of
//                                 every node at each sample time: block "[Time_Data]" (item
//                                 11000), then "[Fhld_Pnode_XYData]" (12001) and
//                                 "[Fhld_Tnode_XYData]" (12002), one row per node with one
//                                 "%7.3lf" column per sample, oldest first
//   work copy ".DP2" (".DP1")     the same three blocks without head, names and "[EOF]": a text
//                                 column cannot be appended in place, so each sample rewrites
//                                 ".PX2" from the work copy and renews the copy from the new
//                                 file; every value therefore keeps three decimals
//   global history ".GX2" (".GX1") time, inlet pressure (MPa), flow rate (cm³/s), clamp force
//                                 X, Y, Z (tonne) of every recorded step, block
//                                 "[Fhld_Globl_XYData]" (items 11000-11005)
//
// The file written at the first sample has forms of its own (other spacings, the shell title
// spelt "varible", a single time row at 0.000, node rows "%6d   %7.3lf", and neither "[EOF]"
// nor empty lines after the two node blocks); the front end reads it in that form.
//
// Call points (the end-of-step controls): vWriteNodeHistories at the first filling step, at
// every node-history sample while filling and packing, and at the end of filling;
// vWriteGlobalHistory from the filling-results writer (every 10 % snapshot and the end of
// filling) and the packing-results writer (end of packing). The run's main deletes ".DP2" at
// the end of the run.
#include "run/fill_run.h"

// Adds one sample at the current analysis time to ".PX2" and ".DP2" and advances
// historySampleCount. The samples cover the nodes of the part (modelNodeCount; the active
// node count before the set-up has given it), never the common injection node. Bulk temperatures of 273 K or less (not computed) are first replaced by
// the mould temperature in the node array itself. The work copy is read as outside input:
// a copy that is missing, short or inconsistent with the sample count and node count stops
// the run with a message naming it (".PX2" is left as it was); a file that cannot be written
// stops the run as every other result file does.
void vWriteNodeHistories(FillRun& run);

// Rewrites ".GX2" whole. The per-step entry with the index stepCount is recorded by the
// following step, so the file holds the recorded entries 1 .. stepCount - 1 (none before the
// first step has been recorded), with Glength and Npen equal to that row count.
void vWriteGlobalHistory(FillRun& run);
