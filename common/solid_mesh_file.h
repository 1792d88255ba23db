#pragma once
// The solid-mesh file (base path + ".PG23"): the part meshed in tetrahedra, pyramids, wedges
// and hexahedra, written by the front end beside the shell mesh (".PG2") and read by the solid
// warpage solver. Text, one record per line:
//
//   title block      "/*" ... "*/" lines
//   header           C  i1  C2  C3  i2  sx  sy  sz  r      (i1, i2, r not used; the rest of the
//                                                          line is passed over)
//   C part cells     number type n1 .. nk material          k = type - 1 for types 5, 6, 7
//                                                          (tetrahedron, pyramid, wedge), 8 for
//                                                          type 8 (hexahedron); rest passed over
//   C2 + C3 cells    further cell lines of the same form, read and discarded
//   node lines       number x y z flag [extra reals]        one for each node number 1..M, M the
//                                                          largest |node| of the part cells;
//                                                          flag 1 carries two extra reals,
//                                                          flag 2 or more five
//
// Cells are stored by their number (1..C), node lines by the number read (1..M). A negative
// node number in a cell addresses the node of its absolute value. Coordinates are multiplied
// by the header's per-axis scales by the reader of the mesh, not here.
//
// Writer layout: "%8d %4d %8d %8d %8d  %lf  %lf  %lf  %lf\n" header; " %8d %3d" cell number and
// type, " %8d" per node, " %4d\n" material; " %8d  %lf  %lf  %lf  %3d" node line, "  %lf" per
// extra real, "\n".
#include <cstdio>
#include <string>
#include <vector>

inline constexpr char kSolidMeshTitle[] = "/*>>> [ Solid Mesh Output for R3.0 ] <<<*/";

// Type codes of the cell lines and their node counts.
inline constexpr int kSolidTetraType = 5, kSolidPyramidType = 6, kSolidWedgeType = 7, kSolidHexaType = 8;
// Node count of a type code 5..8; 0 for any other code.
int iSolidCellNodeCount(int type);

struct SolidMeshHeader {
  int cellCount = 0;     // C, the part cells
  int unused1 = 0;
  int block2Count = 0;   // C2, further cell lines (discarded)
  int block3Count = 0;   // C3, further cell lines (discarded)
  int unused2 = 0;
  double scaleX = 1.0, scaleY = 1.0, scaleZ = 1.0;
  double unusedReal = 0.0;
};

struct SolidCellRecord {
  int number = 0;
  int type = 0;             // 5..8
  std::vector<int> nodes;   // file node numbers in the cell's local order (sign kept)
  int material = 1;         // as read (the readers take its absolute value)
};

struct SolidNodeRecord {
  int number = 0;
  double x = 0.0, y = 0.0, z = 0.0;  // as in the file (before the scales)
  int flag = 0;
  std::vector<double> extras;        // the reals after the flag
};

struct SolidMesh {
  std::string title = kSolidMeshTitle;  // title line, without its line end
  SolidMeshHeader header;               // the counts are those of the lists when written
  std::vector<SolidCellRecord> cells;   // part cells; when read, cell c is cells[c - 1]
  std::vector<SolidCellRecord> furtherCells;  // the C2 + C3 lines (written; not kept when read)
  std::vector<SolidNodeRecord> nodes;   // when read, node line i is nodes[i - 1] (number 0: no line)
  int largestNode = 0;                  // M after a read
};

// ---- Reading ------------------------------------------------------------------------------

enum class SolidMeshRead {
  Read,
  DamagedTitle,  // no "*/" line, or none with "/*" before it: nothing else read
  Refused,       // `reason` names the file, the line and the fault
};

// Reads the file from its start (the file opened by the caller): the title block, the header,
// the part cells, the further cells and the node lines. Refused: a header that is missing or
// unreadable, with a count below 0, C of 0, or more cell lines than the rest of the file can
// hold (checked before anything is sized); a cell line that is unreadable or cut short, of a
// type other than 5..8, numbered outside 1..C or twice, with a node number 0; a missing
// further-cell line; a node line that is unreadable or whose number lies outside 1..M or comes
// twice; a cell node beyond the node lines present. Numbers are read strictly.
SolidMeshRead eReadSolidMesh(FILE* file, const std::string& path, SolidMesh& mesh, std::string& reason);

// ---- Writing ------------------------------------------------------------------------------

// The whole file: title line, header (its counts from the lists), cells, further cells, nodes.
std::string strSolidMeshText(const SolidMesh& mesh);
