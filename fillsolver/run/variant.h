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
  // Blanks after the closing marks of the start banner " @@@   <model> FILLHOLD Analysis V2016   @@@".
  const char* startBannerTail;
  // Completion banners of the end of the run: the plain one, and the one of a QuickFill run
  // (nullptr: the plain one serves both).
  const char* completionBanner;
  const char* quickFillCompletionBanner;
  // Only the shell build writes the coded design advice of the filling.
  bool hasDesignAdvice;
  // A shell model meshes both skins of the wall, so its cavity volume and the flow rates of the
  // solution count the gap twice over; the flow shown per step (the Mrate column of the
  // progress row), stored in the step history (`historyFlowRate`) and written per monitor node
  // in the gate-flow file is divided by the mesh's
  // `shellVolumeRatio` to give the flow into the part. A surface mesh (one triangle per wall)
  // needs no correction and never sets that ratio.
  bool flowPerShellVolumeRatio;
  // Factor on the clamp-force components (dyn / 1e9 x factor) of the step and thermoset
  // histories: 0.5 for the shell build, whose two skins each carry the pressure of the wall.
  double clampForceFactor;
  // The thermoset history of the shell build halves the step's flow rate (and keeps the halved
  // value as the run's flow rate); the surface build stores the flow rate unchanged.
  bool thermosetFlowHalved;
};

// Outer-skin triangle meshes paired across the wall by the shell-model processing.
inline constexpr FillVariant kShellVariant{
    .suffixDigit = '2',
    .modelStyle = 1,
    .modelWord = "Shell",
    .modelName = "R-Ivuru",
    .programName = "fillsolver-shell",
    .nodeReserve = 122,
    .elementFactor = 3,
    .elementReserve = 1,
    .startBannerTail = "    ",
    .completionBanner = "###  Shell FILLHOLD V2016 Analysis is Completed   ###\n",
    .quickFillCompletionBanner = nullptr,
    .hasDesignAdvice = true,
    .flowPerShellVolumeRatio = true,
    .clampForceFactor = 0.5,
    .thermosetFlowHalved = true,
};
// Mid-plane triangle meshes with a thickness per element.
inline constexpr FillVariant kSurfaceVariant{
    .suffixDigit = '1',
    .modelStyle = 0,
    .modelWord = "Surface",
    .modelName = "R-Idora",
    .programName = "fillsolver-surface",
    .nodeReserve = 122,
    .elementFactor = 1,
    .elementReserve = 101,
    .startBannerTail = "        ",
    .completionBanner = "###  Surface FILLHOLD V2016 Analysis is Completed   ###\n",
    .quickFillCompletionBanner = "###  Surface FILLHOLD QuickFill V2016 Analysis is Completed  ###\n",
    .hasDesignAdvice = false,
    .flowPerShellVolumeRatio = false,
    .clampForceFactor = 1.0,
    .thermosetFlowHalved = false,
};

// The completion banner of a run of the variant: the QuickFill form when `quickFillActive` is 1
// and the variant has one; no banner for an unknown `quickFillActive` of the surface build.
const char* sCompletionBanner(const FillVariant& variant, int quickFillActive);

// The flow rate of a step as the progress row and the step history show it (cm³/s into the
// part): divided by the shell volume ratio in the shell build, when the set-up has set it.
double dPartFlowRate(const FillVariant& variant, double flowRate, double shellVolumeRatio);

// A clamp-force component of the histories (tonnes) from the summed pressure x projected area
// (dyn): dyn / 1e9 times the variant's clamp-force factor.
double dClampForceComponent(const FillVariant& variant, double dyn);

// The flow rate of a thermoset step as its history keeps it, which is also the value the run
// goes on with: half the step's flow rate in the shell build, the flow rate itself otherwise.
double dThermosetHistoryFlowRate(const FillVariant& variant, double flowRate);
