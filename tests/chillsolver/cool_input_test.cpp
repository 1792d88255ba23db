// The input stage of the cooling solver: settings, geometry in the model's numbering, the
// default mould box and the shell model of the part.
#include <gtest/gtest.h>

#include <cmath>

#include "check/data_check.h"
#include "cool_job_fixture.h"
#include "input/working_files.h"
#include "model_prep.h"
#include "part_geometry_file.h"
#include "shell_model.h"
#include "shell_processing.h"

namespace {

using testsupport::replacedOnce;

// Reads the settings and the part file as the input stage does up to the shell processing.
void vReadToPart(CoolModel& m) {
  vReadCoolProcessData(m);
  vReadMaterialData(m);
  vReadCoolComputeData(m);
  vReadGeometryHeaders(m);
  vAllocateModel(m);
  vPrepareProcessValues(m);
  vReadPartGeometry(m);
}

PartElementRecord triangle(int n, int a, int b, int c, bool correction) {
  PartElementRecord r;
  r.number = n;
  r.node1 = a;
  r.node2 = b;
  r.node3 = c;
  r.thickness = 0.2;
  r.hasCorrection = correction;
  r.correction = 1.0;
  return r;
}

PartElementRecord line(int n, int a, int b, int type) {
  PartElementRecord r;
  r.number = n;
  r.node1 = a;
  r.node2 = b;
  r.thickness = 0.5;
  r.type = type;
  return r;
}

// Three triangles on four nodes, a cold and a hot runner and one connector.
PartGeometry smallPart(bool allCorrected) {
  PartGeometry g;
  g.title = "/* small part */";
  g.nodes = {{1, 0, 0, 0, 0}, {2, 1, 0, 0, 0}, {3, 1, 1, 0, 0}, {4, 0, 1, 0, 0}, {5, 0, 0, 1, 0}, {6, 0, 0, 2, 0}};
  g.elements = {triangle(1, 1, 2, 3, true),   line(2, 1, 5, 0), triangle(3, 1, 3, 4, allCorrected),
                line(4, 2, 4, -1),             line(5, 5, 6, 3), triangle(6, 2, 3, 4, true)};
  return g;
}

TEST(CoolGeometryInput, PartFileNumberingCountersAndThicknessCorrection) {
  for (bool allCorrected : {true, false}) {
    CoolJob job;
    std::remove(job.path(".CG2").c_str());
    job.write(".PG2", strPartGeometryText(smallPart(allCorrected)));
    ASSERT_EQ(job.run(vReadToPart), 0) << job.console();
    const CoolModel& m = job.model;
    EXPECT_EQ(m.storedElementCount, 5);
    EXPECT_EQ(m.elementCount, m.headerElementTotal - 1);
    EXPECT_EQ(m.partTriangleCount, 3);
    EXPECT_EQ(m.runnerCount, 2);
    EXPECT_EQ(m.hotRunnerCount, 1);
    EXPECT_EQ(m.connectorCount, 1);
    EXPECT_EQ(m.connectorNodes[1], (std::array<int, 2>{2, 4}));
    // Element 4 is the part file's line 5 (the connector of line 4 takes no element).
    EXPECT_EQ(m.elementFilePosition[4], 5);
    EXPECT_EQ(m.elementKind[4], kRunnerKind);
    EXPECT_EQ(m.elementFilePosition[5], 6);
    EXPECT_DOUBLE_EQ(m.elementSize[1], static_cast<float>(0.2) * 0.5);
    EXPECT_DOUBLE_EQ(m.elementSize[2], static_cast<float>(0.5));
    EXPECT_EQ(m.thicknessCorrection, allCorrected ? 1 : 0);
    EXPECT_NE(job.console().find(allCorrected ? " # Thickness Correction=  1\n" : " # Thickness Correction=  0\n"),
              std::string::npos);
    // The part-temperature file of an earlier run is emptied.
    EXPECT_EQ(testsupport::readFile(job.path(".CT2")), "");
  }
}

TEST(CoolGeometryInput, ChannelFileNeutralElementFlowAndTemperature) {
  CoolJob job;
  ChannelGeometry g;
  g.title = "three lines, the second neutral";
  g.nodes = {{1, 0, 0, -1, 0}, {2, 1, 0, -1, 0}, {3, 2, 0, -1, 0}, {4, 3, 0, -1, 0}};
  g.elements = {{1, 1, 2, 0, 0.6, kChannelType, 0, 0},
                {2, 2, 3, 0, 0.6, kNeutralChannelType, 0, 0},
                {3, 3, 4, 0, 0.6, kChannelType, 30, 100}};
  g.nodes.push_back({5, 9, 9, 9, 0});  // used by no element
  job.write(".CG2", sChannelGeometryText(g));
  const int status = job.run([](CoolModel& m) {
    m.hasChannels = 1;
    vReadToPart(m);
    vReadChannelGeometry(m);
  });
  ASSERT_EQ(status, 0) << job.console();
  const CoolModel& m = job.model;
  const int first = iFirstChannelElement(m);
  EXPECT_EQ(m.storedElementCount, first + 1);
  EXPECT_EQ(m.elementFilePosition[first], m.partElementCount + 1);
  EXPECT_EQ(m.elementFilePosition[first + 1], m.partElementCount + 3);
  EXPECT_EQ(m.elementNodes[0][first + 1], m.partNodeCount + 3);
  EXPECT_FLOAT_EQ(m.elementFluidTemperature[first], 0.0f);
  EXPECT_FLOAT_EQ(m.elementFluidTemperature[first + 1], static_cast<float>(30 + 273.15));
  EXPECT_FLOAT_EQ(m.channelCoolant[2].flowRate, 100.0f);
  EXPECT_DOUBLE_EQ(m.elementSize[first], static_cast<float>(0.6) * 0.5);
  EXPECT_EQ(m.neutralChannelCount, 1);
  EXPECT_EQ(m.channelCount, 2);
  // The isolated fifth node is collected.
  EXPECT_NE(job.console().find("\n !! error D4013 !!  Node #     5 is an isolated node\n"), std::string::npos);
  EXPECT_EQ(m.inputErrorFlag, 1);
}

TEST(CoolGeometryInput, DefaultBoxFortyTimesTheFarthestNode) {
  CoolJob job;
  CoolModel& m = job.model;
  m.mouldElementCount = 12;
  m.mouldNodeCount = 8;
  m.partNodeCount = 2;
  m.headerNodeTotal = 10;
  m.headerElementTotal = 12;
  vAllocateModel(m);
  // Two nodes 1 cm either side of the centroid (3, -2, 7).
  m.nodeCount = 2;
  m.nodeX[1] = 2;
  m.nodeX[2] = 4;
  m.nodeY[1] = m.nodeY[2] = -2;
  m.nodeZ[1] = m.nodeZ[2] = 7;
  for (int n = 1; n <= 2; ++n) {
    m.coordinateSum[0] += m.nodeX[n];
    m.coordinateSum[1] += m.nodeY[n];
    m.coordinateSum[2] += m.nodeZ[n];
  }
  vModelCentroidAndSize(m);
  vReadMoldGeometry(m);
  EXPECT_DOUBLE_EQ(m.mouldBoxSize, 8.0);
  EXPECT_EQ(m.nodeCount, 10);
  EXPECT_EQ(m.storedElementCount, 12);
  EXPECT_DOUBLE_EQ(m.nodeX[3], 3 - 40.0);
  EXPECT_DOUBLE_EQ(m.nodeY[3], -2 - 40.0);
  EXPECT_DOUBLE_EQ(m.nodeZ[3], 7 - 40.0);
  EXPECT_DOUBLE_EQ(m.nodeX[9], 3 + 40.0);
  EXPECT_DOUBLE_EQ(m.nodeY[9], -2 + 40.0);
  EXPECT_DOUBLE_EQ(m.nodeZ[9], 7 + 40.0);
  EXPECT_EQ(m.elementNodes[0][1], 3);
  EXPECT_EQ(m.elementNodes[1][1], 6);
  EXPECT_EQ(m.elementKind[12], kMouldExteriorKind);
}

TEST(CoolSettingsInput, ItemsConversionsAndDensity) {
  CoolJob job;
  ASSERT_EQ(job.run(vReadToPart), 0) << job.console();
  const CoolModel& m = job.model;
  EXPECT_DOUBLE_EQ(m.process.meltTemperature, 230 + 273.15);
  EXPECT_DOUBLE_EQ(m.process.processCoolantTemperature, 25 + 273.15);
  EXPECT_EQ(m.process.coolingControlMode, 1);
  EXPECT_EQ(m.compute.halfGridPoints, 11);
  EXPECT_EQ(m.compute.triangleQuadraturePointsCopy, 4);
  EXPECT_DOUBLE_EQ(m.material.mouldConductivity, 2.9e6);
  EXPECT_DOUBLE_EQ(m.material.coolantViscosity, 0.01);
  // The example's Tait melt domain at 1e7 dyn/cm² and 230 + 273 K: V = V0 (1 - C ln(1 + P/B)).
  const double d = 503.0 - 378.15;
  const double v0 = 0.97 + 5.8e-4 * d, b = 1.7e9 * std::exp(-4.5e-3 * d);
  EXPECT_NEAR(m.material.polymerDensity, 1.0 / (v0 * (1.0 - 0.0894 * std::log(1.0 + 1e7 / b))), 1e-12);
}

// Settings files that stop the run, each with its message.
struct SettingsFault {
  const char* name;
  const char* extension;
  const char* from;
  const char* to;
  const char* message;
};

const SettingsFault kSettingsFaults[] = {
    {"grid points 2", ".CPU", "34001  unit = 0  value = 21", "34001  unit = 0  value = 2",
     "Grid points through the thickness 2 out of range: 3 ~ 1001"},
    {"grid points 1002", ".CPU", "34001  unit = 0  value = 21", "34001  unit = 0  value = 1002",
     "Grid points through the thickness 1002 out of range"},
    {"line rule 5", ".CPU", "34008  unit = 0  value = 4", "34008  unit = 0  value = 5", "Gauss points on line elements 5: 4 or 6"},
    {"triangle rule 7", ".CPU", "34009  unit = 0  value = 4", "34009  unit = 0  value = 7",
     "Quadrature points on triangles 7: 4 or 13"},
    {"mould conductivity 0", ".MAL", "Conductivity          = 1 2.9e6", "Conductivity          = 1 0",
     "Mould conductivity = 0.000000e+000 must be a positive number"},
    {"coolant viscosity 0", ".MAL", "Viscosity             = 1 0.01", "Viscosity             = 1 0",
     "Coolant viscosity = 0.000000e+000 must be a positive number"},
    {"no cooling section", ".PRC", "[Cool_ProcessData]", "[Other_ProcessData]", "Section [Cool_ProcessData] not found"},
};

TEST(CoolSettingsInput, FaultsStopWithTheirMessage) {
  for (const SettingsFault& f : kSettingsFaults) {
    CoolJob job;
    job.write(f.extension, replacedOnce(testsupport::readFile(job.path(f.extension)), f.from, f.to));
    EXPECT_EQ(job.run([](CoolModel& m) {
      m.hasChannels = 1;
      vReadToPart(m);
    }),
              1)
        << f.name;
    EXPECT_NE(job.console().find(f.message), std::string::npos) << f.name << "\n" << job.console();
  }
}

TEST(CoolSettingsInput, ChannelLimitIsCollected) {
  for (int count : {19999, 20000}) {
    CoolJob job;
    job.model.channelElementCount = count;
    vPrepareProcessValues(job.model);
    EXPECT_EQ(job.model.inputErrorFlag, count == 20000 ? 1 : 0);
  }
}

// Counts the starts of modelprep.
int iRunCounted(CoolJob& job, int& starts) {
  const auto spawn = job.model.platform.runProgram;
  job.model.platform.runProgram = [&starts, spawn](const std::string& program, const std::vector<std::string>& argv) {
    ++starts;
    return spawn(program, argv);
  };
  return job.run([](CoolModel& m) {
    vReadWorkingFiles(m);
    vCheckCoolDataStructure(m);
  });
}

TEST(CoolShellModel, CacheOfAFirstRunServesTheSecondWithoutModelPrep) {
  CoolJob first;
  int starts = 0;
  ASSERT_EQ(iRunCounted(first, starts), 0) << first.console();
  EXPECT_EQ(starts, 1);
  EXPECT_NE(first.console().find(" # Shell model processing ......\n"), std::string::npos);
  // Every part wall is half of the file's 0.2 cm (every line carries a correction value); the
  // sprue a quarter of max(processed diameter, 0.075).
  const CoolModel& m = first.model;
  for (int e = 1; e <= 56; ++e) EXPECT_DOUBLE_EQ(m.elementSize[e], static_cast<float>(0.2) * 0.5) << e;
  EXPECT_EQ(m.elementKind[57], kRunnerKind);

  // The second run on the same files takes the cache.
  CoolModel second(kShellCoolVariant, CoolJob::testPlatform());
  second.files.console = std::tmpfile();
  vBuildCoolFileNames(second, first.base, first.install);
  int secondStarts = 0;
  auto spawn = second.platform.runProgram;
  second.platform.runProgram = [&](const std::string& p, const std::vector<std::string>& a) {
    ++secondStarts;
    return spawn(p, a);
  };
  EXPECT_EQ(iRunStages(second.files, second.platform, [&] {
              vReadWorkingFiles(second);
              vCheckCoolDataStructure(second);
            }),
            0);
  EXPECT_EQ(secondStarts, 0);
  EXPECT_NE(testsupport::capturedText(second.files.console).find(" # Shell model processing has been done ......"),
            std::string::npos);
  for (int e = 1; e <= 57; ++e) EXPECT_DOUBLE_EQ(second.elementSize[e], m.elementSize[e]) << e;
  std::fclose(second.files.console);
}

}  // namespace

