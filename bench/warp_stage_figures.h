#pragma once
// The stages of one warpage run, timed in the calling process (the benchmarks call it inside a
// child process, whose peak memory is the run's): settings, geometry and process results, and
// for a whole run the solve preparation, the solve of both passes and the results stage.
#include <chrono>
#include <string>

#include "bench_figures.h"
#include "input/warp_geometry.h"
#include "input/warp_input.h"
#include "message.h"
#include "process/process_results.h"
#include "run/warp_run_control.h"
#include "run/warp_stages.h"

struct WarpStageFigures {
  double settings = 0.0, geometry = 0.0, processResults = 0.0, shellProcessing = 0.0;
  double preparation = 0.0, solve = 0.0, results = 0.0;  // the whole run only
  double peakBytes = 0.0;                                // per triangle, set by the caller
  int iterations[2] = {0, 0};                            // multigrid iterations of each pass
  int status = -1;
};

inline WarpStageFigures warpStageFigures(const std::string& base, const std::string& install,
                                         const WarpVariant& variant, bool whole) {
  WarpModel run;
  run.variant = variant;
  run.modelStyle = variant.modelStyle;
  run.basePath = base;
  run.installDirectory = install;
  run.messages.titleTexts = kWarpageTitleTexts;
  WarpStageFigures f;
  try {
    vBuildWarpFileNames(run);
    auto start = std::chrono::steady_clock::now();
    vReadWarpSettings(run);
    f.settings = dSeconds(start);
    start = std::chrono::steady_clock::now();
    vReadWarpGeometry(run);
    f.geometry = dSeconds(start);
    start = std::chrono::steady_clock::now();
    vReadWarpProcessResults(run);
    f.processResults = dSeconds(start);
    f.shellProcessing = run.shellProcessingSeconds;
    if (whole) {
      start = std::chrono::steady_clock::now();
      vPrepareWarpSolve(run);
      f.preparation = dSeconds(start);
      start = std::chrono::steady_clock::now();
      vSolveWarpage(run);
      f.solve = dSeconds(start);
      for (size_t p = 0; p < run.solution.passes.size() && p < 2; ++p)
        f.iterations[p] = run.solution.passes[p].iterations;
      start = std::chrono::steady_clock::now();
      vWriteWarpResults(run);
      f.results = dSeconds(start);
    }
    f.status = 0;
  } catch (const RunStop& stop) {
    f.status = stop.status;
  }
  return f;
}
