// The compute-data reader: the positional items, their echo, the five checks, the default
// file and the shell build's own settings.
#include <gtest/gtest.h>

#include <cstdio>

#include "input_fixture.h"
#include "input/settings_input.h"

namespace {

// The compute-data text with the value of item `code` (30001..30022) replaced.
std::string withItem(const std::string& code, const std::string& oldValue, const std::string& newValue) {
  // The search asks for the line break after the value, so "1" does not match "1.0". oldValue must
  // be the item's own value, spelled as in the example, because the search starts at the code but
  // is not held to that line.
  const std::string text = examplejob::computeDataText();
  size_t at = text.find("= " + code);
  size_t value = text.find("value = " + oldValue + "\n", at);
  // A code that is not found leaves at as npos, and a search from there finds nothing either, so
  // both failures throw instead of testing an unchanged text.
  if (at == std::string::npos || value == std::string::npos) throw std::logic_error("no item " + code);
  return text.substr(0, value) + "value = " + newValue + "\n" + text.substr(text.find('\n', value) + 1);
}

// The echo shows the file's values while the stored parameters are those of the shell build: the
// temperature tolerance is echoed as 0.1 but stored as 0.001.
TEST(ComputeData, ExampleIsEchoedAndStoredWithTheShellSettings) {
  InputRun t;
  vReadComputeData(t.run);
  const ComputeParameters& c = t.run.compute;
  EXPECT_EQ(c.quickFill, 0);
  EXPECT_EQ(c.linearSolver, 1);
  EXPECT_EQ(c.maxIterations, 50);
  EXPECT_DOUBLE_EQ(c.pressureRelaxation, 1.0);
  EXPECT_DOUBLE_EQ(c.shortShotFraction, 0.05);
  EXPECT_EQ(c.historySampling, 1);
  EXPECT_DOUBLE_EQ(c.relaxationCap, 0.01);
  // Shell build: 20 layers across the gap are 11 across the half gap, halved once more.
  EXPECT_EQ(c.layerCount, 6);
  EXPECT_EQ(c.halfLayerMode, 1);
  EXPECT_DOUBLE_EQ(c.pressureTolerance, 0.005);
  EXPECT_DOUBLE_EQ(c.temperatureTolerance, 0.001);
  EXPECT_DOUBLE_EQ(c.temperatureRelaxation, 1.0);
  EXPECT_TRUE(t.pauses.empty());

  const std::string report = t.report();
  // The second units are worked out from the file's value. 0.1 oC is converted as a temperature,
  // not a difference: 0.1 * 1.8 + 32 = 32.18, printed as 3.22e+001. The fraction 0.05 is divided
  // by about 29.57, the cm³ in a fluid ounce, which gives 1.69e-003.
  const std::string head =
      "<b>\n<br>\n # Calculating parameter information ......   \n</b>\n<br>\n\n\n"
      "<br>\n   QuickFill mode\n      = 0.00e+000 \n"
      "<br>\n   Sparse linear solver\n      = 1.00e+000 \n"
      "<br>\n   Pressure tolerance\n      = 5.00e-003 \n"
      "<br>\n   Temperature tolerance\n      = 1.00e-001 oC   (3.22e+001 oF)\n"
      "<br>\n   Pressure relaxation factor\n      = 1.00e+000 \n"
      "<br>\n   Temperature relaxation factor\n      = 1.00e+000 \n"
      "<br>\n   Max. iterations per step\n      = 5.00e+001 \n"
      "<br>\n   Full gapwise layers\n      = 2.00e+001 \n"
      "<br>\n   Short-shot flow rate fraction\n      = 5.00e-002  (1.69e-003 Ounces/sec)\n"
      "<br>\n   Reserved setting 10\n      = 0.00e+000 \n";
  EXPECT_EQ(report.substr(0, head.size()), head);
  // The last item ending the report shows that the reader got through all the items and wrote
  // nothing after them.
  const std::string last = "<br>\n   Node-history sampling factor\n      = 1.00e+000 \n";
  EXPECT_EQ(report.substr(report.size() - last.size()), last);
  EXPECT_EQ(t.consoleText(), "\n # Calculating parameter information ......   \n");
}

// Each case changes one item of an accepted file, so the error can come only from that item's
// check. The limits themselves pass: 0.01 is accepted and 0.0101 stops for 30003, 2 is accepted
// and 2.5 stops for 30005, and 30009 takes both 0 and 1.
TEST(ComputeData, ChecksStopAtTheFirstBadValue) {
  struct Case {
    const char* code;
    const char* oldValue;
    const char* value;
    std::string error;  // empty: accepted
  };
  // Integer items are cut towards zero before the check, so 0.9 iterations is reported as 0. The
  // relaxation factor needs more than a positive sign: 1e-20 is refused like 0 itself.
  const Case cases[] = {
      {"30002", "1", "0", "\n !! Error !!  Unauthorized linear solver 0 (1: the sparse solver).\n"},
      {"30002", "1", "2", "\n !! Error !!  Unauthorized linear solver 2 (1: the sparse solver).\n"},
      {"30003", "0.005", "0.01", ""},
      {"30003", "0.005", "0.0101",
       "\n !! Error C1003 !!  Unauthorized relative error tolerance 1.01e-002 (0. ~ 1.e-2).\n"},
      {"30005", "1.0", "2", ""},
      {"30005", "1.0", "2.5", "\n !! Error C1004 !!  Unauthorized relaxation factor 2.50e+000 (0. ~ 2.).\n"},
      {"30005", "1.0", "0", "\n !! Error C1004 !!  Unauthorized relaxation factor 0.00e+000 (0. ~ 2.).\n"},
      {"30005", "1.0", "1e-20", "\n !! Error C1004 !!  Unauthorized relaxation factor 1.00e-020 (0. ~ 2.).\n"},
      {"30007", "50", "1", ""},
      {"30007", "50", "0.9", "\n !! Error C1007 !!  Unauthorized max. iterative number 0 (~ above 1).\n"},
      {"30008", "20", "3", "\n !! Error C1001 !!  Unauthorized full gapwise layers 3 (4 ~ 31)\n"},
      {"30008", "20", "32", "\n !! Error C1001 !!  Unauthorized full gapwise layers 32 (4 ~ 31)\n"},
      {"30008", "20", "-4", "\n !! Error C1001 !!  Unauthorized full gapwise layers -4 (4 ~ 31)\n"},
      {"30009", "0.05", "0", ""},
      {"30009", "0.05", "1", ""},
      {"30009", "0.05", "-0.01", "\n !! Error C1005 !!  Unauthorized short-shot flow rate -1.00e-002 (0. ~ 1.).\n"},
      {"30009", "0.05", "1.5", "\n !! Error C1005 !!  Unauthorized short-shot flow rate 1.50e+000 (0. ~ 1.).\n"},
  };
  for (const Case& c : cases) {
    InputRun t;
    t.write(".CPU", withItem(c.code, c.oldValue, c.value));
    bool stopped = t.stops(vReadComputeData);
    std::string label = std::string(c.code) + " = " + c.value;
    EXPECT_EQ(stopped, !c.error.empty()) << label;
    if (!stopped) continue;
    const std::string console = t.consoleText();
    // Comparing the tail requires the message to be the last thing on the console.
    EXPECT_EQ(console.substr(console.size() - c.error.size()), c.error) << label;
    const std::string report = t.report();
    // The 4 is the length of "<br>", which the report puts before the same message.
    EXPECT_EQ(report.substr(report.size() - c.error.size() - 4), "<br>" + c.error) << label;
    // Nothing after the bad item is read.
    EXPECT_EQ(report.find("Node-history sampling factor"), std::string::npos) << label;
  }
}

TEST(ComputeData, LayerCountsOfBothBuilds) {
  struct Case {
    int modelStyle;
    const char* layers;
    int layerCount;
  };
  // The full count n becomes n / 2 + 1 in whole numbers for style 0, and style 1 applies the same
  // step once more: 31 gives 16, then 9; 8 gives 5, then 3. The text 5.9 is first cut to 5, which
  // gives 3, then 2.
  const Case cases[] = {{0, "4", 3}, {0, "8", 5}, {0, "31", 16}, {1, "4", 2}, {1, "8", 3}, {1, "31", 9}, {1, "5.9", 2}};
  for (const Case& c : cases) {
    InputRun t;
    t.run.settings.modelStyle = c.modelStyle;
    t.write(".CPU", withItem("30008", "20", c.layers));
    vReadComputeData(t.run);
    EXPECT_EQ(t.run.compute.layerCount, c.layerCount) << c.modelStyle << " " << c.layers;
  }
  // The surface build keeps the file's tolerances and relaxation.
  InputRun t;
  t.run.settings.modelStyle = 0;
  vReadComputeData(t.run);
  // The same file gives 0.001 in the shell build, so 0.1 shows that the override is skipped here.
  EXPECT_DOUBLE_EQ(t.run.compute.temperatureTolerance, 0.1);
  EXPECT_DOUBLE_EQ(t.run.compute.pressureTolerance, 0.005);
}

// The job's own file is tried first, and the default is opened only when those attempts are used
// up. The recorded pauses count the attempts.
TEST(ComputeData, DefaultFileStandsInAfterTenAttempts) {
  InputRun t;
  std::remove((t.run.settings.baseName + ".CPU").c_str());
  // The default differs from the example in this value, so 77 read back tells which file was used.
  testsupport::writeFile(t.run.settings.defaultComputePath,
                         withItem("30007", "50", "77"));
  vReadComputeData(t.run);
  EXPECT_EQ(t.run.compute.maxIterations, 77);
  // Ten attempts have nine pauses between them; none follows the last.
  EXPECT_EQ(t.pauses, std::vector<int>(9, 1000));

  InputRun none;
  std::remove((none.run.settings.baseName + ".CPU").c_str());
  std::remove(none.run.settings.defaultComputePath.c_str());
  EXPECT_TRUE(none.stops(vReadComputeData));
  // With both files gone each gets its ten attempts, 9 + 9 pauses, before the reader stops.
  EXPECT_EQ(none.pauses, std::vector<int>(18, 1000));
  EXPECT_NE(none.consoleText().find("\n !! Error !!  Compute-data file '" + none.run.settings.computePath +
                                    "' not found, nor the default '" + none.run.settings.defaultComputePath + "'\n"),
            std::string::npos);
}

TEST(ComputeData, SectionLineAndFileEnd) {
  const std::string text = examplejob::computeDataText();
  struct Case {
    const char* name;
    std::string file;
    std::string error;  // empty: read
  };
  // The section is matched from the start of its line: text after the closing bracket is let pass,
  // while a single blank before the opening one hides the section. The last file is cut just
  // before the label of item 15, and the error names that item as the first one missing.
  const Case cases[] = {
      {"other sections first", "[Wrp_ComputeData]\n a = 1\n" + text, ""},
      {"text after the section name", replaced(text, "[Fhld_ComputeData]", "[Fhld_ComputeData] filling"), ""},
      {"blank before the bracket", replaced(text, "[Fhld_ComputeData]", " [Fhld_ComputeData]"),
       "Section [Fhld_ComputeData] not found in '<cpu>'"},
      {"file ends inside the items", text.substr(0, text.find(" Reserved 15")),
       "Compute-data file '<cpu>' ends before item 15 of 22"},
  };
  for (const Case& c : cases) {
    InputRun t;
    t.write(".CPU", c.file);
    bool stopped = t.stops(vReadComputeData);
    EXPECT_EQ(stopped, !c.error.empty()) << c.name;
    if (!stopped) {
      EXPECT_EQ(t.run.compute.maxIterations, 50) << c.name;
      continue;
    }
    EXPECT_NE(t.consoleText().find("\n !! Error !!  " + replaced(c.error, "<cpu>", t.run.settings.computePath) + "\n"),
              std::string::npos)
        << c.name;
  }
}

TEST(ComputeData, ItemWithoutLabelKeepsItsPlaceAndValue) {
  // An item whose code the label table lacks is still read from its own line: the items stay
  // in place, and the item takes its line's value, not the item's before it.
  InputRun t;
  // Two codes are made unknown, and one of them gets a new value. Item 7 must then come out as 77
  // by its place alone, and item 22, set to 3, shows that nothing after the unknown lines has
  // shifted.
  t.write(".CPU", replaced(replaced(withItem("30022", "1", "3"), "= 30012", "= 39912"), "= 30007  unit = 0  value = 50",
                           "= 39907  unit = 0  value = 77"));
  vReadComputeData(t.run);
  EXPECT_EQ(t.run.compute.maxIterations, 77);
  EXPECT_EQ(t.run.compute.historySampling, 3);
  EXPECT_NE(t.consoleText().find("\n   >>> !! Warning !! <<<  There is inconsistent 39912 string detected.\n"),
            std::string::npos);
  EXPECT_NE(t.report().find("<br>\n<br>\n   >>> !! Warning !! <<<  There is inconsistent 39907 string detected.\n"
                            "      = 7.70e+001 \n<br>\n   Full gapwise layers\n"),
            std::string::npos);

  // The checked item is checked on its own value: 3 layers, where the item before holds 50.
  InputRun layers;
  // The value is replaced before the code is renamed, since withItem finds the item by its code
  // and throws when it is gone.
  layers.write(".CPU", replaced(withItem("30008", "20", "3"), "= 30008", "= 39908"));
  EXPECT_TRUE(layers.stops(vReadComputeData));
  EXPECT_NE(layers.consoleText().find("\n !! Error C1001 !!  Unauthorized full gapwise layers 3 (4 ~ 31)\n"),
            std::string::npos);
}

TEST(ComputeData, NonFiniteAndHugeValues) {
  // The three range checks count a nan or an infinity as out of range; the other items refuse
  // it by name; an integer item beyond the int range is no integer and is refused by name too.
  struct Case {
    const char* code;
    const char* oldValue;
    const char* value;
    std::string error;  // <cpu> for the file's path
  };
  // 1e999 and -1e400 overflow a double and count as infinities. 2147483648 is one above the
  // largest int and -2147483649 one below the smallest. This refusal comes before the layer check:
  // -4 layers gets the C1001 message, -1e12 does not.
  const Case cases[] = {
      {"30003", "0.005", "nan", "\n !! Error C1003 !!  Unauthorized relative error tolerance nan (0. ~ 1.e-2).\n"},
      {"30003", "0.005", "-inf", "\n !! Error C1003 !!  Unauthorized relative error tolerance -inf (0. ~ 1.e-2).\n"},
      {"30005", "1.0", "nan", "\n !! Error C1004 !!  Unauthorized relaxation factor nan (0. ~ 2.).\n"},
      {"30005", "1.0", "1e999", "\n !! Error C1004 !!  Unauthorized relaxation factor inf (0. ~ 2.).\n"},
      {"30009", "0.05", "nan", "\n !! Error C1005 !!  Unauthorized short-shot flow rate nan (0. ~ 1.).\n"},
      {"30009", "0.05", "infinity", "\n !! Error C1005 !!  Unauthorized short-shot flow rate inf (0. ~ 1.).\n"},
      {"30004", "0.1", "nan", "\n !! Error !!  The value of item 30004 in '<cpu>' cannot be read\n"},
      {"30007", "50", "-1e400", "\n !! Error !!  The value of item 30007 in '<cpu>' cannot be read\n"},
      {"30008", "20", "2147483648", "\n !! Error !!  The value of item 30008 in '<cpu>' cannot be read\n"},
      {"30008", "20", "-1e12", "\n !! Error !!  The value of item 30008 in '<cpu>' cannot be read\n"},
      {"30022", "1", "1e12", "\n !! Error !!  The value of item 30022 in '<cpu>' cannot be read\n"},
      {"30001", "0", "-2147483649", "\n !! Error !!  The value of item 30001 in '<cpu>' cannot be read\n"},
  };
  for (const Case& c : cases) {
    InputRun t;
    t.write(".CPU", withItem(c.code, c.oldValue, c.value));
    EXPECT_TRUE(t.stops(vReadComputeData)) << c.code << " = " << c.value;
    const std::string error = c.error.find("<cpu>") == std::string::npos
                                  ? c.error
                                  : replaced(c.error, "<cpu>", t.run.settings.computePath);
    const std::string console = t.consoleText();
    // The min keeps substr within the text when the console is shorter than the error, so the case
    // fails with the console shown instead of throwing.
    EXPECT_EQ(console.substr(console.size() - std::min(console.size(), error.size())), error) << console;
  }
  // The install's default file is read the same way, and named in the message.
  InputRun install;
  // With the job's file removed the default is read, and the message must name the file that holds
  // the bad value, not the job's path.
  std::remove((install.run.settings.baseName + ".CPU").c_str());
  testsupport::writeFile(install.run.settings.defaultComputePath, withItem("30006", "1.0", "nan"));
  EXPECT_TRUE(install.stops(vReadComputeData));
  EXPECT_NE(install.consoleText().find("\n !! Error !!  The value of item 30006 in '" +
                                       install.run.settings.defaultComputePath + "' cannot be read\n"),
            std::string::npos);

  // The ends of the int range are integers still.
  InputRun t;
  // The fraction is cut off, so 2147483647.9, though above the largest int, is still read as
  // 2147483647.
  t.write(".CPU", withItem("30022", "1", "2147483647.9"));
  vReadComputeData(t.run);
  EXPECT_EQ(t.run.compute.historySampling, 2147483647);
}

}  // namespace
