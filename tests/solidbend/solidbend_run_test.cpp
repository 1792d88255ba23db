// The program on the solid example job: its console and report, the thread rule, and every
// input fault it stops on with its text and status 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <regex>
#include <unistd.h>

#include "example_job.h"
#include "platform.h"
#include "results_grammar.h"
#include "solid_fixture.h"

namespace {

// Two routes lead into the program here: one starts the built binary as a process of its own, the
// other calls its main function inside the test with waits and key reading replaced. Each job
// writes a complete, sound example into its own temporary folder, and a test then damages or
// replaces single files before it runs. What the run leaves is judged by exit status, console text
// and the files beside the base path. The fault table uses the inside route, and the other tests
// use the binary. Input changes must come after construction and before the run.
struct SolidJob {
  // Must stay the first member: the two paths below are initialised from it, in declaration order.
  testsupport::TempDir dir;
  // The path without an extension; inputs and outputs are named by appending to it, as in base +
  // ".PG23".
  std::string base = dir.file("job/part");
  // The closing slash belongs to the value, because names such as "Standard/File.CPU" are appended
  // directly.
  std::string install = dir.file("install/");
  SolidJob() {
    examplejob::writeInstallTree(install);
    examplejob::writeSolidJob(base);
  }
  testsupport::ProgramResult run(const std::vector<std::string>& extra = {}) const {
    // The run time's maximum thread count is the one the environment gives it.
    setenv("OMP_NUM_THREADS", "8", 1);
    // Each marker follows the words it closes: "1@" ends the base path and "2@" the install
    // directory. Options such as "-cpu" come after both.
    std::vector<std::string> words = {base, "1@", install, "2@"};
    words.insert(words.end(), extra.begin(), extra.end());
    return testsupport::runProgram(testsupport::binaryPath("solidbend/solidbend"), words, dir.file("job"));
  }
  // The same run inside the test, with a platform whose waits cost no time (a missing input
  // is tried ten times a second apart): console and exit status.
  std::pair<std::string, int> runHere() const {
    SolidWarpModel run;
    run.files.console = std::tmpfile();
    run.platform.sleepMs = [](int) {};
    // Reading a key gives end of input at once instead of waiting for a keyboard.
    run.platform.readKey = [] { return EOF; };
    // The console is read only after this returns and before its file is closed; the status is
    // kept until then.
    const int status = iSolidBendMain(run, {base, "1@", install, "2@", "-cpu", "2"});
    std::string console = testsupport::capturedText(run.files.console);
    std::fclose(run.files.console);
    return {console, status};
  }
  // Replaces the solid mesh the constructor wrote, so it has to be called before the run.
  void writeMesh(const SolidMesh& mesh) const { testsupport::writeFile(base + ".PG23", strSolidMeshText(mesh)); }
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(SolidBendRun, ExampleJobRunsToItsResults) {
  SolidJob job;
  // Four threads against a maximum of 8, so that the two processor lines on the console show
  // different numbers.
  const testsupport::ProgramResult r = job.run({"-cpu", "4"});
  ASSERT_EQ(r.exitStatus, 0) << r.out;
  const std::string& out = r.out;
  // In this order on the console.
  const char* lines[] = {
      "  Brevane Injection Molding Simulation     \n",
      "\n @@ Software Released Time: WARP/R-Ivuru  ",
      " ** Solid-Shell WARP Report/Record File **\n\n",
      " File path : " ,
      "\n @@@   Shell WARP Analysis V2016   @@@    \n",
      "\n# WARP ANALYSIS #\n",
      "\n # Calculating parameter information ......   \n",
      "\n # Geometric data information ......          \n",
      "    Part Max. Extent= 4.00  cm (x: 4.000000  y: 2.000000  z: 0.200000)\n",
      "    Number of Cell  = 57\n",
      "    Number of Node  = 31\n",
      "\n # Process condition information ......       \n",
      "\n # Material data information ......                \n",
      "\n # ThermoPlastic warpage simulation of injection molding process... \n\n",
      " # System machine information - Number of processor= ",
      " # Maximum number of treads of the run-time system=   8\n\n",
      " # Number of processor available of running process=   4\n\n",
      "   No. Bad cell (V/A < 0.1) = 0\n",
      "   Boundary node 1=   ",
      "   Boundary node 2=   ",
      "   Boundary node 3=   ",
      "   Degree of freedom = 2295\n",
      "   Part volume= 1.600000 cm3\n",
      "\n   Searching processing ......\n",
      "\n   Allocate processing ......\n",
      "\n Warpage stage results summary : \n\n",
      "   25201 : X direction displacement             = ",
      "   25202 : Y direction displacement             = ",
      "   25203 : Z direction displacement             = ",
      "   25204 : Total       displacement             = ",
      "\n ** CPU Time     **  : ",
      " Recorded - " ,
      "###  Solid WARP V2016 Analysis is Completed   ###\n",
  };
  size_t at = 0;
  for (const char* line : lines) {
    const size_t found = out.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing after position " << at << ": " << line << "\n" << out;
    // The search resumes one character after the start of the match, not after its end. The order
    // stays strict, yet a newline may both end one entry and begin the next.
    at = found + 1;
  }
  // The boundary nodes are shell nodes: node 1 the shell node at the middle of a large face
  // nearest to the box's centre.
  std::smatch m;
  // The match refers into the searched text, so that text has to outlive the reading of m[1].
  ASSERT_TRUE(std::regex_search(out, m, std::regex("Boundary node 1=   (\\d+)\n")));
  const int shell = std::stoi(m[1]);
  const examplejob::ShellShape shape = examplejob::exampleShape();
  // Checked before the number is used as an index; node n is stored at n - 1.
  ASSERT_LE(shell, static_cast<int>(shape.nodes.size()));
  // Half the extents 4 and 2 give the centre (2, 1). Exact comparison holds because the
  // coordinates come from the example shape itself, not from printed text.
  EXPECT_EQ(shape.nodes[shell - 1][0], 2.0);
  EXPECT_EQ(shape.nodes[shell - 1][1], 1.0);
  EXPECT_FALSE(contains(out, "inconsistent")) << "the label table of the install tree lacks a code";
  // A check for absence passes on any text that never occurs, so these words must match the
  // program's output letter for letter.
  EXPECT_FALSE(contains(out, "Warring"));
  // The summary ends with 25204, although the first results block has a fifth item.
  EXPECT_FALSE(contains(out, "25205"));
  EXPECT_FALSE(contains(out, "AMG terminated"));

  const std::string report = testsupport::readFile(job.base + ".WD2");
  // With start position 0, rfind can match only at the beginning, which makes this a prefix test.
  EXPECT_EQ(report.rfind("<HTML>\n<HEAD>\n", 0), 0u);
  EXPECT_FALSE(contains(report, "Brevane"));
  EXPECT_TRUE(contains(report, "   Fixed node 1\n      = 0.00e+000 "));
  // 230 x 1.8 + 32 = 446. The exponents have three digits on every platform.
  EXPECT_TRUE(contains(report, "   Melt temperature\n      = 2.30e+002 oC   (4.46e+002 oF)\n"));
  EXPECT_TRUE(contains(report, "[Second_Kind]"));
  EXPECT_TRUE(contains(report, "<br>   Part volume= 1.600000 cm3\n"));
  EXPECT_TRUE(contains(report, "</font> \n</HTML>\n"));
  // The solve's progress at level 100 goes to the log-message file only.
  EXPECT_EQ(testsupport::readFile(job.base + ".WLG2"),
            "\n   Generating processing ......\n"
            "\n   Solving In-mold Residual Stress effect ......\n"
            "\n   Solving Demolding Residual Stress effect ......\n\n");
}

// "-cpu n": n when 1..maximum, else (0, above the maximum, no number, absent) the maximum.
TEST(SolidBendRun, ThreadCountFollowsTheRequestUpToTheMaximum) {
  // One job serves all cases, so each later run also meets the outputs of the runs before it.
  SolidJob job;
  const struct {
    std::vector<std::string> words;
    int threads;
  } cases[] = {{{"-cpu", "4"}, 4}, {{"-cpu", "16"}, 8}, {{"-cpu", "0"}, 8}, {{}, 8}, {{"-cpu", "-3"}, 8}, {{"-cpu"}, 8}};
  for (const auto& c : cases) {
    const testsupport::ProgramResult r = job.run(c.words);
    // A failed case does not end the loop; the remaining requests are still tried.
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    char line[128];
    // The width of 3 pads 4 to "  4", which gives the three blanks after the equals sign that the
    // first test also expects.
    std::snprintf(line, sizeof line, " # Number of processor available of running process= %3d\n\n", c.threads);
    EXPECT_TRUE(contains(r.out, line)) << c.threads;
  }
}

TEST(SolidBendRun, WithoutTheBaseMarkerOnlyTheUsageLine) {
  SolidJob job;
  // Calls the binary directly, because the job's own run always supplies the "1@" marker.
  const testsupport::ProgramResult r = testsupport::runProgram(testsupport::binaryPath("solidbend/solidbend"),
                                                               {job.base, job.install, "2@"}, job.dir.file("job"));
  EXPECT_EQ(r.exitStatus, 1);
  // The whole output is compared, so a banner or any further message would fail here.
  EXPECT_EQ(r.out, "Usage: solidbend <base path words> 1@ <install directory/> 2@ [-cpu n]\n");
}

// One row per fault: what is changed in the job, the text of the stop; status 1 each time.
TEST(SolidBendRun, InputFaultsStopWithTheirText) {
  using Change = std::function<void(const SolidJob&)>;
  // Turns an edit of the mesh in memory into a change of the job: a fresh example mesh is edited
  // and written over the solid mesh file. The edit is captured by value, since the parameter is
  // gone when the returned function runs.
  auto mesh = [](const std::function<void(SolidMesh&)>& edit) {
    return [edit](const SolidJob& job) {
      SolidMesh m = examplejob::exampleSolidMesh();
      edit(m);
      job.writeMesh(m);
    };
  };
  // Only the pointer is captured, which holds because the extensions are string literals.
  auto removed = [](const char* extension) {
    return [extension](const SolidJob& job) { std::remove((job.base + extension).c_str()); };
  };
  const std::string inMesh = "\n !! Error !!  In line ";
  // Messages count cells from 1, so cells[6] is reported as cell 7. The example has 512 cells,
  // which puts 0 and 513 just outside the range on either side. Texts stop before a file path,
  // since the temporary folder differs from run to run.
  const struct {
    const char* name;
    Change change;
    std::string text;
  } cases[] = {
      {"no solid mesh", removed(".PG23"), "\n !! Error D1020 !!  Part geometry file 'filename.PG1/PG2/PG3 not found \n"},
      {"no shell mesh", removed(".PG2"), "\n !! Error D1020 !!  Part geometry file 'filename.PG1/PG2/PG3 not found \n"},
      {"no process conditions", removed(".PRC"),
       "\n !! Error D1003 !!  FILLHOLD process condition file 'filename.PRC' not found \n"},
      {"no material", removed(".MAL"), "\n !! Error D1009 !!  Polymer properties file 'filename.MAL' not found \n"},
      {"no compute-data file",
       [](const SolidJob& job) {
         // The job's own file and the one in the install tree both go, so neither is left to be
         // read.
         std::remove((job.base + ".CPU").c_str());
         std::remove((job.install + "Standard/File.CPU").c_str());
       },
       "\n !! Error !!  Compute-data file '"},
      {"a missing section",
       [](const SolidJob& job) {
         // Only the section's title changes; the file still opens, and the stop comes from the
         // search for the section.
         testsupport::writeFile(job.base + ".CPU",
                                testsupport::replacedOnce(examplejob::computeDataText(), "[Warp_ComputeData]", "[Warp_Data]"));
       },
       "\n !! Error !!  Section [Warp_ComputeData] not found in '"},
      {"a cell of type 9", mesh([](SolidMesh& m) { m.cells[6].type = 9; }), "cell 7 has the type 9, not 5 to 8"},
      {"a cell number 0", mesh([](SolidMesh& m) { m.cells[6].number = 0; }), "the cell number 0 lies outside 1 to 512"},
      {"a cell number C + 1", mesh([](SolidMesh& m) { m.cells[6].number = 513; }),
       "the cell number 513 lies outside 1 to 512"},
      {"a node 0", mesh([](SolidMesh& m) { m.cells[6].nodes[2] = 0; }), "cell 7 names the node 0"},
      {"a node beyond the node lines", mesh([](SolidMesh& m) { m.nodes.pop_back(); }),
       "cell 512 names the node 765 beyond the node lines present"},
      {"a header beyond its records",
       [](const SolidJob& job) {
         // The written text is altered rather than the records. Both counts fill eight columns, so
         // the header keeps its layout and only the number of cells is wrong.
         const std::string text = strSolidMeshText(examplejob::exampleSolidMesh());
         testsupport::writeFile(job.base + ".PG23", testsupport::replacedOnce(text, "     512    0", "   51200    0"));
       },
       "the header counts 51200 cell lines, more than the file holds"},
      {"a face shared by three cells",
       mesh([](SolidMesh& m) {
         // A copy of the first cell repeats all its faces. Where that cell already borders a
         // neighbour, the face now belongs to three cells.
         SolidCellRecord twin = m.cells[0];
         twin.number = 513;
         m.cells.push_back(twin);
         // Raised together with the new record; with 512 here, the number 513 would be refused as
         // out of range before the faces are compared.
         m.header.cellCount = 513;
       }),
       "is shared by more than two cells"},
      {"no polymer cell", mesh([](SolidMesh& m) {
         for (SolidCellRecord& c : m.cells) c.material = 2;
       }),
       "The solid mesh has no polymer cell"},
      {"neither stress nor temperature",
       [](const SolidJob& job) {
         // Both go, because the expected stop is for having neither.
         std::remove((job.base + ".RS2").c_str());
         std::remove((job.base + ".PT2").c_str());
       },
       "\n !! Error !!  The required files are not enough for executing WARP.\n"},
      {"a damaged title of the solid mesh",
       [](const SolidJob& job) {
         const std::string text = strSolidMeshText(examplejob::exampleSolidMesh());
         testsupport::writeFile(job.base + ".PG23", testsupport::replacedOnce(text, "*/", ""));
       },
       "#####( !! Error !! both COOL & FILLHOLD results data are damaged or blank"},
  };
  for (const auto& c : cases) {
    // A new job for each row keeps one row's damage out of the next.
    SolidJob job;
    c.change(job);
    const auto [out, status] = job.runHere();
    EXPECT_EQ(status, 1) << c.name << "\n" << out;
    EXPECT_TRUE(contains(out, c.text)) << c.name << "\n" << out;
    EXPECT_FALSE(contains(out, "Analysis is Completed")) << c.name;
    // Selects the two rows about cell numbers out of range, whose message must also name the line
    // of the mesh file. A new row with "lies" in its text comes under this check too.
    if (c.text.find("lies") != std::string::npos) {
      EXPECT_TRUE(contains(out, inMesh)) << c.name;
    }
  }
}

namespace {

std::string sMaskedDate(std::string text) {
  const size_t at = text.find(" Date/time : ");
  // The label is 13 characters long, so the date begins at at + 13. Its 24 characters are replaced
  // by as many signs, which leaves all later positions unchanged. Text without the label comes
  // back as it was.
  if (at != std::string::npos) text.replace(at + 13, 24, std::string(24, '#'));
  return text;
}

}  // namespace

// The results file of the example job: its grammar, its layout, and the same bytes (date
// masked) for every thread count.
TEST(SolidBendRun, ResultsFileLayoutAndThreadCounts) {
  SolidJob job;
  std::string first;
  // None of these exceeds the maximum of 8 set for the run, so each request is granted as given.
  for (const char* cpu : {"1", "2", "4", "8"}) {
    const testsupport::ProgramResult r = job.run({"-cpu", cpu});
    // Has to end the test: after a failed run the results file of the previous thread count could
    // still be there and compare equal.
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const std::string text = sMaskedDate(testsupport::readFile(job.base + ".WR2"));
    if (first.empty()) {
      first = text;
      continue;
    }
    // Compared as a truth value so that a difference prints one line, not two whole results files.
    EXPECT_TRUE(text == first) << "-cpu " << cpu << " differs from -cpu 1";
  }
  GrammarCheckOptions options;
  options.allowStyleExtraLine = true;
  options.allowExType = true;
  // With both limits at 0, a block must follow the one before it without an empty line.
  options.minEmptyLinesBetweenBlocks = 0;
  options.maxEmptyLinesBetweenBlocks = 0;
  // Reads the file of the last run, with 8 threads, and with its real date, so the grammar covers
  // the date line as well.
  const CheckedGrammarFile checked = checkResultsGrammar(testsupport::readFile(job.base + ".WR2"), options);
  // The first fault is looked up only when the check fails, so an empty fault list is never
  // indexed.
  ASSERT_TRUE(checked.ok()) << checked.faults[0];
  // Guards the indexing of the three blocks below.
  ASSERT_EQ(checked.blocks.size(), 3u);
  EXPECT_EQ(checked.blocks[0].name, "Warp_ResultsStr");
  EXPECT_EQ(checked.blocks[1].name, "Warp_Residual_ResultsStr");
  EXPECT_EQ(checked.blocks[2].name, "Warp_Thermal_ResultsStr");
  EXPECT_EQ(checked.styleExtra, "1");
  const examplejob::ShellShape shape = examplejob::exampleShape();
  // One row for each of the 31 shell nodes, not for the 765 nodes of the solid mesh.
  for (const CheckedBlock& b : checked.blocks) EXPECT_EQ(b.rows, static_cast<long>(shape.nodes.size()));
  const int exTypes[] = {1, 1, 1, 1, 0};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(checked.blocks[0].items[i].exType, exTypes[i]);
  // The fifth item, the shrinkage, occurs only in the first block; the other two have four items.
  EXPECT_EQ(checked.blocks[0].items[4].code, 24004);
  // The layout the front end reads: count lines, "%d  " rows.
  EXPECT_TRUE(contains(first, "[Warp_ResultsStr]\n   Glength= 31    |   Npen= 1   |  Item= 5\n"));
  EXPECT_TRUE(contains(first, "[Warp_Residual_ResultsStr]\n   Glength= 31    |   Npen= 1   |  Item= 4\n"));
  EXPECT_TRUE(contains(first, "[Warp_Thermal_ResultsStr]\n   Glength= 31    |   Npen= 1   |  Item= 4\n"));
  // Rows 1 and 31 are the first and last. The leading newline ties the number to the start of a
  // line, and the exponent must have three digits.
  EXPECT_TRUE(std::regex_search(first, std::regex("\\n1    -?\\d\\.\\d{3}e[+-]\\d{3}   ")));
  EXPECT_TRUE(std::regex_search(first, std::regex("\\n31    -?\\d\\.\\d{3}e[+-]\\d{3}   ")));
  // A uniform part cooling freely shrinks: every shrinkage value positive.
  for (const auto& row : checked.blocks[0].values) EXPECT_GT(row[4], 0.0);
}

// Faults of the results stage: a results file that cannot be written, and a compliance that
// cannot be inverted; each a coded stop with status 1.
TEST(SolidBendRun, ResultsAndMaterialFaultsStop) {
  // A folder in the place of the file, and a full disk (the file is written beside it and
  // renamed; a link to /dev/full in that place opens but refuses the write).
  for (const bool fullDisk : {false, true}) {
    SolidJob job;
    if (fullDisk) {
      ASSERT_EQ(::symlink("/dev/full", (job.base + ".WR2.part").c_str()), 0);
    } else {
      // A file cannot be renamed onto a folder, so this case fails at the final name, while the
      // link fails on the data itself.
      std::filesystem::create_directories(job.base + ".WR2");
    }
    const testsupport::ProgramResult r = job.run({"-cpu", "2"});
    EXPECT_EQ(r.exitStatus, 1) << fullDisk;
    // The message gives the final name in both cases, not the name of the ".part" file.
    EXPECT_TRUE(contains(r.out, "!! Error !!  Result file '" + job.base + ".WR2' cannot be written")) << r.out;
    EXPECT_FALSE(contains(r.out, "25201"));
    if (fullDisk) {
      // Asked only for the full disk, since in the other case the name exists as the folder made
      // above.
      EXPECT_FALSE(testsupport::fileExists(job.base + ".WR2"));
    }
  }
  {
    SolidJob job;
    const std::string mal = job.base + ".MAL";
    std::string text = testsupport::readFile(mal);
    // Replaces every occurrence. The new text does not contain the old one, so the search from the
    // start comes to an end. For a Poisson's ratio of 0.5 the factor 1 - 2 x 0.5 is zero and the
    // compliance has no inverse; 0.38 leaves 0.24.
    for (size_t at = text.find(" = 1 0.38\n"); at != std::string::npos; at = text.find(" = 1 0.38\n"))
      text.replace(at, 10, " = 1 0.5\n");
    testsupport::writeFile(mal, text);
    const testsupport::ProgramResult r = job.run({"-cpu", "2"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_TRUE(contains(r.out, "!! Error !!  Material 1 kind 1: the elastic constants")) << r.out;
    // The stop comes before any results file is put in place.
    EXPECT_FALSE(bFileExists(job.base + ".WR2"));
  }
}
