#pragma once
// The line grammar of every results and history file of the suite (filling, packing, node and
// global histories, cooling and warpage results, mould-temperature histories), so that the
// front end draws any of them with one reader:
//
//   head          " " + rule of hyphens, " ** title **", empty line, " Date/time : <24 chars>",
//                 " File path : <base path>", the rule again, then the spacer (results files:
//                 two lines " "; history files: " " and an empty line)
//   style block   results files only: "[Type_ofStyleStr]", "00001" (shell) or "00002"
//                 (surface), an optional further line of another program (warpage: "1"/"0"),
//                 "[EOF]", empty line
//   blocks        "[Name]", the count line (Glength= rows | Npen= | Item= item lines), one item
//                 line per item (StrIndx= code | Long= rows | Wide= values per row | NodElm=
//                 location | Color= display [| ExType= 0/1]), Glength data rows (key, then the
//                 items' values in item-line order), "[EOF]"
//
// Every line ends in a single line feed. The writers of the suite differ in the spacing of
// their count and item lines; every spacing they use is one of the forms below, so a writer
// names its form instead of spelling the line. The reader of the front end finds values by
// key, never by column, and so does the validator here.
#include <string>
#include <vector>

// Head kinds: the rule length and the spacer after the second rule.
enum class HeadForm {
  Results,        // 69 hyphens; two lines " "; a style block follows
  History,        // 71 hyphens (node history, mould-temperature history); " " and an empty line
  GlobalHistory,  // 94 hyphens; " " and an empty line
};

int iHeadRuleLength(HeadForm form);

struct GrammarHead {
  HeadForm form = HeadForm::Results;
  std::string title;     // the text between " ** " and " **"
  std::string dateTime;  // the 24-character calendar form (sLocalDateTime), no line end
  std::string basePath;  // the job's base path, without extension
};

// The head lines, each with its line end.
std::string sGrammarHead(const GrammarHead& head);

// Model word of the filling titles and style code of the style block: style 1 is the shell
// model, any other value the surface model. Thermoset titles use the model names.
const char* sModelWord(int modelStyle);          // "Varid3U" | "Surface"
const char* sThermosetModelWord(int modelStyle); // "R-Ivuru" | "R-Idora"
const char* sStyleCode(int modelStyle);          // "00001" | "00002"

// "[Type_ofStyleStr]", the style code, `extraLine` when not empty (the warpage files' "1" or
// "0" for the in-mould pass), "[EOF]", an empty line.
std::string sStyleBlock(int modelStyle, const std::string& extraLine = "");

// The spacings of the count line in use. Glength, Npen and Item are always printed in this
// order; the forms differ in blanks and in the padded widths noted.
enum class CountLineForm {
  Results,            // "   Glength= %ld   |   Npen= %ld   |   Item= %ld" (results blocks, the
                      //  later node-history blocks, cooling results, first warpage section)
  VelocityClasses,    // "   Glength= %ld     |  Npen= %ld   |  Item= %ld"
  WarpageSection,     // "   Glength= %ld    |   Npen= %ld   |  Item= %ld" (further warpage
                      //  sections; every solid warpage section)
  GlobalHistory,      // "   Glength= %ld  |   Npen= %ld   |   Item= %ld"
  FirstSampleTime,    // " Glength= %5ld    |   Npen= %5ld   |   Item= %ld" (node history, first sample)
  ShortLead,          // " Glength= %ld   |   Npen= %ld   |   Item= %ld" (first-sample node blocks,
                      //  mould-temperature element history)
  CoolingHistoryTime, // " Glength= %ld     |   Npen= %5ld   |   Item= %ld"
};

