// Readers of the cooling settings: the process conditions, the material file and the compute
// data, each echoed into the report through the labelled reader.
#include <cmath>
#include <cstring>
#include <string>

#include "file_handle.h"
#include "input/working_files.h"
#include "labelled_input.h"
#include "material_kind_walker.h"
#include "number_parse.h"
#include "settings_frame.h"

namespace {

// Settings pass from four text files into m.process, m.material and m.compute, and a damaged or
// out-of-range entry prints a message and stops the run. The process reader must come first,
// because the material reader takes its two-material flag and its melt temperature, still in °C.
// The compute reader depends on neither. vPrepareProcessValues comes last: it shifts the stored
// temperatures to kelvin in place, so running it twice, or before the material reader, would add
// the offset twice to a value.
constexpr double kKelvinOffset = 273.15;
// A group of the mould and coolant sections holds a few values; more is a damaged file.
constexpr int kMaterialGroupCapacity = 15;

// Reaching the end of the file returns quietly. The callers read a labelled item next, and that
// read is what stops the run with a message.
void vSkipLines(FILE* file, int count) {
  char line[1024];
  for (int i = 0; i < count; ++i) {
    // A line longer than the buffer is one line still.
    do {
      // fgets takes at most 1023 characters here, so a line of 2500 characters needs three reads
      // (1023, 1023 and the rest) and still counts once.
      if (!std::fgets(line, sizeof line, file)) return;
    } while (std::strchr(line, '\n') == nullptr);
  }
}

// One labelled item; a file that ends before it stops the run.
double dReadItem(CoolModel& m, FILE* file, const std::string& path, int item, int items) {
  // The labelled reader leaves its result in m.labels.item, which the next item overwrites, so the
  // value is returned at once. item and items serve only the error text.
  if (iReadLabelledValue(m.files, m.labels, file, path) < 0) {
    vLogMessage(m.files, 1, "\n !! Error !!  File '%s' ends before item %d of %d\n", path.c_str(), item, items);
    vStopRun();
  }
  return m.labels.item.value;
}

// A value the analysis divides by must be a finite positive number.
void vRequirePositive(CoolModel& m, double value, const char* what) {
  // The test is written as a negation so that NaN, which fails every comparison, is refused too;
  // isfinite adds infinity to the refused values.
  if (!(std::isfinite(value) && value > 0.0)) {
    vLogMessage(m.files, 1, "\n !! Error !!  %s = %le must be a positive number\n", what, value);
    vStopRun();
  }
}

// A group of "[Mold_Material]" or "[Cool_Material]": count n and n reals; the last value is
// kept (a count of 0 keeps `field`), the rest of the line is skipped.
void vReadMaterialGroup(CoolModel& m, FILE* file, const char* section, int group, double& field) {
  vEchoInputText(m.files, file, 1);
  int count = 0;
  // The scan comes first in the chain, so count is compared only once it has been read. A count
  // from 0 to 15 passes; 16 stops the run.
  if (!bScanInt(file, count) || count < 0 || count > kMaterialGroupCapacity) {
    vLogMessage(m.files, 1, "\n !! Error !!  Group %d of %s cannot be read (count 0 ~ %d)\n", group, section,
                kMaterialGroupCapacity);
    vStopRun();
  }
  for (int i = 0; i < count; ++i) {
    // Each read goes into the same variable. A line "2 4.0 5.0" therefore leaves 5.0 in field.
    if (!bScanFiniteDouble(file, field)) {
      vLogMessage(m.files, 1, "\n !! Error !!  Group %d of %s cannot be read\n", group, section);
      vStopRun();
    }
  }
  // Whatever follows the counted values on the line is dropped here, so that the next group starts
  // on its own line.
  sRestOfLine(file);
  vLogMessage(m.files, -2, "  %d", count);
  for (int i = 0; i < count; ++i) vLogMessage(m.files, -2, "  %5.2le", field);
}

// "[Mold_Material]" (three groups) or "[Cool_Material]" (four): the section line, a flag line,
// a bold text line, then the groups.
void vReadMaterialSection(CoolModel& m, FILE* file, const char* section, double* fields[], int groups) {
  vFindSection(m.files, file, section, "the material file '" + m.names.materialPath + "'");
  vLogMessage(m.files, -2, "\n%s\n", section);
  vEchoInputText(m.files, file, 1);
  int flag = 0;
  // The flag is only echoed: neither the number of groups nor their reading depends on it.
  bScanInt(file, flag);
  sRestOfLine(file);
  vLogMessage(m.files, -2, "  %d", flag);
  vLogMessage(m.files, -2, "\n");
  vLogMessage(m.files, -2, "<b>\n");
  vEchoInputText(m.files, file, 1);
  vEchoInputText(m.files, file, -2);
  vLogMessage(m.files, -2, "</b>\n");
  for (int g = 1; g <= groups; ++g) {
    if (g > 1) vLogMessage(m.files, -2, "\n");
    // Groups are numbered from 1 for the messages while the pointer array starts at 0, so fields
    // must hold at least `groups` valid pointers in the order of the file.
    vReadMaterialGroup(m, file, section, g, *fields[g - 1]);
  }
  // Only the four-group section ends its last line here; after the three-group one the caller
  // writes the break.
  if (groups == 4) vLogMessage(m.files, -2, "\n");
}

}  // namespace

