#include "model/analysis_setup.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>
#include <string>

#include "elastic_pairs.h"
#include "mesh_fixture.h"
#include "model/model_allocation.h"
#include "shell_texts.h"
#include "step/injection_control.h"
#include "test_support.h"

namespace {

using testsupport::readFile;

// A run of the set-up on a built mesh, with the console and report in a temporary folder.
struct SetupRun {
  testsupport::TempDir dir;
  FillRun run;
  std::string consolePath = dir.file("console.txt");

  explicit SetupRun(const MeshBuilder& mesh, int layers = 3, const FillVariant& variant = kShellVariant) {
    run.variant = variant;
    run.settings.baseName = dir.file("part");
    run.settings.installDirectory = dir.file("install/");
    vBuildFileNames(run.settings, run.variant);
    run.settings.console = std::fopen(consolePath.c_str(), "w");
    run.platform.runProgram = [](const std::string&, const std::vector<std::string>&) { return -1; };
    run.settings.modelStyle = variant.modelStyle;
    run.compute.layerCount = layers;
    run.compute.historySampling = 1;
    run.process.meltTemperature[1] = 503.0;
    run.material.materialKind = 1;
    mesh.vBuild(run);
    // The model-processing output of skins without an opposite skin: nothing is paired and
    // every element keeps its wall, so the shell-model processing leaves the mesh as built.
    if (variant.modelStyle != 1) return;
    std::string tks;
    for (int e = 1; e <= run.mesh.elementCount; ++e) tks += std::to_string(e) + " 0 " + std::to_string(run.mesh.thickness[e]) + "\n";
    testsupport::writeFile(run.settings.modelPrepOutputPath, tks);
  }
  ~SetupRun() { std::fclose(run.settings.console); }
  std::string console() const {
    std::fflush(run.settings.console);
    return readFile(consolePath);
  }
};

// The divergence theorem on the closed 10 x 10 x 0.2 cm box: 20 cm³ enclosed. Both skins
// hold the 0.1 cm wall of the 208 cm² surface: 20.8 cm³ of element volume.
TEST(AnalysisSetup, ClosedBoxWithOutwardNormalsEnclosesItsVolume) {
  SetupRun s(boxSkin(10, 10, 0.2, true));
  vAnalysisSetup(s.run);
  EXPECT_EQ(s.console(),
            "\n # Shell FILLHOLD V2016 analysis is beginning ......\n"
            "   Part Max. Extent= 10.00  cm\n"
            SHELL_PROCESSING_LINES
            "\n"
            "   Total Volume..........=   20.00 cm3 (  0.68 Ounces)\n"
            "       Part Volume.......=   20.00 cm3 (  0.68 Ounces)\n"
            "       Sprue/Runer Volume=    0.00 cm3 (  0.00 Ounces)\n"
            "\n");
  EXPECT_NEAR(s.run.state.cavityVolume, 20.8, 1e-12);
  EXPECT_NEAR(s.run.mesh.shellVolumeRatio, 20.8 / 20.0, 1e-12);
  EXPECT_NEAR(dModelFlowFactor(s.run), 20.8 / 20.0, 1e-12);
  EXPECT_DOUBLE_EQ(s.run.mesh.maxExtent, 10.0);
  EXPECT_DOUBLE_EQ(s.run.mesh.minExtent, 0.2);
  // Each corner holds a third of the volume of each of its triangles.
  double nodeSum = 0.0;
  for (int i = 1; i <= 8; ++i) nodeSum += s.run.fields.nodeVolume[i];
  EXPECT_NEAR(nodeSum, 20.8, 1e-12);
  double areaSum = 0.0;
  for (int i = 1; i <= 8; ++i) areaSum += s.run.mesh.nodeArea[i];
  EXPECT_NEAR(areaSum, 208.0, 1e-12);
  EXPECT_NEAR(s.run.mesh.meanTriangleArea, 208.0 / 12.0, 1e-12);
  const std::string report = readFile(s.run.settings.reportPath);
  EXPECT_NE(report.find("<br>\n\n<br>   Part Max. Extent= 10.00  cm\n"), std::string::npos);
}

TEST(AnalysisSetup, InwardNormalsGiveTheStarredHalfVolumeLines) {
  SetupRun s(boxSkin(10, 10, 0.2, false));
  vAnalysisSetup(s.run);
  const std::string out = s.console();
  EXPECT_NE(out.find("\n"
                     "   *Total VOlume..........=   10.40 cm3 (  0.35 Ounces)\n"
                     "       *Part VOlume.......=   10.40 cm3 (  0.35 Ounces)\n"
                     "       Sprue/Runer Volume=    0.00 cm3 (  0.00 Ounces)\n"
                     "\n"),
            std::string::npos)
      << out;
  EXPECT_NEAR(s.run.mesh.shellVolumeRatio, 2.0, 1e-12);
  EXPECT_NEAR(dModelFlowFactor(s.run), 2.0, 1e-12);
}

// A model that encloses nothing (a runner of zero length and a flat, zero-area triangle):
// the total is 0 and the volume ratio would divide by it; it takes the starred branch with
// finite ratios instead.
TEST(AnalysisSetup, AModelWithoutVolumeTakesTheStarredBranchWithFiniteRatios) {
  MeshBuilder b;
  b.node(0, 0, 0);
  b.node(1, 0, 0);
  b.node(2, 0, 0);
  b.triangle(1, 2, 3);
  SetupRun s(b);
  vAnalysisSetup(s.run);
  EXPECT_NE(s.console().find("   *Total VOlume..........=    0.00 cm3 (  0.00 Ounces)\n"), std::string::npos);
  EXPECT_TRUE(std::isfinite(s.run.mesh.shellVolumeRatio));
  EXPECT_TRUE(std::isfinite(dModelFlowFactor(s.run)));
  EXPECT_EQ(s.run.mesh.tinyElementCount, 1);
}

// Two open parallel skins (a plate without its rim) enclose nothing; the type-2 gate's inlet
// link adds a volume of about 1e-35 cm³. The total is no volume, so the model's flow is twice
// the part's (both skins) instead of the element volume over that link volume.
TEST(AnalysisSetup, AnOpenSkinWithAnInletLinkTakesTheStarredBranch) {
  MeshBuilder b;
  for (double z : {0.0, 0.2}) {
    b.node(0, 0, z);
    b.node(1, 0, z);
    b.node(0, 1, z);
  }
  b.triangle(1, 3, 2);
  b.triangle(4, 5, 6);
  b.gate(1, 2, 2);
  SetupRun s(b);
  vAnalysisSetup(s.run);
  EXPECT_GT(s.run.mesh.runnerVolume, 0.0);
  EXPECT_NE(s.console().find("   *Total VOlume..........=    0.10 cm3 (  0.00 Ounces)\n"), std::string::npos);
  EXPECT_NEAR(dModelFlowFactor(s.run), 2.0, 1e-9);
}

// Line elements only: no triangle, so no mean area and no enclosed volume; the runner
// volume π d² L / 4 is the whole volume.
TEST(AnalysisSetup, RunnerOnlyModel) {
  MeshBuilder b;
  for (int i = 0; i < 4; ++i) b.node(i, 0, 0);
  for (int i = 1; i <= 3; ++i) b.line(i, i + 1, 0.5);
  b.gate(1, 2, 1);
  SetupRun s(b);
  vAnalysisSetup(s.run);
  const double runner = std::numbers::pi * 0.25 * 3.0 / 4.0;
  EXPECT_EQ(s.run.mesh.meanTriangleArea, 0.0);
  EXPECT_NEAR(s.run.mesh.runnerVolume, runner, 1e-12);
  EXPECT_NEAR(s.run.state.cavityVolume, runner, 1e-12);
  EXPECT_NE(s.console().find("   Total Volume..........=    0.59 cm3 (  0.02 Ounces)\n"
                             "       Part Volume.......=    0.00 cm3 (  0.00 Ounces)\n"
                             "       Sprue/Runer Volume=    0.59 cm3 (  0.02 Ounces)\n"),
            std::string::npos);
  EXPECT_NEAR(s.run.fields.nodeVolume[1], runner / 6.0, 1e-12);
  EXPECT_NEAR(s.run.fields.nodeVolume[2], runner / 3.0, 1e-12);
  EXPECT_EQ(s.run.mesh.gateElementCount[1], 1);
  EXPECT_EQ(s.run.mesh.gateElementCount[2], 0);
  EXPECT_NEAR(s.run.mesh.nodeArea[2], std::numbers::pi * 0.5, 1e-12);  // half of two mantles
}

TEST(AnalysisSetup, InletGatesOfTypeTwoAreLinkedToOneInjectionNode) {
  struct Case {
    const char* name;
    std::vector<std::array<int, 3>> gates;  // node, code, type
    int links;
  };
  const Case cases[] = {
      {"no gate", {}, 0},
      {"inlets of gate type 1 and a gate of code 1", {{1, 2, 1}, {8, 1, 2}}, 0},
      {"two inlets of gate type 2", {{1, 2, 2}, {8, 2, 3}}, 2},
  };
  for (const Case& c : cases) {
    MeshBuilder b = boxSkin(10, 10, 0.2, true);
    for (const auto& g : c.gates) b.gate(g[0], g[1], g[2]);
    SetupRun s(b);
    vAnalysisSetup(s.run);
    const MeshModel& m = s.run.mesh;
    const InjectionState& st = s.run.state;
    EXPECT_EQ(m.modelNodeCount, 8) << c.name;
    EXPECT_EQ(m.modelElementCount, 12) << c.name;
    EXPECT_EQ(st.activeElementCount, 12 + c.links) << c.name;
    EXPECT_EQ(st.activeNodeCount, c.links ? 9 : 8) << c.name;
    EXPECT_EQ(st.unfilledNodeCount, 8) << c.name;
    if (c.links == 0) continue;
    EXPECT_EQ(m.node1[13], 1);
    EXPECT_EQ(m.node1[14], 8);
    for (int e : {13, 14}) {
      EXPECT_EQ(m.node2[e], 9);
      EXPECT_EQ(m.node3[e], 0);
      EXPECT_EQ(m.elementType[e], -1);
      EXPECT_EQ(m.setupElementCode[e], 0);
      EXPECT_DOUBLE_EQ(m.elementSize[e], 0.1);
      EXPECT_DOUBLE_EQ(m.thickness[e], 10.0);
    }
    EXPECT_DOUBLE_EQ(m.nodeX[9], 5.0);
    EXPECT_DOUBLE_EQ(m.nodeY[9], 5.0);
    EXPECT_DOUBLE_EQ(m.nodeZ[9], 0.1);
    EXPECT_EQ(st.openGateCount, 2);
    // Links carry no volume and do not count as gate elements.
    EXPECT_NEAR(st.cavityVolume, 20.8, 1e-12);
    EXPECT_EQ(m.gateElementCount[1], 6);  // its six triangles, not the link
    EXPECT_EQ(m.gateElementCount[9], 0);
    EXPECT_EQ(s.run.fields.nodeState[9], -1);
  }
}

// A surface plate of 12 x 12 squares (169 nodes, 288 triangles) with 150 inlets of gate type
// 2: more links than the 100 the surface build's element reserve (E + 101) holds. The arrays
// grow to take them, keeping the model's elements, and every link is in place.
TEST(AnalysisSetup, ElementReserveGrowsWithTheInletLinks) {
  MeshBuilder b;
  const int cells = 12;
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i) b.node(i, j, 0.0);
  auto at = [&](int i, int j) { return 1 + j * (cells + 1) + i; };
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      b.triangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
      b.triangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
    }
  const int inlets = 150;
  for (int n = 1; n <= inlets; ++n) b.gate(n, 2, 2);
  SetupRun s(b, 3, kSurfaceVariant);
  const size_t before = s.run.mesh.node1.size();
  ASSERT_LT(before, static_cast<size_t>(288 + inlets + 1));
  vAnalysisSetup(s.run);
  const MeshModel& m = s.run.mesh;
  EXPECT_EQ(s.run.state.activeElementCount, 288 + inlets);
  EXPECT_EQ(s.run.state.inletLinkCount, inlets);
  for (auto size : {m.node1.size(), m.thickness.size(), m.elementSize.size(), s.run.fields.elementFluidity.size(),
                    s.run.fields.layerVelocity[1].size()})
    EXPECT_GE(size, static_cast<size_t>(288 + inlets + 1));
  EXPECT_EQ(m.node1[1], at(0, 0));
  EXPECT_EQ(m.node3[288], at(11, 12));
  for (int k = 1; k <= inlets; ++k) {
    EXPECT_EQ(m.node1[288 + k], k);
    EXPECT_EQ(m.node2[288 + k], 170);
    EXPECT_EQ(m.elementType[288 + k], -1);
  }
}

