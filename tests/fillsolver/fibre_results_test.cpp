#include "results/fibre_results.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "fibre_fixture.h"
#include "flow/fibre_orientation.h"
#include "format.h"
#include "results/fill_results.h"
#include "results_grammar.h"

namespace {

using fibrefixture::StripRun;

// The strip of two squares (triangles 1-4) and a runner down from node 1 (element 5), gated at
// node 1, every node filled, pressure falling along +x; a PVT model (v = T / (1e6 + P)) so the
// filling results are finite. meanEdgeLength 1.5 gives the length scale s = 0.5.
struct FibreResultsRun : StripRun {
  explicit FibreResultsRun(int modelStyle = 1, int layers = 5) : StripRun(2, layers) {
    MeshBuilder b;
    for (int i = 0; i <= 2; ++i) b.node(i, 0, 0);
    for (int i = 0; i <= 2; ++i) b.node(i, 1, 0);
    b.node(0, 0, -1);
    b.triangle(1, 2, 4), b.triangle(2, 5, 4), b.triangle(2, 3, 5), b.triangle(3, 6, 5);
    b.line(7, 1);
    vBuildFrom(b);
    run.settings.modelStyle = run.variant.modelStyle = modelStyle;
    run.mesh.meanEdgeLength = 1.5;
    TaitCoefficients& tait = run.material.tait[1];
    tait.model = 3, tait.b1m = 1e6, tait.b2m = 1e300, tait.b3m = 1.0;
    run.process.meltTemperature[1] = 503.0;
    run.process.mouldTemperature = 323.0;
    for (int i = 1; i <= run.mesh.nodeCount; ++i) {
      run.fields.pressure[i] = 1e6 - 1e5 * run.mesh.nodeX[i];
      run.fields.nodeState[i] = 2;
      for (auto* v : {&run.fields.centralTemperature, &run.fields.averageTemperature, &run.fields.bulkTemperature})
        (*v)[i] = 500.0f;
    }
    run.mesh.gateNodeCode[1] = 2;
    run.state.timeStep = 0.1;
  }
  std::string text() const { return testsupport::readFile(run.settings.fillResultsPath); }
};

std::vector<double> row(const CheckedBlock& b, int e) { return b.values[static_cast<size_t>(e - 1)]; }

// The block follows the filling results at every snapshot in the grammar of the results files:
// its head lines as spelled, one row per element of the part-geometry file, nine values each.
TEST(FibreResults, BlockFollowsTheFillingResultsInTheGrammar) {
  FibreResultsRun r;
  vFibreOrientation(r.run);
  for (int snapshot = 0; snapshot < 2; ++snapshot) {
    vWriteFillResultsFile(r.run);
    vWriteFibreResults(r.run, 0);
  }
  const std::string text = r.text();
  const CheckedGrammarFile f = checkResultsGrammar(text);
  for (const std::string& fault : f.faults) ADD_FAILURE() << fault;
  ASSERT_EQ(f.blocks.size(), 2u);  // rewritten, then one block appended
  EXPECT_NE(text.find("[EOF]\n\n[Fibr_ResultsStr]\n"
                      "   Glength= 5   |   Npen= 1   |   Item= 3\n"
                      "   StrIndx= 21401  |  Long= 5   | Wide= 3  |  NodElm= 0204  |  Color= -1\n"
                      "   StrIndx= 21402  |  Long= 5   | Wide= 3  |  NodElm= 0204  |  Color= -1\n"
                      "   StrIndx= 21404  |  Long= 5   | Wide= 3  |  NodElm= 0204  |  Color= -1\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n       5 " + strFormat("%-+8.5le", 0.0)), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 6), "[EOF]\n");
  const CheckedBlock* b = f.block("Fibr_ResultsStr");
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->values.size(), 5u);
  for (double v : row(*b, 5)) EXPECT_EQ(v, 0.0);  // the runner
}

