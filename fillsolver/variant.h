#pragma once
// The build variant of the filling solver. The shell and surface programs are the same
// sources compiled twice; FILLSOLVER_SURFACE_BUILD selects the record of this build.

struct FillVariant {
  char suffixDigit;        // last character of most working-file extensions: '2' shell, '1' surface
  int modelStyle;          // 1 shell model, 0 surface model
  const char* modelWord;   // "Shell" / "Surface" in banners and report heads
  const char* modelName;   // the model family named in the release line of the report head
  int nodeReserve;         // node arrays hold N + nodeReserve entries (inlet node, links)
  int elementFactor;       // element arrays hold elementFactor x E + 1 entries (connectors)
};

#ifndef FILLSOLVER_SURFACE_BUILD
#define FILLSOLVER_SURFACE_BUILD 0
#endif

#if FILLSOLVER_SURFACE_BUILD
#error "the surface build of the filling solver is not part of this code base yet"
#else
inline constexpr FillVariant kFillVariant{'2', 1, "Shell", "R-Ivuru", 122, 3};
#endif
