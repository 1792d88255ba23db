/*
 * Prints the head, style block and block headers of results and history files, and checks a whole
 * file image against the same grammar. The printing side picks a format string by enumerator and
 * leaves the data rows to its callers. The checking side cuts the text into lines and moves one
 * cursor forward through head, style block and blocks, then compares the finished blocks with the
 * time axis. Departures are collected as text and checking goes on, until a block can no longer be
 * followed.
 */
#include "results_grammar.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>

#include "format.h"

int iHeadRuleLength(HeadForm form) {
  switch (form) {
    case HeadForm::Results: return 69;
    case HeadForm::History: return 71;
    case HeadForm::GlobalHistory: return 94;
  }
  return 69;
}

std::string sGrammarHead(const GrammarHead& head) {
  // The leading blank is not part of the rule length: a results rule line has 70 characters, 69 of
  // them hyphens. The checker subtracts the blank again.
  const std::string rule = " " + std::string(static_cast<size_t>(iHeadRuleLength(head.form)), '-') + "\n";
  std::string t = rule;
  t += " ** " + head.title + " **\n\n";
  // The calendar string carries the line end of the date line; nothing else ends it.
  t += " Date/time : " + head.dateTime + "\n";
  t += " File path : " + head.basePath + "\n";
  t += rule;
  t += head.form == HeadForm::Results ? " \n \n" : " \n\n";
  return t;
}

const char* sModelWord(int modelStyle) { return modelStyle == 1 ? "Varid3U" : "Surface"; }
const char* sThermosetModelWord(int modelStyle) { return modelStyle == 1 ? "R-Ivuru" : "R-Idora"; }
const char* sStyleCode(int modelStyle) { return modelStyle == 1 ? "00001" : "00002"; }

std::string sStyleBlock(int modelStyle, const std::string& extraLine) {
  std::string t = "[Type_ofStyleStr]\n";
  t += sStyleCode(modelStyle);
  t += "\n";
  // An empty text adds no line at all. An empty line here would break the block, since the checker
  // wants the extra line or "[EOF]" directly after the code.
  if (!extraLine.empty()) t += extraLine + "\n";
  t += "[EOF]\n\n";
  return t;
}

namespace {

// The spelled forms, indexed by the enumerators (same order). Every count form takes Glength,
// Npen and Item as longs; every item form takes the code, Long, Wide, NodElm and Color.
constexpr const char* kCountForms[] = {
    "   Glength= %ld   |   Npen= %ld   |   Item= %ld\n",    // Results
    "   Glength= %ld     |  Npen= %ld   |  Item= %ld\n",    // VelocityClasses
    "   Glength= %ld    |   Npen= %ld   |  Item= %ld\n",    // WarpageSection
    "   Glength= %ld  |   Npen= %ld   |   Item= %ld\n",     // GlobalHistory
    " Glength= %5ld    |   Npen= %5ld   |   Item= %ld\n",   // FirstSampleTime
    " Glength= %ld   |   Npen= %ld   |   Item= %ld\n",      // ShortLead
    " Glength= %ld     |   Npen= %5ld   |   Item= %ld\n",   // CoolingHistoryTime
};
// sItemLine passes its arguments by position as int, long, int, string, int, so a new spelling
// must keep these conversions in this order. The entries carry no line feed because an ExType
// field may still follow.
constexpr const char* kItemForms[] = {
    "   StrIndx= %05d  |  Long= %ld  |  Wide= %d  |  NodElm= %s  |  Color= %d",                 // Results
    "   StrIndx= %05d  |  Long= %ld   |   Wide= %d  |  NodElm= %s  |  Color= %d",               // AirTrap
    "   StrIndx= %05d  |  Long= %ld   | Wide= %d  |  NodElm= %s  |  Color= %d",                 // Fibre
    "   StrIndx= %05d  |  Long= %ld   |   Wide= %2d   |   NodElm= %s   |   Color= %d",          // HistoryTime
    "   StrIndx= %05d  |  Long= %ld   |   Wide= %d   |   NodElm= %s   |   Color= %d",           // HistoryNodes
    " StrIndx= %05d  |   Long= %5ld   |  Wide= %d  |  NodElm= %s  |  Color= %d",                // FirstSampleTime
    " StrIndx= %05d  |  Long= %ld   |   Wide= %d   |   NodElm= %s   |   Color= %d",             // FirstSampleNodes
    " StrIndx= %05d  |   Long= %5ld   |   Wide= %d   |   NodElm= %s   |  Color= %d",            // CoolingHistoryTime
    " StrIndx= %05d  |   Long= %ld   |   Wide= %d   |   NodElm= %s   |   Color= %d",            // CoolingHistoryElements
};
// Each assertion names the last enumerator, so a missing or surplus entry stops the build, while
// two swapped entries do not. A form added at the end of an enumeration must be named here in
// place of the old last one.
static_assert(sizeof kCountForms / sizeof *kCountForms == static_cast<size_t>(CountLineForm::CoolingHistoryTime) + 1);
static_assert(sizeof kItemForms / sizeof *kItemForms == static_cast<size_t>(ItemLineForm::CoolingHistoryElements) + 1);

}  // namespace

