/*
 * Sizes and zeroes the model's arrays from the element, node and layer counts, and lets the
 * element arrays grow once they hold data. One pair of sizing routines serves both the first
 * allocation and later growth, so both work from the same list of arrays. The counts and process
 * settings must be set before the first allocation, which wipes what the arrays held. Room for
 * extra elements has to be ensured before they are appended, because appending claims the next
 * index but never enlarges an array. Mesh-graph tables and step histories have sizing of their
 * own.
 */
#include "model/model_allocation.h"

#include <new>

#include "message.h"
#include "run/variant.h"

namespace {

// How an allocation step treats the arrays: a fresh allocation zeroes them at their size; a
// growth keeps every entry and extends the arrays that are shorter than their new size with
// zeros (arrays not in use stay empty, longer ones are never cut).
enum class Sizing { Fresh, Grow };

// In growth an empty vector counts as not in use and stays empty, so growth cannot stand in for a
// first allocation.
template <class T>
void vZeroed(std::vector<T>& v, size_t n, Sizing how = Sizing::Fresh) {
  if (how == Sizing::Fresh) v.assign(n, T{});
  else if (!v.empty() && v.size() < n) v.resize(n, T{});
}

// Growth lengthens the rows already there and ignores `rows`: a table never gains layers this way,
// and a row that was cleared stays empty.
template <class T>
void vZeroedTable(LayerTable<T>& table, size_t rows, size_t n, Sizing how = Sizing::Fresh) {
  if (how == Sizing::Fresh) {
    table.assign(rows, std::vector<T>(n, T{}));
    return;
  }
  for (auto& row : table) vZeroed(row, n, how);
}

// Runs one allocation step; running out of memory is a clean stop, not a crash.
template <class F>
void vAllocateOrStop(FillRun& run, F&& allocate) {
  try {
    allocate();
  } catch (const std::bad_alloc&) {
    vLogMessage(run.settings, 1, "\n !! Error !!  Not enough memory for the model arrays\n");
    vStopRun();
  }
}

}  // namespace

// The result includes the unused entry 0: with factor 3 and reserve 1, 100 elements give 301
// entries and 300 is the last usable element number. The casts come before the product so that a
// large mesh cannot overflow int; the count must not be negative.
size_t uElementEntries(const FillVariant& variant, int elementCount) {
  return static_cast<size_t>(variant.elementFactor) * static_cast<size_t>(elementCount) +
         static_cast<size_t>(variant.elementReserve);
}

size_t uNodeEntries(const FillVariant& variant, int nodeCount) {
  return static_cast<size_t>(nodeCount) + static_cast<size_t>(variant.nodeReserve);
}

