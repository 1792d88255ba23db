/*
 * Reads the part geometry file into the run's 1-based model arrays, then checks and reports what
 * it holds. A first pass walks the header and the element records without storing them and sets
 * the model style. The full reading opens the file again, takes counts and factors from the
 * header, sizes the arrays and fills elements, then nodes, in the order the file holds them. Each
 * record lands at its own number, not at its place in the file. Extents, count checks, shape
 * counts and the summary work on the filled arrays, so they come last.
 */
#include "input/warp_geometry.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "file_handle.h"
#include "input/part_extents.h"
#include "labelled_input.h"
#include "part_geometry_file.h"
#include "settings_frame.h"
#include "triangle_geometry.h"

namespace {

constexpr char kGeometryNotFound[] = "\n !! Error D1020 !!  Part geometry file 'filename.PG1/PG2/PG3 not found \n";

// Title block and header; a header that cannot be read, or counts more records than the rest
// of the file can hold (a damaged header, which must size nothing), stops the run.
PartGeometryHeader readHeader(WarpModel& run, FILE* file) {
  MessageFiles& f = run.messages;
  vCheckTitleFormat(f, file);
  PartGeometryHeader header;
  if (!bReadPartGeometryHeader(file, header)) {
    vLogMessage(f, 1, "\n !! Error !!  The header of the part geometry file '%s' cannot be read\n",
                run.geometryFileName.c_str());
    vStopRun();
  }
  // The limits come from the bytes left once the header has been read, so this must follow the
  // header and precede any allocation. A negative element count goes in as 0.
  const PartRecordLimits limits = partRecordLimits(llBytesToEnd(file), std::max(header.elementCount, 0));
  if (header.elementCount > limits.elements || header.nodeCount > limits.nodes) {
    vLogMessage(f, 1,
                "\n !! Error !!  The part geometry file '%s' cannot hold the %d elements and %d nodes of its header\n",
                run.geometryFileName.c_str(), header.elementCount, header.nodeCount);
    vStopRun();
  }
  return header;
}

// Puts one number into the format, so the format must take a single int. Callers depend on it not
// returning: right after the call they index arrays with the number they have just tested.
[[noreturn]] void vStopAt(WarpModel& run, const char* format, int number) {
  vLogMessage(run.messages, 1, format, number);
  vStopRun();
}

// Numbers start at 1, so 0 fails here; a caller that accepts 0 as "no third node" has to test for
// it first.
bool bNodeInPart(int node, int nodeCount) { return node >= 1 && node <= nodeCount; }

// Needs the counts, the factors and the sized arrays in place. Exactly E records are read, each
// numbered within 1..E and none twice, so every entry is filled once whatever the order: with E =
// 3 the numbers 2, 3, 1 are accepted, while 2, 2 stops at the second record.
void vReadElements(WarpModel& run, FILE* file) {
  const int elements = run.meshElementCount, nodes = run.nodeCount;
  const double tf = run.thicknessFactor;
  std::vector<char> seen(static_cast<size_t>(std::max(elements, 0)) + 1, 0);
  PartElementRecord r;
  for (int position = 1; position <= elements; ++position) {
    // A record that cannot be read has no number of its own to report, so its position in the file
    // is given instead.
    if (eReadPartElementRecord(file, r) != PartRecordRead::kRead) vStopAt(run, kElementNotContinuousFormat, position);
    const int k = r.number;
    // The range tests stand before the look-up in `seen`, which has only E + 1 entries; the short
    // circuit keeps a number such as E + 1 from indexing it.
    if (k < 1 || k > elements || seen[static_cast<size_t>(k)]) vStopAt(run, kElementNotContinuousFormat, k);
    seen[static_cast<size_t>(k)] = 1;
    for (int node : {r.node1, r.node2}) {
      if (!bNodeInPart(node, nodes)) {
        vLogMessage(run.messages, 1, kElementNodeOutsideFormat, k, node);
        vStopRun();
      }
    }
    // A third node of 0 is valid and marks a line element; other values must be nodes of the part.
    if (r.node3 != 0 && !bNodeInPart(r.node3, nodes)) {
      vLogMessage(run.messages, 1, kElementNodeOutsideFormat, k, r.node3);
      vStopRun();
    }
    const size_t e = static_cast<size_t>(k);
    run.elementNode1[e] = r.node1;
    run.elementNode2[e] = r.node2;
    run.elementNode3[e] = r.node3;
    run.elementType[e] = r.type;
    run.elementThickness[e] = tf * r.thickness;
    if (r.hasCorrection) {
      run.pairedThickness[e] = tf * r.thickness;
      // The reciprocal is stored, so a value of 0.5 in the record becomes a factor of 2.
      run.inverseGapFactor[e] = 1.0 / r.correction;
      // The flag covers the whole model: it starts at 1, and a single element with a vanishing
      // thickness or without the optional value clears it for good.
      if (tf * r.thickness < 1e-20) run.thicknessCorrection = 0;
    } else {
      run.pairedThickness[e] = 0.0;
      run.inverseGapFactor[e] = 1.0;
      run.thicknessCorrection = 0;
    }
    if (r.node3 == 0) ++run.lineElementCount;
  }
  // The surface build refuses a wall of no thickness; a type -1 triangle is exempt.
  if (run.modelStyle != 1) {
    // The test uses the thickness after scaling, so the factor counts: 1e-6 with a factor of 1e-5
    // gives 1e-11 and is reported. Line elements are tested too, unless their type is -1. Each hit
    // is logged and the loop goes on.
    for (int e = 1; e <= elements; ++e) {
      const size_t i = static_cast<size_t>(e);
      if (run.elementType[i] != -1 && run.elementThickness[i] <= 1e-10)
        vLogMessage(run.messages, 1, kIrrationalThicknessFormat, e);
    }
  }
}

// Continues at the file position where vReadElements stopped, so the two cannot change places.
// Numbering follows the same rule as for elements: within 1..N, in any order, none twice.
void vReadNodes(WarpModel& run, FILE* file) {
  const int nodes = run.nodeCount;
  std::vector<char> seen(static_cast<size_t>(std::max(nodes, 0)) + 1, 0);
  PartNodeRecord r;
  for (int position = 1; position <= nodes; ++position) {
    if (eReadPartNodeRecord(file, r) != PartRecordRead::kRead) vStopAt(run, kNodeNotContinuousFormat, position);
    const int j = r.number;
    if (!bNodeInPart(j, nodes) || seen[static_cast<size_t>(j)]) vStopAt(run, kNodeNotContinuousFormat, j);
    seen[static_cast<size_t>(j)] = 1;
    const size_t i = static_cast<size_t>(j);
    run.nodeX[i] = r.x * run.coordinateFactor;
    run.nodeY[i] = r.y * run.coordinateFactor;
    run.nodeZ[i] = r.z * run.coordinateFactor;
    // Only the number of nodes with a positive code is kept; the code itself is not stored.
    if (r.code > 0) ++run.gateNodeCount;
  }
}

}  // namespace

