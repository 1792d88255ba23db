#include "example_job.h"

#include "chain_job.h"

#include "format.h"
#include "pipe_section.h"
#include "shell_shapes.h"
#include "wall_temperature_file.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace examplejob {

namespace {

void writeText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out << text;
}

// A stand-in program goes where the solvers start it from, under the program file name they
// use: `built` of the tools build folder becomes installDir + `installed`.
void copyStandIn(const std::string& installDir, const std::string& toolsBinaryDir, const char* built,
                 const char* installed) {
  namespace fs = std::filesystem;
  const fs::path program = fs::path(toolsBinaryDir) / built;
  if (!fs::exists(program)) return;
  const fs::path target = fs::path(installDir) / installed;
  fs::create_directories(target.parent_path());
  fs::copy_file(program, target, fs::copy_options::overwrite_existing);
}

// ASCII text as UTF-16LE with a byte-order mark, as the label table is stored.
std::string utf16le(const std::string& ascii) {
  std::string out("\xFF\xFE", 2);
  for (char c : ascii) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

// Label table: "code unit text" per line after the section line. The compute-data items are
// read by position and carry the codes 30001..30022; the process conditions are read by
// code; the warpage sections, read by position, carry 32001..32002 (process) and
// 32101..32110 (computing); codes above 50000 head the profile blocks and copy their comment
// block.
const char kLabelTable[] =
    "Label texts of the settings files\n"
    "[Language= ENGLISH]\n"
    "30001 0 QuickFill mode\n"
    "30002 0 Sparse linear solver\n"
    "30003 0 Pressure tolerance\n"
    "30004 2 Temperature tolerance\n"
    "30005 0 Pressure relaxation factor\n"
    "30006 0 Temperature relaxation factor\n"
    "30007 0 Max. iterations per step\n"
    "30008 0 Full gapwise layers\n"
    "30009 0 Short-shot flow rate fraction\n"
    "30010 0 Reserved setting 10\n"
    "30011 0 Reserved setting 11\n"
    "30012 0 Reserved setting 12\n"
    "30013 0 Reserved setting 13\n"
    "30014 0 Reserved setting 14\n"
    "30015 0 Reserved setting 15\n"
    "30016 0 Reserved setting 16\n"
    "30017 0 Reserved setting 17\n"
    "30018 0 Reserved setting 18\n"
    "30019 0 Reserved setting 19\n"
    "30020 0 Reserved setting 20\n"
    "30021 0 Reserved setting 21\n"
    "30022 0 Node-history sampling factor\n"
    "31001 1 Filling time\n"
    "31002 2 Melt temperature\n"
    "31003 2 Mould temperature\n"
    "31004 3 Max. injection pressure\n"
    "31005 4 Max. flow rate\n"
    "31006 5 Flow/pressure switch-over\n"
    "31007 0 Packing stage\n"
    "31008 1 Holding time\n"
    "31009 1 Total packing time\n"
    "31010 0 Residual stress\n"
    "31011 0 Fibre-filled material\n"
    "31012 0 Fibre fraction by weight\n"
    "31013 5 Fibre fraction\n"
    "31014 0 Two-material injection\n"
    "31015 2 Melt temperature of the core material\n"
    "31016 0 Thermoset end criterion\n"
    "31017 5 Target conversion\n"
    "31018 0 Reserved condition 18\n"
    "31019 0 Gate sequence mode\n"
    "31020 0 Reserved condition 20\n"
    "31021 0 Reserved condition 21\n"
    "31022 0 Reserved condition 22\n"
    "31023 0 Reserved condition 23\n"
    "31024 0 Reserved condition 24\n"
    "32001 2 Warpage reference temperature\n"
    "32002 0 Warpage analysis option\n"
    "32101 0 Warpage model option\n"
    "32102 0 Warpage solver mode\n"
    "32103 0 Warpage reserved setting 3\n"
    "32104 0 Warpage reserved setting 4\n"
    "32105 0 Fixed node 1\n"
    "32106 0 Fixed node 2\n"
    "32107 0 Fixed node 3\n"
    "32108 0 Warpage reserved setting 8\n"
    "32109 0 Warpage reserved setting 9\n"
    "32110 0 Linear-solver cycle limit\n"
    "33001 2 Melt temperature\n"
    "33002 2 Coolant temperature\n"
    "33003 2 Ambient temperature\n"
    "33004 1 Filling time\n"
    "33005 4 Coolant flow rate\n"
    "33006 0 Eject-temperature control\n"
    "33007 2 Eject temperature\n"
    "33008 1 Cooling time\n"
    "34001 0 Grid points through the thickness\n"
    "34002 0 Mould/melt relaxation factor\n"
    "34003 0 Max. mould/melt iterations\n"
    "34004 0 Mould/melt tolerance\n"
    "34005 0 Gauss-Seidel relaxation factor\n"
    "34006 0 Max. mould solver iterations\n"
    "34007 0 Mould solver tolerance\n"
    "34008 0 Gauss points on line elements\n"
    "34009 0 Quadrature points on triangles\n"
    "34010 0 Mould solver (1: BiCGSTAB)\n"
    "50001 0 Ram-speed profile\n"
    "/* stroke (%) and ram speed (%) */\n"
    "50002 0 Packing pressure profile\n"
    "/* time (%) and pressure (%) */\n";

// Unit table: the unit text starts at column 8 and ends before its third blank.
const char kUnitTable[] =
    "Units of the settings files\n"
    "[Unit= Metrics]\n"
    "1       sec   \n"
    "2       oC   \n"
    "3       MPa   \n"
    "4       cm3/sec   \n"
    "5       %   \n";

// Replaces the value of the settings line of `item` ("= <code>").
void setItemValue(std::string& text, const std::string& item, const std::string& value) {
  const size_t at = text.find(item);
  if (at == std::string::npos) throw std::runtime_error("no settings line " + item);
  const size_t start = text.find("value = ", at) + 8, end = text.find('\n', start);
  text.replace(start, end - start, value);
}

}  // namespace

