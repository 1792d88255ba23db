// The analysis set-up of the filling solver.
#include "model/analysis_setup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "material/composite_properties.h"
#include "material/material_models.h"
#include "model/mesh_graph.h"
#include "message.h"
#include "model/model_allocation.h"
#include "shell/fill_shell_model.h"

namespace {

constexpr double kOuncesPerCm3 = 0.033814;
constexpr double kStartPressure = 1e-10;  // dyn/cm²: nothing is pressurised yet

// Starting values of the filling progress and of the results bookkeeping. N is the node
// count before the common injection node.
void vStartingValues(FillRun& run) {
  InjectionState& st = run.state;
  const int n = st.activeNodeCount;
  st.time = 0.0;
  st.fillFraction = 0.0;
  st.filledVolume = 0.0;
  st.packingTime = 0.0;
  st.packingClockStarted = 0;
  st.runTime = 0.0;
  st.previousRunTime = 1e20;
  st.fillThreshold = 0.5;
  st.minimumInflow = 1e-5;
  st.pressureHoldActive = 0;
  st.secondMaterialActive = 0;
  st.packingMassFlow = 0.0;
  st.unfilledNodeCount = n;
  st.crossingWarned = 0;

  ResultHistory& h = run.history;
  // The sampling factor divides: a factor below 1 samples as often as a factor of 1.
  const int sampling = std::max(1, run.compute.historySampling);
  h.nextSnapshotFilled = n / 10;
  // In 64 bits: 40 times a large sampling factor does not fit an int.
  h.nextHistorySampleFilled = static_cast<int>(n / (40LL * sampling));
  h.nextPackingSampleTime = 0.0;
  h.fillEnded = 0;
  h.quickFillSaved = 0;
  h.quickFillInletPressure = 0.0;
  h.switchOverSaved = 0;
  h.fillComplete = 0;
}

void vPartExtents(FillRun& run) {
  MeshModel& m = run.mesh;
  const int n = run.state.activeNodeCount;
  double range[3] = {0.0, 0.0, 0.0};
  const std::vector<double>* axes[3] = {&m.nodeX, &m.nodeY, &m.nodeZ};
  for (int a = 0; a < 3 && n > 0; ++a) {
    const auto first = axes[a]->begin() + 1;
    const auto [lo, hi] = std::minmax_element(first, first + n);
    range[a] = std::fabs(*hi - *lo);
  }
  m.minExtent = std::min({range[0], range[1], range[2]});
  m.maxExtent = std::max({range[0], range[1], range[2]});
  vLogMessage(run.settings, 2, "\n");
  vLogMessage(run.settings, 1, "   Part Max. Extent= %.2lf  cm\n", m.maxExtent);
}

// Every inlet of gate type 2 or more is joined by a link element to one common injection
// node N + 1 at the mean position of the linked gates, so that one flow rate feeds them all.
void vInletLinks(FillRun& run) {
  MeshModel& m = run.mesh;
  InjectionState& st = run.state;
  const int n = st.activeNodeCount;
  m.modelNodeCount = n;
  m.modelElementCount = st.activeElementCount;
  double sx = 0.0, sy = 0.0, sz = 0.0;
  auto linked = [&](int i) { return m.gateNodeCode[i] == 2 && m.gateType[i] > 1; };
  // The build's reserve holds 100 links; a model with more inlets gets the room it needs.
  int wanted = 0;
  for (int i = 1; i <= n; ++i) wanted += linked(i) ? 1 : 0;
  vEnsureElementEntries(run, st.activeElementCount + wanted);
  int links = 0;
  for (int i = 1; i <= n; ++i) {
    if (!linked(i)) continue;
    const int e = iAppendElement(run);
    m.node1[e] = i;
    m.node2[e] = n + 1;
    m.node3[e] = 0;
    m.elementType[e] = -1;
    m.setupElementCode[e] = 0;
    sx += m.nodeX[i];
    sy += m.nodeY[i];
    sz += m.nodeZ[i];
    ++links;
  }
  st.inletLinkCount = links;
  if (links == 0) return;
  m.nodeX[n + 1] = sx / links;
  m.nodeY[n + 1] = sy / links;
  m.nodeZ[n + 1] = sz / links;
  st.activeNodeCount = n + 1;
}

// The solution and result fields start at zero, with the few non-zero starting values of
// the filling; the mesh input (thickness, element types, runner wall temperatures) is kept.
void vStartingFields(FillRun& run) {
  SolutionFields& f = run.fields;
  const int n = run.state.activeNodeCount;
  const int elementCount = run.state.activeElementCount;
  const int layers = run.compute.layerCount;
  auto zero = [](auto& v, int last) { std::fill(v.begin(), v.begin() + last + 1, 0); };
  for (auto* v : {&f.nodeFill, &f.nodeVolume, &f.nodeInflow, &f.activeVolume}) zero(*v, n);
  for (auto* v : {&f.equationIndex, &f.newlyFilled}) zero(*v, n);
  zero(f.filledLastStep, n);
  zero(f.nodeFillTime, n);
  zero(run.mesh.nodeArea, n);
  zero(f.activeElements, elementCount);
  f.activeElementListCount = 0;
  zero(f.elementFluidity, elementCount);
  zero(run.mesh.elementSize, elementCount);
  for (int l = 1; l <= layers; ++l) {
    zero(f.layerTemperature[l], n);
    zero(f.layerTemperatureIterate[l], n);
  }
  const float melt = static_cast<float>(run.process.meltTemperature[1]);
  for (int i = 0; i <= n; ++i) {
    f.nodeState[i] = -1;
    f.pressure[i] = f.previousPressure[i] = f.stepStartPressure[i] = f.pressureWork[i] = kStartPressure;
    f.thicknessMean[i] = 1.0f;
    f.frontTemperature[i] = melt;
  }
  if (run.compute.quickFill == 1) {
    zero(f.elementFlux, elementCount);
    zero(f.elementShearRate, elementCount);
  }
  if (run.process.twoMaterial == 1) {
    for (int l = 1; l <= layers; ++l) {
      for (auto* t : {&f.layerFraction, &f.layerFractionOld, &f.layerFractionIterate}) zero((*t)[l], n);
    }
  }
  if (run.material.materialKind == 2) {
    for (int l = 1; l <= layers; ++l) {
      for (auto* t : {&f.layerConversion, &f.layerConversionOld, &f.layerConversionIterate}) zero((*t)[l], n);
    }
  }
  if (run.process.residualStress == 1) {
    ResidualStressFields& r = run.stress;
    for (auto& layer : r.layerStress1) std::fill(layer.begin(), layer.end(), 0.0f);
    for (auto& layer : r.layerStress2) std::fill(layer.begin(), layer.end(), 0.0f);
    std::fill(r.stressResultant1.begin(), r.stressResultant1.end(), 0.0f);
    std::fill(r.stressResultant2.begin(), r.stressResultant2.end(), 0.0f);
  }
}

// Fibre-filled material: clears the orientation state and derives the fibre fraction that
// the process conditions did not give from the other, through the filler and matrix densities.
void vFibreStart(FillRun& run) {
  ProcessConditions& p = run.process;
  if (p.fibreFilled != 1) return;
  FibreOrientationFields& fo = run.fibre;
  std::fill(fo.fibreSourceNode.begin(), fo.fibreSourceNode.end(), 0);
  for (auto* t : {&fo.a11, &fo.a22, &fo.a12, &fo.a11Start, &fo.a22Start, &fo.a12Start, &fo.a11Iterate,
                  &fo.a22Iterate, &fo.a12Iterate}) {
    for (auto& layer : *t) std::fill(layer.begin(), layer.end(), 0.0f);
  }
  // Matrix density of material 1 at 1e7 dyn/cm² and the melt temperature, without filler.
  const TaitCoefficients& tait = run.material.tait[1];
  double rhoM = 0.0, derivative = 0.0, transition = 0.0;
  vTaitDensity(tait, 1e7, p.meltTemperature[1], tait.model, FibreMixing{}, rhoM, derivative, transition);
  const double rhoF = run.filler.density < 0.0 ? kFillerDefaultDensity : run.filler.density;
  if (p.fibreFractionBasis == 1) {
    const double w = p.fibreWeightFraction;
    p.fibreVolumeFraction = (w / rhoF) / ((1.0 / rhoF - 1.0 / rhoM) * w + 1.0 / rhoM);
  } else if (p.fibreFractionBasis == 2) {
    const double phi = p.fibreVolumeFraction;
    p.fibreWeightFraction = rhoF * phi / ((rhoF - rhoM) * phi + rhoM);
  }
}

void vVolumeLines(FillRun& run, const char* totalFormat, double total, const char* partFormat, double part) {
  RunSettings& s = run.settings;
  vLogMessage(s, 1, totalFormat, total, total * kOuncesPerCm3);
  vLogMessage(s, 1, partFormat, part, part * kOuncesPerCm3);
}

// Below this share of the summed element volume a shell model's total volume counts as none.
constexpr double kEnclosedVolumeFloor = 1e-9;

// Part volume by the divergence theorem over the closed skin, V = Σ nx A x̄ over the
// triangles: positive when the normals point outward.
void vReportVolumes(FillRun& run) {
  const MeshModel& m = run.mesh;
  InjectionState& st = run.state;
  RunSettings& s = run.settings;
  double v = 0.0;
  for (int e = 1; e <= st.activeElementCount; ++e) {
    if (m.node3[e] == 0) continue;
    const double xMean =
        (m.nodeX[std::abs(m.node1[e])] + m.nodeX[std::abs(m.node2[e])] + m.nodeX[std::abs(m.node3[e])]) / 3.0;
    v += m.normalX[e] * m.elementSize[e] * xMean;
  }
  const double cavity = st.cavityVolume, runner = m.runnerVolume;
  vLogMessage(s, 1, "\n");
  if (s.modelStyle != 0) {
    // A closed skin encloses about half its element volume (both skins hold the wall); an open
    // skin encloses nothing, and its total would be the inlet links' 1e-40 cm lengths alone,
    // which would stretch the model's flow past any bound. Such a total counts as none.
    if (v >= 0.0 && runner + v > kEnclosedVolumeFloor * cavity) {
      // Both skins count in the cavity volume: the model takes the part's flow times this
      // ratio (dModelFlowFactor).
      vVolumeLines(run, "   Total Volume..........=%8.2lf cm3 (%6.2lf Ounces)\n", runner + v,
                   "       Part Volume.......=%8.2lf cm3 (%6.2lf Ounces)\n", v);
      run.mesh.shellVolumeRatio = cavity / (runner + v);
    } else {
      // Inward normals (or a skin enclosing nothing): half the summed element volume.
      vVolumeLines(run, "   *Total VOlume..........=%8.2lf cm3 (%6.2lf Ounces)\n", cavity / 2.0,
                   "       *Part VOlume.......=%8.2lf cm3 (%6.2lf Ounces)\n", cavity / 2.0 - runner);
      const double half = (cavity - runner) * 0.5 + runner;
      run.mesh.shellVolumeRatio = half > 0.0 ? cavity / half : 1.0;
    }
  } else {
    vVolumeLines(run, "   Total Volume..........=%8.2lf cm3 (%6.2lf Ounces)\n", cavity,
                 "       Part Volume.......=%8.2lf cm3 (%6.2lf Ounces)\n", cavity - runner);
  }
  vLogMessage(s, 1, "       Sprue/Runer Volume=%8.2lf cm3 (%6.2lf Ounces)\n", runner, runner * kOuncesPerCm3);
  vLogMessage(s, 1, "\n");
}

}  // namespace