namespace {

// Growth relies on `how` reaching every call here: a call without it would fall back to Fresh and
// wipe data already read or computed.
void vSizeMeshArrays(FillRun& run, Sizing how) {
  vAllocateOrStop(run, [&] {
    MeshModel& m = run.mesh;
    SolutionFields& f = run.fields;
    ResultHistory& h = run.history;
    const size_t ne = uElementEntries(run.variant, m.elementCount) + m.extraElementEntries;
    const size_t nn = uNodeEntries(run.variant, m.nodeCount);
    // Layers are indexed 0 to layerCount, hence one row more: 20 layers give 21 rows, and a count
    // of 0 or below still gives row 0.
    const size_t layers = static_cast<size_t>(run.compute.layerCount > 0 ? run.compute.layerCount : 0) + 1;

    for (auto* v : {&m.node1, &m.node2, &m.node3, &m.elementType, &m.flowElementType,
                    &m.setupElementCode, &m.pairedElement, &m.thickElement, &m.gateRegionLink,
                    &m.fileHasCorrection})
      vZeroed(*v, ne, how);
    vZeroed(m.wallTemperatureA, ne, how);
    vZeroed(m.wallTemperatureB, ne, how);
    for (auto* v : {&m.thickness, &m.fileThickness, &m.thicknessRatio, &m.elementSize, &m.normalX,
                    &m.normalY, &m.normalZ, &m.coefK00, &m.coefK11, &m.coefK22, &m.coefK01,
                    &m.coefK12, &m.coefK02, &m.fileWallTemperature, &m.fileExtraValue, &m.fileCorrection})
      vZeroed(*v, ne, how);
    for (auto* v : {&m.gateNodeCode, &m.boundaryCode, &m.fileNodeCode, &m.gateType, &m.gateWindowStart1,
                    &m.gateWindowEnd1, &m.gateWindowStart2, &m.gateWindowEnd2, &m.gateNumber,
                    &m.gateRegionNode, &m.lineEndNode, &m.gateElementCount, &m.cornerNode,
                    &m.connectorCount, &m.nodeThicknessClass})
      vZeroed(*v, nn, how);
    for (auto* v : {&m.nodeX, &m.nodeY, &m.nodeZ, &m.nodeArea}) vZeroed(*v, nn, how);
    // The monitor list does not depend on the mesh counts. It starts with just the unused entry 0,
    // and growth must leave the nodes already listed alone.
    if (how == Sizing::Fresh) m.monitorNode.assign(1, 0);

    for (auto* v : {&f.pressure, &f.previousPressure, &f.stepStartPressure, &f.pressureWork,
                    &f.rightHandSide, &f.switchOverNodePressure, &f.nodeFill, &f.nodeVolume,
                    &f.nodeInflow, &f.activeVolume})
      vZeroed(*v, nn, how);
    vZeroed(f.nodeState, nn, how);
    vZeroed(f.equationIndex, nn, how);
    vZeroed(f.newlyFilled, nn, how);
    vZeroed(f.sourceMark, nn, how);
    vZeroed(f.filledLastStep, nn, how);
    vZeroed(f.nodeFillTime, nn, how);
    for (auto* v : {&f.centralTemperature, &f.bulkTemperature, &f.averageTemperature,
                    &f.averageSpeed, &f.averageDensity, &f.shearStress, &f.shearRate,
                    &f.frozenFraction, &f.thicknessMean, &f.frontTemperature})
      vZeroed(*v, nn, how);
    vZeroed(f.coolingTime, nn, how);
    vZeroed(f.nodalResidualStress, nn, how);
    vZeroed(f.elementScratch, ne, how);
    vZeroed(f.elementFluidity, ne, how);
    vZeroed(f.activeElements, ne, how);
    vZeroed(f.closedValveFlag, ne, how);
    vZeroed(f.elementGradient, ne, how);
    vZeroed(f.elementEdgeLength, ne, how);
    // Outside QuickFill these two stay empty, so they may be indexed only when quickFill is 1.
    if (run.compute.quickFill == 1) {
      vZeroed(f.elementFlux, ne, how);
      vZeroed(f.elementShearRate, ne, how);
    } else {
      f.elementFlux.clear();
      f.elementShearRate.clear();
    }
    for (auto* t : {&f.layerTemperature, &f.layerTemperatureOld, &f.layerTemperatureIterate,
                    &f.layerFraction, &f.layerFractionOld, &f.layerFractionIterate})
      vZeroedTable(*t, layers, nn, how);
    vZeroedTable(f.layerVelocity, layers, ne, how);

    // The histories start with room for as many steps as node entries and grow on demand.
    for (auto* v : {&h.historyTime, &h.historyPressure, &h.historyFlowRate, &h.historyClampX,
                    &h.historyClampY, &h.historyClampZ})
      vZeroed(*v, nn, how);
    for (auto* v : {&h.quickFillPressure, &h.endOfFillPressure, &h.holdEndPressure,
                    &h.holdEndCentralTemperature, &h.holdEndAverageTemperature,
                    &h.holdEndBulkTemperature})
      vZeroed(*v, nn, how);
    vZeroed(h.savedEquationIndex, nn, how);
    vZeroed(h.airTrapMark, nn, how);
    vZeroed(h.snapshotTemperature, nn, how);
    vZeroed(h.holdEndShearStress, nn, how);
    vZeroed(h.holdEndShearRate, nn, how);
  });
}

// The fibre and stress arrays are touched only when their process flag is 1, so the flags must be
// set before the first allocation and stay the same until any growth.
void vSizeFieldArrays(FillRun& run, Sizing how) {
  vAllocateOrStop(run, [&] {
    const size_t ne = uElementEntries(run.variant, run.mesh.elementCount) + run.mesh.extraElementEntries;
    const size_t nn = uNodeEntries(run.variant, run.mesh.nodeCount);
    const size_t layers = static_cast<size_t>(run.compute.layerCount > 0 ? run.compute.layerCount : 0) + 1;
    if (run.process.fibreFilled == 1) {
      FibreOrientationFields& o = run.fibre;
      for (auto* t : {&o.a11, &o.a22, &o.a12, &o.a11Start, &o.a22Start, &o.a12Start,
                      &o.a11Iterate, &o.a22Iterate, &o.a12Iterate})
        vZeroedTable(*t, layers, ne + 1, how);
      // One entry shorter than the other node arrays: 1000 nodes with a reserve of 122 give 1121
      // entries, so the last valid index is 1120.
      vZeroed(o.fibreSourceNode, nn - 1, how);
      for (auto* v : {&o.fibreElementState, &o.fibreOrder, &o.fibreFront, &o.fibreFrontNext})
        vZeroed(*v, ne, how);
    }
    if (run.process.residualStress == 1) {
      ResidualStressFields& r = run.stress;
      vZeroedTable(r.layerStress1, layers, ne, how);
      vZeroedTable(r.layerStress2, layers, ne, how);
      vZeroed(r.stressResultant1, ne, how);
      vZeroed(r.stressResultant2, ne, how);
    }
  });
}

}  // namespace

