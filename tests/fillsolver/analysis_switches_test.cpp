// The switches set after the settings and material are read: thermoset overrides and the
// QuickFill mode.
#include <gtest/gtest.h>

#include "input_fixture.h"
#include "input/settings_input.h"

namespace {

// The switches come last because they combine what the three readers stored: the QuickFill index
// in the compute data, for example, is taken from the material.
void readSettings(InputRun& t) {
  vReadComputeData(t.run);
  vReadProcessData(t.run);
  vReadMaterialData(t.run);
  vSetAnalysisSwitches(t.run);
}

// QuickFill is requested here just as in the next test, yet must end up off: the cure data turn
// the material into kind 2, and that overrides the request. The files have to be written before
// readSettings reads them.
TEST(AnalysisSwitches, ThermosetOverridesTheSettings) {
  InputRun t;
  t.write(".CPU", replaced(examplejob::computeDataText(), "= 30001  unit = 0  value = 0", "= 30001  unit = 0  value = 1"));
  std::string prc = examplejob::processDataText();
  prc = replaced(prc, "= 31011  unit = 0  value = 0", "= 31011  unit = 0  value = 1");
  prc = replaced(prc, "= 31014  unit = 0  value = 0", "= 31014  unit = 0  value = 1");
  t.write(".PRC", prc);
  std::string mal = replaced(examplejob::materialDataText(), " Cure                  = 0", " Cure = 6 0.5 1.5 1e6 1e7 8000 7000");
  t.write(".MAL", replaced(mal, " Viscosity             = 7", " Viscosity             = 1 1000 "));
  readSettings(t);
  const ComputeParameters& c = t.run.compute;
  EXPECT_EQ(t.run.material.materialKind, 2);
  EXPECT_DOUBLE_EQ(c.temperatureRelaxation, 0.8);
  EXPECT_DOUBLE_EQ(c.temperatureTolerance, 0.1);
  EXPECT_EQ(c.quickFill, 0);
  EXPECT_EQ(c.quickFillActive, 0);
  EXPECT_EQ(c.zeroShearFluidity, 0);
  EXPECT_DOUBLE_EQ(c.pressureRelaxation, 1.0);
  EXPECT_EQ(t.run.process.twoMaterial, 0);
  EXPECT_EQ(t.run.process.fibreFilled, 0);
}

TEST(AnalysisSwitches, QuickFillTakesTheMaterialsPowerLawIndex) {
  InputRun t;
  t.write(".CPU", replaced(examplejob::computeDataText(), "= 30001  unit = 0  value = 0", "= 30001  unit = 0  value = 1"));
  readSettings(t);
  const ComputeParameters& c = t.run.compute;
  EXPECT_DOUBLE_EQ(c.quickFillPowerLawIndex, 0.2881);  // Cross-WLF n of the example ABS
  EXPECT_DOUBLE_EQ(c.pressureRelaxation, 0.8);
  EXPECT_EQ(c.zeroShearFluidity, 1);
  EXPECT_EQ(c.quickFillActive, 1);
  EXPECT_DOUBLE_EQ(c.relaxationCap, 1.0);

  // The unedited example job is the counterpart: without QuickFill the material's index 0.2881
  // becomes the relaxation cap, which is 1.0 with it, and the pressure relaxation stays at 1.0
  // instead of 0.8.
  InputRun plain;
  readSettings(plain);
  EXPECT_EQ(plain.run.compute.quickFillActive, 0);
  EXPECT_EQ(plain.run.compute.zeroShearFluidity, 0);
  EXPECT_DOUBLE_EQ(plain.run.compute.relaxationCap, 0.2881);
  EXPECT_DOUBLE_EQ(plain.run.compute.pressureRelaxation, 1.0);
}

}  // namespace
