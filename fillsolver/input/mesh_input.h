#pragma once
// The part's mesh and gates: the part-geometry and boundary-condition files, the head of the
// gate-flow file, the model summary of the report, the gate numbering and the mould-wall
// temperatures of a cooling run.
#include "run/fill_run.h"

// Reads the part-geometry file (title block, header, element and node records) through the
// suite's part-geometry reader, sizes the model arrays, reads the gates and gate-monitor nodes
// of the boundary-condition file and writes the head of the gate-flow file when monitor nodes
// are given. Bad counts, header counts beyond the records the file can hold (before anything
// is sized), unreadable gate records, node numbers outside the part and gate windows that
// leave part of the fill uncovered stop the run; discontinuous numbering is collected and
// stops it after the gates are read. A record that is missing or cannot be read (a number
// beyond the int range or not finite among them) is discontinuous: D4006/D4007 for elements,
// D4009 for nodes.
void vReadGeometryData(FillRun& run);

// The node, gate and element counts and the two factors of the part-geometry header.
void vPrintModelSummary(FillRun& run);

// Gives every inlet node (boundary code above 1), in node order, the next gate number.
void vNumberGateNodes(FillRun& run);

// Element wall temperatures from the mould-wall temperature file of a cooling run for the
// same mesh, or the mould temperature (no file, a file that does not match, a thermoset);
// then the mean wall temperature of the elements at the gates.
void vReadMoldWallTemperature(FillRun& run);

// True when each of the element's nodes (two for a line element, else three) lies in
// 1..nodeLimit.
bool bElementNodesInRange(const MeshModel& mesh, int element, int nodeLimit);
