// The process-condition reader: items by code in the solver's units, their echo, and the two
// profile blocks.
#include <gtest/gtest.h>

#include <cstdio>

#include "input_fixture.h"
#include "input/settings_input.h"

namespace {

// Runs vReadProcessData on a .PRC file that is the example job's own, an edited copy or missing,
// then checks the converted ProcessConditions and the echoed report, or the console text of a run
// that stops. Edits search the example text for fixed pieces, so kProfiles and the other search
// strings must match that text character for character. An edited file has to be written to its
// InputRun before the reader is called. Profile arrays are filled from index 1, with a 0 in slot
// 0, so expected vectors hold one entry more than the profile has points.
const std::string kProfiles =
    " Ram-speed profile         = 50001\n1\nN 3\nS 0 50 100\nV 100 100 100\n"
    " Packing pressure profile  = 50002\n1 100\nN 2\nT 0 100\nP 80 80\n";

// The example's items with other profile blocks.
std::string withProfiles(const std::string& blocks) {
  // Both profile blocks go out together, so `blocks` must bring its own pressure block if the read
  // is meant to reach the end; with a ram-speed block alone the file ends there.
  return replaced(examplejob::processDataText(), kProfiles, blocks);
}

TEST(ProcessData, ExampleIsConvertedAndEchoed) {
  InputRun t;
  vReadProcessData(t.run);
  const ProcessConditions& p = t.run.process;
  EXPECT_DOUBLE_EQ(p.fillTime, 1.0);
  // Temperatures are stored in kelvin: the example's 230 degC becomes 230 + 273.15 = 503.15.
  EXPECT_DOUBLE_EQ(p.meltTemperature[1], 503.15);
  EXPECT_DOUBLE_EQ(p.mouldTemperature, 323.15);
  // Pressures are stored in dyn/cm2: 100 MPa = 1e8 Pa = 1e9 dyn/cm2.
  EXPECT_DOUBLE_EQ(p.maxInjectionPressure, 1e9);
  EXPECT_DOUBLE_EQ(p.maxFlowRate, 100.0);
  EXPECT_DOUBLE_EQ(p.switchOverFraction, 0.99);
  EXPECT_EQ(p.fibreFractionBasis, 1);
  EXPECT_DOUBLE_EQ(p.meltTemperature[2], 503.15);
  EXPECT_EQ(p.thermosetEndCriterion, 1);
  EXPECT_DOUBLE_EQ(p.conversionTarget, 0.9);
  EXPECT_EQ(p.ramSpeedMode, 1);
  EXPECT_EQ(p.ramSpeedCount, 3);
  // Points are divided by the profile's scale, 100 when the mode line gives none: strokes 0, 50,
  // 100 become 0, 0.5, 1 behind the 0 of slot 0.
  EXPECT_EQ(p.ramStroke, (std::vector<double>{0, 0, 0.5, 1}));
  EXPECT_EQ(p.ramSpeed, (std::vector<double>{0, 1, 1, 1}));
  EXPECT_EQ(p.pressureProfileMode, 1);
  EXPECT_EQ(p.pressureProfileCount, 2);
  EXPECT_EQ(p.profileTime, (std::vector<double>{0, 0, 1}));
  EXPECT_EQ(p.profilePressure, (std::vector<double>{0, 0.8, 0.8}));

  const std::string report = t.report();
  // The echo shows the values in the units of the input file, not the stored ones: the pressure
  // held as 1e9 is reported as 1.00e+002 MPa. Exponents have three digits, and each fragment is
  // searched for by itself, so the order of the fragments is not checked here.
  for (const std::string& expected : {
           std::string("<br>\n<b>\n<br>\n # Process condition information ......       \n</b>\n<br>\n\n"
                       "<br>\n   Filling time\n      = 1.00e+000 sec  \n"
                       "<br>\n   Melt temperature\n      = 2.30e+002 oC   (4.46e+002 oF)\n"
                       "<br>\n   Mould temperature\n      = 5.00e+001 oC   (1.22e+002 oF)\n"
                       "<br>\n   Max. injection pressure\n      = 1.00e+002 MPa   (1.45e+004 psi)\n"
                       "<br>\n   Max. flow rate\n      = 1.00e+002 cm3/sec   (3.38e+000 Ounces/sec)\n"
                       "<br>\n   Flow/pressure switch-over\n      = 9.90e+001 %  \n"),
           // The codes the filling solver does not use leave their report lines open.
           std::string("<br>\n   Reserved condition 20\n      = 0.00e+000 <br>\n   Reserved condition 21\n"
                       "      = 0.00e+000 <br>\n   Reserved condition 22\n      = 0.00e+000 <br>\n"
                       "   Reserved condition 23\n      = 0.00e+000 \n"),
           std::string("<br>\n<br>/* stroke (%) and ram speed (%) */\n"
                       "<br>     1  100.00\n<br>     N    3\n<br>     S    0.00   50.00  100.00\n"
                       "<br>     V  100.00  100.00  100.00\n\n"
                       "<br>\n<br>/* time (%) and pressure (%) */\n"
                       "<br>     1  100.00\n<br>     N    2\n<br>     T    0.00  100.00\n<br>     P   80.00   80.00\n"),
       }) {
    EXPECT_NE(report.find(expected), std::string::npos) << expected;
  }
  // The last pressure point closes the report, so an echo added after the profiles would fail
  // here.
  const std::string last = "<br>     P   80.00   80.00\n";
  EXPECT_EQ(report.substr(report.size() - last.size()), last);
}

TEST(ProcessData, FibreFractionFollowsTheFlagAndBasisReadBefore) {
  struct Case {
    const char* flag;
    const char* basis;
    double weight;
    double volume;
  };
  // The flag switches the fraction on and the basis picks the field it goes to. With flag 1 and
  // basis 2, the 30 % written below gives a volume fraction of 30 / 100 = 0.3 and leaves the
  // weight fraction at 0; with flag 0 both stay 0 whatever the basis.
  const Case cases[] = {{"1", "1", 0.3, 0.0}, {"1", "2", 0.0, 0.3}, {"0", "1", 0.0, 0.0}, {"0", "2", 0.0, 0.0}};
  for (const Case& c : cases) {
    InputRun t;
    std::string text = examplejob::processDataText();
    // The search strings include the item code because "unit = 0  value = 0" alone would also fit
    // other item lines.
    text = replaced(text, "= 31011  unit = 0  value = 0", std::string("= 31011  unit = 0  value = ") + c.flag);
    text = replaced(text, "= 31012  unit = 0  value = 1", std::string("= 31012  unit = 0  value = ") + c.basis);
    text = replaced(text, "= 31013  unit = 5  value = 0", "= 31013  unit = 5  value = 30");
    t.write(".PRC", text);
    vReadProcessData(t.run);
    EXPECT_DOUBLE_EQ(t.run.process.fibreWeightFraction, c.weight) << c.flag << c.basis;
    EXPECT_DOUBLE_EQ(t.run.process.fibreVolumeFraction, c.volume) << c.flag << c.basis;
  }
}

TEST(ProcessData, ProfileModeLineWithAndWithoutScale) {
  struct Case {
    const char* name;
    std::string modeLine;
    std::vector<double> stroke;
    std::string echo;
  };
  // A scale of 1 leaves the strokes as written (50 / 1 = 50), while a missing scale counts as 100
  // (50 / 100 = 0.5). Blanks, tabs or a carriage return after the mode must not be taken for a
  // scale, so those cases expect the same result as "no scale".
  const Case cases[] = {
      {"no scale", "1\n", {0, 0, 0.5, 1}, "<br>     1  100.00\n"},
      {"scale 100", "1 100\n", {0, 0, 0.5, 1}, "<br>     1  100.00\n"},
      {"scale 1", "1 1\n", {0, 0, 50, 100}, "<br>     1   1.00\n"},
      {"trailing blank", "1 \n", {0, 0, 0.5, 1}, "<br>     1  100.00\n"},
      {"carriage return", "1\r\n", {0, 0, 0.5, 1}, "<br>     1  100.00\n"},
      {"tab and carriage return", "2\t \r\n", {0, 0, 0.5, 1}, "<br>     2  100.00\n"},
  };
  for (const Case& c : cases) {
    InputRun t;
    // The pressure block has a mode line of its own without a scale, so its 80 must become 0.8 in
    // every case; in "scale 1" this shows that the ram-speed scale does not carry over.
    t.write(".PRC", withProfiles(" Ram-speed profile = 50001\n" + c.modeLine +
                                 "N 3\nS 0 50 100\nV 100 100 100\n Pressure = 50002\n1\nN 1\nT 0\nP 80\n"));
    vReadProcessData(t.run);
    EXPECT_EQ(t.run.process.ramStroke, c.stroke) << c.name;
    EXPECT_EQ(t.run.process.ramSpeedCount, 3) << c.name;
    EXPECT_EQ(t.run.process.profilePressure, (std::vector<double>{0, 0.8})) << c.name;
    // The N line is part of the search because the pressure block echoes the same "1  100.00"
    // line; only the ram-speed block has three points.
    EXPECT_NE(t.report().find(c.echo + "<br>     N    3\n"), std::string::npos) << c.name;
  }
  // A whole file with CRLF line ends reads like its LF copy.
  InputRun lf, crlf;
  std::string text = examplejob::processDataText(), dos;
  for (char ch : text) {
    if (ch == '\n') dos += '\r';
    dos += ch;
  }
  crlf.write(".PRC", dos);
  vReadProcessData(lf.run);
  vReadProcessData(crlf.run);
  EXPECT_EQ(crlf.run.process.ramStroke, lf.run.process.ramStroke);
  EXPECT_EQ(crlf.run.process.profileTime, lf.run.process.profileTime);
  EXPECT_EQ(crlf.run.process.profilePressure, lf.run.process.profilePressure);
  EXPECT_DOUBLE_EQ(crlf.run.process.mouldTemperature, 323.15);
}

TEST(ProcessData, DamagedProfilesStopTheRun) {
  struct Case {
    const char* name;
    std::string block;
    std::string error;
  };
  // Each block breaks one rule: the scale is a divisor and cannot be 0, the count must lie within
  // 0 to 1000, and as many numbers must follow as the count promises. In "too few numbers" N asks
  // for 3 strokes and the S line has 2; the V line must not fill the gap.
  const Case cases[] = {
      {"scale 0", "1 0\nN 3\nS 0 50 100\nV 100 100 100\n", "The ram-speed profile has the scale 0"},
      {"negative count", "1\nN -2\nS 0\nV 1\n", "The ram-speed profile has -2 points (0 ~ 1000)"},
      {"absurd count", "1\nN 2000000\nS 0\nV 1\n", "The ram-speed profile has 2000000 points (0 ~ 1000)"},
      {"too few numbers", "1\nN 3\nS 0 50\nV 100 100 100\n", "The ram-speed profile of the process condition file cannot be read"},
      {"no count", "1\nN\n", "The ram-speed profile of the process condition file cannot be read"},
  };
  for (const Case& c : cases) {
    InputRun t;
    // No pressure block follows, so a reader that let the damage pass would run into the end of
    // the file instead; checking the message, not just the stop, tells the two apart.
    t.write(".PRC", withProfiles(" Ram-speed profile = 50001\n" + c.block));
    EXPECT_TRUE(t.stops(vReadProcessData)) << c.name;
    EXPECT_NE(t.consoleText().find("\n !! Error !!  " + c.error + "\n"), std::string::npos) << c.name << t.consoleText();
  }
}

TEST(ProcessData, ItemLoopEndsAfterFiftyOneLines) {
  // 24 items and 27 more lines before the ram-speed title: the loop ends on the 51st line,
  // whose value is not -1, so no ram-speed block is read; the next line read is the title.
  std::string extra;
  for (int i = 0; i < 27; ++i) extra += " Reserved 18 = 31018  unit = 0  value = 0\n";
  InputRun t;
  t.write(".PRC", replaced(examplejob::processDataText(), " Ram-speed profile", extra + " Ram-speed profile"));
  vReadProcessData(t.run);
  EXPECT_EQ(t.run.process.ramSpeedCount, 0);
  EXPECT_TRUE(t.run.process.ramStroke.empty());
  // This 3 is the ram-speed block's N. The ram-speed title is consumed in the place of the
  // pressure title, so the block under it is read as the pressure profile; the example's own
  // pressure block has 2 points.
  EXPECT_EQ(t.run.process.pressureProfileCount, 3);
  EXPECT_DOUBLE_EQ(t.run.process.mouldTemperature, 323.15);
}

TEST(ProcessData, MissingFileSectionAndItems) {
  InputRun gone;
  std::remove((gone.run.settings.baseName + ".PRC").c_str());
  EXPECT_TRUE(gone.stops(vReadProcessData));
  // The stop on a missing file makes nine pauses of 1000 each, which the fixture records in order.
  EXPECT_EQ(gone.pauses, std::vector<int>(9, 1000));
  // The message carries the literal text 'filename.PRC', not the path of the run, unlike the
  // missing-section message below. The section heading is already on the console when it appears.
  const std::string d1003 = "\n !! Error D1003 !!  FILLHOLD process condition file 'filename.PRC' not found \n";
  EXPECT_EQ(gone.consoleText(), "\n # Process condition information ......       \n" + d1003);
  EXPECT_NE(gone.report().find("<br>" + d1003), std::string::npos);

  InputRun noSection;
  noSection.write(".PRC", replaced(examplejob::processDataText(), "[Fhld_ProcessData]", "[Wrp_ProcessData]"));
  EXPECT_TRUE(noSection.stops(vReadProcessData));
  EXPECT_NE(noSection.consoleText().find("\n !! Error !!  Section [Fhld_ProcessData] not found in '" +
                                         noSection.run.settings.processPath + "'\n"),
            std::string::npos);

  // Items the section lacks keep 0; the profiles are still found by their title items.
  InputRun sparse;
  std::string text = examplejob::processDataText();
  // With one item line fewer the ram-speed title comes a line earlier, so the count of 3 below
  // shows that the title is found by its code and not by its position.
  text = replaced(text, " Max. flow rate            = 31005  unit = 4  value = 100\n", "");
  sparse.write(".PRC", text);
  vReadProcessData(sparse.run);
  EXPECT_EQ(sparse.run.process.maxFlowRate, 0.0);
  EXPECT_DOUBLE_EQ(sparse.run.process.maxInjectionPressure, 1e9);
  EXPECT_EQ(sparse.run.process.ramSpeedCount, 3);
}

TEST(ProcessData, ItemsAndTitlesWithoutLabelAreRead) {
  // The label table lacks the mould temperature and both profile titles: the items are placed
  // by their codes all the same, so the mould stays at 50 degC and both profiles are read.
  InputRun t;
  std::string labels = examplejob::labelTableText();
  for (const char* line :
       {"31003 2 Mould temperature\n", "50001 0 Ram-speed profile\n", "50002 0 Packing pressure profile\n"})
    labels = replaced(labels, line, "");
  // The shortened table must be in the install directory before the read, since the labels of the
  // echo come from it.
  examplejob::writeLabelTable(t.run.settings.installDirectory, labels);
  vReadProcessData(t.run);
  const ProcessConditions& p = t.run.process;
  EXPECT_DOUBLE_EQ(p.mouldTemperature, 323.15);
  EXPECT_EQ(p.ramSpeedCount, 3);
  EXPECT_EQ(p.ramStroke, (std::vector<double>{0, 0, 0.5, 1}));
  EXPECT_EQ(p.pressureProfileCount, 2);
  EXPECT_EQ(p.profilePressure, (std::vector<double>{0, 0.8, 0.8}));
  const std::string report = t.report();
  // The warning stands where the label would be and the unit name is left out, but the value is
  // still converted: 50 x 1.8 + 32 = 122 oF. The next item has its label again, so one missing
  // entry does not shift the rest.
  EXPECT_NE(report.find("<br>\n<br>\n   >>> !! Warning !! <<<  There is inconsistent 31003 string detected.\n"
                        "      = 5.00e+001  (1.22e+002 oF)\n<br>\n   Max. injection pressure\n"),
            std::string::npos);
  EXPECT_NE(report.find("There is inconsistent 50001 string detected.\n<br>     1  100.00\n<br>     N    3\n"),
            std::string::npos);
  EXPECT_NE(report.find("There is inconsistent 50002 string detected.\n<br>     1  100.00\n<br>     N    2\n"),
            std::string::npos);
}

TEST(ProcessData, CutShortOrUnreadableFilesStop) {
  const std::string text = examplejob::processDataText();
  struct Case {
    const char* name;
    std::string file;
    std::string error;  // <prc> for the file's path
  };
  const std::string profile = "The ram-speed profile of the process condition file cannot be read";
  // The numeric cases sit just past a limit. 4294998303 is 2^32 + 31007, which would turn into the
  // valid code 31007 if cut to 32 bits; 2147483648 and -2147483649 are one beyond either end of a
  // 32-bit int; 1e309 is larger than a double can hold. Both cuts ahead of the ram-speed title
  // give the same message, because the item loop is still looking for that title when the file
  // ends.
  const Case cases[] = {
      {"cut inside the items", text.substr(0, text.find(" Max. flow rate")),
       "Process condition file '<prc>' ends before the ram-speed profile"},
      {"cut before the ram-speed title", text.substr(0, text.find(" Ram-speed profile")),
       "Process condition file '<prc>' ends before the ram-speed profile"},
      {"cut before the pressure title", text.substr(0, text.find(" Packing pressure profile")),
       "Process condition file '<prc>' ends before the packing pressure profile"},
      {"nan item", replaced(text, "= 31003  unit = 2  value = 50", "= 31003  unit = 2  value = nan"),
       "The value of item 31003 in '<prc>' cannot be read"},
      {"infinite item", replaced(text, "= 31001  unit = 1  value = 1.0", "= 31001  unit = 1  value = 1e309"),
       "The value of item 31001 in '<prc>' cannot be read"},
      {"code beyond the int range", replaced(text, "= 31007", "= 4294998303"),
       "The code of an item line in '<prc>' cannot be read"},
      {"count beyond the int range", replaced(text, "N 3\n", "N 2147483648\n"), profile},
      {"mode beyond the int range", replaced(text, "50001\n1\n", "50001\n-2147483649\n"), profile},
      {"nan scale", replaced(text, "50001\n1\n", "50001\n1 nan\n"), profile},
      {"infinite point", replaced(text, "S 0 50 100", "S 0 inf 100"), profile},
  };
  for (const Case& c : cases) {
    InputRun t;
    t.write(".PRC", c.file);
    EXPECT_TRUE(t.stops(vReadProcessData)) << c.name;
    std::string error = c.error;
    // The path belongs to the InputRun made for this case, so the table can only hold a
    // placeholder, filled in here; the profile messages name no path and are left as they are.
    if (error.find("<prc>") != std::string::npos) error = replaced(error, "<prc>", t.run.settings.processPath);
    EXPECT_NE(t.consoleText().find("\n !! Error !!  " + error + "\n"), std::string::npos) << c.name << t.consoleText();
  }
}

}  // namespace
