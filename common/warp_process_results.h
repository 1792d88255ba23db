#pragma once
// What the warpage programs (shell, surface and solid) take from the process analyses, and the
// decision between the files: the filling solver's in-mould stress profile (".RS2") and part
// temperature (".PT2"), and the cooling solver's part temperature (".CT2"/".CT1") when the
// filling one is missing or does not fit the mesh.
//
//   stress        the profile is usable when its record count equals the element count and
//                 every record of a triangle carries unit, mutually orthogonal directions; a
//                 missing or mismatching profile is lost, a malformed one (a direction that
//                 fails the test) only falls back to isotropic defaults
//   temperatures  the filling file when its count fits; else the reference temperature, which
//                 a fitting cooling file replaces; with neither file there are none (0 K)
//
// The records are returned in file order with their element numbers as read; each program
// applies its own store rule (the shell and surface build: the next triangle; the solid build:
// by element number). Records beyond the element count are only counted, and a record whose
// number lies outside 1..E makes its file mismatch: nothing is stored past the mesh.
#include <cstddef>
#include <string>
#include <vector>

#include "cooling_part_temperature_file.h"
#include "message.h"
#include "part_temperature_file.h"
#include "residual_stress_profile.h"

enum class ProcessFileState {
  Usable,       // read, its records fit the mesh
  Missing,      // does not open (for the cooling file also: not needed)
  Mismatching,  // its record count differs from the element count, or a number lies outside 1..E
};

// Where the element temperatures come from.
enum class TemperatureSource {
  None,       // neither part-temperature file: the temperatures stay 0 K (no thermal load)
  Filling,    // the records of ".PT2"
  Reference,  // warpReferenceTemperature on both faces of every element
  Cooling,    // the records of the cooling file
};

struct WarpProcessResultPaths {
  std::string residualStress;      // base + ".RS2"
  std::string partTemperature;     // base + ".PT2"
  std::string coolingTemperature;  // base + ".CT2" (".CT1" in the surface build)
};

struct WarpProcessResults {
  ProcessFileState stress = ProcessFileState::Missing;
  bool stressMalformed = false;        // a triangle's record failed the direction test
  size_t stressRecordCount = 0;
  // When stress is Usable and not malformed: the records in file order (line elements
  // included), each triangle's directions scaled to unit length.
  std::vector<InMoldStressRecord> stressRecords;

  ProcessFileState partTemperature = ProcessFileState::Missing;
  ProcessFileState coolingTemperature = ProcessFileState::Missing;
  bool coolingFellBack = false;  // its title was damaged: the fallback notice was printed
  TemperatureSource temperatureSource = TemperatureSource::None;
  // For Filling and Cooling: the records in file order (K; a one-value row on both faces).
  std::vector<CoolingPartTemperatureRecord> temperatureRecords;

  bool residualStressPass() const { return stress == ProcessFileState::Usable && !stressMalformed; }
  // The stress is lost when the profile is missing or mismatching (a malformed one is not).
  bool stressLost() const { return stress != ProcessFileState::Usable; }
  // The temperatures are lost when the filling file failed and no cooling file replaced it.
  bool temperaturesLost() const {
    return partTemperature != ProcessFileState::Usable && coolingTemperature != ProcessFileState::Usable;
  }
};

// Reads the three files in the fallback order. `recordNode3[k]` is the third node of
// part-geometry record k = 1..E (0 for a line element; entry 0 unused): the direction test
// applies to the records of triangles. At the first record that fails it, " ** Warning **  The
// Residual Stress file is not correct format. ..." goes to the console and the report (level 1).
// The cooling file is opened only when the filling temperature is missing or mismatching.
WarpProcessResults readWarpProcessResults(MessageFiles& files, const WarpProcessResultPaths& paths,
                                          const std::vector<int>& recordNode3, CoolingTemperatureRow coolingRow);

// The six warnings in their order (each "<br>\n" at level 2, the text at level 1), "\n" at
// level 1, then, when the stress and the temperatures are both lost, "The required files are
// not enough for executing WARP." and the stop (one key, status 1).
void vReportWarpProcessResults(MessageFiles& files, const WarpProcessResults& results);
