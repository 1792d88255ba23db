#pragma once
// The state of one filling run: every record the stages read and fill. Stage functions
// take it as their first parameter, so tests can build independent runs side by side.
#include "platform.h"
#include "run_settings.h"

struct FillRun {
  Platform platform = makeSystemPlatform();
  RunSettings settings;
};