void vClassifyNodes(FillRun& run) {
  MeshModel& m = run.mesh;
  const InjectionState& st = run.state;
  const int n = st.activeNodeCount;
  std::vector<unsigned char> inTriangle(static_cast<size_t>(n) + 1, 0), inLine(static_cast<size_t>(n) + 1, 0);
  std::vector<int> elements(static_cast<size_t>(n) + 1, 0);
  std::fill(m.gateRegionNode.begin() + 1, m.gateRegionNode.begin() + n + 1, 0);
  std::fill(m.lineEndNode.begin() + 1, m.lineEndNode.begin() + n + 1, 0);
  for (int e = 1; e <= st.activeElementCount; ++e) {
    const bool line = m.node3[e] == 0;
    const int a = std::abs(m.node1[e]), b = std::abs(m.node2[e]), c = line ? 0 : std::abs(m.node3[e]);
    for (int k = 0; k < 3; ++k) {
      const int i = k == 0 ? a : k == 1 ? b : c;
      if (i < 1 || i > n || (k >= 1 && i == a) || (k == 2 && i == b)) continue;  // once per element
      (line ? inLine : inTriangle)[i] = 1;
      ++elements[i];
    }
  }
  for (int i = 1; i <= n; ++i) {
    if (inTriangle[i] && (inLine[i] || m.gateNodeCode[i] == 2)) m.gateRegionNode[i] = 1;
    if (elements[i] == 1 && m.gateNodeCode[i] < 0) m.lineEndNode[i] = 1;
  }
}

