// The input sweep: one row per distinct fault of a job or install file, each a mutation of the
// example job run through fillsolver-shell. A fault ends with its message and status 1, never
// with the completion banner; a mutation the solver must take in its stride runs to the banner.
// Run in the release and the sanitizer build alike, a row also fails on any sanitizer report
// (an overflowing float-to-int conversion, a signed overflow), which exits with status 1 too.
// The faults that only the flow stages meet (values that break the physics, a mesh part no
// gate reaches, result files and report that cannot be written in the middle of the run) form
// a second table, run through both filling programs: the shell build on the example job and
// the surface build on its surface model.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "job_fixture.h"
#include "sweep_rows.h"
#include "shell_texts.h"

namespace {

using namespace sweep;
using testsupport::readFile;
using testsupport::writeFile;

const std::string kViscosity = " Viscosity             = 7 3.49e12 373.15 0 28.36 51.6 3.8e5 0.2881";
const std::string kPvt =
    " PVT                   = 13 0.9700 5.8e-4 1.7e9 4.5e-3 0.9700 2.2e-4 2.3e9 3.0e-3 378.15 2.5e-8 0 0 0";

// The material file with a "[Second_Kind]" section: a copy of the first with one line edited.
Edit coreWith(const std::string& from, const std::string& to) {
  return [=](const std::string& text) {
    const std::string first = text.substr(text.find("[First_Kind]"));
    return text + replaced(replaced(first, "[First_Kind]", "[Second_Kind]"), from, to);
  };
}

const SweepRow kRows[] = {
    // Compute data: a nan or infinity is out of range for the checked items, and no number for
    // the others; an integer beyond the int range is no code.
    {"compute nan tolerance", Target::Job, ".CPU", replace("value = 0.005", "value = nan"), 1,
     "\n !! Error C1003 !!  Unauthorized relative error tolerance nan (0. ~ 1.e-2).\n"},
    {"compute infinite relaxation", Target::Job, ".CPU",
     replace("= 30005  unit = 0  value = 1.0", "= 30005  unit = 0  value = inf"),
     1, "\n !! Error C1004 !!  Unauthorized relaxation factor inf (0. ~ 2.).\n"},
    {"compute nan short-shot fraction", Target::Job, ".CPU", replace("value = 0.05", "value = nan"), 1,
     "\n !! Error C1005 !!  Unauthorized short-shot flow rate nan (0. ~ 1.).\n"},
    {"compute nan unchecked item", Target::Job, ".CPU",
     replace("= 30006  unit = 0  value = 1.0", "= 30006  unit = 0  value = nan"), 1,
     "\n !! Error !!  The value of item 30006 in '<base>.CPU' cannot be read\n"},
    {"compute real beyond the double range", Target::Job, ".CPU", replace("value = 0.1", "value = 1e999"), 1,
     "\n !! Error !!  The value of item 30004 in '<base>.CPU' cannot be read\n"},
    {"compute code beyond the int range", Target::Job, ".CPU", replace("= 30010", "= 2147483648"), 1,
     "\n !! Error !!  The code of an item line in '<base>.CPU' cannot be read\n"},
    {"compute file cut inside its items", Target::Job, ".CPU", cut(" Reserved 15"), 1,
     "\n !! Error !!  Compute-data file '<base>.CPU' ends before item 15 of 22\n"},
    // An item without label keeps its place and its own value (3, not the 50 before it).
    {"compute item without label", Target::Job, ".CPU",
     replace("= 30008  unit = 0  value = 20", "= 39908  unit = 0  value = 3"), 1,
     "\n !! Error C1001 !!  Unauthorized full gapwise layers 3 (4 ~ 31)\n"},
    // An integer item beyond the int range holds no integer setting.
    {"compute huge history sampling", Target::Job, ".CPU",
     replace("= 30022  unit = 0  value = 1\n", "= 30022  unit = 0  value = 1e12\n"), 1,
     "\n !! Error !!  The value of item 30022 in '<base>.CPU' cannot be read\n"},

    // Process conditions.
    {"process nan mould temperature", Target::Job, ".PRC",
     replace("= 31003  unit = 2  value = 50", "= 31003  unit = 2  value = nan"), 1,
     "\n !! Error !!  The value of item 31003 in '<base>.PRC' cannot be read\n"},
    {"process infinite fill time", Target::Job, ".PRC",
     replace("= 31001  unit = 1  value = 1.0", "= 31001  unit = 1  value = -1e400"), 1,
     "\n !! Error !!  The value of item 31001 in '<base>.PRC' cannot be read\n"},
    {"process file cut inside its items", Target::Job, ".PRC", cut(" Max. flow rate"), 1,
     "\n !! Error !!  Process condition file '<base>.PRC' ends before the ram-speed profile\n"},
    {"process file cut before the pressure profile", Target::Job, ".PRC", cut(" Packing pressure profile"), 1,
     "\n !! Error !!  Process condition file '<base>.PRC' ends before the packing pressure profile\n"},
    {"process profile count beyond the int range", Target::Job, ".PRC", replace("N 3\n", "N 2147483648\n"), 1,
     "\n !! Error !!  The ram-speed profile of the process condition file cannot be read\n"},
    {"process nan profile point", Target::Job, ".PRC", replace("T 0 100", "T 0 nan"), 1,
     "\n !! Error !!  The packing pressure profile of the process condition file cannot be read\n"},
    // Modes the injection control does not know, refused when read.
    {"process ram-speed mode out of range", Target::Job, ".PRC", replace("= 50001\n1\n", "= 50001\n3\n"), 1,
     "\n !! Error D2007 !!  Ram-speed control parameter error(must be 1, 2 or 0).\n"},
    {"process pressure profile mode out of range", Target::Job, ".PRC", replace("= 50002\n1 100\n", "= 50002\n-1 100\n"),
     1, "\n !! Error D2012 !!  Pack/hold profile specify parameter error(must be 1, 2 or 0).\n"},
    // An integer field is a whole token: "3e309" is no point count.
    {"process profile count with an exponent", Target::Job, ".PRC", replace("N 3\n", "N 3e309\n"), 1,
     "\n !! Error !!  The ram-speed profile of the process condition file cannot be read\n"},
    // Temperatures at or below absolute zero.
    {"process melt temperature below absolute zero", Target::Job, ".PRC",
     replace("= 31002  unit = 2  value = 230", "= 31002  unit = 2  value = -300"), 1,
     "\n !! Error D2018 !!  Primary material melt temp. below 0. oC\n"},
    {"process mould temperature at absolute zero", Target::Job, ".PRC",
     replace("= 31003  unit = 2  value = 50", "= 31003  unit = 2  value = -273.15"), 1,
     "\n !! Error !!  Mould temperature -273.15 oC is at or below absolute zero\n"},
    // A thermoset run by conversion whose target of 100 % is never reached ends at the total
    // packing time.
    {"thermoset conversion target never reached", Target::Job, ".PRC",
     [](const std::string&) {
       std::string prc = examplejob::thermosetProcessDataText();
       const size_t value = prc.find("value = ", prc.find("= 31017")) + 8;
       return prc.replace(value, prc.find('\n', value) - value, "100");
     },
     0, kCompleted, "", {{Target::Job, ".MAL", [](const std::string&) { return examplejob::thermosetMaterialDataText(); }}}},
    {"process mould temperature without label", Target::LabelTable, "", replace("31003 2 Mould temperature\n", ""), 0,
     kCompleted,
     "There is inconsistent 31003 string detected.\n      = 5.00e+001  (1.22e+002 oF)\n"},
    {"process pressure title without label", Target::LabelTable, "", replace("50002 0 Packing pressure profile\n", ""),
     0, kCompleted, "There is inconsistent 50002 string detected.\n<br>     1  100.00\n<br>     N    2\n"},

    // Material file: numbers, and groups marked absent.
    {"material nan coefficient", Target::Job, ".MAL",
     replace(" Conductivity          = 1 1.8e4", " Conductivity = 1 nan"),
     1, "\n !! Error !!  Line 10 of [First_Kind] in the material file cannot be read\n"},
    {"material count beyond the int range", Target::Job, ".MAL",
     replace(" Specific heat         = 1 2.1e7", " Specific heat = 4294967297 2.1e7"), 1,
     "\n !! Error !!  Line 9 of [First_Kind] in the material file cannot be read\n"},
    {"material without transition temperature", Target::Job, ".MAL",
     replace(" Transition temp.      = 1 105", " Transition temp. = -1"), 1,
     "\n !! Error D3001 !!  Skin material data without glassy trans. temp\n"},
    {"material without specific heat", Target::Job, ".MAL", replace(" Specific heat         = 1 2.1e7", " Cp = -1"), 1,
     "\n !! Error D3002 !!  Skin material data without specific heat\n"},
    {"material without conductivity", Target::Job, ".MAL", replace(" Conductivity          = 1 1.8e4", " k = -1"), 1,
     "\n !! Error D3003 !!  Skin material data without conductivity\n"},
    {"material without viscosity", Target::Job, ".MAL", replace(kViscosity, " Viscosity = -1"), 1,
     "\n !! Error D3004 !!  Skin material data without rheological properties\n"},
    {"material without density", Target::Job, ".MAL", replace(kPvt, " PVT = -1"), 1,
     "\n !! Error D3005 !!  Skin material data without density properties\n"},
    {"core material without viscosity", Target::Job, ".MAL", coreWith(kViscosity, " Viscosity = -1"), 1,
     "\n !! Error D3012 !!  Core material data without rheological properties\n", "",
     {{Target::Job, ".PRC", replace("= 31014  unit = 0  value = 0", "= 31014  unit = 0  value = 1")}}},

    // Material data that no material has: a specific heat or conductivity, or a Tait B, that
    // is not positive.
    {"material specific heat 0", Target::Job, ".MAL", replace(" Specific heat         = 1 2.1e7", " Specific heat = 1 0"), 1,
     "\n !! Error !!  Line 9 of [First_Kind] in the material file: the specific heat 0.00e+000 is not positive\n"},
    {"material negative conductivity", Target::Job, ".MAL",
     replace(" Conductivity          = 1 1.8e4", " Conductivity = 1 -1.8e4"), 1,
     "\n !! Error !!  Line 10 of [First_Kind] in the material file: the conductivity -1.80e+004 is not positive\n"},
    {"material Tait B not positive", Target::Job, ".MAL", replace(kPvt, replaced(kPvt, "5.8e-4 1.7e9", "5.8e-4 -1.7e9")),
     1, "\n !! Error !!  Line 12 of [First_Kind] in the material file: the melt Tait B b3m -1.70e+009 is not positive\n"},

    // Mould-wall temperatures of a cooling run.
    {"mould wall nan temperature", Target::Job, ".WL2", replace("        3   5.000000e+001\n", "        3   nan\n"), 1,
     "\n !! Error !!  Record 3 (element 3) of the mould-wall temperature file '<base>.WL2' holds no finite "
     "temperature\n"},
    {"mould wall below absolute zero", Target::Job, ".WL2", replace("        3   5.000000e+001\n", "        3   -300\n"),
     1,
     "\n !! Error !!  Record 3 (element 3) of the mould-wall temperature file '<base>.WL2' holds a temperature at or "
     "below absolute zero\n"},

    // Install tables: a code beyond the int range labels nothing (wrapped, 4294998299 would be
    // 31003 and 4294967298 the unit 2).
    {"label table code beyond the int range", Target::LabelTable, "",
     replace("31003 2 Mould temperature\n", "4294998299 2 Wrapped label\n31003 2 Mould temperature\n"), 0, kCompleted,
     "<br>\n   Mould temperature\n      = 5.00e+001 oC   (1.22e+002 oF)\n"},
    {"unit table code beyond the int range", Target::UnitTable, "",
     replace("2       oC", "4294967298 wrapped\n2       oC"),
     0, kCompleted, "<br>\n   Mould temperature\n      = 5.00e+001 oC   (1.22e+002 oF)\n"},

    // An injection window end of 1e12 % is held at the int range as a real, so it covers the
    // fill as 100 % does.
    {"gate window end beyond the int range", Target::Job, ".BC2",
     replace("   0.0   0.0   100.0   0.0   100.0   0.0\n", "   0.0   0.0   1e12   0.0   100.0   0.0\n"), 0, kCompleted},

    // Shell-model cache of the example (57 elements, then 3 connectors, on 31 nodes): a cache
    // with a value out of its range is not matching, and the model is processed afresh.
    {"cache pair class out of range", Target::Written, ".3DS", put(kCacheElement1 + 59, std::int32_t{3}), 0,
     SHELL_PROCESSING_LINES},
    {"cache connector with a third node", Target::Written, ".3DS", put(kCacheElement1 + 76 * 57 + 13, std::int32_t{7}),
     0, SHELL_PROCESSING_LINES},
    {"cache thickness not finite", Target::Written, ".3DS", put(kCacheElement1 + 76 * 4 + 26, std::nan("")), 0,
     SHELL_PROCESSING_LINES},
    {"cache thickness not positive", Target::Written, ".3DS", put(kCacheElement1 + 76 * 4 + 26, 0.0), 0,
     SHELL_PROCESSING_LINES},
    {"cache thickness factor not positive", Target::Written, ".3DS", put(std::size_t{28}, 0.0), 0,
     SHELL_PROCESSING_LINES},
    // A wall of 10 m in a part of 4 cm.
    {"cache thickness beyond the model", Target::Written, ".3DS", put(kCacheElement1 + 76 * 4 + 26, 1000.0), 0,
     SHELL_PROCESSING_LINES},
    // Model-processing output whose records 2 and 3 trade numbers, beside a cache that is
    // refused: modelprep runs again and writes the records in their places.
    {"model-processing records out of place", Target::Written, ".TKS",
     [](const std::string& tks) {
       return replaced(replaced(replaced(tks, "\n2   ", "\nX   "), "\n3   ", "\n2   "), "\nX   ", "\n3   ");
     },
     0, SHELL_PROCESSING_LINES, "", {{Target::Written, ".3DS", [](const std::string&) { return std::string(); }}},
     ".TKS", "\n2   18   0.200000\n3   19   0.200000\n"},

    // Part geometry and boundary conditions: header counts bounded by the records before
    // anything is sized, records with a number that is not finite or beyond the int range
    // coded as not continuous, factors checked in the shell build.
    {"geometry header beyond its records", Target::Job, ".PG2",
     replace("    57     31  1.000000", "1000000 1000000  1.000000"), 1,
     "\n !! Error D4007 !!  Total elm. of Part number inconsistent \n"
     "\n !! Error D4009 !!  Total node number of Part inconsistent \n"},
    {"geometry element node beyond the int range", Target::Job, ".PG2",
     replace("      2      1      7      6", "      2      1      7      4294967302"), 1,
     "\n !! Error D4006 !!  Elm. #     2 of Part not continuous\n"},
    {"geometry nan thickness", Target::Job, ".PG2",
     replace("      2      1      7      6  0.200000", "      2      1      7      6  nan"), 1,
     "\n !! Error D4006 !!  Elm. #     2 of Part not continuous\n"},
    {"geometry infinite coordinate", Target::Job, ".PG2",
     replace("     31    2.000000    1.000000    1.200000", "     31    2.000000    inf    1.200000"), 1,
     "\n !! Error D4009 !!  Total node number of Part inconsistent \n"},
    {"geometry nan factor", Target::Job, ".PG2",
     replace("    57     31  1.000000  1.000000", "    57     31  1.000000  nan"), 1,
     "\n !! Error !!  The header of the part geometry file cannot be read\n"},
    {"geometry wall thicker than the part", Target::Job, ".PG2",
     replace("      2      1      7      6  0.200000", "      2      1      7      6  1000.0"), 1,
     "\n !! Error !!  Elm. #     2 of Part is 1.000e+003 cm thick, more than the part's largest extent "},
    {"geometry coordinate factor 0", Target::Job, ".PG2",
     replace("    57     31  1.000000  1.000000", "    57     31  1.000000  0.000000"), 1,
     "\n !! Error D4005 !!  Node coordinate factor of Part must be above 0 .\n"},
    {"geometry thickness factor 0", Target::Job, ".PG2",
     replace("    57     31  1.000000  1.000000", "    57     31  0.000000  1.000000"), 1,
     "\n !! Error D4004 !!  Elm. thickness factor of Part must be above 0 .\n"},
    {"boundary nan window", Target::Job, ".BC2", replace("   0.0   0.0   100.0", "   0.0   0.0   nan"), 1,
     "\n !! Error !!  Gate record 1 of the boundary condition file '<base>.BC2' cannot be read\n"},
    {"boundary monitor node beyond the int range", Target::Job, ".BC2", replace("2\n31\n1\n", "2\n31\n4294967297\n"),
     1, "\n !! Error !!  The gate flow-rate nodes of the boundary condition file '<base>.BC2' cannot be read\n"},
};

// What a run of a row ends with: its exit status and a text the console must show.
struct Outcome {
  int status;
  std::string console;
};

// A fault of the flow stages, run through both programs. In the extension and the texts "<d>"
// stands for the digit of the program's own files (2 in the shell build, 1 in the surface
// build); a row whose job file differs between the two models gives the surface job its own
// edit.
struct FlowRow {
  const char* name;
  Target target;
  const char* extension;
  Edit edit;
  Outcome shell;
  Outcome surface;
  Edit surfaceEdit = nullptr;
};

// The part with a second part beside it that no gate reaches, a metre away: a closed box
// 1 x 1 x 0.2 cm of the example's wall beside the shell model, a plate 1 x 1 cm beside the
// surface model.
std::string shellWithFarPart(const std::string&) {
  examplejob::ShellShape shape = examplejob::exampleShape();
  examplejob::ShellShape box = examplejob::thinBox(1.0, 1.0, 0.2, 1, 1, 1);
  for (examplejob::ShapeElement& e : box.elements) e.thickness = 0.2;
  examplejob::appendShape(shape, box, {100.0, 0.0, 0.0});
  return examplejob::geometryFileText(shape, {.correction = 1.0});
}
std::string surfaceWithFarPart(const std::string&) {
  examplejob::ShellShape shape = examplejob::surfaceShape();
  examplejob::appendShape(shape, examplejob::midPlanePlate(1.0, 1.0, 1, 1, 0.2), {100.0, 0.0, 0.0});
  return examplejob::geometryFileText(shape, {.correction = 1.0});
}

const std::string kCrossWlf = " Viscosity             = 7 3.49e12 373.15 0 28.36";

// A negative specific volume is refused when the material file is read.
const std::string kNegativeVolume =
    "\n !! Error !!  Line 12 of [First_Kind] in the material file: the melt specific volume b1m -9.70e-001 is not "
    "positive\n";

const FlowRow kFlowRows[] = {
    // Values that pass the reading but reach the flow stages. A speed of 0 gives no flow to
    // fill with, a negative speed or pressure is out of its range, a pressure-controlled fill
    // needs a gate pressure; a packing pressure of 0 is a fill left to itself and runs on.
    {"flow zero ram speed", Target::Job, ".PRC", replace("V 100 100 100", "V 0 0 0"),
     {1, "\n !! Error !!  The ram-speed profile gives no flow at 0.0 % of the filling\n"},
     {1, "\n !! Error !!  The ram-speed profile gives no flow at 0.0 % of the filling\n"}},
    // Profile points out of their range: both builds' data checks refuse them.
    {"flow negative ram speed", Target::Job, ".PRC", replace("V 100 100 100", "V 100 -50 100"),
     {1, "\n !! Error D2011 !!  Range of seq. profile for ram-speed control error(must be betw. 0. to 100.)\n"},
     {1, "\n !! Error D2011 !!  Range of seq. profile for ram-speed control error(must be betw. 0. to 100.)\n"}},
    {"flow negative packing pressure", Target::Job, ".PRC", replace("P 80 80", "P 80 -80"),
     {1, "\n !! Error D2016 !!  Range of seq. profile for pres. control error(must be betw. 0. to 100.)\n"},
     {1, "\n !! Error D2016 !!  Range of seq. profile for pres. control error(must be betw. 0. to 100.)\n"}},
    {"flow zero packing pressure", Target::Job, ".PRC", replace("P 80 80", "P 0 0"), {0, kCompleted}, {0, kCompleted}},
    {"flow pressure control at zero gate pressure", Target::Job, ".PRC",
     [](const std::string& prc) {
       return replaced(replaced(replaced(prc, "= 31004  unit = 3  value = 100", "= 31004  unit = 3  value = 0"),
                                "= 31006  unit = 5  value = 99", "= 31006  unit = 5  value = 0"),
                       "= 50001\n1\n", "= 50001\n0\n");
     },
     {1, ""}, {1, ""}},
    // A melt that does not resist flow leaves no pressure equation to solve.
    {"flow zero viscosity", Target::Job, ".MAL", replace(" Viscosity             = 7 3.49e12", " Viscosity = 7 0"),
     {1, "\n !! Error !!  The pressure equation cannot be solved (solver code 3"},
     {1, "\n !! Error !!  The pressure equation cannot be solved (solver code 3"}},
    // A Cross-WLF melt whose zero-shear viscosity underflows to 0 at the melt temperature
    // (exp(-1e4 x 130 / 181.6)), or overflows to infinity there, while the colder mould side
    // keeps a finite one.
    {"flow viscosity 0 at the melt temperature", Target::Job, ".MAL",
     replace(kCrossWlf, " Viscosity             = 7 3.49e12 373.15 0 1e4"),
     {1, "\n !! Error !!  The pressure equation cannot be solved (solver code 3"},
     {1, "\n !! Error !!  The pressure equation cannot be solved (solver code 3"}},
    {"flow viscosity infinite at the melt temperature", Target::Job, ".MAL",
     replace(kCrossWlf, " Viscosity             = 7 3.49e12 373.15 0 -1e4"),
     {1, "\n !! Error !!  The pressure equation cannot be solved (solver code 3"},
     {1, "\n !! Error !!  The pressure equation cannot be solved (solver code 3"}},
    {"flow density not positive", Target::Job, ".MAL", replace(kPvt, replaced(kPvt, "13 0.9700", "13 -0.9700")),
     {1, kNegativeVolume}, {1, kNegativeVolume}},
    // Walls far thinner than a layer freeze at once: the fill ends as a short shot.
    {"flow wall thinner than a layer", Target::Job, ".PG<d>",
     [](std::string pg) {
       for (size_t at; (at = pg.find("0.200000")) != std::string::npos;) pg.replace(at, 8, "0.000010");
       return pg;
     },
     {1, " The flow rate is less than 0.050000 of initial flow rate.\n"},
     {1, " The flow rate is less than 0.050000 of initial flow rate.\n"}},
    // A part that no gate reaches: the surface build's mesh check finds its nodes connected
    // to no gate; the shell build, which runs no mesh check, fills what it can reach and stops
    // when no melt front is left.
    {"flow part no gate reaches", Target::Job, ".PG<d>", shellWithFarPart,
     {1, "\n !! Error !!  No melt front is left while 8 nodes are unfilled: part of the model is not connected to an "
         "inlet gate\n"},
     {1, "\n !! error D4013 !!  Node #    17 is an isolated node\n"}, surfaceWithFarPart},
    // A part a thousand billion billion kilometres large: the shell build's flow fills none of
    // it in the precision of the filled fraction and is stopped; in the surface build, whose
    // coordinates the edit leaves, the walls are thicker than the part.
    {"flow part too large to fill", Target::Job, ".PG<d>",
     [](std::string pg) {
       for (size_t at; (at = pg.find("0.200000")) != std::string::npos;) pg.replace(at, 8, "1e30");
       return pg;
     },
     {1, "\n !! Error !!  The fill makes no progress: 100 steps without advance at 0.0000 % filled and "},
     {1, "\n !! Error !!  Elm. #     1 of Part is 1.000e+030 cm thick, more than the part's largest extent "}},
    // Finite input whose results are not: a cooling time beyond the single-precision range
    // of the result files, a melt temperature whose node values overflow.
    {"flow specific heat of 1e300", Target::Job, ".MAL",
     replace(" Specific heat         = 1 2.1e7", " Specific heat = 1 2.1e300"),
     {1, "\n !! Error !!  The cooling time of element 1 is beyond the single-precision range of the result files"},
     {1, "\n !! Error !!  The cooling time of element 1 is beyond the single-precision range of the result files"}},
    {"flow melt temperature of 1e300", Target::Job, ".PRC",
     replace("= 31002  unit = 2  value = 230", "= 31002  unit = 2  value = 1e300"),
     {1, " would hold a number that is not finite: value "}, {1, " would hold a number that is not finite: value "}},
    // A folder in the place of a result file: written in the first step, and at the end.
    {"result file in the way", Target::Folder, ".FR<d>", nullptr,
     {1, "\n !! Error !!  Result file '<base>.FR<d>' cannot be written\n"},
     {1, "\n !! Error !!  Result file '<base>.FR<d>' cannot be written\n"}},
    {"packing result file in the way", Target::Folder, ".PR<d>", nullptr,
     {1, "\n !! Error !!  Result file '<base>.PR<d>' cannot be written\n"},
     {1, "\n !! Error !!  Result file '<base>.PR<d>' cannot be written\n"}},
    // A full disk under a result file written at every snapshot, under the node histories
    // sampled from the first step on, under the report and under the log-message file: the
    // failed write is seen, and the console says it (the report cannot tell of itself). The
    // files rewritten whole are written beside their place (".part") and renamed: the full
    // disk is met there.
    {"full disk under the filling results", Target::FullDisk, ".FR<d>.part", nullptr,
     {1, "\n !! Error !!  Result file '<base>.FR<d>' cannot be written\n"},
     {1, "\n !! Error !!  Result file '<base>.FR<d>' cannot be written\n"}},
    {"full disk under the node histories", Target::FullDisk, ".PX<d>.part", nullptr,
     {1, "\n !! Error !!  Result file '<base>.PX<d>' cannot be written\n"},
     {1, "\n !! Error !!  Result file '<base>.PX<d>' cannot be written\n"}},
    {"full disk under the report", Target::FullDisk, ".KD<d>", nullptr,
     {1, "Fatal error in vCloseMessageFile\nCouldn't write message file '<base>.KD<d>'.\n"},
     {1, "Fatal error in vCloseMessageFile\nCouldn't write message file '<base>.KD<d>'.\n"}},
    {"full disk under the log-message file", Target::FullDisk, ".KLG<d>", nullptr,
     {1, "Fatal error in vCloseLogMessageFile\nCouldn't write message file '<base>.KLG<d>'.\n"},
     {1, "Fatal error in vCloseLogMessageFile\nCouldn't write message file '<base>.KLG<d>'.\n"}},
    // The job folder removed at the end of the fill, by the weld-line program that the run
    // starts there (its second word is the part-geometry path): the next message of the run
    // finds no file to write. The filling results, written before the weld-line program
    // starts, replaced by a folder there: the finished run misses them.
    {"job folder removed in the middle of the run", Target::WeldLineProgram, "",
     [](const std::string&) { return std::string("#!/bin/sh\nrm -rf \"${1%/*}\"\n"); },
     {1, "Fatal error in vOpenLogMessageFile\nCouldn't open added message file for writing.\n"},
     {1, "Fatal error in vOpenLogMessageFile\nCouldn't open added message file for writing.\n"}},
    {"filling results replaced in the middle of the run", Target::WeldLineProgram, "",
     [](const std::string&) {
       return std::string("#!/bin/sh\nrm \"${1%.*}.FR<d>\"\nmkdir \"${1%.*}.FR<d>\"\n");
     },
     {1, "\n !! Error !!  Result file '<base>.FR<d>' has been removed before the end of the run\n"},
     {1, "\n !! Error !!  Result file '<base>.FR<d>' has been removed before the end of the run\n"}},
};

// `text` with every "<d>" replaced by the digit of the program's files.
std::string withDigit(std::string text, FillProgram program) {
  const char* digit = program == FillProgram::Shell ? "2" : "1";
  for (size_t at; (at = text.find("<d>")) != std::string::npos;) text.replace(at, 3, digit);
  return text;
}

// The checks of every row: no signal, the status, the console text, no completion banner on a
// failure, no sanitizer report; a completed run has its result files (a thermoset run writes
// no flow-results file) and no "nan" or "inf" in any text file of the job folder.
void vExpectOutcome(const std::string& name, const JobFixture& job, const testsupport::ProgramResult& r,
                    const Outcome& expected) {
  EXPECT_EQ(r.signal, 0) << name << "\n" << r.out;
  EXPECT_EQ(r.exitStatus, expected.status) << name << "\n" << r.out;
  EXPECT_NE(r.out.find(withBase(expected.console, job.base)), std::string::npos) << name << "\n" << r.out;
  if (expected.status != 0) EXPECT_EQ(r.out.find(kCompleted), std::string::npos) << name;
  EXPECT_EQ(r.out.find("runtime error"), std::string::npos) << name << "\n" << r.out;
  EXPECT_EQ(r.out.find("Sanitizer"), std::string::npos) << name << "\n" << r.out;
  if (expected.status == 0) {
    const bool thermoset = job.read(".MAL") == examplejob::thermosetMaterialDataText();
    for (const char* ext : {".FR<d>", ".PR<d>", ".FT<d>"}) {
      const std::string file = withDigit(ext, job.program);
      if (thermoset && file.rfind(".FT", 0) == 0) continue;
      EXPECT_TRUE(testsupport::fileExists(job.path(file))) << name << " " << file;
    }
    for (const auto& entry : std::filesystem::directory_iterator(job.dir.file("job"))) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || ext == ".3DS" || ext.rfind(".FFB", 0) == 0) continue;  // binary files
      EXPECT_FALSE(bHoldsNonFinite(testsupport::readFile(entry.path().string()))) << name << " " << entry.path();
    }
  }
}