// The records read here are thrown away, and the nodes are not reached. Damaged element records
// therefore stop the run before any settings file is opened. The model style comes from the
// program variant, not from the file, and later steps branch on it.
void vPreReadGeometry(WarpModel& run) {
  FileHandle file(pOpenRequiredInput(run.messages, run.platform, run.geometryFileName, kGeometryNotFound,
                                     InputOpenRetry::ImmediateSecondTry));
  const PartGeometryHeader header = readHeader(run, file.get());
  PartElementRecord r;
  for (int position = 1; position <= header.elementCount; ++position)
    if (eReadPartElementRecord(file.get(), r) != PartRecordRead::kRead) vStopAt(run, kElementNotContinuousFormat, position);
  run.modelStyle = run.variant.modelStyle;
}

void vAllocateModelArrays(WarpModel& run) {
  // A negative count is sized as 0, since casting it straight to size_t would ask for an enormous
  // array.
  const size_t e = static_cast<size_t>(std::max(run.meshElementCount, 0));
  const size_t n = static_cast<size_t>(std::max(run.nodeCount, 0));
  // `assign` replaces old contents as well as the size, so calling this after a reading would wipe
  // it.
  auto ints = [](std::vector<int>& v, size_t size) { v.assign(size, 0); };
  auto reals = [](std::vector<double>& v, size_t size, double fill = 0.0) { v.assign(size, fill); };
  // Arrays with twice the count leave room beyond the file's own entries. With E = 100,
  // elementNode1 gets 201 entries (0..200), while the arrays sized E + 1 below get 101.
  for (auto* v : {&run.elementNode1, &run.elementNode2, &run.elementNode3}) ints(*v, 2 * e + 1);
  for (auto* v : {&run.elementThickness, &run.pairedThickness, &run.savedThickness, &run.elementArea,
                  &run.meanEdgeLength, &run.maxCornerCosine})
    reals(*v, 2 * e + 2);
  reals(run.inverseGapFactor, 2 * e + 2, 1.0);
  ints(run.elementStatus, 2 * e + 2);
  for (auto* v : {&run.elementType, &run.recordElementNode1, &run.recordElementNode2, &run.recordElementNode3,
                  &run.compactIndex, &run.compactOppositeElement, &run.oppositeElement})
    ints(*v, e + 1);
  for (auto* v : {&run.elementFlowStress, &run.elementCrossFlowStress, &run.elementFraction,
                  &run.elementOrientationFactor, &run.elementFlowDirX, &run.elementFlowDirY, &run.elementFlowDirZ,
                  &run.elementCrossDirX, &run.elementCrossDirY, &run.elementCrossDirZ, &run.elementNormalDirX,
                  &run.elementNormalDirY, &run.elementNormalDirZ, &run.elementBottomTemperature,
                  &run.elementTopTemperature, &run.surfaceNormalX, &run.surfaceNormalY, &run.surfaceNormalZ})
    reals(*v, e + 1);
  for (auto* v : {&run.nodeX, &run.nodeY, &run.nodeZ, &run.nodeArea}) reals(*v, 2 * n + 2);
  for (auto* v : {&run.cornerNode, &run.linkCount, &run.linkedNode}) ints(*v, n + 1);
}

