// The warpage results file of a tiny job: exact layout, the sections' vectors, the one-pass
// form and the grammar.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "format.h"
#include "results/shell_shrinkage.h"
#include "results/warp_results_file.h"
#include "results/warp_weights.h"
#include "results_fixture.h"
#include "results_grammar.h"

namespace {

const std::string kDate = "Sat Dec 19 03:37:26 2026";

// Last pass: mid-surface (0.003, -0.004, 0.001), (-0.006, 0.008, 0) and (0, 0, 0.01) cm at
// part nodes 1-3, the faces apart by a through-thickness spread; in-mould pass (0.001, 0, 0)
// at node 1.
void vLoadDisplacements(TinyWarpRun& r) {
  r.setMid(r.displacement, 1, {0.003, -0.004, 0.001}, {0.001, 0.0, 0.001});
  r.setMid(r.displacement, 2, {-0.006, 0.008, 0.0}, {0.0, 0.0, 0.001});
  r.setMid(r.displacement, 3, {0.0, 0.0, 0.01});
  r.setMid(r.inMoldDisplacement, 1, {0.001, 0.0, 0.0});
}

std::string sText(const TinyWarpRun& r, const WarpWeights& w, WarpSummaryTrackers& trackers) {
  ShellShrinkage sink;
  vShellShrinkage(r.input.shrinkage, sink);
  return sWarpResultsText(r.input, sink.sinkValue, w, kDate, trackers);
}

GrammarCheckOptions warpageGrammar() {
  GrammarCheckOptions o;
  o.allowStyleExtraLine = true;
  o.minEmptyLinesBetweenBlocks = 0;
  return o;
}

// The x, y, z and length columns of every row of a block, in mm.
std::vector<std::vector<double>> columns(const CheckedBlock& b) {
  std::vector<std::vector<double>> rows;
  for (const std::vector<double>& v : b.values) rows.push_back({v[0], v[1], v[2], v[3]});
  return rows;
}

void vExpectRows(const CheckedBlock* b, const std::vector<Vec3>& cm) {
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->values.size(), cm.size()) << b->name;
  for (size_t k = 0; k < cm.size(); ++k) {
    const double wanted[4] = {10 * cm[k].x, 10 * cm[k].y, 10 * cm[k].z, 10 * norm(cm[k])};
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(b->values[k][c], wanted[c], 5e-4 * std::fabs(wanted[c]) + 1e-12)
          << b->name << " row " << k + 1 << " column " << c + 1;
  }
}

