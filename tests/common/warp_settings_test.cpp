// The warpage programs' settings sections, read by position from the example job's files (the
// generator's label table): the filling items with their conversions and filler rules, the
// warpage process and computing items, the fixed nodes of the boundary-condition file, and the
// stops of a missing section and of a file cut inside its items.
#include "warp_settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "example_job.h"
#include "file_handle.h"
#include "test_support.h"

namespace {

using testsupport::readFile;
using testsupport::replacedOnce;
using testsupport::TempDir;
using testsupport::writeFile;

// Report, captured console and the example install's tables in a temporary folder.
struct Settings {
  // Declared first, so the folder exists before the members that build paths in it and outlives
  // them: members are destroyed in reverse order.
  TempDir dir;
  MessageFiles files;
  LabelledInput labels;
  // Owned by this struct. `files` only holds a copy of the pointer, so the destructor has to close
  // the stream itself.
  FILE* console = std::tmpfile();

  Settings() {
    files.reportPath = dir.file("job.WD2");
    files.console = console;
    // The trailing slash matters, because the table paths below are made by plain concatenation.
    const std::string install = dir.path() + "/install/";
    examplejob::writeInstallTree(install);
    labels.labelTablePath = install + "Standard/String.STD";
    labels.unitTablePath = install + "Standard/Unit.STD";
  }
  ~Settings() {
    // When a reader throws, `run` never reaches its own close, so the report is closed here. This
    // comes before the console is closed, while `files.console` still points to an open stream.
    vCloseMessageFile(files);
    std::fclose(console);
  }
  std::string consoleText() { return testsupport::capturedText(console); }