std::string sCountLine(CountLineForm form, long rows, long npen, long items) {
  return strFormat(kCountForms[static_cast<size_t>(form)], rows, npen, items);
}

std::string sItemLine(ItemLineForm form, long rows, const GrammarItem& item) {
  // The code is padded with zeros to five places, which the checker demands: 1101 is printed as
  // 01101.
  std::string t = strFormat(kItemForms[static_cast<size_t>(form)], item.code, rows, item.wide, item.location.c_str(),
                            item.color);
  if (item.exType >= 0) t += strFormat("  |  ExType= %d", item.exType);
  return t + "\n";
}

// The same rowCount goes into the count line and into every item line, which keeps Long equal to
// Glength. The caller appends exactly that many rows and then kBlockEnd, unless the file's form
// omits it.
std::string sBlockHead(const GrammarBlock& block) {
  std::string t = "[" + block.name + "]\n";
  t += sCountLine(block.countForm, block.rowCount, block.npen, static_cast<long>(block.items.size()));
  for (const GrammarItem& item : block.items) t += sItemLine(block.itemForm, block.rowCount, item);
  return t;
}

// ---- Validator -------------------------------------------------------------------------

const CheckedBlock* CheckedGrammarFile::block(const std::string& name) const {
  // The result points into `blocks`, so it holds only while this object lives and its block list
  // is unchanged.
  for (const CheckedBlock& b : blocks)
    if (b.name == name) return &b;
  return nullptr;
}

namespace {

// Strips blanks only. A tab stays in the text and makes a later key or integer comparison fail.
std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// Keeps empty parts, so n separators give n + 1 parts: "a||b" gives "a", "" and "b", and an empty
// text gives one empty part. Key lines rely on this to notice an empty field; row() drops the
// empty parts itself.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(sep, start);
    parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

bool bParseLong(const std::string& text, long& value) {
  std::string t = trim(text);
  if (t.empty()) return false;
  size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  // A sign without digits is no number.
  if (i == t.size()) return false;
  // Every character is tested first because strtol would stop quietly at the first foreign one and
  // return 12 for "12x".
  for (size_t k = i; k < t.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(t[k]))) return false;
  value = std::strtol(t.c_str(), nullptr, 10);
  return true;
}

// A "|"-separated key line: each field "Key= value" with any blanks around "=" and "|".
// Returns false with `why` when a field is missing, out of order or not "Key=".
bool bParseKeyLine(const std::string& line, const std::vector<std::string>& keys, size_t optionalTail,
                   std::vector<std::string>& values, std::string& why) {
  std::vector<std::string> fields = split(line, '|');
  // `optionalTail` is the number of keys at the end that may be absent. Item lines pass six keys
  // and a tail of 1, so five or six fields are accepted; count lines pass 0 and need all three.
  if (fields.size() < keys.size() - optionalTail || fields.size() > keys.size()) {
    why = strFormat("%zu fields where %zu are expected", fields.size(), keys.size() - optionalTail);
    return false;
  }
  values.clear();
  for (size_t i = 0; i < fields.size(); ++i) {
    std::string f = trim(fields[i]);
    // The first "=" ends the key. Comparing field i with keys[i] fixes the order of the fields,
    // while the blanks around them do not matter.
    size_t eq = f.find('=');
    if (eq == std::string::npos || trim(f.substr(0, eq)) != keys[i]) {
      why = "field " + std::to_string(i + 1) + " is not \"" + keys[i] + "=\"";
      return false;
    }
    values.push_back(trim(f.substr(eq + 1)));
  }
  return true;
}

