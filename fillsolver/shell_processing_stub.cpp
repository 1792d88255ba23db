// Until the shell-model processing is linked in, a shell model runs through unprocessed.
#include "shell_processing.h"

void vShellModelProcessing(FillRun&) {}
