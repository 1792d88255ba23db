// The cooling solver's input sweep: one row per distinct fault of the example job's files,
// run through chillsolver. A fault ends with its message and status 1, never with the
// completion banner, and leaves no result file (a part-temperature file of an earlier run is
// emptied once the part is read); a mutation the solver takes in its stride runs to the
// banner with its warning and finite film coefficients.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "example_job.h"
#include "job_fixture.h"
#include "pipe_results.h"
#include "pipe_section.h"
#include "sweep_rows.h"

namespace {

using namespace sweep;

struct CoolRow {
  const char* name;
  std::vector<FileEdit> edits;
  std::vector<std::string> removed;  // job files by extension, install files by their path in the tree
  int status;
  std::vector<std::string> console;  // texts the console shows, in this order
  bool partRead = false;             // the fault comes after the part file was read
};

const char kCoolCompletion[] = "###   Shell COOL V2016 Analysis is Completed   ###";

// A channel file of 20000 elements in a chain: element 5 has a third node and node 20002 is
// used by none.
std::string longChannelFile(const std::string&) {
  ChannelGeometry g;
  g.title = "20000 channel elements";
  for (int k = 1; k <= 20002; ++k) g.nodes.push_back({k, 0.01 * k, 1.0, -1.0, 0});
  for (int k = 1; k <= 20000; ++k) g.elements.push_back({k, k, k + 1, k == 5 ? 3 : 0, 0.6, kChannelType, 0, 0});
  return sChannelGeometryText(g);
}

// Pipe results of the example's twelve channel-file elements, water at 25 °C.
std::vector<ChannelFlowResult> pipeRows() {
  std::vector<ChannelFlowResult> rows;
  for (int k = 1; k <= 12; ++k) rows.push_back({k, 50.0, 1000.0, 25.0, 4.18e7, 6.0e4, 1.0, 0.01});
  return rows;
}
Edit pipeResults(const std::function<void(std::vector<ChannelFlowResult>&)>& change) {
  return [=](const std::string&) {
    std::vector<ChannelFlowResult> rows = pipeRows();
    change(rows);
    return sPipeResultsText(rows);
  };
}

Edit pipeInlet(int node) {
  return [=](const std::string& prc) {
    std::vector<PipeSpec> pipes = examplejob::pipeSpecs();
    pipes[1].inletNode = node;
    return replaced(prc, sPipeSectionText(examplejob::pipeSpecs()), sPipeSectionText(pipes));
  };
}

FileEdit job(const char* extension, Edit edit) { return {Target::Job, extension, std::move(edit)}; }

const CoolRow kRows[] = {
    {"title block damaged", {job(".PG2", replace("/* Example part", "Example part"))}, {}, 1,
     {"#####( !! Error !! in title format  )#####"}},
    {"collected channel errors", {job(".CG2", longChannelFile)}, {}, 1,
     {"\n !! Error D5006 !!  The channel elm.     5 cannot be a triangle element\n",
      "\n !! Error D5007 !!  Max. no. of cooling channel elements over 20000\n",
      "\n !! Error D5006 !!  The channel elm.     5 cannot be a triangle element\n",
      "\n !! error D4013 !!  Node # 20002 is an isolated node\n"},
     true},
    {"element node outside the part's nodes",
     {job(".PG2", replace("      2      1      7      6", "      2      1      7     99"))}, {}, 1,
     {"\n !! error D4012 !!  Elm. #     2 has error node(#    99), not in node coord.\n"}},
    {"grid points 2", {job(".CPU", replace("= 34001  unit = 0  value = 21", "= 34001  unit = 0  value = 2"))}, {}, 1,
     {"Grid points through the thickness 2 out of range: 3 ~ 1001"}},
    {"grid points 1002", {job(".CPU", replace("= 34001  unit = 0  value = 21", "= 34001  unit = 0  value = 1002"))}, {},
     1, {"Grid points through the thickness 1002 out of range: 3 ~ 1001"}},
    {"line rule of 5 points", {job(".CPU", replace("= 34008  unit = 0  value = 4", "= 34008  unit = 0  value = 5"))}, {},
     1, {"Gauss points on line elements 5: 4 or 6"}},
    {"triangle rule of 7 points",
     {job(".CPU", replace("= 34009  unit = 0  value = 4", "= 34009  unit = 0  value = 7"))}, {}, 1,
     {"Quadrature points on triangles 7: 4 or 13"}},
    {"polymer specific heat 0", {job(".MAL", replace(" Specific heat         = 1 2.1e7", " Specific heat = 1 0"))}, {},
     1, {"Polymer heat capacity = 0.000000e+000 must be a positive number"}},
    {"mould conductivity 0", {job(".MAL", replace(" Conductivity          = 1 2.9e6", " Conductivity = 1 0"))}, {}, 1,
     {"Mould conductivity = 0.000000e+000 must be a positive number"}},
    {"coolant viscosity negative", {job(".MAL", replace(" Viscosity             = 1 0.01", " Viscosity = 1 -1e-3"))},
     {}, 1, {"Coolant viscosity = -1.000000e-003 must be a positive number"}},
    {"channel diameter 0", {job(".CG2", replace("  0.600000", "  0.000000"))}, {}, 1,
     {"\n !! Error D5000 !!  Channel element #     1 has an irrational diameter\n"}, true},
    {"compute data without its cooling section", {job(".CPU", replace("[Cool_ComputeData]", "[Cool_Other]"))}, {}, 1,
     {"Section [Cool_ComputeData] not found"}},
    {"material file without the mould section", {job(".MAL", replace("[Mold_Material]", "[Mold_Other]"))}, {}, 1,
     {"Section [Mold_Material] not found"}},

    // Taken in stride.
    {"pipe rows of zero and nan coolant",
     {job(".PI2", pipeResults([](auto& rows) {
        rows[0] = {1, 0, 0, 0, 0, 0, 0, 0};
        rows[3].conductivity = std::nan("");
      }))},
     {}, 0, {"2 rows of the pipe results file hold no usable coolant", kCoolCompletion}},
    {"pipe row of no channel-file element", {job(".PI2", pipeResults([](auto& rows) { rows[11].element = 99; }))}, {},
     0, {"1 rows of the pipe results file name no channel-file element", kCoolCompletion}},
    {"pipe inlet beyond the channel nodes", {job(".PRC", pipeInlet(99))}, {}, 0,
     {"Pipe 2: inlet node 99 is no channel node; the pipe is not marched", kCoolCompletion}},
};

// Missing files: each waits through the retries of a required input (ten seconds).
const CoolRow kMissingRows[] = {
    {"no process conditions", {}, {".PRC"}, 1,
     {"\n !! Error D1004 !!  COOL process condition file 'filename.PRC' not found \n"}},
    {"no material file", {}, {".MAL"}, 1, {"\n !! Error D1009 !!  Polymer properties file 'filename.MAL' not found \n"}},
    {"no part geometry", {}, {".PG2"}, 1, {"\n !! Error D1020 !!  Part geometry file 'filename.PG1/PG2/PG3 not found \n"}},
    {"no compute data at all", {}, {".CPU", "Standard/File.CPU"}, 1, {"Compute-data file '", "Standard/File.CPU"}},
};

void vRunRow(const CoolRow& row) {
  JobFixture fixture;
  for (const FileEdit& e : row.edits) vApply(fixture, e);
  for (const std::string& r : row.removed)
    std::filesystem::remove(r[0] == '.' ? fixture.path(r) : fixture.install + r);
  testsupport::writeFile(fixture.path(".CT2"), "stale\n");
  const auto r = testsupport::runProgram(testsupport::binaryPath("chillsolver/chillsolver"),
                                         {fixture.base, "1@", fixture.install, "2@"}, fixture.dir.file("job"));
  vExpectRowRun(r, row.name, row.status, row.console);
  if (row.status != 0) {
    EXPECT_EQ(r.out.find(kCoolCompletion), std::string::npos) << row.name;
    for (const char* ext : {".CR2", ".WL2", ".CX2"}) EXPECT_FALSE(testsupport::fileExists(fixture.path(ext))) << row.name;
    if (row.partRead) {
      EXPECT_EQ(fixture.read(".CT2"), "") << row.name;
    }
  } else {
    // The analysis ran on what the input kept: finite console figures and result files.
    EXPECT_FALSE(bHoldsNonFinite(r.out)) << row.name << "\n" << r.out;
    for (const char* ext : {".CR2", ".WL2", ".CT2"}) {
      EXPECT_TRUE(testsupport::fileExists(fixture.path(ext))) << row.name << ext;
      EXPECT_FALSE(bHoldsNonFinite(fixture.read(ext))) << row.name << ext;
    }
  }
}

TEST(CoolInputSweep, EveryFaultEndsWithItsMessage) {
  for (const CoolRow& row : kRows) vRunRow(row);
}

TEST(CoolInputSweep, MissingProcessConditions) { vRunRow(kMissingRows[0]); }
TEST(CoolInputSweep, MissingMaterialFile) { vRunRow(kMissingRows[1]); }
TEST(CoolInputSweep, MissingPartGeometry) { vRunRow(kMissingRows[2]); }
TEST(CoolInputSweep, NoComputeDataAtAll) { vRunRow(kMissingRows[3]); }

}  // namespace
