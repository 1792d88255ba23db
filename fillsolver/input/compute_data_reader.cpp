// Reader of the compute-data file: the filling section "[Fhld_ComputeData]", 22 items by
// position, echoed into the report and checked.
#include <climits>
#include <cmath>
#include <string>

#include "file_handle.h"
#include "message.h"
#include "platform.h"
#include "input/settings_input.h"

namespace {

constexpr int kComputeItemCount = 22;

// The items whose range the reader checks take a nan or infinity to that check, which counts
// it as out of range and stops with its coded message; every other item refuses it at once.
NonFiniteValue nonFiniteOf(int item) {
  return item == 3 || item == 5 || item == 9 ? NonFiniteValue::Returned : NonFiniteValue::Refused;
}

// The integer items (QuickFill, solver, iterations, layers, sampling): the value truncated
// toward zero. A value beyond the int range holds no integer setting; held at the range's end
// it would be a setting the file does not give.
int iIntegerItem(RunSettings& s, const LabelledInput& labels, const std::string& path) {
  const double value = labels.item.value;
  if (!(value > static_cast<double>(INT_MIN) - 1.0 && value < static_cast<double>(INT_MAX) + 1.0)) {
    vLogMessage(s, 1, "\n !! Error !!  The value of item %d in '%s' cannot be read\n", labels.item.code, path.c_str());
    vStopRun();
  }
  return iItemInteger(value);
}

}  // namespace

void vReadComputeData(FillRun& run) {
  RunSettings& s = run.settings;
  ComputeParameters& c = run.compute;
  c.relaxationCap = 0.01;
  vWriteInputHeading(s, "\n # Calculating parameter information ......   \n");

  // The install's default settings stand in for a job without its own file.
  FileHandle file(pOpenWithRetry(run.platform, s.computePath, "r", kInputOpenAttempts, kInputOpenIntervalMs));
  std::string path = s.computePath;
  if (!file) {
    file.reset(pOpenWithRetry(run.platform, s.defaultComputePath, "r", kInputOpenAttempts, kInputOpenIntervalMs));
    path = s.defaultComputePath;
  }
  if (!file) {
    vLogMessage(s, 1, "\n !! Error !!  Compute-data file '%s' not found, nor the default '%s'\n", s.computePath.c_str(),
                s.defaultComputePath.c_str());
    vStopRun();
  }
  LabelledInput& labels = labelledInput(run);
  vOpenMessageFile(s, FileOpenKind::Added);
  if (!bFindSectionLine(file.get(), "[Fhld_ComputeData]")) {
    vLogMessage(s, 1, "\n !! Error !!  Section [Fhld_ComputeData] not found in '%s'\n", path.c_str());
    vStopRun();
  }
  char line[1024];
  for (int i = 0; i < 2; ++i) {
    if (!std::fgets(line, sizeof line, file.get())) break;
  }
  vLogMessage(s, -2, "\n\n");

  for (int item = 1; item <= kComputeItemCount; ++item) {
    if (iReadLabelledValue(s, labels, file.get(), path, nonFiniteOf(item)) < 0) {
      vLogMessage(s, 1, "\n !! Error !!  Compute-data file '%s' ends before item %d of %d\n", path.c_str(), item,
                  kComputeItemCount);
      vStopRun();
    }
    const double value = labels.item.value;
    if (item == 4) vLogMessage(s, -2, " (%6.2le oF)\n", value * 1.8 + 32.0);
    else if (item == 9) vLogMessage(s, -2, " (%6.2le Ounces/sec)\n", value * 0.033814);
    else vLogMessage(s, -2, "\n");

    switch (item) {
      case 1:
        c.quickFill = iIntegerItem(s, labels, path);
        break;
      case 2:
        c.fullGap = 0;
        c.linearSolver = iIntegerItem(s, labels, path);
        // The pressure is solved by the sparse solver only: any other choice would leave the
        // pressure unsolved and the melt front standing at the gates.
        if (c.linearSolver != 1) {
          vLogMessage(s, 1, "\n !! Error !!  Unauthorized linear solver %d (1: the sparse solver).\n", c.linearSolver);
          vStopRun();
        }
        break;
      case 3:
        c.pressureTolerance = value;
        if (!std::isfinite(value) || value > 0.01) {
          vLogMessage(s, 1, "\n !! Error C1003 !!  Unauthorized relative error tolerance %.2le (0. ~ 1.e-2).\n", value);
          vStopRun();
        }
        break;
      case 4:
        c.temperatureTolerance = value;
        break;
      case 5:
        c.pressureRelaxation = value;
        if (!std::isfinite(value) || value > 2.0 || value <= 1e-20) {
          vLogMessage(s, 1, "\n !! Error C1004 !!  Unauthorized relaxation factor %.2le (0. ~ 2.).\n", value);
          vStopRun();
        }
        break;
      case 6:
        c.temperatureRelaxation = value;
        break;
      case 7:
        c.maxIterations = iIntegerItem(s, labels, path);
        if (c.maxIterations < 1) {
          vLogMessage(s, 1, "\n !! Error C1007 !!  Unauthorized max. iterative number %d (~ above 1).\n",
                      c.maxIterations);
          vStopRun();
        }
        break;
      case 8: {
        // n layers across the full gap give n / 2 + 1 across the half gap: 3 to 16.
        const int n = iIntegerItem(s, labels, path);
        const int half = n / 2 + 1;
        if (half < 3 || half > 16) {
          vLogMessage(s, 1, "\n !! Error C1001 !!  Unauthorized full gapwise layers %ld (4 ~ %d)\n",
                      static_cast<long>(n), 31);
          vStopRun();
        }
        c.layerCount = half;
        c.halfLayerMode = 1;
        break;
      }
      case 9:
        c.shortShotFraction = value;
        if (!std::isfinite(value) || value < 0.0 || value > 1.0) {
          vLogMessage(s, 1, "\n !! Error C1005 !!  Unauthorized short-shot flow rate %.2le (0. ~ 1.).\n", value);
          vStopRun();
        }
        break;
      case 22:
        c.historySampling = iIntegerItem(s, labels, path);
        break;
      default:  // items 10 to 21 are echoed only
        break;
    }
  }
  vCloseMessageFile(s);
  file.reset();

  if (s.modelStyle == 1) {
    // The shell build runs its own tolerances and half the layers of the surface build.
    c.pressureTolerance = 0.005;
    c.temperatureTolerance = 0.001;
    c.temperatureRelaxation = 1.0;
    c.halfLayerMode = 1;
    c.layerCount = c.layerCount / 2 + 1;
  }
}
