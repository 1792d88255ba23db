#pragma once
// Scalars of the filling and packing progress, one instance per run: zeroed at start, given
// their starting values by the analysis set-up. Units: cm, cm³, s, dyn/cm².
// The working node code of a step is MeshModel::gateNodeCode (reset from boundaryCode).

struct InjectionState {
  double time = 0.0;             // analysis time
  double timeStep = 0.0;         // dt of the pass
  double lastTimeStep = 0.0;     // dt of the last pass
  double runTime = 0.0;          // second time accumulator advanced like time
  double previousRunTime = 0.0;  // runTime at the start of the last filling pass
  int stepCount = 0;
  int fillStepCount = 0;
  int packingStepCount = 0;
  int controlMode = 0;  // 1 flow-rate control, 2 pressure control
  double flowRate = 0.0;
  double initialFlowRate = 0.0;  // flowRate of the first filling step (short-shot reference)
  double gatePressure = 0.0;
  double inletPressure = 0.0;
  double switchOverPressure = 0.0;
  double heldGatePressure = 0.0;
  int pressureHoldActive = 0;
  double packingTime = 0.0;     // time since the switch to the packing profile, at the end of the step
  int packingClockStarted = 0;  // 1 once the packing branch has run
  double switchTime = 0.0;      // analysis time of the switch to the packing profile
  double cavityVolume = 0.0;
  double filledVolume = 0.0;
  double filledVolumeSum = 0.0;
  double fillFraction = 0.0;
  double fillThreshold = 0.0;  // 0.5 from the set-up
  double minimumInflow = 0.0;  // 1e-5 from the set-up
  int activeNodeCount = 0;     // N, or N + 1 while the common injection node is in use
  int activeElementCount = 0;  // E, plus the inlet links while they are in use
  int unfilledNodeCount = 0;
  int openGateCount = 0;
  int inletGateCount = 0;  // gate records of code 2 or more in the boundary-condition file
  int inletLinkCount = 0;  // links the set-up made from the common injection node N + 1
  double frontFlowRate = 0.0;
  int secondMaterialActive = 0;
  int iterationNumber = 0;
  double largestPressureChange = 0.0;
  int converged = 0;
  double massFlowRate = 0.0;  // g/s
  double flowChange = 0.0;
  double packingMassFlow = 0.0;
  int stopRequested = 0;
  int iterationCount = 0;
  int conversionReached = 0;
  int crossingWarned = 0;  // 1 once warning C1003 was printed
  // Pressure solutions that ended at the iteration limit without meeting the tolerance: their
  // count, the first one's step (1-based, as the progress table numbers it) and its change.
  int unconvergedStepCount = 0;
  int firstUnconvergedStep = 0;
  double firstUnconvergedChange = 0.0;
};
