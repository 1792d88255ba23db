// fillsolver-shell through filling and packing on the example job: every result file, the
// grammar of the results and history files, the transfer files read back as the cooling and
// warpage solvers read them, the weld-line program's start and the progress table.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "flow_results_file.h"
#include "job_fixture.h"
#include "part_temperature_file.h"
#include "residual_stress_profile.h"
#include "results_grammar.h"

namespace {

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(FillPackRun, ExampleJobFillsPacksAndWritesEveryResultFile) {
  JobFixture job;
  const auto r = job.run();
  ASSERT_EQ(r.exitStatus, 0) << r.out;
  EXPECT_NE(r.out.find("###  Shell FILLHOLD V2016 Analysis is Completed   ###\n"), std::string::npos);
  EXPECT_EQ(r.out.find("iteration limit"), std::string::npos) << r.out;  // every step converges
  for (const char* ext : {".FR2", ".FT2", ".PR2", ".PT2", ".FS2", ".RS2", ".QX2", ".FFB2", ".ADV2", ".GX2", ".PX2"}) {
    EXPECT_TRUE(testsupport::fileExists(job.path(ext))) << ext;
  }
  EXPECT_FALSE(testsupport::fileExists(job.path(".DP2")));  // the node-history work copy

  // The progress table: header before rows 1 and 16, the end of filling and the start of
  // packing in between, one row per step.
  const std::string log = job.read(".KLG2");
  const std::string header = "\n  I  Time(s) Pres(Mpa)|(psi)  Mrate(g/s)  Fvol(%)  UF     ErP     FR  IR \n" +
                             std::string(72, '-') + "\n";
  EXPECT_EQ(log.substr(0, header.size()), header);
  EXPECT_NE(log.find("\n# FILLHOLD/Varid3U Thermoplastic Filling process is end.\n"
                     "\n# FILLHOLD/Varid3U Thermoplastic Packing process is beginning ......\n\n"
                     "\n# PACK ANALYSIS #\n"),
            std::string::npos);
  const std::regex row("([ \\d]{2}\\d) [ \\d]\\d\\.\\d{3} [ \\d]{2}\\d\\.\\d{3}\\| \\d\\.\\d\\de[+-]\\d{3}  -?\\d\\.\\d\\de[+-]\\d{3}  "
                       "[ \\d]{2}\\d\\.\\d\\d [ \\d]{4}\\d  \\d\\.\\d\\de[+-]\\d{3}  [QUORINTGK]  [ \\d]\\d");
  std::istringstream lines(log);
  int rows = 0;
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, row)) continue;
    EXPECT_EQ(std::stoi(m[1]), ++rows) << line;
    const size_t at = log.find(line + "\n");
    if (rows == 1 || rows == 16) EXPECT_EQ(log.substr(at - header.size(), header.size()), header) << line;
  }
  EXPECT_GE(rows, 16);
  EXPECT_EQ(count(log, header), (rows - 1) / 15 + 1);
  // Holding at 80 MPa for the 1 s of the job from the end of the fill, packing for its 2 s
  // (the rows give the time to a millisecond).
  {
    std::vector<std::pair<double, double>> times;  // time, inlet pressure of each row
    size_t fillRows = 0;
    std::istringstream all(log);
    for (std::string line; std::getline(all, line);) {
      if (line == "# PACK ANALYSIS #") fillRows = times.size();
      int step = 0;
      double time = 0.0, pressure = 0.0;
      if (std::regex_match(line, row) && std::sscanf(line.c_str(), "%d %lf %lf", &step, &time, &pressure) == 3) {
        times.emplace_back(time, pressure);
      }
    }
    ASSERT_GT(fillRows, 0u);
    ASSERT_GT(times.size(), fillRows + 2);
    const double fillEnd = times[fillRows - 1].first;
    double heldUntil = fillEnd;
    for (size_t k = fillRows; k < times.size() && times[k].second == 80.0; ++k) heldUntil = times[k].first;
    EXPECT_NEAR(heldUntil - fillEnd, 1.0, 1.1e-3);
    EXPECT_NEAR(times.back().first - fillEnd, 2.0, 1.1e-3);
    EXPECT_EQ(times.back().second, 0.1);  // released: the gate at its 0.1 MPa floor
  }
  EXPECT_NE(r.out.find(log.substr(0, 400)), std::string::npos);  // the console has the same lines

  // The weld-line program was started once, with a blank and the part-geometry file.
  EXPECT_EQ(job.read(".knitline"), "[ ] [" + job.path(".PG2") + "]\n");

  // Results and history files follow the grammar.
  for (const char* ext : {".FR2", ".PR2"}) {
    const CheckedGrammarFile g = checkResultsGrammar(job.read(ext));
    EXPECT_TRUE(g.ok()) << ext << ": " << (g.faults.empty() ? "" : g.faults.front());
    EXPECT_EQ(g.basePath, job.base);
  }
  const CheckedGrammarFile fill = checkResultsGrammar(job.read(".FR2"));
  ASSERT_NE(fill.block("Flow_ResultsStr"), nullptr);
  EXPECT_EQ(fill.block("Flow_ResultsStr")->rows, 31);
  EXPECT_NE(fill.block("Fvel_ResultsStr"), nullptr);
  const CheckedGrammarFile pack = checkResultsGrammar(job.read(".PR2"));
  ASSERT_NE(pack.block("Pack_ResultsStr"), nullptr);
  EXPECT_EQ(pack.block("Pack_ResultsStr")->items.size(), 11u);
  const CheckedGrammarFile global = checkResultsGrammar(job.read(".GX2"), {.head = HeadForm::GlobalHistory});
  EXPECT_TRUE(global.ok()) << (global.faults.empty() ? "" : global.faults.front());
  EXPECT_GE(global.block("Fhld_Globl_XYData")->rows, rows - 1);
  const CheckedGrammarFile nodes = checkResultsGrammar(job.read(".PX2"), {.head = HeadForm::History});
  EXPECT_TRUE(nodes.ok()) << (nodes.faults.empty() ? "" : nodes.faults.front());

  // The transfer files as the cooling and warpage solvers read them: one row per node of the
  // part, one record per element of the part-geometry file, every triangle's frame valid.
  std::vector<double> flowTemperature;
  ASSERT_EQ(eReadFlowResults(job.path(".FT2"), flowTemperature), TransferFileRead::Read);
  EXPECT_EQ(flowTemperature.size(), 31u);
  MessageFiles quiet;
  std::vector<PartTemperatureRecord> part;
  ASSERT_EQ(eReadPartTemperature(quiet, job.path(".PT2"), part), TransferFileRead::Read);
  ASSERT_EQ(part.size(), static_cast<size_t>(examplejob::geometryElementCount()));
  for (size_t e = 0; e < part.size(); ++e) EXPECT_EQ(part[e].element, static_cast<long>(e + 1));
  std::vector<InMoldStressRecord> profile;
  ASSERT_EQ(eReadResidualStressProfile(quiet, job.path(".RS2"), profile), TransferFileRead::Read);
  ASSERT_EQ(profile.size(), static_cast<size_t>(examplejob::geometryElementCount()));
  for (size_t e = 0; e + 1 < profile.size(); ++e) EXPECT_TRUE(bInMoldDirectionsValid(profile[e])) << e + 1;
}

