// The labelled input reader: item lines against the label and unit tables, the echo into the
// report, the table encodings and the title-block check.
#include "labelled_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "file_handle.h"
#include "number_parse.h"
#include "part_temperature_file.h"
#include "residual_stress_profile.h"
#include "test_support.h"

namespace {

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

// UTF-8 text to UTF-16LE bytes (characters of the basic plane only, as the tables hold).
std::string utf16le(const std::string& utf8, bool byteOrderMark) {
  std::string out = byteOrderMark ? std::string("\xFF\xFE", 2) : std::string();
  for (size_t i = 0; i < utf8.size();) {
    // Taken as unsigned because plain char may be signed: a lead byte such as C3 would otherwise
    // be negative and pass the ASCII test below.
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t cp;
    if (c < 0x80) {
      cp = c;
      i += 1;
    } else if (c < 0xE0) {
      // Five bits of the lead byte and six of the next: C3 A9 gives (3 << 6) | 29 hex = E9 hex.
      // The next byte is read without a length check, so the text must be whole UTF-8.
      cp = ((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
      i += 2;
    } else {
      cp = ((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
      i += 3;
    }
    // The low byte goes first, so 'M' becomes 4D 00. A code point above FFFF would not fit in the
    // two bytes.
    out.push_back(static_cast<char>(cp & 0xFF));
    out.push_back(static_cast<char>(cp >> 8));
  }
  return out;
}

// A row holds the code, the unit's row in the unit table and the label. The rows stand under the
// language line the reader looks for. A title code (50001, 50002) has unit 0 and takes its text
// from the comment block below it; 50002 has no such block before the table ends. Row 30005 shows
// that codes after a block are still found.
const char kLabels[] =
    "Label table of the tests\n"
    "[Language= ENGLISH]\n"
    "30001 2 Melt temperature\n"
    "30002 9 Gapwise layers\n"
    "30003 7 Wall speed\n"
    "30004 8 Short unit\n"
    "50001 0 Ram-speed profile\n"
    "/* stroke % / speed %\n"
    "   second line */\n"
    "30005 4 After the block\n"
    "50002 0 Broken title\n"
    "no comment markers here\n";

// Unit 4, which label 30005 names, has no row here. The blanks after the texts matter: the
// expected reports keep two of the three after "oC" and none after "cm per second".
const char kUnits[] =
    "Unit table of the tests\n"
    "[Unit= Metrics]\n"
    "2       oC   \n"
    "3       MPa   \n"
    "7       cm per second   \n"
    "8       s\n"
    "9       layers-of-the-half-gap-counted-from-the-mid-plane-to-the-mould-wall   \n";

// Report, console capture and the two tables in a temporary folder.
struct Reader {
  // Declared first, so the folder exists before the constructor builds paths in it and is
  // destroyed after the other members.
  TempDir dir;
  MessageFiles files;
  LabelledInput input;
  FILE* console;

  // Only the label table is UTF-16; the unit table is written as plain bytes. Passing other bytes
  // lets a test try another encoding or a damaged label table.
  explicit Reader(const std::string& labelTableBytes = utf16le(kLabels, true)) {
    files.reportPath = dir.file("job.KD2");
    console = std::tmpfile();
    // The message files only borrow this stream. The Reader owns it and closes it in the
    // destructor.
    files.console = console;
    input.labelTablePath = dir.file("String.STD");
    input.unitTablePath = dir.file("Unit.STD");
    writeFile(input.labelTablePath, labelTableBytes);
    writeFile(input.unitTablePath, kUnits);
  }
  ~Reader() {
    // Also runs when read() has already closed the report, so closing twice has to be harmless. It
    // matters for tests that open the report themselves and leave early.
    vCloseMessageFile(files);
    std::fclose(console);
  }

  std::string consoleText() { return testsupport::capturedText(console); }

  // Reads `count` items of `settings` with the report held open; returns the results and
  // leaves the report text and what remains of the input in the out-parameters.
  std::vector<int> read(const std::string& settings, int count, std::string& report, std::string* rest = nullptr,
                        NonFiniteValue nonFinite = NonFiniteValue::Refused) {
    // Each call rewrites the settings file and starts a new report, but `input` lives on. A second
    // call on the same Reader therefore works with the tables and the item left by the first.
    std::string path = dir.file("job.CPU");
    writeFile(path, settings);
    FILE* f = std::fopen(path.c_str(), "r");
    vOpenMessageFile(files, FileOpenKind::New);
    std::vector<int> results;
    try {
      // A result is 1 for a code the label table holds, 0 for one it lacks and -1 when the file
      // has no further item.
      for (int i = 0; i < count; ++i) results.push_back(iReadLabelledValue(files, input, f, path, nonFinite));
    } catch (const RunStop&) {
      // A stopped run still hands over its report, so a test can catch the exception and then
      // check what was written. The results are lost and `rest` stays as it was.
      std::fclose(f);
      vCloseMessageFile(files);
      report = readFile(files.reportPath);
      throw;
    }
    vCloseMessageFile(files);
    if (rest) {
      // What is left shows exactly where the reader stopped, including a line end it did not
      // consume.
      rest->clear();
      int c;
      while ((c = std::fgetc(f)) != EOF) rest->push_back(static_cast<char>(c));
    }
    std::fclose(f);
    report = readFile(files.reportPath);
    return results;
  }
};

TEST(LabelledInput, ItemLinesAreEchoedWithLabelValueAndUnit) {
  struct Case {
    const char* name;
    std::string line;
    int result;
    int code;
    double value;
    std::string report;
  };
  // The unit comes from the label table's row, not from the item line: 30001 names unit 2, "oC",
  // so "unit = 77" on the line changes nothing.
  const std::string melt = "<br>\n   Melt temperature\n      = 2.30e+002 oC  ";
  // The scan to "=" also consumes the character after it. In "=30001" that is the 3, so 0001 is
  // read and the code becomes 1. A title code has no value on its line and leaves -1.0 in the
  // item, whether the table knows it or not.
  const Case cases[] = {
      {"known code", " Melt temperature = 30001  unit = 2  value = 230\n", 1, 30001, 230.0, melt},
      {"middle integer ignored", " Melt temperature = 30001  unit = 77  value = 230\n", 1, 30001, 230.0, melt},
      {"CRLF line", " Melt temperature = 30001  unit = 2  value = 230\r\n", 1, 30001, 230.0, melt},
      {"trailing text", " Melt temperature = 30001  unit = 2  value = 230 degC, set by hand\n", 1, 30001, 230.0,
       melt},
      // A code the label table lacks: the warning, then the value without label or unit.
      {"no blank after '=' loses a digit", " Melt temperature =30001  unit = 2  value = 230\n", 0, 1, 230.0,
       "<br>\n<br>\n   >>> !! Warning !! <<<  There is inconsistent 1 string detected.\n      = 2.30e+002 "},
      {"unknown code", " Something = 39999  unit = 2  value = 230\n", 0, 39999, 230.0,
       "<br>\n<br>\n   >>> !! Warning !! <<<  There is inconsistent 39999 string detected.\n      = 2.30e+002 "},
      {"unknown title code", " Profile = 59999\n", 0, 59999, -1.0,
       "<br>\n<br>\n   >>> !! Warning !! <<<  There is inconsistent 59999 string detected.\n"},
      {"unit missing from the unit table", " Wall = 30005  unit = 0  value = 1.5\n", 1, 30005, 1.5,
       "<br>\n   After the block\n      = 1.50e+000 "},
      {"unit text with blanks", " Wall = 30003  unit = 0  value = -2\n", 1, 30003, -2.0,
       "<br>\n   Wall speed\n      = -2.00e+000 cm per second"},
      {"unit text cut at 50 characters", " Layers = 30002  unit = 0  value = 20\n", 1, 30002, 20.0,
       "<br>\n   Gapwise layers\n      = 2.00e+001 layers-of-the-half-gap-counted-from-the-mid-plane-"},
      {"unit line ending before its blanks", " Short = 30004  unit = 0  value = 0.5\n", 1, 30004, 0.5,
       "<br>\n   Short unit\n      = 5.00e-001 s"},
  };
  for (const Case& c : cases) {
    // A new Reader for each case, so no loaded table, item or report text carries over from the
    // case before.
    Reader r;
    std::string report;
    auto results = r.read(c.line, 1, report);
    EXPECT_EQ(results[0], c.result) << c.name;
    EXPECT_EQ(r.input.item.code, c.code) << c.name;
    EXPECT_DOUBLE_EQ(r.input.item.value, c.value) << c.name;
    EXPECT_EQ(report, c.report) << c.name;
  }
}

TEST(LabelledInput, UnknownCodeIsReadInItsPlace) {
  // The item the label table lacks holds its own line's value, not the previous item's, and
  // the next line is read as the next item.
  const std::string lines =
      " Melt temperature = 30001  unit = 2  value = 230\n"
      " Unknown          = 39999  unit = 2  value = 5\n"
      " Wall speed       = 30003  unit = 0  value = 7\n";
  Reader r;
  std::string report;
  auto results = r.read(lines, 2, report);
  EXPECT_EQ(results, (std::vector<int>{1, 0}));
  EXPECT_EQ(r.input.item.code, 39999);
  EXPECT_DOUBLE_EQ(r.input.item.value, 5.0);
  // The warning goes to the console as well as into the report.
  EXPECT_NE(r.consoleText().find("There is inconsistent 39999 string detected."), std::string::npos);
  // The same lines again from the top, now one item further. The item after the unknown one must
  // come out as 30003 with value 7, which fails if the unknown code leaves part of its line
  // unread.
  results = r.read(lines, 3, report);
  EXPECT_EQ(results, (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(r.input.item.code, 30003);
  EXPECT_DOUBLE_EQ(r.input.item.value, 7.0);
  // An unknown title code leaves the file right after the code, as a known one does.
  std::string rest;
  results = r.read(" Profile = 59999\n1 100\nN 2\n", 1, report, &rest);
  EXPECT_EQ(rest, "\n1 100\nN 2\n");
}

// The block's lines are copied into the report with "<br>" before each, after one empty "<br>"
// line. Only the code is consumed from the settings file, so the line end and the profile rows
// stay there for the caller to read.
TEST(LabelledInput, TitleItemCopiesItsBlockAndLeavesTheFileAfterTheCode) {
  Reader r;
  std::string report, rest;
  auto results = r.read(" Ram-speed profile = 50001\n1 100\nN 2\n", 1, report, &rest);
  EXPECT_EQ(results[0], 1);
  EXPECT_EQ(r.input.item.code, 50001);
  EXPECT_DOUBLE_EQ(r.input.item.value, -1.0);
  EXPECT_EQ(report, "<br>\n<br>/* stroke % / speed %\n<br>   second line */\n");
  EXPECT_EQ(rest, "\n1 100\nN 2\n");
}

// After 50002 the label table runs to its end without a comment block, so the search for the title
// text fails and the run stops.
TEST(LabelledInput, TitleItemWithoutClosedCommentIsATitleFormatError) {
  Reader r;
  std::string report;
  EXPECT_THROW(r.read(" Broken = 50002\n", 1, report), RunStop);
  EXPECT_EQ(r.consoleText(), "\n\n#####( !! Error !! in title format  )#####\n\n");
  EXPECT_EQ(r.files.reportFile, nullptr);
}

TEST(LabelledInput, BlankLinesBetweenItemsAndTheEndOfTheFile) {
  Reader r;
  std::string report;
  auto results = r.read("\n\n Melt temperature = 30001  unit = 2  value = 230\n\n", 3, report);
  // Blank lines before an item are skipped. Once only a blank line is left the result is -1, it
  // stays -1 on the next call, and neither call adds to the report.
  EXPECT_EQ(results, (std::vector<int>{1, -1, -1}));
  EXPECT_EQ(report, "<br>\n   Melt temperature\n      = 2.30e+002 oC  ");
}

TEST(LabelledInput, UnreadableCodesAndValuesStopTheRun) {
  struct Case {
    std::string line;
    std::string message;  // <file> for the settings file's path
  };
  const std::string value = "The value of item 30001 in '<file>' cannot be read";
  const std::string code = "The code of an item line in '<file>' cannot be read";
  // The word "hot" is no number, and 1e999 is too large for a double and is refused like a written
  // infinity. An unknown code does not excuse a bad value: 39999 stops the run too. For the codes,
  // 4294997297 is 2^32 + 30001 and 2147483648 is one more than the largest 32-bit int.
  const Case cases[] = {
      {" Melt temperature = 30001  unit = 2  value = hot\n", value},
      {" Melt temperature = 30001  unit = 2  value = nan\n", value},
      {" Melt temperature = 30001  unit = 2  value = -inf\n", value},
      {" Melt temperature = 30001  unit = 2  value = 1e999\n", value},
      {" Something = 39999  unit = 2  value = nan\n", "The value of item 39999 in '<file>' cannot be read"},
      // An integer beyond the int range is no code; wrapped, 4294997297 would read as 30001.
      {" Melt temperature = 4294997297  unit = 2  value = 230\n", code},
      {" Melt temperature = 2147483648  unit = 2  value = 230\n", code},
      {" Melt temperature = hot\n", code},
  };
  for (const Case& c : cases) {
    Reader r;
    std::string report;
    EXPECT_THROW(r.read(c.line, 1, report), RunStop) << c.line;
    std::string message = c.message;
    // The path is known only once the Reader has made its folder, so the case holds a
    // six-character placeholder. Each message must contain it, because replace throws when find
    // returns npos.
    message.replace(message.find("<file>"), 6, r.dir.file("job.CPU"));
    EXPECT_NE(r.consoleText().find("\n !! Error !!  " + message + "\n"), std::string::npos)
        << c.line << r.consoleText();
  }
  // A caller with a range check of its own takes the nan or infinity to it.
  Reader r;
  std::string report;
  auto results = r.read(" Melt temperature = 30001  unit = 2  value = inf\n", 1, report, nullptr,
                        NonFiniteValue::Returned);
  EXPECT_EQ(results[0], 1);
  // Infinity equals itself, so an exact comparison works here; a nan would need std::isnan
  // instead.
  EXPECT_EQ(r.input.item.value, HUGE_VAL);
}

TEST(LabelledInput, TableCodesBeyondTheIntRangeAreNoLabels) {
  // 4294997297 wraps to 30001: read strictly it labels nothing, and 30001 keeps its own label.
  const std::string labels = std::string("[Language= ENGLISH]\n4294997297 2 Wrapped label\n") +
                             "30001 2 Melt temperature\n";
  Reader r(utf16le(labels, true));
  // 4294967298 is 2^32 + 2 and would wrap to unit 2. It stands before the real row, as the
  // oversized code does in the label table, so a reader that wrapped would meet the wrong text
  // first.
  writeFile(r.input.unitTablePath, "[Unit= Metrics]\n4294967298     wrapped\n2       oC   \n");
  std::string report;
  r.read(" Melt = 30001  unit = 2  value = 230\n", 1, report);
  EXPECT_EQ(report, "<br>\n   Melt temperature\n      = 2.30e+002 oC  ");
}

TEST(LabelledInput, LabelTableEncodings) {
  // With and without a byte-order mark, LF or CRLF: the same codes and labels; a label
  // outside ASCII reaches the report as UTF-8; the table's own line end follows the label.
  std::string crlf;
  // Puts a carriage return before each line feed, which leaves codes and labels unchanged and
  // alters only the line ends.
  for (char c : std::string(kLabels)) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  struct Case {
    const char* name;
    std::string bytes;
    std::string label;
  };
  // The label is expected with its line end because the reader copies both. With a CRLF table the
  // report holds "\r\n" after the label and plain "\n" elsewhere. The table without a mark must
  // still be read as UTF-16LE.
  const Case cases[] = {
      {"BOM, LF", utf16le(kLabels, true), "   Melt temperature\n"},
      {"no BOM, LF", utf16le(kLabels, false), "   Melt temperature\n"},
      {"BOM, CRLF", utf16le(crlf, true), "   Melt temperature\r\n"},
      {"non-ASCII label", utf16le("[Language= ENGLISH]\n30001 2 Température de la matière\n", true),
       "   Température de la matière\n"},
  };
  for (const Case& c : cases) {
    Reader r(c.bytes);
    std::string report;
    auto results = r.read(" Melt = 30001  unit = 2  value = 230\n", 1, report);
    EXPECT_EQ(results[0], 1) << c.name;
    EXPECT_EQ(report, "<br>\n" + c.label + "      = 2.30e+002 oC  ") << c.name;
  }
}

TEST(LabelledInput, MissingTablesStopTheRun) {
  struct Case {
    const char* name;
    bool labelTable;
    std::string labelBytes;
    bool unitTable;
    std::string message;
  };
  // The second table does hold code 30001, but under another language line. Codes outside the
  // wanted section do not count, so the run stops instead of using that label.
  const Case cases[] = {
      {"no label table", false, "", true, "Label table '<dir>/String.STD' cannot be opened"},
      {"label table without its section", true, utf16le("[Language= CHINESE]\n30001 2 Melt\n", true), true,
       "Label table '<dir>/String.STD' has no line [Language= ENGLISH]"},
      {"no unit table", true, utf16le(kLabels, true), false, "Unit table '<dir>/Unit.STD' cannot be opened"},
  };
  for (const Case& c : cases) {
    Reader r(c.labelBytes);
    // The constructor has written both tables, so a missing one is made by deleting it before the
    // first read, which is when the tables are loaded.
    if (!c.labelTable) std::remove(r.input.labelTablePath.c_str());
    if (!c.unitTable) std::remove(r.input.unitTablePath.c_str());
    std::string report;
    EXPECT_THROW(r.read(" Melt = 30001  unit = 2  value = 230\n", 1, report), RunStop) << c.name;
    std::string message = c.message;
    message.replace(message.find("<dir>"), 5, r.dir.path());
    // The same message goes to both places. The report has "<br>" before its line end, the console
    // only the line end.
    EXPECT_EQ(r.consoleText(), "\n !! Error !!  " + message + "\n") << c.name;
    EXPECT_EQ(report, "<br>\n !! Error !!  " + message + "\n") << c.name;
  }
}

TEST(LabelledInput, TablesAreReadOnceARun) {
  Reader r;
  std::string report;
  // This first item loads both tables into `input`; from then on the files on disk are not
  // consulted.
  r.read(" Melt = 30001  unit = 2  value = 230\n", 1, report);
  // Later changes to the install's tables do not reach a run that has read them.
  std::remove(r.input.labelTablePath.c_str());
  std::remove(r.input.unitTablePath.c_str());
  auto results = r.read(" Melt = 30001  unit = 2  value = 240\n", 1, report);
  EXPECT_EQ(results[0], 1);
  // The new value 240 shows that the second line was really read, while label and unit come from
  // memory.
  EXPECT_EQ(report, "<br>\n   Melt temperature\n      = 2.40e+002 oC  ");
}

TEST(LabelledInput, EchoModesAndTheScanners) {
  struct Case {
    int mode;
    std::string report;
    std::string rest;
  };
  const std::string text = " Trade name = Example\n next = 1\n";
  // Modes 1 and 2 copy up to and including "=" after a "<br>", and mode 3 writes the "<br>" alone
  // but moves to the same place. Modes -1 and -2 copy the line with its line end and no "<br>".
  // Modes 0 and -3 pass over the line in silence. After "=" the echo leaves the blank unread,
  // unlike vSkipToEquals.
  const Case cases[] = {
      {1, "<br> Trade name =", " Example\n next = 1\n"},
      {2, "<br> Trade name =", " Example\n next = 1\n"},
      {3, "<br>", " Example\n next = 1\n"},
      {-1, " Trade name = Example\n", " next = 1\n"},
      {-2, " Trade name = Example\n", " next = 1\n"},
      {0, "", " next = 1\n"},
      {-3, "", " next = 1\n"},
  };
  for (const Case& c : cases) {
    Reader r;
    std::string path = r.dir.file("in.txt");
    writeFile(path, text);
    FILE* f = std::fopen(path.c_str(), "r");
    vOpenMessageFile(r.files, FileOpenKind::New);
    vEchoInputText(r.files, f, c.mode);
    vCloseMessageFile(r.files);
    std::string rest;
    for (int ch; (ch = std::fgetc(f)) != EOF;) rest.push_back(static_cast<char>(ch));
    std::fclose(f);
    EXPECT_EQ(readFile(r.files.reportPath), c.report) << c.mode;
    EXPECT_EQ(rest, c.rest) << c.mode;
  }
  // At the end of the file both scanners stop: the echo copies what there was.
  Reader r;
  std::string path = r.dir.file("in.txt");
  writeFile(path, "no equals sign");
  FILE* f = std::fopen(path.c_str(), "r");
  vOpenMessageFile(r.files, FileOpenKind::New);
  vEchoInputText(r.files, f, 1);
  // The echo has already reached the end of the file, so this call starts there and must return
  // instead of waiting for an "=" that never comes.
  vSkipToEquals(f);
  vCloseMessageFile(r.files);
  EXPECT_NE(std::feof(f), 0);
  std::fclose(f);
  EXPECT_EQ(readFile(r.files.reportPath), "<br>no equals sign");
  // "=" and the one character after it are consumed.
  writeFile(path, "a =-1 rest");
  f = std::fopen(path.c_str(), "r");
  vSkipToEquals(f);
  // The character after "=" is dropped whatever it is. Here it is the minus sign, so a number has
  // to be set off by a blank to keep its sign or first digit.
  EXPECT_EQ(std::fgetc(f), '1');
  std::fclose(f);
}

TEST(LabelledInput, TitleBlockCheck) {
  struct Case {
    const char* name;
    std::string text;
    bool accepted;
    std::string rest;  // what follows the block when accepted
  };
  const std::string longLine = "/*" + std::string(200, 'x') + "*/\n";
  const Case cases[] = {
      {"one line", "/* example shell part */\n12 8 1.0 1.0\n", true, "12 8 1.0 1.0\n"},
      {"several lines", "/* part\n   made by hand\n*/\n12 8\n", true, "12 8\n"},
      {"CRLF", "/* part */\r\n12 8\r\n", true, "12 8\r\n"},
      // The long line is read in pieces: its "*/" piece ends the block within that line.
      {"line longer than a piece", longLine + "12 8\n", true, "12 8\n"},
      {"closing line first", "*/\n/* part */\n", false, ""},
      {"never closed", "/* part\n12 8 1.0 1.0\n", false, ""},
      {"empty file", "", false, ""},
  };
  for (const Case& c : cases) {
    Reader r;
    std::string path = r.dir.file("part.PG2");
    writeFile(path, c.text);
    FILE* f = std::fopen(path.c_str(), "r");
    bool stopped = false;
    try {
      // The report is not opened in this test, so the check has to cope with a closed one. It does
      // not close `f` when it stops, which is why the file can be read and closed below.
      vCheckTitleFormat(r.files, f);
    } catch (const RunStop& stop) {
      stopped = true;
      EXPECT_EQ(stop.status, 1);
      EXPECT_TRUE(stop.waitForKey);
    }
    std::string rest;
    for (int ch; (ch = std::fgetc(f)) != EOF;) rest.push_back(static_cast<char>(ch));
    std::fclose(f);
    EXPECT_EQ(stopped, !c.accepted) << c.name;
    // The rest is compared only for accepted titles; after a stop the position in the file is not
    // part of the contract.
    if (c.accepted) {
      EXPECT_EQ(rest, c.rest) << c.name;
      EXPECT_EQ(r.consoleText(), "") << c.name;
    } else {
      EXPECT_EQ(r.consoleText(), "\n\n#####( !! Error !! in title format  )#####\n\n") << c.name;
    }
  }
}

TEST(LabelledInput, TitleTextsFollowTheProgramsPolicy) {
  const std::string filling = "\n\n#####( !! Error !! in title format  )#####\n\n";
  // The warpage policy has two stop texts, this one for the title of a results file and the next
  // for a title item. The filling policy uses one text for both.
  const std::string warpage =
      "\n\n#####( !! Error !! both COOL & FILLHOLD results data are damaged or blank, please re-import a new model to "
      "run COOL(or FILLHOLD) again)#####\n\n";
  const std::string warpageItem =
      "\n\n#####( !! Error !! COOL(or FILLHOLD) results data are damaged or blank, please re-import a new model to "
      "run COOL(or FILLHOLD) again)#####\n\n";
  const std::string fallback =
      "\n#####( COOL tempearture results data are damaged or blank, read FILLHOLD temperature results )#####\n";
  // Selects the function under test. Only CoolingFallback can end in FellBack; the others return
  // normally or throw RunStop.
  enum class Call { Check, CoolingFallback, TitleItem, PartTemperature, ResidualStress };
  enum class Outcome { Sound, Stop, FellBack };
  struct Case {
    const char* name;
    TitleTexts policy;
    Call call;
    std::string text;  // the input file; for a title item, its item line
    Outcome outcome;
    std::string console;
  };
  // The damaged text has its closing mark before the opening one, so it fails the title check
  // although it is not empty.
  const std::string sound = "/* part */\n12 8\n", damaged = "*/\n/* part */\n";
  const Case cases[] = {
      {"filling, sound", kTitleFormatTexts, Call::Check, sound, Outcome::Sound, ""},
      {"filling, damaged", kTitleFormatTexts, Call::Check, damaged, Outcome::Stop, filling},
      {"warpage, sound", kWarpageTitleTexts, Call::Check, sound, Outcome::Sound, ""},
      {"warpage, damaged", kWarpageTitleTexts, Call::Check, damaged, Outcome::Stop, warpage},
      {"warpage, never closed", kWarpageTitleTexts, Call::Check, "/* part\n12 8\n", Outcome::Stop, warpage},
      // The cooling results' check returns instead of stopping, whatever the policy.
      {"cooling results, sound", kWarpageTitleTexts, Call::CoolingFallback, sound, Outcome::Sound, ""},
      {"cooling results, damaged", kWarpageTitleTexts, Call::CoolingFallback, damaged, Outcome::FellBack, fallback},
      {"cooling results, empty", kWarpageTitleTexts, Call::CoolingFallback, "", Outcome::FellBack, fallback},
      {"cooling results, filling policy", kTitleFormatTexts, Call::CoolingFallback, damaged, Outcome::FellBack,
       fallback},
      // A title item whose block in the label table is not closed.
      {"filling, damaged title item", kTitleFormatTexts, Call::TitleItem, " Broken = 50002\n", Outcome::Stop, filling},
      {"warpage, damaged title item", kWarpageTitleTexts, Call::TitleItem, " Broken = 50002\n", Outcome::Stop,
       warpageItem},
      {"warpage, sound title item", kWarpageTitleTexts, Call::TitleItem, " Ram-speed profile = 50001\n",
       Outcome::Sound, ""},
      // The shared codecs of the filling solver's transfer files print the reading program's text.
      {"warpage, damaged part temperature", kWarpageTitleTexts, Call::PartTemperature, damaged, Outcome::Stop,
       warpage},
      {"warpage, damaged residual stress", kWarpageTitleTexts, Call::ResidualStress, damaged, Outcome::Stop, warpage},
      {"filling, damaged residual stress", kTitleFormatTexts, Call::ResidualStress, damaged, Outcome::Stop, filling},
  };
  for (const Case& c : cases) {
    Reader r;
    // The policy is set before any call because the functions take their error text from the
    // message files they are given.
    r.files.titleTexts = c.policy;
    const std::string path = r.dir.file("part.CT2");
    writeFile(path, c.text);
    // The owning handle goes by reference only to the cooling check, which may close it. Check and
    // TitleItem get the bare pointer. The two codecs open the path themselves, so this handle
    // stays open at the start of the file.
    FileHandle file(std::fopen(path.c_str(), "r"));
    // Opened so that the null check after a stop means something: without it the report would be
    // closed from the beginning.
    vOpenMessageFile(r.files, FileOpenKind::New);
    // Stays Sound unless the cooling check reports a fallback or a stop is caught, so a plain
    // return counts as an accepted title.
    Outcome outcome = Outcome::Sound;
    std::vector<PartTemperatureRecord> temperatures;
    std::vector<InMoldStressRecord> stresses;
    try {
      if (c.call == Call::Check) vCheckTitleFormat(r.files, file.get());
      else if (c.call == Call::TitleItem) iReadLabelledValue(r.files, r.input, file.get(), path);
      else if (c.call == Call::PartTemperature) eReadPartTemperature(r.files, path, temperatures);
      else if (c.call == Call::ResidualStress) eReadResidualStressProfile(r.files, path, stresses);
      else if (eCheckCoolingResultsTitle(r.files, file) == TitleCheck::FellBack) outcome = Outcome::FellBack;
    } catch (const RunStop& stop) {
      outcome = Outcome::Stop;
      EXPECT_EQ(stop.status, 1) << c.name;
      EXPECT_TRUE(stop.waitForKey) << c.name;
      // The stop closes the report the reader held open.
      EXPECT_EQ(r.files.reportFile, nullptr) << c.name;
    }
    EXPECT_EQ(outcome, c.outcome) << c.name;
    EXPECT_EQ(r.consoleText(), c.console) << c.name;
    // Falling back closes the cooling results; a sound title leaves them open after the block.
    EXPECT_EQ(file == nullptr, c.outcome == Outcome::FellBack) << c.name;
    // Only these two calls read a title through this handle and leave data behind it. The sound
    // title item has an item line as its text, so it has no "12 8" to find.
    if (c.outcome == Outcome::Sound && (c.call == Call::Check || c.call == Call::CoolingFallback)) {
      EXPECT_EQ(sRestOfLine(file.get()), "12 8") << c.name;
    }
  }
}

TEST(LabelledInput, ReaderGivenNoFileReadsNothingAndReturnsOne) {
  Reader r;
  // Not even the tables are needed.
  r.input.labelTablePath = r.dir.file("missing.STD");
  // A value other than 0 is set first, so the check for 0.0 below shows that the call resets the
  // item.
  r.input.item.value = 230.0;
  vOpenMessageFile(r.files, FileOpenKind::New);
  // The result is the same 1 as for a known item, so a caller cannot tell from it that there was
  // no file. The missing label table would stop the run if the call tried to load it.
  EXPECT_EQ(iReadLabelledValue(r.files, r.input, nullptr, "no file"), 1);
  vCloseMessageFile(r.files);
  EXPECT_EQ(r.input.item.value, 0.0);
  EXPECT_FALSE(r.input.loaded);
  EXPECT_EQ(readFile(r.files.reportPath), "");
  EXPECT_EQ(r.consoleText(), "");
}

}  // namespace
