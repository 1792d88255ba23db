#pragma once
// The message files of a reading program in a temporary folder, with the console captured:
// the transfer-file readers check title blocks through the message facility.
#include <cstdio>
#include <string>

#include "message.h"
#include "test_support.h"

struct TransferReader {
  testsupport::TempDir dir;
  MessageFiles files;
  std::string consolePath = dir.file("console");
  TransferReader() {
    files.reportPath = dir.file("job.WD2");
    files.console = std::fopen(consolePath.c_str(), "w");
  }
  ~TransferReader() { std::fclose(files.console); }
};