// A run after a run: the transfer files that a run does not write are not left from the run
// before it, which the warpage and cooling programs would take as this run's. The example
// job runs first in full; then with residual stress off, without packing, and as a short
// shot (walls thinner than a layer freeze at once).
TEST(FillPackRun, RunAfterARunLeavesNoTransferFileOfTheOldRun) {
  struct Row {
    const char* name;
    const char* extension;
    std::vector<std::pair<std::string, std::string>> edits;
    int status;
    std::vector<const char*> absent, present;
  };
  const Row rows[] = {
      {"residual stress off", ".PRC", {{"= 31010  unit = 0  value = 1", "= 31010  unit = 0  value = 0"}}, 0, {".RS2"},
       {".FT2", ".PT2", ".FS2", ".PR2"}},
      {"no packing", ".PRC", {{"= 31007  unit = 0  value = 1", "= 31007  unit = 0  value = 0"}}, 0,
       {".PT2", ".FS2", ".PR2", ".RS2"}, {".FR2", ".FT2"}},
      // Without packing the holding and packing times may be 0: the shell build's data check
      // does not test them then, and the run ends at the end of the fill.
      {"no packing, holding and packing times 0",
       ".PRC",
       {{"= 31007  unit = 0  value = 1", "= 31007  unit = 0  value = 0"},
        {"= 31008  unit = 1  value = 1", "= 31008  unit = 1  value = 0"},
        {"= 31009  unit = 1  value = 2", "= 31009  unit = 1  value = 0"}},
       0,
       {},
       {".FR2", ".FT2"}},
      {"short shot", ".PG2", {{"0.200000", "0.000010"}}, 1, {".PT2", ".FS2", ".PR2", ".RS2"}, {".FR2", ".FT2"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    JobFixture job;
    ASSERT_EQ(job.run().exitStatus, 0);
    for (const char* ext : {".FT2", ".PT2", ".FS2", ".RS2", ".PR2"}) ASSERT_TRUE(testsupport::fileExists(job.path(ext)));
    std::string text = job.read(row.extension);
    for (const auto& [from, to] : row.edits)
      for (size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
    testsupport::writeFile(job.path(row.extension), text);
    const auto r = job.run();
    EXPECT_EQ(r.exitStatus, row.status) << r.out;
    for (const char* ext : row.absent) EXPECT_FALSE(testsupport::fileExists(job.path(ext))) << ext;
    for (const char* ext : row.present) EXPECT_TRUE(testsupport::fileExists(job.path(ext))) << ext;
  }
}

}  // namespace
