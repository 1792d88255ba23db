#include "results/history_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <regex>
#include <string>

#include "format.h"
#include "message.h"
#include "platform.h"
#include "results_fixture.h"
#include "results_grammar.h"

namespace {

using resultsfixture::ResultsRun;

// The date line is the only line that depends on the clock.
std::string withFixedDate(const std::string& text) {
  return std::regex_replace(text, std::regex(" Date/time : [^\n]*\n"), " Date/time : DATE\n");
}

std::string historyHead(const std::string& title, const std::string& base, int hyphens) {
  const std::string rule = " " + std::string(static_cast<size_t>(hyphens), '-') + "\n";
  return rule + " ** " + title + " **\n\n Date/time : DATE\n File path : " + base + "\n" + rule + " \n\n";
}

// Three nodes of the fixture; pressures by equation number through a permuted numbering.
struct HistoryRun : ResultsRun {
  HistoryRun() {
    RunSettings& s = run.settings;
    s.nodeHistoryPath = s.baseName + ".PX2";
    s.nodeHistoryWorkPath = s.baseName + ".DP2";
    s.globalHistoryPath = s.baseName + ".GX2";
    run.state.activeNodeCount = 3;
    SolutionFields& f = run.fields;
    f.equationIndex[1] = 3;
    f.equationIndex[2] = 1;
    f.equationIndex[3] = 2;
  }
  void sample(double time, double p1, double p2, double p3, float t1, float t2, float t3) {
    SolutionFields& f = run.fields;
    run.state.time = time;
    f.pressure[3] = p1;
    f.pressure[1] = p2;
    f.pressure[2] = p3;
    f.bulkTemperature[1] = t1;
    f.bulkTemperature[2] = t2;
    f.bulkTemperature[3] = t3;
    vWriteNodeHistories(run);
  }
  std::string stopMessage() {
    std::fflush(run.settings.console);
    return testsupport::readFile(consolePath);
  }
};

GrammarCheckOptions historyOptions(bool firstSample) {
  GrammarCheckOptions o;
  o.head = HeadForm::History;
  if (firstSample) {
    o.endLineRequired = false;
    o.minEmptyLinesBetweenBlocks = 0;
  }
  return o;
}

// The first sample in its own forms, the second in the later forms with the first sample's
// values read back from the work copy; bulk temperatures of 273 K or less go out (and stay)
// as the mould temperature (323 K).
TEST(NodeHistory, FirstAndSecondSampleTextsAndWorkCopies) {
  HistoryRun r;
  const std::string base = r.run.settings.baseName;
  r.sample(0.1, 1.23456e7, 0.5e7, 0.0, 503.15f, 270.0f, 400.0f);
  EXPECT_EQ(r.run.history.historySampleCount, 1);
  EXPECT_FLOAT_EQ(r.run.fields.bulkTemperature[2], 323.0f);

  const std::string firstNodes =
      " Glength= 3   |   Npen= 3   |   Item= 1\n"
      " StrIndx= 12001  |  Long= 3   |   Wide= 1   |   NodElm= 0101   |   Color= -1\n"
      "     1     1.235\n"
      "     2     0.500\n"
      "     3     0.000\n";
  const std::string firstTemperatures =
      " Glength= 3   |   Npen= 3   |   Item= 1\n"
      " StrIndx= 12002  |  Long= 3   |   Wide= 1   |   NodElm= 0101   |   Color= -1\n"
      "     1   230.000\n"
      "     2    49.850\n"
      "     3   126.850\n";
  const std::string px1 = withFixedDate(r.read(".PX2"));
  EXPECT_EQ(px1, historyHead("FILLHOLD/Varid3U nodal varible vs. time output data", base, 71) +
                     "[Time_Data]\n"
                     " Glength=     1    |   Npen=     1   |   Item= 1\n"
                     " StrIndx= 11000  |   Long=     1   |  Wide= 1  |  NodElm= 0  |  Color= -1\n"
                     "    1      0.000\n"
                     "[EOF]\n"
                     "\n"
                     "[Fhld_Pnode_XYData]\n" +
                     firstNodes + "[Fhld_Tnode_XYData]\n" + firstTemperatures);
  EXPECT_EQ(r.read(".DP2"),
            " Glength=     1    |   Npen=     1   |  Item= 1\n"
            " StrIndx= 11000  |   Long=     1   |  Wide= 1  |  NodElm= 0  |  Color= -1\n"
            "     1      0.000\n" +
                firstNodes + firstTemperatures);
  const CheckedGrammarFile c1 = checkResultsGrammar(r.read(".PX2"), historyOptions(true));
  ASSERT_TRUE(c1.ok()) << c1.faults.front();
  EXPECT_FALSE(checkResultsGrammar(r.read(".PX2"), historyOptions(false)).ok());

  r.sample(0.25, 2e7, 1e7, 0.25e7, 480.15f, 323.0f, 273.0f);
  EXPECT_EQ(r.run.history.historySampleCount, 2);
  EXPECT_FLOAT_EQ(r.run.fields.bulkTemperature[3], 323.0f);
  const std::string px2 = withFixedDate(r.read(".PX2"));
  EXPECT_EQ(px2, historyHead("FILLHOLD/Varid3U nodal variable vs. time output data", base, 71) +
                     "[Time_Data]\n"
                     "   Glength= 2   |   Npen= 2   |   Item= 1\n"
                     "   StrIndx= 11000  |  Long= 2   |   Wide=  1   |   NodElm= 0   |   Color= -1\n"
                     "     1   0.000\n"
                     "     2   0.250\n"
                     "[EOF]\n"
                     "\n"
                     "[Fhld_Pnode_XYData]\n"
                     "   Glength= 3   |   Npen= 3   |   Item= 1\n"
                     "   StrIndx= 12001  |  Long= 3   |   Wide= 2   |   NodElm= 0101   |   Color= -1\n"
                     "   1    1.235    2.000\n"
                     "   2    0.500    1.000\n"
                     "   3    0.000    0.250\n"
                     "[EOF]\n"
                     "\n"
                     "[Fhld_Tnode_XYData]\n"
                     "   Glength= 3   |   Npen= 3   |   Item= 1\n"
                     "   StrIndx= 12002  |  Long= 3   |   Wide= 2   |   NodElm= 0101   |   Color= -1\n"
                     "   1  230.000  207.000\n"
                     "   2   49.850   49.850\n"
                     "   3  126.850   49.850\n"
                     "[EOF]\n"
                     "\n");
  EXPECT_EQ(r.read(".DP2"),
            "Glength= 2   |   Npen= 2   |   Item= 1\n"
            "   StrIndx= 11000  |  Long= 2   |   Wide= 1   |   NodElm= 0101   |   Color= -1\n"
            "     1   0.000\n"
            "     2   0.250\n"
            "Glength= 3   |   Npen= 3   |   Item= 1\n"
            "   StrIndx= 12001  |  Long= 3   |   Wide= 2   |   NodElm= 0101   |   Color= -1\n"
            "1    1.235    2.000\n"
            "2    0.500    1.000\n"
            "3    0.000    0.250\n"
            "Glength= 3   |   Npen= 3   |   Item= 1\n"
            "   StrIndx= 12002  |  Long= 3   |   Wide= 2   |   NodElm= 0101   |   Color= -1\n"
            "1  230.000  207.000\n"
            "2   49.850   49.850\n"
            "3  126.850   49.850\n");
  const CheckedGrammarFile c2 = checkResultsGrammar(r.read(".PX2"), historyOptions(false));
  ASSERT_TRUE(c2.ok()) << c2.faults.front();

  // A third sample: the count lines keep the node count, the widths follow the samples, and
  // the first values keep their three decimals.
  r.sample(0.5, 3e7, 2e7, 1e7, 450.0f, 440.0f, 430.0f);
  const CheckedGrammarFile c3 = checkResultsGrammar(r.read(".PX2"), historyOptions(false));
  ASSERT_TRUE(c3.ok()) << c3.faults.front();
  const CheckedBlock* pressure = c3.block("Fhld_Pnode_XYData");
  ASSERT_NE(pressure, nullptr);
  EXPECT_EQ(pressure->rows, 3);
  EXPECT_EQ(pressure->items[0].wide, 3);
  EXPECT_DOUBLE_EQ(pressure->values[0][0], 1.235);
  EXPECT_DOUBLE_EQ(pressure->values[0][2], 3.0);
  EXPECT_DOUBLE_EQ(c3.block("Time_Data")->values[2][0], 0.5);
}

// The first sample may come while the common injection node (node 4 here) is active; every
// sample covers the three nodes of the part all the same.
TEST(NodeHistory, CommonInjectionNodeIsNotSampled) {
  HistoryRun r;
  r.run.mesh.modelNodeCount = 3;
  r.run.state.activeNodeCount = 4;
  r.sample(0.0, 1e7, 1e7, 1e7, 500.0f, 500.0f, 500.0f);
  r.run.state.activeNodeCount = 3;
  r.sample(0.2, 2e7, 2e7, 2e7, 500.0f, 500.0f, 500.0f);
  const CheckedGrammarFile f = checkResultsGrammar(r.read(".PX2"), historyOptions(false));
  ASSERT_TRUE(f.ok()) << f.faults.front();
  EXPECT_EQ(f.block("Fhld_Pnode_XYData")->rows, 3);
}

TEST(NodeHistory, SurfaceTitleIsTheSameAtEverySample) {
  HistoryRun r;
  r.run.settings.modelStyle = 0;
  r.sample(0.0, 1e7, 1e7, 1e7, 500.0f, 500.0f, 500.0f);
  EXPECT_EQ(checkResultsGrammar(r.read(".PX2"), historyOptions(true)).title,
            "FILLHOLD/Surface nodal variable vs. time output data");
  r.sample(0.2, 1e7, 1e7, 1e7, 500.0f, 500.0f, 500.0f);
  EXPECT_EQ(checkResultsGrammar(r.read(".PX2"), historyOptions(false)).title,
            "FILLHOLD/Surface nodal variable vs. time output data");
}

// A part of 12000 nodes: by the fourth sample the work copy holds some 800 kB, read back in
// pieces of 64 kB; every row carries the values of its own node at each sample, and no
// spooled file is left beside the results.
TEST(NodeHistory, LargeWorkCopiesAreReadBackWhole) {
  HistoryRun r;
  constexpr int kNodes = 12000;
  SolutionFields& f = r.run.fields;
  f.pressure.assign(kNodes + 1, 0.0);
  f.equationIndex.assign(kNodes + 1, 0);
  f.bulkTemperature.assign(kNodes + 1, 0.0f);
  r.run.state.activeNodeCount = kNodes;
  auto pressure = [](int k, int sample) { return (k % 977) * 0.125 + sample; };  // MPa
  auto temperature = [](int k, int sample) { return 400.0f + static_cast<float>(k % 613) + sample; };  // K
  for (int sample = 1; sample <= 4; ++sample) {
    r.run.state.time = 0.25 * (sample - 1);
    for (int k = 1; k <= kNodes; ++k) {
      f.equationIndex[k] = k;
      f.pressure[k] = pressure(k, sample) * 1e7;
      f.bulkTemperature[k] = temperature(k, sample);
    }
    vWriteNodeHistories(r.run);
  }
  const CheckedGrammarFile c = checkResultsGrammar(r.read(".PX2"), historyOptions(false));
  ASSERT_TRUE(c.ok()) << c.faults.front();
  const CheckedBlock* p = c.block("Fhld_Pnode_XYData");
  const CheckedBlock* t = c.block("Fhld_Tnode_XYData");
  ASSERT_NE(p, nullptr);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(p->rows, kNodes);
  ASSERT_EQ(t->rows, kNodes);
  int wrong = 0;
  for (int k = 1; k <= kNodes; ++k)
    for (int sample = 1; sample <= 4; ++sample) {
      const double tc = static_cast<double>(temperature(k, sample)) - 273.15;
      if (p->values[k - 1][sample - 1] != std::stod(strFormat("%.3f", pressure(k, sample))) ||
          t->values[k - 1][sample - 1] != std::stod(strFormat("%.3f", tc)))
        ++wrong;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_FALSE(testsupport::fileExists(r.run.settings.nodeHistoryPath + ".new"));
  EXPECT_FALSE(testsupport::fileExists(r.run.settings.nodeHistoryWorkPath + ".new"));
}

// Values of the work copy in forms other than the writer's ("%7.3lf" after two blanks) read as
// numbers and go out as "%7.3lf" prints them; the writer's own form is kept digit for digit,
// however wide, and a row in it is taken whole.
TEST(NodeHistory, WorkCopyValuesOfEveryFormGoOutAsTheyRead) {
  struct Case {
    const char* copied;   // node 1's pressure of the first sample, as the work copy holds it
    const char* written;  // its column in the next node-history file
  };
  const Case cases[] = {
      {"1.235", "    1.235"},          {"-0.000", "   -0.000"},
      {"1234567.125", "  1234567.125"}, {"007.500", "    7.500"},
      {"+2.5", "    2.500"},          {"1e1", "   10.000"},
      {"2.50", "    2.500"},          {"-.750", "   -0.750"},
      {"1.235 ", "    1.235"},         {"12345678901234.567", "  12345678901234.566"},
      {"123456789012.345", "  123456789012.345"},
  };
  for (const Case& c : cases) {
    HistoryRun r;
    r.sample(0.1, 1.23456e7, 0.5e7, 0.0, 503.15f, 400.0f, 400.0f);
    r.sample(0.25, 2e7, 1e7, 0.25e7, 480.15f, 323.0f, 323.0f);
    // Node 1's row of the work copy, its first value in the case's form and spaced as the
    // writer spaces its own values.
    std::string dp = r.read(".DP2");
    const std::string from = "\n1    1.235    2.000\n";
    const size_t length = std::strlen(c.copied);
    dp.replace(dp.find(from), from.size(),
               "\n1" + std::string(2 + (length < 7 ? 7 - length : 0), ' ') + c.copied + "    2.000\n");
    testsupport::writeFile(r.run.settings.nodeHistoryWorkPath, dp);
    r.sample(0.5, 3e7, 2e7, 1e7, 450.0f, 440.0f, 430.0f);
    const std::string px = r.read(".PX2");
    EXPECT_NE(px.find(std::string("\n   1") + c.written + "    2.000    3.000\n"), std::string::npos)
        << c.copied << "\n" << px;
    EXPECT_NE(r.read(".DP2").find(std::string("\n1") + c.written + "    2.000    3.000\n"), std::string::npos)
        << c.copied;
  }
}

// A work copy that is missing, cut short or out of step with the run stops the run with a
// message naming it, and the node-history file of the previous sample stays as it was.
TEST(NodeHistory, UnusableWorkCopyStopsAndKeepsTheHistory) {
  struct Case {
    const char* what;
    std::function<void(HistoryRun&)> spoil;
    const char* reason;
  };
  auto edit = [](HistoryRun& r, const std::string& from, const std::string& to) {
    std::string dp = r.read(".DP2");
    dp.replace(dp.find(from), from.size(), to);
    testsupport::writeFile(r.run.settings.nodeHistoryWorkPath, dp);
  };
  const Case cases[] = {
      {"missing", [](HistoryRun& r) { vDeleteFile(r.run.settings.nodeHistoryWorkPath); }, "the file cannot be opened"},
      {"cut in the temperature rows",
       [](HistoryRun& r) {
         const std::string dp = r.read(".DP2");
         testsupport::writeFile(r.run.settings.nodeHistoryWorkPath, dp.substr(0, dp.rfind("     2")));
       },
       "the copy ends in its node rows"},
      {"cut in a count line",
       [](HistoryRun& r) {
         const std::string dp = r.read(".DP2");
         testsupport::writeFile(r.run.settings.nodeHistoryWorkPath, dp.substr(0, dp.find("Npen= 3")));
       },
       "the copy ends in its node count line"},
      {"a node number outside the row order", [&](HistoryRun& r) { edit(r, "     2     2.000", "  9999     2.000"); },
       "node row 2 is numbered 9999"},
      {"fewer samples than taken", [](HistoryRun& r) { r.run.history.historySampleCount = 2; },
       "the time axis does not hold the 2 samples taken"},
      {"another node count", [](HistoryRun& r) { r.run.state.activeNodeCount = 4; },
       "node block 12001 does not hold 1 samples of 4 nodes"},
  };
  for (const Case& c : cases) {
    HistoryRun r;
    r.sample(0.1, 1e7, 2e7, 3e7, 500.0f, 500.0f, 500.0f);
    const std::string before = r.read(".PX2");
    c.spoil(r);
    try {
      r.sample(0.2, 1e7, 2e7, 3e7, 500.0f, 500.0f, 500.0f);
      ADD_FAILURE() << c.what << ": no stop";
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.status, 1) << c.what;
    }
    const std::string console = r.stopMessage();
    EXPECT_NE(console.find("Node history work file '" + r.run.settings.nodeHistoryWorkPath + "' cannot be read back: " +
                           c.reason),
              std::string::npos)
        << c.what << ": " << console;
    EXPECT_EQ(r.read(".PX2"), before) << c.what;
  }
}

// Only recorded entries are written: entry stepCount belongs to the step still to come.
TEST(GlobalHistory, RecordedStepsOnlyWithTheirCounts) {
  struct Case {
    const char* what;
    int stepCount;
    int recorded;  // entries set in the history arrays
    long rows;
  };
  const Case cases[] = {
      {"before any step", 0, 0, 0},
      {"after the first step, nothing recorded", 1, 0, 0},
      {"three recorded steps", 4, 3, 3},
      {"arrays shorter than the step count", 6, 2, 2},
  };
  for (const Case& c : cases) {
    HistoryRun r;
    r.run.state.stepCount = c.stepCount;
    ResultHistory& h = r.run.history;
    // Arrays exactly as long as the recorded entries: no row may read past them.
    for (auto* v : {&h.historyTime, &h.historyPressure, &h.historyFlowRate, &h.historyClampX, &h.historyClampY,
                    &h.historyClampZ})
      v->assign(static_cast<size_t>(c.recorded) + 1, 0.0f);
    for (int i = 1; i <= c.recorded; ++i)
      vSetStepHistory(h, i, {0.1f * i, 10.0f * i, 2.5f, 1.25f * i, 0.5f, 1234.4f * i});
    vWriteGlobalHistory(r.run);
    const std::string raw = r.read(".GX2"), text = withFixedDate(raw);
    GrammarCheckOptions o;
    o.head = HeadForm::GlobalHistory;
    const CheckedGrammarFile f = checkResultsGrammar(raw, o);
    ASSERT_TRUE(f.ok()) << c.what << ": " << f.faults.front();
    EXPECT_EQ(f.ruleLength, 94);
    EXPECT_EQ(f.title, "FILLHOLD/Varid3U Max. Pres/Mflow rate/X-Y-Z clamping force vs. time output data");
    ASSERT_EQ(f.blocks.size(), 1u);
    EXPECT_EQ(f.blocks[0].rows, c.rows) << c.what;
    const std::string head = historyHead(f.title, r.run.settings.baseName, 94);
    std::string expected = head + "[Fhld_Globl_XYData]\n" +
                           strFormat("   Glength= %ld  |   Npen= %ld   |   Item= 6\n", c.rows, c.rows);
    const int colors[6] = {0, -1, -2, -3, -4, -5};
    for (int i = 0; i < 6; ++i)
      expected += strFormat("   StrIndx= %d  |  Long= %ld  |  Wide= 1  |  NodElm=  0  |  Color= %d\n", 11000 + i, c.rows,
                            colors[i]);
    if (c.rows == 3)
      expected +=
          "     1   0.100   10.000    2.500    1.250    0.500  1.234e+003\n"
          "     2   0.200   20.000    2.500    2.500    0.500  2.469e+003\n"
          "     3   0.300   30.000    2.500    3.750    0.500  3.703e+003\n";
    if (c.rows == 0 || c.rows == 3) {
      EXPECT_EQ(text, expected + "[EOF]\n") << c.what;
    }
  }
  HistoryRun surface;
  surface.run.settings.modelStyle = 0;
  vWriteGlobalHistory(surface.run);
  GrammarCheckOptions o;
  o.head = HeadForm::GlobalHistory;
  EXPECT_EQ(checkResultsGrammar(surface.read(".GX2"), o).title,
            "FILLHOLD/Surface Max. Pres/Mflow rate/X-Y-Z clamping force vs. time output data");
}

}  // namespace