void vElementGeometry(FillRun& run) {
  MeshModel& m = run.mesh;
  InjectionState& st = run.state;
  SolutionFields& f = run.fields;
  const int elementCount = st.activeElementCount;
  const int nodeCount = st.activeNodeCount;

  double areaSum = 0.0;
  int triangles = 0;
  for (int e = 1; e <= elementCount; ++e) {
    if (m.node3[e] == 0) continue;
    const int i1 = std::abs(m.node1[e]), i2 = std::abs(m.node2[e]), i3 = std::abs(m.node3[e]);
    const double ux = m.nodeX[i2] - m.nodeX[i1], uy = m.nodeY[i2] - m.nodeY[i1], uz = m.nodeZ[i2] - m.nodeZ[i1];
    const double vx = m.nodeX[i1] - m.nodeX[i3], vy = m.nodeY[i1] - m.nodeY[i3], vz = m.nodeZ[i1] - m.nodeZ[i3];
    const double cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
    areaSum += 0.5 * std::sqrt(cx * cx + cy * cy + cz * cz);
    ++triangles;
  }
  m.meanTriangleArea = triangles > 0 ? areaSum / triangles : 0.0;
  m.tinyElementCount = 0;

  std::fill(m.gateElementCount.begin(), m.gateElementCount.begin() + nodeCount + 1, 0);
  st.cavityVolume = 0.0;
  m.runnerVolume = 0.0;
  auto countGate = [&](int i) {
    if (m.gateNodeCode[i] > 0) ++m.gateElementCount[i];
  };
  for (int e = 1; e <= elementCount; ++e) {
    vElementGeometryCoefficients(run, e);
    const int i1 = std::abs(m.node1[e]), i2 = std::abs(m.node2[e]), i3 = std::abs(m.node3[e]);
    if (i3 == 0) {
      // A pipe of diameter d: each end node holds half its volume π d² L / 4. Links and
      // connectors add no volume.
      const double length = m.elementType[e] < 0 ? 1e-40 : m.elementSize[e];
      const double d = m.thickness[e];
      const double v = std::numbers::pi * d * d * length / 8.0;
      f.nodeVolume[i1] += v;
      f.nodeVolume[i2] += v;
      st.cavityVolume += 2.0 * v;
      m.runnerVolume += 2.0 * v;
      if (m.elementType[e] >= 0) {
        countGate(i1);
        countGate(i2);
      }
    } else {
      const double v = m.elementSize[e] * m.thickness[e] / 3.0;
      for (int i : {i1, i2, i3}) {
        f.nodeVolume[i] += v;
        countGate(i);
      }
      st.cavityVolume += 3.0 * v;
    }
  }

  // Surface shares of the elements of the geometry file: a pipe's mantle half per end node.
  for (int e = 1; e <= m.partElementCount; ++e) {
    const int i1 = std::abs(m.node1[e]), i2 = std::abs(m.node2[e]), i3 = std::abs(m.node3[e]);
    if (i3 == 0) {
      const double share = m.elementType[e] < 0 ? 0.0 : std::numbers::pi / 2.0 * m.thickness[e] * m.elementSize[e];
      m.nodeArea[i1] += share;
      m.nodeArea[i2] += share;
    } else {
      for (int i : {i1, i2, i3}) m.nodeArea[i] += m.elementSize[e] / 3.0;
    }
  }
}

