// The kind-block walker of the material file under the tables of the programs that read it:
// the warpage table on the example material, where each table ends its block, what it keeps,
// and the one-material copy. (The filling table is tested through the filling solver's
// material reader.)
#include "material_kind_walker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "example_job.h"
#include "file_handle.h"
#include "labelled_input.h"
#include "test_support.h"

namespace {

using testsupport::readFile;
using testsupport::replacedOnce;
using testsupport::TempDir;
using testsupport::writeFile;

// Reads "[First_Kind]" of a material-file text by `table`, with the report held open.
struct Walk {
  TempDir dir;
  MessageFiles files;
  FILE* console = std::tmpfile();
  KindBlock block;
  std::string report;
  std::string rest;  // what the block left of the file

  Walk(const std::string& text, const KindTable& table) {
    files.reportPath = dir.file("job.WD2");
    files.console = console;
    writeFile(dir.file("job.MAL"), text);
    FileHandle file(std::fopen(dir.file("job.MAL").c_str(), "r"));
    vOpenMessageFile(files, FileOpenKind::New);
    if (!bFindSectionLine(file.get(), "[First_Kind]")) throw std::logic_error("no section");
    vReadKindBlock(files, file.get(), "[First_Kind]", table, block);
    vCloseMessageFile(files);
    for (int c; (c = std::fgetc(file.get())) != EOF;) rest.push_back(static_cast<char>(c));
    report = readFile(files.reportPath);
  }
  ~Walk() { std::fclose(console); }
};

TEST(MaterialKindWalker, WarpageTableReadsTheExampleMaterial) {
  Walk w(examplejob::materialDataText(), warpageKindTable());
  const KindBlock& b = w.block;
  // The PVT group: the Tait model 13 and its thirteen coefficients in file order.
  const TaitCoefficients tait = taitOfLine(b.line[12]);
  EXPECT_EQ(tait.model, 13);
  EXPECT_DOUBLE_EQ(tait.b1m, 0.97);
  EXPECT_DOUBLE_EQ(tait.b3m, 1.7e9);
  EXPECT_DOUBLE_EQ(tait.b4s, 3.0e-3);
  EXPECT_DOUBLE_EQ(tait.b5, 378.15);
  EXPECT_DOUBLE_EQ(tait.b6, 2.5e-8);
  EXPECT_DOUBLE_EQ(tait.b9, 0.0);
  // Single values stand for both elements of a pair.
  EXPECT_EQ(b.line[15].count, 2);
  EXPECT_DOUBLE_EQ(b.line[15].values[1], 8.5e-5);
  EXPECT_DOUBLE_EQ(b.line[15].values[2], 8.5e-5);
  EXPECT_EQ(b.line[16].count, 2);
  EXPECT_DOUBLE_EQ(b.line[16].values[2], 2.3e10);
  EXPECT_EQ(b.line[17].count, 2);
  EXPECT_DOUBLE_EQ(b.line[17].values[2], 0.38);
  // No filler on the line: every filler value is absent.
  const FillerProperties filler = fillerOfLine(b.line[21]);
  EXPECT_EQ(filler.aspectRatio, -1.0);
  EXPECT_EQ(filler.density, -1.0);
  // The groups the warpage solver does not use are read and echoed, not kept.
  EXPECT_EQ(b.line[11].count, 0);
  EXPECT_EQ(b.line[9].values[1], 0.0);
  EXPECT_FALSE(b.thermoset);

  // Lines 5 to 7 are read as integers (0 of "0.95"); the two text lines stand in one bold block.
  EXPECT_EQ(w.report,
            "<br> Data present          =  1\n"
            "<br> Grade                 =  0\n"
            "<b>\n<br> Trade name            = Example ABS 100\n<br> Supplier              = Example Polymers\n</b>\n"
            "<br> Melt density          =  0\n"
            "<br> Solid density         =  1\n"
            "<br> Ejection temperature  =  90\n"
            "<br> Transition temp.      =  1  1.05e+002\n"
            "<br> Specific heat         =  1  2.10e+007\n"
            "<br> Conductivity          =  1  1.80e+004\n"
            "<br> Viscosity             =  7  3.49e+012  3.73e+002  0.00e+000  2.84e+001  5.16e+001  3.80e+005  "
            "2.88e-001\n"
            "<br> PVT                   =  13  9.70e-001  5.80e-004  1.70e+009  4.50e-003  9.70e-001  2.20e-004  "
            "2.30e+009  3.00e-003  3.78e+002  2.50e-008  0.00e+000  0.00e+000  0.00e+000\n"
            "<br> Relaxation moduli     =  -1\n"
            "<br>                                 -1\n"
            "<br> Expansion             =  2  8.50e-005  8.50e-005\n"
            "<br> Modulus               =  2  2.30e+010  2.30e+010\n"
            "<br> Poisson ratio         =  2  3.80e-001  3.80e-001\n"
            "<br> Cure                  =  0\n"
            "<br> Item 19               =  0\n"
            "<br> Item 20               =  0\n"
            "<br> Filler                =  0\n"
            "<br> Item 22               =  0\n"
            "<br> Item 23               =  0\n"
            "<br> Item 24               =  0\n"
            "<br>\n");

  // A modulus pair out of order is put in descending order, a filler line fills the filler.
  std::string edited = replacedOnce(examplejob::materialDataText(), " Modulus               = 1 2.3e10",
                                " Modulus = 2 1.0e10 2.0e10");
  edited = replacedOnce(edited, " Filler                = 0", " Filler = 6 1 25 3.5e-6 7e11 0.23 2.5");
  Walk pair(edited, warpageKindTable());
  EXPECT_DOUBLE_EQ(pair.block.line[16].values[1], 2.0e10);
  EXPECT_DOUBLE_EQ(pair.block.line[16].values[2], 1.0e10);
  const FillerProperties glass = fillerOfLine(pair.block.line[21]);
  EXPECT_DOUBLE_EQ(glass.aspectRatio, 25.0);
  EXPECT_DOUBLE_EQ(glass.expansion, 3.5e-6);
  EXPECT_DOUBLE_EQ(glass.modulus, 7e11);
  EXPECT_DOUBLE_EQ(glass.poissonRatio, 0.23);
  EXPECT_DOUBLE_EQ(glass.density, 2.5);
}

TEST(MaterialKindWalker, EachTableEndsKeepsAndCopiesItsOwnLines) {
  const std::string after = "[Mold_Material]\n";
  // The example with a Poisson pair beyond 0.5, no expansion data and a mould section after it.
  const std::string polymer = examplejob::materialDataText().substr(0, examplejob::materialDataText().find(after));
  std::string text = replacedOnce(polymer, " Poisson ratio         = 1 0.38", " Poisson ratio = 2 0.6 0.45") + after;
  text = replacedOnce(text, " Expansion             = 1 8.5e-5", " Expansion = -1");
  struct Case {
    const char* name;
    const KindTable& table;
    int lastLine;
    std::string rest;
    std::set<int> kept;
    double secondPoisson;   // the larger Poisson ratio as kept
    bool densitiesEchoed;   // lines 5-7 in the report
    int copiedExpansion;    // the expansion count the one-material copy gives the second material
    bool cureCopied;
  };
  const std::string tail = " Item 19               = 0\n Item 20               = 0\n Filler                = 0\n"
                           " Item 22               = 0\n Item 23               = 0\n Item 24               = 0\n";
  const std::set<int> all = {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  std::set<int> filling = all;
  filling.insert({1, 7, 21});
  const Case cases[] = {
      {"filling", fillingKindTable(), 24, after, filling, 0.6, true, 0, false},
      {"warpage", warpageKindTable(), 24, after, {12, 15, 16, 17, 21}, 0.6, true, -1, false},
      {"solid warpage", solidWarpageKindTable(), 24, after, {12, 15, 16, 17, 21}, 0.5, false, 0, false},
      {"cooling", coolingKindTable(), 18, tail + after, all, 0.6, true, -1, true},
  };
  for (const Case& c : cases) {
    Walk w(text, c.table);
    EXPECT_EQ(w.block.lastLineRead, c.lastLine) << c.name;
    EXPECT_EQ(w.rest, c.rest) << c.name;
    // The lines on which the example holds something other than 0.
    for (int n : {1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}) {
      const KindLineValues& v = w.block.line[static_cast<size_t>(n)];
      const bool stored = v.count != 0 || v.values[1] != 0.0;
      EXPECT_EQ(stored, c.kept.count(n) == 1) << c.name << " line " << n;
    }
    if (c.kept.count(17)) EXPECT_DOUBLE_EQ(w.block.line[17].values[2], c.secondPoisson) << c.name;
    EXPECT_EQ(w.report.find("Melt density") != std::string::npos, c.densitiesEchoed) << c.name;

    KindBlock second;
    KindBlock first = w.block;
    first.line[18] = {1, {0.0, 0.5}};
    vCopyOneMaterial(c.table, first, second);
    EXPECT_EQ(second.line[15].count, c.copiedExpansion) << c.name;
    EXPECT_EQ(second.line[18].count, c.cureCopied ? 1 : 0) << c.name;
    EXPECT_EQ(second.line[1].count, 0) << c.name;
    if (c.kept.count(12) && c.name != std::string("solid warpage"))
      EXPECT_EQ(second.line[12].values, first.line[12].values) << c.name;
  }
}

TEST(MaterialKindWalker, ThermosetCureEndsTheBlock) {
  const std::string text = replacedOnce(examplejob::materialDataText(), " Cure                  = 0",
                                    " Cure                  = 6 0.5 1.5 1e6 1e7 8000 7000");
  Walk w(text, warpageKindTable());
  EXPECT_TRUE(w.block.thermoset);
  EXPECT_EQ(w.block.lastLineRead, 18);
  EXPECT_EQ(w.rest.substr(0, 9), " Item 19 ");
  const std::string end = "<br> Cure                  =  6  5.00e-001  1.50e+000  1.00e+006  1.00e+007  8.00e+003  "
                          "7.00e+003\n";
  EXPECT_EQ(w.report.substr(w.report.size() - end.size()), end);
}

}  // namespace
