// The two meshes of a solid warpage job: the shell mesh of the part-geometry file, which
// carries the settings and the results of the process analyses, and the solid cells the
// warpage is computed on. Every list is sized from the counts of its file.
#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <string>

#include "file_handle.h"
#include "format.h"
#include "input/solid_input.h"
#include "labelled_input.h"
#include "part_geometry_file.h"
#include "settings_frame.h"
#include "solid_mesh_file.h"

namespace {

constexpr const char* kGeometryNotFound = "\n !! Error D1020 !!  Part geometry file 'filename.PG1/PG2/PG3 not found \n";

// Callers rely on this not returning: after a failed check they have no return of their own and
// would go on to use the bad value.
[[noreturn]] void vRefuseMesh(SolidWarpModel& run, const std::string& reason) {
  vLogMessage(run.files, 1, "\n !! Error !!  In %s\n", reason.c_str());
  vStopRun();
}

// The shell mesh: title, header, element lines and node lines stored by their numbers.
void vReadShellMesh(SolidWarpModel& run) {
  const std::string& path = run.names.shellMeshFileName;
  FileHandle file(pOpenRequiredInput(run.files, run.platform, path, kGeometryNotFound));
  vCheckTitleFormat(run.files, file.get());
  PartGeometryHeader h;
  // The counts are looked at only after a successful header read; 0 is refused like a negative
  // count, so the loops below have at least one record.
  if (!bReadPartGeometryHeader(file.get(), h) || h.elementCount <= 0 || h.nodeCount <= 0)
    vRefuseMesh(run, "the header of the part-geometry file '" + path + "': the counts cannot be read or are not positive");
  // The bytes left after the header bound both counts before any list is allocated, so a damaged
  // count ends in a message and not in a huge allocation.
  const PartRecordLimits limits = partRecordLimits(llBytesToEnd(file.get()), h.elementCount);
  if (h.elementCount > limits.elements || h.nodeCount > limits.nodes)
    vRefuseMesh(run, "the header of the part-geometry file '" + path + "': it counts more records than the file holds");
  run.shellTriangleCount = h.elementCount;
  run.shellNodeCount = h.nodeCount;
  vAllocateShellElementArrays(run);
  vAllocateShellNodeArrays(run);
  // k is the position of the record in the file, since the record's own number cannot be relied on
  // when the read fails.
  auto failed = [&](const char* what, int k, PartRecordRead read) {
    vRefuseMesh(run, strFormat("the part-geometry file '%s': %s record %d %s", path.c_str(), what, k,
                               read == PartRecordRead::kMissing ? "is missing" : "cannot be read"));
  };
  for (int k = 1; k <= h.elementCount; ++k) {
    PartElementRecord r;
    const PartRecordRead read = eReadPartElementRecord(file.get(), r);
    if (read != PartRecordRead::kRead) failed("element", k, read);
    // The number is used as the list index, so records may come in any order but must stay inside
    // the count. If a number comes twice, the later record stands.
    if (r.number < 1 || r.number > h.elementCount)
      vRefuseMesh(run, strFormat("the part-geometry file '%s': element record %d has the number %d outside 1 to %d",
                                 path.c_str(), k, r.number, h.elementCount));
    const int nodes[3] = {r.node1, r.node2, r.node3};
    // Only the third node may be 0, which lets a two-node element through: 5, 9, 0 passes, while
    // 5, 0, 9 is refused.
    for (int i = 0; i < 3; ++i)
      if (nodes[i] < (i == 2 ? 0 : 1) || nodes[i] > h.nodeCount)
        vRefuseMesh(run, strFormat("the part-geometry file '%s': element %d names the node %d outside 1 to %d",
                                   path.c_str(), r.number, nodes[i], h.nodeCount));
    run.shellTriangleNode1[static_cast<size_t>(r.number)] = r.node1;
    run.shellTriangleNode2[static_cast<size_t>(r.number)] = r.node2;
    run.shellTriangleNode3[static_cast<size_t>(r.number)] = r.node3;
  }
  for (int k = 1; k <= h.nodeCount; ++k) {
    PartNodeRecord r;
    const PartRecordRead read = eReadPartNodeRecord(file.get(), r);
    if (read != PartRecordRead::kRead) failed("node", k, read);
    if (r.number < 1 || r.number > h.nodeCount)
      vRefuseMesh(run, strFormat("the part-geometry file '%s': node record %d has the number %d outside 1 to %d",
                                 path.c_str(), k, r.number, h.nodeCount));
    run.shellNodeX[static_cast<size_t>(r.number)] = r.x * h.coordinateFactor;
    run.shellNodeY[static_cast<size_t>(r.number)] = r.y * h.coordinateFactor;
    run.shellNodeZ[static_cast<size_t>(r.number)] = r.z * h.coordinateFactor;
  }
}

// The solid mesh: part cells by number, used nodes numbered 1..N in increasing file order,
// coordinates times the per-axis scales.
void vReadSolidMesh(SolidWarpModel& run) {
  const std::string& path = run.names.solidMeshFileName;
  FileHandle file(pOpenRequiredInput(run.files, run.platform, path, kGeometryNotFound));
  SolidMesh mesh;
  std::string reason;
  const SolidMeshRead read = eReadSolidMesh(file.get(), path, mesh, reason);
  // A damaged title is left to the shared title check, which needs the file at its start again,
  // hence the rewind. If that check returned, the next test would still refuse the mesh.
  if (read == SolidMeshRead::DamagedTitle) {
    std::rewind(file.get());
    vCheckTitleFormat(run.files, file.get());  // prints the damaged-title text and stops
  }
  if (read != SolidMeshRead::Read) vRefuseMesh(run, reason);

  run.cellCount = mesh.header.cellCount;
  vAllocateCellArrays(run);
  for (const SolidCellRecord& c : mesh.cells) {
    // The cell's number becomes the index without a range check here, so the mesh reader must
    // deliver numbers from 1 to cellCount.
    const size_t at = static_cast<size_t>(c.number);
    run.nodesPerCell[at] = static_cast<int>(c.nodes.size());
    // The sign is dropped because the node numbers index lists below. They are still file numbers
    // at this point.
    for (size_t k = 0; k < c.nodes.size(); ++k) run.cellNodes[k][at] = std::abs(c.nodes[k]);
    run.cellMaterial[at] = std::abs(c.material);
    run.cellFirstKindFraction[at] = 1.0;
  }
  // With one material the loops of the process and material readers run once. The tables are
  // cleared here, so the geometry must be read before those two fill them.
  run.materialCount = 1;
  run.polymerMaterialCount = 1;
  vAllocateMaterialTables(run);

  // The number of used nodes is not known yet, so the lists are sized by the largest node number,
  // which cannot be smaller than that count.
  run.largestFileNode = mesh.largestNode;
  vAllocateNodeArrays(run);
  const int M = run.largestFileNode;
  std::vector<char> used(static_cast<size_t>(M) + 1, 0);
  for (int c = 1; c <= run.cellCount; ++c)
    for (int k = 0; k < run.nodesPerCell[static_cast<size_t>(c)]; ++k) used[static_cast<size_t>(run.cellNodes[k][c])] = 1;
  int n = 0;
  // Walking the file numbers upward keeps their order and closes the gaps: used nodes 2, 5 and 7
  // become 1, 2 and 3, so fileNodeToSolid[5] is 2 and solidNodeToFile[2] is 5. Unused nodes keep
  // 0.
  for (int f = 1; f <= M; ++f) {
    if (!used[static_cast<size_t>(f)]) continue;
    ++n;
    run.fileNodeToSolid[static_cast<size_t>(f)] = n;
    run.solidNodeToFile[static_cast<size_t>(n)] = f;
    const SolidNodeRecord& r = mesh.nodes[static_cast<size_t>(f - 1)];
    run.solidNodeX[static_cast<size_t>(n)] = r.x * mesh.header.scaleX;
    run.solidNodeY[static_cast<size_t>(n)] = r.y * mesh.header.scaleY;
    run.solidNodeZ[static_cast<size_t>(n)] = r.z * mesh.header.scaleZ;
  }
  run.solidNodeCount = n;
  for (int c = 1; c <= run.cellCount; ++c)
    for (int k = 0; k < run.nodesPerCell[static_cast<size_t>(c)]; ++k) {
      // The reference replaces the file number by the solid number in place, so this pass may run
      // only once, and only after the map is complete.
      int& node = run.cellNodes[k][static_cast<size_t>(c)];
      node = run.fileNodeToSolid[static_cast<size_t>(node)];
    }
}

}  // namespace

