// fillsolver-shell on the example job's mesh: the geometric part of the report, the gate-flow
// head, the stops of the geometry reading, a CRLF copy of the mesh and the mould-wall
// temperature file of a cooling run.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "job_fixture.h"

namespace {

using testsupport::readFile;
using testsupport::writeFile;

std::string replacedOnce(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The report from the geometric heading on, without the CPU time.
std::string geometricPart(const std::string& report) {
  std::string part = report.substr(report.find("\n # Geometric data information"));
  return std::regex_replace(part, std::regex("CPU Time     \\*\\*  : \\d+\\.\\d\\d sec"), "CPU Time");
}

TEST(MeshRun, ExampleReportAndGateFlowHead) {
  JobFixture job;
  auto result = job.run();
  ASSERT_EQ(result.exitStatus, 0) << result.out;
  const std::string report = job.read(".KD2");
  EXPECT_NE(report.find("<br>\n # Geometric data information ......          \n</b>\n<br>\n"
                        "\n # Thickness Correction=  1\n\n"
                        "<br>   The # of tri-element with aspect ratio > 10 = 0\n"
                        "<br>   The # of runner-element with aspect ratio < 10 = 1\n"
                        "<br>\n"
                        "<br>   No. of Nodes...................= 31\n"
                        "<br>   Input Gate No. ................= 31\n"
                        "<br>   No. of Elements................= 57\n"
                        "<br>       No. of Part Elements.......= 56\n"
                        "<br>       No. of Sprue/Runer Elements= 1\n"
                        "<br>   Thickness  Factor..............= 1.00\n"
                        "<br>   Coordinate Factor..............= 1.00\n"),
            std::string::npos)
      << report;
  // The head, then one row per filling step below 99 % of the volume: time, then the flow
  // through each monitor node: the gate, the sprue's end, shows half the flux of its one
  // element, which carries the model's whole injection rate, the part's 100 cm³/s times the
  // model's volume ratio (both skins, the side walls and the sprue over the enclosed volume);
  // the row divides by the ratio, so it shows half the part's flow, 50 cm³/s; to 1 %, since the
  // row takes the fluidity of the temperatures after the step's pressure solution. The corner
  // of the top face shows 0 until the melt has filled it.
  const std::string gateFlow = job.read(".QX2");
  ASSERT_EQ(gateFlow.substr(0, 12), "2\n31   1   \n");
  const std::regex row("\\d+\\.\\d{6}  (\\d+\\.\\d{6})  (\\d+\\.\\d{6})  ");
  std::istringstream rows(gateFlow.substr(12));
  int rowCount = 0;
  for (std::string line; std::getline(rows, line); ++rowCount) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, row)) << line;
    EXPECT_NEAR(std::stod(m[1]), 100.0 / 2.0, 0.5) << line;
    if (rowCount == 0) EXPECT_EQ(m[2].str(), "0.000000") << line;
  }
  EXPECT_GE(rowCount, 5);
  EXPECT_EQ(report.find("COOL results file"), std::string::npos);
}

TEST(MeshRun, CrlfCopyGivesTheSameReport) {
  JobFixture lf;
  JobFixture dos;
  for (const char* extension : {".PG2", ".BC2"}) {
    std::string text = dos.read(extension), converted;
    for (char c : text) converted += c == '\n' ? std::string(" \r\n") : std::string(1, c);
    writeFile(dos.path(extension), converted);
  }
  ASSERT_EQ(lf.run().exitStatus, 0);
  ASSERT_EQ(dos.run().exitStatus, 0);
  std::string a = geometricPart(lf.read(".KD2")), b = geometricPart(dos.read(".KD2"));
  b = std::regex_replace(b, std::regex(dos.base), lf.base);
  EXPECT_EQ(a, b);
  EXPECT_EQ(lf.read(".QX2"), dos.read(".QX2"));
}

