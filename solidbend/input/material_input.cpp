// The material file of a solid warpage job: both polymer kinds of every polymer material,
// echoed line by line through the kind-block walker (solid warpage table: Poisson ratios held
// at 0.5, pairs in order), into the slots 3m + 1 and 3m + 2.
#include "file_handle.h"
#include "input/solid_input.h"
#include "labelled_input.h"
#include "material_kind_walker.h"
#include "settings_frame.h"

namespace {

void vStoreSlot(SolidWarpModel& run, int slot, const KindBlock& b) {
  const size_t s = static_cast<size_t>(slot);
  auto store = [](int& count, SolidWarpModel::SlotValues& values, const KindLineValues& line) {
    count = line.count;
    for (int i = 1; i <= kPropertyCapacity; ++i) values[static_cast<size_t>(i)] = line.values[static_cast<size_t>(i)];
  };
  store(run.taitCount[s], run.taitTable[s], b.line[12]);
  store(run.expansionCount[s], run.expansionTable[s], b.line[15]);
  store(run.modulusCount[s], run.modulusTable[s], b.line[16]);
  store(run.poissonCount[s], run.poissonTable[s], b.line[17]);
}

// The second kind that stands in for one without data (a constant density below 0.01 g/cm³):
// expansion 4.9e-6 1/K, modulus 1e5 dyn/cm², Poisson ratio 0.3, each as a pair.
void vDefaultSecondKind(SolidWarpModel& run, int slot) {
  const size_t s = static_cast<size_t>(slot);
  run.expansionCount[s] = run.modulusCount[s] = run.poissonCount[s] = 2;
  run.expansionTable[s][1] = run.expansionTable[s][2] = 4.9e-6;
  run.modulusTable[s][1] = run.modulusTable[s][2] = 100000.0;
  run.poissonTable[s][1] = run.poissonTable[s][2] = 0.3;
}

}  // namespace

void vReadSolidMaterialData(SolidWarpModel& run) {
  MessageFiles& f = run.files;
  vWriteInputHeading(f, "\n # Material data information ......                \n");
  FileHandle file(pOpenRequiredInput(f, run.platform, run.names.materialFileName,
                                     "\n !! Error D1009 !!  Polymer properties file 'filename.MAL' not found \n"));
  vLogMessage(f, 2, "<br>\n");
  vLogMessage(f, 2, "<br>\n");
  vOpenMessageFile(f, FileOpenKind::Added);
  vEchoInputText(f, file.get(), -1);  // the title line
  const KindTable& table = solidWarpageKindTable();
  const char* sections[] = {nullptr, "[First_Kind]", "[Second_Kind]"};
  for (int m = 1; m <= run.polymerMaterialCount; ++m) {
    const size_t mi = static_cast<size_t>(m);
    run.materialKindType[mi] = 1;
    for (int k = 1; k <= 2; ++k) {
      vFindSection(f, file.get(), sections[k], "the material file '" + run.names.materialFileName + "'");
      vLogMessage(f, -2, "\n%s\n", sections[k]);
      KindBlock block;
      vReadKindBlock(f, file.get(), sections[k], table, block);
      vStoreSlot(run, iMaterialSlot(m, k), block);
      run.filler[mi] = fillerOfLine(block.line[21]);
      if (block.thermoset) {
        run.materialKindType[mi] = 3;
        break;
      }
      vLogMessage(f, -2, "\n");
    }
  }
  vCloseMessageFile(f);
  for (int m = 1; m <= run.polymerMaterialCount; ++m) {
    const size_t mi = static_cast<size_t>(m);
    if (run.materialKindType[mi] == 3) {
      run.twoMaterial[mi] = 0;
      run.fibreFilled[mi] = 0;
      continue;
    }
    const size_t second = static_cast<size_t>(iMaterialSlot(m, 2));
    if (run.taitCount[second] == 1 && run.taitTable[second][1] < 0.01) {
      run.materialKindType[mi] = 2;
      vDefaultSecondKind(run, iMaterialSlot(m, 2));
    }
  }
}