std::string computeDataText() {
  return "[Fhld_ComputeData]\n"
         " Filling computing parameters\n"
         " ----------------------------\n"
         " QuickFill mode           = 30001  unit = 0  value = 0\n"
         " Sparse linear solver     = 30002  unit = 0  value = 1\n"
         " Pressure tolerance       = 30003  unit = 0  value = 0.005\n"
         " Temperature tolerance    = 30004  unit = 2  value = 0.1\n"
         " Pressure relaxation      = 30005  unit = 0  value = 1.0\n"
         " Temperature relaxation   = 30006  unit = 0  value = 1.0\n"
         " Max. iterations          = 30007  unit = 0  value = 50\n"
         " Gapwise layers           = 30008  unit = 0  value = 20\n"
         " Short-shot flow fraction = 30009  unit = 0  value = 0.05\n"
         " Reserved 10              = 30010  unit = 0  value = 0\n"
         " Reserved 11              = 30011  unit = 0  value = 0\n"
         " Reserved 12              = 30012  unit = 0  value = 0\n"
         " Reserved 13              = 30013  unit = 0  value = 0\n"
         " Reserved 14              = 30014  unit = 0  value = 0\n"
         " Reserved 15              = 30015  unit = 0  value = 0\n"
         " Reserved 16              = 30016  unit = 0  value = 0\n"
         " Reserved 17              = 30017  unit = 0  value = 0\n"
         " Reserved 18              = 30018  unit = 0  value = 0\n"
         " Reserved 19              = 30019  unit = 0  value = 0\n"
         " Reserved 20              = 30020  unit = 0  value = 0\n"
         " Reserved 21              = 30021  unit = 0  value = 0\n"
         " History sampling         = 30022  unit = 0  value = 1\n" +
         warpComputeDataText() + coolComputeDataText();
}

// The warpage computing parameters, read by position: the solve runs (mode 1), the program
// chooses the three fixed nodes (0), the linear solver gets 3000 cycles.
std::string warpComputeDataText() {
  return "[Warp_ComputeData]\n"
         " Warpage computing parameters\n"
         " ----------------------------\n"
         " Model option             = 32101  unit = 0  value = 0\n"
         " Solver mode              = 32102  unit = 0  value = 1\n"
         " Reserved 3               = 32103  unit = 0  value = 0\n"
         " Reserved 4               = 32104  unit = 0  value = 0\n"
         " Fixed node 1             = 32105  unit = 0  value = 0\n"
         " Fixed node 2             = 32106  unit = 0  value = 0\n"
         " Fixed node 3             = 32107  unit = 0  value = 0\n"
         " Reserved 8               = 32108  unit = 0  value = 0\n"
         " Reserved 9               = 32109  unit = 0  value = 0\n"
         " Solver cycle limit       = 32110  unit = 0  value = 3000\n";
}

