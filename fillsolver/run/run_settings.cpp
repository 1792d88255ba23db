/*
 * Derives the run's paths by joining strings, without touching a file. Both the base name and the
 * install directory must be set first, since a later change of either does not reach the paths.
 */
#include "run/run_settings.h"

#include "run/variant.h"

void vBuildFileNames(RunSettings& s, const FillVariant& variant) {
  const std::string& b = s.baseName;
  // Most extensions end in the model suffix digit of the build.
  auto digit = [&](const char* stem) { return b + "." + stem + variant.suffixDigit; };
  // For base "job" this gives "job.KD2" in the shell build and "job.KD1" in the surface build, so
  // their reports do not collide in one folder.
  s.reportPath = digit("KD");
  s.logMessagePath = digit("KLG");
  s.computePath = b + ".CPU";
  s.processPath = b + ".PRC";
  s.materialPath = b + ".MAL";
  s.geometryPath = digit("PG");
  s.boundaryPath = digit("BC");
  s.gateFlowPath = digit("QX");
  s.wallTemperaturePath = digit("WL");
  // In a surface run these stay empty; vStartRun tests for that before it deletes.
  if (variant.modelStyle == 1) {
    // Only a shell model is paired through modelprep, cached, and given design advice.
    s.shellCachePath = b + ".3DS";
    s.modelPrepOutputPath = b + ".TKS";
    s.modelPrepJobPath = b;
    s.designAdvicePath = digit("ADV");
  }
  s.snapshotPath = digit("FFB");
  s.fillResultsPath = digit("FR");
  s.flowResultsPath = digit("FT");
  s.packResultsPath = digit("PR");
  s.partTemperaturePath = digit("PT");
  s.elementStatePath = digit("FS");
  s.residualStressPath = digit("RS");
  s.globalHistoryPath = digit("GX");
  s.nodeHistoryPath = digit("PX");
  s.nodeHistoryWorkPath = digit("DP");
  s.staleWeldLinePath = digit("WDL");
  s.staleAirTrapPath = digit("ATP");
  s.staleFlowTempPath = digit("FFT");
  s.staleSnapshotTempPath = digit("FFB") + "T";

  // Nothing inserts a separator: "/opt/fill" would give "/opt/fillStandard/Unit.STD".
  const std::string& d = s.installDirectory;
  s.labelTablePath = d + "Standard/String.STD";
  s.unitTablePath = d + "Standard/Unit.STD";
  s.defaultComputePath = d + "Standard/File.CPU";
  s.modelPrepPath = d + "Software/R-Ivuru/modelprep";
  s.knitlinePath = d + "Software/R-Ivuru";
}