void vReadWarpGeometry(WarpModel& run) {
  MessageFiles& f = run.messages;
  vLogMessage(f, 2, "<br>\n");
  vLogMessage(f, 2, "<b>\n");
  vLogMessage(f, 1, "\n # Geometric data information ......          \n");
  vLogMessage(f, 2, "</b>\n");
  // The readers only add to their counters, so each counter is set to zero before its reading;
  // otherwise a second call on the same run would count on from the first.
  run.lineElementCount = 0;
  FileHandle file(pOpenRequiredInput(f, run.platform, run.geometryFileName, kGeometryNotFound));
  const PartGeometryHeader header = readHeader(run, file.get());
  run.meshElementCount = header.elementCount;
  run.nodeCount = header.nodeCount;
  run.thicknessFactor = header.thicknessFactor;
  run.coordinateFactor = header.coordinateFactor;
  vAllocateModelArrays(run);
  // This copy stays at the count read here; the process-results stage compares it with the header
  // when it reads the file again.
  run.geometryElementCount = run.meshElementCount;
  run.thicknessCorrection = 1;
  run.gateNodeCount = 0;
  vReadElements(run, file.get());
  vLogMessage(f, 1, "\n # Thickness Correction= %2d\n\n", run.thicknessCorrection);
  vReadNodes(run, file.get());
  file.reset();
  vComputePartExtents(run);

  vLogMessage(f, 0, "\n # Check data structure: geometry, parameter ......\n");
  vLogMessage(f, 1, "\n");
  // Zero or negative counts get this far because the reading loops simply do not run. The check
  // has to precede the shape counts and the summary.
  vCheckModelCounts(run);
  vCheckAspectRatio(run);
  vWriteModelSummary(run);
}