namespace {

// A connector in the middle of the part file: the cooling run hands the processing the part
// file in its own numbering, so every triangle gets the wall the filling solver's processing
// gives the same file position (floored at 0.075 cm and halved).
TEST(CoolShellModel, PartFileWithAConnectorGetsTheFillingSolversWalls) {
  CoolJob job;
  examplejob::ShellShape shape = examplejob::exampleShape();
  shape.elements.insert(shape.elements.begin() + 9, {1, 16, 0, 0.0, -1});
  job.write(".PG2", examplejob::geometryFileText(shape));
  const int Ep = static_cast<int>(shape.elements.size());
  std::vector<ModelPrepRecord> records;
  for (int k = 1; k <= Ep; ++k) records.push_back({k, 0, 0.1 + 0.01 * (k % 5)});
  ASSERT_TRUE(bWriteModelPrepRecords(job.path(".TKS"), records));
  ASSERT_EQ(job.run(vReadWorkingFiles), 0) << job.console();
  const CoolModel& m = job.model;
  EXPECT_EQ(m.connectorCount, 1);

  shellmodel::ShellModel fill = examplejob::shellModelOf(shape);
  shellmodel::ShellJob fillJob{job.model.files,      job.model.platform,          shellmodel::fillingShellRules(),
                               job.dir.file("fill.3DS"), job.path(".TKS"), m.names.modelPrepDirectory,
                               job.base};
  shellmodel::vShellModelProcessing(fill, fillJob);
  int triangles = 0;
  for (int a = 1; a <= Ep; ++a) {
    const int e = m.partElementOfPosition[a];
    if (e == 0 || m.elementKind[e] != kPartTriangleKind) continue;
    ++triangles;
    EXPECT_DOUBLE_EQ(m.elementSize[e], std::max(static_cast<float>(fill.thickness[a]), 0.075f) * 0.5) << a;
  }
  EXPECT_EQ(triangles, 56);
}

}  // namespace

