/*
 * Runs the input stage, filling one run object from the settings files and then from the part
 * geometry. Each settings reader opens its own file, parses it into a local record and copies the
 * values the run needs. The sequence matters, because later readers use what earlier ones left in
 * the run: the model style picks the banner, the process data decide how many materials are read,
 * and the boundary file may replace nodes set by the compute data. A required file that does not
 * open ends the run.
 */
#include "input/warp_input.h"

#include <cstdio>

#include "file_handle.h"
#include "input/warp_geometry.h"
#include "material_kind_walker.h"
#include "settings_frame.h"
#include "warp_settings.h"

// The full geometry reading comes last, so a missing or faulty settings file stops the run before
// the model arrays are allocated.
void vReadWarpInput(WarpModel& run) {
  vReadWarpSettings(run);
  vReadWarpGeometry(run);
}

void vReadWarpSettings(WarpModel& run) {
  vPreReadGeometry(run);
  vCheckWorkingFiles(run);
  vReadWarpProcessData(run);
  vReadWarpMaterialData(run);
  vReadWarpComputeData(run);
  vReadWarpFixedNodes(run);
}

void vCheckWorkingFiles(WarpModel& run) {
  MessageFiles& f = run.messages;
  // Depends on the pre-read having set modelStyle; without it the default of 1 would print the
  // shell banner for a surface run.
  vLogMessage(f, 1, run.modelStyle == 1 ? "\n @@@   Shell WARP Analysis V2016   @@@    \n"
                                         : "\n @@@   Surface WARP Analysis V2016   @@@         \n");
  vLogMessage(f, 0, "\n # Check if working files exist or not ......         \n");
  bool any = false;
  // Opening a file is the whole test and nothing is read from it, so even an empty file counts as
  // found. One of the three is enough.
  for (const std::string* path : {&run.residualStressFileName, &run.coolingTemperatureFileName,
                                  &run.partTemperatureFileName}) {
    FileHandle file(std::fopen(path->c_str(), "r"));
    any = any || file != nullptr;
  }
  if (!any) {
    vLogMessage(f, 1, "\n !! Error D1025 !!  Both of results file 'filename.RS1/RS2'(from FILLHOLD) and \n");
    vLogMessage(f, 1,
                "                    'filename.CT1/CT2/CT3'(from COOL) or'filename.PT1/PT2/PT3'(from FILLHOLD) not "
                "found.\n");
    vStopRun();
  }
}

void vReadWarpProcessData(WarpModel& run) {
  MessageFiles& f = run.messages;
  vLogMessage(f, 2, "<br>\n");
  vWriteInputHeading(f, "\n # Process condition information ......       \n");
  FileHandle file(pOpenRequiredInput(f, run.platform, run.processFileName,
                                     "\n !! Error D1005 !!  WARP process condition file 'filename.PRC' not found \n"));
  vOpenMessageFile(f, FileOpenKind::Added);
  FillingProcessItems filling;
  // Both sections are read through the same handle, the filling items first and the warpage items
  // after them.
  vReadFillingProcessItems(f, run.labels, file.get(), run.processFileName, filling);
  run.materialTemperature[1] = filling.meltTemperatureK[1];
  run.materialTemperature[2] = filling.meltTemperatureK[2];
  run.isFilled = filling.isFilled;
  run.fillerFractionKind = filling.fillerFractionKind;
  run.fillerWeightFraction = filling.fillerWeightFraction;
  run.fillerVolumeFraction = filling.fillerVolumeFraction;
  // vReadWarpMaterialData reads this flag to choose between one and two kinds, so the process data
  // must be read before the material data.
  run.hasSecondMaterial = filling.hasSecondMaterial;
  WarpProcessItems warp;
  vReadWarpProcessItems(f, run.labels, file.get(), run.processFileName, 1, warp);
  run.warpReferenceTemperature = warp.referenceTemperatureK;
  vCloseMessageFile(f);
}

