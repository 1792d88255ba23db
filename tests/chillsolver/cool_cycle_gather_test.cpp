// The analysis's view of the checked example model (with a connector at line 10 of the part
// file): every element, connector, pipe and coolant record at its place in equation order,
// in step with the mould system's view.
#include <gtest/gtest.h>

#include "check/data_check.h"
#include "check/mould_system_input.h"
#include "cool_job_fixture.h"
#include "input/working_files.h"
#include "run/cool_cycle_gather.h"
#include "shell_shapes.h"

namespace {

TEST(CoolCycleGather, ElementsConnectorsAndPipesInEquationOrder) {
  CoolJob job;
  examplejob::ShellShape shape = examplejob::exampleShape();
  shape.elements.insert(shape.elements.begin() + 9, {1, 16, 0, 0.0, -1});
  job.write(".PG2", examplejob::geometryFileText(shape));
  ASSERT_EQ(job.run([](CoolModel& m) {
    vReadWorkingFiles(m);
    vCheckCoolDataStructure(m);
  }),
            0)
      << job.console();
  const CoolModel& m = job.model;
  const CoolCycleModel c = coolCycleModel(m);
  const MouldSystemInput mould = mouldSystemInput(m);
  // Fatal on a mismatch, because the loop below indexes the gathered vectors up to the model's
  // count.
  ASSERT_EQ(c.elementCount(), m.elementCount);
  int channels = 0;
  for (int e = 1; e <= m.elementCount; ++e) {
    // The model's arrays start at 1 and the gathered vectors at 0, so element 1 is found at q = 0.
    const size_t q = static_cast<size_t>(e - 1);
    EXPECT_EQ(c.elementKind[q], m.elementKind[e]) << e;
    EXPECT_EQ(c.elementKind[q], mould.elements[q].kind) << e;
    EXPECT_EQ(c.elementEquation[q], static_cast<int>(q)) << e;
    EXPECT_EQ(c.elementFilePosition[q], m.elementFilePosition[e]) << e;
    EXPECT_EQ(c.elementNodes[q][1], m.elementNodes[1][e]) << e;
    EXPECT_FLOAT_EQ(c.relaxedWallTemperature[q], mould.startWallTemperature[q]) << e;
    EXPECT_FLOAT_EQ(c.elementFluidTemperature[q], mould.fluidTemperature[q]) << e;
    if (m.elementKind[e] == kChannelKind) {
      ++channels;
      // Coolant records are counted per channel, not per element. The counter is already raised
      // here, so the first channel compares gathered entry 0 with model entry 1.
      EXPECT_FLOAT_EQ(c.channelCoolant[static_cast<size_t>(channels - 1)].flowRate,
                      m.channelCoolant[static_cast<size_t>(channels)].flowRate);
    }
  }
  EXPECT_EQ(static_cast<int>(c.channelCoolant.size()), channels);
  // Counts the lines of the part file, connector included, so it exceeds the number of stored part
  // elements by one.
  EXPECT_EQ(c.partElementCount, static_cast<int>(shape.elements.size()));
  EXPECT_EQ(c.connectorFilePosition, std::vector<int>{10});
  ASSERT_EQ(c.connectorNodes.size(), 1u);
  EXPECT_EQ(c.connectorNodes[0], (std::array<int, 2>{1, 16}));
  ASSERT_EQ(static_cast<int>(c.pipeInletNode.size()), m.pipeCount);
  EXPECT_EQ(m.pipeCount, 2);
  for (int p = 1; p <= m.pipeCount; ++p) {
    EXPECT_EQ(c.pipeInletNode[static_cast<size_t>(p - 1)], m.pipeInletNode[static_cast<size_t>(p)]);
    // Channel nodes are numbered after the part's, so an inlet left in the channel file's own
    // numbering, such as 9 instead of partNodeCount + 9, would fail here.
    EXPECT_GT(c.pipeInletNode[static_cast<size_t>(p - 1)], m.partNodeCount);  // a channel node
  }
  EXPECT_EQ(c.halfGridPoints, 11);  // 21 points through the wall
  EXPECT_DOUBLE_EQ(c.meltTemperature, m.process.meltTemperature);
  EXPECT_FLOAT_EQ(c.processCoolant.flowRate, 100.0f);
  EXPECT_EQ(c.wallTemperaturePath, job.base + ".WL2");
  EXPECT_EQ(c.threads, m.threadCount);
}

}  // namespace