// The warpage process conditions: the part cools to 25 °C.
std::string warpProcessDataText() {
  return "[Warp_ProcessData]\n"
         " Warpage reference temp.   = 32001  unit = 2  value = 25\n"
         " Warpage analysis option   = 32002  unit = 0  value = 0\n";
}

// The cooling solver's computing parameters: 21 points through the wall, boundary elements
// on the 4-point rules (13 points on triangles on request), BiCGSTAB on the mould system.
std::string coolComputeDataText() {
  return "[Cool_ComputeData]\n"
         " Cooling computing parameters\n"
         " ----------------------------\n"
         " Grid points              = 34001  unit = 0  value = 21\n"
         " Mould/melt relaxation    = 34002  unit = 0  value = 1.0\n"
         " Max. mould/melt iter.    = 34003  unit = 0  value = 20\n"
         " Mould/melt tolerance     = 34004  unit = 0  value = 0.01\n"
         " Gauss-Seidel relaxation  = 34005  unit = 0  value = 1.0\n"
         " Max. solver iterations   = 34006  unit = 0  value = 200\n"
         " Solver tolerance         = 34007  unit = 0  value = 0.0001\n"
         " Line Gauss points        = 34008  unit = 0  value = 4\n"
         " Triangle points          = 34009  unit = 0  value = 4\n"
         " Mould solver             = 34010  unit = 0  value = 1\n";
}

// The cooling section of the process conditions: melt 230 °C, water at 25 °C and 100 cm³/s,
// a room at 25 °C; the cooling time follows from the ABS's eject temperature of 90 °C.
std::string coolProcessDataText() {
  return "[Cool_ProcessData]\n"
         " Melt temperature          = 33001  unit = 2  value = 230\n"
         " Coolant temperature       = 33002  unit = 2  value = 25\n"
         " Ambient temperature       = 33003  unit = 2  value = 25\n"
         " Filling time              = 33004  unit = 1  value = 1.0\n"
         " Coolant flow rate         = 33005  unit = 4  value = 100\n"
         " Eject-temperature control = 33006  unit = 0  value = 1\n"
         " Eject temperature         = 33007  unit = 2  value = 90\n"
         " Cooling time              = 33008  unit = 1  value = 10\n";
}

std::string processDataText() {
  return "[Fhld_ProcessData]\n"
         " Filling time              = 31001  unit = 1  value = 1.0\n"
         " Melt temperature          = 31002  unit = 2  value = 230\n"
         " Mould temperature         = 31003  unit = 2  value = 50\n"
         " Max. injection pressure   = 31004  unit = 3  value = 100\n"
         " Max. flow rate            = 31005  unit = 4  value = 100\n"
         " F/P switch-over           = 31006  unit = 5  value = 99\n"
         " Packing stage             = 31007  unit = 0  value = 1\n"
         " Holding time              = 31008  unit = 1  value = 1\n"
         " Total packing time        = 31009  unit = 1  value = 2\n"
         " Residual stress           = 31010  unit = 0  value = 1\n"
         " Fibre filled              = 31011  unit = 0  value = 0\n"
         " Fibre fraction basis      = 31012  unit = 0  value = 1\n"
         " Fibre fraction            = 31013  unit = 5  value = 0\n"
         " Two-material injection    = 31014  unit = 0  value = 0\n"
         " Core melt temperature     = 31015  unit = 2  value = 230\n"
         " Thermoset end criterion   = 31016  unit = 0  value = 1\n"
         " Target conversion         = 31017  unit = 5  value = 90\n"
         " Reserved 18               = 31018  unit = 0  value = 0\n"
         " Gate sequence mode        = 31019  unit = 0  value = 0\n"
         " Reserved 20               = 31020  unit = 0  value = 0\n"
         " Reserved 21               = 31021  unit = 0  value = 0\n"
         " Reserved 22               = 31022  unit = 0  value = 0\n"
         " Reserved 23               = 31023  unit = 0  value = 0\n"
         " Reserved 24               = 31024  unit = 0  value = 0\n"
         " Ram-speed profile         = 50001\n"
         "1\n"
         "N 3\n"
         "S 0 50 100\n"
         "V 100 100 100\n"
         " Packing pressure profile  = 50002\n"
         "1 100\n"
         "N 2\n"
         "T 0 100\n"
         "P 80 80\n" +
         warpProcessDataText() + coolProcessDataText() + sPipeSectionText(pipeSpecs());
}

