/*
 * Feeds hand-made filling summaries to the two design-advice writers and compares the text they
 * leave on disk. Each test builds an AdviceRun, which holds a temporary folder, the paths in it
 * and an open console file, and reads the result back from there. The summaries start from
 * quietFill, which triggers no optional advice, and the rule test changes single values of it, so
 * a code that appears can be traced to one change. The last tests cover the runs in which no
 * advice file may appear.
 */
#include "results/design_advice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "test_support.h"

namespace {

using testsupport::readFile;

struct AdviceRun {
  testsupport::TempDir dir;
  FillRun run;
  // Members are initialised in the order of their declaration, so dir must stay above this line,
  // which already calls it.
  std::string consolePath = dir.file("console.txt");

  AdviceRun() {
    run.settings.designAdvicePath = dir.file("part.ADV2");
    run.settings.reportPath = dir.file("part.KD2");
    run.settings.console = std::fopen(consolePath.c_str(), "w");
    run.process.maxInjectionPressure = 100e7;  // 100 MPa
    run.process.meltTemperature[1] = 503.0;    // 230 °C
    run.state.time = 1.25;
  }
  // The body runs before the members are destroyed, so the console file is closed while dir still
  // exists.
  ~AdviceRun() { std::fclose(run.settings.console); }
  std::string advice() const { return readFile(run.settings.designAdvicePath); }
};

// A filling summary well inside every limit: only the always-present advice follows.
DesignAdviceInput quietFill() {
  // Against the limits of AdviceRun this stays clear of the rules: 30 of 100 MPa is a ratio of
  // 0.3, the rise of 10 K is under 30, the fronts lie within 10 K of the 503 K melt, and the
  // cooling time is under 60 s. The two ratios keep their defaults.
  DesignAdviceInput in;
  in.clampForceTonne = 10.0;
  in.requiredPressure = 30e7;
  in.maxTemperature = 513.0;
  in.maxTemperatureRise = 10.0;
  in.maxShrinkage = 0.0512;
  in.maxShearStress = 1e7;
  in.maxShearRate = 12345.678;
  in.maxCoolingTime = 12.0;
  in.maxCoolingEndTemperature = 353.0;
  in.maxFrontTemperature = 505.0;
  in.minFrontTemperature = 498.0;
  return in;
}

TEST(DesignAdvice, NormalFormHasTheSummaryLinesAndTheAdviceCodes) {
  AdviceRun a;
  vWriteDesignAdvise(a.run, quietFill());
  // The writer converts on output: 30e7 dyn/cm² is 30 MPa and, at 145.07 psi each, 4352.10 psi;
  // 513 K less 273 is 240 oC or 464 oF. The growth is a difference, so 10 K is 18 oF without the
  // 32. The shrinkage 0.0512 is a fraction, shown as 5.12 %.
  EXPECT_EQ(a.advice(),
            "[Language= ENGLISH]\n"
            " ## Summary of Simulation ##\n\n"
            " Filling end at time=  1.250\n"
            "   Clamping force=  10.00 Tonne ( 11.02 Ton U.S)\n"
            "   Requiring injection pressure=  30.00 Mpa (4352.10 psi)\n"
            "   Max. temperature= 240.00 oC (464.00 oF)\n"
            "   Max. temperature growth=  10.00 oC ( 18.00 oF)\n"
            "   Max. volume shrinkage=   5.12 % \n"
            "   Max. shear stress=   1.00 Mpa (145.07 psi)\n"
            "   Max. shear rate= 1.234568e+004 1/sec\n"
            " Max. Cooling time=  12.00 sec\n"
            " Max. Cooling end temperature=  80.00 oC (176.00 oF)\n"
            "\n\n ## Design Advise ##\n"
            " 2012.0\n"
            " 2 \n"
            " 71001  30.0  4352.10\n"
            " 71002\n"
            " 72001\n"
            " 75001\n"
            "[EoF]\n");
}

// The rule-chosen part of the file (from the severity line on) for the pressure, machine
// limit, temperature rise, front temperature, ratio and cooling-time rules. Every
// comparison is strict, so the values on a boundary take the next rule.
TEST(DesignAdvice, RulesChooseTheAdviceCodes) {
  struct Case {
    const char* name;
    double pressureMPa, limitMPa, rise, frontHigh, frontLow, r7, r9, coolingTime;
    const char* tail;
  };
  // The severity line is 2 at a pressure ratio of 0.3, 1 from 0.5 and 0 at 0.9. With the melt at
  // 503 K the front limits are 513 and 493 K: 513.5 adds 72003, 492.5 adds 72004, and 72005
  // follows once whether one or both are exceeded. A long cooling adds 75002 beside 75001 rather
  // than replacing it.
  const Case cases[] = {
      {"half the limit is severity 1", 50, 100, 10, 503, 503, 0, 0, 10,
       " 1 \n 71001  50.0  7253.50\n 71002\n 72001\n 75001\n[EoF]\n"},
      {"0.66 of the limit is no longer 71002", 66, 100, 10, 503, 503, 0, 0, 10,
       " 1 \n 71001  66.0  9574.62\n 71003 66.00%\n 72001\n 75001\n[EoF]\n"},
      {"0.7 of the limit shows the per cent", 70, 100, 10, 503, 503, 0, 0, 10,
       " 1 \n 71001  70.0  10154.90\n 71003 70.00%\n 72001\n 75001\n[EoF]\n"},
      {"0.9 of the limit is severity 0", 90, 100, 10, 503, 503, 0, 0, 10,
       " 0 \n 71001  90.0  13056.30\n 71004\n 72001\n 75001\n[EoF]\n"},
      {"a limit of 150 MPa adds 71005", 30, 150, 10, 503, 503, 0, 0, 10,
       " 2 \n 71001  30.0  4352.10\n 71002\n 71005\n 72001\n 75001\n[EoF]\n"},
      {"a limit of 140 MPa does not", 30, 140, 10, 503, 503, 0, 0, 10,
       " 2 \n 71001  30.0  4352.10\n 71002\n 72001\n 75001\n[EoF]\n"},
      {"a rise of 30 K is 72002", 30, 100, 30, 503, 503, 0, 0, 10,
       " 2 \n 71001  30.0  4352.10\n 71002\n 72002\n 75001\n[EoF]\n"},
      {"fronts within 10 K of the melt", 30, 100, 10, 513, 493, 0, 0, 10,
       " 2 \n 71001  30.0  4352.10\n 71002\n 72001\n 75001\n[EoF]\n"},
      {"a hot front", 30, 100, 10, 513.5, 493, 0, 0, 10,
       " 2 \n 71001  30.0  4352.10\n 71002\n 72001\n 72003\n 72005\n 75001\n[EoF]\n"},
      {"a cold front", 30, 100, 10, 513, 492.5, 0, 0, 10,
       " 2 \n 71001  30.0  4352.10\n 71002\n 72001\n 72004\n 72005\n 75001\n[EoF]\n"},
      {"both bounds exceeded", 30, 100, 10, 520, 480, 0, 0, 10,
       " 2 \n 71001  30.0  4352.10\n 71002\n 72001\n 72003\n 72004\n 72005\n 75001\n[EoF]\n"},
      {"ratios above 0.3 and a long cooling", 30, 100, 10, 503, 503, 0.31, 0.31, 60.5,
       " 2 \n 71001  30.0  4352.10\n 71002\n 72001\n 73001\n 74001\n 75001\n 75002\n[EoF]\n"},
      {"ratios of 0.3 and 60 s cooling add nothing", 30, 100, 10, 503, 503, 0.3, 0.3, 60,
       " 2 \n 71001  30.0  4352.10\n 71002\n 72001\n 75001\n[EoF]\n"},
  };
  for (const Case& c : cases) {
    AdviceRun a;
    a.run.process.maxInjectionPressure = c.limitMPa * 1e7;
    DesignAdviceInput in = quietFill();
    in.requiredPressure = c.pressureMPa * 1e7;
    in.maxTemperatureRise = c.rise;
    in.maxFrontTemperature = c.frontHigh;
    in.minFrontTemperature = c.frontLow;
    in.ratio7 = c.r7;
    in.ratio9 = c.r9;
    in.maxCoolingTime = c.coolingTime;
    vWriteDesignAdvise(a.run, in);
    const std::string text = a.advice();
    const std::string head = " 2012.0\n";
    const size_t at = text.find(head);
    // Without this stop, npos plus the length of the head would wrap round to a small offset and
    // the comparison below would run on the wrong text.
    ASSERT_NE(at, std::string::npos) << c.name;
    EXPECT_EQ(text.substr(at + head.size()), c.tail) << c.name;
  }
}

TEST(DesignAdvice, ShortShotFormReplacesAnEarlierFile) {
  AdviceRun a;
  // The earlier text is longer than the advice, so any of it left behind would show after the new
  // end.
  testsupport::writeFile(a.run.settings.designAdvicePath, std::string(500, 'x'));
  vWriteShortShotAdvise(a.run);
  EXPECT_EQ(a.advice(),
            "\n[Language= ENGLISH]\n"
            "\n\n ## Design Advise ##\n\n"
            "2012.0\n"
            " 0\n"
            " 75003\n"
            "[EoF]\n");
}

// A file that cannot be created (its folder missing) or not written (a full disk: a link to
// /dev/full in the place of the file written beside it opens but refuses the write) is
// reported, and nothing is left in its place.
TEST(DesignAdvice, AFileThatCannotBeCreatedIsReportedAndSkipped) {
  for (const bool fullDisk : {false, true}) {
    for (const bool shortShot : {false, true}) {
      AdviceRun a;
      a.run.settings.designAdvicePath = a.dir.file(fullDisk ? "part.ADV2" : "no-such-folder/part.ADV2");
      // The link must bear the name the writer opens first, the final path with ".part" added;
      // otherwise the write would succeed and the case would test nothing.
      if (fullDisk) ASSERT_EQ(::symlink("/dev/full", (a.run.settings.designAdvicePath + ".part").c_str()), 0);
      if (shortShot) vWriteShortShotAdvise(a.run);
      else vWriteDesignAdvise(a.run, quietFill());
      EXPECT_FALSE(testsupport::fileExists(a.run.settings.designAdvicePath)) << fullDisk << shortShot;
      // The console is still open and buffered, so the message may not be on disk until it is
      // flushed.
      std::fflush(a.run.settings.console);
      EXPECT_NE(readFile(a.consolePath).find("design advise file '" + a.run.settings.designAdvicePath +
                                             "' cannot be written"),
                std::string::npos)
          << fullDisk << shortShot;
    }
  }
}

// The surface build writes no design advice: neither writer creates the file, even with a
// name at hand, and an earlier file of the name is left as it is.
TEST(DesignAdvice, SurfaceBuildWritesNothing) {
  AdviceRun fresh;
  fresh.run.variant = kSurfaceVariant;
  // The path set by AdviceRun is valid, so the variant alone keeps the file from appearing.
  vWriteDesignAdvise(fresh.run, quietFill());
  vWriteShortShotAdvise(fresh.run);
  EXPECT_FALSE(testsupport::fileExists(fresh.run.settings.designAdvicePath));
  AdviceRun kept;
  kept.run.variant = kSurfaceVariant;
  testsupport::writeFile(kept.run.settings.designAdvicePath, "earlier");
  vWriteShortShotAdvise(kept.run);
  EXPECT_EQ(kept.advice(), "earlier");
}

}  // namespace