namespace {

// Copies the groups the solver keeps from one parsed block into the slots of its kind. All 15
// places are copied whatever the count says, so the count has to travel with the values; entry 0
// is not touched.
void vStoreKind(WarpModel& run, int kind, const KindBlock& block) {
  const size_t k = static_cast<size_t>(kind);
  // For this group the count doubles as the PVT model code, which is why it goes to pvtModel1 or
  // pvtModel2.
  const KindLineValues& pvt = block.line[12];
  (kind == 1 ? run.pvtModel1 : run.pvtModel2) = pvt.count;
  for (int i = 1; i <= kWarpGroupCapacity; ++i) run.kindTait[k][static_cast<size_t>(i)] = pvt.values[static_cast<size_t>(i)];
  // Count and values are taken by reference, so each call below fills the two members of one group
  // for this kind.
  auto pair = [&](int line, int& count, KindValues& values) {
    const KindLineValues& v = block.line[static_cast<size_t>(line)];
    count = v.count;
    for (int i = 1; i <= kWarpGroupCapacity; ++i) values[static_cast<size_t>(i)] = v.values[static_cast<size_t>(i)];
  };
  pair(15, run.kindExpansionCount[k], run.kindExpansion[k]);
  pair(16, run.kindModulusCount[k], run.kindModulus[k]);
  pair(17, run.kindPoissonCount[k], run.kindPoisson[k]);
}

}  // namespace

void vReadWarpMaterialData(WarpModel& run) {
  MessageFiles& f = run.messages;
  vLogMessage(f, 2, "<br>\n");
  vWriteInputHeading(f, "\n # Material data information ......                \n");
  vLogMessage(f, 2, "<br>\n");
  FileHandle file(pOpenRequiredInput(f, run.platform, run.materialFileName,
                                     "\n !! Error D1009 !!  Polymer properties file 'filename.MAL' not found \n"));
  vOpenMessageFile(f, FileOpenKind::Added);
  vEchoInputText(f, file.get(), -1);  // the title line
  const KindTable& table = warpageKindTable();
  static const char* const kSections[] = {nullptr, "[First_Kind]", "[Second_Kind]"};
  // Indexed by kind, so entry 0 stays unused and the array has three places for two kinds.
  KindBlock blocks[kWarpKinds + 1];
  // Only the value 1 asks for a second section; with any other value the file needs no
  // [Second_Kind].
  const int kinds = run.hasSecondMaterial == 1 ? 2 : 1;
  for (int kind = 1; kind <= kinds; ++kind) {
    vFindSection(f, file.get(), kSections[kind], "the material file '" + run.materialFileName + "'");
    vLogMessage(f, -2, "\n%s\n", kSections[kind]);
    vReadKindBlock(f, file.get(), kSections[kind], table, blocks[kind]);
  }
  // Must come before the store loop, which always stores both kinds; the second block would
  // otherwise hold no values read from the file.
  if (kinds == 1) vCopyOneMaterial(table, blocks[1], blocks[2]);
  for (int kind = 1; kind <= kWarpKinds; ++kind) vStoreKind(run, kind, blocks[kind]);
  // The filler values are single: the last kind read gives them.
  const FillerProperties filler = fillerOfLine(blocks[kinds].line[21]);
  run.fillerAspectRatio = filler.aspectRatio;
  run.fillerExpansion = filler.expansion;
  run.fillerModulus = filler.modulus;
  run.fillerPoissonRatio = filler.poissonRatio;
  run.fillerDensity = filler.density;
  vCloseMessageFile(f);
}

void vReadWarpComputeData(WarpModel& run) {
  MessageFiles& f = run.messages;
  vWriteInputHeading(f, "\n # Calculating parameter information ......   \n");
  std::string path;
  // `path` comes back naming the file that was opened, which can be the installed default. It goes
  // to the item reader in place of computeFileName for that reason.
  FileHandle file(pOpenComputeData(f, run.platform, run.computeFileName, run.defaultComputeFilePath, path));
  vOpenMessageFile(f, FileOpenKind::Added);
  WarpComputeItems items;
  vReadWarpComputeItems(f, run.labels, file.get(), path, items);
  vCloseMessageFile(f);
  run.solverMode = items.solverMode;
  run.skipSolve = items.skipSolve;
  // These three are provisional: vReadWarpFixedNodes runs next and may replace them.
  run.fixedNodeInput1 = items.fixedNodeInput[1];
  run.fixedNodeInput2 = items.fixedNodeInput[2];
  run.fixedNodeInput3 = items.fixedNodeInput[3];
  run.solverCycleLimit = items.solverCycleLimit;
}

void vReadWarpFixedNodes(WarpModel& run) {
  // The array starts with the nodes from the compute data and is handed over for change. If the
  // reader returns false, the run keeps those nodes; for example 10, 20, 30 stay as they are.
  int node[4] = {0, run.fixedNodeInput1, run.fixedNodeInput2, run.fixedNodeInput3};
  if (!bReadWarpFixedNodes(run.messages, run.boundaryFileName, node)) return;
  run.fixedNodeInput1 = node[1];
  run.fixedNodeInput2 = node[2];
  run.fixedNodeInput3 = node[3];
}
