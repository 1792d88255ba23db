// The settings of the warpage run from the example job's files: the kept material groups with
// their pair rules, the one-material copy, the filler line of the second kind, the computing
// items.
#include "input/warp_input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "test_support.h"
#include "warp_fixture.h"

namespace {

using testsupport::replacedOnce;

// The example's material with a "[Second_Kind]" section: a copy of the first with its own lines.
std::string withSecondKind(const std::string& mal, const std::string& from, const std::string& to) {
  // The copy runs from the "[First_Kind]" heading to the end of the text, and both replacements
  // act on that copy alone, so the first section keeps its own lines. `from` has to match a line
  // as it stands in `mal`, including any change made to it before the call.
  const std::string first = mal.substr(mal.find("[First_Kind]"));
  return mal + replacedOnce(replacedOnce(first, "[First_Kind]", "[Second_Kind]"), from, to);
}

// Swaps the rest of the line after the first "value = " that follows `code`. Both must be present,
// because the search results are used unchecked. The 8 is the length of "value = ".
std::string withItem(std::string text, const std::string& code, const std::string& value) {
  const size_t start = text.find("value = ", text.find(code)) + 8;
  return text.replace(start, text.find('\n', start) - start, value);
}

TEST(WarpInput, MaterialGroupsKeptWithTheirPairRules) {
  struct Case {
    const char* name;
    std::string mal;
    bool twoMaterials;
    std::function<void(const WarpModel&)> check;
  };
  const std::string mal = examplejob::materialDataText();
  // A count of 6, then six values; from the second on they are checked below as aspect ratio,
  // expansion, modulus, Poisson ratio and density.
  const std::string filler = " Filler                = 6 0 30 2.0e-6 7.2e11 0.22 2.54\n";
  const Case cases[] = {
      {"a modulus pair stored descending", replacedOnce(mal, "= 1 2.3e10", "= 2 1.0e10 2.0e10"), false,
       [](const WarpModel& r) {
         // The leading 2 is the count. The file gives 1.0e10 before 2.0e10, and the larger must
         // end up at index 1.
         EXPECT_EQ(r.kindModulusCount[1], 2);
         EXPECT_DOUBLE_EQ(r.kindModulus[1][1], 2.0e10);
         EXPECT_DOUBLE_EQ(r.kindModulus[1][2], 1.0e10);
       }},
      {"a single expansion value doubled", replacedOnce(mal, "= 1 8.5e-5", "= 1 5.0e-5"), false,
       [](const WarpModel& r) {
         EXPECT_EQ(r.kindExpansionCount[1], 2);
         EXPECT_DOUBLE_EQ(r.kindExpansion[1][1], 5.0e-5);
         EXPECT_DOUBLE_EQ(r.kindExpansion[1][2], 5.0e-5);
       }},
      {"Poisson ratios ascending", replacedOnce(mal, "= 1 0.38", "= 2 0.40 0.35"), false,
       [](const WarpModel& r) {
         // The opposite order to the moduli: 0.40 0.35 in the file becomes 0.35 at index 1.
         EXPECT_DOUBLE_EQ(r.kindPoisson[1][1], 0.35);
         EXPECT_DOUBLE_EQ(r.kindPoisson[1][2], 0.40);
       }},
      {"one material: kind 2 copies kind 1", mal, false,
       [](const WarpModel& r) {
         EXPECT_EQ(r.pvtModel1, 13);
         EXPECT_EQ(r.pvtModel2, 13);
         EXPECT_EQ(r.kindTait[2], r.kindTait[1]);
         EXPECT_EQ(r.kindModulus[2], r.kindModulus[1]);
         // The file gives one ratio (count 1, 0.38), so a count of 2 here shows that kind 2
         // received the doubled pair.
         EXPECT_EQ(r.kindPoissonCount[2], 2);
         EXPECT_DOUBLE_EQ(r.fillerModulus, -1.0);  // the example gives no filler values
       }},
      {"two materials: the second kind's filler line wins",
       withSecondKind(replacedOnce(mal, " Filler                = 0\n", " Filler = 6 0 10 1e-6 1e11 0.2 2\n"),
                      " Filler = 6 0 10 1e-6 1e11 0.2 2\n", filler) ,
       true,
       [](const WarpModel& r) {
         // The first kind's line has 10, 1e-6, 1e11, 0.2 and 2 in these places, so a reader that
         // kept it would fail on every value.
         EXPECT_DOUBLE_EQ(r.fillerAspectRatio, 30.0);
         EXPECT_DOUBLE_EQ(r.fillerExpansion, 2.0e-6);
         EXPECT_DOUBLE_EQ(r.fillerModulus, 7.2e11);
         EXPECT_DOUBLE_EQ(r.fillerPoissonRatio, 0.22);
         EXPECT_DOUBLE_EQ(r.fillerDensity, 2.54);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WarpFixture f;
    f.write(".MAL", c.mal);
    // The added section alone does not make a two-material job; item 31014 in the process file is
    // set as well.
    if (c.twoMaterials) f.write(".PRC", withItem(f.read(".PRC"), "= 31014", "1"));
    vReadWarpProcessData(f.run);
    vReadWarpMaterialData(f.run);
    EXPECT_EQ(f.run.hasSecondMaterial, c.twoMaterials ? 1 : 0);
    c.check(f.run);
  }
}

TEST(WarpInput, ProcessAndComputingItemsReachTheRun) {
  WarpFixture f;
  std::string prc = withItem(f.read(".PRC"), "= 31011", "1");
  prc = withItem(withItem(prc, "= 31012", "2"), "= 31013", "30");
  f.write(".PRC", prc);
  f.write(".CPU", withItem(withItem(f.read(".CPU"), "= 32102", "2.7"), "= 32106", "12"));
  vReadWarpProcessData(f.run);
  vReadWarpComputeData(f.run);
  // Temperatures arrive in kelvin: 230 + 273.15 and 25 + 273.15.
  EXPECT_DOUBLE_EQ(f.run.materialTemperature[1], 503.15);
  EXPECT_DOUBLE_EQ(f.run.warpReferenceTemperature, 298.15);
  // The 30 written to item 31013 is a percentage, and it must reach only one of the two fractions.
  EXPECT_DOUBLE_EQ(f.run.fillerVolumeFraction, 0.3);
  EXPECT_DOUBLE_EQ(f.run.fillerWeightFraction, 0.0);
  // From the 2.7 written to item 32102: the fraction is dropped, where rounding would give 3.
  EXPECT_EQ(f.run.solverMode, 2);
  EXPECT_EQ(f.run.skipSolve, 1);
  EXPECT_EQ(f.run.fixedNodeInput2, 12);
  EXPECT_EQ(f.run.solverCycleLimit, 3000);
}

// Without the job's compute-data file the install's default is read; it carries the warpage
// section too.
TEST(WarpInput, ComputingItemsFromTheInstallDefault) {
  WarpFixture f;
  // The fixture has already written the job's own file, so it has to go before the fallback is
  // reached.
  std::remove(f.path(".CPU").c_str());
  vReadWarpComputeData(f.run);
  EXPECT_EQ(f.run.solverMode, 1);
  EXPECT_EQ(f.run.skipSolve, 0);
}

}  // namespace
