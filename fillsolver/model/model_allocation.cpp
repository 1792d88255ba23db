#include "model/model_allocation.h"

#include <new>

#include "message.h"
#include "run/variant.h"

namespace {

template <class T>
void vZeroed(std::vector<T>& v, size_t n) {
  v.assign(n, T{});
}

template <class T>
void vZeroedTable(LayerTable<T>& table, size_t rows, size_t n) {
  table.assign(rows, std::vector<T>(n, T{}));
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

size_t uElementEntries(const FillVariant& variant, int elementCount) {
  return static_cast<size_t>(variant.elementFactor) * static_cast<size_t>(elementCount) +
         static_cast<size_t>(variant.elementReserve);
}

size_t uNodeEntries(const FillVariant& variant, int nodeCount) {
  return static_cast<size_t>(nodeCount) + static_cast<size_t>(variant.nodeReserve);
}

void vAllocateMeshArrays(FillRun& run) {
  vAllocateOrStop(run, [&] {
    MeshModel& m = run.mesh;
    SolutionFields& f = run.fields;
    ResultHistory& h = run.history;
    const size_t ne = uElementEntries(run.variant, m.elementCount);
    const size_t nn = uNodeEntries(run.variant, m.nodeCount);
    const size_t layers = static_cast<size_t>(run.compute.layerCount > 0 ? run.compute.layerCount : 0) + 1;

    for (auto* v : {&m.node1, &m.node2, &m.node3, &m.elementType, &m.flowElementType,
                    &m.setupElementCode, &m.pairedElement, &m.thickElement, &m.gateRegionLink,
                    &m.fileHasCorrection})
      vZeroed(*v, ne);
    vZeroed(m.wallTemperatureA, ne);
    vZeroed(m.wallTemperatureB, ne);
    for (auto* v : {&m.thickness, &m.fileThickness, &m.thicknessRatio, &m.elementSize, &m.normalX,
                    &m.normalY, &m.normalZ, &m.coefK00, &m.coefK11, &m.coefK22, &m.coefK01,
                    &m.coefK12, &m.coefK02, &m.fileWallTemperature, &m.fileExtraValue, &m.fileCorrection})
      vZeroed(*v, ne);
    for (auto* v : {&m.gateNodeCode, &m.boundaryCode, &m.fileNodeCode, &m.gateType, &m.gateWindowStart1,
                    &m.gateWindowEnd1, &m.gateWindowStart2, &m.gateWindowEnd2, &m.gateNumber,
                    &m.gateRegionNode, &m.lineEndNode, &m.gateElementCount, &m.cornerNode,
                    &m.connectorCount, &m.nodeThicknessClass})
      vZeroed(*v, nn);
    for (auto* v : {&m.nodeX, &m.nodeY, &m.nodeZ, &m.nodeArea}) vZeroed(*v, nn);
    m.monitorNode.assign(1, 0);

    for (auto* v : {&f.pressure, &f.previousPressure, &f.stepStartPressure, &f.pressureWork,
                    &f.rightHandSide, &f.switchOverNodePressure, &f.nodeFill, &f.nodeVolume,
                    &f.nodeInflow, &f.activeVolume})
      vZeroed(*v, nn);
    vZeroed(f.nodeState, nn);
    vZeroed(f.equationIndex, nn);
    vZeroed(f.newlyFilled, nn);
    vZeroed(f.sourceMark, nn);
    vZeroed(f.filledLastStep, nn);
    vZeroed(f.nodeFillTime, nn);
    for (auto* v : {&f.centralTemperature, &f.bulkTemperature, &f.averageTemperature,
                    &f.averageSpeed, &f.averageDensity, &f.shearStress, &f.shearRate,
                    &f.frozenFraction, &f.thicknessMean, &f.frontTemperature})
      vZeroed(*v, nn);
    vZeroed(f.coolingTime, nn);
    vZeroed(f.nodalResidualStress, nn);
    vZeroed(f.elementScratch, ne);
    vZeroed(f.elementFluidity, ne);
    vZeroed(f.activeElements, ne);
    vZeroed(f.closedValveFlag, ne);
    vZeroed(f.elementGradient, ne);
    vZeroed(f.elementEdgeLength, ne);
    if (run.compute.quickFill == 1) {
      vZeroed(f.elementFlux, ne);
      vZeroed(f.elementShearRate, ne);
    } else {
      f.elementFlux.clear();
      f.elementShearRate.clear();
    }
    for (auto* t : {&f.layerTemperature, &f.layerTemperatureOld, &f.layerTemperatureIterate,
                    &f.layerFraction, &f.layerFractionOld, &f.layerFractionIterate})
      vZeroedTable(*t, layers, nn);
    vZeroedTable(f.layerVelocity, layers, ne);

    // The histories start with room for as many steps as node entries and grow on demand.
    for (auto* v : {&h.historyTime, &h.historyPressure, &h.historyFlowRate, &h.historyClampX,
                    &h.historyClampY, &h.historyClampZ})
      vZeroed(*v, nn);
    for (auto* v : {&h.quickFillPressure, &h.endOfFillPressure, &h.holdEndPressure,
                    &h.holdEndCentralTemperature, &h.holdEndAverageTemperature,
                    &h.holdEndBulkTemperature})
      vZeroed(*v, nn);
    vZeroed(h.savedEquationIndex, nn);
    vZeroed(h.airTrapMark, nn);
    vZeroed(h.snapshotTemperature, nn);
    vZeroed(h.holdEndShearStress, nn);
    vZeroed(h.holdEndShearRate, nn);
  });
}

void vAllocateFieldArrays(FillRun& run) {
  vAllocateOrStop(run, [&] {
    const size_t ne = uElementEntries(run.variant, run.mesh.elementCount);
    const size_t nn = uNodeEntries(run.variant, run.mesh.nodeCount);
    const size_t layers = static_cast<size_t>(run.compute.layerCount > 0 ? run.compute.layerCount : 0) + 1;
    if (run.process.fibreFilled == 1) {
      FibreOrientationFields& o = run.fibre;
      for (auto* t : {&o.a11, &o.a22, &o.a12, &o.a11Start, &o.a22Start, &o.a12Start,
                      &o.a11Iterate, &o.a22Iterate, &o.a12Iterate})
        vZeroedTable(*t, layers, ne + 1);
      vZeroed(o.fibreSourceNode, nn - 1);
      for (auto* v : {&o.fibreElementState, &o.fibreOrder, &o.fibreFront, &o.fibreFrontNext})
        vZeroed(*v, ne);
    }
    if (run.process.residualStress == 1) {
      ResidualStressFields& r = run.stress;
      vZeroedTable(r.layerStress1, layers, ne);
      vZeroedTable(r.layerStress2, layers, ne);
      vZeroed(r.stressResultant1, ne);
      vZeroed(r.stressResultant2, ne);
    }
  });
}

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

void vAllocateNodeElementLists(FillRun& run) {
  vAllocateOrStop(run, [&] {
    for (auto& v : run.mesh.centroidEdgeDistance)
      vZeroed(v, 2 * static_cast<size_t>(run.state.activeElementCount) + 1);
  });
}

void vAllocateNeighbourArrays(FillRun& run, int maxNeighbours) {
  vAllocateOrStop(run, [&] {
    const size_t ne = static_cast<size_t>(run.state.activeElementCount) + 2;
    vZeroedTable(run.mesh.elementNeighbours, static_cast<size_t>(maxNeighbours > 0 ? maxNeighbours : 0) + 1, ne);
    for (auto& v : run.mesh.edgeNeighbourCount) vZeroed(v, ne);
  });
}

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
