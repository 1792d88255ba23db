#include "results/stress_profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "results/principal_direction.h"
#include "results_fixture.h"
#include "transfer_reader_fixture.h"

namespace {

using resultsfixture::ResultsRun;

// End-of-fill pressures stored in the numbering of the end of filling, which is the reverse of
// the current numbering: node k at position 6 - k.
void vStoreEndOfFillPressures(FillRun& run, const double byNode[6]) {
  ResultHistory& h = run.history;
  for (int k = 1; k <= resultsfixture::kNodes; ++k) {
    h.savedEquationIndex[k] = 6 - k;
    h.endOfFillPressure[6 - k] = byNode[k];
  }
}

void vExpectNear(Vec3 a, Vec3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-9) << what;
  EXPECT_NEAR(a.y, b.y, 1e-9) << what;
  EXPECT_NEAR(a.z, b.z, 1e-9) << what;
}

// Pressure falling along +x over the square: triangle 1 flows along +x, cross-flow along +y,
// read through the saved numbering (the current one would turn the flow round). The runner
// gets factor 1 and no directions; the connector behind the part elements gets no record.
TEST(StressProfile, FlowFollowsTheFallingEndOfFillPressureInTheSavedNumbering) {
  ResultsRun r;
  const double p[6] = {0, 3e7, 1e7, 1e7, 3e7, 2e7};
  vStoreEndOfFillPressures(r.run, p);
  r.run.stress.stressResultant1[1] = 4e6f;
  r.run.stress.stressResultant2[1] = -1e6f;
  r.run.stress.stressResultant1[3] = 7e6f;
  r.run.fields.thicknessMean[5] = 0.5f;
  int repaired = -1;
  const std::vector<InMoldStressRecord> records = residualStressRecords(r.run, repaired);
  EXPECT_EQ(repaired, 0);
  ASSERT_EQ(records.size(), static_cast<size_t>(resultsfixture::kPartElements));
  vExpectNear(records[0].flow, {1, 0, 0}, "flow");
  vExpectNear(records[0].cross, {0, 1, 0}, "cross");
  vExpectNear(records[0].normal, {0, 0, 1}, "normal");
  EXPECT_DOUBLE_EQ(records[0].resultant1, 4e6);
  EXPECT_DOUBLE_EQ(records[0].resultant2, -1e6);
  for (int e : {0, 1}) EXPECT_TRUE(bInMoldDirectionsValid(records[e])) << e;

  const InMoldStressRecord& runner = records[2];
  EXPECT_DOUBLE_EQ(runner.resultant1, 7e6);
  EXPECT_DOUBLE_EQ(runner.orientationFactor, 1.0);
  EXPECT_DOUBLE_EQ(runner.firstMaterialShare, 0.75);
  vExpectNear(runner.flow, {0, 0, 0}, "runner flow");
  vExpectNear(runner.normal, {0, 0, 0}, "runner normal");

  // The file round-trips through the warpage solvers' reader with one record per element.
  vWriteResidualStressProfile(r.run);
  TransferReader reader;
  std::vector<InMoldStressRecord> read;
  ASSERT_EQ(eReadResidualStressProfile(reader.files, r.run.settings.residualStressPath, read), TransferFileRead::Read);
  ASSERT_EQ(read.size(), records.size());
  EXPECT_NE(r.read(".RS2").find("\n3 7.000000e+006 0.000000e+000  0 0.750000 1.000000 0.000000e+000"),
            std::string::npos);
}