// The gate triangle holds fibres across the flow: V1 = 2 s q with the flow d = +x and the
// cross-flow q = N x d = +y. The shell model draws V2 from the complement of that direction and
// V3 from the weighted mid-plane and wall-side terms; the surface model draws V2 from the
// mid-plane layer and V3 from the mean of the layers, so the same tensors give other V2 and V3.
TEST(FibreResults, VectorsOfTheGateTriangleInBothModelStyles) {
  const double cx = 1.0 / 3.0, cy = 1.0 / 3.0, s = 0.5;
  struct Case {
    int style;
    double v2[2], v3[2];
  };
  // Shell: W = 0.5 + 2, Sx = 0.5, Sy = 2, spread 2; surface: every layer (0, 1), spread 2.
  const Case cases[] = {{1, {2 * s, 0}, {4 * 0.5 / 2.5, 4 * 2 / 2.5}}, {0, {0, 2 * s}, {0, 4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    FibreResultsRun r(c.style);
    vFibreOrientation(r.run);
    vWriteFillResultsFile(r.run);
    vWriteFibreResults(r.run, 0);
    const CheckedGrammarFile f = checkResultsGrammar(r.text());
    ASSERT_TRUE(f.ok());
    const std::vector<double> v = row(*f.block("Fibr_ResultsStr"), 1);
    const double expected[9] = {cx, cy + 2 * s, 0, cx + c.v2[0], cy + c.v2[1], 0, cx + c.v3[0], cy + c.v3[1], 0};
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(v[static_cast<size_t>(k)], expected[k], 1e-5) << k;
  }
}

// A reached triangle whose pressures are all zero takes its frame from the fill times: the
// last-filled corner gets the smallest pressure of the field and the later of the other two half
// of it, and axis 1 lies along the gradient of these pressures (a tensor axis: its sign does
// not matter to the orientation).
TEST(FibreResults, UnpressurisedTriangleTakesItsFrameFromTheFillTimes) {
  FibreResultsRun r;
  FillRun& run = r.run;
  vFibreOrientation(run);
  // Triangle 4 = nodes 3 (2, 0), 6 (2, 1), 5 (1, 1): filled in the order 5, 3, 6.
  for (int i : {3, 5, 6}) run.fields.pressure[i] = 0.0;
  run.fields.nodeFillTime[5] = 1.0f, run.fields.nodeFillTime[3] = 2.0f, run.fields.nodeFillTime[6] = 3.0f;
  FibreOrientationFields& fo = run.fibre;
  for (int l = 1; l <= 5; ++l) fo.a11[l][4] = 1.0f, fo.a22[l][4] = 0.0f, fo.a12[l][4] = 0.0f;  // along axis 1
  vWriteFillResultsFile(run);
  vWriteFibreResults(run, 0);
  const std::vector<double> v = row(*checkResultsGrammar(r.text()).block("Fibr_ResultsStr"), 4);
  // p(5) = 0, p(3) = pMin / 2, p(6) = pMin: grad p = pMin (1, 1/2); V1 = 2 s d, d = -grad p / |grad p|.
  const double dx = v[0] - 5.0 / 3.0, dy = v[1] - 2.0 / 3.0;
  EXPECT_NEAR(dx, -2.0 / std::sqrt(5.0), 1e-5);
  EXPECT_NEAR(dy, -1.0 / std::sqrt(5.0), 1e-5);
  EXPECT_NEAR(v[2], 0.0, 1e-12);
}

// At the end of filling the triangles the march never reached take the layer means of their
// computed neighbours, counted once per shared corner, the ones filled earlier in the same pass
// included; a triangle with no computed neighbour stays without state. Intermediate snapshots
// change nothing.
TEST(FibreResults, EndOfFillingFillsTheGapsFromComputedNeighbours) {
  FibreResultsRun r(1, 3);
  FillRun& run = r.run;
  FibreOrientationFields& fo = run.fibre;
  const double a[2] = {0.9, 0.3};  // a11 of triangles 1 and 4
  for (int l = 1; l <= 3; ++l) {
    fo.a11[l][1] = static_cast<float>(a[0]), fo.a22[l][1] = static_cast<float>(1 - a[0]);
    fo.a11[l][4] = static_cast<float>(a[1]), fo.a22[l][4] = static_cast<float>(1 - a[1]);
    fo.a12[l][1] = 0.1f;
  }
  fo.fibreElementState[1] = 2, fo.fibreElementState[4] = 1;
  vWriteFillResultsFile(run);
  vWriteFibreResults(run, 0);
  EXPECT_EQ(fo.fibreElementState[2], 0);
  EXPECT_EQ(fo.a11[1][2], 0.0f);
  vWriteFillResultsFile(run);
  vWriteFibreResults(run, 1);
  // Triangle 2 (nodes 2, 5, 4): 1 through nodes 2 and 4, 4 through node 5.
  const double t2 = (2 * a[0] + a[1]) / 3;
  // Triangle 3 (nodes 2, 3, 5): 1 and 2 through node 2, 4 through node 3, 2 and 4 through node 5.
  const double t3 = (a[0] + 2 * t2 + 2 * a[1]) / 5;
  for (int l = 1; l <= 3; ++l) {
    EXPECT_NEAR(fo.a11[l][2], t2, 1e-6);
    EXPECT_NEAR(fo.a11[l][3], t3, 1e-6);
    EXPECT_NEAR(fo.a11[l][3] + fo.a22[l][3], 1.0, 1e-6);
    EXPECT_NEAR(fo.a12[l][2], 0.2 / 3, 1e-6);
  }
  EXPECT_EQ(fo.fibreElementState[2], 1);
  EXPECT_EQ(fo.fibreElementState[3], 1);
  EXPECT_TRUE(checkResultsGrammar(r.text()).ok());

  // Nothing computed anywhere: the filling ends at once, the tensors stay 0.
  FibreResultsRun none(1, 3);
  EXPECT_EQ(iFillFibreGaps(none.run), 0);
  for (int e = 1; e <= 4; ++e) EXPECT_EQ(none.run.fibre.fibreElementState[e], 0);
}

}  // namespace
