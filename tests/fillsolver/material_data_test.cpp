// The material reader: the polymer sections, their echo, the pair normalisation, the material
// kind, the second-material adjustments, the one-material copy and the refused lines.
#include <gtest/gtest.h>

#include <cstdio>

#include "input_fixture.h"
#include "input/settings_input.h"

namespace {

// The tests alter this text through replaced(), which throws std::logic_error when the searched
// string is missing. The search strings below must therefore match the example's lines to the
// space, and a change to the example text may need the same change here.
const std::string kFirst = examplejob::materialDataText();

// The example's polymer section under another name, with lines replaced.
std::string section(const std::string& name, std::vector<std::pair<std::string, std::string>> edits = {}) {
  // Everything before the [First_Kind] header is cut off, the title included, so callers that
  // build a whole file put kTitle in front again. The rest of the text is kept to its end.
  std::string text = kFirst.substr(kFirst.find("[First_Kind]"));
  text = replaced(text, "[First_Kind]", name);
  // Edits run in order on the text as already changed, and each replaces the first match only.
  for (const auto& [from, to] : edits) text = replaced(text, from, to);
  return text;
}

// Ends in a newline because it serves both as the first line of the files built below and as part
// of the echo expected in the report.
const std::string kTitle = " Example material: ABS, general-purpose injection grade\n";

// Reads the .MAL file that InputRun has already written. Temperatures are stored in kelvin: the
// file's 90 becomes 90 + 273.15 = 363.15, and its 105 becomes 378.15.
TEST(MaterialData, ExampleThermoplasticIsReadConvertedAndCopied) {
  InputRun t;
  vReadMaterialData(t.run);
  const MaterialData& d = t.run.material;
  EXPECT_EQ(d.materialKind, 1);
  EXPECT_DOUBLE_EQ(d.ejectionTemperature, 363.15);
  EXPECT_EQ(d.transitionTemperatureCount[1], 1);
  EXPECT_DOUBLE_EQ(d.transitionTemperature[1][1], 378.15);
  EXPECT_EQ(d.viscosityModel[1], 7);
  EXPECT_DOUBLE_EQ(d.viscosityCoef[1][1], 3.49e12);
  EXPECT_DOUBLE_EQ(d.viscosityCoef[1][7], 0.2881);
  EXPECT_EQ(d.tait[1].model, 13);
  EXPECT_DOUBLE_EQ(d.tait[1].b1m, 0.97);
  EXPECT_DOUBLE_EQ(d.tait[1].b3s, 2.3e9);
  EXPECT_DOUBLE_EQ(d.tait[1].b5, 378.15);
  EXPECT_DOUBLE_EQ(d.tait[1].b6, 2.5e-8);
  // A count of -1 marks an absent group. It is stored as it stands, and further down material 2
  // keeps its count of 0 because such a group is not copied.
  EXPECT_EQ(d.relaxationModulusCount[1], -1);
  EXPECT_EQ(d.relaxationTimeCount[1], -1);
  // The file gives one expansion value, 8.5e-5. The reader doubles it into a pair, hence the count
  // of 2 and a second coefficient equal to the first.
  EXPECT_EQ(d.expansionCount[1], 2);
  EXPECT_DOUBLE_EQ(d.expansionCoef[1][2], 8.5e-5);
  EXPECT_EQ(d.cureModel[1], 0);
  EXPECT_DOUBLE_EQ(d.workSpecificHeat, 2.1e7);
  EXPECT_DOUBLE_EQ(d.workConductivity, 1.8e4);
  // The relaxation cap is the power-law index of the Cross-WLF model.
  EXPECT_DOUBLE_EQ(t.run.compute.relaxationCap, 0.2881);
  // One material: material 2 holds material 1's lines of positive count, not the absent ones.
  EXPECT_EQ(d.viscosityModel[2], 7);
  EXPECT_EQ(d.viscosityCoef[2], d.viscosityCoef[1]);
  EXPECT_EQ(d.tait[2].b4s, d.tait[1].b4s);
  EXPECT_EQ(d.transitionTemperature[2], d.transitionTemperature[1]);
  EXPECT_EQ(d.modulus[2], d.modulus[1]);
  EXPECT_EQ(d.relaxationModulusCount[2], 0);
  // The example's filler line has the count 0, which leaves the density at -1 instead of 0.
  EXPECT_EQ(t.run.filler.density, -1.0);

  const std::string report = t.report();
  // The echo shows temperatures as the file gives them (90 and 105, not kelvin) but the expansion
  // after its normalisation, with count 2 although the line says 1. Exponents are expected with
  // three digits, as in 1.05e+002, where many C libraries print two.
  for (const std::string& expected : {
           "<br>\n<b>\n<br>\n # Material data information ......                \n</b>\n<br>\n<br>\n" + kTitle +
               "\n[First_Kind]\n<br> Data present          =  1\n",
           std::string("<b><br> Trade name            = Example ABS 100</b>\n"),
           std::string("<br> Ejection temperature  =  90.000000\n<br> Transition temp.      =  1  1.05e+002\n"),
           std::string("<br> Relaxation moduli     =  -1\n<br>                                 -1\n"),
           std::string("<br> Expansion             =  2  8.50e-005  8.50e-005\n"),
           std::string("<br> Item 24               =  0\n<br>\n"),
       }) {
    EXPECT_NE(report.find(expected), std::string::npos) << expected;
  }
}

// Expansion and Poisson pairs end up in ascending order and modulus pairs in descending order,
// whichever way the file lists them. A single expansion value is doubled, and three Poisson values
// stay in the order given.
TEST(MaterialData, PairsAreNormalised) {
  struct Case {
    const char* line;
    // The text put in place of `line`. Its label may be spaced differently from the original
    // because the reader does not depend on the padding.
    std::string replacement;
    int count;
    double first, second, third;
  };
  const Case cases[] = {
      {" Expansion             = 1 8.5e-5", " Expansion = 1 2e-5", 2, 2e-5, 2e-5, 0},
      {" Expansion             = 1 8.5e-5", " Expansion = 2 3e-5 2e-5", 2, 2e-5, 3e-5, 0},
      {" Modulus               = 1 2.3e10", " Modulus = 2 1e9 3e10", 2, 3e10, 1e9, 0},
      {" Modulus               = 1 2.3e10", " Modulus = 2 3e10 1e9", 2, 3e10, 1e9, 0},
      {" Poisson ratio         = 1 0.38", " Poisson ratio = 2 0.45 0.35", 2, 0.35, 0.45, 0},
      {" Poisson ratio         = 1 0.38", " Poisson ratio = 3 0.45 0.35 0.40", 3, 0.45, 0.35, 0.40},
  };
  for (const Case& c : cases) {
    InputRun t;
    t.write(".MAL", replaced(kFirst, c.line, c.replacement));
    vReadMaterialData(t.run);
    const MaterialData& d = t.run.material;
    // Character 0 of the searched line is a blank, so character 1 picks the property: E for
    // expansion, M for modulus, anything else for the Poisson ratio. A case for another property
    // would be checked against the Poisson data unless it gets a branch here and in the count
    // below.
    const auto& pair = c.line[1] == 'E' ? d.expansionCoef[1] : c.line[1] == 'M' ? d.modulus[1] : d.poissonRatio[1];
    const int count = c.line[1] == 'E' ? d.expansionCount[1] : c.line[1] == 'M' ? d.modulusCount[1] : d.poissonCount[1];
    EXPECT_EQ(count, c.count) << c.replacement;
    EXPECT_DOUBLE_EQ(pair[1], c.first) << c.replacement;
    EXPECT_DOUBLE_EQ(pair[2], c.second) << c.replacement;
    EXPECT_DOUBLE_EQ(pair[3], c.third) << c.replacement;
  }
}

TEST(MaterialData, KindAndSectionsOfTwoMaterialInjection) {
  // The leading 6 is the cure model and also the number of coefficients after it, so the sixth
  // coefficient is 7000.
  const std::string thermosetLine = " Cure                  = 6 0.5 1.5 1e6 1e7 8000 7000";
  const std::string reactive = " Viscosity             = 1 1000";
  const std::string viscosityLine = " Viscosity             = 7 3.49e12 373.15 0 28.36 51.6 3.8e5 0.2881";
  // Thermoset first section: the reading ends after its cure line, the core is never read.
  {
    InputRun t;
    t.run.process.twoMaterial = 1;
    // The second section is present and valid, so the zeros expected for material 2 show that it
    // was neither read nor filled by the one-material copy.
    t.write(".MAL", kTitle + section("[First_Kind]", {{" Cure                  = 0", thermosetLine},
                                                      {viscosityLine, reactive}}) +
                        section("[Second_Kind]"));
    vReadMaterialData(t.run);
    const MaterialData& d = t.run.material;
    EXPECT_EQ(d.materialKind, 2);
    EXPECT_EQ(d.cureModel[1], 6);
    EXPECT_DOUBLE_EQ(d.cureCoef[1][6], 7000.0);
    EXPECT_EQ(d.viscosityModel[2], 0);
    EXPECT_EQ(d.tait[2].model, 0);
    EXPECT_EQ(d.expansionCount[2], 0);
    // Viscosity model 1 has no power-law index, so the cap is 1 instead of the 0.2881 of model 7.
    EXPECT_DOUBLE_EQ(t.run.compute.relaxationCap, 1.0);
    EXPECT_EQ(t.report().find("[Second_Kind]"), std::string::npos);
    // The echo ends with the reading, so the items after the cure line are missing from the report
    // too.
    EXPECT_EQ(t.report().find("Item 19"), std::string::npos);
  }
  // Thermoplastic skin, thermoset core: a thermoset run.
  {
    InputRun t;
    t.run.process.twoMaterial = 1;
    // Only the core has a cure line here, and that alone makes the whole run kind 2.
    t.write(".MAL", kTitle + section("[First_Kind]", {{viscosityLine, reactive}}) +
                        section("[Second_Kind]", {{" Cure                  = 0", thermosetLine}}));
    vReadMaterialData(t.run);
    EXPECT_EQ(t.run.material.materialKind, 2);
    EXPECT_EQ(t.run.material.cureModel[2], 6);
    EXPECT_EQ(t.run.material.viscosityModel[2], 7);
  }
  // Two thermoplastics: each keeps its own data, no copy.
  {
    InputRun t;
    t.run.process.twoMaterial = 1;
    // The unrelated [Mold_Material] header between the sections must not keep the reader from
    // finding [Second_Kind]. The line relabelled Tg is still taken as the transition temperatures,
    // since lines count by position and not by label; 95 becomes 368.15 K.
    t.write(".MAL", kTitle + section("[First_Kind]") + " [Mold_Material]\n" +
                        section("[Second_Kind]", {{" Transition temp.      = 1 105", " Tg = 2 95 100"}}));
    vReadMaterialData(t.run);
    const MaterialData& d = t.run.material;
    EXPECT_EQ(d.materialKind, 1);
    EXPECT_EQ(d.transitionTemperatureCount[2], 2);
    EXPECT_DOUBLE_EQ(d.transitionTemperature[2][1], 368.15);
    EXPECT_DOUBLE_EQ(d.transitionTemperature[1][1], 378.15);
    EXPECT_EQ(t.run.settings.inputErrorFlag, 0);
  }
}

// The cases bracket two limits. With PVT model 1, a first coefficient of 0.001 makes the core a
// gas and 0.01 does not; with viscosity model 1, 0.9 counts as low and 1.01 does not. A gas also
// gets the low-viscosity replacements.
TEST(MaterialData, GasAndLowViscosityCores) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> edits;
    bool gas;
    bool lowViscosity;
  };
  // Only the start of the line is searched for, so the old numbers stay behind the new ones. With
  // the count 1 the reader takes just the first value and ignores the rest.
  const std::string pvt = " PVT                   = 13 0.9700";
  const std::string viscosity = " Viscosity             = 7 3.49e12";
  const Case cases[] = {
      {"gas", {{pvt, " PVT = 1 0.001 0.9700"}}, true, true},
      {"light but not a gas", {{pvt, " PVT = 1 0.01 0.9700"}}, false, false},
      {"low viscosity", {{viscosity, " Viscosity = 1 0.9 3.49e12"}}, false, true},
      {"viscosity 1.01", {{viscosity, " Viscosity = 1 1.01 3.49e12"}}, false, false},
  };
  for (const Case& c : cases) {
    InputRun t;
    t.run.process.twoMaterial = 1;
    t.write(".MAL", kTitle + section("[First_Kind]") + section("[Second_Kind]", c.edits));
    vReadMaterialData(t.run);
    const MaterialData& d = t.run.material;
    // A gas core has its thermal data replaced by fixed values, while the other cores keep what
    // their section gives.
    EXPECT_EQ(d.transitionTemperature[2][1], c.gas ? 373.0 : 378.15) << c.name;
    EXPECT_EQ(d.specificHeatCoef[2][1], c.gas ? 1e7 : 2.1e7) << c.name;
    EXPECT_EQ(d.conductivityCoef[2][1], c.gas ? 2720.0 : 1.8e4) << c.name;
    if (c.gas) {
      EXPECT_EQ(d.viscosityModel[2], 1) << c.name;
      EXPECT_EQ(d.viscosityCoef[2][1], 1e-4) << c.name;
    }
    // The low-viscosity replacement holds a single expansion value and keeps the count 1, unlike a
    // single value read from the file, which is doubled to 2.
    EXPECT_EQ(d.expansionCount[2], c.lowViscosity ? 1 : 2) << c.name;
    EXPECT_EQ(d.expansionCoef[2][1], c.lowViscosity ? 4.9e-6 : 8.5e-5) << c.name;
    EXPECT_EQ(d.modulus[2][1], c.lowViscosity ? 1e5 : 2.3e10) << c.name;
    EXPECT_EQ(d.poissonRatio[2][2], c.lowViscosity ? 0.4 : 0.38) << c.name;
    // Material 1 is never touched by the core's adjustments.
    EXPECT_EQ(d.modulus[1][1], 2.3e10) << c.name;
  }
}

