#include "labelled_input.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>

#include "number_parse.h"
#include "platform.h"

namespace {

const char kLabelSection[] = "[Language= ENGLISH]";
const char kUnitSection[] = "[Unit= Metrics]";
// The unit text starts at this column of its line and holds at most this many characters.
constexpr size_t kUnitColumn = 8;
constexpr size_t kUnitTextLimit = 50;

void vAppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// UTF-16LE bytes (an optional byte-order mark first) to UTF-8. Surrogate pairs become one
// character; a lone surrogate becomes U+FFFD; an odd last byte is dropped.
std::string sUtf16LeToUtf8(const std::string& bytes) {
  std::string out;
  size_t i = 0;
  auto unit = [&](size_t at) {
    return static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                 (static_cast<unsigned char>(bytes[at + 1]) << 8));
  };
  if (bytes.size() >= 2 && unit(0) == 0xFEFF) i = 2;
  for (; i + 1 < bytes.size(); i += 2) {
    char32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
      char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      } else {
        c = 0xFFFD;
      }
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    vAppendUtf8(out, c);
  }
  return out;
}

// Splits a text into lines, each keeping its own line end ("\n" or "\r\n").
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

// The unit text of a unit-table line: from column 8 up to the third blank counted from
// there, at most 50 characters, and never past the end of the line.
std::string sUnitText(const std::string& line) {
  std::string text;
  int blanks = 0;
  for (size_t i = kUnitColumn; i < line.size() && text.size() < kUnitTextLimit; ++i) {
    char c = line[i];
    if (c == '\n' || c == '\r') break;
    if (c == ' ' && ++blanks == 3) break;
    text.push_back(c);
  }
  return text;
}

// A label-table line that starts with two integers gives the label code and unit code. A code
// beyond the int range makes no label line: wrapped, it could stand for another label.
bool bLabelCodes(const std::string& line, int& code, int& unit) {
  const char* at = line.c_str();
  return bParseInt(at, code, &at) && bParseInt(at, unit);
}

// Label text: from the first character that is neither a blank nor a digit to the end of
// the line, line end included.
std::string sLabelText(const std::string& line) {
  size_t start = line.find_first_not_of(" \t0123456789");
  return start == std::string::npos ? std::string() : line.substr(start);
}

void vWriteReport(MessageFiles& files, const std::string& text) { vLogMessage(files, -2, "%s", text.c_str()); }

[[noreturn]] void vTitleFormatError(MessageFiles& files, const char* text) {
  vLogMessage(files, 0, "%s", text);
  vCloseMessageFile(files);
  vStopRun();
}

// Reads and drops the rest of the current line (through its line end).
void vSkipRestOfLine(FILE* file) {
  int c;
  while ((c = std::fgetc(file)) != EOF && c != '\n') {
  }
}

}  // namespace

void vLoadLabelTables(MessageFiles& files, LabelledInput& input) {
  if (input.loaded) return;
  std::string bytes;
  if (!bReadWholeFile(input.labelTablePath, bytes)) {
    vLogMessage(files, 1, "\n !! Error !!  Label table '%s' cannot be opened\n", input.labelTablePath.c_str());
    vStopRun();
  }
  std::vector<std::string> lines = splitLines(sUtf16LeToUtf8(bytes));
  size_t section = 0;
  while (section < lines.size() && lines[section].find(kLabelSection) == std::string::npos) ++section;
  if (section == lines.size()) {
    vLogMessage(files, 1, "\n !! Error !!  Label table '%s' has no line %s\n", input.labelTablePath.c_str(),
                kLabelSection);
    vStopRun();
  }
  input.labelLines.assign(lines.begin() + static_cast<std::ptrdiff_t>(section) + 1, lines.end());
  input.labelIndex.clear();
  for (size_t i = 0; i < input.labelLines.size(); ++i) {
    int code = 0, unit = 0;
    // The first line of a code counts, as a scan from the section line would find it.
    if (bLabelCodes(input.labelLines[i], code, unit)) input.labelIndex.emplace(code, i);
  }

  if (!bReadWholeFile(input.unitTablePath, bytes)) {
    vLogMessage(files, 1, "\n !! Error !!  Unit table '%s' cannot be opened\n", input.unitTablePath.c_str());
    vStopRun();
  }
  input.units.clear();
  bool inSection = false;
  for (const std::string& line : splitLines(bytes)) {
    if (!inSection) {
      inSection = line.find(kUnitSection) != std::string::npos;
      continue;
    }
    int code = 0;
    if (bParseInt(line.c_str(), code)) input.units.emplace(code, sUnitText(line));
  }
  input.loaded = true;
}

bool bFindSectionLine(FILE* file, const char* name) {
  char line[1024];
  const size_t length = std::strlen(name);
  while (std::fgets(line, sizeof line, file)) {
    if (std::strncmp(line, name, length) == 0) return true;
  }
  return false;
}

