#pragma once
// A small filling run with prescribed fields for the result writers: the unit square of two
// triangles (nodes 1-4, 0.2 cm wall), a runner from node 4 to node 5 (0.2 cm diameter, 1 cm),
// and one connector between nodes 2 and 4 appended behind the three part elements, as the
// shell processing appends them. The material's PVT model is model 3 with b1m = 1e6, b2m
// huge and b3m = 1, that is v = T / (1e6 + P): a shrinkage against the 1e6 dyn/cm², 298 K
// reference is a ratio anyone can work out.
#include <cmath>
#include <cstdio>
#include <numbers>
#include <regex>
#include <string>

#include "run/fill_run.h"
#include "test_support.h"

namespace resultsfixture {

inline constexpr int kNodes = 5;
inline constexpr int kPartElements = 3;  // two triangles and the runner
inline constexpr int kElements = 4;      // and the connector

struct ResultsRun {
  testsupport::TempDir dir;
  FillRun run;
  std::string consolePath = dir.file("console.txt");

  explicit ResultsRun(int modelStyle = 1) {
    RunSettings& s = run.settings;
    s.modelStyle = modelStyle;
    run.variant = modelStyle == 1 ? kShellVariant : kSurfaceVariant;
    s.baseName = dir.file("part");
    s.fillResultsPath = s.baseName + ".FR2";
    s.flowResultsPath = s.baseName + ".FT2";
    s.packResultsPath = s.baseName + ".PR2";
    s.partTemperaturePath = s.baseName + ".PT2";
    s.elementStatePath = s.baseName + ".FS2";
    s.residualStressPath = s.baseName + ".RS2";
    s.designAdvicePath = s.baseName + ".ADV2";
    s.reportPath = s.baseName + ".KD2";
    s.logMessagePath = s.baseName + ".KLG2";
    s.console = std::fopen(consolePath.c_str(), "w");
    run.platform.sleepMs = [](int) {};

    ProcessConditions& p = run.process;
    p.meltTemperature[1] = 503.0;
    p.mouldTemperature = 323.0;
    p.maxInjectionPressure = 100e7;
    TaitCoefficients& tait = run.material.tait[1];
    tait.model = 3;
    tait.b1m = 1e6;
    tait.b2m = 1e300;
    tait.b3m = 1.0;
    run.material.tait[2] = tait;
    run.material.transitionTemperature[1][1] = 400.0;
    run.material.transitionTemperature[2][1] = 400.0;

    MeshModel& m = run.mesh;
    m.nodeCount = kNodes;
    m.partElementCount = kPartElements;
    m.elementCount = kElements;
    const size_t ne = kElements + 2, nn = kNodes + 2;
    for (auto* v : {&m.node1, &m.node2, &m.node3, &m.elementType}) v->assign(ne, 0);
    for (auto* v : {&m.thickness, &m.elementSize}) v->assign(ne, 0.0);
    const int nodes[kElements + 1][3] = {{0, 0, 0}, {1, 2, 3}, {1, 3, 4}, {4, 5, 0}, {2, 4, 0}};
    for (int e = 1; e <= kElements; ++e) {
      m.node1[e] = nodes[e][0];
      m.node2[e] = nodes[e][1];
      m.node3[e] = nodes[e][2];
    }
    // The square in the plane z = 0, the runner down from node 4; triangle normals +z.
    const double xyz[kNodes + 1][3] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, -1}};
    for (auto* v : {&m.nodeX, &m.nodeY, &m.nodeZ}) v->assign(nn, 0.0);
    for (int k = 1; k <= kNodes; ++k) {
      m.nodeX[k] = xyz[k][0];
      m.nodeY[k] = xyz[k][1];
      m.nodeZ[k] = xyz[k][2];
    }
    for (auto* v : {&m.normalX, &m.normalY, &m.normalZ}) v->assign(ne, 0.0);
    m.normalZ[1] = m.normalZ[2] = 1.0;
    m.elementSize[1] = m.elementSize[2] = 0.5;  // cm²
    m.thickness[1] = m.thickness[2] = 0.2;
    m.elementSize[3] = 1.0;  // cm
    m.thickness[3] = 0.2;    // diameter
    m.elementType[4] = -1;   // connector: length 0.1, diameter 10
    m.elementSize[4] = 0.1;
    m.thickness[4] = 10.0;

    run.state.activeNodeCount = kNodes;
    SolutionFields& f = run.fields;
    for (auto* v : {&f.pressure, &f.switchOverNodePressure, &f.nodeVolume, &f.activeVolume}) v->assign(nn, 0.0);
    f.nodeState.assign(nn, 2);
    f.equationIndex.assign(nn, 0);
    for (int k = 1; k <= kNodes; ++k) f.equationIndex[k] = k;
    for (auto* v : {&f.nodeFillTime, &f.centralTemperature, &f.bulkTemperature, &f.averageTemperature,
                    &f.shearStress, &f.shearRate, &f.frozenFraction, &f.frontTemperature, &f.coolingTime,
                    &f.nodalResidualStress})
      v->assign(nn, 0.0f);
    f.thicknessMean.assign(nn, 1.0f);
    f.filledLastStep.assign(nn, 0);
    f.elementFluidity.assign(ne, 0.0);
    f.layerTemperatureIterate.assign(2, std::vector<float>(nn, 0.0f));  // layer 1: the mid-plane
    m.gateNumber.assign(nn, 0);
    f.elementScratch.assign(ne, 0.0);
    // Node volumes: the shares of the elements that hold each node (a third of a triangle's
    // volume, half of the runner's).
    const double triangle = 0.5 * 0.2 / 3.0, runner = std::numbers::pi / 8.0 * 0.2 * 0.2 * 1.0;
    const double volume[kNodes + 1] = {0, 2 * triangle, triangle, 2 * triangle, triangle + runner, runner};
    for (int k = 1; k <= kNodes; ++k) f.nodeVolume[k] = f.activeVolume[k] = volume[k];

    ResultHistory& h = run.history;
    for (auto* v : {&h.quickFillPressure, &h.endOfFillPressure, &h.holdEndPressure, &h.holdEndCentralTemperature,
                    &h.holdEndAverageTemperature, &h.holdEndBulkTemperature})
      v->assign(nn, 0.0);
    h.savedEquationIndex = f.equationIndex;
    h.airTrapMark.assign(nn, 0);
    for (auto* v : {&h.snapshotTemperature, &h.holdEndShearStress, &h.holdEndShearRate}) v->assign(nn, 0.0f);
    run.stress.stressResultant1.assign(ne, 0.0f);
    run.stress.stressResultant2.assign(ne, 0.0f);
  }
  ~ResultsRun() { std::fclose(run.settings.console); }

  std::string read(const std::string& extension) const { return testsupport::readFile(run.settings.baseName + extension); }
};

}  // namespace resultsfixture