// A numeric value token of a data row: a finite number, e-forms with a three-digit exponent.
bool bNumberToken(const std::string& token, bool threeDigitExponents, double& value, std::string& why) {
  char* end = nullptr;
  value = std::strtod(token.c_str(), &end);
  // The whole token must be consumed, otherwise "1.5x" would pass as 1.5.
  if (end == token.c_str() || *end != '\0') {
    why = "\"" + token + "\" is not a number";
    return false;
  }
  // strtod accepts "nan" and "inf" and turns an overflowing number into infinity, so finiteness
  // needs its own test.
  if (!std::isfinite(value)) {
    why = "\"" + token + "\" is not finite";
    return false;
  }
  size_t e = token.find_first_of("eE");
  if (threeDigitExponents && e != std::string::npos) {
    // Counts what follows the "e", less a sign. For "1.5e+003" that is 8 - 3 - 1 = 4, less the
    // sign 3, which passes; "1.5e+03" gives 2 and is a fault. A token without an exponent is not
    // affected.
    size_t digits = token.size() - e - 1;
    if (e + 1 < token.size() && (token[e + 1] == '+' || token[e + 1] == '-')) --digits;
    if (digits != 3) {
      why = "\"" + token + "\" has no three-digit exponent";
      return false;
    }
  }
  return true;
}

bool bCalendarShape(const std::string& s) {
  // "Www Mmm dd hh:mm:ss yyyy": the day right-aligned in two places.
  if (s.size() != 24) return false;
  // The cast matters because isalpha and isdigit are undefined for negative char values. The fixed
  // indices below rely on the length test above.
  auto alpha = [&](size_t i) { return std::isalpha(static_cast<unsigned char>(s[i])) != 0; };
  auto digit = [&](size_t i) { return std::isdigit(static_cast<unsigned char>(s[i])) != 0; };
  for (size_t i : {0u, 1u, 2u, 4u, 5u, 6u})
    if (!alpha(i)) return false;
  for (size_t i : {3u, 7u, 10u, 19u})
    if (s[i] != ' ') return false;
  // A one-digit day has a blank in its first place, as in "Dec  5". Only the shape is tested, so a
  // day 99 would pass.
  if (!(s[8] == ' ' || digit(8)) || !digit(9)) return false;
  for (size_t i : {11u, 12u, 14u, 15u, 17u, 18u, 20u, 21u, 22u, 23u})
    if (!digit(i)) return false;
  return s[13] == ':' && s[16] == ':';
}

// The ranges include both ends and have gaps: 11005 is accepted, 11006 is not. A writer that
// introduces a new code needs it listed here, or the checker reports each of its items.
bool bKnownItemCode(int c) {
  return (c >= 11000 && c <= 11005) || (c >= 12001 && c <= 12002) || c == 13001 || (c >= 21001 && c <= 21027) ||
         c == 21201 || c == 21301 || (c >= 21401 && c <= 21404) || (c >= 22003 && c <= 22024) ||
         (c >= 23001 && c <= 23008) || (c >= 24001 && c <= 24805);
}

// Values per row that a location code takes in a results block.
int iResultsWide(const std::string& location) {
  // Other locations, unknown ones included, count as one value wide; an unknown code is reported
  // separately where the item line is checked.
  if (location == "0204") return 3;
  if (location == "2102") return 2;
  return 1;
}

// Serves one check: the constructor splits the text, and run() may be called once because it moves
// the result out. Faults are listed in the order they are found, so those of the constructor come
// first and those of crossBlocks() last, whatever their line numbers.
class Checker {
 public:
  Checker(const std::string& text, const GrammarCheckOptions& options) : options_(options) {
    if (!text.empty() && text.back() != '\n') fault(0, "the last line has no line end");
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      lines_.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    for (size_t i = 0; i < lines_.size(); ++i)
      if (lines_[i].find('\r') != std::string::npos) fault(static_cast<int>(i + 1), "carriage return in the line");
  }

  // The order follows the file, since each step starts where the one before left the cursor.
  // crossBlocks() needs all blocks to be collected.
  CheckedGrammarFile run() {
    head();
    if (options_.head == HeadForm::Results) style();
    blocks();
    crossBlocks();
    return std::move(file_);
  }

 private:
  void fault(int line, const std::string& what) {
    file_.faults.push_back(line > 0 ? "line " + std::to_string(line) + ": " + what : what);
  }
  bool more() const { return next_ < lines_.size(); }
  // The 1-based number of the line that take() would return next, so callers save it before taking
  // the line they may report.
  int lineNo() const { return static_cast<int>(next_ + 1); }
  // The next line, or an empty text at the end of the file (reported by the caller).
  std::string take() { return more() ? lines_[next_++] : std::string(); }