void vAnalysisSetup(FillRun& run) {
  RunSettings& s = run.settings;
  MeshModel& m = run.mesh;
  InjectionState& st = run.state;
  vLogMessage(s, 2, "<br>\n");
  if (s.modelStyle != 0) {
    vLogMessage(s, 0, "\n # Shell FILLHOLD V2016 analysis is beginning ......\n");
  } else if (run.compute.quickFill == 0) {
    vLogMessage(s, 0, "\n # Surface FILLHOLD V2016 analysis is beginning ......\n");
  } else {
    vLogMessage(s, 0, "\n # Surface FILLHOLD Quick-Fill V2016 is beginning ......\n");
  }
  vStartingValues(run);
  vClassifyNodes(run);
  vPartExtents(run);
  for (int e = 1; e <= st.activeElementCount; ++e) m.setupElementCode[e] = m.elementType[e];
  vElementAreaNormal(run);
  if (s.modelStyle != 0) {
    PhaseTimer timer(run.phaseTimes.shellProcessing);
    vShellModelProcessing(run);
  }
  vInletLinks(run);
  vStartingFields(run);
  if (run.process.residualStress == 1) vCompositeProperties(run);
  vFibreStart(run);

  const int n = st.activeNodeCount;
  st.openGateCount = 0;
  for (int i = 1; i <= n; ++i) {
    if (m.gateNodeCode[i] > 1) ++st.openGateCount;
  }
  vElementGeometry(run);
  vReportVolumes(run);

  if (run.compute.quickFill == 1) {
    // The power-law index of the melt at 473 K, from the plain (not QuickFill) parameters.
    double consistency = 0.0, index = 0.0;
    vViscosityParameters(run.material, 1, 473.0, run.material.viscosityModel[1], 0, 0.0, consistency, index);
    run.compute.quickFillPowerLawIndex = index;
  }
}
