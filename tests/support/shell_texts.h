#pragma once
// The console lines of the shell-model processing, as the tests of several programs and
// stages expect them.

// A fresh processing: modelprep output, passes, pairing.
#define SHELL_PROCESSING_LINES          \
  "\n # Shell model processing ......\n" \
  "    Model Processing 1 ....\n"        \
  "    Model Processing 2 ....\n"        \
  "    Model Processing 3 ....\n"        \
  "    Model Processing 4 ....\n"        \
  "    Model Processing Complete \n"

// A run that took the processed model from the shell-model cache.
#define SHELL_CACHE_READ_LINE "\n # Shell model processing has been done ......\n\n"