// Two water circuits (25 °C; cp 4.18e7 erg/(g K), k 6.0e4 erg/(s cm K), rho 1 g/cm³,
// mu 0.01 g/(cm s)): pipe 1 is fed 100 cm³/s, pipe 2 an inlet pressure of 0.05 MPa.
std::vector<PipeSpec> pipeSpecs() {
  return {{1, 1, 6, 0, 100.0, 25.0, 4.18e7, 6.0e4, 1.0, 0.01},
          {2, 9, 13, 1, 0.05, 25.0, 4.18e7, 6.0e4, 1.0, 0.01}};
}

// The cooling channels of the example job, bore 0.6 cm. Pipe 1 runs 1 cm below the part from
// node 1 to node 6 and splits at node 2 into two branches that meet again at node 5; a baffle
// hangs from the upper branch at node 3 and a bubbler (no inner tube ratio given) from the
// lower one at node 4. Pipe 2 runs 2 cm above the part from node 9 to node 13; its middle
// length, 10 -> 11, is a neutral element (a hose outside the mould). 12 elements, 13 nodes.
ChannelGeometry channelGeometry() {
  ChannelGeometry g;
  g.title = "Example cooling channels: two circuits with a branch, a baffle and a bubbler";
  g.nodes = {{1, -6, 1, -1, 0},  {2, -1, 1, -1, 0}, {3, 2, 3, -1, 0},  {4, 2, -1, -1, 0}, {5, 5, 1, -1, 0},
             {6, 10, 1, -1, 0},  {7, 2, 3, -3, 0},  {8, 2, -1, -3, 0}, {9, -6, 1, 2, 0},  {10, -1, 1, 2, 0},
             {11, 5, 1, 2, 0},   {12, 10, 1, 2, 0}, {13, 15, 1, 2, 0}};
  const double bore = 0.6;
  g.elements = {{1, 1, 2, 0, bore, kChannelType, 0, 0},       {2, 2, 3, 0, bore, kChannelType, 0, 0},
                {3, 3, 5, 0, bore, kChannelType, 0, 0},       {4, 2, 4, 0, bore, kChannelType, 0, 0},
                {5, 4, 5, 0, bore, kChannelType, 0, 0},       {6, 5, 6, 0, bore, kChannelType, 0, 0},
                {7, 3, 7, 0, bore, kBaffleType, 0, 0},        {8, 4, 8, 0, bore, kBubblerType, 0, 0},
                {9, 9, 10, 0, bore, kChannelType, 0, 0},      {10, 10, 11, 0, bore, kNeutralChannelType, 0, 0},
                {11, 11, 12, 0, bore, kChannelType, 0, 0},    {12, 12, 13, 0, bore, kChannelType, 0, 0}};
  return g;
}

std::string channelGeometryText() { return sChannelGeometryText(channelGeometry()); }

// An ABS grade: Cross-WLF viscosity (model 7: D1 P, T* K, unused, A1, A2 K, tau* dyn/cm², n)
// and a two-domain Tait PVT (model 13: cm³/g, cm³/(g K), dyn/cm², 1/K per domain, then
// b5 K, b6 K/(dyn/cm²) and no transition terms, as for an amorphous polymer).
std::string materialDataText() {
  return " Example material: ABS, general-purpose injection grade\n"
         "[First_Kind]\n"
         " Data present          = 1\n"
         " Grade                 = 0\n"
         " Trade name            = Example ABS 100\n"
         " Supplier              = Example Polymers\n"
         " Melt density          = 0.95\n"
         " Solid density         = 1.05\n"
         " Ejection temperature  = 90\n"
         " Transition temp.      = 1 105\n"
         " Specific heat         = 1 2.1e7\n"
         " Conductivity          = 1 1.8e4\n"
         " Viscosity             = 7 3.49e12 373.15 0 28.36 51.6 3.8e5 0.2881\n"
         " PVT                   = 13 0.9700 5.8e-4 1.7e9 4.5e-3 0.9700 2.2e-4 2.3e9 3.0e-3 378.15 2.5e-8 0 0 0\n"
         " Relaxation moduli     = -1\n"
         "-1\n"
         " Expansion             = 1 8.5e-5\n"
         " Modulus               = 1 2.3e10\n"
         " Poisson ratio         = 1 0.38\n"
         " Cure                  = 0\n"
         " Item 19               = 0\n"
         " Item 20               = 0\n"
         " Filler                = 0\n"
         " Item 22               = 0\n"
         " Item 23               = 0\n"
         " Item 24               = 0\n" +
         mouldCoolantMaterialText();
}

