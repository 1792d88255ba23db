// Input of the channel network solver: the element summary, the aspect-ratio check, the
// triangle error, the pipe line, and every input that would leave nothing sound to solve.
#include <gtest/gtest.h>

#include <filesystem>

#include "network_fixture.h"

namespace {

// Three channels of 10 cm, bore 1 cm, along x; one pipe with 100 cm³/s from node 1 to node 4.
void threeChannels(NetworkJob& job) {
  // The fixture numbers nodes and elements from 1 in call order, so nodes 1 to 4 lie at x = 0, 10,
  // 20 and 30 and element k joins nodes k and k + 1. The job's vectors count from 0, so a test
  // that changes elements[1] changes element 2.
  for (int k = 0; k < 4; ++k) job.node(10.0 * k, 0, 0);
  for (int k = 1; k <= 3; ++k) job.element(k, k + 1, 1.0);
  job.pipe(1, 4, 0, 100);
}

// Plants two faults in one run and compares the positions of the messages in the console text,
// which shows that the first fault does not cut the input stage short. The run must still end
// before the analysis, with status 1 and no results file.
TEST(PipeInput, TriangleElementStopsAfterTheWholeInputStage) {
  NetworkJob job;
  threeChannels(job);
  job.geometry.elements[1].node3 = 4;
  job.geometry.elements[2].type = 5;  // counted in no class
  EXPECT_EQ(job.run(), 1);
  const std::string& c = job.consoleText;
  size_t triangle = c.find("\n !! Error D5006 !!  The channel elm.     2 cannot be a triangle element\n");
  ASSERT_NE(triangle, std::string::npos) << c;
  // The summary, D5011 and the checks come after it: the stage ran to its end.
  size_t summary = c.find(" Total Elements.................... =   3 \n", triangle);
  size_t sum = c.find("\n !! Error D5011 !!  Summation of different elements not equal to total no. of element.\n");
  size_t checks = c.find("\n # Check data structure: geometry, parameter ......\n");
  EXPECT_NE(summary, std::string::npos);
  EXPECT_GT(sum, summary);
  // A missing D5011 would give npos, the largest size_t, which passes the comparison above but
  // fails this one.
  EXPECT_GT(checks, sum);
  EXPECT_EQ(c.find("analysis is beginning"), std::string::npos);
  EXPECT_EQ(job.net.inputErrorCode, 8);
  EXPECT_EQ(job.keys, 0);
  EXPECT_FALSE(job.hasResults());
  // The report has "<br>" before this error, while the aspect-ratio warning is written there
  // without it.
  EXPECT_NE(job.report().find("<br>\n !! Error D5006 !!"), std::string::npos);
}

// An element of unknown type alone does not stop the run: the classes add up to 2 + 0 + 0 against
// a total of 3, D5011 is printed, and the status is still 0. In the triangle test it is therefore
// the third node that causes the stop.
TEST(PipeInput, SummaryCountsTheClassesAndWarnsWhenTheyMissTheTotal) {
  NetworkJob job;
  threeChannels(job);
  job.geometry.elements[1].type = 5;
  ASSERT_EQ(job.run(), 0) << job.consoleText;
  EXPECT_NE(job.consoleText.find(" Total Elements.................... =   3 \n"
                                 "   * Channel  Elements............. =   2 \n"
                                 "   * No. of baffle................. =   0 \n"
                                 "   * No. of bubbler................ =   0 \n"
                                 "\n !! Error D5011 !!"),
            std::string::npos)
      << job.consoleText;
}

TEST(PipeInput, ShortElementsWarnOfTheirAspectRatio) {
  NetworkJob job;
  int a = job.node(0, 0, 0), b = job.node(4, 0, 0), c = job.node(10, 0, 0);
  job.element(a, b, 1.0);  // L/D = 4
  job.element(b, c, 1.0);  // L/D = 6
  job.pipe(a, c, 0, 100);
  ASSERT_EQ(job.run(), 0) << job.consoleText;
  const std::string warning = " ** Warning D4003 **  Channel elm. #    1 has a small aspect ratio=  4.00 \n";
  EXPECT_NE(job.consoleText.find(warning), std::string::npos);
  // Level 100 goes into the report (no "<br>"), as there is no log-message file.
  EXPECT_NE(job.report().find("\n" + warning), std::string::npos);
  // Only the start of the message is searched for, so a warning for element 2 is caught whatever
  // ratio it prints.
  EXPECT_EQ(job.consoleText.find("elm. #    2 has"), std::string::npos);
  // Counting the folder's entries catches any extra file, such as a log-message file, without
  // having to know its name.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(job.dir.path()), {}), 5);  // CG2 PRC PID2 PI2 console
}

TEST(PipeInput, PipeLineIsEchoedAndAGivenPressureIsStoredInDynPerSquareCentimetre) {
  NetworkJob job;
  threeChannels(job);
  job.pipes[0].controlMode = 1;
  job.pipes[0].controlValue = 0.2;
  ASSERT_EQ(job.run(), 0) << job.consoleText;
  // The given 0.2 is multiplied by 1e7, the factor from MPa to dyn/cm², which makes 2e6. The
  // solver's pipes count from 1, unlike the job's, so pipes[1] here is pipes[0] above.
  EXPECT_EQ(job.net.pipes[1].controlValue, 2e6);
  // The echo shows the value as given, 0.2, and not the converted one. Exponents have three
  // digits.
  EXPECT_NE(job.consoleText.find(" Number of pipe= 1\n 1 1 4 1 2.000000e-001 2.500000e+001 4.180000e+007 "
                                 "6.000000e+004 1.000000e+000 1.000000e-002\n"),
            std::string::npos)
      << job.consoleText;
}

TEST(PipeInput, UnsoundInputStopsWithAMessageAndStatusOne) {
  struct Case {
    const char* name;
    void (*spoil)(NetworkJob&);
    const char* message;
  };
  // Each row breaks one thing in the sound three-channel job. In "unreachable outlet" element 2
  // runs from node 2 back to node 1, which cuts nodes 3 and 4 off from the inlet. In "no pipe
  // line" the section announces two pipes but holds one line.
  const Case cases[] = {
      {"element numbering", [](NetworkJob& j) { j.geometry.elements[1].number = 3; }, "D5022"},
      {"node numbering", [](NetworkJob& j) { j.geometry.nodes[2].number = 7; }, "D5023"},
      {"element node too high", [](NetworkJob& j) { j.geometry.elements[2].node2 = 5; }, "D5024"},
      {"element node zero", [](NetworkJob& j) { j.geometry.elements[0].node1 = 0; }, "D5024"},
      {"pipe number", [](NetworkJob& j) { j.pipes[0].pipeNumber = 2; }, "D5026"},
      {"control mode", [](NetworkJob& j) { j.pipes[0].controlMode = 2; }, "D5026"},
      {"control value", [](NetworkJob& j) { j.pipes[0].controlValue = 0; }, "D5026"},
      {"inlet is outlet", [](NetworkJob& j) { j.pipes[0].outletNode = 1; }, "D5026"},
      {"inlet out of range", [](NetworkJob& j) { j.pipes[0].inletNode = 9; }, "D5026"},
      {"outlet out of range", [](NetworkJob& j) { j.pipes[0].outletNode = -1; }, "D5026"},
      {"viscosity", [](NetworkJob& j) { j.pipes[0].viscosity = 0; }, "D5026"},
      {"zero diameter", [](NetworkJob& j) { j.geometry.elements[1].diameter = 0; }, "D5027"},
      {"zero length", [](NetworkJob& j) { j.geometry.nodes[1].x = j.geometry.nodes[0].x; }, "D5027"},
      {"unreachable outlet", [](NetworkJob& j) { j.geometry.elements[1].node2 = 1; }, "D5028"},
      {"no section",
       [](NetworkJob& j) { j.processText = "[Fhld_ProcessData]\n Filling time = 31001 unit = 1 value = 1\n"; },
       "D5020"},
      {"no pipe line", [](NetworkJob& j) { j.processText = "[Pipes_ProcessData]\n skipped\n2 \n1 1 4 0 100 25 1 1 1 0.01\n"; },
       "D5021"},
      {"short pipe line", [](NetworkJob& j) { j.processText = "[Pipes_ProcessData]\n skipped\n1 \n1 1 4 0 100\n"; },
       "D5021"},
  };
  for (const Case& c : cases) {
    NetworkJob job;
    threeChannels(job);
    // The change has to come before run(), which writes the input files from these structures, so
    // the solver meets the fault in the file text.
    c.spoil(job);
    EXPECT_EQ(job.run(), 1) << c.name;
    EXPECT_NE(job.consoleText.find(std::string("\n !! Error ") + c.message + " !!  "), std::string::npos)
        << c.name << "\n" << job.consoleText;
    EXPECT_EQ(job.keys, 0) << c.name;
    EXPECT_FALSE(job.hasResults()) << c.name;
  }
}

TEST(PipeInput, BrokenChannelFilesStopWithAMessage) {
  struct Case {
    const char* name;
    const char* text;
    const char* message;
  };
  // The second line gives the element count, then the node count. A count of 2000000000 must be
  // refused as a count (D5025), not found out later as a list that ends too early (D5021).
  const Case cases[] = {
      {"zero counts", "/* t */\n0 0 1 1\n", "D5025"},
      {"negative count", "/* t */\n-3 4 1 1\n", "D5025"},
      {"huge count", "/* t */\n2000000000 4 1 1\n", "D5025"},
      {"no header", "/* t */\n", "D5021"},
      {"short element list", "/* t */\n2 2 1 1\n1 1 2 0 1.0 20 0 0\n", "D5021"},
      {"letters for a node", "/* t */\n1 2 1 1\n1 1 x 0 1.0 20 0 0\n1 0 0 0 0\n2 10 0 0 0\n", "D5021"},
      {"short node list", "/* t */\n1 2 1 1\n1 1 2 0 1.0 20 0 0\n1 0 0 0 0\n", "D5021"},
  };
  for (const Case& c : cases) {
    NetworkJob job;
    // The pipe section is sound and fits the two-node texts, so the stop can only come from the
    // channel file.
    job.pipe(1, 2, 0, 100);
    testsupport::writeFile(job.base + ".PRC", sPipeSectionText(job.pipes));
    testsupport::writeFile(job.base + ".CG2", c.text);
    // With false, run() leaves the files alone; otherwise it would write the fixture's empty
    // geometry over the broken text.
    EXPECT_EQ(job.run(false), 1) << c.name;
    EXPECT_NE(job.consoleText.find(std::string("\n !! Error ") + c.message + " !!  "), std::string::npos)
        << c.name << "\n" << job.consoleText;
    EXPECT_EQ(job.keys, 0) << c.name;
  }
}

TEST(PipeInput, MissingInputFilesStopWithoutAKeyWait) {
  for (const char* missing : {".CG2", ".PRC"}) {
    NetworkJob job;
    threeChannels(job);
    testsupport::writeFile(job.base + ".CG2", sChannelGeometryText(job.geometry));
    testsupport::writeFile(job.base + ".PRC", sPipeSectionText(job.pipes));
    // Both files are written first and one is then removed, so the other is present and sound in
    // each round.
    std::filesystem::remove(job.base + missing);
    EXPECT_EQ(job.run(false), 1) << missing;
    EXPECT_NE(job.consoleText.find(std::string(job.base + missing) + "' not found \n"), std::string::npos)
        << job.consoleText;
    EXPECT_EQ(job.keys, 0);
  }
}

TEST(PipeInput, DamagedTitleWaitsForOneKey) {
  NetworkJob job;
  threeChannels(job);
  testsupport::writeFile(job.base + ".PRC", sPipeSectionText(job.pipes));
  testsupport::writeFile(job.base + ".CG2", " no title here */\n3 4 1 1\n");
  EXPECT_EQ(job.run(false), 1);
  EXPECT_NE(job.consoleText.find("\n\n#####( !! Error !! in title format  )#####\n\n"), std::string::npos);
  EXPECT_EQ(job.keys, 1);
}

TEST(PipeResults, FailedWriteLeavesNoPartialFileAndStops) {
  NetworkJob job;
  threeChannels(job);
  // The inner folder keeps ".PI2" from being empty, so a plain remove cannot clear it out of the
  // way.
  std::filesystem::create_directories(job.base + ".PI2/occupied");  // a folder where the file goes
  EXPECT_EQ(job.run(), 1);
  EXPECT_NE(job.consoleText.find("\n !! Error D5029 !!  Pipe results file '" + job.base + ".PI2' cannot be written\n"),
            std::string::npos)
      << job.consoleText;
  EXPECT_FALSE(std::filesystem::exists(job.base + ".PI2.part"));
  EXPECT_TRUE(std::filesystem::is_directory(job.base + ".PI2"));
}

TEST(PipeResults, EveryChannelFileElementHasARowNeutralOnesIncluded) {
  // A chain of 11 elements, the fifth neutral, fed from node 1 to node 12, and a twelfth
  // element between two nodes that no pipe reaches.
  NetworkJob job;
  for (int k = 0; k <= 11; ++k) job.node(10.0 * k, 0, 0);
  for (int k = 1; k <= 11; ++k) job.element(k, k + 1, 1.0, k == 5 ? kNeutralChannelType : kChannelType);
  // The compiler may evaluate the two node() calls in either order. That only decides which end
  // becomes node 13 and which 14, and no check depends on it.
  job.element(job.node(0, 10, 0), job.node(10, 10, 0), 1.0);
  job.pipe(1, 12, 0, 100);
  ASSERT_EQ(job.run(), 0) << job.consoleText;
  const std::string text = job.results();
  EXPECT_EQ(text.substr(0, 6), "   12\n");
  // One line for the count and one for each of the 12 elements.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 13);
  EXPECT_NE(text.find("\n5    1.0000e+002  "), std::string::npos) << text;  // the neutral element carries flow
  // The element without flow keeps its row, filled with zeros, and the run still returns 0; the
  // console only reports it as isolated.
  EXPECT_NE(text.find("\n12   0.0000e+000  0.0000e+000  0.00    0.0000e+000"), std::string::npos) << text;
  EXPECT_NE(job.consoleText.find("Element #    12 is an isolated element"), std::string::npos);
}

}  // namespace
