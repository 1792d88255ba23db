#pragma once
// The part-geometry file (".PG2" of the shell programs, ".PG1" of the surface build), read and
// written by every program of the suite.
//
// Text, numbers separated by blanks or line ends, read in free form:
//   title block          "/* ... */" (see bSkipTitleBlock)
//   header               E N thicknessFactor coordinateFactor
//   E element records    number node1 node2 node3 thickness type wallTemperature extra [correction]
//   N node records       number x y z boundaryCode [anything up to the line end]
// node3 is 0 for a two-node line element, whose thickness is its diameter. The wall temperature
// (°C) is used for runner elements (type 2); the further real is read and not used. The optional
// thickness correction value follows the eighth number on the same line; a line that ends after
// the eighth number has none. Thicknesses and coordinates are stored divided by the factors,
// the records below hold them as stored.
//
// Numbers are read strictly (number_parse.h): an integer beyond the int range or a real that
// is not finite makes its record unreadable.
//
// The writer's layout is the one the model output of the suite has always had:
//   "%6d %6d  %lf  %lf\n" header,
//   " %6d %6d %6d %6d  %lf  %3d" element record, then the wall temperature and the further real
//   ("   0" each when 0, else "   %lf" so the record keeps them), "  %lf" with the correction
//   value when there is one, "\n",
//   " %6d    %lf    %lf    %lf    %3d\n" node record.
#include <cstdio>
#include <string>
#include <vector>

inline constexpr char kPartGeometryTitle[] = "/*>>> [ Mesh Output for R3.0 ] <<<*/";

struct PartGeometryHeader {
  int elementCount = 0;
  int nodeCount = 0;
  double thicknessFactor = 1.0;
  double coordinateFactor = 1.0;
};

struct PartElementRecord {
  int number = 0;
  int node1 = 0, node2 = 0, node3 = 0;  // node3 = 0 for a two-node line element
  double thickness = 0.0;               // stored value (thickness factor x it = cm)
  int type = 0;                         // element type code
  double wallTemperature = 0.0;         // °C, for type 2
  double extraValue = 0.0;              // read and not used
  bool hasCorrection = false;
  double correction = 0.0;              // thickness correction value when hasCorrection
};

struct PartNodeRecord {
  int number = 0;
  double x = 0.0, y = 0.0, z = 0.0;  // stored values (coordinate factor x them = cm)
  int code = 0;                      // boundary code
};

// A whole part-geometry file.
struct PartGeometry {
  std::string title = kPartGeometryTitle;  // the title line, without its line end
  PartGeometryHeader header;               // the counts are those of the record lists when written
  std::vector<PartElementRecord> elements;  // element record k is elements[k - 1]
  std::vector<PartNodeRecord> nodes;        // node record i is nodes[i - 1]
};

// ---- Reading ------------------------------------------------------------------------------

// Reads the four numbers of the header (the file positioned after the title block). False when
// one is missing or unreadable.
bool bReadPartGeometryHeader(FILE* file, PartGeometryHeader& header);

// Every number of a record takes at least two bytes, a digit and the blank or line end before
// it: an element record (eight numbers) at least 16, a node record (five) at least 10.
inline constexpr long long kElementRecordMinBytes = 16;
inline constexpr long long kNodeRecordMinBytes = 10;

// How many of the header's records the rest of the file (`bytesLeft` bytes after the header's
// last number) can hold at most: elements first, nodes in what the elements leave. A count
// above its limit comes from a damaged header; nothing should be sized by it.
struct PartRecordLimits {
  long long elements = 0;
  long long nodes = 0;
};
PartRecordLimits partRecordLimits(long long bytesLeft, int elementCount);

// Bytes from the file's position to its end (the position is kept); 0 when not seekable.
long long llBytesToEnd(FILE* file);

enum class PartRecordRead {
  kRead,        // the record was read
  kUnreadable,  // a number is missing, not a number, out of range or not finite; the rest of
                // the line was passed over, so the next record is read from the next line
  kMissing,     // the file ended before the record
};

// Reads the next element record: the eight numbers, then the rest of the line for the
// correction value (blank: none; one real and blanks: that value; anything else: unreadable).
PartRecordRead eReadPartElementRecord(FILE* file, PartElementRecord& record);

// Reads the next node record and passes over the rest of its line.
PartRecordRead eReadPartNodeRecord(FILE* file, PartNodeRecord& record);

// Reads a whole file: title block, header, then every record. False with a reason when the
// file cannot be opened, has no title block, a header with a count of 0 or less or more
// records than the file can hold, or a record that is missing or unreadable (the reason names
// the file and the record). Record numbers are not checked; they are the caller's.
bool bReadPartGeometry(const std::string& path, PartGeometry& geometry, std::string& reason);

// ---- Coded messages of the readers ----------------------------------------------------
// The texts the front end knows, printed at level 1 by every program that reads the file.
inline constexpr char kNoPartElementsText[] = "\n !! Error D4002 !!  No. of part elements must be above 0 \n";
inline constexpr char kNoPartNodesText[] = "\n !! Error D4003 !!  No. of part nodes must be above 0 \n";
inline constexpr char kThicknessFactorText[] =
    "\n !! Error D4004 !!  Elm. thickness factor of Part must be above 0 .\n";
inline constexpr char kCoordinateFactorText[] =
    "\n !! Error D4005 !!  Node coordinate factor of Part must be above 0 .\n";
// With the element number: outside 1..E, given twice, or a record that cannot be read.
inline constexpr char kElementNotContinuousFormat[] = "\n !! Error D4006 !!  Elm. # %5d of Part not continuous\n";
// With the node number: outside 1..N or given twice.
inline constexpr char kNodeNotContinuousFormat[] = "\n !! Error D4008 !!  Node # %5d of Part not continuous\n";
// With the element and the node number: an element node outside 1..N.
inline constexpr char kElementNodeOutsideFormat[] =
    "\n !! error D4012 !!  Elm. # %5d has error node(# %5d), not in node coord.\n";
// With the element number: a wall (or bore) of 1e-10 cm or less.
inline constexpr char kIrrationalThicknessFormat[] =
    "\n !! Error D4016 !!  Part element # %5d has irrational thickness(or diameter)\n";

// ---- Writing ------------------------------------------------------------------------------

std::string strPartGeometryHeaderLine(const PartGeometryHeader& header);
std::string strPartElementLine(const PartElementRecord& record);
std::string strPartNodeLine(const PartNodeRecord& record);

// The whole file: title line, header (with the counts of the record lists), records.
std::string strPartGeometryText(const PartGeometry& geometry);
