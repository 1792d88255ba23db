#pragma once
// The build variant of the cooling solvers: what differs between the cooling programs. Both
// are built on the same library; each thin main hands its variant to the run, and every stage
// that differs reads it from there.

struct CoolVariant {
  const char* programName;  // the program's name in its usage line
  const char* modelWord;    // "Shell" / "Surface" in the report title
  const char* releaseName;  // the program and model family of the release line
  char suffixDigit;         // last character of the geometry and result extensions: '2' shell, '1' surface
  // The start banner of the input stage and the completion line of the run.
  const char* startBanner;
  const char* completionBanner;
  // The line naming the report at the end of the run ("%s" the report's path).
  const char* reportNameLine;
  // The shell build reads the two-material switch of "[Fhld_ProcessData]"; the surface build
  // has one polymer and no filling section to read.
  bool readsFillingSection;
  // Grid points through the thickness the build accepts: the surface build keeps the whole
  // profile of at most 21 points.
  int gridPointLimit;
  // The surface build needs its channel file and has no cooling surfaces.
  bool channelsRequired;
  bool hasCoolingSurfaces;
  // Mid-plane part triangles: the full thickness as read (no shell processing; D4016 and the
  // part's isolated nodes checked by the reader), two faces and two equations per triangle,
  // both starting at the process coolant, no filling results read, the cavity checked against
  // the mould box (D4017).
  bool midPlanePart;
  // Dittus-Boelter Prandtl exponent of the channels.
  double channelPrandtlExponent;
  // A channel whose t = L r / d² reaches this value for the nearest part centroid gets the
  // radius threshold x d² / L.
  double nearPartThreshold;
};

// The cooling solver of shell models: outer-skin meshes paired across the wall.
inline constexpr CoolVariant kShellCoolVariant{
    .programName = "chillsolver",
    .modelWord = "Shell",
    .releaseName = "COOL/R-Ivuru",
    .suffixDigit = '2',
    .startBanner = "\n @@@   Shell COOL Analysis V2016   @@@    \n",
    .completionBanner = "###   Shell COOL V2016 Analysis is Completed   ###\n",
    .reportNameLine = " Recorded - %s\n",
    .readsFillingSection = true,
    .gridPointLimit = 1001,
    .channelsRequired = false,
    .hasCoolingSurfaces = true,
    .midPlanePart = false,
    .channelPrandtlExponent = 0.333333,
    .nearPartThreshold = 1.0,
};

// The cooling solver of surface models: mid-plane triangles with a thickness each.
inline constexpr CoolVariant kSurfaceCoolVariant{
    .programName = "cool",
    .modelWord = "Surface",
    .releaseName = "COOL/R-Idora",
    .suffixDigit = '1',
    .startBanner = "\n @@@   Surface COOL  Analysis V2016   @@@         \n",
    .completionBanner = "###   Surface COOL V2016 Analysis is Completed   ###\n",
    .reportNameLine = " Report File - %s\n",
    .readsFillingSection = false,
    .gridPointLimit = 21,
    .channelsRequired = true,
    .hasCoolingSurfaces = false,
    .midPlanePart = true,
    .channelPrandtlExponent = 0.4,
    .nearPartThreshold = 0.4,
};
