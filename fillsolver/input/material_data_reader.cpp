// Reader of the material file: the polymer sections "[First_Kind]" and, for two-material
// injection, "[Second_Kind]", echoed line by line into the report; then the second-material
// adjustments, the one-material copy, the constant properties and the relaxation cap.
#include <algorithm>
#include <cstring>
#include <string>

#include "file_handle.h"
#include "labelled_input.h"
#include "material/material_models.h"
#include "message.h"
#include "number_parse.h"
#include "platform.h"
#include "input/settings_input.h"

namespace {

// One polymer section being read: where the numbers come from and where the echo goes.
struct SectionReader {
  RunSettings& s;
  FILE* file;
  const char* section;
  int line = 0;  // line of the section being read, 1..24

  [[noreturn]] void vUnreadable() {
    vLogMessage(s, 1, "\n !! Error !!  Line %d of %s in the material file cannot be read\n", line, section);
    vStopRun();
  }
  // Starts line `n`: "<br>", its label and the "=" go to the report.
  void vLabel(int n) {
    line = n;
    vEchoInputText(s, file, 1);
  }
  // The values are read; the rest of the line is not, and the echo line ends.
  void vEndLine() {
    int c;
    while ((c = std::fgetc(file)) != EOF && c != '\n') {
    }
    vLogMessage(s, -2, "\n");
  }
  // A count beyond the int range and a nan or infinity make the line unreadable. A narrow
  // count is read from at most four characters ("%4d"), which no int overflows.
  int iInteger(bool narrow = false) {
    int value = 0;
    const bool read = narrow ? std::fscanf(file, "%4d", &value) == 1 : bScanInt(file, value);
    if (!read) vUnreadable();
    return value;
  }
  double dReal() {
    double value = 0.0;
    if (!bScanFiniteDouble(file, value)) vUnreadable();
    return value;
  }
  // Count n and n reals into values[1..n]; a count above the table's capacity is refused.
  template <size_t N>
  int iCoefficients(std::array<double, N>& values, int capacity, bool narrowCount = false) {
    const int count = iInteger(narrowCount);
    if (count > capacity) {
      vLogMessage(s, 1, "\n !! Error !!  Line %d of %s in the material file holds %d values, more than %d\n", line,
                  section, count, capacity);
      vStopRun();
    }
    for (int i = 1; i <= count; ++i) values[static_cast<size_t>(i)] = dReal();
    return count;
  }
  template <size_t N>
  void vEchoCoefficients(int count, const std::array<double, N>& values) {
    vLogMessage(s, -2, "  %d", count);
    for (int i = 1; i <= count; ++i) vLogMessage(s, -2, "  %5.2le", values[static_cast<size_t>(i)]);
  }
  // A coefficient line read and echoed as it stands.
  template <size_t N>
  int iCoefficientLine(int n, std::array<double, N>& values, int capacity) {
    vLabel(n);
    const int count = iCoefficients(values, capacity);
    vEchoCoefficients(count, values);
    vEndLine();
    return count;
  }
  // "k [real]": an integer, and one real when it is above 0; neither is stored.
  void vSwitchLine(int n) {
    vLabel(n);
    const int k = iInteger();
    vLogMessage(s, -2, "  %d", k);
    if (k > 0) vLogMessage(s, -2, "  %5.2lf", dReal());
    vEndLine();
  }
};

// The PVT line's values in file order.
double* pTaitValue(TaitCoefficients& t, int i) {
  double* order[] = {&t.b1m, &t.b2m, &t.b3m, &t.b4m, &t.b1s, &t.b2s, &t.b3s, &t.b4s, &t.b5, &t.b6, &t.b7, &t.b8, &t.b9};
  return i >= 1 && i <= 13 ? order[i - 1] : nullptr;
}

// A pair line of the composite properties: a single value stands for both elements; a pair
// is put in order, ascending or descending.
template <size_t N>
void vNormalisePair(int& count, std::array<double, N>& v, bool ascending) {
  if (count == 1) {
    count = 2;
    v[2] = v[1];
  } else if (count == 2 && (ascending ? v[1] > v[2] : v[1] < v[2])) {
    std::swap(v[1], v[2]);
  }
}

// Reads section lines 1 to 24 of material m. Returns false when a cure count above 0 made the
// material a thermoset: the reading of the file ends there.
bool bReadPolymerSection(FillRun& run, FILE* file, int m, const char* section, int& dataPresent) {
  RunSettings& s = run.settings;
  MaterialData& d = run.material;
  SectionReader r{s, file, section};

  r.vLabel(1);
  dataPresent = r.iInteger();
  vLogMessage(s, -2, "  %d", dataPresent);
  r.vEndLine();
  if (m == 2 && dataPresent == 0) {
    vLogMessage(s, 1, "\n !! Error D1024 !!  Coinject settings exist, but core matrl. data not found\n");
    s.inputErrorFlag = 1;
  }
  r.vLabel(2);
  vLogMessage(s, -2, "  %d", r.iInteger());
  r.vEndLine();
  for (int n = 3; n <= 4; ++n) {
    // Grade and supplier texts, copied whole in bold.
    vLogMessage(s, -2, "<b>");
    r.vLabel(n);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF && c != '\n';) text.push_back(static_cast<char>(c));
    if (!text.empty() && text.back() == '\r') text.pop_back();
    vLogMessage(s, -2, "%s</b>\n", text.c_str());
  }
  for (int n = 5; n <= 7; ++n) {
    r.vLabel(n);
    const double value = r.dReal();
    vLogMessage(s, -2, "  %lf", value);
    r.vEndLine();
    if (n == 7) d.ejectionTemperature = value + 273.15;
  }