// A P20 tool steel (cp erg/(g K), k erg/(s cm K), g/cm³) and water at 25 °C (viscosity
// g/(cm s)).
std::string mouldCoolantMaterialText() {
  return "[Mold_Material]\n"
         " Data present          = 1\n"
         " Grade                 = P20 tool steel\n"
         " Heat capacity         = 1 4.6e6\n"
         " Conductivity          = 1 2.9e6\n"
         " Density               = 1 7.8\n"
         "[Cool_Material]\n"
         " Data present          = 1\n"
         " Grade                 = Water\n"
         " Heat capacity         = 1 4.18e7\n"
         " Conductivity          = 1 6.0e4\n"
         " Density               = 1 1.0\n"
         " Viscosity             = 1 0.01\n";
}

// The thermoset job's process conditions: those of the example job with the melt at 90 °C,
// the mould at 175 °C and a fill of 2 s.
std::string thermosetProcessDataText() {
  std::string text = processDataText();
  setItemValue(text, "= 31001", "2.0");
  setItemValue(text, "= 31002", "90");
  setItemValue(text, "= 31003", "175");
  return text;
}

// The surface job fills and then packs: 0.5 s of holding within 1 s of packing.
std::string surfaceProcessDataText() {
  std::string text = processDataText();
  setItemValue(text, "= 31007", "1");
  setItemValue(text, "= 31008", "0.5");
  setItemValue(text, "= 31009", "1.0");
  return text;
}

// An epoxy moulding compound: reactive viscosity model 5 (D1 P, D2 K, gel conversion D3 and
// the exponents D4 + D5 X of D3 / (D3 - X)), constant density and thermal properties (erg/(g K),
// erg/(s cm K)), and cure model 6 (m, n, A1 1/s, A2 1/s, E1 K, E2 K): about 4 s to 90 %
// conversion at 175 °C. A thermoset section ends with its cure line.
std::string thermosetMaterialDataText() {
  return " Example material: epoxy moulding compound, fast-cure grade\n"
         "[First_Kind]\n"
         " Data present          = 1\n"
         " Grade                 = 0\n"
         " Trade name            = Example EMC 200\n"
         " Supplier              = Example Polymers\n"
         " Melt density          = 1.9\n"
         " Solid density         = 1.95\n"
         " Ejection temperature  = 170\n"
         " Transition temp.      = 1 150\n"
         " Specific heat         = 1 1.1e7\n"
         " Conductivity          = 1 7.0e4\n"
         " Viscosity             = 5 5e-5 6500 0.3 1.5 1.0\n"
         " PVT                   = 1 1.9\n"
         " Relaxation moduli     = -1\n"
         "-1\n"
         " Expansion             = 1 2.0e-5\n"
         " Modulus               = 1 2.0e11\n"
         " Poisson ratio         = 1 0.3\n"
         " Cure                  = 6 0.8 1.4 1e6 3e7 8000 7500\n";
}

// The part: a closed thin box 4 x 2 x 0.2 cm, its outer skin meshed in 56 triangles (top and
// bottom faces on a 4 x 2 grid of squares, one band of side walls; the top face and its nodes
// first), and a sprue of diameter 0.5 cm standing 1 cm above the middle of the top face, its
// top the last node. Every element line carries the thickness correction value 1.
namespace {

constexpr int kBoxRefinement = 2;  // 4 x 2 squares of 1 cm on each large face

}  // namespace

ShellShape exampleShape() { return chainShellShape(kBoxRefinement); }

int geometryElementCount() { return static_cast<int>(exampleShape().elements.size()); }

std::string geometryText() {
  return geometryFileText(exampleShape(), {.correction = 1.0,
                                           .title = "/* Example part: closed thin box 4 x 2 x 0.2 cm, shell model, "
                                                    "with a sprue */"});
}