// The items are read strictly by position, so the order of the calls is the order of the lines in
// the file. Temperatures stay in °C in m.process until vPrepareProcessValues runs.
void vReadCoolProcessData(CoolModel& m) {
  MessageFiles& f = m.files;
  CoolProcessData& p = m.process;
  vLogMessage(f, 2, "<br>\n");
  vWriteInputHeading(f, "\n # Process condition information ......       \n");
  const std::string& path = m.names.processPath;
  FileHandle file(pOpenRequiredInput(f, m.platform, path,
                                     "\n !! Error D1004 !!  COOL process condition file 'filename.PRC' not found \n"));
  vOpenMessageFile(f, FileOpenKind::Added);
  if (m.variant.readsFillingSection) {
    vFindSection(f, file.get(), "[Fhld_ProcessData]", "the process condition file '" + path + "'");
    // The flag is the fourteenth line of its section: 13 lines are passed over unread, then one
    // labelled item is taken. Variants without this section keep the flag they already had.
    vSkipLines(file.get(), 13);
    p.twoMaterialFlag = iItemInteger(dReadItem(m, file.get(), path, 14, 14));
    vLogMessage(f, -2, "\n");
  }
  vFindSection(f, file.get(), "[Cool_ProcessData]", "the process condition file '" + path + "'");
  vLogMessage(f, -2, "\n\n");
  // Adds the converted temperature to the echoed line and ends that line; 230 °C gives 230 * 1.8 +
  // 32 = 446 oF. The stored value is not touched.
  auto fahrenheit = [&](double celsius) { vLogMessage(f, -2, " (%6.2le oF)\n", celsius * 1.8 + 32.0); };
  p.meltTemperature = dReadItem(m, file.get(), path, 1, 8);
  fahrenheit(p.meltTemperature);
  p.coolantTemperature = dReadItem(m, file.get(), path, 2, 8);
  fahrenheit(p.coolantTemperature);
  p.ambientTemperature = dReadItem(m, file.get(), path, 3, 8);
  fahrenheit(p.ambientTemperature);
  p.fillingTime = dReadItem(m, file.get(), path, 4, 8);
  vLogMessage(f, -2, "\n");
  p.processCoolantFlowRate = dReadItem(m, file.get(), path, 5, 8);
  // The ounces are for the report only; a flow rate of 100 prints as 3.38 and is stored as 100.
  vLogMessage(f, -2, " (%6.2le Ounces/sec)\n", p.processCoolantFlowRate * 0.033814);
  p.coolingControlMode = iItemInteger(dReadItem(m, file.get(), path, 6, 8));
  vLogMessage(f, -2, "\n");
  p.ejectTemperature = dReadItem(m, file.get(), path, 7, 8);
  fahrenheit(p.ejectTemperature);
  p.coolingTime = dReadItem(m, file.get(), path, 8, 8);
  vLogMessage(f, -2, "\n");
  vCloseMessageFile(f);
}