// This error is collected rather than fatal: the message goes out and the error flag is set, but
// the reader returns normally and carries on through the section.
TEST(MaterialData, CoreWithoutDataIsCollected) {
  InputRun t;
  t.run.process.twoMaterial = 1;
  t.write(".MAL", kTitle + section("[First_Kind]") +
                      section("[Second_Kind]", {{" Data present          = 1", " Data present = 0"},
                                                {" Viscosity             = 7 3.49e12 373.15 0 28.36 51.6 3.8e5 0.2881",
                                                 " Viscosity = -1"}}));
  vReadMaterialData(t.run);
  const std::string d1024 = "\n !! Error D1024 !!  Coinject settings exist, but core matrl. data not found\n";
  EXPECT_NE(t.consoleText().find(d1024), std::string::npos);
  EXPECT_NE(t.report().find("<br>" + d1024), std::string::npos);
  EXPECT_EQ(t.run.settings.inputErrorFlag, 1);
  // The reading went on to the end of the core section.
  EXPECT_EQ(t.run.material.viscosityModel[2], -1);
  const std::string last = "<br> Item 24               =  0\n<br>\n";
  EXPECT_EQ(t.report().rfind(last), t.report().size() - last.size());
}

TEST(MaterialData, FillerLineAndRelaxationCap) {
  InputRun t;
  // The count 8 covers all values, but the echo expected below shows only the first six; the two
  // trailing 9s are read over. The aspect ratio is the second value, 20, not the first.
  t.write(".MAL", replaced(replaced(kFirst, " Filler                = 0", " Filler = 8 1 20 5e-6 7.2e11 0.22 2.54 9 9"),
                           " Viscosity             = 7 3.49e12 373.15 0 28.36 51.6 3.8e5 0.2881",
                           " Viscosity = 3 2.0 5000 0.35"));
  vReadMaterialData(t.run);
  const FillerProperties& f = t.run.filler;
  EXPECT_DOUBLE_EQ(f.aspectRatio, 20.0);
  EXPECT_DOUBLE_EQ(f.expansion, 5e-6);
  EXPECT_DOUBLE_EQ(f.modulus, 7.2e11);
  EXPECT_DOUBLE_EQ(f.poissonRatio, 0.22);
  EXPECT_DOUBLE_EQ(f.density, 2.54);
  EXPECT_NE(t.report().find("<br> Filler =  8  1.000000  20.000000  5.000000e-006  7.200000e+011  0.220000  2.540000\n"
                            "<br> Item 22"),
            std::string::npos);
  // For viscosity model 3 the power-law index is the third coefficient, 0.35; for model 7 it was
  // the seventh.
  EXPECT_DOUBLE_EQ(t.run.compute.relaxationCap, 0.35);

  // A Newtonian viscosity has no power-law index, so the cap falls back to 1.
  InputRun newtonian;
  newtonian.write(".MAL", replaced(kFirst, " Viscosity             = 7 3.49e12 373.15 0 28.36 51.6 3.8e5 0.2881",
                                   " Viscosity = 1 3000"));
  vReadMaterialData(newtonian.run);
  EXPECT_DOUBLE_EQ(newtonian.run.compute.relaxationCap, 1.0);
}