TEST(WarpResultsFile, TinyJobLayout) {
  TinyWarpRun r;
  vLoadDisplacements(r);
  WarpSummaryTrackers trackers;
  const std::string text = sText(r, WarpWeights{0.0, 0.0, 1.0}, trackers);

  const std::string head =
      " ---------------------------------------------------------------------\n"
      " ** WARP/Varid3U Warpage Results File **\n"
      "\n"
      " Date/time : Sat Dec 19 03:37:26 2026\n"
      " File path : /jobs/tiny\n"
      " ---------------------------------------------------------------------\n"
      " \n"
      " \n"
      "[Type_ofStyleStr]\n"
      "00001\n"
      "1\n"
      "[EOF]\n"
      "\n";
  // D + amp(D) with the weights (0, 0, 1): the in-plane length added out of plane.
  const std::string first =
      "[Warp_ResultsStr]\n"
      "   Glength= 4   |   Npen= 1   |   Item= 5\n"
      "   StrIndx= 24001  |  Long= 4  |  Wide= 1  |  NodElm= 1108  |  Color= 0\n"
      "   StrIndx= 24002  |  Long= 4  |  Wide= 1  |  NodElm= 1108  |  Color= 0\n"
      "   StrIndx= 24003  |  Long= 4  |  Wide= 1  |  NodElm= 1108  |  Color= 0\n"
      "   StrIndx= 24005  |  Long= 4  |  Wide= 1  |  NodElm= 1108  |  Color= 0\n"
      "   StrIndx= 24004  |  Long= 4  |  Wide= 1  |  NodElm= 1108  |  Color= 0\n"
      "       1    3.000e-002     -4.000e-002     6.000e-002    7.810e-002    0.000e+000\n"
      "       2    -6.000e-002     8.000e-002     1.000e-001    1.414e-001    0.000e+000\n"
      "       3    0.000e+000     0.000e+000     1.000e-001    1.000e-001    0.000e+000\n"
      "       4    0.000e+000     0.000e+000     0.000e+000    0.000e+000    0.000e+000\n"
      "[EOF]\n";
  const std::string second =
      "[Warp_ResultsStr_Shrinkage]\n"
      "   Glength= 4    |   Npen= 1   |  Item= 4\n"
      "   StrIndx= 24101  |  Long= 4  |  Wide= 1  |  NodElm= 1108  |  Color= 0\n"
      "   StrIndx= 24102  |  Long= 4  |  Wide= 1  |  NodElm= 1108  |  Color= 0\n"
      "   StrIndx= 24103  |  Long= 4  |  Wide= 1  |  NodElm= 1108  |  Color= 0\n"
      "   StrIndx= 24105  |  Long= 4  |  Wide= 1  |  NodElm= 1108  |  Color= 0\n"
      "       1    3.000e-002   -4.000e-002   1.000e-002  5.099e-002\n"
      "       2    -6.000e-002   8.000e-002   0.000e+000  1.000e-001\n"
      "       3    0.000e+000   0.000e+000   1.000e-001  1.000e-001\n"
      "       4    0.000e+000   0.000e+000   0.000e+000  0.000e+000\n"
      "[EOF]\n"
      "[Warp_ResultsStr_Warpage]\n";
  // Without component counts every node with equations has three: the same file.
  TinyWarpRun same;
  vLoadDisplacements(same);
  same.input.nodeDofCount = {};
  WarpSummaryTrackers unused;
  EXPECT_EQ(sText(same, WarpWeights{0.0, 0.0, 1.0}, unused), text);

  ASSERT_EQ(text.substr(0, head.size()), head);
  EXPECT_EQ(text.substr(head.size(), first.size()), first);
  EXPECT_EQ(text.substr(head.size() + first.size(), second.size()), second);

  const CheckedGrammarFile file = checkResultsGrammar(text, warpageGrammar());
  EXPECT_TRUE(file.ok()) << (file.faults.empty() ? "" : file.faults.front());
  EXPECT_EQ(file.styleExtra, "1");
  const char* names[] = {"Warp_ResultsStr",
                         "Warp_ResultsStr_Shrinkage",
                         "Warp_ResultsStr_Warpage",
                         "Warp_Residual_ResultsStr",
                         "Warp_Residual_ResultsStr_Shrinkage",
                         "Warp_Residual_ResultsStr_Warpage",
                         "Warp_Thermal_ResultsStr",
                         "Warp_Thermal_ResultsStr_Shrinkage",
                         "Warp_Thermal_ResultsStr_Warpage"};
  const int codes[] = {24001, 24101, 24201, 24301, 24401, 24501, 24601, 24701, 24801};
  ASSERT_EQ(file.blocks.size(), 9u);
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(file.blocks[i].name, names[i]);
    EXPECT_EQ(file.blocks[i].items.front().code, codes[i]);
    EXPECT_EQ(file.blocks[i].items.back().code, i == 0 ? 24004 : codes[i] + 4);
  }
  // Every count line after the first has the further sections' spacing.
  EXPECT_NE(text.find("[Warp_Thermal_ResultsStr_Warpage]\n   Glength= 4    |   Npen= 1   |  Item= 4\n"),
            std::string::npos);
  EXPECT_EQ(text.find("\n\n", head.size()), std::string::npos) << "no empty line between sections";

  // Section by section, the vectors worked out by hand (cm), rows 1-4.
  const double s20 = std::sqrt(20.0) * 1e-3;
  const Vec3 zero{};
  // amp(D + I): node 1 (0.004, -0.004, 0.001) gives sqrt(32)e-3 out of plane.
  vExpectRows(file.block("Warp_ResultsStr_Warpage"), {{0, 0, std::sqrt(32.0) * 1e-3}, {0, 0, 0.01}, zero, zero});
  // I + ampL(I) and I and amp(I).
  vExpectRows(file.block("Warp_Residual_ResultsStr"), {{0.001, 0, 0.001}, zero, zero, zero});
  vExpectRows(file.block("Warp_Residual_ResultsStr_Shrinkage"), {{0.001, 0, 0}, zero, zero, zero});
  vExpectRows(file.block("Warp_Residual_ResultsStr_Warpage"), {{0, 0, 0.001}, zero, zero, zero});
  // (D - I) + amp(D - I): node 1 (0.002, -0.004, 0.001).
  vExpectRows(file.block("Warp_Thermal_ResultsStr"),
              {{0.002, -0.004, 0.001 + s20}, {-0.006, 0.008, 0.01}, {0, 0, 0.01}, zero});
  // The last pass, and its amplification, not the thermal difference.
  vExpectRows(file.block("Warp_Thermal_ResultsStr_Shrinkage"),
              {{0.003, -0.004, 0.001}, {-0.006, 0.008, 0}, {0, 0, 0.01}, zero});
  vExpectRows(file.block("Warp_Thermal_ResultsStr_Warpage"), {{0, 0, 0.005}, {0, 0, 0.01}, zero, zero});

  // The runner-only node's zero row pulls the smallest z to 0; the largest x, y, z come from
  // nodes 1, 2 and 2-3; the sink values are all 0, so the largest keeps its start 1e-20.
  EXPECT_DOUBLE_EQ(trackers.largestX, 0.003);
  EXPECT_DOUBLE_EQ(trackers.smallestX, -0.006);
  EXPECT_DOUBLE_EQ(trackers.largestY, 0.008);
  EXPECT_DOUBLE_EQ(trackers.smallestY, -0.004);
  EXPECT_DOUBLE_EQ(trackers.largestZ, 0.01);
  EXPECT_EQ(trackers.smallestZ, 0.0);
  EXPECT_DOUBLE_EQ(trackers.largestLength, std::sqrt(200.0) * 1e-3);
  EXPECT_EQ(trackers.largestSink, 1e-20);
  EXPECT_EQ(trackers.smallestSink, 0.0);
}

