#pragma once
// Message files of a test run in a temporary folder, with the console in a capture file.
#include <cstdio>
#include <string>

#include "message.h"
#include "test_support.h"

struct MessageCapture {
  testsupport::TempDir dir;
  MessageFiles files;
  MessageCapture() {
    files.logMessagePath = dir.file("job.CLG2");
    files.reportPath = dir.file("job.CD2");
    files.console = std::tmpfile();
  }
  ~MessageCapture() { std::fclose(files.console); }
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;
  std::string console() {
    std::fflush(files.console);
    std::rewind(files.console);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, files.console)) > 0;) text.append(buffer, n);
    return text;
  }
};
