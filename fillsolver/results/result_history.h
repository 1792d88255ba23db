#pragma once
// Results bookkeeping of the filling solver: per-step histories, snapshot and sampling
// counters and the QuickFill, end-of-fill and hold-end copies. Node arrays N + 122 entries;
// the per-step arrays are indexed by step number and grow with the run (vSetStepHistory).
#include <vector>

struct ResultHistory {
  // Per step, 1-based.
  std::vector<float> historyTime;      // s
  std::vector<float> historyPressure;  // inletPressure in MPa
  std::vector<float> historyFlowRate;  // cm³/s, divided by the shell volume ratio
  std::vector<float> historyClampX, historyClampY, historyClampZ;  // tonne
  double clampSumX = 0.0, clampSumY = 0.0, clampSumZ = 0.0;        // dyn, of the last step
  int switchOverSaved = 0;
  int fillComplete = 0;
  int fillEnded = 0;
  int snapshotCount = 0;
  int nextSnapshotFilled = 0;
  int nextHistorySampleFilled = 0;
  double nextPackingSampleTime = 0.0;
  int historySampleCount = 0;
  // Progress of the console table kept across steps: tenths 0..10 of the nodes filled at the
  // last snapshot, progressMode 0 none, 1 ordinary, 2 QuickFill.
  int tenths = 0;
  int progressMode = 0;
  int quickFillSaved = 0;
  double quickFillInletPressure = 0.0;
  // Per node.
  std::vector<double> quickFillPressure;
  std::vector<int> savedEquationIndex;
  std::vector<double> endOfFillPressure;
  std::vector<int> airTrapMark;  // 0 none, -2 air trapped
  std::vector<float> snapshotTemperature;
  std::vector<double> holdEndPressure;
  std::vector<float> holdEndShearStress, holdEndShearRate;
  std::vector<double> holdEndCentralTemperature, holdEndAverageTemperature,
      holdEndBulkTemperature;
};

// The values of one step's history entry.
struct StepHistoryEntry {
  float time = 0.0f;
  float pressure = 0.0f;
  float flowRate = 0.0f;
  float clampX = 0.0f, clampY = 0.0f, clampZ = 0.0f;
};

// Stores entry `step` (1 or more) of the six per-step arrays, enlarging them first when the
// step lies beyond their size; the earlier entries keep their values, new ones are 0.
void vSetStepHistory(ResultHistory& history, int step, const StepHistoryEntry& entry);
