#pragma once
// The kind block of the material file (".MAL"): the lines of a polymer section ("[First_Kind]",
// "[Second_Kind]") that the filling, warpage, solid warpage and cooling programs read alike,
// each through a table of its own that says how every line is read, echoed and kept and where
// the block ends. The lines, in order (a label ending in "=" begins every line but 14):
//
//    1, 2   one integer                    1: data-present flag of the section
//    3, 4   a text                         grade and supplier
//    5-7    one number                     7: ejection temperature (°C)
//    8      n, n reals (at most 2)         transition temperatures (°C)
//    9, 10  n, n reals (at most 6)         specific heat, conductivity
//    11     n, n reals (at most 10)        viscosity (n is the model)
//    12     n, n reals (at most 15)        PVT (n is the Tait model, TaitCoefficients)
//    13, 14 n, n reals (at most 15)        relaxation moduli; 14 has no label, only "n v..."
//    15-17  n, n reals (at most 15)        expansion, modulus and Poisson-ratio pairs
//    18     n ("%4d"), n reals (at most 15) cure; a count above 0 is a thermoset
//    19, 20 k, and one real when k > 0
//    21     n, then up to six reals        filler (FillerProperties from values 2 to 6)
//    22, 23 as 19
//    24     n, n reals
//
// Numbers are read strictly (no nan, infinity or count beyond the int range); a count above the
// line's capacity and a line that cannot be read stop the run with a message naming the line
// and the section. The echo goes into the report file, which the caller holds open.
#include <array>
#include <cstdio>
#include <functional>

#include "material_records.h"
#include "message.h"

inline constexpr int kKindBlockLines = 24;
inline constexpr int kKindValueCapacity = kPropertyCapacity;  // the longest line

// How a line is read and echoed (after "<br>" and its label through "=", but line 14).
enum class KindLineRead {
  Skipped,          // the whole line passed over, nothing echoed
  Integer,          // one integer, "  %d"
  LeadingInteger,   // a number of which the integer in front ("%ld") is read, "  %d"
  Real,             // one real, "  %lf"
  Text,             // the rest of the line, copied in bold
  Group,            // count n and n reals: "  %d", then "  %5.2le" per value
  NarrowGroup,      // the same with the count read from at most four characters ("%4d")
  UnlabelledGroup,  // count and reals without label: "<br>", 33 blanks and the count, the values
  Switch,           // k, and one real when k > 0: "  %d", "  %5.2lf"
  Filler,           // n, then up to six reals: "  %lf" for values 1, 2, 5, 6 and "  %le" for 3, 4
  RealList,         // n and n reals: "  %d", then "  %5.2lf" per value
};

// A pair line of the composite properties: a count of 1 becomes 2 with the value doubled, a
// pair is put in order (expansion and Poisson ratio ascending, modulus descending).
enum class PairOrder { None, Ascending, Descending };

struct KindLineRule {
  KindLineRead read = KindLineRead::Skipped;
  int capacity = 0;             // most values a group may hold
  bool kept = false;            // the line's count and values go into the KindBlock
  bool celsius = false;         // values echoed in °C and kept in K
  PairOrder pair = PairOrder::None;
  double upperLimit = 0.0;      // above 0: each value above it becomes it
  bool copiedToOneMaterial = false;  // the one-material copy gives it to the second material
};

// Bold grade and supplier lines: each framed by "<b>" and "</b>\n" (the text without its line
// end), or both together between "<b>\n" and "</b>\n", each copied with its line end.
enum class TextFraming { EachLine, BothLines };

struct KindTable {
  std::array<KindLineRule, kKindBlockLines + 1> lines{};  // [1..24]
  int lastLine = kKindBlockLines;     // the block ends after this line
  bool cureEndsBlock = true;          // a cure count above 0 ends the block after line 18
  TextFraming textFraming = TextFraming::EachLine;
  bool copyAbsentGroups = false;      // the one-material copy also takes counts of 0 or below
};

// The tables of the programs that read the material file.
const KindTable& fillingKindTable();       // all 24 lines; every group kept
const KindTable& warpageKindTable();       // lines 5-7 as integers; PVT, pairs and filler kept
const KindTable& solidWarpageKindTable();  // lines 5-7 skipped; Poisson ratios at most 0.5
const KindTable& coolingKindTable();       // ends after the cure group; every group kept

// What a line holds: a group's count and values 1..count; an integer line's integer (and a
// switch line's k) as the count, its real as values[1]; a real line's value as values[1].
struct KindLineValues {
  int count = 0;
  std::array<double, kKindValueCapacity + 1> values{};
};

struct KindBlock {
  std::array<KindLineValues, kKindBlockLines + 1> line{};  // [1..24], kept lines only
  int lastLineRead = 0;
  bool thermoset = false;  // a cure count above 0 ended the block
};

// Called after each line is read and echoed, with the line number and what was read (kept or
// not): a reader's own rule on a line (the filling solver's missing core data) comes in order.
using KindLineHook = std::function<void(int line, const KindLineValues& read)>;

// Reads a kind block from `file`, positioned after its section line `section`, by `table`.
// After the last line of a block read through line 24, "<br>\n" ends its echo.
void vReadKindBlock(MessageFiles& files, FILE* file, const char* section, const KindTable& table, KindBlock& block,
                    const KindLineHook& afterLine = {});

// With one material the second takes the first's lines that the table copies: those with a
// count above 0, or every one of them when the table copies absent groups too.
void vCopyOneMaterial(const KindTable& table, const KindBlock& first, KindBlock& second);

// The PVT line as Tait coefficients (values in file order b1m .. b9).
TaitCoefficients taitOfLine(const KindLineValues& pvt);
// The filler line: values 2 to 6; -1 where the line gives none.
FillerProperties fillerOfLine(const KindLineValues& filler);