void vReadSolidGeometryData(SolidWarpModel& run) {
  vLogMessage(run.files, 2, "<br>\n");
  vWriteInputHeading(run.files, "\n # Geometric data information ......          \n");
  vReadShellMesh(run);
  vReadSolidMesh(run);

  // Starting at the opposite extremes lets the first node set both bounds; with no node at all the
  // range would come out as minus infinity.
  double lo[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, hi[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
  for (int i = 1; i <= run.solidNodeCount; ++i) {
    const double p[3] = {run.solidNodeX[static_cast<size_t>(i)], run.solidNodeY[static_cast<size_t>(i)],
                         run.solidNodeZ[static_cast<size_t>(i)]};
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], p[a]);
      hi[a] = std::max(hi[a], p[a]);
    }
  }
  const double range[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
  vLogMessage(run.files, 1, "\n");
  vLogMessage(run.files, 1, "    Part Max. Extent= %.2lf  cm (x: %lf  y: %lf  z: %lf)\n",
              std::max({range[0], range[1], range[2]}), range[0], range[1], range[2]);
  // The front end compares these with its shell model: both name the shell mesh.
  vLogMessage(run.files, 1, "    Number of Cell  = %ld\n", static_cast<long>(run.shellTriangleCount));
  vLogMessage(run.files, 1, "    Number of Node  = %ld\n", static_cast<long>(run.shellNodeCount));
  // Node numbers start at 1, so a 0 in either map can only mean that no partner is set.
  std::fill(run.shellToSolidNode.begin(), run.shellToSolidNode.end(), 0);
  std::fill(run.solidToShellNode.begin(), run.solidToShellNode.end(), 0);
}

