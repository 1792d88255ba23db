// Reader of the material file: the polymer sections "[First_Kind]" and, for two-material
// injection, "[Second_Kind]", echoed line by line into the report through the kind-block
// walker; then the second-material adjustments, the one-material copy, the constant
// properties and the relaxation cap.
#include <string>

#include "file_handle.h"
#include "labelled_input.h"
#include "material/material_models.h"
#include "material_kind_walker.h"
#include "message.h"
#include "settings_frame.h"
#include "input/settings_input.h"

namespace {

template <size_t N>
void vStoreLine(int& count, std::array<double, N>& values, const KindLineValues& line) {
  count = line.count;
  for (size_t i = 1; i < N; ++i) values[i] = line.values[i];
}

// The groups of a kind block (lines 8 to 18) into material m's tables.
void vStoreGroups(MaterialData& d, int m, const KindBlock& b) {
  vStoreLine(d.transitionTemperatureCount[m], d.transitionTemperature[m], b.line[8]);
  vStoreLine(d.specificHeatModel[m], d.specificHeatCoef[m], b.line[9]);
  vStoreLine(d.conductivityModel[m], d.conductivityCoef[m], b.line[10]);
  vStoreLine(d.viscosityModel[m], d.viscosityCoef[m], b.line[11]);
  d.tait[m] = taitOfLine(b.line[12]);
  vStoreLine(d.relaxationModulusCount[m], d.relaxationModulus[m], b.line[13]);
  vStoreLine(d.relaxationTimeCount[m], d.relaxationTime[m], b.line[14]);
  vStoreLine(d.expansionCount[m], d.expansionCoef[m], b.line[15]);
  vStoreLine(d.modulusCount[m], d.modulus[m], b.line[16]);
  vStoreLine(d.poissonCount[m], d.poissonRatio[m], b.line[17]);
  vStoreLine(d.cureModel[m], d.cureCoef[m], b.line[18]);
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

}  // namespace

void vReadMaterialData(FillRun& run) {
  RunSettings& s = run.settings;
  MaterialData& d = run.material;
  const KindTable& table = fillingKindTable();
  vLogMessage(s, 2, "<br>\n");
  vWriteInputHeading(s, "\n # Material data information ......                \n");
  vLogMessage(s, 2, "<br>\n");
  FileHandle file(pOpenRequiredInput(s, run.platform, s.materialPath,
                                     "\n !! Error D1009 !!  Polymer properties file 'filename.MAL' not found \n"));
  vOpenMessageFile(s, FileOpenKind::Added);
  vEchoInputText(s, file.get(), -1);  // the title line

  const int sections = run.process.twoMaterial == 1 ? 2 : 1;
  const char* names[] = {nullptr, "[First_Kind]", "[Second_Kind]"};
  KindBlock blocks[3];
  int read = 0;
  for (int m = 1; m <= sections; ++m) {
    vFindSection(s, file.get(), names[m], "the material file '" + s.materialPath + "'");
    vLogMessage(s, -2, "\n%s\n", names[m]);
    read = m;
    // A core section without data is collected: the geometry reading ends the run on it.
    auto afterLine = [&](int line, const KindLineValues& v) {
      if (line == 1 && m == 2 && v.count == 0) {
        vLogMessage(s, 1, "\n !! Error D1024 !!  Coinject settings exist, but core matrl. data not found\n");
        s.inputErrorFlag = 1;
      }
    };
    const KindBlock& b = blocks[m];
    vReadKindBlock(s, file.get(), names[m], table, blocks[m], afterLine);
    d.ejectionTemperature = b.line[7].values[1] + 273.15;
    vStoreGroups(d, m, b);
    // A thermoset section ends the reading of the file.
    d.materialKind = b.thermoset ? 2 : 1;
    if (b.thermoset) break;
    run.filler = fillerOfLine(b.line[21]);
  }
  for (int m = 1; m <= read; ++m) {
    if (m == 1 || blocks[m].line[1].count != 0) {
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
    vCopyOneMaterial(table, blocks[1], blocks[2]);
    vStoreGroups(d, 2, blocks[2]);
  }

  vSelectSpecificHeat(d, 1, d.specificHeatModel[1]);
  vSelectConductivity(d, 1, d.conductivityModel[1]);

  // The pressure iteration's relaxation is capped by the material's power-law index.
  double viscosity = 0.0, index = 1.0;
  if (d.materialKind == 2) vReactiveViscosity(d, 1, 473.0, 0.0, 0.0, d.viscosityModel[1], viscosity, index);
  else vViscosity(d, 1, 1e6, 473.0, 0.0, d.viscosityModel[1], viscosity, index);
  run.compute.relaxationCap = index;
}
