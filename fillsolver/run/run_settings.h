#pragma once
// Command-line settings, working-file names and install paths of one filling run.
#include <cstdio>
#include <string>

#include "message.h"
#include "run/variant.h"

struct RunSettings : MessageFiles {
  std::string baseName;          // base path of the job (below 1024 characters)
  std::string installDirectory;  // plain prefix; ends with a path separator
  int packOnly = 0;              // 1: packing run (report kept, new head appended)
  int threadCount = 0;           // "-cpu" request, then the thread count of the run
  int modelStyle = 1;            // 1 shell build, 0 surface build
  int inputErrorFlag = 0;        // a collected input error, tested at the end of its stage
  long long startClock = 0;      // process clock (ms) after the names were built
  FILE* resultFile = nullptr;    // shared in turn by the snapshot and result writers

  // Working files: base path + extension.
  std::string computePath;          // .CPU
  std::string processPath;          // .PRC
  std::string materialPath;         // .MAL
  std::string geometryPath;         // .PG2
  std::string boundaryPath;         // .BC2
  std::string gateFlowPath;         // .QX2
  std::string wallTemperaturePath;  // .WL2
  std::string shellCachePath;       // .3DS
  std::string modelPrepOutputPath;  // .TKS
  std::string modelPrepJobPath;     // the bare base path, handed to modelprep
  std::string designAdvicePath;     // .ADV2
  std::string snapshotPath;         // .FFB2
  std::string fillResultsPath;      // .FR2
  std::string flowResultsPath;      // .FT2
  std::string packResultsPath;      // .PR2
  std::string partTemperaturePath;  // .PT2
  std::string elementStatePath;     // .FS2
  std::string residualStressPath;   // .RS2
  std::string globalHistoryPath;    // .GX2
  std::string nodeHistoryPath;      // .PX2
  std::string nodeHistoryWorkPath;  // .DP2, deleted at the end of the run
  std::string staleWeldLinePath;    // .WDL2, deleted at the start of the run
  std::string staleAirTrapPath;     // .ATP2, deleted at the start of the run
  std::string staleFlowTempPath;    // .FFT2, deleted at the end of the run
  std::string staleSnapshotTempPath;  // .FFB2T, deleted at the end of the run

  // Install paths: install directory + fixed tail.
  std::string labelTablePath;      // Standard/String.STD
  std::string unitTablePath;       // Standard/Unit.STD
  std::string defaultComputePath;  // Standard/File.CPU
  std::string modelPrepPath;       // Software/R-Ivuru/modelprep
  std::string knitlinePath;        // Software/R-Ivuru
};

// Builds every working-file name and install path from baseName and installDirectory.
void vBuildFileNames(RunSettings& settings, const FillVariant& variant);