// Equal positive pressures: the bias on the first corner (node 1 of triangle 2) makes the
// pressure fall away from it, along +y. All-zero pressures on triangle 1: the fill times
// order them (node 3 filled last takes pMin, node 2 pMin / 2, node 1 keeps 0).
TEST(StressProfile, EqualPressuresTakeTheBiasAndZeroPressuresTheFillTimes) {
  ResultsRun r;
  const double p[6] = {0, 0, 0, 0, 2e7, 2e7};
  vStoreEndOfFillPressures(r.run, p);
  SolutionFields& f = r.run.fields;
  f.nodeFillTime[1] = 0.1f;
  f.nodeFillTime[2] = 0.2f;
  f.nodeFillTime[3] = 0.3f;
  int repaired = 0;
  std::vector<InMoldStressRecord> records = residualStressRecords(r.run, repaired);
  const double s = 1.0 / std::sqrt(2.0);
  vExpectNear(records[0].flow, {-s, -s, 0}, "fill-time flow");  // from node 3 (pMin) to node 1 (0)

  // Triangle 2 as (1, 3, 4) with all three at 2e7: the flow leaves node 1 along +y.
  ResultsRun equal;
  const double q[6] = {0, 2e7, 2e7, 2e7, 2e7, 2e7};
  vStoreEndOfFillPressures(equal.run, q);
  records = residualStressRecords(equal.run, repaired);
  vExpectNear(records[1].flow, {0, 1, 0}, "biased flow");
  vExpectNear(records[1].cross, {-1, 0, 0}, "biased cross");
}

TEST(StressProfile, FibreTensorTurnsTheFlowToItsPrincipalDirection) {
  ResultsRun r;
  const double p[6] = {0, 3e7, 1e7, 1e7, 3e7, 2e7};
  vStoreEndOfFillPressures(r.run, p);
  r.run.process.fibreFilled = 1;
  r.run.compute.layerCount = 4;
  for (auto* t : {&r.run.fibre.a11, &r.run.fibre.a12, &r.run.fibre.a22})
    t->assign(5, std::vector<float>(resultsfixture::kElements + 2, 0.0f));
  // Layer 3, next to the wall: fibres across the flow, a22 = 0.75.
  r.run.fibre.a11[3][1] = 0.25f;
  r.run.fibre.a22[3][1] = 0.75f;
  int repaired = 0;
  const std::vector<InMoldStressRecord> records = residualStressRecords(r.run, repaired);
  vExpectNear(records[0].flow, {0, 1, 0}, "turned flow");
  vExpectNear(records[0].cross, {-1, 0, 0}, "turned cross");
  EXPECT_NEAR(records[0].orientationFactor, 0.75, 1e-7);  // 1 - |a11 - a22| / 2
  EXPECT_EQ(records[0].fibreFlag, 1);
  EXPECT_TRUE(bInMoldDirectionsValid(records[0]));
}

// A triangle of zero area has no pressure gradient; its record still carries a frame the
// readers accept, so that they keep the rest of the profile.
TEST(StressProfile, TriangleWithoutAreaGetsAnAcceptedFrame) {
  ResultsRun r;
  const double p[6] = {0, 3e7, 1e7, 1e7, 3e7, 2e7};
  vStoreEndOfFillPressures(r.run, p);
  r.run.mesh.node3[1] = 2;  // nodes 1, 2, 2
  int repaired = 0;
  const std::vector<InMoldStressRecord> records = residualStressRecords(r.run, repaired);
  EXPECT_EQ(repaired, 1);
  EXPECT_TRUE(bInMoldDirectionsValid(records[0]));
  vExpectNear(records[0].flow, {1, 0, 0}, "edge direction");
}

TEST(PrincipalDirection, LargerEigenvectorOfPlanarTensors) {
  struct Case {
    double a, b, c, x, y;
  };
  const double s = 1.0 / std::sqrt(2.0);
  const Case cases[] = {
      {1.0, 0.0, 0.0, 1.0, 0.0},  // along axis 1
      {0.0, 0.0, 1.0, 0.0, 1.0},  // along axis 2
      {0.5, 0.5, 0.5, s, s},      // at 45 degrees
      {0.5, -0.5, 0.5, -s, s},
  };
  for (const Case& c : cases) {
    const PrincipalDirection d = vEigen2x2(c.a, c.b, c.c);
    EXPECT_NEAR(std::fabs(d.eigenX), std::fabs(c.x), 1e-9) << c.a << " " << c.b << " " << c.c;
    EXPECT_NEAR(d.eigenX * c.y - d.eigenY * c.x, 0.0, 1e-9) << c.a << " " << c.b << " " << c.c;
  }
  EXPECT_NEAR(vEigen2x2(0.25, 0.0, 0.75).eigenSpread, 1.0, 1e-12);
}

}  // namespace