  // Transition temperatures: echoed in °C, kept in K.
  r.vLabel(8);
  d.transitionTemperatureCount[m] = r.iCoefficients(d.transitionTemperature[m], kTransitionCapacity);
  r.vEchoCoefficients(d.transitionTemperatureCount[m], d.transitionTemperature[m]);
  r.vEndLine();
  for (int i = 1; i <= d.transitionTemperatureCount[m]; ++i) d.transitionTemperature[m][i] += 273.15;

  d.specificHeatModel[m] = r.iCoefficientLine(9, d.specificHeatCoef[m], kThermalCapacity);
  d.conductivityModel[m] = r.iCoefficientLine(10, d.conductivityCoef[m], kThermalCapacity);
  d.viscosityModel[m] = r.iCoefficientLine(11, d.viscosityCoef[m], kViscosityCapacity);

  Coefficients<kTaitValueCapacity> pvt{};
  TaitCoefficients& tait = d.tait[m];
  tait.model = r.iCoefficientLine(12, pvt, kTaitValueCapacity);
  for (int i = 1; i <= tait.model; ++i) {
    if (double* field = pTaitValue(tait, i)) *field = pvt[static_cast<size_t>(i)];
  }

  d.relaxationModulusCount[m] = r.iCoefficientLine(13, d.relaxationModulus[m], kPropertyCapacity);
  // Line 14: the relaxation times, without label or "=".
  r.line = 14;
  d.relaxationTimeCount[m] = r.iCoefficients(d.relaxationTime[m], kPropertyCapacity);
  vLogMessage(s, -2, "<br>%33s%d", "", d.relaxationTimeCount[m]);
  for (int i = 1; i <= d.relaxationTimeCount[m]; ++i) vLogMessage(s, -2, "  %5.2le", d.relaxationTime[m][i]);
  r.vEndLine();

  // Expansion, modulus and Poisson ratio pairs, echoed after they were put in order.
  struct Pair {
    int& count;
    Coefficients<kPropertyCapacity>& values;
    bool ascending;
  };
  Pair pairs[] = {{d.expansionCount[m], d.expansionCoef[m], true},
                  {d.modulusCount[m], d.modulus[m], false},
                  {d.poissonCount[m], d.poissonRatio[m], true}};
  for (int k = 0; k < 3; ++k) {
    r.vLabel(15 + k);
    pairs[k].count = r.iCoefficients(pairs[k].values, kPropertyCapacity);
    vNormalisePair(pairs[k].count, pairs[k].values, pairs[k].ascending);
    r.vEchoCoefficients(pairs[k].count, pairs[k].values);
    r.vEndLine();
  }

  r.vLabel(18);
  d.cureModel[m] = r.iCoefficients(d.cureCoef[m], kPropertyCapacity, true);
  r.vEchoCoefficients(d.cureModel[m], d.cureCoef[m]);
  r.vEndLine();
  if (d.cureModel[m] > 0) {
    d.materialKind = 2;
    return false;
  }
  d.materialKind = 1;

