#pragma once
// The build variant of the filling solver: what differs between the shell-model and the
// surface-model program. Both programs are the same library; each thin main hands its variant
// to the run, and every stage that differs reads it from there.

struct FillVariant {
  char suffixDigit;         // last character of most working-file extensions: '2' shell, '1' surface
  int modelStyle;           // 1 shell model, 0 surface model
  const char* modelWord;    // "Shell" / "Surface" in banners and report heads
  const char* modelName;    // the model family named in the release line of the report head
  const char* programName;  // the program's name in its usage line
  int nodeReserve;          // node arrays hold N + nodeReserve entries (inlet node, links)
  int elementFactor;        // element arrays hold elementFactor x E + elementReserve entries:
  int elementReserve;       // the shell build leaves room for the connectors it appends
};

// Outer-skin triangle meshes paired across the wall by the shell-model processing.
inline constexpr FillVariant kShellVariant{'2', 1, "Shell", "R-Ivuru", "fillsolver-shell", 122, 3, 1};
// Mid-plane triangle meshes with a thickness per element.
inline constexpr FillVariant kSurfaceVariant{'1', 0, "Surface", "R-Idora", "fillsolver-surface", 122, 1, 101};
