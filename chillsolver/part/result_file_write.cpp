/*
 * Hands the text to the whole-file writer and stops the run on failure.
 */
#include "result_file_write.h"

#include "platform.h"

void vWriteCoolResultFile(MessageFiles& files, const std::string& path, const std::string& text) {
  if (bWriteWholeFile(path, text.data(), text.size())) return;
  vResultFileStop(files, path, false);
}
