#pragma once
// Solid meshes of boxes for the solid warpage job, its tests and benchmarks, written through
// the solid-mesh codec of the shared folder.
#include <string>

#include "solid_mesh_file.h"

namespace examplejob {

// A box lx x ly x lz cm from the origin, filled with nx x ny x nz hexahedra. Nodes are numbered
// x fastest, then y, then z, from 1; cells in the same order, each with its bottom face (z
// low) 0-1-2-3 counter-clockwise seen from above and its top face 4-5-6-7 over it; material 1.
// `mirrored` lists every cell's nodes in the mirror order (bottom 0-3-2-1, top 4-7-6-5), so
// its natural frame is left-handed.
SolidMesh hexahedronBox(double lx, double ly, double lz, int nx, int ny, int nz, bool mirrored = false);

// Every hexahedron of `mesh` split into six tetrahedra around its diagonal from local node 0
// to local node 6 (positively oriented when the hexahedron is); cells renumbered in order,
// each keeping its hexahedron's material. Other cells are kept as they are.
SolidMesh splitIntoTetrahedra(const SolidMesh& mesh);

// The box of the example part (4 x 2 x 0.2 cm, the region between the two large faces of its
// shell model) in hexahedra of 0.25 x 0.25 x 0.05 cm: 16 x 8 x 4 cells.
SolidMesh exampleSolidMesh();

}  // namespace examplejob

namespace examplejob {

// The example material file with its one kind also as the second (the solid warpage solver
// reads both kinds of every polymer material), then the mould steel and the coolant.
std::string solidMaterialDataText();

// The solid example job at `basePath`: the example job (shell model, settings; the material
// with its one kind also as the second) with the solid mesh of its box (".PG23"), and the filling solver's results a solid warpage run starts from
// for a part that left the mould uniform: a residual-stress profile (".RS2") of in-mould
// stress `stressDynCm2` along x and across it on every triangle (directions x, y, z), and a
// part temperature (".PT2") of `partCelsius` on every element.
void writeSolidJob(const std::string& basePath, double stressDynCm2 = 1.0e6, double partCelsius = 60.0);

}  // namespace examplejob