// A strip of 100 nodes: the snapshot threshold is N / 10, the node-history threshold
// N / (40 x sampling); a sampling factor below 1 counts as 1.
TEST(AnalysisSetup, SnapshotAndHistoryThresholds) {
  MeshBuilder b;
  for (int i = 0; i < 50; ++i) {
    b.node(i, 0, 0);
    b.node(i, 1, 0);
  }
  for (int i = 0; i < 49; ++i) {
    b.triangle(2 * i + 1, 2 * i + 3, 2 * i + 2);
    b.triangle(2 * i + 2, 2 * i + 3, 2 * i + 4);
  }
  // Sampling factor and threshold; a factor held at the int range (a file's 1e12) gives 0, not
  // an overflowed 40 x factor.
  const int cases[][2] = {{1, 2}, {2, 1}, {3, 0}, {0, 2}, {-4, 2}, {INT_MAX, 0}, {INT_MAX / 40 + 1, 0}};
  for (const auto& c : cases) {
    SetupRun s(b);
    s.run.compute.historySampling = c[0];
    vAnalysisSetup(s.run);
    EXPECT_EQ(s.run.history.nextSnapshotFilled, 10);
    EXPECT_EQ(s.run.history.nextHistorySampleFilled, c[1]) << "sampling " << c[0];
  }
}