void vRunFlowRows(FillProgram program) {
  for (const FlowRow& row : kFlowRows) {
    JobFixture job(program);
    const bool surface = program == FillProgram::Surface;
    const Edit& given = surface && row.surfaceEdit ? row.surfaceEdit : row.edit;
    // A script's file names carry the program's digit too.
    const Edit edit = row.target != Target::WeldLineProgram
                          ? given
                          : Edit([=](const std::string& text) { return withDigit(given(text), program); });
    vApply(job, {row.target, withDigit(row.extension, program), edit});
    const auto r = job.run();
    const Outcome& expected = surface ? row.surface : row.shell;
    vExpectOutcome(row.name, job, r, {expected.status, withDigit(expected.console, program)});
  }
}

TEST(InputSweep, EveryFaultEndsWithItsMessage) {
  for (const SweepRow& row : kRows) {
    JobFixture job;
    vApply(job, {row.target, row.extension, row.edit});
    for (const FileEdit& other : row.others) vApply(job, other);
    const auto r = job.run();
    vExpectOutcome(row.name, job, r, {row.status, row.console});
    if (!row.report.empty()) {
      EXPECT_NE(job.read(".KD2").find(row.report), std::string::npos) << row.name;
    }
    if (row.afterFile) EXPECT_NE(job.read(row.afterFile).find(row.afterText), std::string::npos) << row.name;
  }
}

TEST(InputSweep, FlowStageFaultsOfTheShellBuild) { vRunFlowRows(FillProgram::Shell); }

TEST(InputSweep, FlowStageFaultsOfTheSurfaceBuild) { vRunFlowRows(FillProgram::Surface); }

}  // namespace
