// Readers of the settings files of the input stage.
#include <cstdio>

#include "message.h"
#include "platform.h"
#include "run_control.h"

void vReadComputeData(FillRun&) {}

void vReadProcessData(FillRun& run) {
  RunSettings& s = run.settings;
  // Nothing is parsed here. The open only proves that the file can be read, and a failure ends the
  // run before the handle is used.
  FILE* f = pOpenWithRetry(run.platform, s.processPath, "r", 10, 1000);
  if (!f) {
    vLogMessage(s, 1, "\n !! Error D1003 !!  FILLHOLD process condition file 'filename.PRC' not found \n");
    vStopRun();
  }
  std::fclose(f);
}

void vReadMaterialData(FillRun&) {}