  r.vSwitchLine(19);
  r.vSwitchLine(20);
  // Filler: values 2 to 6 of the line; the rest of a longer line is not read.
  FillerProperties& filler = run.filler;
  filler = FillerProperties{};
  r.vLabel(21);
  const int fillerCount = r.iInteger();
  vLogMessage(s, -2, "  %d", fillerCount);
  double* fillerField[] = {nullptr, &filler.aspectRatio, &filler.expansion, &filler.modulus, &filler.poissonRatio,
                           &filler.density};
  for (int k = 1; k <= std::min(fillerCount, 6); ++k) {
    const double value = r.dReal();
    vLogMessage(s, -2, k == 3 || k == 4 ? "  %le" : "  %lf", value);
    if (fillerField[k - 1]) *fillerField[k - 1] = value;
  }
  r.vEndLine();
  r.vSwitchLine(22);
  r.vSwitchLine(23);
  r.vLabel(24);
  const int count = r.iInteger();
  vLogMessage(s, -2, "  %d", count);
  for (int i = 1; i <= count; ++i) vLogMessage(s, -2, "  %5.2lf", r.dReal());
  r.vEndLine();
  vLogMessage(s, -2, "<br>\n");
  return true;
}

// Refuses a viscosity line that names no model of the material's kind, or one whose
// power-law index would divide by zero. Counts of 0 or below (absent data) are left to the
// data checks.
void vCheckViscosityModel(FillRun& run, int m) {
  const MaterialData& d = run.material;
  const int model = d.viscosityModel[m];
  if (model <= 0) return;
  const bool thermoset = d.materialKind == 2;
  const char* problem = nullptr;
  if (thermoset ? !bKnownReactiveViscosityModel(model) : !bKnownViscosityModel(model)) {
    problem = thermoset ? "is no model of a reacting material" : "is no model of a thermoplastic";
  } else if (!thermoset && model == 6 && d.viscosityCoef[m][4] == 1.0) {
    problem = "has the power-law index 1, which its shear-rate constant divides by 1 - n";
  } else if (!thermoset && model == 3 && d.viscosityCoef[m][3] == 0.0) {
    problem = "has the power-law index 0, which its shear-stress form divides by";
  }
  if (problem) {
    vLogMessage(run.settings, 1, "\n !! Error !!  Viscosity model %d of material %d %s\n", model, m, problem);
    vStopRun();
  }
}

// Refuses material data that no material has: a constant specific heat or conductivity, a
// density, a specific volume or a Tait B that is not positive (the energy and pressure
// equations would divide by it or take its logarithm). Groups marked absent (count 0 or
// below) are left to the data checks; the other specific-heat and conductivity models are
// not the constant one and are not tested here.
void vCheckPhysicalData(FillRun& run, int m, const char* section) {
  const MaterialData& d = run.material;
  const TaitCoefficients& t = d.tait[m];
  struct Value {
    bool tested;
    int line;
    const char* name;
    double value;
  };
  const bool twoDomain = t.model > 0 && t.model != 1 && t.model != 3;
  const Value values[] = {
      {d.specificHeatModel[m] == 1, 9, "specific heat", d.specificHeatCoef[m][1]},
      {d.conductivityModel[m] == 1, 10, "conductivity", d.conductivityCoef[m][1]},
      {t.model == 1, 12, "density", t.b1m},
      // V = 1/b2 + b3 T / (b1 + P): b1 is the pressure constant, 1/b2 the specific volume.
      {t.model == 3, 12, "specific volume constant", t.b2m},
      {t.model == 3, 12, "pressure constant", t.b1m},
      {twoDomain, 12, "melt specific volume b1m", t.b1m},
      {twoDomain, 12, "melt Tait B b3m", t.b3m},
      {twoDomain, 12, "solid specific volume b1s", t.b1s},
      {twoDomain, 12, "solid Tait B b3s", t.b3s},
  };
  for (const Value& v : values) {
    if (v.tested && !(v.value > 0.0)) {
      vLogMessage(run.settings, 1, "\n !! Error !!  Line %d of %s in the material file: the %s %.2le is not positive\n",
                  v.line, section, v.name, v.value);
      vStopRun();
    }
  }
}

template <size_t N>
void vCopyLine(int& targetCount, std::array<double, N>& target, int sourceCount, const std::array<double, N>& source) {
  if (sourceCount <= 0) return;
  targetCount = sourceCount;
  for (int i = 1; i <= sourceCount && static_cast<size_t>(i) < N; ++i) target[static_cast<size_t>(i)] = source[static_cast<size_t>(i)];
}

}  // namespace