  // A wrong line is consumed as well, which keeps the following checks in step with the file. At
  // the end of the file the cursor stays where it is.
  void expect(const std::string& wanted, const char* what) {
    int at = lineNo();
    if (!more()) {
      fault(at, std::string("file ends before ") + what);
      return;
    }
    std::string line = take();
    if (line != wanted) fault(at, std::string(what) + " is \"" + line + "\", not \"" + wanted + "\"");
  }

  void head() {
    const int wanted = iHeadRuleLength(options_.head);
    auto rule = [&](const char* what) {
      int at = lineNo();
      std::string line = take();
      if (line.size() < 2 || line[0] != ' ' || line.find_first_not_of('-', 1) != std::string::npos) {
        fault(at, std::string(what) + " is not a blank and a rule of hyphens");
        return;
      }
      int length = static_cast<int>(line.size()) - 1;
      // Zero means that no rule has been stored yet, so ruleLength keeps the length of the first
      // well-formed rule, even a wrong length.
      if (file_.ruleLength == 0) file_.ruleLength = length;
      if (length != wanted) fault(at, strFormat("%s has %d hyphens, not %d", what, length, wanted));
    };
    rule("first rule");
    int at = lineNo();
    std::string title = take();
    // Eight characters are the four in front, the three behind and at least one of text. Below
    // seven the two marks could overlap, as in " ** **". For " ** Ab **" the title is 9 - 7 = 2
    // characters from position 4.
    if (title.size() < 8 || title.rfind(" ** ", 0) != 0 || title.substr(title.size() - 3) != " **")
      fault(at, "title is not \" ** text **\"");
    else
      file_.title = title.substr(4, title.size() - 7);
    expect("", "the line after the title");
    at = lineNo();
    std::string date = take();
    const std::string datePrefix = " Date/time : ";
    // rfind with position 0 tests only the start of the line. The calendar test runs after the
    // prefix has matched, so the substr stays within the line.
    if (date.rfind(datePrefix, 0) != 0 || !bCalendarShape(date.substr(datePrefix.size())))
      fault(at, "date line is not \" Date/time : \" and a 24-character calendar time");
    else
      file_.dateTime = date.substr(datePrefix.size());
    at = lineNo();
    std::string path = take();
    const std::string pathPrefix = " File path : ";
    if (path.rfind(pathPrefix, 0) != 0)
      fault(at, "path line is not \" File path : \"");
    else
      file_.basePath = path.substr(pathPrefix.size());
    rule("second rule");
    expect(" ", "the spacer line");
    expect(options_.head == HeadForm::Results ? " " : "", "the second spacer line");
  }

  void style() {
    expect("[Type_ofStyleStr]", "the style block name");
    int at = lineNo();
    file_.styleCode = take();
    if (file_.styleCode != "00001" && file_.styleCode != "00002")
      fault(at, "style code \"" + file_.styleCode + "\" is neither 00001 nor 00002");
    // The line is looked at before it is taken: "[EOF]" directly after the code means that the
    // optional line is absent, which is no fault.
    if (options_.allowStyleExtraLine && more() && lines_[next_] != "[EOF]") {
      at = lineNo();
      file_.styleExtra = take();
      if (file_.styleExtra != "0" && file_.styleExtra != "1") fault(at, "style line \"" + file_.styleExtra + "\" is not 0 or 1");
    }
    expect("[EOF]", "the end of the style block");
    // Takes exactly the agreed number of empty lines. Any further one is left for blocks(), which
    // allows none before the first block.
    for (int i = 0; i < options_.emptyLinesAfterStyle; ++i) expect("", "the empty line after the style block");
  }

  void blocks() {
    bool first = true;
    while (more()) {
      int empties = 0;
      // Saved before the empty lines are skipped, so a spacing fault names the first of them.
      int at = lineNo();
      while (more() && lines_[next_].empty()) {
        ++empties;
        ++next_;
      }
      if (!more()) {
        // Trailing empty lines: history files end each block with one.
        if (options_.head == HeadForm::Results && empties > 0) fault(at, "empty lines after the last block");
        if (options_.head != HeadForm::Results && empties > 1) fault(at, "more than one empty line at the end");
        break;
      }
      // The empty lines before the first block belong to the head or the style block and are
      // already taken. Later blocks must keep within the limits: with both set to 1, zero or two
      // empty lines are a fault.
      if (first ? empties != 0
                : (empties < options_.minEmptyLinesBetweenBlocks || empties > options_.maxEmptyLinesBetweenBlocks))
        fault(at, strFormat("%d empty lines before a block", empties));
      first = false;
      // Once a block cannot be followed there is no known place to resume, so the rest of the file
      // is left unchecked.
      if (!block()) return;
    }
    if (file_.blocks.empty()) fault(lineNo(), "no results block");
  }

