#include "results/velocity_results.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "results_fixture.h"

namespace {

using resultsfixture::ResultsRun;

// The part elements of the results fixture: triangles 1-2-3 and 1-3-4 on the unit square
// (0.2 cm wall), the runner 4-5 pointing down (1 cm, 0.2 cm diameter); the connector behind
// them is not in the blocks. Fluidity 1e-7 everywhere.
void vPrescribeFluidity(FillRun& run) {
  for (int e = 1; e <= resultsfixture::kElements; ++e) run.fields.elementFluidity[e] = 1e-7;
}

std::string arrowRows(const std::string& text) {
  const size_t start = text.find("Color= 0\n") + 9;
  return text.substr(start, text.find("[EOF]") - start);
}

// The pressure falls linearly along x, p = 1e6 (1 - x) dyn/cm²: both triangles carry the same
// flow, downhill along +x at |grad p| S / (h / 2) = 1e6 x 1e-7 / 0.1 = 1 cm/s, drawn from
// their centroids. The runner carries 2e5 dyn/cm² over 1 cm from its lower end up:
// 2e5 x 2 x 1e-7 / 0.04 = 1 cm/s along +z from its midpoint.
TEST(VelocityResults, ArrowsFollowThePressureGradientDownhill) {
  ResultsRun r;
  vPrescribeFluidity(r.run);
  SolutionFields& f = r.run.fields;
  const double p[resultsfixture::kNodes + 1] = {0, 1e6, 0, 0, 1e6, 1.2e6};
  for (int k = 1; k <= resultsfixture::kNodes; ++k) f.pressure[k] = p[k];
  vWriteVelocityResults(r.run);
  const std::string text = r.read(".FR2");
  EXPECT_EQ(text.substr(0, text.find("Color= 0\n") + 9),
            "\n[Fvel_ResultsStr]\n"
            "   Glength= 3   |   Npen= 1   |   Item= 1\n"
            "   StrIndx= 21301  |  Long= 3  |  Wide= 3  |  NodElm= 0204  |  Color= 0\n");
  EXPECT_EQ(arrowRows(text),
            "       1 +1.66667e+000 +3.33333e-001 +0.00000e+000\n"
            "       2 +1.33333e+000 +6.66667e-001 +0.00000e+000\n"
            "       3 +0.00000e+000 +1.00000e+000 +5.00000e-001\n");
}

// No gradient: the arrows end at the centres. A runner whose two ends the melt has not reached
// is written as the origin; one of zero diameter has no speed rather than an infinite one.
TEST(VelocityResults, StillAndEmptyElements) {
  struct Case {
    const char* what;
    bool emptyRunner;
    double runnerDiameter;
    std::string rows;
  };
  const std::string triangles =
      "       1 +6.66667e-001 +3.33333e-001 +0.00000e+000\n"
      "       2 +3.33333e-001 +6.66667e-001 +0.00000e+000\n";
  const Case cases[] = {
      {"equal pressures", false, 0.2, triangles + "       3 +0.00000e+000 +1.00000e+000 -5.00000e-001\n"},
      {"runner not reached", true, 0.2, triangles + "       3 +0.00000e+000 +0.00000e+000 +0.00000e+000\n"},
      {"runner of zero diameter", false, 0.0, triangles + "       3 +0.00000e+000 +1.00000e+000 -5.00000e-001\n"},
  };
  for (const Case& c : cases) {
    ResultsRun r;
    vPrescribeFluidity(r.run);
    SolutionFields& f = r.run.fields;
    for (int k = 1; k <= resultsfixture::kNodes; ++k) f.pressure[k] = 3e5;
    if (c.runnerDiameter == 0.0) f.pressure[5] = 6e5;
    r.run.mesh.thickness[3] = c.runnerDiameter;
    if (c.emptyRunner) f.nodeState[4] = f.nodeState[5] = -1;
    vWriteVelocityResults(r.run);
    EXPECT_EQ(arrowRows(r.read(".FR2")), c.rows) << c.what;
  }
}

TEST(VelocityResults, GateClassOfTheCorners) {
  struct Case {
    bool triangle;
    int g1, g2, g3, expected;
  };
  const Case cases[] = {
      {true, 1, 1, 1, 1}, {true, 1, 2, 2, 2}, {true, 1, 2, 3, 1}, {true, 2, 1, 1, 1}, {true, 0, 2, 0, 2},
      {true, 0, 2, 3, 3}, {true, 4, 0, 0, 4}, {true, 0, 0, 0, 0}, {false, 1, 2, 0, 2}, {false, 1, 0, 0, 1},
      {false, 0, 0, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(iElementGateClass(c.triangle, c.g1, c.g2, c.g3), c.expected)
        << c.triangle << " " << c.g1 << " " << c.g2 << " " << c.g3;
}

TEST(VelocityResults, PressureClassBounds) {
  const double pMax = 1e9;  // 0.7 and 0.85 of it are exact in binary
  EXPECT_EQ(iPressureClass(0.0, pMax), 2);
  EXPECT_EQ(iPressureClass(6.999e8, pMax), 2);
  EXPECT_EQ(iPressureClass(7e8, pMax), 1);
  EXPECT_EQ(iPressureClass(8.5e8, pMax), 1);
  EXPECT_EQ(iPressureClass(8.5e8 + 1.0, pMax), 0);
}

// The class block: gates of the corners and the drop below the highest element mean pressure
// (the runner's 1.1e6 dyn/cm²) against a maximum injection pressure of 1e6: triangle 1 lies
// 7.67e5 below (class 1), triangle 2 4.33e5 (class 2).
TEST(VelocityResults, ClassBlockRows) {
  ResultsRun r;
  SolutionFields& f = r.run.fields;
  const double p[resultsfixture::kNodes + 1] = {0, 1e6, 0, 0, 1e6, 1.2e6};
  for (int k = 1; k <= resultsfixture::kNodes; ++k) f.pressure[k] = p[k];
  r.run.process.maxInjectionPressure = 1e6;
  const int gates[resultsfixture::kNodes + 1] = {0, 1, 2, 2, 1, 1};
  for (int k = 1; k <= resultsfixture::kNodes; ++k) r.run.mesh.gateNumber[k] = gates[k];
  vWriteVelocityResults(r.run);
  const std::string text = r.read(".FR2");
  const size_t second = text.find("[Fvel_ResultsStr]", 2);
  EXPECT_EQ(text.substr(second - 1),
            "\n[Fvel_ResultsStr]\n"
            "   Glength= 3     |  Npen= 1   |  Item= 2\n"
            "   StrIndx= 21023  |  Long= 3  |  Wide= 1  |  NodElm= 0201  |  Color= 100\n"
            "   StrIndx= 21024  |  Long= 3  |  Wide= 1  |  NodElm= 0201  |  Color= 3\n"
            " 1 2 1\n"
            " 2 1 2\n"
            " 3 1 2\n"
            "[EOF]\n");
}

}  // namespace