int iItemInteger(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

void vSkipToEquals(FILE* file) {
  int c;
  while ((c = std::fgetc(file)) != EOF && c != '=') {
  }
  if (c == '=') std::fgetc(file);
}

void vEchoInputText(MessageFiles& files, FILE* file, int mode) {
  const bool copy = mode == 1 || mode == 2 || mode == -1 || mode == -2;
  const int stop = mode > 0 ? '=' : '\n';
  if (mode > 0) vWriteReport(files, "<br>");
  std::string text;
  int c;
  while ((c = std::fgetc(file)) != EOF) {
    text.push_back(static_cast<char>(c));
    if (c == stop) break;
  }
  if (copy) vWriteReport(files, text);
}

int iReadLabelledValue(MessageFiles& files, LabelledInput& input, FILE* file, const std::string& path,
                       NonFiniteValue nonFinite) {
  // A reader handed no file (an optional input that is absent) reads nothing, writes nothing
  // and counts the item read with the value 0.
  if (!file) {
    input.item.value = 0.0;
    return 1;
  }
  vLoadLabelTables(files, input);
  vSkipToEquals(file);
  int c;
  while ((c = std::fgetc(file)) != EOF && std::isspace(c)) {
  }
  if (c == EOF) return -1;
  std::ungetc(c, file);
  int code = 0;
  if (!bScanInt(file, code)) {
    // Without its code an item cannot be labelled, nor placed among the process conditions.
    vLogMessage(files, 1, "\n !! Error !!  The code of an item line in '%s' cannot be read\n", path.c_str());
    vStopRun();
  }
  vWriteReport(files, "<br>\n");

  auto found = input.labelIndex.find(code);
  const bool labelled = found != input.labelIndex.end();
  if (!labelled)
    vLogMessage(files, 1, "\n   >>> !! Warning !! <<<  There is inconsistent %d string detected.\n", code);
  // The code is kept either way: the process conditions are placed by it, and an item the
  // label table lacks is still the item its line holds.
  input.item.code = code;

  if (code > 50000) {
    // Title item: the block after the label line, through the first line holding "*/". A
    // title the label table lacks has no block to copy; the data after it is read all the same.
    input.item.value = -1.0;
    if (!labelled) return 0;
    int opens = 0, closes = 0;
    for (size_t i = found->second + 1; i < input.labelLines.size(); ++i) {
      const std::string& line = input.labelLines[i];
      vWriteReport(files, "<br>" + line);
      if (line.find("/*") != std::string::npos) ++opens;
      if (line.find("*/") != std::string::npos) {
        ++closes;
        break;
      }
    }
    if (opens == 0 || closes == 0) vTitleFormatError(files, files.titleTexts.damagedTitleItem);
    return 1;
  }

  vSkipToEquals(file);
  int unused = 0;
  bScanInt(file, unused);  // the integer between the codes is not used
  vSkipToEquals(file);
  double value = 0.0;
  const bool read = nonFinite == NonFiniteValue::Refused ? bScanFiniteDouble(file, value)
                                                         : std::fscanf(file, "%lf", &value) == 1;
  if (!read) {
    // Keeping the previous item's value, or a nan or infinity, would store a wrong setting
    // without a word.
    vLogMessage(files, 1, "\n !! Error !!  The value of item %d in '%s' cannot be read\n", code, path.c_str());
    vStopRun();
  }
  vSkipRestOfLine(file);
  input.item.value = value;

  if (!labelled) {
    // The value without label or unit: the warning above says why.
    vLogMessage(files, -2, "      = %4.2le ", value);
    return 0;
  }
  const std::string& labelLine = input.labelLines[found->second];
  int labelCode = 0, unitCode = 0;
  bLabelCodes(labelLine, labelCode, unitCode);
  vWriteReport(files, "   " + sLabelText(labelLine));
  vLogMessage(files, -2, "      = %4.2le ", value);
  auto unit = input.units.find(unitCode);
  if (unit != input.units.end()) vWriteReport(files, unit->second);
  return 1;
}

bool bSkipTitleBlock(FILE* input) {
  char piece[120];  // pieces of at most 119 characters, as a line-sized buffer reads them
  int opens = 0;
  while (std::fgets(piece, sizeof piece, input)) {
    if (std::strstr(piece, "/*")) ++opens;
    if (std::strstr(piece, "*/")) return opens > 0;
  }
  return false;
}

void vCheckTitleFormat(MessageFiles& files, FILE* input) {
  if (!bSkipTitleBlock(input)) vTitleFormatError(files, files.titleTexts.damagedTitle);
}

TitleCheck eCheckCoolingResultsTitle(MessageFiles& files, FileHandle& input) {
  if (bSkipTitleBlock(input.get())) return TitleCheck::Sound;
  vLogMessage(files, 0,
              "\n#####( COOL tempearture results data are damaged or blank, read FILLHOLD temperature results )#####\n");
  input.reset();
  return TitleCheck::FellBack;
}