  // One block; false when the file cannot be followed further.
  bool block() {
    // The block joins file_.blocks only after all its rows have been taken. One abandoned earlier
    // leaves its faults but no entry in the result.
    CheckedBlock b;
    b.firstLine = lineNo();
    std::string name = take();
    if (name.size() < 3 || name.front() != '[' || name.back() != ']' || name.find(' ') != std::string::npos) {
      fault(b.firstLine, "\"" + name + "\" is not a block name in brackets");
      return false;
    }
    b.name = name.substr(1, name.size() - 2);
    const bool history = options_.head != HeadForm::Results;
    if (history ? !(b.name == "Time_Data" || b.name.ends_with("_XYData"))
                : b.name.find("_ResultsStr") == std::string::npos)
      fault(b.firstLine, "block name \"" + b.name + "\" is not one of a " + (history ? "history" : "results") + " file");

    int at = lineNo();
    std::vector<std::string> v;
    std::string why;
    long items = 0;
    // The tests stop at the first failure, so v[0] to v[2] are read only after the key line has
    // matched and supplied three values.
    if (!more() || !bParseKeyLine(take(), {"Glength", "Npen", "Item"}, 0, v, why) || !bParseLong(v[0], b.rows) ||
        !bParseLong(v[1], b.npen) || !bParseLong(v[2], items)) {
      fault(at, "count line: " + (why.empty() ? std::string("values are not integers") : why));
      return false;
    }
    // A negative count lets the loops below run zero times, and checking goes on at the next line.
    if (b.rows < 0 || items < 0) fault(at, "negative count");
    if (!history && b.npen != 1) fault(at, strFormat("Npen= %ld in a results block", b.npen));
    if (history && b.npen != b.rows) fault(at, strFormat("Npen= %ld differs from Glength= %ld", b.npen, b.rows));

    // Sums Wide over the items, which is the number of values each row must carry after its key:
    // items of Wide 1 and 3 need four values.
    long width = 0;
    for (long i = 0; i < items; ++i) {
      at = lineNo();
      CheckedItem item;
      long code = 0, length = 0, wide = 0, color = 0, exType = -1;
      why.clear();
      if (!more() ||
          !bParseKeyLine(take(), {"StrIndx", "Long", "Wide", "NodElm", "Color", "ExType"}, 1, v, why) ||
          !bParseLong(v[0], code) || !bParseLong(v[1], length) || !bParseLong(v[2], wide) ||
          !bParseLong(v[4], color) || (v.size() == 6 && !bParseLong(v[5], exType))) {
        fault(at, strFormat("item line %ld of %ld: ", i + 1, items) + (why.empty() ? "values are not integers" : why));
        return false;
      }
      item.code = static_cast<int>(code);
      item.length = length;
      item.wide = static_cast<int>(wide);
      item.location = v[3];
      item.color = static_cast<int>(color);
      item.exType = static_cast<int>(exType);
      // Checked on the text, because the parsed number no longer shows leading zeros or their
      // absence.
      if (v[0].size() != 5) fault(at, "StrIndx= is not five digits");
      if (!bKnownItemCode(item.code)) fault(at, strFormat("item code %d outside the item-code ranges", item.code));
      if (length != b.rows) fault(at, strFormat("Long= %ld differs from Glength= %ld", length, b.rows));
      static const std::set<std::string> kLocations = {"0101", "0201", "0204", "0401", "1108", "2102", "0"};
      // The values were trimmed, so the location " 0" of a global history matches "0" here.
      if (!kLocations.count(item.location)) fault(at, "NodElm= " + item.location + " is no location code");
      static const std::set<int> kColors = {0, -1, -2, -3, -4, -5, 100, 3};
      if (!kColors.count(item.color)) fault(at, strFormat("Color= %d is no display code", item.color));
      if (v.size() == 6) {
        if (!options_.allowExType) fault(at, "ExType= field in a file that has none");
        if (exType != 0 && exType != 1) fault(at, "ExType= is not 0 or 1");
      }
      if (wide < 1) fault(at, "Wide= below 1");
      if (!history && wide != iResultsWide(item.location))
        fault(at, strFormat("Wide= %ld does not fit NodElm= %s", wide, item.location.c_str()));
      if (history && item.location == "0" && wide != 1) fault(at, "a time axis is one value wide");
      width += wide;
      b.items.push_back(item);
    }

    for (long r = 0; r < b.rows; ++r) {
      at = lineNo();
      // An "[EOF]" that comes too early is seen before it is taken as a row. Surplus rows show up
      // after the loop: with Glength 3, a fourth row stands where "[EOF]" is required.
      if (!more() || lines_[next_] == "[EOF]") {
        fault(at, strFormat("block [%s] ends after %ld of %ld rows", b.name.c_str(), r, b.rows));
        return false;
      }
      row(b, width, take(), at);
    }
    at = lineNo();
    if (more() && lines_[next_] == "[EOF]")
      ++next_;
    else if (options_.endLineRequired) {
      fault(at, "block [" + b.name + "] has no [EOF] after its rows");
      // All rows were read, so the block is kept in the result although its end line is missing.
      file_.blocks.push_back(std::move(b));
      return false;
    }
    file_.blocks.push_back(std::move(b));
    return true;
  }