// ---- Allocation ---------------------------------------------------------------------------

void vAllocateShellElementArrays(SolidWarpModel& run) {
  // One entry more than the count because element numbers start at 1; entry 0 stays unused.
  const size_t e = static_cast<size_t>(run.shellTriangleCount) + 1;
  run.shellTriangleNode1.assign(e, 0);
  run.shellTriangleNode2.assign(e, 0);
  run.shellTriangleNode3.assign(e, 0);
}

void vAllocateShellNodeArrays(SolidWarpModel& run) {
  const size_t s = static_cast<size_t>(run.shellNodeCount) + 1;
  run.shellToSolidNode.assign(s, 0);
  run.shellNodeX.assign(s, 0.0);
  run.shellNodeY.assign(s, 0.0);
  run.shellNodeZ.assign(s, 0.0);
}

// Needs cellCount to be set. The outer index of the node, face and neighbour lists is the slot
// within the cell, the inner one the cell number. A second call wipes all earlier values.
void vAllocateCellArrays(SolidWarpModel& run) {
  const size_t c = static_cast<size_t>(run.cellCount) + 1;
  for (std::vector<int>* list : {&run.cellTriangle, &run.nodesPerCell, &run.cellMaterial, &run.cellBadShape})
    list->assign(c, 0);
  for (auto& list : run.cellNodes) list.assign(c, 0);
  for (auto& list : run.cellFaceId) list.assign(c, 0);
  for (auto& list : run.cellNeighbour) list.assign(c, 0);
  for (std::vector<double>* list :
       {&run.cellVolume, &run.cellOrientation1, &run.cellOrientation2, &run.cellOrientation3, &run.cellFlowDirX,
        &run.cellFlowDirY, &run.cellFlowDirZ, &run.cellCrossDirX, &run.cellCrossDirY, &run.cellCrossDirZ,
        &run.cellNormalDirX, &run.cellNormalDirY, &run.cellNormalDirZ, &run.cellTemperature, &run.cellFlowStress,
        &run.cellCrossStress, &run.cellNormalStress})
    list->assign(c, 0.0);
  run.cellFirstKindFraction.assign(c, 1.0);
}

// These tables have a fixed size, so no count is needed: the call only resets them, melt
// temperatures and fibre data included.
void vAllocateMaterialTables(SolidWarpModel& run) {
  run.materialKindType = {};
  run.fibreFilled = {};
  run.fibreFractionBasis = {};
  run.twoMaterial = {};
  run.fibreWeightFraction = {};
  run.fibreVolumeFraction = {};
  run.meltTemperature = {};
  run.filler = {};  // every value -1 (absent)
  run.taitCount = run.expansionCount = run.modulusCount = run.poissonCount = {};
  run.taitTable = run.expansionTable = run.modulusTable = run.poissonTable = {};
}

void vAllocateNodeArrays(SolidWarpModel& run) {
  const size_t m = static_cast<size_t>(run.largestFileNode) + 1;
  for (std::vector<int>* list :
       {&run.solidToShellNode, &run.nodeCode, &run.nodeFirstDof, &run.nodeDofCount, &run.solidNodeToFile})
    list->assign(m, 0);
  for (std::vector<double>* list :
       {&run.solidNodeX, &run.solidNodeY, &run.solidNodeZ, &run.nodeVolume, &run.nodeTemperature})
    list->assign(m, 0.0);
  // Three components per node plus the unused entry 0: a largest node of 100 gives 301 entries.
  // The file-to-solid map gets the same size, though the mesh reader indexes it by node number
  // only.
  const size_t dofs = 3 * static_cast<size_t>(run.largestFileNode) + 1;
  run.fileNodeToSolid.assign(dofs, 0);
  run.dofFixed.assign(dofs, 0);
  for (std::vector<double>* list : {&run.displacement, &run.inMoldDisplacement, &run.solution, &run.rightHandSide})
    list->assign(dofs, 0.0);
}
