#pragma once
// The levelled message writer shared by every program of the suite.
//
// A message's level decides where it goes:
//   0    console
//   1    console; report file (opened for appending, "<br>" + text, closed)
//   2    report file only (opened for appending, text, closed)
//  -1    "<br>" + text into the already open report file, which is then closed
//  -2    text into the already open report file, which stays open
//  -3    "<br>" + text into the already open report file, which stays open
//   3    only with warpageLevels: "<br>" + text into the already open report file, which stays
//        open (-3 then also writes to the console)
//  100   console; log-message file (opened for appending, text, closed), or, for a program
//        without a log-message file (level100ToReport), the report file: into the open handle
//        of the stage that holds it, else opened for appending, text, closed
// Any other level writes nothing. "<br>" carries no line end of its own. The console is
// flushed after every write; an already open file is flushed before every write into it.
#include <cstdio>
#include <string>

// The console texts of a damaged title block ("/*" ... "*/"): a program's policy, set once in
// its main, so that every shared reader and codec prints that program's text.
struct TitleTexts {
  const char* damagedTitle;      // the title block of an input file
  const char* damagedTitleItem;  // the text block of a title item in the label table
};
// The filling, cooling and channel network programs.
inline constexpr TitleTexts kTitleFormatTexts{"\n\n#####( !! Error !! in title format  )#####\n\n",
                                              "\n\n#####( !! Error !! in title format  )#####\n\n"};
// The warpage programs (shell, surface and solid), whose title blocks head the results of the
// filling and cooling runs they start from.
inline constexpr TitleTexts kWarpageTitleTexts{
    "\n\n#####( !! Error !! both COOL & FILLHOLD results data are damaged or blank, please re-import a new model "
    "to run COOL(or FILLHOLD) again)#####\n\n",
    "\n\n#####( !! Error !! COOL(or FILLHOLD) results data are damaged or blank, please re-import a new model to "
    "run COOL(or FILLHOLD) again)#####\n\n"};

// The report and log-message files of a run, and where console output goes.
struct MessageFiles {
  std::string reportPath;      // base path + ".KD2" (filling, shell build), ...
  std::string logMessagePath;  // base path + ".KLG2", ...
  FILE* reportFile = nullptr;  // the report file while a reader holds it open
  FILE* logMessageFile = nullptr;
  FILE* console = stdout;      // tests point this at a capture file
  bool level100ToReport = false;  // the program keeps no log-message file (channel network)
  // The warpage programs' levels: -3 also to the console, and 3 ("<br>" and the text into the
  // report that a reader holds open, which stays open) where the others write nothing.
  bool warpageLevels = false;
  TitleTexts titleTexts = kTitleFormatTexts;
};

enum class FileOpenKind { New, Added };

void vLogMessage(MessageFiles& files, int level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

void vOpenMessageFile(MessageFiles& files, FileOpenKind kind);
void vCloseMessageFile(MessageFiles& files);
void vOpenLogMessageFile(MessageFiles& files, FileOpenKind kind);
void vCloseLogMessageFile(MessageFiles& files);

// Formats `name` into `destination` (capacity 1024 characters) and returns its length; a name
// of 1024 characters or more ends the process through the fatal path.
int vMakeFileName(MessageFiles& files, char* destination, const char* name, const char* caller);

// Bounded formatting: a text shorter than `length` is copied whole and its length returned; a
// longer one is cut to length - 1 characters with a console warning and `length` returned; a
// text longer than max(10 x length, 1024) characters is fatal.
int iInternalSnprintf(MessageFiles& files, char* destination, size_t length, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Failure of the facility itself (a report or log-message file that cannot be opened or
// written, a name too long): "Fatal error in <place>\n<reason>\n" on the console, then the
// process ends at once with exit status 1. The open report and log-message files are flushed
// and closed first so that nothing already written is lost.
[[noreturn]] void vFatalError(MessageFiles& files, const char* place, const char* reason);

// A coded stop unwinds to the program's main, which waits for the key when asked and ends the
// process with `status`. Unit tests catch it to look at the stop.
struct RunStop {
  int status = 1;
  bool waitForKey = true;
};

// Ends the run after a coded error that was already printed: one key, exit status 1.
[[noreturn]] void vStopRun(bool waitForKey = true, int status = 1);

// The stop after a result file that could not be written in full (a folder in its place, a
// full disk): the message names the file, then one key (unless `waitForKey` is false) and exit
// status 1.
[[noreturn]] void vResultFileStop(MessageFiles& files, const std::string& path, bool waitForKey = true);
