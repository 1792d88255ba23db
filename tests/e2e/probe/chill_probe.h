#pragma once
// chillsolver run in the test process on a job, as its program runs it, with what its readers
// took from the other programs' files recorded after the data check: the coolant of every
// channel element (from ".PI2") and the melt temperature of every part element (from ".FT2").
#include <string>
#include <vector>

struct ChannelTaken {
  int filePosition = 0;         // position in the channel-geometry file
  double flowRate = 0;          // cm³/s
  double coolantKelvin = 0;     // the element's coolant temperature
  double heatCapacity = 0, conductivity = 0, density = 0, viscosity = 0;
};

struct PartMeltTaken {
  std::vector<int> nodes;  // part-file node numbers
  double meltKelvin = 0;
};

struct ChillProbe {
  int status = -1;
  std::string console;
  std::vector<ChannelTaken> channels;
  std::vector<PartMeltTaken> partElements;
  // Heat flow into the steel over the walls of the last iteration, erg/s: from the part, the
  // coolant and the mould exterior (a steady mould sums to zero).
  double fromPart = 0, fromCoolant = 0, fromExterior = 0;
};

ChillProbe probeChillsolver(const std::string& base, const std::string& install);
