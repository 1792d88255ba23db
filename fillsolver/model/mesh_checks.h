#pragma once
// Checks of the settings, the material and the mesh before the analysis. The shell build runs
// the material-group and factor checks and the aspect-ratio count; the surface build runs all
// four checks and stops after the isolated-node check when any input error was collected.
#include <cstdio>
#include <vector>

#include "run/fill_run.h"

// Settings, material and mesh counts; every failed test is reported, then the run stops when
// any input error was collected.
void vCheckDataStructure(FillRun& run);

// The material groups that the file marks absent (count -1): skin D3001-D3005 and, when two
// materials are injected, core D3009-D3013; each is flagged. Part of the data check, and the
// shell build's own check of the material before the model is processed.
void vCheckMaterialGroups(FillRun& run);

// The process-condition share of vCheckDataStructure (D2001 to D2017): the control modes, limits
// and profile points. The holding and total packing times (D2013, D2017) are tested only with
// `holdingTests`: the shell build runs the other tests on every job and these two only when
// packing is requested, since a shell job without packing has holding and packing times of 0.
void vCheckProcessConditions(FillRun& run, bool holdingTests = true);

// The factors of the part-geometry header must be above 0 (D4004, D4005; flagged): every
// thickness and coordinate is scaled by them and divided by them when written back. Part of
// vCheckDataStructure; the shell build runs it on its own.
void vCheckPartFactors(FillRun& run);

// A wall (or runner diameter) thicker than the part is large, the largest side of the box
// around its nodes, is flagged: no part has one, and a melt front would take for ever to fill
// such a node. Part of vCheckDataStructure; the shell build runs it on its own.
void vCheckElementThickness(FillRun& run);

// Duplicated elements (with the repair dialogue, whose answer is read from `answers`),
// coincident nodes, element nodes that are no part node and nodes that no element uses.
void vCheckElementOverlap(FillRun& run, FILE* answers = stdin);

// Asks whether to remove the duplicated elements; answer 0 (or no number) ends the run at
// once with status 1 and leaves the part-geometry file as it is. Otherwise keeps the first
// of every set of duplicates and rewrites the part-geometry file.
void vCorrectElementOverlap(FillRun& run, FILE* answers = stdin);

// Counts of badly shaped triangles and of short thick runners; stores meanEdgeLength.
void vCheckAspectRatio(FillRun& run);

// Nodes that no gate can reach through the elements.
void vCheckIsolatedNode(FillRun& run);

// Flags every node of elements 1..elements that is not a node 1..nodes (D4012); returns the
// marks of the nodes used, entries 1..nodes.
std::vector<char> markElementNodes(FillRun& run, int elements, int nodes);

// Writes the part-geometry file from the model (title, header, elements, nodes) in the
// layout it is read in; the file is replaced only once it is written completely.
void vWriteGeometryFile(FillRun& run);
