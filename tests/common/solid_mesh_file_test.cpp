// The solid-mesh file: the writer's text read back, and the faults the reader refuses with the
// line they stand on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "file_handle.h"
#include "solid_mesh_file.h"
#include "test_support.h"

namespace {

// A tetrahedron and a hexahedron over nodes 1..9 (node 9 used by no part cell but by a
// further cell), node lines with the flags' extra reals, scales 10, 10, 10.
const char kMesh[] =
    "/* two cells\n"
    "   a tetrahedron and a hexahedron */\n"
    "2 0 1 0 0 10 10 10 0\n"
    "1 5 1 2 3 4 1\n"
    "2 8 1 2 5 3 4 6 8 7 -2 extra words\n"
    "1 5 1 2 3 9 3\n"
    "1 0 0 0 0\n"
    "2 1 0 0 1 0.5 0.5\n"
    "3 0 1 0 2 1 2 3 4 5\n"
    "4 0 0 1 0\n"
    "5 1 1 0 0\n"
    "6 0 0 2 0\n"
    "7 0 1 2 0\n"
    "8 1 1 2 0\n"
    "9 5 5 5 0\n";

// Puts the text through a real file, because the reader takes an open stream. The name handed to
// the reader is the bare one, so the expected messages do not depend on the temporary folder. The
// handle is declared after the folder and is therefore closed before the folder object is
// destroyed.
SolidMeshRead readText(const std::string& text, SolidMesh& mesh, std::string& reason) {
  testsupport::TempDir dir;
  const std::string path = dir.file("part.PG23");
  testsupport::writeFile(path, text);
  FileHandle file(std::fopen(path.c_str(), "r"));
  const SolidMeshRead read = eReadSolidMesh(file.get(), "part.PG23", mesh, reason);
  return read;
}

}  // namespace

TEST(SolidMeshFile, ReadsCellsByNumberAndNodeLinesWithTheirExtras) {
  SolidMesh mesh;
  std::string reason;
  ASSERT_EQ(readText(kMesh, mesh, reason), SolidMeshRead::Read) << reason;
  ASSERT_EQ(mesh.cells.size(), 2u);
  EXPECT_EQ(mesh.cells[0].nodes, (std::vector<int>{1, 2, 3, 4}));
  // The words after the material on this cell's line are ignored.
  EXPECT_EQ(mesh.cells[1].nodes, (std::vector<int>{1, 2, 5, 3, 4, 6, 8, 7}));
  EXPECT_EQ(mesh.cells[1].material, -2);
  EXPECT_EQ(mesh.largestNode, 8);  // node 9 belongs to the discarded block only
  // The node list ends at the largest node of the part cells, so the line of node 9 is dropped
  // although the file has it.
  ASSERT_EQ(mesh.nodes.size(), 8u);
  EXPECT_EQ(mesh.nodes[2].extras, (std::vector<double>{1, 2, 3, 4, 5}));
  EXPECT_EQ(mesh.nodes[1].extras, (std::vector<double>{0.5, 0.5}));
  EXPECT_EQ(mesh.header.scaleY, 10.0);

  // The writer's text reads back to the same records (its title is one line).
  EXPECT_EQ(mesh.title, "/* two cells");
  // Only the first of the two title lines was kept, and it lacks the closing mark. The mark is
  // added here because the text written next needs a title that ends.
  mesh.title = "/* two cells */";
  SolidMesh again;
  // The reader discarded the further cell and node 9, so both are put back by hand before writing.
  // Reading again must count the block in the header and still return only two cells and eight
  // nodes.
  mesh.furtherCells = {{1, 5, {1, 2, 3, 9}, 3}};
  mesh.nodes.push_back({9, 5, 5, 5, 0, {}});
  ASSERT_EQ(readText(strSolidMeshText(mesh), again, reason), SolidMeshRead::Read) << reason;
  EXPECT_EQ(again.title, "/* two cells */");
  EXPECT_EQ(again.header.block2Count, 1);
  ASSERT_EQ(again.cells.size(), 2u);
  for (size_t c = 0; c < 2; ++c) {
    EXPECT_EQ(again.cells[c].nodes, mesh.cells[c].nodes);
    EXPECT_EQ(again.cells[c].type, mesh.cells[c].type);
  }
  ASSERT_EQ(again.nodes.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(again.nodes[i].z, mesh.nodes[i].z);
    EXPECT_EQ(again.nodes[i].extras, mesh.nodes[i].extras);
  }
}

TEST(SolidMeshFile, RefusesEachFaultNamingItsLine) {
  const struct {
    const char* name;
    // One spot of the good text is exchanged, so each case carries a single fault. An empty
    // replacement deletes the lines. The large header count gives 2000 + 0 + 1 = 2001 cell lines.
    std::string from, to;
    std::string reason;
  } cases[] = {
      {"cell type 9", "2 8 1 2 5 3 4 6 8 7 -2", "2 9 1 2 5 3 4 6 8 7 -2",
       "line 5 of the solid-mesh file 'part.PG23': cell 2 has the type 9, not 5 to 8"},
      {"cell number 0", "1 5 1 2 3 4 1\n", "0 5 1 2 3 4 1\n",
       "line 4 of the solid-mesh file 'part.PG23': the cell number 0 lies outside 1 to 2"},
      {"cell number C + 1", "1 5 1 2 3 4 1\n", "3 5 1 2 3 4 1\n",
       "line 4 of the solid-mesh file 'part.PG23': the cell number 3 lies outside 1 to 2"},
      {"cell given twice", "2 8 1 2 5", "1 8 1 2 5",
       "line 5 of the solid-mesh file 'part.PG23': cell 1 was given before on line 4"},
      {"node 0", "1 5 1 2 3 4 1\n", "1 5 1 0 3 4 1\n",
       "line 4 of the solid-mesh file 'part.PG23': cell 1 names the node 0"},
      {"node beyond the node lines", "8 1 1 2 0\n9 5 5 5 0\n", "",
       "line 5 of the solid-mesh file 'part.PG23': cell 2 names the node 8 beyond the node lines present"},
      {"node beyond what the file holds", "1 5 1 2 3 4 1\n", "1 5 1 2 3 400 1\n",
       "line 4 of the solid-mesh file 'part.PG23': the node 400 lies beyond the node lines present"},
      {"node line out of range", "5 1 1 0 0\n", "50 1 1 0 0\n",
       "line 11 of the solid-mesh file 'part.PG23': the node number 50 lies outside 1 to 8"},
      {"header beyond its records", "2 0 1 0 0 10", "2000 0 1 0 0 10",
       "line 3 of the solid-mesh file 'part.PG23': the header counts 2001 cell lines, more than the file holds"},
      {"unreadable header", "2 0 1 0 0 10 10 10 0", "2 0 1 0 0 10 10 ten 0",
       "line 3 of the solid-mesh file 'part.PG23': the header cannot be read"},
  };
  for (const auto& c : cases) {
    SolidMesh mesh;
    std::string reason;
    EXPECT_EQ(readText(testsupport::replacedOnce(kMesh, c.from, c.to), mesh, reason), SolidMeshRead::Refused) << c.name;
    EXPECT_EQ(reason, c.reason) << c.name;
  }
  SolidMesh mesh;
  std::string reason;
  // Without the closing mark the title never ends. This has a result of its own, apart from the
  // refusals that name a line.
  EXPECT_EQ(readText(testsupport::replacedOnce(kMesh, " */", ""), mesh, reason), SolidMeshRead::DamagedTitle);
}
