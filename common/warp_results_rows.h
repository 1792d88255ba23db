#pragma once
// What the warpage results files of the shell and the solid solver write alike: the rows of a
// block (the row key, then each value in e-form after its lead of blanks) and the extremes of
// the first block that the warpage summary reports.
#include <array>
#include <span>
#include <string>

#include "message.h"

#include "vec3.h"

// The extremes (cm): the largest values start at 1e-20 and the smallest at 1e20, so a quantity
// that is negative (or positive) at every node keeps the start value on one side; the largest
// length starts at 0. A row replaces a value only when strictly greater (smaller).
struct WarpSummaryTrackers {
  double largestX = 1.0e-20, largestY = 1.0e-20, largestZ = 1.0e-20, largestSink = 1.0e-20;
  double smallestX = 1.0e20, smallestY = 1.0e20, smallestZ = 1.0e20, smallestSink = 1.0e20;
  double largestLength = 0.0;
};

// Tracks the displacement d and its length.
void vTrackWarpDisplacement(WarpSummaryTrackers& trackers, Vec3 d, double length);

// The leads of a row of a displacement vector and its length: "  %6.3le   %6.3le   %6.3le  %6.3le".
inline constexpr const char* kWarpVectorRowLeads[] = {"  ", "   ", "   ", "  "};

// A row: the key as "%*d  " (width `keyWidth`, 0 for none), then every value as "%6.3le"
// ("%-6.3le" when leftAligned) after its lead; a line end. `leads` has one entry per value.
void vAppendWarpRow(std::string& text, long key, int keyWidth, std::span<const double> values,
                    std::span<const char* const> leads, bool leftAligned = false);

// The warpage summary of the report: "<b>" (level 2), the heading, a rule of 96 dashes, the
// ranges of x, y and z (largest - smallest) and the largest length, each in mm and inches as
// "<label>%6.4lf mm (%6.4lf in)", then `furtherLines` (each with its line end), the rule and
// "</b>".
void vWriteWarpSummaryBlock(MessageFiles& files, const WarpSummaryTrackers& trackers,
                            const std::array<const char*, 4>& labels, const std::string& furtherLines = "");