namespace {

// Walls of a fresh processing from the model-processing output: 0.01 cm everywhere is floored
// at 0.025 before the cache and at 0.075 after it, then halved; the sprue, a runner, ends at a
// quarter of 0.075. A part of runners only keeps its processed diameter (no cap at its smallest
// extent, which is 0 for a straight line, and no 0.025 floor): a quarter of 0.5.
TEST(CoolShellModel, FloorsHalvingAndLineOnlyParts) {
  {
    CoolJob job;
    const int Ep = examplejob::geometryElementCount();
    std::vector<ModelPrepRecord> records;
    for (int k = 1; k <= Ep; ++k) records.push_back({k, 0, 0.01});
    ASSERT_TRUE(bWriteModelPrepRecords(job.path(".TKS"), records));
    job.write(".PG2", examplejob::geometryFileText(examplejob::exampleShape()));  // no correction values
    ASSERT_EQ(job.run(vReadWorkingFiles), 0) << job.console();
    const CoolModel& m = job.model;
    for (int e = 1; e <= 56; ++e) EXPECT_DOUBLE_EQ(m.elementSize[e], static_cast<double>(0.075f) * 0.5) << e;
    EXPECT_DOUBLE_EQ(m.elementSize[57], static_cast<double>(0.075f) * 0.25);
  }
  {
    CoolJob job;
    PartGeometry g;
    g.title = "/* two runners on a line */";
    g.nodes = {{1, 0, 0, 0, 0}, {2, 1, 0, 0, 0}, {3, 2, 0, 0, 0}};
    g.elements = {line(1, 1, 2, 0), line(2, 2, 3, 0)};
    job.write(".PG2", strPartGeometryText(g));
    ASSERT_TRUE(bWriteModelPrepRecords(job.path(".TKS"), {{1, 0, 0.5}, {2, 0, 0.5}}));
    std::remove(job.path(".CG2").c_str());
    ASSERT_EQ(job.run(vReadWorkingFiles), 0) << job.console();
    EXPECT_EQ(job.model.lineOnlyPart, 1);
    EXPECT_DOUBLE_EQ(job.model.elementSize[1], 0.5 * 0.25);
    EXPECT_DOUBLE_EQ(job.model.elementSize[2], 0.5 * 0.25);
  }
}

}  // namespace