// Needs m.process from vReadCoolProcessData, and hasChannels and hasCoolingSurface already
// decided, since they select the checks at the end.
void vReadMaterialData(CoolModel& m) {
  MessageFiles& f = m.files;
  CoolMaterial& d = m.material;
  vLogMessage(f, 2, "<br>\n");
  vWriteInputHeading(f, "\n # Material data information ......                \n");
  vLogMessage(f, 2, "<br>\n");
  const std::string& path = m.names.materialPath;
  FileHandle file(pOpenRequiredInput(f, m.platform, path,
                                     "\n !! Error D1009 !!  Polymer properties file 'filename.MAL' not found \n"));
  vOpenMessageFile(f, FileOpenKind::Added);
  vEchoInputText(f, file.get(), -1);  // the title line

  const KindTable& table = coolingKindTable();
  const char* names[] = {nullptr, "[First_Kind]", "[Second_Kind]"};
  // Entry 0 is left empty so that the index equals the number of the kind, as in names.
  KindBlock blocks[3];
  // Only a flag of exactly 1 asks for the second kind; with another value, just "[First_Kind]" is
  // searched for.
  const int sections = m.process.twoMaterialFlag == 1 ? 2 : 1;
  for (int k = 1; k <= sections; ++k) {
    vFindSection(f, file.get(), names[k], "the material file '" + path + "'");
    vLogMessage(f, -2, "\n%s\n", names[k]);
    vReadKindBlock(f, file.get(), names[k], table, blocks[k]);
  }
  // With a single kind, the second block is filled from the first.
  if (sections == 1) vCopyOneMaterial(table, blocks[1], blocks[2]);

  // Polymer 1: first value of the heat-capacity and conductivity groups; the density at
  // 1e7 dyn/cm² and the melt temperature, still in °C here, + 273.
  const KindBlock& polymer = blocks[1];
  d.polymerHeatCapacity = polymer.line[9].values[1];
  d.polymerConductivity = polymer.line[10].values[1];
  d.tait = taitOfLine(polymer.line[12]);
  // vTaitDensity also hands back these two results, which are not used here; only the density is
  // kept.
  double derivative = 0, transition = 0;
  vTaitDensity(d.tait, 1e7, m.process.meltTemperature + 273.0, d.tait.model, FibreMixing{}, d.polymerDensity,
               derivative, transition);

  // The order of the pointers assigns the groups: the first group of the section becomes the heat
  // capacity, the second the conductivity, the third the density. Reordering them would swap
  // properties without an error.
  double* mould[] = {&d.mouldHeatCapacity, &d.mouldConductivity, &d.mouldDensity};
  vReadMaterialSection(m, file.get(), "[Mold_Material]", mould, 3);
  vLogMessage(f, -2, "\n");
  vLogMessage(f, -2, "<br>\n");
  vLogMessage(f, -2, "<br>\n");
  double* coolant[] = {&d.coolantHeatCapacity, &d.coolantConductivity, &d.coolantDensity, &d.coolantViscosity};
  vReadMaterialSection(m, file.get(), "[Cool_Material]", coolant, 4);
  vCloseMessageFile(f);
  file.reset();

  // The checks wait until both sections are read, because a group with a count of 0 leaves its
  // field as it was, and such a field has to be caught as well.
  vRequirePositive(m, d.polymerHeatCapacity, "Polymer heat capacity");
  vRequirePositive(m, d.polymerConductivity, "Polymer conductivity");
  vRequirePositive(m, d.polymerDensity, "Polymer density");
  vRequirePositive(m, d.mouldHeatCapacity, "Mould heat capacity");
  vRequirePositive(m, d.mouldConductivity, "Mould conductivity");
  vRequirePositive(m, d.mouldDensity, "Mould density");
  // The coolant enters the film coefficients of channels and cooling surfaces only.
  if (m.hasChannels == 1 || m.hasCoolingSurface == 1) {
    vRequirePositive(m, d.coolantHeatCapacity, "Coolant heat capacity");
    vRequirePositive(m, d.coolantConductivity, "Coolant conductivity");
    vRequirePositive(m, d.coolantDensity, "Coolant density");
    vRequirePositive(m, d.coolantViscosity, "Coolant viscosity");
  }
}

