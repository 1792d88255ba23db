// Faces of the solid cells: matching by owner sweeps, numbering, area vectors, volumes by the
// divergence theorem and the shape test of tetrahedra.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "model/cell_faces.h"
#include "solid_fixture.h"

namespace {

std::vector<int> faceIds(const SolidWarpModel& run, int cell) {
  std::vector<int> ids;
  for (int s = 0; s < vCellTypeCounts(run, cell).faces; ++s) ids.push_back(run.cellFaceId[s][cell]);
  return ids;
}

// Two tetrahedra on either side of the triangle 1-2-3.
const std::vector<Vec3> kTwoTetNodes = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}};

}  // namespace

TEST(CellFaces, TwoTetrahedraShareOneFaceNumberedFirst) {
  SolidModelFixture f;
  f.read(oneTriangle(), solidMeshOf(kTwoTetNodes, {{{1, 2, 3, 4}}, {{1, 3, 2, 5}}}));
  vBuildCellFaces(f.run);
  EXPECT_EQ(f.run.faceCount, 7);
  // Slot 3 (local 0, 2, 1) is the triangle 1-2-3 in both cells.
  EXPECT_EQ(faceIds(f.run, 1), (std::vector<int>{2, 3, 4, 1}));
  EXPECT_EQ(faceIds(f.run, 2), (std::vector<int>{5, 6, 7, -1}));
  EXPECT_EQ(f.run.cellNeighbour[3][1], 2);
  EXPECT_EQ(f.run.cellNeighbour[3][2], 1);
  // The shared face points out of the first cell: down.
  EXPECT_EQ(f.run.faceAreaX[1], 0.0);
  EXPECT_EQ(f.run.faceAreaY[1], 0.0);
  EXPECT_DOUBLE_EQ(f.run.faceAreaZ[1], -0.5);
  vComputeCellVolumes(f.run);
  EXPECT_NEAR(f.run.cellVolume[1], 1.0 / 6.0, 1e-15);
  EXPECT_NEAR(f.run.cellVolume[2], 1.0 / 6.0, 1e-15);
}

// Every area vector points out of its cell, so the volume is the box's for either numbering.
TEST(CellFaces, HexahedronVolumeForEitherNodeOrientation) {
  for (bool mirrored : {false, true}) {
    SolidModelFixture f;
    f.read(oneTriangle(), examplejob::hexahedronBox(1.5, 0.7, 0.3, 1, 1, 1, mirrored));
    vBuildCellFaces(f.run);
    EXPECT_EQ(f.run.faceCount, 6);
    EXPECT_EQ(faceIds(f.run, 1), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    vComputeCellVolumes(f.run);
    EXPECT_NEAR(f.run.cellVolume[1], 1.5 * 0.7 * 0.3, 1e-15) << mirrored;
    double sum[3] = {0, 0, 0};  // a closed surface: the area vectors add up to zero
    for (int k = 1; k <= 6; ++k) {
      sum[0] += f.run.faceAreaX[k];
      sum[1] += f.run.faceAreaY[k];
      sum[2] += f.run.faceAreaZ[k];
    }
    for (double s : sum) EXPECT_NEAR(s, 0.0, 1e-15);
  }
}

// The wedge's face 0-3-5-2 is the hexahedron's face 1-2-6-5 (x = 1), its nodes in another order.
TEST(CellFaces, WedgeQuadrilateralMatchesTheHexahedronFace) {
  SolidModelFixture f;
  SolidMesh mesh = examplejob::hexahedronBox(1, 1, 1, 1, 1, 1);
  mesh.nodes.push_back({9, 2, 1, 0, 0, {}});
  mesh.nodes.push_back({10, 2, 0, 0, 0, {}});
  // Bottom triangle at y = 1 (nodes 4, 9, 8), top at y = 0 (2, 10, 6).
  mesh.cells.push_back({2, kSolidWedgeType, {4, 9, 8, 2, 10, 6}, 1});
  mesh.header.cellCount = 2;
  f.read(oneTriangle(), mesh);
  vBuildCellFaces(f.run);
  EXPECT_EQ(f.run.faceCount, 10);
  EXPECT_EQ(f.run.cellFaceId[5][1], 1);
  EXPECT_EQ(f.run.cellFaceId[4][2], -1);
  EXPECT_EQ(f.run.cellNeighbour[4][2], 1);
  vComputeCellVolumes(f.run);
  EXPECT_NEAR(f.run.cellVolume[1], 1.0, 1e-15);
  EXPECT_NEAR(f.run.cellVolume[2], 0.5, 1e-15);
}

TEST(CellFaces, SliverAndCollapsedTetrahedraAreFlaggedAndRaisedToATenthOfTheMean) {
  SolidModelFixture f;
  const double h = 1e-3;
  f.read(oneTriangle(), solidMeshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                     {3, 0, 0}, {4, 0, 0}, {3, 1, 0}, {3, 0, 1},
                                     {6, 0, 0}, {7, 0, 0}, {6, 1, 0}, {6.3, 0.3, h},
                                     {9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}},
                                    {{{1, 2, 3, 4}}, {{5, 6, 7, 8}}, {{9, 10, 11, 12}}, {{13, 14, 15, 16}}}));
  vBuildCellFaces(f.run);
  vComputeCellVolumes(f.run);
  EXPECT_EQ(f.run.cellBadShape[1], 0);
  EXPECT_EQ(f.run.cellBadShape[2], 0);
  EXPECT_EQ(f.run.cellBadShape[3], 1);
  EXPECT_EQ(f.run.cellBadShape[4], 1);  // collapsed to a point: no face area at all
  const double mean = (2.0 / 6.0 + h / 6.0) / 4.0;
  EXPECT_NEAR(f.run.cellVolume[3], 0.1 * mean, 1e-15);
  EXPECT_NEAR(f.run.cellVolume[4], 0.1 * mean, 1e-15);
  EXPECT_NE(f.console().find("   No. Bad cell (V/A < 0.1) = 2\n"), std::string::npos);
}

