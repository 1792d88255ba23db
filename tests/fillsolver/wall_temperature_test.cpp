// Mould-wall temperatures from the cooling run's file, the fallback to the mould temperature
// and the mean wall temperature at the gates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mesh_fixture.h"

namespace {

struct WallCase {
  std::string records;  // the file after its title, "" for no file
  int materialKind;
  std::vector<float> wall;  // wallTemperatureA of elements 1..3 afterwards
  bool announced;           // the file is named in the report
  bool warned;              // D6001
};

TEST(WallTemperature, FileOrMouldTemperature) {
  const float mould = 323.15f;
  const float runner = 503.15f;  // the runner keeps the temperature of the geometry file
  const std::vector<WallCase> cases = {
      {" 1   4.000000e+001\n 2   6.000000e+001\n 3   9.000000e+001\n", 1, {313.15f, 333.15f, runner}, true, false},
      {" 1   4.000000e+001\n 2   6.000000e+001\n", 1, {mould, mould, runner}, true, true},  // one short
      {" 1   40\n 2   60\n 3   90\n 4   70\n", 1, {mould, mould, runner}, true, true},      // one too many
      // A record outside the part, or a repeated one, in a file of the right count: the element
      // the file misses keeps the mould temperature it started with.
      {" 1   40\n 9   60\n 3   90\n", 1, {313.15f, mould, runner}, true, false},
      {" 1   40\n 1   60\n 3   90\n", 1, {333.15f, mould, runner}, true, false},
      {" 1   40\n -2147483648   60\n 3   90\n", 1, {313.15f, mould, runner}, true, false},
      // An element number beyond the int range ends the records (wrapped, 4294967298 is 2).
      {" 1   40\n 4294967298   60\n 3   90\n", 1, {mould, mould, runner}, true, true},
      {" 1   4.000000e+001\n 2   6.000000e+001\n 3   9.000000e+001\n", 2, {mould, mould, runner}, false, false},
      {"", 1, {mould, mould, runner}, false, false},
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    const WallCase& c = cases[k];
    MeshRun t;
    ASSERT_FALSE(t.readInput());
    for (size_t e = 1; e <= 2; ++e) t.run.mesh.wallTemperatureA[e] = t.run.mesh.wallTemperatureB[e] = 0.0f;
    if (!c.records.empty()) t.write(".WL2", " /* COOL Mold Wall Temperature Profile for FILLHOLD */\n" + c.records);
    t.run.material.materialKind = c.materialKind;
    vReadMoldWallTemperature(t.run);
    const MeshModel& m = t.run.mesh;
    for (size_t e = 1; e <= 3; ++e) {
      EXPECT_FLOAT_EQ(m.wallTemperatureA[e], c.wall[e - 1]) << "case " << k << " element " << e;
      EXPECT_FLOAT_EQ(m.wallTemperatureB[e], c.wall[e - 1]) << "case " << k << " element " << e;
    }
    const std::string console = t.consoleText();
    EXPECT_EQ(console.find("   ** COOL results file 'filename.WL1/WL2/WL3'(Cycle Averaged Wall Temperature) existed\n") !=
                  std::string::npos,
              c.announced)
        << "case " << k;
    EXPECT_EQ(console.find("\n !! Warning D6001 !! Inconsistent mold wall temp. element number is detected. Check "
                           "element number in 'filename.WL1/WL2/WL3' \n") != std::string::npos,
              c.warned)
        << "case " << k;
  }
}

TEST(WallTemperature, NonFiniteTemperatureStopsTheRun) {
  for (const char* value : {"nan", "-inf", "1e999"}) {
    MeshRun t;
    ASSERT_FALSE(t.readInput());
    t.write(".WL2", std::string(" title\n 1   40\n 2   ") + value + "\n 3   90\n");
    t.run.material.materialKind = 1;
    EXPECT_TRUE(t.stops(vReadMoldWallTemperature)) << value;
    EXPECT_NE(t.consoleText().find("\n !! Error !!  Record 2 (element 2) of the mould-wall temperature file '" +
                                   t.run.settings.wallTemperaturePath + "' holds no finite temperature\n"),
              std::string::npos)
        << value << t.consoleText();
  }
}

TEST(WallTemperature, GateMeanOverTheElementsAtGates) {
  // Gate node 5 lies on the runner (503.15 K) only; with a gate also at node 4, triangle 2
  // (333.15 K from the file) joins the mean.
  MeshRun t(smallGeometry(), smallBoundary("5 2 0 0 100 0 100 0\n4 2 0 0 100 0 100 0\n"));
  ASSERT_FALSE(t.readInput());
  t.write(".WL2", " title\n 1   40\n 2   60\n 3   90\n");
  t.run.material.materialKind = 1;
  vReadMoldWallTemperature(t.run);
  EXPECT_DOUBLE_EQ(t.run.mesh.gateWallTemperature[0], (503.15f + 333.15f) / 2.0);
  EXPECT_DOUBLE_EQ(t.run.mesh.gateWallTemperature[1], t.run.mesh.gateWallTemperature[0]);

  // No element at a gate: the mould temperature.
  t.run.mesh.gateNodeCode.assign(t.run.mesh.gateNodeCode.size(), 0);
  vReadMoldWallTemperature(t.run);
  EXPECT_DOUBLE_EQ(t.run.mesh.gateWallTemperature[0], t.run.process.mouldTemperature);
}

}  // namespace
