#pragma once
// The labelled input reader shared by the programs that read the job's settings files.
//
// A labelled item line of a settings file reads
//     text = code text = integer text = value rest-of-line
// The reader skips to each "=" and reads the number after it; the texts are for people.
// The code is looked up in the install's label table (Standard/String.STD, UTF-16LE) for the
// label text and its unit code, the unit code in the unit table (Standard/Unit.STD, 8-bit),
// and "label = value unit" is echoed into the report. Codes above 50000 are title items:
// they copy a text block of the label table into the report instead of reading a value.
//
// Both tables are read once, at the first item of a run, and kept in the LabelledInput.
// The texts are decoded from UTF-16LE here (with or without a byte-order mark) and written
// into the report as UTF-8; the process locale is never touched, so every number read or
// written elsewhere keeps its decimal point.
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "file_handle.h"
#include "message.h"

// Code and value of the last item read.
struct LabelledItem {
  int code = 0;        // label code of the item line
  double value = 0.0;  // value of the item; -1 after a title item
};

// The label and unit tables of one run and the last item read through them.
struct LabelledInput {
  std::string labelTablePath;  // install directory + "Standard/String.STD"
  std::string unitTablePath;   // install directory + "Standard/Unit.STD"
  LabelledItem item;

  // Filled by the first read (vLoadLabelTables).
  bool loaded = false;
  std::vector<std::string> labelLines;         // table lines after the section line, UTF-8,
                                               // each with its own line end
  std::unordered_map<int, size_t> labelIndex;  // label code -> first line holding it
  std::unordered_map<int, std::string> units;  // unit code -> unit text as echoed
};

// Reads both tables into `input` unless that was done already. A label table that cannot be
// opened or lacks its section line "[Language= ENGLISH]", and a unit table that cannot be
// opened, stop the run with a message (status 1): without them no setting can be labelled.
void vLoadLabelTables(MessageFiles& files, LabelledInput& input);

// Reads one labelled item line of `file` (named `path` in messages) and echoes it into the
// report, which the caller holds open (vOpenMessageFile added). Returns 1 when the item was
// read or a title item's block copied, 0 when its code is missing from the label table, and -1
// when the file ends before an item code (nothing is echoed). The caller ends the report line.
// An item whose code the label table lacks is still read: a warning names the code, the
// value is echoed without label and unit, and `input.item` holds the line's code and value
// (-1 for a title code, whose line ends after the code). A code that is no integer of the int
// range, and a value that is no real, stop the run with a message naming the file and the
// item; so does a nan or infinity, unless the caller takes it to its own range check.
// Given no file, nothing is read or written: the value is 0 and the result 1.
enum class NonFiniteValue { Refused, Returned };
int iReadLabelledValue(MessageFiles& files, LabelledInput& input, FILE* file, const std::string& path,
                       NonFiniteValue nonFinite = NonFiniteValue::Refused);

// Copies input text into the open report: a positive mode writes "<br>" and reads through
// the next "=", a mode of 0 or below reads through the end of the line; modes -2, -1, 1 and 2
// copy what they read, the others drop it. Stops at the end of the file.
void vEchoInputText(MessageFiles& files, FILE* file, int mode);

// Reads whole lines (pieces of at most 1023 characters) until one that begins with `name`,
// the bracketed section name of a settings file; returns false at the end of the file.
// Only the leading characters are compared: text after the name is allowed, a blank before
// it is not.
bool bFindSectionLine(FILE* file, const char* name);

// Integer settings are the value read as a real and truncated toward zero; values beyond
// the int range are held at its ends, and a value that is not a number gives 0.
int iItemInteger(double value);

// Reads characters up to and including the first "=" and one more character after it (so
// a number must follow "= " with its blank). Stops at the end of the file.
void vSkipToEquals(FILE* file);

// Passes over the title block at the head of a text input: lines (read in pieces of at most
// 119 characters) until one that holds "*/", with "/*" on that or an earlier piece. True with
// the file positioned after the "*/" line; false when the block is missing or not closed.
bool bSkipTitleBlock(FILE* input);

// Checks the title block (bSkipTitleBlock). A bad block prints the program's damaged-title
// text (files.titleTexts) on the console, closes the report when open and stops the run (one
// key, status 1); `input` stays open and belongs to the caller. A damaged title item of the
// label table stops the same way with the program's title-item text.
void vCheckTitleFormat(MessageFiles& files, FILE* input);

// The title check of the cooling part-temperature file, which a warpage program can do
// without: a damaged block prints the fallback notice on the console, closes `input` and
// returns FellBack, and the caller takes the filling solver's temperatures instead.
enum class TitleCheck { Sound, FellBack };
TitleCheck eCheckCoolingResultsTitle(MessageFiles& files, FileHandle& input);