// Each case must end in a coded stop with exactly the given message, unlike the collected D1024
// error above.
TEST(MaterialData, RefusedLines) {
  const std::string viscosity = " Viscosity             = 7 3.49e12 373.15 0 28.36 51.6 3.8e5 0.2881";
  struct Case {
    std::vector<std::pair<std::string, std::string>> edits;
    std::string error;
  };
  // The value limits differ by line: 2 transition temperatures, 6 specific heats, 10 viscosity
  // coefficients, 15 relaxation values. The count is checked before the model: viscosity 9 fits
  // the line and is refused as a model, while 11 is refused for its length. Model 3 passes for a
  // thermoplastic and is refused only together with a cure line. Wrapped to 32 bits, 4294967297
  // would be 1 and pass as "data present".
  const Case cases[] = {
      {{{viscosity, " Viscosity = 6 1e3 5000 1e5 1.0 0 0"}},
       "Viscosity model 6 of material 1 has the power-law index 1, which its shear-rate constant divides by 1 - n"},
      {{{viscosity, " Viscosity = 3 2.0 5000 0"}}, "Viscosity model 3 of material 1 has the power-law index 0, which its "
                                               "shear-stress form divides by"},
      {{{viscosity, " Viscosity = 2 1 2"}}, "Viscosity model 2 of material 1 is no model of a thermoplastic"},
      {{{viscosity, " Viscosity = 9 1 2 3 4 5 6 7 8 9"}}, "Viscosity model 9 of material 1 is no model of a thermoplastic"},
      {{{" Cure                  = 0", " Cure = 1 0.5"}, {viscosity, " Viscosity = 3 2.0 5000 0.35"}},
       "Viscosity model 3 of material 1 is no model of a reacting material"},
      {{{" Transition temp.      = 1 105", " Tg = 3 100 105 110"}},
       "Line 8 of [First_Kind] in the material file holds 3 values, more than 2"},
      {{{" Specific heat         = 1 2.1e7", " Cp = 7 1 2 3 4 5 6 7"}},
       "Line 9 of [First_Kind] in the material file holds 7 values, more than 6"},
      {{{viscosity, " Viscosity = 11 1 2 3 4 5 6 7 8 9 10 11"}},
       "Line 11 of [First_Kind] in the material file holds 11 values, more than 10"},
      {{{"\n-1\n", "\n16 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n"}},
       "Line 14 of [First_Kind] in the material file holds 16 values, more than 15"},
      {{{" Conductivity          = 1 1.8e4", " Conductivity = 1 high"}},
       "Line 10 of [First_Kind] in the material file cannot be read"},
      // A nan, an infinity or a count beyond the int range is no number (wrapped, 2147483649
      // would be the count -2147483647 and pass as an absent group).
      {{{" Conductivity          = 1 1.8e4", " Conductivity = 1 nan"}},
       "Line 10 of [First_Kind] in the material file cannot be read"},
      {{{" Ejection temperature  = 90", " Ejection temperature = inf"}},
       "Line 7 of [First_Kind] in the material file cannot be read"},
      {{{viscosity, " Viscosity = 7 3.49e12 373.15 0 28.36 1e400 3.8e5 0.2881"}},
       "Line 11 of [First_Kind] in the material file cannot be read"},
      {{{" Specific heat         = 1 2.1e7", " Cp = 2147483649 2.1e7"}},
       "Line 9 of [First_Kind] in the material file cannot be read"},
      {{{" Data present          = 1", " Data present = 4294967297"}},
       "Line 1 of [First_Kind] in the material file cannot be read"},
      {{{" Item 24               = 0", " Item 24 = 2 1 -nan"}},
       "Line 24 of [First_Kind] in the material file cannot be read"},
  };
  for (const Case& c : cases) {
    InputRun t;
    std::string text = kFirst;
    for (const auto& [from, to] : c.edits) text = replaced(text, from, to);
    t.write(".MAL", text);
    EXPECT_TRUE(t.stops(vReadMaterialData)) << c.error;
    EXPECT_NE(t.consoleText().find("\n !! Error !!  " + c.error + "\n"), std::string::npos) << t.consoleText();
  }
}

