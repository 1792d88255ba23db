/*
 * Turns the model as read into the list the solve works on and attaches the stress and temperature
 * results to it. Geometry is measured first, while the arrays still follow the file's numbering.
 * The geometry file is then read again to move triangles to the front, and result records are laid
 * onto them in order. Line elements are appended after that, and shell models finish with
 * statistics over paired triangles. Two numberings are in use, the file's record number and the
 * place in the list, and compactIndex leads from the first to the second in shell models.
 */
#include "process/process_results.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "file_handle.h"
#include "labelled_input.h"
#include "part_geometry_file.h"
#include "process/warp_shell_model.h"
#include "triangle_geometry.h"
#include "warp_process_results.h"

namespace {

// Takes a node number from 1 up and does not check it; callers pass numbers already tested when
// the elements were read.
Vec3 nodePosition(const WarpModel& run, int node) {
  const size_t i = static_cast<size_t>(node);
  return {run.nodeX[i], run.nodeY[i], run.nodeZ[i]};
}

// Part size over all nodes: the largest and the smallest coordinate range.
void vMeasurePart(WarpModel& run) {
  // Stays at zero for a model without nodes, which gives a size of 0.
  double range[3] = {0.0, 0.0, 0.0};
  if (run.nodeCount >= 1) {
    // Starting from node 1 and not from zero keeps the origin out of the range: x values from 5 to
    // 8 give 3, not 8.
    Vec3 low = nodePosition(run, 1), high = low;
    for (int i = 2; i <= run.nodeCount; ++i) {
      const Vec3 p = nodePosition(run, i);
      low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
      high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    range[0] = high.x - low.x;
    range[1] = high.y - low.y;
    range[2] = high.z - low.z;
  }
  run.partMaxExtent = std::max({range[0], range[1], range[2]});
  run.partMinExtent = std::min({range[0], range[1], range[2]});
  vLogMessage(run.messages, 1, "\n");
  vLogMessage(run.messages, 2, "<br>\n");
  vLogMessage(run.messages, 1, "   Part Max. Extent= %.2lf  cm\n", run.partMaxExtent);
}

// Gives each corner a third of its triangle, so an area of 6 adds 2 to each of three nodes. It
// needs the areas from vElementAreaNormal and must run before the list is rebuilt, because
// elementArea is indexed by the numbering in force at that time.
void vNodeAreas(WarpModel& run) {
  // The end of the range is exclusive, hence the + 1 to reach node N. The upper half of the array
  // is left alone.
  std::fill(run.nodeArea.begin(), run.nodeArea.begin() + run.nodeCount + 1, 0.0);
  for (int e = 1; e <= run.meshElementCount; ++e) {
    const size_t i = static_cast<size_t>(e);
    if (run.elementNode3[i] == 0) continue;
    const double third = run.elementArea[i] / 3.0;
    for (int node : {run.elementNode1[i], run.elementNode2[i], run.elementNode3[i]})
      run.nodeArea[static_cast<size_t>(node)] += third;
  }
}

// One re-read of the part-geometry file: the title block and the header (whose values the
// run takes back), then `visit(record)` for every element record. The file must be the one
// the input stage read: other counts, or a record that cannot be read or is numbered outside
// the part, stop the run.
template <class Visit>
void vReReadGeometry(WarpModel& run, Visit&& visit) {
  MessageFiles& f = run.messages;
  FileHandle file(std::fopen(run.geometryFileName.c_str(), "r"));
  if (!file) {
    vLogMessage(f, 1, "\n !! Error D1020 !!  Part geometry file 'filename.PG1/PG2/PG3 not found \n");
    vStopRun();
  }
  vOpenMessageFile(f, FileOpenKind::Added);
  vCheckTitleFormat(f, file.get());
  vCloseMessageFile(f);
  PartGeometryHeader header;
  // The counts are compared with those of the input stage because the arrays were sized from them;
  // a larger count would send the visitor past their ends.
  if (!bReadPartGeometryHeader(file.get(), header) || header.elementCount != run.geometryElementCount ||
      header.nodeCount != run.nodeCount) {
    vLogMessage(f, 1, "\n !! Error !!  The part geometry file '%s' changed during the run\n",
                run.geometryFileName.c_str());
    vStopRun();
  }
  run.meshElementCount = header.elementCount;
  run.nodeCount = header.nodeCount;
  run.thicknessFactor = header.thicknessFactor;
  run.coordinateFactor = header.coordinateFactor;
  PartElementRecord r;
  for (int position = 1; position <= run.meshElementCount; ++position) {
    const bool read = eReadPartElementRecord(file.get(), r) == PartRecordRead::kRead;
    const bool inPart = read && r.number >= 1 && r.number <= run.meshElementCount;
    // Only the third node may be 0, the mark of a line element.
    const auto node = [&](int n, bool zeroAllowed) { return (zeroAllowed && n == 0) || (n >= 1 && n <= run.nodeCount); };
    if (!inPart || !node(r.node1, false) || !node(r.node2, false) || !node(r.node3, true)) {
      // The record's own number is reported when it is usable, otherwise its position in the file.
      vLogMessage(f, 1, kElementNotContinuousFormat, inPart ? r.number : position);
      vStopRun();
    }
    visit(r);
  }
}

// Stands in when there is no usable in-mould stress: no stress, fraction and orientation factor of
// 1, and directions along the global x, y and z axes. The arrays therefore hold defined values in
// that case too.
void vIsotropicDefaults(WarpModel& run) {
  for (int e = 1; e <= run.meshElementCount; ++e) {
    const size_t i = static_cast<size_t>(e);
    run.elementFlowStress[i] = run.elementCrossFlowStress[i] = 0.0;
    run.elementFraction[i] = run.elementOrientationFactor[i] = 1.0;
    run.elementFlowDirX[i] = 1.0, run.elementFlowDirY[i] = 0.0, run.elementFlowDirZ[i] = 0.0;
    run.elementCrossDirX[i] = 0.0, run.elementCrossDirY[i] = 1.0, run.elementCrossDirZ[i] = 0.0;
    run.elementNormalDirX[i] = 0.0, run.elementNormalDirY[i] = 0.0, run.elementNormalDirZ[i] = 1.0;
  }
}

// Result records carry the file's element number, so the test uses the nodes kept per record.
// elementNode3 has been rearranged by then and would answer for another element.
bool bLineRecord(const WarpModel& run, long element) {
  return run.recordElementNode3[static_cast<size_t>(element)] == 0;
}

// The store rule of this program: each record of a triangle fills the next triangle of the list.
void vStoreProcessResults(WarpModel& run, const WarpProcessResults& results) {
  if (results.residualStressPass()) {
    // Counts places in the triangle list. With records for a triangle, a line element and a
    // triangle, the first and third fill entries 1 and 2 and the second is skipped. This relies on
    // the results coming in the same order as the geometry records.
    int t = 0;
    for (const InMoldStressRecord& r : results.stressRecords) {
      // Surplus records are dropped once the list is full, so a results file with too many cannot
      // write beyond the triangles.
      if (bLineRecord(run, r.element) || t == run.elementCount) continue;
      const size_t i = static_cast<size_t>(++t);
      run.elementFlowStress[i] = r.resultant1;
      run.elementCrossFlowStress[i] = r.resultant2;
      run.elementFraction[i] = r.firstMaterialShare;
      run.elementOrientationFactor[i] = r.orientationFactor;
      run.elementFlowDirX[i] = r.flow.x, run.elementFlowDirY[i] = r.flow.y, run.elementFlowDirZ[i] = r.flow.z;
      run.elementCrossDirX[i] = r.cross.x, run.elementCrossDirY[i] = r.cross.y, run.elementCrossDirZ[i] = r.cross.z;
      run.elementNormalDirX[i] = r.normal.x, run.elementNormalDirY[i] = r.normal.y,
      run.elementNormalDirZ[i] = r.normal.z;
    }
  } else {
    run.residualStressPass = 0;
    vIsotropicDefaults(run);
  }
  switch (results.temperatureSource) {
    // Nothing to store: the temperatures keep the zeros set before the results were read.
    case TemperatureSource::None:
      break;
    case TemperatureSource::Reference:
      // Runs over all E entries, so the places of the line elements get the reference temperature
      // as well. With filling or cooling results those places keep zero.
      for (int e = 1; e <= run.meshElementCount; ++e) {
        const size_t i = static_cast<size_t>(e);
        run.elementBottomTemperature[i] = run.elementTopTemperature[i] = run.warpReferenceTemperature;
      }
      break;
    case TemperatureSource::Filling:
    case TemperatureSource::Cooling: {
      // Uses the same counting as the stresses, with a counter of its own, since the two record
      // lists are independent.
      int t = 0;
      for (const CoolingPartTemperatureRecord& r : results.temperatureRecords) {
        if (bLineRecord(run, r.element) || t == run.elementCount) continue;
        const size_t i = static_cast<size_t>(++t);
        run.elementTopTemperature[i] = r.topK;
        run.elementBottomTemperature[i] = r.bottomK;
      }
      break;
    }
  }
}

}  // namespace

// Works on whatever order the element arrays have at the time of the call. Line elements are
// skipped and keep the values they had. The corner order fixes the sense of the normal: swapping
// two nodes turns it round.
void vElementAreaNormal(WarpModel& run) {
  for (int e = 1; e <= run.meshElementCount; ++e) {
    const size_t i = static_cast<size_t>(e);
    if (run.elementNode3[i] == 0) continue;
    const Vec3 a = nodePosition(run, run.elementNode1[i]), b = nodePosition(run, run.elementNode2[i]),
               c = nodePosition(run, run.elementNode3[i]);
    run.elementArea[i] = dTriangleArea(a, b, c);
    run.meanEdgeLength[i] = dMeanEdgeLength(a, b, c);
    const Vec3 n = triangleUnitNormal(a, b, c);
    run.surfaceNormalX[i] = n.x;
    run.surfaceNormalY[i] = n.y;
    run.surfaceNormalZ[i] = n.z;
    run.maxCornerCosine[i] = dLargestCornerCosine(a, b, c);
  }
}

void vReadProcessResults(WarpModel& run) {
  const bool shell = run.modelStyle == 1;
  run.elementCount = run.meshElementCount;
  vMeasurePart(run);
  vElementAreaNormal(run);
  vNodeAreas(run);
  if (shell) vShellModelProcessing(run);
  // The record count of the file, taken from the copy made at input; it sets the range for
  // everything below that is indexed by record number.
  const int records = run.geometryElementCount;
  // The list below overwrites elementThickness from the front, so the per-record values are set
  // aside first. If the file gave record 3 first, entry 1 would be overwritten before record 1 had
  // been used.
  std::copy(run.elementThickness.begin(), run.elementThickness.begin() + records + 1, run.savedThickness.begin());

  // The triangle list: every record with a third node, in file order. The line elements'
  // records are kept for the end of the stage, where they follow the triangles: the same list
  // as a second reading of the file gives, without reading it again.
  run.elementCount = 0;
  std::vector<PartElementRecord> lineRecords;
  vReReadGeometry(run, [&](const PartElementRecord& r) {
    // k is the file's number and t below is the place in the list; per-record arrays take k and
    // list arrays take t.
    const size_t k = static_cast<size_t>(r.number);
    run.recordElementNode1[k] = r.node1;
    run.recordElementNode2[k] = r.node2;
    run.recordElementNode3[k] = r.node3;
    if (r.node3 == 0) lineRecords.push_back(r);
    if (r.node3 <= 0) return;
    const size_t t = static_cast<size_t>(++run.elementCount);
    run.elementNode1[t] = r.node1;
    run.elementNode2[t] = r.node2;
    run.elementNode3[t] = r.node3;
    // A shell keeps the thickness left by its model processing, while a surface model takes the
    // record's value times the factor.
    run.elementThickness[t] = shell ? run.savedThickness[k] : run.thicknessFactor * r.thickness;
    // If records 1 and 3 are triangles and 2 is a line element, the entries become 1, 0 and 2. The
    // 0 later shows that a record has no place in the list.
    if (shell) run.compactIndex[k] = static_cast<int>(t);
  });
  if (shell) {
    // A partner outside the part elements is no partner.
    for (int k = 1; k <= records; ++k) {
      // Partners are given by record number and have to be turned into list places, which is
      // possible only when the list is complete. In the example above, record 1 with partner 3
      // stores 2 at place 1; a line element as partner leaves 0.
      const size_t i = static_cast<size_t>(k);
      const int p = run.oppositeElement[i];
      if (run.recordElementNode3[i] <= 0 || p < 1 || p > records) continue;
      const int own = run.compactIndex[i], other = run.compactIndex[static_cast<size_t>(p)];
      if (own > 0 && other > 0) run.compactOppositeElement[static_cast<size_t>(own)] = other;
    }
  }
  for (int e = 1; e <= records; ++e) {
    const size_t i = static_cast<size_t>(e);
    run.elementFlowStress[i] = run.elementCrossFlowStress[i] = 0.0;
    run.elementBottomTemperature[i] = run.elementTopTemperature[i] = 0.0;
  }

  const WarpProcessResultPaths paths{run.residualStressFileName, run.partTemperatureFileName,
                                     run.coolingTemperatureFileName};
  // Cut to entries 0..E so that an element number from a results file indexes it directly.
  const std::vector<int> recordNode3(run.recordElementNode3.begin(), run.recordElementNode3.begin() + records + 1);
  // Raised only for the reading of the results and lowered straight after it.
  run.coolingFallback = 1;
  const WarpProcessResults results = readWarpProcessResults(
      run.messages, paths, recordNode3, shell ? CoolingTemperatureRow::OneValue : CoolingTemperatureRow::TopAndBottom);
  run.coolingFallback = 0;
  vStoreProcessResults(run, results);
  vReportWarpProcessResults(run.messages, results);

  // The line elements follow the triangles, in file order, with their nodes and bore.
  int next = run.elementCount;
  // Starts behind the last triangle: two triangles and one line element put the latter at entry 3.
  // Since each record is either one or the other, the list ends at E again.
  for (const PartElementRecord& r : lineRecords) {
    const size_t t = static_cast<size_t>(++next);
    run.elementNode1[t] = r.node1;
    run.elementNode2[t] = r.node2;
    run.elementNode3[t] = 0;
    run.elementThickness[t] = run.thicknessFactor * r.thickness;
  }
  // Comes last because it needs both the stored temperatures and the partners in list numbering.
  if (shell) vSideTemperatureStatistics(run);
}

// Compares the temperatures on the two sides of the part along each axis. A first pass finds the
// centre of the paired triangles, and a second sorts the pairs by the side of that centre they lie
// on. Triangles without a partner count in neither.
void vSideTemperatureStatistics(WarpModel& run) {
  const int triangles = run.elementCount;
  struct Element {
    Vec3 centroid;
    double area, temperature;
  };
  auto element = [&](int e) {
    const size_t i = static_cast<size_t>(e);
    const Vec3 a = nodePosition(run, run.elementNode1[i]), b = nodePosition(run, run.elementNode2[i]),
               c = nodePosition(run, run.elementNode3[i]);
    return Element{(1.0 / 3.0) * (a + b + c), dTriangleArea(a, b, c),
                   0.5 * (run.elementBottomTemperature[i] + run.elementTopTemperature[i])};
  };
  // Returns 0 for no partner or one outside the list, so callers have a single value to test.
  auto partner = [&](int e) {
    const int p = run.compactOppositeElement[static_cast<size_t>(e)];
    return p >= 1 && p <= triangles ? p : 0;
  };
  // The area-weighted centroid of the pairs.
  Vec3 weighted{0.0, 0.0, 0.0};
  double weight = 0.0;
  for (int e = 1; e <= triangles; ++e) {
    const int p = partner(e);
    if (p == 0) continue;
    const Element i = element(e), o = element(p);
    // Two triangles that name each other are met twice, once from each; the halves make such a
    // pair count once with its full area.
    weighted = weighted + 0.5 * (i.area * i.centroid + o.area * o.centroid);
    weight += 0.5 * (i.area + o.area);
  }
  // Without pairs there is no weight to divide by, and the centre falls back to the origin.
  const Vec3 centre = weight > 0.0 ? (1.0 / weight) * weighted : Vec3{0.0, 0.0, 0.0};
  run.pairCentroidX = centre.x;
  run.pairCentroidY = centre.y;
  run.pairCentroidZ = centre.z;

  // Scaled to the part, about 5e-8 cm for a 50 cm part, so that rounding does not throw a pair
  // lying on the plane to the minus side.
  const double tolerance = 1e-9 * run.partMaxExtent;
  double total = 0.0;
  double moment[3] = {0, 0, 0}, plusQ[3] = {0, 0, 0}, minusQ[3] = {0, 0, 0}, plusA[3] = {0, 0, 0},
         minusA[3] = {0, 0, 0};
  const double plane[3] = {centre.x, centre.y, centre.z};
  for (int e = 1; e <= triangles; ++e) {
    const int p = partner(e);
    if (p == 0) continue;
    const Element i = element(e), o = element(p);
    // Temperature times area for the pair: two areas of 2 at 300 and 310 K give 1220. No halving
    // here, so a mutual pair enters the totals and moments twice; the quotients below are not
    // affected.
    const double q = o.temperature * o.area + i.temperature * i.area;
    total += std::fabs(q);
    const Vec3 mid = 0.5 * (i.centroid + o.centroid);
    const double coordinate[3] = {mid.x, mid.y, mid.z};
    for (int a = 0; a < 3; ++a) {
      // The sides are chosen per axis, so one pair can be on the plus side in x and on the minus
      // side in y.
      if (coordinate[a] >= plane[a] - tolerance) {
        moment[a] += q;
        plusQ[a] += q;
        plusA[a] += i.area + o.area;
      } else {
        moment[a] -= q;
        minusQ[a] += q;
        minusA[a] += i.area + o.area;
      }
    }
  }
  run.pairTemperatureTotal = total;
  double difference[3];
  // The difference of two area-weighted mean temperatures: 1220 over an area of 4 against 1180
  // over 4 gives 305 - 295 = 10 K. If one side is empty there is nothing to compare and the result
  // is 0.
  for (int a = 0; a < 3; ++a)
    difference[a] = plusA[a] > 0.0 && minusA[a] > 0.0 ? plusQ[a] / plusA[a] - minusQ[a] / minusA[a] : 0.0;
  run.sideTemperatureMomentX = moment[0];
  run.sideTemperatureMomentY = moment[1];
  run.sideTemperatureMomentZ = moment[2];
  run.sideAreaTotalX = plusA[0] + minusA[0];
  run.sideAreaTotalY = plusA[1] + minusA[1];
  run.sideAreaTotalZ = plusA[2] + minusA[2];
  run.sideTemperatureDifferenceX = difference[0];
  run.sideTemperatureDifferenceY = difference[1];
  run.sideTemperatureDifferenceZ = difference[2];
}
