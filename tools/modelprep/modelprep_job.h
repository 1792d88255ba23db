#pragma once
// The job side of the model-processing program: its command line, the shell model it reads
// from the job's part-geometry file (base path + ".PG2") and the ".TKS" file it writes.
#include <string>
#include <vector>

#include "skin_pairing.h"

namespace modelprep {

// The base path of a command line "base words 1@ directory words 2@": the words before "1@"
// re-joined with single blanks, with one pair of enclosing double quotes removed (as a
// command line typed in a shell may leave them). Empty when there is no "1@".
std::string sJobBasePath(const std::vector<std::string>& words);

// Reads the part geometry (the suite's part-geometry reader) as the shell model: coordinates
// and thicknesses scaled by the factors (cm). Returns false with a reason when the file is
// missing or not a sound mesh (a count of 0, a record missing or unreadable, an element node
// outside 1..N by magnitude).
bool bReadSkinMesh(const std::string& path, SkinMesh& mesh, std::string& reason);

// The whole program: reads base + ".PG2", pairs the skins and writes base + ".TKS". Returns
// the exit status (0 done, 1 nothing written); `message` holds the reason of a failure.
int iRunModelPrep(const std::vector<std::string>& words, std::string& message);

}  // namespace modelprep
