// The results stage of the solid model: the nodal shrinkage, the ".WR2" text (layout,
// sections of one and two passes, nodes without degrees of freedom) and the summary trackers.
#include <gtest/gtest.h>

#include "results/solid_results.h"
#include "results_grammar.h"
#include "solve_fixture.h"

namespace {

// Three shell nodes on two solid nodes: shell nodes 1 and 2 share solid node 1, shell node 3
// is on solid node 2, which has no degrees of freedom (insert cells only).
void vSmallResultsModel(SolidWarpModel& run, int residualStressPass) {
  run.names.basePath = "/jobs/part";
  run.residualStressPass = residualStressPass;
  run.shellNodeCount = 3;
  run.shellToSolidNode = {0, 1, 1, 2};
  run.solidNodeCount = 2;
  run.nodeDofCount = {0, 3, 0};
  run.nodeFirstDof = {0, 1, 0};
  run.dofCount = 3;
  run.displacement = {0, -0.001, 0.002, -0.0003};
  if (residualStressPass == 1) run.inMoldDisplacement = {0, -0.0004, 0.0, 0.0001};
  else run.inMoldDisplacement = {0, 0.0, 0.0, 0.0};  // all zero in a one-pass run
  run.nodeShrinkage = {0, 0.004, 0.0};
}

constexpr const char kDate[] = "Sat Dec 19 03:37:26 2026";

}  // namespace

TEST(SolidResults, TwoPassFileLayout) {
  SolidWarpModel run;
  vSmallResultsModel(run, 1);
  WarpSummaryTrackers t;
  const std::string text = sSolidWarpResultsText(run, kDate, t);
  const std::string rule = " " + std::string(69, '-') + "\n";
  const std::string item = "  |  Long= 3  |  Wide= 1  |  NodElm= 1108  |  Color= 0  |  ExType= ";
  const std::string expected =
      rule + " ** WARP/Varid3U Warpage Results File **\n\n Date/time : Sat Dec 19 03:37:26 2026\n"
      " File path : /jobs/part\n" + rule + " \n \n"
      "[Type_ofStyleStr]\n00001\n1\n[EOF]\n\n"
      "[Warp_ResultsStr]\n   Glength= 3    |   Npen= 1   |  Item= 5\n"
      "   StrIndx= 24001" + item + "1\n   StrIndx= 24002" + item + "1\n   StrIndx= 24003" + item + "1\n"
      "   StrIndx= 24005" + item + "1\n   StrIndx= 24004" + item + "0\n"
      "1    -1.000e-002   2.000e-002   -3.000e-003   2.256e-002   4.000e-002\n"
      "2    -1.000e-002   2.000e-002   -3.000e-003   2.256e-002   4.000e-002\n"
      "3    0.000e+000   0.000e+000   0.000e+000   0.000e+000   0.000e+000\n"
      "[EOF]\n"
      "[Warp_Residual_ResultsStr]\n   Glength= 3    |   Npen= 1   |  Item= 4\n"
      "   StrIndx= 24301" + item + "1\n   StrIndx= 24302" + item + "1\n   StrIndx= 24303" + item + "1\n"
      "   StrIndx= 24305" + item + "1\n"
      "1    -4.000e-003   0.000e+000   1.000e-003  4.123e-003\n"
      "2    -4.000e-003   0.000e+000   1.000e-003  4.123e-003\n"
      "3    0.000e+000   0.000e+000   0.000e+000  0.000e+000\n"
      "[EOF]\n"
      "[Warp_Thermal_ResultsStr]\n   Glength= 3    |   Npen= 1   |  Item= 4\n"
      "   StrIndx= 24601" + item + "1\n   StrIndx= 24602" + item + "1\n   StrIndx= 24603" + item + "1\n"
      "   StrIndx= 24605" + item + "1\n"
      "1    -6.000e-003   2.000e-002   -4.000e-003  2.126e-002\n"
      "2    -6.000e-003   2.000e-002   -4.000e-003  2.126e-002\n"
      "3    0.000e+000   0.000e+000   0.000e+000  0.000e+000\n"
      "[EOF]\n";
  EXPECT_EQ(text, expected);
  GrammarCheckOptions options;
  options.allowStyleExtraLine = true;
  options.allowExType = true;
  options.minEmptyLinesBetweenBlocks = 0;
  options.maxEmptyLinesBetweenBlocks = 0;
  const CheckedGrammarFile checked = checkResultsGrammar(text, options);
  EXPECT_TRUE(checked.ok()) << (checked.faults.empty() ? "" : checked.faults[0]);

  // Trackers over the first section: x is negative everywhere (the zero row of the node
  // without degrees of freedom counts), so its largest value is the zero row's.
  EXPECT_EQ(t.smallestX, -0.001);
  EXPECT_EQ(t.largestX, 1e-20);
  EXPECT_EQ(t.largestY, 0.002);
  EXPECT_EQ(t.smallestZ, -0.0003);
  EXPECT_NEAR(t.largestLength, std::sqrt(0.001 * 0.001 + 0.002 * 0.002 + 0.0003 * 0.0003), 1e-18);
}