  // Runs `read` on a file holding `text` with the report held open, as the programs do.
  template <class Read>
  void run(const std::string& text, Read&& read) {
    // The stop messages are expected to contain this file name, so the missing-section test
    // depends on it.
    const std::string path = dir.file("job.TXT");
    writeFile(path, text);
    // The handle owns the stream and releases it even when `read` leaves by an exception.
    FileHandle file(std::fopen(path.c_str(), "r"));
    vOpenMessageFile(files, FileOpenKind::New);
    read(file.get(), path);
    vCloseMessageFile(files);
  }
};

// Replaces the value of one item: finds the first occurrence of `code`, then the next "value = "
// after it, and overwrites from there to the end of the line. The 8 is the length of "value = ".
// The text must hold the code with a value line after it.
std::string withItem(const std::string& text, const std::string& code, const std::string& value) {
  const size_t at = text.find(code);
  const size_t start = text.find("value = ", at) + 8, end = text.find('\n', start);
  std::string out = text;
  out.replace(start, end - start, value);
  return out;
}

TEST(WarpSettings, FillingItemsByPositionWithTheirFillerRules) {
  struct Case {
    const char* name;
    const char* filled;
    const char* basis;
    const char* fraction;
    double weight, volume;
  };
  // The fraction item is a percentage: 30 becomes 0.3 and 25 becomes 0.25. The basis decides which
  // of the two fractions receives it, and the other one stays 0.
  const Case cases[] = {
      {"not filled: no fraction whatever the basis", "0", "1", "30", 0.0, 0.0},
      {"by weight", "1", "1", "30", 0.3, 0.0},
      {"basis 2: by volume", "1", "2", "30", 0.0, 0.3},
      {"basis 2.9 truncates to 2", "1", "2.9", "25", 0.0, 0.25},
  };
  for (const Case& c : cases) {
    // A fresh folder, report and console for each case, so no output carries over from the case
    // before.
    Settings s;
    std::string prc = examplejob::processDataText();
    prc = withItem(prc, "= 31011", c.filled);
    prc = withItem(prc, "= 31012", c.basis);
    prc = withItem(prc, "= 31013", c.fraction);
    // Switches the second material on; the next item gives its melt temperature, 210 °C, expected
    // below as 483.15 K in slot 2.
    prc = withItem(prc, "= 31014", "1");
    prc = withItem(prc, "= 31015", "210");
    FillingProcessItems items;
    s.run(prc, [&](FILE* f, const std::string& path) {
      vReadFillingProcessItems(s.files, s.labels, f, path, items);
    });
    // Materials count from 1. The first one's 230 °C is the example job's own value, which no case
    // changes.
    EXPECT_DOUBLE_EQ(items.meltTemperatureK[1], 230.0 + 273.15) << c.name;
    EXPECT_DOUBLE_EQ(items.meltTemperatureK[2], 210.0 + 273.15) << c.name;
    EXPECT_DOUBLE_EQ(items.fillerWeightFraction, c.weight) << c.name;
    EXPECT_DOUBLE_EQ(items.fillerVolumeFraction, c.volume) << c.name;
    EXPECT_EQ(items.hasSecondMaterial, 1) << c.name;
  }
}

// The echo of the conversions: °F after the temperatures, psi, ounces per second.
TEST(WarpSettings, FillingItemsEchoTheirConversions) {
  Settings s;
  FillingProcessItems items;
  WarpProcessItems warp;
  s.run(examplejob::processDataText(), [&](FILE* f, const std::string& path) {
    vReadFillingProcessItems(s.files, s.labels, f, path, items);
    vReadWarpProcessItems(s.files, s.labels, f, path, 2, warp);
  });
  const std::string report = readFile(s.files.reportPath);
  // The expected numbers follow from the metric values: 230 x 1.8 + 32 = 446 °F, 100 MPa = 14504
  // psi, and 100 cm³ / 29.57 = 3.38 ounces. Exponents are printed with three digits, and the
  // filling time has no second unit.
  for (const char* line : {"   Melt temperature\n      = 2.30e+002 oC   (4.46e+002 oF)\n",
                           "   Mould temperature\n      = 5.00e+001 oC   (1.22e+002 oF)\n",
                           "   Max. injection pressure\n      = 1.00e+002 MPa   (1.45e+004 psi)\n",
                           "   Max. flow rate\n      = 1.00e+002 cm3/sec   (3.38e+000 Ounces/sec)\n",
                           "   Filling time\n      = 1.00e+000 sec  \n<br>\n",
                           "\n\n<br>\n   Warpage reference temperature\n      = 2.50e+001 oC   (7.70e+001 oF)\n"})
    EXPECT_NE(report.find(line), std::string::npos) << line << "\nin\n" << report;
  EXPECT_DOUBLE_EQ(warp.referenceTemperatureK, 298.15);
  EXPECT_EQ(warp.item2, 0);
  // The echo goes to the report alone; a clean read leaves the console empty.
  EXPECT_EQ(s.consoleText(), "");
}

TEST(WarpSettings, ComputeItemsByPosition) {
  struct Case {
    const char* name;
    std::string text;
    int solverMode, skipSolve, node1, node3, cycleLimit;
    bool warned;
  };
  const std::string cpu = examplejob::computeDataText();
  // Out-of-range limits are held within 1 to 9999 with a warning. 1e12 does not fit an int, so
  // expecting 9999 also checks that the value is limited before it is narrowed. In the last case
  // the 50 is set first, while the code can still be found. The untouched example also gives 3000,
  // so the 50 shows that the item's value is ignored.
  const Case cases[] = {
      {"the example", cpu, 1, 0, 0, 0, 3000, false},
      {"mode 2.7 truncates to 2: no solve", withItem(cpu, "= 32102", "2.7"), 2, 1, 0, 0, 3000, false},
      {"fixed nodes", withItem(withItem(cpu, "= 32105", "12.8"), "= 32107", "7"), 1, 0, 12, 7, 3000, false},
      {"limit 0 held at 1", withItem(cpu, "= 32110", "0"), 1, 0, 0, 0, 1, true},
      {"limit 20000 held at 9999", withItem(cpu, "= 32110", "20000"), 1, 0, 0, 0, 9999, true},
      {"limit 1e12 held at 9999", withItem(cpu, "= 32110", "1e12"), 1, 0, 0, 0, 9999, true},
      {"limit 9999 kept", withItem(cpu, "= 32110", "9999"), 1, 0, 0, 0, 9999, false},
      {"item 10's code not in the table: 3000", replacedOnce(withItem(cpu, "= 32110", "50"), "= 32110", "= 32199"),
       1, 0, 0, 0, 3000, false},
  };
  for (const Case& c : cases) {
    Settings s;
    WarpComputeItems items;
    s.run(c.text, [&](FILE* f, const std::string& path) { vReadWarpComputeItems(s.files, s.labels, f, path, items); });
    EXPECT_EQ(items.solverMode, c.solverMode) << c.name;
    EXPECT_EQ(items.skipSolve, c.skipSolve) << c.name;
    EXPECT_EQ(items.fixedNodeInput[1], c.node1) << c.name;
    EXPECT_EQ(items.fixedNodeInput[3], c.node3) << c.name;
    EXPECT_EQ(items.solverCycleLimit, c.cycleLimit) << c.name;
    // Compares presence with expectation, so a warning that appears without cause fails as well as
    // one that is absent.
    EXPECT_EQ(s.consoleText().find("Item 10 of [Warp_ComputeData]") != std::string::npos, c.warned)
        << c.name << "\n" << s.consoleText();
  }
}

TEST(WarpSettings, MissingSectionsAndCutFilesStopNamingTheFile) {
  struct Case {
    const char* name;
    std::string text;
    int reader;  // 1 filling items, 2 warpage process items, 3 computing items
    std::string message;
  };
  const std::string prc = examplejob::processDataText(), cpu = examplejob::computeDataText();
  // Each cut ends just before the label of the next item, leaving the items ahead of it whole.
  const std::string cutPrc = prc.substr(0, prc.find(" Holding time"));
  const std::string cutWarp = prc.substr(0, prc.find(" Warpage analysis option"));
  const std::string cutCpu = cpu.substr(0, cpu.find(" Reserved 8 "));
  // Sections are made missing by renaming the header only. The message texts end at the opening
  // quote because the path that follows differs per run. "nan" and "1e999" look like numbers but
  // have no finite double value, and both must stop the read.
  const Case cases[] = {
      {"no filling section", replacedOnce(prc, "[Fhld_ProcessData]", "[Fhld_Process]"), 1,
       "Section [Fhld_ProcessData] not found in '"},
      {"no warpage process section", replacedOnce(prc, "[Warp_ProcessData]", "[Warp]"), 2,
       "Section [Warp_ProcessData] not found in '"},
      {"no warpage computing section", replacedOnce(cpu, "[Warp_ComputeData]", "[Warp]"), 3,
       "Section [Warp_ComputeData] not found in '"},
      {"filling items cut after item 7", cutPrc, 1, "ends before item 8 of 15 of [Fhld_ProcessData]"},
      {"warpage process items cut after item 1", cutWarp, 2, "ends before item 2 of 2 of [Warp_ProcessData]"},
      {"computing items cut after item 7", cutCpu, 3, "ends before item 8 of 10 of [Warp_ComputeData]"},
      {"nan in the filling items", withItem(prc, "= 31004", "nan"), 1, "cannot be read"},
      {"1e999 in the computing items", withItem(cpu, "= 32104", "1e999"), 3, "cannot be read"},
  };
  for (const Case& c : cases) {
    Settings s;
    // Without this flag a reader that returned normally would skip the catch block and its status
    // check unnoticed.
    bool stopped = false;
    try {
      s.run(c.text, [&](FILE* f, const std::string& path) {
        FillingProcessItems filling;
        WarpProcessItems warp;
        WarpComputeItems compute;
        if (c.reader == 1) vReadFillingProcessItems(s.files, s.labels, f, path, filling);
        if (c.reader == 2) {
          // The filling items are read first from the same stream, so these cases need an intact
          // filling section for the stop to come from the second reader.
          vReadFillingProcessItems(s.files, s.labels, f, path, filling);
          vReadWarpProcessItems(s.files, s.labels, f, path, 2, warp);
        }
        if (c.reader == 3) vReadWarpComputeItems(s.files, s.labels, f, path, compute);
      });
    } catch (const RunStop& stop) {
      stopped = true;
      EXPECT_EQ(stop.status, 1) << c.name;
    }
    EXPECT_TRUE(stopped) << c.name;
    // Still readable after the throw, since the console stream stays open until `s` is destroyed.
    const std::string console = s.consoleText();
    EXPECT_NE(console.find(c.message), std::string::npos) << c.name << "\n" << console;
    EXPECT_NE(console.find("job.TXT"), std::string::npos) << c.name << "\n" << console;
  }
}

TEST(WarpSettings, FixedNodesOfTheBoundaryConditionFile) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: no file
    bool read;
    int node[4];
    const char* console;
  };
  // The return value tells whether the file was there, not whether it held the section: without
  // one the call returns true and leaves the nodes alone. An unreadable line overwrites its node
  // with 0 instead of keeping the old 5. Each section is echoed as it is read, and a header with
  // text after it still counts.
  const Case cases[] = {
      {"no file: the computing items stand", nullptr, false, {0, 4, 5, 6}, ""},
      {"no section", "[Gate_Info]\n 1 2 0 0 100 0 100 0\n[EOF]\n", true, {0, 4, 5, 6}, ""},
      {"section", "[Gate_Info]\n[EOF]\n[Warp_FixBC]\n11\n12\n13\n", true, {0, 11, 12, 13},
       "\n    BC_node 1= 11\n    BC_node 2= 12\n    BC_node 3= 13\n"},
      {"a line that is no integer is 0", "[Warp_FixBC]\n11\nauto\n13\n", true, {0, 11, 0, 13},
       "\n    BC_node 1= 11\n    BC_node 2= 0\n    BC_node 3= 13\n"},
      {"the last section wins", "[Warp_FixBC]\n1\n2\n3\n[Warp_FixBC] again\n7\n8\n9\n", true, {0, 7, 8, 9},
       "\n    BC_node 1= 1\n    BC_node 2= 2\n    BC_node 3= 3\n\n    BC_node 1= 7\n    BC_node 2= 8\n"
       "    BC_node 3= 9\n"},
  };
  for (const Case& c : cases) {
    Settings s;
    const std::string path = s.dir.file("job.BC2");
    if (c.text) writeFile(path, c.text);
    // Starting values that occur in none of the sections, so a node left untouched can be told
    // from one that was read.
    int node[4] = {0, 4, 5, 6};
    EXPECT_EQ(bReadWarpFixedNodes(s.files, path, node), c.read) << c.name;
    // Nodes count from 1; element 0 is only padding and is not compared.
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(node[k], c.node[k]) << c.name << " node " << k;
    EXPECT_EQ(s.consoleText(), c.console) << c.name;
  }
}

}  // namespace