// A missing file and a missing core section both stop the run, but only the missing file is
// retried.
TEST(MaterialData, MissingFileAndSections) {
  InputRun gone;
  std::remove((gone.run.settings.baseName + ".MAL").c_str());
  EXPECT_TRUE(gone.stops(vReadMaterialData));
  // The reader pauses nine times for a second before giving up. The fixture records these pauses,
  // so the test does not wait for them.
  EXPECT_EQ(gone.pauses, std::vector<int>(9, 1000));
  const std::string d1009 = "\n !! Error D1009 !!  Polymer properties file 'filename.MAL' not found \n";
  // The whole console text is compared, so the heading must appear once and the retries must print
  // nothing. The message holds the literal 'filename.MAL', not the path of the job.
  EXPECT_EQ(gone.consoleText(), "\n # Material data information ......                \n" + d1009);
  EXPECT_NE(gone.report().find("<br>" + d1009), std::string::npos);

  // The example file has no [Second_Kind] header at all. That is fatal, whereas a core section
  // that is there but says it has no data is only collected as D1024.
  InputRun noCore;
  noCore.run.process.twoMaterial = 1;
  EXPECT_TRUE(noCore.stops(vReadMaterialData));
  EXPECT_NE(noCore.consoleText().find("\n !! Error !!  Section [Second_Kind] not found in the material file '" +
                                      noCore.run.settings.materialPath + "'\n"),
            std::string::npos);
}

}  // namespace
