/*
 * Reads sections of the settings files one item at a time, finding the section first and then
 * going by position: the item number, not its code, decides which field a value goes to. The
 * labelled reader leaves its latest value in labels.item, so a value has to be taken before the
 * next read. The three item readers reset their result to defaults before filling it. The
 * fixed-node reader works apart from them: it opens its own file and reports a failed open by its
 * return value.
 */
#include "warp_settings.h"

#include <cstring>

#include "file_handle.h"
#include "number_parse.h"
#include "settings_frame.h"

namespace {

// Reads item `item` of `count` of a section; a file that ends before it stops the run naming
// the file and the item. Returns iReadLabelledValue's result (1 read, 0 code not in the table).
int iReadItem(MessageFiles& files, LabelledInput& labels, FILE* file, const std::string& path, const char* section,
              int item, int count) {
  // Only a negative result is fatal. A 0 is passed on, since the value was still read and most
  // callers use it by position regardless.
  const int read = iReadLabelledValue(files, labels, file, path);
  if (read < 0) {
    vLogMessage(files, 1, "\n !! Error !!  '%s' ends before item %d of %d of %s\n", path.c_str(), item, count,
                section);
    vStopRun();
  }
  return read;
}

void vEchoFahrenheit(MessageFiles& files, double celsius) {
  // The value goes in as read, before the shift to kelvin: 230 gives 446.
  vLogMessage(files, -2, " (%6.2le oF)\n", celsius * 1.8 + 32.0);
}

constexpr double kCelsiusOffset = 273.15;

}  // namespace

void vReadFillingProcessItems(MessageFiles& files, LabelledInput& labels, FILE* file, const std::string& path,
                              FillingProcessItems& items) {
  static const char kSection[] = "[Fhld_ProcessData]";
  vFindSection(files, file, kSection, "'" + path + "'");
  vLogMessage(files, -2, "\n");
  items = FillingProcessItems{};
  double fraction = 0.0;
  for (int item = 1; item <= kFillingProcessItemCount; ++item) {
    iReadItem(files, labels, file, path, kSection, item, kFillingProcessItemCount);
    const double value = labels.item.value;
    // Each case ends the report line that the reader's echo left open, so an item added here needs
    // its own line end or falls to the default.
    switch (item) {
      case 2:
      case 3:
      case 15:
        vEchoFahrenheit(files, value);
        break;
      case 4:
        vLogMessage(files, -2, " (%6.2le psi)\n", value * 145.07);
        break;
      case 5:
        vLogMessage(files, -2, " (%6.2le Ounces/sec)\n", value * 0.033814);
        break;
      default:
        vLogMessage(files, -2, "\n");
        break;
    }
    if (item == 2) items.meltTemperatureK[1] = value + kCelsiusOffset;
    if (item == 11) items.isFilled = iItemInteger(value);
    if (item == 12) items.fillerFractionKind = iItemInteger(value);
    // Held back in a local until the loop is over, because the switch and the basis decide whether
    // it is stored and where.
    if (item == 13) fraction = value / 100.0;
    if (item == 14) items.hasSecondMaterial = iItemInteger(value);
    if (item == 15) items.meltTemperatureK[2] = value + kCelsiusOffset;
  }
  // The fraction is a weight or a volume fraction by the basis; without filler there is none.
  if (items.isFilled == 1) {
    // A value of 30 with basis 1 gives a weight fraction of 0.3 and leaves the volume fraction at
    // 0; any other basis does the reverse.
    if (items.fillerFractionKind == 1)
      items.fillerWeightFraction = fraction;
    else
      items.fillerVolumeFraction = fraction;
  }
}

