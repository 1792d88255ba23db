#pragma once
// The frame the settings readers of every program stand in: the open of a required input with
// its retries, the bold heading of an input block, the compute-data file with the install's
// default beside it, and the search for a section line that stops when the file has none.
#include <cstdio>
#include <string>

#include "message.h"
#include "platform.h"

// A required input gets this many attempts, this far apart, before its "not found" error: the
// front end may still be writing it when the program starts.
inline constexpr int kInputOpenAttempts = 10;
inline constexpr int kInputOpenIntervalMs = 1000;

// The geometry pre-read of the warpage programs tries a second time at once before it waits.
enum class InputOpenRetry { Plain, ImmediateSecondTry };

// Opens a required input for reading: kInputOpenAttempts tries kInputOpenIntervalMs apart
// (with ImmediateSecondTry: a first try, a second one at once, then kInputOpenAttempts more,
// each after a pause). When every try failed, `notFound` (the file's coded message) goes to
// the console and the report and the run stops (one key, status 1).
FILE* pOpenRequiredInput(MessageFiles& files, const Platform& platform, const std::string& path,
                         const char* notFound, InputOpenRetry retry = InputOpenRetry::Plain);

// The bold heading of a settings block: "<b>\n" into the report, the heading on the console
// and into the report, then "</b>\n" and "<br>\n" into the report.
void vWriteInputHeading(MessageFiles& files, const char* heading);

// Opens the job's compute-data file, else the install's default (install directory +
// "Standard/File.CPU"), each with the retries of a required input; `usedPath` names the file
// opened. When neither opens, a message naming both stops the run (one key, status 1).
FILE* pOpenComputeData(MessageFiles& files, const Platform& platform, const std::string& jobPath,
                       const std::string& defaultPath, std::string& usedPath);

// Reads on to the line that begins with the bracketed section name (bFindSectionLine). A file
// that ends first stops the run with "Section <name> not found in <fileDescription>" (one key,
// status 1): without its section a reader would take the items of another program.
void vFindSection(MessageFiles& files, FILE* file, const char* section, const std::string& fileDescription);