TEST(SolidResults, OnePassThermalSectionRepeatsTheFirst) {
  SolidWarpModel run;
  vSmallResultsModel(run, 0);
  WarpSummaryTrackers t;
  const std::string text = sSolidWarpResultsText(run, kDate, t);
  EXPECT_NE(text.find("[Type_ofStyleStr]\n00001\n0\n[EOF]\n"), std::string::npos);
  EXPECT_EQ(text.find("Warp_Residual_ResultsStr"), std::string::npos);
  EXPECT_NE(text.find("[Warp_Thermal_ResultsStr]\n   Glength= 3    |   Npen= 1   |  Item= 4\n"), std::string::npos);
  EXPECT_NE(text.find("1    -1.000e-002   2.000e-002   -3.000e-003  2.256e-002\n"), std::string::npos);
}

TEST(SolidResults, SummaryLines) {
  SolidModelFixture f;
  WarpSummaryTrackers t;
  t.largestX = 0.002, t.smallestX = -0.001;
  t.largestY = 1e-20, t.smallestY = -0.0005;
  t.largestZ = 0.0001, t.smallestZ = 0.0;
  t.largestLength = 0.003;
  vWriteSolidWarpSummary(f.run.files, t);
  const std::string out = f.console();
  const std::string rule = " " + std::string(96, '-') + "\n";
  EXPECT_NE(out.find("\n Warpage stage results summary : \n\n" + rule +
                     "   25201 : X direction displacement             = 0.0300 mm (0.0012 in)\n"
                     "   25202 : Y direction displacement             = 0.0050 mm (0.0002 in)\n"
                     "   25203 : Z direction displacement             = 0.0010 mm (0.0000 in)\n"
                     "   25204 : Total       displacement             = 0.0300 mm (0.0012 in)\n" + rule),
            std::string::npos)
      << out;
}

// A box of two cells and an insert cell: the shrinkage at 298 K is zero, a hotter polymer
// shrinks, a material of one kind shrinks the same whatever the kind-1 share, the insert adds
// nothing but its volume to the weights of its nodes.
TEST(SolidResults, NodalShrinkage) {
  SolidModelFixture f;
  SolidMesh mesh = examplejob::hexahedronBox(3.0, 1.0, 1.0, 3, 1, 1);
  mesh.cells[2].material = 2;
  f.read(oneTriangle(), mesh);
  SolidWarpModel& run = f.run;
  vPrepareSolve(f, 298.0, 298.0, kIdentityRotation);
  // A simple Tait model (3): 1/rho = 1/b2m + T b3m / (b1m + p).
  const size_t slot = static_cast<size_t>(iMaterialSlot(1, 1));
  run.taitCount[slot] = 3;
  run.taitTable[slot][1] = 2.0e9, run.taitTable[slot][2] = 1.2, run.taitTable[slot][3] = 1.0e6;
  const auto shrinkageAt = [&](double cellK, double share) {
    for (int c = 1; c <= run.cellCount; ++c) run.cellTemperature[c] = cellK, run.cellFirstKindFraction[c] = share;
    vComputeNodalShrinkage(run);
    return run.nodeShrinkage;
  };
  for (double s : shrinkageAt(298.0, 1.0)) EXPECT_EQ(s, 0.0);
  const std::vector<double> hot = shrinkageAt(398.0, 1.0);
  const std::vector<double> hotShare = shrinkageAt(398.0, 0.3);
  // The cell value: v^(1/3) (v - vref) / v / 3.
  const auto volume = [&](double T) { return 1.0 / 1.2 + T * 1.0e6 / (2.0e9 + 1.0e6); };
  const double v = volume(398.0), vref = volume(298.0);
  const double cell = std::cbrt(v) * (v - vref) / v / 3.0;
  for (int i = 1; i <= run.solidNodeCount; ++i) {
    const double x = run.solidNodeX[i];
    // Nodes of polymer cells only, of the polymer and the insert (half weight), of the insert only.
    const double expected = x < 1.5 ? cell : x < 2.5 ? cell / 2.0 : 0.0;
    EXPECT_NEAR(hot[i], expected, 1e-15) << "x = " << x;
    EXPECT_GT(cell, 0.0);
    EXPECT_EQ(hot[i], hotShare[i]);
  }
}
