#pragma once
// The chain job: one job folder from which every program of the suite runs in turn, each on
// the files the one before wrote. The part is the example part (the closed thin box 4 x 2 x 0.2 cm
// with its sprue, residual stress on) meshed as finely as asked, as a shell model (".PG2",
// ".BC2"), as its mid-plane surface model (".PG1", ".BC1") and as a solid mesh of its box
// (".PG23"); the two cooling circuits of the example job (branch, baffle, bubbler and neutral
// element) as ".CG2" and ".CG1", their channel lengths split as the part is refined; the
// settings files with every section the filling, warpage, cooling and pipe programs read; and
// the install tree beside the job.
#include <string>

#include "channel_geometry.h"
#include "shell_shapes.h"
#include "solid_mesh_file.h"

namespace examplejob {

struct ChainJobOptions {
  // About this many triangles on the shell model's box; the smallest size (56) is the
  // example part itself.
  int triangles = 56;
  // The build folder of the stand-in programs (modelprep, knitline) the install tree gets; empty
  // for none.
  std::string toolsBinaryDir;
};

// The refinement of a chain job: the box's large faces are 2m x m squares, so the shell model
// has 8m² + 12m triangles (m = 2: the example part's 56).
int chainRefinement(int triangles);

// The shell model of the box at refinement m with the sprue standing on the top face's middle
// node; the sprue's top is the last node.
ShellShape chainShellShape(int m);
// The mid-plane plate of the same box (2m x m squares, 4m² triangles) and its sprue.
ShellShape chainSurfaceShape(int m);
// The example cooling channels with every channel element of the circuits (type 20) split into
// `segments` equal lengths; the new nodes are numbered after the example's 13, so the pipes keep
// their inlet and outlet nodes. Baffle, bubbler and neutral element stay one element each.
ChannelGeometry chainChannelGeometry(int segments);
// The box in hexahedra, 4m x 2m x 2 cells (m = 2: 0.5 x 0.5 x 0.1 cm).
SolidMesh chainSolidMesh(int m);

// Writes <folder>/install/ and the job <folder>/job/part.*; returns the job's base path.
std::string writeChainJob(const std::string& folder, const ChainJobOptions& options = {});

}  // namespace examplejob
