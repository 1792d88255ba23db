#pragma once
// Writes a result file of the cooling run whole (a temporary renamed into place, so a reader
// never sees a torn file); one that cannot be written prints
// "\n !! Error !!  Result file '<path>' cannot be written\n" at level 1 and stops the run with
// exit status 1.
#include <string>

#include "message.h"

void vWriteCoolResultFile(MessageFiles& files, const std::string& path, const std::string& text);
