#pragma once
// Pairing of the two skins of a shell model and the connectors across the wall. Every skin
// triangle knows its opposite triangle (pairedElement, from modelprep); the melt flows in
// the gap between them, so nearby nodes of paired triangles are joined by two-node connector
// elements (node3 0, thickness 0): type -1 from the corner passes and the gate regions, -2
// from the plain pass. The pressure solution then sees one connected gap.
#include "shell_model.h"

namespace shellmodel {

// cornerNode[i] = 1 where the skin folds: some triangle at the node makes |cos| <= 0.8 with
// the first triangle (in element order) at it.
void vMarkCornerNodes(ShellModel& m);

// 1 when (x, y, z) lies in the bounding box of triangle g, widened by 1e-5 around node 1's
// coordinate and by 1e-4 on every side (so a flat triangle still has a box), else 0.
int vPointInTriangleBox(const ShellModel& m, int g, double x, double y, double z);

// Repairs poorly aligned pairs: a triangle whose partner makes |cos| < 0.7 with it takes the
// one triangle that chose it as partner, when exactly one did.
void vCheckPairAlignment(ShellModel& m);

// The corner, corner-to-edge and plain passes that join the nodes of paired triangles;
// connectors are appended behind elementCount.
void vPairOppositeElements(ShellModel& m, ShellJob& job);

// Joins each gate-region node to the nearest node across the wall (within 6 x the mean
// triangle thickness) by a type -1 connector marked in gateRegionLink, with the pairs as
// they stand (vReadOppositeMap gives them). Connectors are appended behind elementCount.
void vGateRegionConnectors(ShellModel& m, ShellJob& job);

// Appends a two-node element (node3 0, thickness 0) of the given type behind elementCount,
// which it raises; returns the new element number. Under ElementRoom::Fixed a connector past
// elementRoom stops the run with a message, so nothing is written past the program's arrays;
// under ElementRoom::Grow the arrays grow.
int iAppendConnector(ShellModel& m, ShellJob& job, int node1, int node2, int type);

}  // namespace shellmodel