void vReadMaterialData(FillRun& run) {
  RunSettings& s = run.settings;
  MaterialData& d = run.material;
  vLogMessage(s, 2, "<br>\n");
  vWriteInputHeading(s, "\n # Material data information ......                \n");
  vLogMessage(s, 2, "<br>\n");
  FileHandle file(pOpenWithRetry(run.platform, s.materialPath, "r", kInputOpenAttempts, kInputOpenIntervalMs));
  if (!file) {
    vLogMessage(s, 1, "\n !! Error D1009 !!  Polymer properties file 'filename.MAL' not found \n");
    vStopRun();
  }
  vOpenMessageFile(s, FileOpenKind::Added);
  vEchoInputText(s, file.get(), -1);  // the title line

  const int sections = run.process.twoMaterial == 1 ? 2 : 1;
  const char* names[] = {nullptr, "[First_Kind]", "[Second_Kind]"};
  int dataPresent[3] = {0, 0, 0};
  int read = 0;
  for (int m = 1; m <= sections; ++m) {
    if (!bFindSectionLine(file.get(), names[m])) {
      vLogMessage(s, 1, "\n !! Error !!  Section %s not found in the material file '%s'\n", names[m],
                  s.materialPath.c_str());
      vStopRun();
    }
    vLogMessage(s, -2, "\n%s\n", names[m]);
    read = m;
    if (!bReadPolymerSection(run, file.get(), m, names[m], dataPresent[m])) break;
  }
  for (int m = 1; m <= read; ++m) {
    if (m == 1 || dataPresent[m] != 0) {
      vCheckViscosityModel(run, m);
      vCheckPhysicalData(run, m, names[m]);
    }
  }
  vCloseMessageFile(s);
  file.reset();

  if (sections == 2) {
    // A gas (constant density below 0.01 g/cm³) or a low-viscosity core gets fixed data of
    // its own; its composite properties become those of a soft, light material.
    const bool gas = d.tait[2].model == 1 && d.tait[2].b1m < 0.01;
    if (gas) {
      d.transitionTemperatureCount[2] = 1;
      d.transitionTemperature[2][1] = 373.0;
      d.specificHeatModel[2] = 1;
      d.specificHeatCoef[2][1] = 1e7;
      d.conductivityModel[2] = 1;
      d.conductivityCoef[2][1] = 2720.0;
      d.viscosityModel[2] = 1;
      d.viscosityCoef[2][1] = 1e-4;
    }
    if (gas || (d.viscosityModel[2] == 1 && d.viscosityCoef[2][1] < 1.01)) {
      d.expansionCount[2] = d.modulusCount[2] = d.poissonCount[2] = 1;
      d.expansionCoef[2][1] = d.expansionCoef[2][2] = 4.9e-6;
      d.modulus[2][1] = d.modulus[2][2] = 1e5;
      d.poissonRatio[2][1] = d.poissonRatio[2][2] = 0.4;
    }
  } else {
    // One material: material 2 is material 1, but for its cure data.
    vCopyLine(d.transitionTemperatureCount[2], d.transitionTemperature[2], d.transitionTemperatureCount[1],
              d.transitionTemperature[1]);
    vCopyLine(d.specificHeatModel[2], d.specificHeatCoef[2], d.specificHeatModel[1], d.specificHeatCoef[1]);
    vCopyLine(d.conductivityModel[2], d.conductivityCoef[2], d.conductivityModel[1], d.conductivityCoef[1]);
    vCopyLine(d.viscosityModel[2], d.viscosityCoef[2], d.viscosityModel[1], d.viscosityCoef[1]);
    if (d.tait[1].model > 0) d.tait[2] = d.tait[1];
    vCopyLine(d.relaxationModulusCount[2], d.relaxationModulus[2], d.relaxationModulusCount[1],
              d.relaxationModulus[1]);
    vCopyLine(d.relaxationTimeCount[2], d.relaxationTime[2], d.relaxationTimeCount[1], d.relaxationTime[1]);
    vCopyLine(d.expansionCount[2], d.expansionCoef[2], d.expansionCount[1], d.expansionCoef[1]);
    vCopyLine(d.modulusCount[2], d.modulus[2], d.modulusCount[1], d.modulus[1]);
    vCopyLine(d.poissonCount[2], d.poissonRatio[2], d.poissonCount[1], d.poissonRatio[1]);
  }

  vSelectSpecificHeat(d, 1, d.specificHeatModel[1]);
  vSelectConductivity(d, 1, d.conductivityModel[1]);

  // The pressure iteration's relaxation is capped by the material's power-law index.
  double viscosity = 0.0, index = 1.0;
  if (d.materialKind == 2) vReactiveViscosity(d, 1, 473.0, 0.0, 0.0, d.viscosityModel[1], viscosity, index);
  else vViscosity(d, 1, 1e6, 473.0, 0.0, d.viscosityModel[1], viscosity, index);
  run.compute.relaxationCap = index;
}