// The solution fields get their starting values on every node (index 0 and the injection
// node included); the mesh input is kept.
TEST(AnalysisSetup, StartingFieldsKeepTheMeshInput) {
  MeshBuilder b = boxSkin(10, 10, 0.2, true, 0.15);
  b.node(-2, 0, 0);  // 9: runner to corner 1
  b.line(9, 1, 0.4, 2);
  b.gate(9, 2, 2);
  SetupRun s(b);
  s.run.mesh.wallTemperatureA[13] = 320.0f;
  s.run.mesh.wallTemperatureB[13] = 321.0f;
  s.run.fields.nodeFill[3] = 0.7;  // left from nothing: must start at zero
  vAnalysisSetup(s.run);
  const MeshModel& m = s.run.mesh;
  const SolutionFields& f = s.run.fields;
  EXPECT_EQ(m.thickness[1], 0.15);
  EXPECT_EQ(m.thickness[13], 0.4);
  EXPECT_EQ(m.elementType[13], 2);
  EXPECT_EQ(m.setupElementCode[13], 2);
  EXPECT_EQ(m.wallTemperatureA[13], 320.0f);
  EXPECT_EQ(m.wallTemperatureB[13], 321.0f);
  ASSERT_EQ(s.run.state.activeNodeCount, 10);
  for (int i = 0; i <= 10; ++i) {
    EXPECT_EQ(f.nodeState[i], -1) << i;
    EXPECT_EQ(f.pressure[i], 1e-10) << i;
    EXPECT_EQ(f.previousPressure[i], 1e-10) << i;
    EXPECT_EQ(f.stepStartPressure[i], 1e-10) << i;
    EXPECT_EQ(f.pressureWork[i], 1e-10) << i;
    EXPECT_EQ(f.thicknessMean[i], 1.0f) << i;
    EXPECT_EQ(f.frontTemperature[i], 503.0f) << i;
    EXPECT_EQ(f.nodeFill[i], 0.0) << i;
  }
  // The runner meets the part at corner 1; the inlet at its free end is no gate region.
  EXPECT_EQ(m.gateRegionNode[1], 1);
  EXPECT_EQ(m.gateRegionNode[9], 0);
  EXPECT_EQ(m.gateRegionNode[2], 0);
}

