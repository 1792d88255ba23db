#pragma once
// The build variant of the cooling solvers: what differs between the cooling programs. Both
// are built on the same library; each thin main hands its variant to the run, and every stage
// that differs reads it from there.

struct CoolVariant {
  const char* programName;  // the program's name in its usage line
  const char* modelWord;    // "Shell" in the start banner, the report title and the completion line
  const char* releaseName;  // the program and model family of the release line, "COOL/R-Ivuru"
  char suffixDigit;         // last character of the geometry and result extensions: '2' shell
  // The start banner of the input stage and the completion line of the run.
  const char* startBanner;
  const char* completionBanner;
};

// The cooling solver of shell models: outer-skin meshes paired across the wall.
inline constexpr CoolVariant kShellCoolVariant{
    .programName = "chillsolver",
    .modelWord = "Shell",
    .releaseName = "COOL/R-Ivuru",
    .suffixDigit = '2',
    .startBanner = "\n @@@   Shell COOL Analysis V2016   @@@    \n",
    .completionBanner = "###   Shell COOL V2016 Analysis is Completed   ###\n",
};