// The ten items are collected first and then distributed by position, so a new item in the file
// shifts the meaning of those after it.
void vReadCoolComputeData(CoolModel& m) {
  MessageFiles& f = m.files;
  CoolComputeData& c = m.compute;
  vLogMessage(f, 2, "<br>\n");
  vWriteInputHeading(f, "\n # Calculating parameter information ......   \n");
  std::string path;
  // path receives the name of the file that was opened, the given one or the default, so later
  // messages name the right file.
  FileHandle file(pOpenComputeData(f, m.platform, m.names.computePath, m.names.defaultComputePath, path));
  vOpenMessageFile(f, FileOpenKind::Added);
  vFindSection(f, file.get(), "[Cool_ComputeData]", "'" + path + "'");
  vSkipLines(file.get(), 2);
  vLogMessage(f, -2, "\n\n");
  // Entry 0 stays unused, which lets v[item] match the item numbers in the messages.
  double v[11] = {};
  for (int item = 1; item <= 10; ++item) {
    v[item] = dReadItem(m, file.get(), path, item, 10);
    vLogMessage(f, -2, "\n");
  }
  vCloseMessageFile(f);
  c.gridPoints = iItemInteger(v[1]);
  // The integer division rounds a half up: 11 points give 6, the middle point counted from 1, and
  // 10 points give 5.
  c.halfGridPoints = (c.gridPoints + 1) / 2;
  c.outerRelaxation = v[2];
  c.outerIterationLimit = iItemInteger(v[3]);
  c.outerTolerance = v[4];
  c.gaussSeidelRelaxation = v[5];
  c.solverIterationLimit = iItemInteger(v[6]);
  c.solverTolerance = v[7];
  c.lineQuadraturePoints = iItemInteger(v[8]);
  // Both fields must hold the same number; the check below looks at the first only.
  c.triangleQuadraturePoints = c.triangleQuadraturePointsCopy = iItemInteger(v[9]);
  c.solverChoice = iItemInteger(v[10]);

  // The part transient divides by the grid spacing and needs an interior point; the
  // boundary-element rules exist for these point counts only.
  const int limit = m.variant.gridPointLimit;
  if (c.gridPoints < 3 || c.gridPoints > limit) {
    vLogMessage(f, 1, "\n !! Error !!  Grid points through the thickness %d out of range: 3 ~ %d\n", c.gridPoints, limit);
    vStopRun();
  }
  if (c.lineQuadraturePoints != 4 && c.lineQuadraturePoints != 6) {
    vLogMessage(f, 1, "\n !! Error !!  Gauss points on line elements %d: 4 or 6\n", c.lineQuadraturePoints);
    vStopRun();
  }
  if (c.triangleQuadraturePoints != 4 && c.triangleQuadraturePoints != 13) {
    vLogMessage(f, 1, "\n !! Error !!  Quadrature points on triangles %d: 4 or 13\n", c.triangleQuadraturePoints);
    vStopRun();
  }
}

// Runs after the header pass, whose totals it uses, and only once per reading of the settings. A
// melt temperature of 230 becomes 503.15.
void vPrepareProcessValues(CoolModel& m) {
  CoolProcessData& p = m.process;
  m.elementCount = m.headerElementTotal;
  p.meltTemperature += kKelvinOffset;
  p.ejectTemperature += kKelvinOffset;
  p.ambientTemperature += kKelvinOffset;
  p.coolantTemperature += kKelvinOffset;
  // Copied after the shift, so this temperature is in kelvin too.
  p.processCoolantTemperature = p.coolantTemperature;
  // 19999 elements pass and 20000 do not. The error is only recorded, so that reading goes on and
  // further errors can be reported before vReadCoolingSystemAndMould stops the run.
  if (m.channelElementCount >= 20000) {
    vLogMessage(m.files, 1, "\n !! Error D5007 !!  Max. no. of cooling channel elements over %5d\n", 20000);
    m.inputErrorFlag = 1;
  }
}