TEST(ClassifyNodes, GateRegionAndLineEnds) {
  MeshBuilder b;
  b.node(0, 0, 0);   // 1 triangle and runner
  b.node(1, 0, 0);   // 2 triangle only, inlet
  b.node(0, 1, 0);   // 3 triangle only
  b.node(-1, 0, 0);  // 4 runner end, negative code
  b.node(-2, 0, 0);  // 5 free end of the second runner, code 0
  b.triangle(1, 2, 3);
  b.line(4, 1);
  b.line(5, 4);
  b.node(5, 5, 5);   // 6 end of a lone runner, negative code
  b.node(6, 5, 5);   // 7
  b.line(6, 7);
  FillRun run;
  b.vBuild(run);
  run.mesh.gateNodeCode[2] = 2;
  run.mesh.gateNodeCode[4] = -1;  // in two elements: no line end
  run.mesh.gateNodeCode[5] = 0;
  run.mesh.gateNodeCode[6] = -10;
  vClassifyNodes(run);
  const int region[] = {0, 1, 1, 0, 0, 0, 0, 0};
  const int lineEnd[] = {0, 0, 0, 0, 0, 0, 1, 0};
  for (int i = 1; i <= 7; ++i) {
    EXPECT_EQ(run.mesh.gateRegionNode[i], region[i]) << i;
    EXPECT_EQ(run.mesh.lineEndNode[i], lineEnd[i]) << i;
  }
}

