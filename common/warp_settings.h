#pragma once
// The settings sections the warpage programs (shell, surface and solid) read alike, by item
// position rather than by code: the front end writes them complete and in code order.
//
//   ".PRC"  "[Fhld_ProcessData]"  the first 15 items of the filling section (melt temperatures,
//                                 filler and second-material switches), echoed with their
//                                 Fahrenheit, psi and ounce conversions
//           "[Warp_ProcessData]"  item 1 the temperature the part cools to (°C), item 2 a switch
//   ".CPU"  "[Warp_ComputeData]"  two lines passed over, then ten items
//   ".BC2"  "[Warp_FixBC]"        three lines of one integer: the fixed nodes (last section wins)
//
// Every reader echoes into the report, which its caller holds open (vOpenMessageFile added),
// through the labelled input reader: an item whose code the label table lacks is read from its
// own line and echoed without label. A missing section and a file that ends before an item
// stop the run with a message naming the file (and the section, or the item and the count).
#include <cstdio>
#include <string>

#include "labelled_input.h"
#include "message.h"

inline constexpr int kFillingProcessItemCount = 15;
inline constexpr int kWarpComputeItemCount = 10;
// The linear-solver kit takes the cycle limit in the last four digits of 1300000 + limit.
inline constexpr int kSolverCycleLimitMin = 1;
inline constexpr int kSolverCycleLimitMax = 9999;
inline constexpr int kSolverCycleLimitDefault = 3000;  // when item 10's code is not in the label table

// What the warpage programs keep of "[Fhld_ProcessData]" (temperatures in K, fractions as ratios).
struct FillingProcessItems {
  double meltTemperatureK[3] = {0.0, 0.0, 0.0};  // [1] material 1 (item 2), [2] material 2 (item 15)
  int isFilled = 0;                // item 11, truncated: 1 = filled material
  int fillerFractionKind = 0;      // item 12, truncated: 1 = by weight, otherwise by volume
  double fillerWeightFraction = 0.0;  // item 13 / 100 by weight, 0 unless filled
  double fillerVolumeFraction = 0.0;  // item 13 / 100 by volume, 0 unless filled
  int hasSecondMaterial = 0;       // item 14, truncated: 1 = two materials
};

// Reads on from the file's position to the next "[Fhld_ProcessData]", writes "\n" (level -2)
// and reads its first 15 items by position, each followed by its echo (level -2): " (%6.2le oF)\n"
// after the temperatures (items 2, 3, 15), " (%6.2le psi)\n" after item 4, " (%6.2le
// Ounces/sec)\n" after item 5, "\n" after the others.
void vReadFillingProcessItems(MessageFiles& files, LabelledInput& labels, FILE* file, const std::string& path,
                              FillingProcessItems& items);

struct WarpProcessItems {
  double referenceTemperatureK = 0.0;  // item 1 (°C + 273.15): warpReferenceTemperature
  int item2 = 0;                       // item 2, truncated (read only when asked for)
};

// Reads on to "[Warp_ProcessData]", writes "\n\n" (level -2), then item 1 echoed
// " (%6.2le oF)\n" and, with itemCount 2, item 2 echoed "\n".
void vReadWarpProcessItems(MessageFiles& files, LabelledInput& labels, FILE* file, const std::string& path,
                           int itemCount, WarpProcessItems& items);

struct WarpComputeItems {
  double value[kWarpComputeItemCount + 1] = {};  // [1..10] as read
  int solverMode = 0;                // item 2, truncated
  int skipSolve = 0;                 // 1 exactly when solverMode is 2: assemble without solving
  int fixedNodeInput[4] = {0, 0, 0, 0};  // [1..3] items 5, 6, 7, truncated (0: chosen by the program)
  int solverCycleLimit = kSolverCycleLimitDefault;  // item 10, truncated, held in 1..9999
};

// Reads on to "[Warp_ComputeData]", passes over the two lines after it, writes "\n\n" (level
// -2) and reads ten items by position, each followed by "\n" (level -2). Item 10 whose code is
// missing from the label table gives 3000; a limit outside 1..9999 is held at the nearer end
// with a warning naming item 10 (the kit carries it in four digits).
void vReadWarpComputeItems(MessageFiles& files, LabelledInput& labels, FILE* file, const std::string& path,
                           WarpComputeItems& items);

// The fixed nodes of "[Warp_FixBC]" of the boundary-condition file at `path`: false (nodes
// untouched) when the file does not open. After every section line three lines of one integer
// replace node[1..3] (a line that holds no integer gives 0, so the program chooses that node),
// and "\n" and "    BC_node k= %ld\n" are written at level 1. The file is read to its end.
bool bReadWarpFixedNodes(MessageFiles& files, const std::string& path, int node[4]);