// One inlet gate at the top of the sprue, open over the whole fill; the gate and node 1 (a
// corner of the top face, or of the plate) are gate-monitor nodes.
std::string boundaryTextFor(int inletNode) {
  return "[Gate_Info]\n" + strFormat(" %6d  %3d   0.0   0.0   100.0   0.0   100.0   0.0\n", inletNode, 2) +
         "[EOF]\n"
         "[Gate_Flow_Rate_Info]\n" +
         strFormat("%d\n%d\n%d\n", 2, inletNode, 1) + "[EOF]\n";
}

std::string boundaryText() { return boundaryTextFor(static_cast<int>(exampleShape().nodes.size())); }

// The example part's mid-plane: a plate of the box's top face at z = 0 with the same sprue
// (diameter 0.5 cm, 1 cm high) on its middle node; the sprue's top is the last node.
ShellShape surfaceShape() { return chainSurfaceShape(kBoxRefinement); }

std::string surfaceGeometryText() {
  return geometryFileText(surfaceShape(), {.correction = 1.0,
                                           .title = "/* Example part: plate 4 x 2 cm of wall 0.2 cm, surface model, "
                                                    "with a sprue */"});
}

std::string surfaceBoundaryText() { return boundaryTextFor(static_cast<int>(surfaceShape().nodes.size())); }

std::string wallTemperatureText(int elementCount, double celsius) {
  std::vector<WallTemperatureRecord> records;
  for (int e = 1; e <= elementCount; ++e) records.push_back({e, celsius, celsius});
  return sWallTemperatureText(records, WallTemperatureRow::OneValue);
}

std::string labelTableText() { return kLabelTable; }

void writeLabelTable(const std::string& installDir, const std::string& text) {
  writeText(installDir + "Standard/String.STD", utf16le(text));
}

void writeInstallTree(const std::string& installDir, const std::string& toolsBinaryDir) {
  writeLabelTable(installDir, kLabelTable);
  writeText(installDir + "Standard/Unit.STD", kUnitTable);
  writeText(installDir + "Standard/File.CPU", computeDataText());
  if (!toolsBinaryDir.empty()) {
    copyStandIn(installDir, toolsBinaryDir, "modelprep", "Software/R-Ivuru/modelprep/modelprep.exe");
    copyStandIn(installDir, toolsBinaryDir, "knitline", "Software/R-Ivuru/Weld/knitline.exe");
  }
}

namespace {

// The settings files shared by the jobs of both models.
void writeSettings(const std::string& basePath, const std::string& processText) {
  writeText(basePath + ".CPU", computeDataText());
  writeText(basePath + ".PRC", processText);
  writeText(basePath + ".MAL", materialDataText());
}

}  // namespace

void writeJob(const std::string& basePath) {
  writeSettings(basePath, processDataText());
  writeText(basePath + ".PG2", geometryText());
  writeText(basePath + ".BC2", boundaryText());
  writeText(basePath + ".CG2", channelGeometryText());
}

void writeSurfaceJob(const std::string& basePath) {
  writeSettings(basePath, surfaceProcessDataText());
  writeText(basePath + ".PG1", surfaceGeometryText());
  writeText(basePath + ".BC1", surfaceBoundaryText());
  // The cooling network of the shell job; its pipe results (".PI1") are a copy of the ".PI2"
  // the channel network solver writes for the same network.
  writeText(basePath + ".CG1", channelGeometryText());
}

void writeThermosetJob(const std::string& basePath) {
  writeJob(basePath);
  writeText(basePath + ".PRC", thermosetProcessDataText());
  writeText(basePath + ".MAL", thermosetMaterialDataText());
}

void writeBoxJob(const std::string& basePath, bool outward) {
  writeJob(basePath);
  ShellShape box = thinBox(10.0, 10.0, 0.2, 1, 1, 1, {.outward = outward});
  for (ShapeElement& e : box.elements) e.thickness = 0.1;
  writeText(basePath + ".PG2", geometryFileText(box));
  // One inlet (gate code 2) at corner 1, open over the whole filling.
  writeText(basePath + ".BC2", "[Gate_Info]\n     1  2  0.0  0.0  100.0  0.0  0.0  0.0\n[EOF]\n");
}

}  // namespace examplejob
