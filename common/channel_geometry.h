#pragma once
// The channel-geometry file (".CG2"): cooling channels, baffles and bubblers as line elements.
//
//   title block ("/*" ... "*/" lines)
//   header:        element count  node count  diameter factor  coordinate factor
//   element lines: number  node1  node2  node3 (0 for a line element)  diameter  type
//                  real1 (coolant temperature °C for the cooling solver; the bubbler
//                  parameter for the channel network solver)  real2 (coolant flow cm³/s)
//   node lines:    number  x  y  z  flag
//
// Types: 20 channel (2 is read as 20), 21 baffle, 22 bubbler, -2 neutral element. The readers
// here read one record from a file positioned after the title block (vCheckTitleFormat); the
// consumer checks the numbering and ranges it relies on.
#include <cstdio>
#include <string>
#include <vector>

constexpr int kChannelType = 20;
constexpr int kChannelTypeShort = 2;
constexpr int kBaffleType = 21;
constexpr int kBubblerType = 22;
constexpr int kNeutralChannelType = -2;

struct ChannelGeometryHeader {
  int elementCount = 0;
  int nodeCount = 0;
  double diameterFactor = 1.0;
  double coordinateFactor = 1.0;
};

struct ChannelElementRecord {
  int number = 0;
  int node1 = 0, node2 = 0, node3 = 0;
  double diameter = 0.0;  // cm before the diameter factor
  int type = kChannelType;
  double real1 = 0.0;
  double real2 = 0.0;
};

struct ChannelNodeRecord {
  int number = 0;
  double x = 0.0, y = 0.0, z = 0.0;  // before the coordinate factor
  int flag = 0;
};

// Each returns false when the record's fields cannot be read (end of file, a missing or
// malformed field); the rest of the record's line is dropped.
bool bReadChannelHeader(FILE* file, ChannelGeometryHeader& header);
bool bReadChannelElement(FILE* file, ChannelElementRecord& record);
bool bReadChannelNode(FILE* file, ChannelNodeRecord& record);

// A whole channel-geometry file, for the programs and tests that write one.
struct ChannelGeometry {
  std::string title;  // one title line between "/*" and "*/"
  ChannelGeometryHeader header;  // the counts are taken from the record lists
  std::vector<ChannelElementRecord> elements;
  std::vector<ChannelNodeRecord> nodes;
};

std::string sChannelGeometryText(const ChannelGeometry& geometry);