void vReadWarpProcessItems(MessageFiles& files, LabelledInput& labels, FILE* file, const std::string& path,
                           int itemCount, WarpProcessItems& items) {
  static const char kSection[] = "[Warp_ProcessData]";
  vFindSection(files, file, kSection, "'" + path + "'");
  vLogMessage(files, -2, "\n\n");
  items = WarpProcessItems{};
  iReadItem(files, labels, file, path, kSection, 1, itemCount);
  vEchoFahrenheit(files, labels.item.value);
  items.referenceTemperatureK = labels.item.value + kCelsiusOffset;
  // With an itemCount of 1 the second item is neither read nor echoed, and item2 stays 0.
  if (itemCount >= 2) {
    iReadItem(files, labels, file, path, kSection, 2, itemCount);
    vLogMessage(files, -2, "\n");
    items.item2 = iItemInteger(labels.item.value);
  }
}

void vReadWarpComputeItems(MessageFiles& files, LabelledInput& labels, FILE* file, const std::string& path,
                           WarpComputeItems& items) {
  static const char kSection[] = "[Warp_ComputeData]";
  vFindSection(files, file, kSection, "'" + path + "'");
  char line[1024];
  // A file that ends here is not reported at this point; the first item read below meets the end
  // and stops the run.
  for (int i = 0; i < 2; ++i)
    if (!std::fgets(line, sizeof line, file)) break;
  vLogMessage(files, -2, "\n\n");
  items = WarpComputeItems{};
  int cycleLimitRead = 1;
  for (int item = 1; item <= kWarpComputeItemCount; ++item) {
    const int read = iReadItem(files, labels, file, path, kSection, item, kWarpComputeItemCount);
    vLogMessage(files, -2, "\n");
    items.value[item] = labels.item.value;
    // Only the last item's result matters: the other values are kept whether or not their code is
    // in the label table.
    if (item == kWarpComputeItemCount) cycleLimitRead = read;
  }
  items.solverMode = iItemInteger(items.value[2]);
  items.skipSolve = items.solverMode == 2 ? 1 : 0;
  for (int k = 1; k <= 3; ++k) items.fixedNodeInput[k] = iItemInteger(items.value[4 + k]);
  // Leaves before the range check, so the default is taken without a warning, whatever number
  // stood on the line.
  if (cycleLimitRead == 0) {
    items.solverCycleLimit = kSolverCycleLimitDefault;
    return;
  }
  const int limit = iItemInteger(items.value[kWarpComputeItemCount]);
  // A limit of 0 becomes 1, 12000 becomes 9999 and 500 stays. The comparison that follows detects
  // a changed limit and warns with both numbers.
  items.solverCycleLimit = limit < kSolverCycleLimitMin   ? kSolverCycleLimitMin
                           : limit > kSolverCycleLimitMax ? kSolverCycleLimitMax
                                                          : limit;
  if (items.solverCycleLimit != limit) {
    vLogMessage(files, 1,
                "\n ** Warning **  Item 10 of %s in '%s', the linear-solver cycle limit %d, lies outside %d ~ %d: "
                "%d is used\n",
                kSection, path.c_str(), limit, kSolverCycleLimitMin, kSolverCycleLimitMax, items.solverCycleLimit);
  }
}

bool bReadWarpFixedNodes(MessageFiles& files, const std::string& path, int node[4]) {
  FileHandle file(std::fopen(path.c_str(), "r"));
  if (!file) return false;
  static const char kSection[] = "[Warp_FixBC]";
  // A file that opens but has no such section still returns true, with the nodes as the caller set
  // them.
  while (bFindSectionLine(file.get(), kSection)) {
    for (int k = 1; k <= 3; ++k) {
      int value = 0;
      // A line that holds no integer is no node: 0 lets the program choose it.
      if (!bScanInt(file.get(), value)) {
        value = 0;
        // The unreadable text is consumed so that the next scan starts on the following line;
        // otherwise one bad line would spoil the remaining nodes too. Lines of 12, x and 40 give
        // 12, 0 and 40.
        sRestOfLine(file.get());
      }
      node[k] = value;
    }
    vLogMessage(files, 1, "\n");
    for (int k = 1; k <= 3; ++k) vLogMessage(files, 1, "    BC_node %d= %ld\n", k, static_cast<long>(node[k]));
  }
  return true;
}
