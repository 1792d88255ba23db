#include "message.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "format.h"

namespace {

void writeConsole(MessageFiles& files, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), files.console);
  std::fflush(files.console);
}

void writeInto(FILE* file, const char* prefix, const std::string& text) {
  std::fflush(file);
  if (prefix) std::fputs(prefix, file);
  std::fwrite(text.data(), 1, text.size(), file);
}

// Levels 1 and 2 reopen the report for every message. While a reader holds the report open
// (its echo is in progress) they write through that handle instead, so the message lands
// after what the reader wrote so far and the reader's later writes follow in order.
void appendToReport(MessageFiles& files, const char* prefix, const std::string& text) {
  if (files.reportFile) {
    writeInto(files.reportFile, prefix, text);
    std::fflush(files.reportFile);
    return;
  }
  vOpenMessageFile(files, FileOpenKind::Added);
  writeInto(files.reportFile, prefix, text);
  vCloseMessageFile(files);
}

FILE* openNamed(MessageFiles& files, const std::string& path, FileOpenKind kind, const char* caller) {
  char name[1024];
  vMakeFileName(files, name, path.c_str(), caller);
  FILE* f = std::fopen(name, kind == FileOpenKind::New ? "w" : "a");
  if (!f) {
    vFatalError(files, caller,
                kind == FileOpenKind::New ? "Couldn't open message file for writing."
                                          : "Couldn't open added message file for writing.");
  }
  return f;
}

// Closes a file of the facility. A write that did not reach the file (a full disk, a file
// whose folder went away) ends the run through the fatal path: the facility cannot report
// into the file itself, so the console says it.
void closeChecked(MessageFiles& files, FILE*& file, const std::string& path, const char* caller) {
  FILE* f = file;
  file = nullptr;
  if (!f) return;
  const bool failed = std::ferror(f) != 0;
  if (std::fclose(f) != 0 || failed) {
    vFatalError(files, caller, ("Couldn't write message file '" + path + "'.").c_str());
  }
}

}  // namespace

void vLogMessage(MessageFiles& files, int level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = strFormatV(format, args);
  va_end(args);

  switch (level) {
    case 0:
      writeConsole(files, text);
      break;
    case 1:
      writeConsole(files, text);
      appendToReport(files, "<br>", text);
      break;
    case 2:
      appendToReport(files, nullptr, text);
      break;
    case 3:
      if (!files.warpageLevels) break;
      [[fallthrough]];
    case -1:
    case -2:
    case -3:
      if (level == -3 && files.warpageLevels) writeConsole(files, text);
      // These levels belong inside a reader that holds the report open; without an open
      // report there is nothing to write into, and the message is dropped.
      if (!files.reportFile) break;
      writeInto(files.reportFile, level == -2 ? nullptr : "<br>", text);
      if (level == -1) vCloseMessageFile(files);
      break;
    case 100:
      writeConsole(files, text);
      if (files.level100ToReport) {
        appendToReport(files, nullptr, text);
      } else if (files.logMessageFile) {
        writeInto(files.logMessageFile, nullptr, text);
      } else {
        vOpenLogMessageFile(files, FileOpenKind::Added);
        writeInto(files.logMessageFile, nullptr, text);
        vCloseLogMessageFile(files);
      }
      break;
    default:
      break;
  }
}

void vOpenMessageFile(MessageFiles& files, FileOpenKind kind) {
  if (files.reportFile) std::fclose(files.reportFile);
  files.reportFile = nullptr;
  files.reportFile = openNamed(files, files.reportPath, kind, "vOpenMessageFile");
}

void vCloseMessageFile(MessageFiles& files) {
  closeChecked(files, files.reportFile, files.reportPath, "vCloseMessageFile");
}

void vOpenLogMessageFile(MessageFiles& files, FileOpenKind kind) {
  if (files.logMessageFile) std::fclose(files.logMessageFile);
  files.logMessageFile = nullptr;
  files.logMessageFile = openNamed(files, files.logMessagePath, kind, "vOpenLogMessageFile");
}

void vCloseLogMessageFile(MessageFiles& files) {
  closeChecked(files, files.logMessageFile, files.logMessagePath, "vCloseLogMessageFile");
}

int iInternalSnprintf(MessageFiles& files, char* destination, size_t length, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = strFormatV(format, args);
  va_end(args);
  size_t area = std::max<size_t>(10 * length, 1024);
  if (text.size() > area) vFatalError(files, "internal snprintf", "Buffer overrun");
  if (text.size() < length) {
    std::memcpy(destination, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size());
  }
  vLogMessage(files, 0, " Warning: %s\n", "String too long in internal snprintf; truncated!");
  if (length > 0) {
    std::memcpy(destination, text.data(), length - 1);
    destination[length - 1] = '\0';
  }
  return static_cast<int>(length);
}

int vMakeFileName(MessageFiles& files, char* destination, const char* name, const char* caller) {
  int n = iInternalSnprintf(files, destination, 1024, "%s", name);
  if (n == -1 || n == 1024) {
    vLogMessage(files, -1, "Problem caused by call from %s to vMakeFileName()\n", caller);
    vFatalError(files, "vMakeFileName()", "Quality file name too long");
  }
  return n;
}

void vFatalError(MessageFiles& files, const char* place, const char* reason) {
  // The files are closed without their checks: a failing one is what brought the run here.
  for (FILE** file : {&files.reportFile, &files.logMessageFile}) {
    if (*file) std::fclose(*file);
    *file = nullptr;
  }
  vLogMessage(files, 0, "Fatal error in %s\n%s\n", place, reason);
  std::fflush(nullptr);
  // Ends at once with the status of a failed run; an abort would read as a crash of the
  // program (and have the MPI layer print a stack trace) where the fault is the disk's.
  std::_Exit(1);
}

void vStopRun(bool waitForKey, int status) { throw RunStop{status, waitForKey}; }

void vResultFileStop(MessageFiles& files, const std::string& path, bool waitForKey) {
  vLogMessage(files, 1, "\n !! Error !!  Result file '%s' cannot be written\n", path.c_str());
  vStopRun(waitForKey, 1);
}
