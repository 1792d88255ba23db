#pragma once
// The pieces of a run that every program of the suite shares: the report head (HTML head,
// release time, title block, job identity), the console banner, the thread rule, the closing
// lines and the catch of a coded stop in main.
#include <functional>
#include <string>

#include "message.h"
#include "platform.h"

// The title block of a report, between the HTML head and the program's own lines:
//   "\n @@ Software Released Time: <program>  <release time> @@\n\n"   (level 1)
//   <rule>, "<title>\n\n" (level 1), "<BR>&nbsp;\n" (level 2),
//   " Date/time : ...", " File path : <base>", " Software type : x64", <rule>, <analysis>.
struct ReportTitle {
  const char* program;   // "FILLHOLD/R-Ivuru", "PIPE/R-Ivuru", ...
  std::string rule;      // the line that frames the block, without its line end
  const char* title;     // " ** Shell FILLHOLD Report/Record File **"
  const char* analysis;  // "\n# FLOW ANALYSIS #\n"
  // Lines a program prints between the release line and the rule of the block (the cooling
  // solver's machine lines); nothing when empty.
  std::function<void()> afterReleaseLine = {};
};

// A new run's report and log-message file: both truncated to empty (what the banner wrote
// before stays on the console only).
void vStartRunFiles(MessageFiles& files);

// "<HTML>", "<HEAD>", the two font lines and "</HEAD>" into the report (level 2).
void vWriteHtmlHead(MessageFiles& files);
void vWriteReportTitle(MessageFiles& files, const ReportTitle& title, const std::string& basePath);

// The banner at level 1: a rule of 50 "~", the product line, a line of 77 blanks, the
// program's notice line when it has one, the rule again.
void vWriteBanner(MessageFiles& files, const char* notice = nullptr);

// The thread count of a run: the "-cpu" request when it is positive and not above the run
// time's maximum, else the maximum.
int iRunThreadCount(int request, int maximum);

// Seconds of the run since `startClock` (the process clock in milliseconds).
double dRunSeconds(const Platform& platform, long long startClock);

// A line of 79 "_" and an empty line, the completion line when there is one (level 1), a line
// of 29 blanks on the console, and the closing "</font>" and "</HTML>" (level 2). A program
// that waits for a key after its completion line passes the key read, which runs right after
// that line.
void vWriteRunClosing(MessageFiles& files, const char* completion, const std::function<int()>& readKey = {});

// Runs the stages of a program; a coded stop (RunStop) closes the message files, waits for a
// key when it asks for one and gives its status. Returns 0 when the stages ran through.
int iRunStages(MessageFiles& files, const Platform& platform, const std::function<void()>& stages);