  void row(CheckedBlock& b, long width, const std::string& line, int at) {
    std::vector<std::string> tokens;
    // Aligned columns leave runs of blanks, which split() turns into empty parts; dropping them
    // makes the column positions irrelevant.
    for (const std::string& t : split(line, ' '))
      if (!t.empty()) tokens.push_back(t);
    long key = 0;
    // A row without a key is not stored, so with consecutive keys the row after it is reported as
    // out of order too.
    if (tokens.empty() || !bParseLong(tokens[0], key)) {
      fault(at, "row has no integer key");
      return;
    }
    if (static_cast<long>(tokens.size()) - 1 != width)
      fault(at, strFormat("row has %zu values, the items give %ld", tokens.size() - 1, width));
    // The expectation follows the key last read, not a row counter, so one gap gives one fault: in
    // 1, 2, 5, 6 only the 5 is reported. Without consecutiveKeys the first key may be any integer.
    const long expected = b.keys.empty() ? 1 : b.keys.back() + 1;
    if (options_.consecutiveKeys ? key != expected : (!b.keys.empty() && key <= b.keys.back()))
      fault(at, strFormat("row key %ld out of order", key));
    std::vector<double> values;
    for (size_t i = 1; i < tokens.size(); ++i) {
      double value = 0;
      std::string why;
      // A faulty token still adds a value, so the values after it keep their positions in the row.
      if (!bNumberToken(tokens[i], options_.threeDigitExponents, value, why)) fault(at, why);
      values.push_back(value);
    }
    // A node list holds ascending node numbers.
    if (b.items.size() == 1 && b.items[0].location == "0401" && !values.empty() && !b.values.empty() &&
        !b.values.back().empty() && values[0] <= b.values.back()[0])
      fault(at, "node numbers of a node list are not ascending");
    // Keys and values grow together, so keys[i] belongs to values[i].
    b.keys.push_back(key);
    b.values.push_back(std::move(values));
  }

  // A history file's sampled items are as wide as its time axis is long.
  void crossBlocks() {
    if (options_.head == HeadForm::Results) return;
    // Without a time block there is no axis to compare with, and the check is skipped.
    const CheckedBlock* time = file_.block("Time_Data");
    if (!time) return;
    for (const CheckedBlock& b : file_.blocks) {
      if (&b == time) continue;
      // Each row of a sampled item holds one value per sample: with 40 rows in Time_Data, every
      // item of the other blocks must have Wide 40.
      for (const CheckedItem& item : b.items)
        if (item.wide != time->rows)
          fault(b.firstLine, strFormat("[%s] item %d is %d wide, the time axis has %ld samples", b.name.c_str(),
                                       item.code, item.wide, time->rows));
    }
  }

  GrammarCheckOptions options_;
  std::vector<std::string> lines_;
  // Index of the first line not yet taken; it only moves forward.
  size_t next_ = 0;
  CheckedGrammarFile file_;
};

}  // namespace

// An empty text needs no special case: take() returns empty lines, which the head and style checks
// report, and blocks() adds that there is no results block.
CheckedGrammarFile checkResultsGrammar(const std::string& text, const GrammarCheckOptions& options) {
  return Checker(text, options).run();
}