void vAllocateMeshArrays(FillRun& run) { vSizeMeshArrays(run, Sizing::Fresh); }

void vAllocateFieldArrays(FillRun& run) { vSizeFieldArrays(run, Sizing::Fresh); }

// Makes element numbers up to elementCount usable and keeps the stored values. Growing may move
// the arrays, so pointers and references into them must be taken again afterwards. The arrays must
// have been allocated before.
void vEnsureElementEntries(FillRun& run, int elementCount) {
  MeshModel& m = run.mesh;
  const size_t need = static_cast<size_t>(elementCount > 0 ? elementCount : 0) + 1;
  if (m.node1.size() >= need) return;
  // The shortfall is recorded before resizing because both sizing routines add it to their entry
  // count. With 301 entries, 350 elements need 351, so 50 are added; later calls build on that
  // total.
  m.extraElementEntries += need - m.node1.size();
  vSizeMeshArrays(run, Sizing::Grow);
  vSizeFieldArrays(run, Sizing::Grow);
}

// Sized by nodes and layers only, so growth of the element arrays does not have to extend these
// tables.
void vAllocateThermosetArrays(FillRun& run) {
  if (run.material.materialKind != 2) return;
  vAllocateOrStop(run, [&] {
    const size_t nn = uNodeEntries(run.variant, run.mesh.nodeCount);
    const size_t layers = static_cast<size_t>(run.compute.layerCount > 0 ? run.compute.layerCount : 0) + 1;
    SolutionFields& f = run.fields;
    for (auto* t : {&f.layerConversion, &f.layerConversionOld, &f.layerConversionIterate}) {
      vZeroedTable(*t, layers, nn);
      (*t)[0].clear();  // the cure tables start at layer 1
    }
  });
}

// Runs at each rebuild of the node-element lists and resets the centroid distances to 0, so these
// have to be computed after the rebuild.
void vAllocateNodeElementLists(FillRun& run) {
  vAllocateOrStop(run, [&] {
    for (auto& v : run.mesh.centroidEdgeDistance)
      vZeroed(v, 2 * static_cast<size_t>(run.state.activeElementCount) + 1);
  });
}

// Row 0 holds the neighbour count, so a largest count of 3 gives four rows; with no neighbours the
// count row alone remains.
void vAllocateNeighbourArrays(FillRun& run, int maxNeighbours) {
  vAllocateOrStop(run, [&] {
    const size_t ne = static_cast<size_t>(run.state.activeElementCount) + 2;
    vZeroedTable(run.mesh.elementNeighbours, static_cast<size_t>(maxNeighbours > 0 ? maxNeighbours : 0) + 1, ne);
    for (auto& v : run.mesh.edgeNeighbourCount) vZeroed(v, ne);
  });
}

// Steps count from 1 and lower ones are ignored. The length of historyTime stands for all six
// histories, which must therefore always be resized together. From 100 entries, step 100 grows
// them to 200, while step 250 goes straight to 251.
void vSetStepHistory(ResultHistory& h, int step, const StepHistoryEntry& e) {
  if (step < 1) return;
  const size_t need = static_cast<size_t>(step) + 1;
  if (h.historyTime.size() < need) {
    // Doubling keeps the growth linear over the run; new entries are 0.
    size_t grown = h.historyTime.size() * 2;
    if (grown < need) grown = need;
    for (auto* v : {&h.historyTime, &h.historyPressure, &h.historyFlowRate, &h.historyClampX,
                    &h.historyClampY, &h.historyClampZ})
      v->resize(grown, 0.0f);
  }
  h.historyTime[step] = e.time;
  h.historyPressure[step] = e.pressure;
  h.historyFlowRate[step] = e.flowRate;
  h.historyClampX[step] = e.clampX;
  h.historyClampY[step] = e.clampY;
  h.historyClampZ[step] = e.clampZ;
}

// Returns the new element's number but leaves its entries as they are, so the caller must fill
// them in. The connectivity is marked changed before the nodes are written; they must be in place
// before the graph tables are next requested, or those would be built from the old entries.
int iAppendElement(FillRun& run) {
  const int e = run.state.activeElementCount + 1;
  if (static_cast<size_t>(e) >= run.mesh.node1.size()) {
    vLogMessage(run.settings, 1, "\n !! Error !!  Too many elements: no room for element %d of the model\n", e);
    vStopRun();
  }
  run.state.activeElementCount = e;
  vMeshConnectivityChanged(run.mesh);
  return e;
}