// The fibre fraction the process conditions did not give follows from the other through
// the densities of filler and matrix (here 2.5 and 1.2 g/cm³): φ = (w/ρf) / (w/ρf + (1-w)/ρm).
TEST(AnalysisSetup, FibreFractionFromTheOtherBasis) {
  struct Case {
    int basis;
    double weight, volume, fillerDensity;
    double expectWeight, expectVolume;
  };
  const double w = 0.3, rf = 2.5, rm = 1.2;
  const double phi = (w / rf) / (w / rf + (1 - w) / rm);
  const Case cases[] = {
      {1, 0.0, 0.9, 2.5, 0.0, 0.0},
      {1, w, 0.0, 2.5, w, phi},
      {1, w, 0.0, -1.0, w, phi},  // absent filler density: the filler default 2.5
      {2, 0.0, 1.0, 2.5, 1.0, 1.0},
      {2, 0.0, phi, 2.5, w, phi},
      {0, 0.25, 0.15, 2.5, 0.25, 0.15},
  };
  for (const Case& c : cases) {
    SetupRun s(boxSkin(10, 10, 0.2, true));
    s.run.process.fibreFilled = 1;
    s.run.process.fibreFractionBasis = c.basis;
    s.run.process.fibreWeightFraction = c.weight;
    s.run.process.fibreVolumeFraction = c.volume;
    s.run.filler.density = c.fillerDensity;
    s.run.material.tait[1].model = 1;
    s.run.material.tait[1].b1m = rm;
    vAllocateFieldArrays(s.run);
    s.run.fibre.a11[1][3] = 0.5f;
    vAnalysisSetup(s.run);
    EXPECT_NEAR(s.run.process.fibreWeightFraction, c.expectWeight, 1e-12) << c.basis;
    EXPECT_NEAR(s.run.process.fibreVolumeFraction, c.expectVolume, 1e-12) << c.basis;
    EXPECT_EQ(s.run.fibre.a11[1][3], 0.0f);
  }
}

// The composite properties are set up only when residual stress is asked for: the stiffness of
// the material and the filler defaults written back for every later reader.
TEST(AnalysisSetup, CompositePropertiesOnlyWithResidualStress) {
  for (int residual : {0, 1}) {
    SetupRun s(boxSkin(10, 10, 0.2, true));
    s.run.process.residualStress = residual;
    vSetElasticPairs(s.run.material, 1, isotropicPairs(2e10, 0.35, 8e-5));
    vAllocateFieldArrays(s.run);
    vAnalysisSetup(s.run);
    EXPECT_EQ(s.run.stress.compositeStiffness[1][0][0] > 2e10, residual == 1) << residual;
    EXPECT_EQ(s.run.stress.expansionLongitudinal[2], residual == 1 ? 8e-5 : 0.0) << residual;
    EXPECT_EQ(s.run.filler.modulus, residual == 1 ? 7e11 : -1.0) << residual;
  }
}

}  // namespace