TEST(MeshRun, GeometryErrorsStopWithStatusOne) {
  struct Case {
    const char* extension;
    std::string from, to;  // change of the example's file
    std::string message;
  };
  const std::vector<Case> cases = {
      {".BC2", "    31    2", "    31    1", "\n !! Error D4001 !!  No inlet gate is specified\n"},
      {".BC2", "0.0   100.0   0.0   100.0", "0.0   90.0   0.0   100.0",
       "\n !! Error D4019 !!  There are setting errors about material injection range at gate regions\n"},
      {".PG2", "     31    2.000000", "     32    2.000000", "\n !! Error D4009 !!  Total node number of Part inconsistent \n"},
      {".BC2", "    31    2", "    40    2", "Gate node #    40 of the boundary condition file is not a part node (1 ~ 31)\n"},
      {".PG2", "      2      1      7      6", "      2      1      7     99",
       "\n !! error D4012 !!  Elm. #     2 has error node(#    99), not in node coord.\n"},
      // Factors of 0 would scale every coordinate or thickness to 0 and write NaN into the cache.
      {".PG2", "    57     31  1.000000  1.000000", "    57     31  1.000000  0.000000",
       "\n !! Error D4005 !!  Node coordinate factor of Part must be above 0 .\n"},
      {".PG2", "    57     31  1.000000  1.000000", "    57     31  0.000000  1.000000",
       "\n !! Error D4004 !!  Elm. thickness factor of Part must be above 0 .\n"},
      // A record with a number that is not finite is not read: coded as not continuous.
      {".PG2", "      2      1      7      6  0.200000", "      2      1      7      6  nan",
       "\n !! Error D4006 !!  Elm. #     2 of Part not continuous\n"},
      // The last element record missing: its position is not continuous.
      {".PG2", "     57     31      8      0  0.500000    0   0   0  1.000000\n", "",
       "\n !! Error D4007 !!  Total elm. of Part number inconsistent \n"},
      {".BC2", "   0.0   0.0   100.0", "   0.0   0.0   1e999",
       "Gate record 1 of the boundary condition file '"},
  };
  for (const Case& c : cases) {
    JobFixture job;
    writeFile(job.path(c.extension), replacedOnce(job.read(c.extension), c.from, c.to));
    auto result = job.run({}, "x");
    EXPECT_EQ(result.exitStatus, 1) << c.message << result.out;
    EXPECT_NE(result.out.find(c.message), std::string::npos) << result.out;
    EXPECT_NE(job.read(".KD2").find(c.message), std::string::npos);
    EXPECT_EQ(result.out.find("No. of Nodes"), std::string::npos);
    EXPECT_FALSE(testsupport::fileExists(job.path(".3DS")));
  }
}

TEST(MeshRun, CollectedNumberingErrorsStopAfterTheGates) {
  // Elements numbered ..., 4, 3 at the end of the part: both are reported, the gates are
  // still read (no D4001 although the numbering is wrong), then the run stops.
  JobFixture job;
  std::string g = job.read(".PG2");
  g = replacedOnce(g, "\n      3 ", "\n      X ");
  g = replacedOnce(g, "\n      4 ", "\n      3 ");
  g = replacedOnce(g, "\n      X ", "\n      4 ");
  writeFile(job.path(".PG2"), g);
  auto result = job.run({}, "x");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.out.find("\n !! Error D4006 !!  Elm. #     4 of Part not continuous\n"
                            "\n !! Error D4006 !!  Elm. #     3 of Part not continuous\n"
                            "\n !! Error D4007 !!  Total elm. of Part number inconsistent \n"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(result.out.find("D4001"), std::string::npos);
  EXPECT_FALSE(testsupport::fileExists(job.path(".QX2")));
}

TEST(MeshRun, MouldWallTemperatureFile) {
  struct Case {
    int records;       // records in the file (the mesh has 57 elements)
    bool thermoset;
    bool announced;
    bool warned;
  };
  for (const Case& c : std::vector<Case>{{57, false, true, false}, {56, false, true, true}, {57, true, false, false}}) {
    JobFixture job;
    writeFile(job.path(".WL2"), examplejob::wallTemperatureText(c.records, 40.0));
    if (c.thermoset) {
      // A reacting resin of a constant 1000 P, which fills the part.
      std::string material = replacedOnce(job.read(".MAL"), " Cure                  = 0\n",
                                          " Cure                  = 6 1.0 1.5 1.0e5 1.0e5 7.0e3 7.0e3\n");
      material = replacedOnce(material, " Viscosity             = 7 3.49e12 373.15 0 28.36 51.6 3.8e5 0.2881\n",
                              " Viscosity             = 1 1000\n");
      writeFile(job.path(".MAL"), material);
    }
    auto result = job.run({}, "x");
    EXPECT_EQ(result.exitStatus, 0) << result.out;
    const std::string report = job.read(".KD2");
    EXPECT_EQ(report.find("   ** COOL results file 'filename.WL1/WL2/WL3'(Cycle Averaged Wall Temperature) existed\n") !=
                  std::string::npos,
              c.announced);
    EXPECT_EQ(report.find("D6001") != std::string::npos, c.warned);
  }
}

TEST(MeshRun, MissingGeometryIsRetriedThenD1020) {
  JobFixture job;
  std::remove(job.path(".PG2").c_str());
  auto result = job.run({}, "x");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.out.find("\n !! Error D1020 !!  Part geometry file 'filename.PG1/PG2/PG3 not found \n"), std::string::npos);
}

}  // namespace