// Two cells on the same side of their shared face (overlapping): the second takes the face
// with the first cell's orientation, and its volume comes out negative; the run goes on.
TEST(CellFaces, NegativeVolumePrintsItsLine) {
  SolidModelFixture f;
  f.read(oneTriangle(), solidMeshOf({{-1, 0, 0}, {-1, 1, 0}, {-1, 0, 1}, {0, 0, 0}, {-0.5, 0.2, 0.2}},
                                    {{{1, 2, 3, 4}}, {{1, 3, 2, 5}}}));
  vBuildCellFaces(f.run);
  vComputeCellVolumes(f.run);
  // The line shows the volume as computed; the shape test then flags the cell and lifts it to
  // a tenth of the mean.
  EXPECT_EQ(f.run.cellBadShape[2], 1);
  EXPECT_NEAR(f.run.cellVolume[2], 0.1 * (1.0 / 6.0 + 0.5 / 6.0 - 1.0) / 2.0, 1e-15);
  EXPECT_NE(f.console().find(" !! ERROR !!   Cell 2, Volume= -0.916667 < 0.\n"), std::string::npos);
}

TEST(CellFaces, FaceOfThreeCellsStopsTheRun) {
  SolidModelFixture f;
  f.read(oneTriangle(), solidMeshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}, {0.2, 0.2, 0.8}},
                                    {{{1, 2, 3, 4}}, {{1, 3, 2, 5}}, {{1, 2, 3, 6}}}));
  EXPECT_TRUE(f.stops([&] { vBuildCellFaces(f.run); }));
  EXPECT_NE(f.console().find("is shared by more than two cells"), std::string::npos);
}

// A box of hexahedra and of tetrahedra: every interior face found once (F = boundary +
// interior), numbers and area vectors the same bits on 1 and 8 threads.
TEST(CellFaces, FaceCountsAndBitwiseEqualAreasForAnyThreadCount) {
  const SolidMesh hexes = examplejob::hexahedronBox(1.2, 1.0, 0.4, 6, 5, 4);
  const SolidMesh tets = examplejob::splitIntoTetrahedra(hexes);
  // Hexahedra: 3 n^3-ish interior faces; tetrahedra: 4 faces each, boundary 2 per square.
  const int hexFaces = 7 * 5 * 4 + 6 * 6 * 4 + 6 * 5 * 5;
  const int boundaryTriangles = 2 * 2 * (6 * 5 + 6 * 4 + 5 * 4);
  const int tetFaces = (4 * 720 + boundaryTriangles) / 2;
  for (const auto& [mesh, faces] : {std::pair{hexes, hexFaces}, std::pair{tets, tetFaces}}) {
    std::vector<std::vector<double>> areas;
    std::vector<std::array<std::vector<int>, kCellFaceSlots>> ids;
    for (int threads : {1, 8}) {
      SolidModelFixture f;
      f.read(oneTriangle(), mesh);
      f.run.threadCount = threads;
      vBuildCellFaces(f.run);
      EXPECT_EQ(f.run.faceCount, faces);
      vComputeCellVolumes(f.run);
      double volume = 0.0;
      for (int c = 1; c <= f.run.cellCount; ++c) volume += f.run.cellVolume[c];
      EXPECT_NEAR(volume, 1.2 * 1.0 * 0.4, 1e-12);
      std::vector<double> a;
      for (int k = 1; k <= f.run.faceCount; ++k)
        a.insert(a.end(), {f.run.faceAreaX[k], f.run.faceAreaY[k], f.run.faceAreaZ[k]});
      areas.push_back(a);
      ids.push_back(f.run.cellFaceId);
    }
    EXPECT_EQ(ids[0], ids[1]);
    ASSERT_EQ(areas[0].size(), areas[1].size());
    EXPECT_EQ(0, std::memcmp(areas[0].data(), areas[1].data(), areas[0].size() * sizeof(double)));
  }
}