// Without the in-mould pass the style line is "0", sections 4-6 are absent and sections 7-9
// repeat sections 1-3 value for value.
TEST(WarpResultsFile, OnePassRun) {
  for (const bool emptyField : {false, true}) {
    TinyWarpRun r;
    vLoadDisplacements(r);
    r.inMoldDisplacement.assign(r.inMoldDisplacement.size(), 0.0);
    r.input.residualStressPass = 0;
    if (emptyField) r.input.inMoldDisplacement = {};
    WarpSummaryTrackers trackers;
    const std::string text = sText(r, WarpWeights{0.0, 0.0, 1.0}, trackers);
    EXPECT_NE(text.find("[Type_ofStyleStr]\n00001\n0\n[EOF]\n\n[Warp_ResultsStr]\n"), std::string::npos);
    const CheckedGrammarFile file = checkResultsGrammar(text, warpageGrammar());
    ASSERT_TRUE(file.ok()) << file.faults.front();
    ASSERT_EQ(file.blocks.size(), 6u);
    EXPECT_EQ(file.block("Warp_Residual_ResultsStr"), nullptr);
    EXPECT_EQ(file.block("Warp_Residual_ResultsStr_Shrinkage"), nullptr);
    EXPECT_EQ(file.block("Warp_Residual_ResultsStr_Warpage"), nullptr);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(file.blocks[i + 3].name.substr(0, 23), "Warp_Thermal_ResultsStr");
      EXPECT_EQ(columns(file.blocks[i + 3]), columns(file.blocks[i])) << i;
    }
  }
}

// With weights 0 (a part at one temperature) nothing is amplified: section 1's displacement
// columns equal section 2.
TEST(WarpResultsFile, ZeroWeightsAddNothing) {
  TinyWarpRun r;
  vLoadDisplacements(r);
  r.input.sides = SideTemperatureStatistics{};
  r.input.sides.sideAreaTotalX = r.input.sides.sideAreaTotalY = r.input.sides.sideAreaTotalZ = 1.0;
  const WarpWeights w = warpWeights(r.input.extents, r.input.sides);
  EXPECT_EQ(w.Wx, 0.0);
  EXPECT_EQ(w.Wy, 0.0);
  EXPECT_EQ(w.Wz, 0.0);
  WarpSummaryTrackers trackers;
  const CheckedGrammarFile file = checkResultsGrammar(sText(r, w, trackers), warpageGrammar());
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(columns(file.blocks[0]), columns(file.blocks[1]));
}

}  // namespace
