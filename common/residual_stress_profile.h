#pragma once
// The residual-stress profile (base path + ".RS2" in the shell build, ".RS1" in the surface
// build): the in-mould stress of every element of the part-geometry file at the end of
// packing, read by the warpage solvers as the load of their in-mould pass.
//
//   line 1   " /* FILLHOLD Residual Stress Result Profile */" (a title block)
//   records  "%ld %le %le %2d %lf %lf %le %le %le %le %le %le %le %le %le", one
//            InMoldStressRecord per element e = 1..E in element order, line elements included
//
// The readers accept the profile only when the record count equals the geometry's element
// count and every record of a triangle carries three unit (length 0.98..1.02), mutually
// orthogonal (|dot| <= 0.02) directions; one bad record discards the whole profile.
#include <cstddef>
#include <string>
#include <vector>

#include "message.h"
#include "transfer_file.h"
#include "vec3.h"

inline constexpr const char* kResidualStressTitle = " /* FILLHOLD Residual Stress Result Profile */";

// One line of the profile. A two-node element carries factor 1 and zero directions.
struct InMoldStressRecord {
  long element = 0;
  double resultant1 = 0.0;         // thickness-mean stress along the flow direction (dyn/cm²)
  double resultant2 = 0.0;         // across it (dyn/cm²)
  int fibreFlag = 0;               // 1 in a fibre-filled run (read, not used)
  double firstMaterialShare = 1.0; // mean first-material share of the element's nodes
  double orientationFactor = 1.0;  // 1 - R of the fibre tensor next to the wall, else 1
  Vec3 flow, cross, normal;        // unit flow direction, normal x flow, unit element normal
};

// The record's line, with its line end.
std::string sInMoldStressLine(const InMoldStressRecord& record);
// The file image: the title line and one line per record, in the order given.
std::string sResidualStressProfileText(const std::vector<InMoldStressRecord>& records);

// Writes the file whole (created or truncated). False when it cannot be written in full; a
// partly written file is removed.
bool bWriteResidualStressProfile(const std::string& path, const std::vector<InMoldStressRecord>& records);

// What the bounded reader returns: the first `storeLimit` records in file order, with their
// element numbers as read, and the number of every record read.
struct ResidualStressRecords {
  std::vector<InMoldStressRecord> records;
  size_t recordCount = 0;
};

// Checks the title block (vCheckTitleFormat: a damaged title stops the run), then reads
// records until an element number cannot be read; a record that ends early is not returned
// and ends the reading. Numbers are read strictly: a value that is nan, an infinity or beyond
// the double range (and a number beyond the int range) ends the records like text that is no
// number, so such a file falls short of its element count instead of loading a stress that
// is none. Records beyond `storeLimit` (the reader's element count) are only counted. The
// values are returned as read (directions not yet normalised).
TransferFileRead eReadResidualStressProfile(MessageFiles& files, const std::string& path, size_t storeLimit,
                                            ResidualStressRecords& read);
// The same without a bound: every record is returned.
TransferFileRead eReadResidualStressProfile(MessageFiles& files, const std::string& path,
                                            std::vector<InMoldStressRecord>& records);

// The readers' test of a record that fills a triangle: each direction's length lies in
// [0.98, 1.02] and the pairwise |dot| of the normalised directions is at most 0.02.
bool bInMoldDirectionsValid(const InMoldStressRecord& record);

// The record with each direction divided by its length (as the readers store them).
InMoldStressRecord unitInMoldDirections(const InMoldStressRecord& record);
