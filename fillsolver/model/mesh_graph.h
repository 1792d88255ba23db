#pragma once
// The mesh graph of the pressure equation and the per-element geometric coefficients:
// element areas and lengths, the linear-triangle coefficients, node-to-element lists,
// triangle edge neighbours, node adjacency (the pattern of the sparse pressure matrix),
// the centroid-to-edge distances of the QuickFill mode and the triangle gradient helpers.
// The tables live in MeshModel. Node numbers of elements may carry a sign; everything here
// uses their magnitude. Every builder is linear in the mesh size: it walks the elements
// once to count and once to fill, never all elements per node.
#include <array>
#include <vector>

#include "run/fill_run.h"

// Area or length and the six geometric coefficients K00, K11, K22, K01, K12, K02 of element
// e. Triangles: Kii = -|ai|²/d, Kij = -(ai·aj)/d with d = twice the area and ai the edge
// opposite slot i; a sliver (area / longest edge / mean edge below 0.05, a zero-area
// triangle included) takes the mean triangle area in d and is counted in tinyElementCount.
// Two-node elements: K00 = -1/L, K11 = 1/L; a link (negative type) gets L = 0.1 and
// diameter 10. A degenerate element (d or L of 0) gets zero coefficients.
void vElementGeometryCoefficients(FillRun& run, int e);

// Area and unit right-hand normal (P2 - P1) x (P3 - P2) of every triangle; a zero-area
// triangle gets a zero normal.
void vElementAreaNormal(FillRun& run);

// Row i of nodeElementList: the elements 1..activeElementCount holding node i in ascending
// element number (an element with the node in two slots is listed once); then the triangle
// edge neighbours (elementNeighbours, edgeNeighbourCount) through those lists. Each table is
// rebuilt only when the connectivity changed since it was built (vMeshConnectivityChanged or
// other active counts), so the sign marks of the filling step survive later calls.
void vNodeElementLists(FillRun& run);
// Row i of nodeAdjacency: the node itself, then the nodes of the triangles holding i
// (ascending element number, slot order, each on its first appearance), then those of the
// two-node elements of type -1 and above; adjacencyTriangleCount[i] the row length reached
// after the triangles. Built from the node-element lists.
void vNodeAdjacency(FillRun& run);

// centroidEdgeDistance[slot][e]: from the centroid to the midpoints of the two edges that
// meet at the slot's node, summed (QuickFill).
void vCentroidEdgeDistances(FillRun& run);
// The triangle edge-neighbour table of the triangles 1..activeElementCount from the
// node-element lists: for each edge (slot k to slot k + 1, slot 3 = slot 0) every other
// triangle in the list of the edge's first node contributes one entry per slot that holds
// the edge's second node (a triangle sharing two edges appears twice; a T-junction edge has
// two entries). Fills elementNeighbours (row 0 the count), edgeNeighbourCount and
// maxEdgeNeighbours.
void vTriangleEdgeNeighbours(FillRun& run);

// Gradient of the linear field with values a, b, c at the nodes in slots 0, 1, 2 of triangle
// `element`. Vectors are 1-based (x, y, z in entries 1, 2, 3).
struct TriangleGradient {
  double cx = 0.0, cy = 0.0, cz = 0.0;  // centroid
  double e11 = 0.0, e12 = 0.0, e22 = 0.0;  // metric of e1 = P1 - P3, e2 = P2 - P3
  double meanEdge = 0.0;                   // dTriangleGradientB only
  std::array<double, 4> direction{};       // unit gradient direction (0 for a constant field)
  std::array<double, 4> isoLine{};         // in-plane, perpendicular to the gradient (dTriangleGradient)
};

// Returns the gradient magnitude; 0 with a zero direction for a triangle of zero area.
double dTriangleGradient(const FillRun& run, double a, double b, double c, int element, TriangleGradient& out);
// The same gradient without the iso-line, with the mean edge length.
double dTriangleGradientB(const FillRun& run, double a, double b, double c, int element, TriangleGradient& out);

