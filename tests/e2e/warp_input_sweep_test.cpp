// The warpage input sweep: one row per distinct fault of a job file, each a mutation of the
// example job after its filling run (its real ".RS2", ".PT2", ".3DS" and ".TKS"), run through
// bendsolver-shell with standard input closed. A fault ends with its message and status 1,
// never with the completion banner; a mutation the run must take in its stride runs to the
// banner with its warning.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "cooling_part_temperature_file.h"
#include "job_fixture.h"
#include "message.h"
#include "shell_texts.h"
#include "sweep_rows.h"

namespace {

using namespace sweep;

// The two builds of the warpage solver and the filling program whose results they read.
struct WarpBuild {
  FillProgram filling;
  const char* binary;
  const char* completion;
};
const WarpBuild kShellBuild{FillProgram::Shell, "bendsolver/bendsolver-shell",
                            "###   Shell WARP V2016 Analysis is Completed   ###\n"};
const WarpBuild kSurfaceBuild{FillProgram::Surface, "bendsolver/bendsolver-surface",
                              "###   Surface WARP V2016 Analysis is Completed   ###\n"};

// The example job of a build after one filling run, made once per build and copied for every row.
const JobFixture& filledJob(FillProgram program) {
  static const JobFixture* jobs[2] = {nullptr, nullptr};
  const JobFixture*& job = jobs[program == FillProgram::Shell ? 0 : 1];
  if (job == nullptr) {
    auto* j = new JobFixture(program);
    const auto r = j->run();
    if (r.exitStatus != 0) throw std::logic_error("the example's filling run failed:\n" + r.out);
    job = j;
  }
  return *job;
}

struct WarpJob : JobFixture {
  const WarpBuild& build;
  explicit WarpJob(const WarpBuild& build = kShellBuild) : JobFixture(build.filling), build(build) {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(filledJob(build.filling).dir.file("job")))
      fs::copy_file(entry.path(), fs::path(dir.file("job")) / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
  }
  testsupport::ProgramResult warp() const { return runBinary(build.binary); }
};

// The cooling solver's file for `elements` elements at 60 °C, with the given title line: one
// value a row for a shell model, top and bottom face for a surface model.
std::string coolingFile(const std::string& title, int elements = examplejob::geometryElementCount(),
                        CoolingTemperatureRow row = CoolingTemperatureRow::OneValue) {
  std::vector<CoolingPartTemperatureRecord> records;
  for (int e = 1; e <= elements; ++e) records.push_back({e, 333.15, 333.15});
  std::string text = sCoolingPartTemperatureText(records, row);
  return title + text.substr(text.find('\n'));
}
std::string surfaceCoolingFile(const std::string& title) {
  return coolingFile(title, static_cast<int>(examplejob::surfaceShape().elements.size()),
                     CoolingTemperatureRow::TopAndBottom);
}

// The file without its last record line.
Edit dropLastLine() {
  return [](const std::string& text) {
    const size_t end = text.find_last_of('\n', text.size() - 2);
    return text.substr(0, end + 1);
  };
}

const char* const kDamagedTitle = kWarpageTitleTexts.damagedTitle;

const SweepRow kRows[] = {
    {"no process result", Target::Absent, ".RS2", nullptr, 1,
     "\n !! Error D1025 !!  Both of results file 'filename.RS1/RS2'(from FILLHOLD) and \n"
     "                    'filename.CT1/CT2/CT3'(from COOL) or'filename.PT1/PT2/PT3'(from FILLHOLD) not found.\n",
     "", {{Target::Absent, ".PT2", nullptr}}},

    // Counts and factors: all four printed, then one stop.
    {"geometry header without a model", Target::Job, ".PG2",
     replace("    57     31  1.000000  1.000000", "     0      0  0.000000  -1.000000"), 1,
     "\n !! Error D4002 !!  No. of part elements must be above 0 \n"
     "\n !! Error D4003 !!  No. of part nodes must be above 0 \n"
     "\n !! Error D4004 !!  Elm. thickness factor of Part must be above 0 .\n"
     "\n !! Error D4005 !!  Node coordinate factor of Part must be above 0 .\n"},

    // Title blocks: the warpage text of a damaged block, on the geometry and on the profile.
    {"geometry title damaged", Target::Job, ".PG2", replace("/* Example part", " Example part"), 1, kDamagedTitle},
    {"profile title damaged", Target::Job, ".RS2", replace(" /* FILLHOLD", " FILLHOLD"), 1, kDamagedTitle},

    // Settings: a missing section, a file cut inside its items, numbers that are none.
    {"process file without the warpage section", Target::Job, ".PRC",
     replace("[Warp_ProcessData]", "[Warp_Process]"), 1,
     "Section [Warp_ProcessData] not found in '<base>.PRC'"},
    {"computing file cut inside its items", Target::Job, ".CPU", cut(" Reserved 8               = 32108"), 1,
     "\n !! Error !!  '<base>.CPU' ends before item 8 of 10 of [Warp_ComputeData]\n"},
    {"process nan reference temperature", Target::Job, ".PRC",
     replace("= 32001  unit = 2  value = 25", "= 32001  unit = 2  value = nan"), 1,
     "\n !! Error !!  The value of item 32001 in '<base>.PRC' cannot be read\n"},
    {"computing value beyond the double range", Target::Job, ".CPU",
     replace("= 32104  unit = 0  value = 0", "= 32104  unit = 0  value = 1e999"), 1,
     "\n !! Error !!  The value of item 32104 in '<base>.CPU' cannot be read\n"},
    {"material nan modulus", Target::Job, ".MAL",
     replace(" Modulus               = 1 2.3e10", " Modulus = 1 nan"), 1,
     "\n !! Error !!  Line 16 of [First_Kind] in the material file cannot be read\n"},
    {"computing code beyond the int range", Target::Job, ".CPU", replace("= 32103", "= 2147483648"), 1,
     "\n !! Error !!  The code of an item line in '<base>.CPU' cannot be read\n"},

    // Numbers of the part-geometry records.
    {"element number beyond the count", Target::Job, ".PG2",
     replace("      2      1      7      6", "     99      1      7      6"), 1,
     "\n !! Error D4006 !!  Elm. #    99 of Part not continuous\n"},
    {"element number given twice", Target::Job, ".PG2",
     replace("      2      1      7      6", "      1      1      7      6"), 1,
     "\n !! Error D4006 !!  Elm. #     1 of Part not continuous\n"},
    {"node number beyond the count", Target::Job, ".PG2",
     replace("     31    2.000000    1.000000", "     32    2.000000    1.000000"), 1,
     "\n !! Error D4008 !!  Node #    32 of Part not continuous\n"},
    {"node number given twice", Target::Job, ".PG2",
     replace("     31    2.000000    1.000000", "     30    2.000000    1.000000"), 1,
     "\n !! Error D4008 !!  Node #    30 of Part not continuous\n"},
    {"element node beyond the node count", Target::Job, ".PG2",
     replace("      2      1      7      6", "      2      1      7     40"), 1,
     "\n !! error D4012 !!  Elm. #     2 has error node(#    40), not in node coord.\n"},

    // The stress lost (one record short) and the temperatures lost (no part temperature).
    {"neither stress nor temperatures", Target::Job, ".RS2", dropLastLine(), 1,
     "\n !! Warring !!  Residual stress(.RS1/RS2) file element number inconsistent.\n"
     "\n !! Warring !!  Part temperature(*.PT1/PT2) file doesn't exist.\n"
     "\n !! Warring !!  Part temperature(*.CT1/CT2) file doesn't exist.\n\n"
     "\n !! Error !!  The required files are not enough for executing WARP.\n",
     "", {{Target::Absent, ".PT2", nullptr}}},

    // Runs that go on.
    {"over-long profile", Target::Job, ".RS2",
     [](const std::string& text) { return text + text.substr(text.find_last_of('\n', text.size() - 2) + 1); }, 0,
     "\n !! Warring !!  Residual stress(.RS1/RS2) file element number inconsistent.\n"},
    {"nan in the part temperature", Target::Job, ".PT2", replace("\n2  ", "\n2  nan "), 0,
     "\n !! Warring !!  Inconsistent mold temp. element number is detected. Check element number in "
     "'filename.PT1/PT2'\n"
     "\n !! Warring !!  Inconsistent mold temp. element number is detected. Check element number in "
     "'filename.CT1/CT2'\n"},
    {"cache pair class out of range", Target::Written, ".3DS", put(kCacheElement1 + 59, std::int32_t{3}), 0,
     SHELL_PROCESSING_LINES},
    {"damaged cooling title after a short part temperature", Target::Job, ".PT2", dropLastLine(), 0,
     "\n#####( COOL tempearture results data are damaged or blank, read FILLHOLD temperature results )#####\n",
     "", {{Target::Job, ".CT2", [](const std::string&) { return coolingFile(" COOL Part Temperature"); }}}},
    {"short part temperature, the cooling file replaces it", Target::Job, ".PT2", dropLastLine(), 0,
     "\n !! Warring !!  Inconsistent mold temp. element number is detected. Check element number in "
     "'filename.PT1/PT2'\n\n",
     "", {{Target::Job, ".CT2", [](const std::string&) { return coolingFile(kCoolingPartTemperatureTitle); }}}},

    // A results file that cannot be written: the stop, no summary, no banner. The file is
    // written whole under a temporary name and then put in its place, so the full disk is
    // the temporary file's.
    {"results file name taken by a folder", Target::Folder, ".WR2", nullptr, 1,
     "\n !! Error !!  Result file '<base>.WR2' cannot be written\n"},
    {"results file on a full disk", Target::FullDisk, ".WR2.part", nullptr, 1,
     "\n !! Error !!  Result file '<base>.WR2' cannot be written\n"},
};

// Required files that are not there: each is tried for about ten seconds (the front end may
// still be writing it) before its coded stop, so each row is a test of its own.
const SweepRow kMissingRows[] = {
    {"process file missing", Target::Absent, ".PRC", nullptr, 1,
     "\n !! Error D1005 !!  WARP process condition file 'filename.PRC' not found \n"},
    {"material file missing", Target::Absent, ".MAL", nullptr, 1,
     "\n !! Error D1009 !!  Polymer properties file 'filename.MAL' not found \n"},
    {"geometry missing at the pre-read", Target::Absent, ".PG2", nullptr, 1,
     "\n !! Error D1020 !!  Part geometry file 'filename.PG1/PG2/PG3 not found \n"},
};

// The faults whose handling differs in the surface build: its own names in the messages, and
// the two-value rows of its cooling file.
const SweepRow kSurfaceRows[] = {
    {"damaged cooling title after a short part temperature", Target::Job, ".PT1", dropLastLine(), 0,
     "\n#####( COOL tempearture results data are damaged or blank, read FILLHOLD temperature results )#####\n",
     "", {{Target::Job, ".CT1", [](const std::string&) { return surfaceCoolingFile(" COOL Part Temperature"); }}}},
    // A short part temperature and a nan in the cooling file: neither matches, the faces take
    // the reference temperature.
    {"nan in the cooling file after a short part temperature", Target::Job, ".PT1", dropLastLine(), 0,
     "\n !! Warring !!  Inconsistent mold temp. element number is detected. Check element number in "
     "'filename.PT1/PT2'\n"
     "\n !! Warring !!  Inconsistent mold temp. element number is detected. Check element number in "
     "'filename.CT1/CT2'\n",
     "", {{Target::Job, ".CT1", [](const std::string&) {
       const std::string text = surfaceCoolingFile(kCoolingPartTemperatureTitle);
       const std::string second = "\n        2   ";  // the row of element 2
       const size_t at = text.find(second);
       if (at == std::string::npos) return text;
       return text.substr(0, at) + second + "nan   60.0" + text.substr(text.find('\n', at + 1));
     }}}},
    {"results file name taken by a folder", Target::Folder, ".WR1", nullptr, 1,
     "\n !! Error !!  Result file '<base>.WR1' cannot be written\n"},
};

void vRunRow(const SweepRow& row, const WarpBuild& build = kShellBuild) {
  WarpJob job(build);
  const std::string kWarpCompleted = build.completion;
  vApply(job, {row.target, row.extension, row.edit});
  for (const FileEdit& other : row.others) vApply(job, other);
  const auto r = job.warp();
  EXPECT_EQ(r.signal, 0) << row.name << "\n" << r.out;
  EXPECT_EQ(r.exitStatus, row.status) << row.name << "\n" << r.out;
  EXPECT_NE(r.out.find(withBase(row.console, job.base)), std::string::npos) << row.name << "\n" << r.out;
  EXPECT_EQ(r.out.find(kWarpCompleted) != std::string::npos, row.status == 0) << row.name << "\n" << r.out;
  EXPECT_EQ(r.out.find("runtime error"), std::string::npos) << row.name << "\n" << r.out;
  EXPECT_EQ(r.out.find("Sanitizer"), std::string::npos) << row.name << "\n" << r.out;
}

TEST(WarpInputSweep, EveryFaultEndsWithItsMessage) {
  for (const SweepRow& row : kRows) vRunRow(row);
}

class WarpMissingFile : public ::testing::TestWithParam<int> {};

TEST_P(WarpMissingFile, IsTriedThenStopsWithItsCode) { vRunRow(kMissingRows[GetParam()]); }

INSTANTIATE_TEST_SUITE_P(WarpInputSweep, WarpMissingFile, ::testing::Range(0, 3));

TEST(WarpInputSweep, SurfaceBuildFaultsEndWithTheirMessages) {
  for (const SweepRow& row : kSurfaceRows) vRunRow(row, kSurfaceBuild);
}

TEST(WarpInputSweep, SurfaceBuildMissingGeometryIsTriedThenStopsWithD1020) {
  vRunRow({"geometry missing at the pre-read", Target::Absent, ".PG1", nullptr, 1,
           "\n !! Error D1020 !!  Part geometry file 'filename.PG1/PG2/PG3 not found \n"},
          kSurfaceBuild);
}

}  // namespace
