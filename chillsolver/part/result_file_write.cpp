#include "result_file_write.h"

#include "platform.h"

void vWriteCoolResultFile(MessageFiles& files, const std::string& path, const std::string& text) {
  if (bWriteWholeFile(path, text.data(), text.size())) return;
  vLogMessage(files, 1, "\n !! Error !!  Result file '%s' cannot be written\n", path.c_str());
  vStopRun(false, 1);
}