// The spacings of the item line in use.
enum class ItemLineForm {
  Results,          // "   StrIndx= %05d  |  Long= %ld  |  Wide= %d  |  NodElm= %s  |  Color= %d"
                    //  [+ "  |  ExType= %d"] (canonical; the global history passes location " 0")
  AirTrap,          // "   StrIndx= %05d  |  Long= %ld   |   Wide= %d  |  NodElm= %s  |  Color= %d"
  Fibre,            // "   StrIndx= %05d  |  Long= %ld   | Wide= %d  |  NodElm= %s  |  Color= %d"
  HistoryTime,      // "   StrIndx= %05d  |  Long= %ld   |   Wide= %2d   |   NodElm= %s   |   Color= %d"
  HistoryNodes,     // "   StrIndx= %05d  |  Long= %ld   |   Wide= %d   |   NodElm= %s   |   Color= %d"
  FirstSampleTime,  // " StrIndx= %05d  |   Long= %5ld   |  Wide= %d  |  NodElm= %s  |  Color= %d"
  FirstSampleNodes, // " StrIndx= %05d  |  Long= %ld   |   Wide= %d   |   NodElm= %s   |   Color= %d"
  CoolingHistoryTime,     // " StrIndx= %05d  |   Long= %5ld   |   Wide= %d   |   NodElm= %s   |  Color= %d"
  CoolingHistoryElements, // " StrIndx= %05d  |   Long= %ld   |   Wide= %d   |   NodElm= %s   |   Color= %d"
};

// One item of a block. Long is the block's row count.
struct GrammarItem {
  int code = 0;              // label code, five digits
  int wide = 1;              // values per row (samples in a history block)
  std::string location = "0101";  // "0101", "0201", "0204", "0401", "1108", "2102", "0"
  int color = 0;
  int exType = -1;           // solid warpage only: 0 or 1; -1 writes no ExType field
};

struct GrammarBlock {
  std::string name;  // without brackets, e.g. "Flow_ResultsStr"
  CountLineForm countForm = CountLineForm::Results;
  ItemLineForm itemForm = ItemLineForm::Results;
  long rowCount = 0;  // Glength and every item's Long
  long npen = 1;      // 1 in results blocks, the row count in history blocks
  std::vector<GrammarItem> items;
};

std::string sCountLine(CountLineForm form, long rows, long npen, long items);
std::string sItemLine(ItemLineForm form, long rows, const GrammarItem& item);
// Name line, count line and item lines of a block. The item count written is the number of
// item lines, so the two always agree.
std::string sBlockHead(const GrammarBlock& block);
inline constexpr const char* kBlockEnd = "[EOF]\n";

// ---- Validator -------------------------------------------------------------------------

struct GrammarCheckOptions {
  HeadForm head = HeadForm::Results;
  bool allowStyleExtraLine = false;   // warpage results
  bool allowExType = false;           // solid warpage results
  int emptyLinesAfterStyle = 1;       // thermoset writers add a second one: 2
  int minEmptyLinesBetweenBlocks = 1; // warpage results write none: 0
  int maxEmptyLinesBetweenBlocks = 1;
  bool endLineRequired = true;        // the first-sample node history omits "[EOF]" after its
                                      // node blocks
  bool consecutiveKeys = true;        // keys 1..Glength (the filling solver's blocks); else
                                      // strictly ascending
  bool threeDigitExponents = true;    // every e-form value with a three-digit exponent
};

struct CheckedItem {
  int code = 0;
  long length = 0;
  int wide = 0;
  std::string location;
  int color = 0;
  int exType = -1;
};

struct CheckedBlock {
  std::string name;
  long rows = 0, npen = 0;
  std::vector<CheckedItem> items;
  std::vector<long> keys;                   // row keys in file order
  std::vector<std::vector<double>> values;  // per row, the values after the key
  int firstLine = 0;                        // 1-based line number of the name line
};

struct CheckedGrammarFile {
  std::string title, dateTime, basePath;
  int ruleLength = 0;
  std::string styleCode, styleExtra;
  std::vector<CheckedBlock> blocks;
  std::vector<std::string> faults;  // "line N: what is wrong", empty when the file is sound
  bool ok() const { return faults.empty(); }
  // The first block of that name, or nullptr.
  const CheckedBlock* block(const std::string& name) const;
};

// Parses a whole file image and lists every departure from the grammar: head shape and rule
// length, style block, block names, count and item lines read by key (any blanks around "="
// and "|"), Item = item lines, Long = Glength, Npen (1 in results blocks, Glength in history
// blocks), location, display and item codes, Wide by location, row count and row width (key +
// sum of Wide), row keys, finite numbers, the empty lines between blocks, and in a history file
// with a time block that every sampled item is as wide as the time block is long.
CheckedGrammarFile checkResultsGrammar(const std::string& text, const GrammarCheckOptions& options = {});