void vComputePartExtents(WarpModel& run) {
  // Every node of a triangle once.
  std::vector<char> counted(static_cast<size_t>(std::max(run.nodeCount, 0)) + 1, 0);
  for (int e = 1; e <= run.meshElementCount; ++e) {
    const size_t i = static_cast<size_t>(e);
    // Nodes that belong to line elements alone are left out, so runners do not shift the means or
    // stretch the extents.
    if (run.elementNode3[i] == 0) continue;
    for (int node : {run.elementNode1[i], run.elementNode2[i], run.elementNode3[i]}) counted[static_cast<size_t>(node)] = 1;
  }
  std::vector<Vec3> points;
  for (int node = 1; node <= run.nodeCount; ++node) {
    const size_t i = static_cast<size_t>(node);
    // Going by marked node and not by triangle gives each node the same weight: one shared by six
    // triangles enters the mean once, not six times.
    if (counted[i]) points.push_back({run.nodeX[i], run.nodeY[i], run.nodeZ[i]});
  }
  const PartExtents x = partExtents(points);
  run.meanNodeX = x.meanNode.x;
  run.meanNodeY = x.meanNode.y;
  run.meanNodeZ = x.meanNode.z;
  run.occupiedCentreX = x.occupiedCentre.x;
  run.occupiedCentreY = x.occupiedCentre.y;
  run.occupiedCentreZ = x.occupiedCentre.z;
  run.largestExtent = x.largest;
  run.middleExtent = x.middle;
  run.smallestExtent = x.smallest;
  run.largestExtentAxis = x.largestAxis;
  run.middleExtentAxis = x.middleAxis;
  run.smallestExtentAxis = x.smallestAxis;
}

void vCheckModelCounts(WarpModel& run) {
  MessageFiles& f = run.messages;
  run.inputErrorFlag = 0;
  const struct {
    bool failed;
    const char* text;
  } checks[] = {{run.meshElementCount <= 0, kNoPartElementsText},
                {run.nodeCount <= 0, kNoPartNodesText},
                {run.thicknessFactor <= 0.0, kThicknessFactorText},
                {run.coordinateFactor <= 0.0, kCoordinateFactorText}};
  for (const auto& c : checks) {
    if (!c.failed) continue;
    // The text goes through "%s" so that a percent sign in it is printed and not taken as a
    // format.
    vLogMessage(f, 1, "%s", c.text);
    run.inputErrorFlag = 1;
  }
  if (run.inputErrorFlag) vStopRun();
}

void vCheckAspectRatio(WarpModel& run) {
  int poorTriangles = 0, shortRunners = 0;
  // Edge lengths come from scaled coordinates, as does the diameter, which for a line element is
  // its elementThickness; both must have been read before.
  auto position = [&](int node) {
    const size_t i = static_cast<size_t>(node);
    return Vec3{run.nodeX[i], run.nodeY[i], run.nodeZ[i]};
  };
  for (int e = 1; e <= run.meshElementCount; ++e) {
    const size_t i = static_cast<size_t>(e);
    const Vec3 a = position(run.elementNode1[i]), b = position(run.elementNode2[i]);
    if (run.elementNode3[i] != 0) {
      const Vec3 c = position(run.elementNode3[i]);
      if (bPoorTriangle(norm(b - a), norm(c - b), norm(a - c))) ++poorTriangles;
    } else if (bShortRunner(norm(b - a), run.elementThickness[i])) {
      ++shortRunners;
    }
  }
  vLogMessage(run.messages, 1, "   The # of tri-element with aspect ratio > 10 = %d\n", poorTriangles);
  vLogMessage(run.messages, 1, "   The # of runner-element with aspect ratio < 10  = %d\n", shortRunners);
}

void vWriteModelSummary(WarpModel& run) {
  MessageFiles& f = run.messages;
  const bool surface = run.modelStyle == 0;
  vLogMessage(f, 1, "   No. of nodes...................= %-6d\n", run.nodeCount);
  if (surface) vLogMessage(f, 1, "   Input Gate  No. ...............= %-6d\n", run.gateNodeCount);
  vLogMessage(f, 1, "   No. of elements................= %-6d\n", run.meshElementCount);
  if (surface) {
    // The triangles are what remains after the line elements: 1200 records with 80 line elements
    // print 1120 and 80.
    vLogMessage(f, 1, "       No. of Part Elements.......= %-6d\n", run.meshElementCount - run.lineElementCount);
    vLogMessage(f, 1, "       No. of Sprue/Runer Elements= %-6d\n", run.lineElementCount);
    vLogMessage(f, 1, "   Thickness  Factor..............= %-6.2lf\n", run.thicknessFactor);
  }
  vLogMessage(f, 1, "   Coordinate factor..............= %-6.2lf\n", run.coordinateFactor);
}
