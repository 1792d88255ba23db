// Reader of the process-condition file: the filling section "[Fhld_ProcessData]" by item code,
// converted to the solver's units and echoed, then the ram-speed and packing pressure
// profiles.
#include <cstring>
#include <vector>

#include "file_handle.h"
#include "message.h"
#include "number_parse.h"
#include "platform.h"
#include "input/settings_input.h"

namespace {

constexpr int kMaxItemLines = 51;
constexpr int kRamSpeedTitle = 50001;
// A front end's profile has a few dozen points; a count beyond this is a damaged file.
constexpr int kMaxProfilePoints = 1000;

struct ProfileBlock {
  int mode = 0;
  double scale = 100.0;
  char markers[3] = {' ', ' ', ' '};
  int count = 0;
  std::vector<double> abscissa;  // 1-based, file values
  std::vector<double> ordinate;
};

// Skips blanks, tabs and carriage returns; returns the next character without taking it.
int iPeekAfterBlanks(FILE* file) {
  int c;
  while ((c = std::fgetc(file)) == ' ' || c == '\t' || c == '\r') {
  }
  if (c != EOF) std::ungetc(c, file);
  return c;
}

bool bReadNumbers(FILE* file, int count, std::vector<double>& values) {
  values.assign(static_cast<size_t>(count) + 1, 0.0);
  for (int i = 1; i <= count; ++i) {
    if (!bScanFiniteDouble(file, values[static_cast<size_t>(i)])) return false;
  }
  return true;
}

// A profile block: "mode [scale]", "marker n", "marker x1..xn", "marker y1..yn". Without a
// scale (the mode line ends after the mode, trailing blanks or a carriage return allowed)
// the scale is 100.
ProfileBlock readProfileBlock(RunSettings& s, FILE* file, const char* name) {
  ProfileBlock b;
  auto unreadable = [&]() {
    vLogMessage(s, 1, "\n !! Error !!  The %s profile of the process condition file cannot be read\n", name);
    vStopRun();
  };
  // Numbers are read strictly: a count beyond the int range, a nan or an infinity is no number.
  if (!bScanInt(file, b.mode)) unreadable();
  int next = iPeekAfterBlanks(file);
  if (next != '\n' && next != EOF) {
    if (!bScanFiniteDouble(file, b.scale)) unreadable();
  }
  if (b.scale == 0.0) {
    vLogMessage(s, 1, "\n !! Error !!  The %s profile has the scale 0\n", name);
    vStopRun();
  }
  if (std::fscanf(file, " %c", &b.markers[0]) != 1 || !bScanInt(file, b.count)) unreadable();
  if (b.count < 0 || b.count > kMaxProfilePoints) {
    vLogMessage(s, 1, "\n !! Error !!  The %s profile has %d points (0 ~ %d)\n", name, b.count, kMaxProfilePoints);
    vStopRun();
  }
  if (std::fscanf(file, " %c", &b.markers[1]) != 1 || !bReadNumbers(file, b.count, b.abscissa)) unreadable();
  if (std::fscanf(file, " %c", &b.markers[2]) != 1 || !bReadNumbers(file, b.count, b.ordinate)) unreadable();
  std::fscanf(file, " ");
  return b;
}

// Echoes a block with the file values and stores it divided by the scale.
void vStoreProfile(RunSettings& s, const ProfileBlock& b, const char* end, int& mode, int& count,
                   std::vector<double>& abscissa, std::vector<double>& ordinate) {
  vLogMessage(s, -3, "     %d  %5.2lf\n", b.mode, b.scale);
  vLogMessage(s, -3, "     %c", b.markers[0]);
  vLogMessage(s, -2, "    %d\n", b.count);
  mode = b.mode;
  count = b.count;
  abscissa.assign(b.abscissa.size(), 0.0);
  ordinate.assign(b.ordinate.size(), 0.0);
  for (size_t i = 1; i < b.abscissa.size(); ++i) abscissa[i] = b.abscissa[i] / b.scale;
  for (size_t i = 1; i < b.ordinate.size(); ++i) ordinate[i] = b.ordinate[i] / b.scale;
  vLogMessage(s, -3, "     %c", b.markers[1]);
  for (size_t i = 1; i < abscissa.size(); ++i) vLogMessage(s, -2, "  %6.2lf", b.scale * abscissa[i]);
  vLogMessage(s, -2, "\n");
  vLogMessage(s, -3, "     %c", b.markers[2]);
  for (size_t i = 1; i < ordinate.size(); ++i) vLogMessage(s, -2, "  %6.2lf", b.scale * ordinate[i]);
  vLogMessage(s, -2, "%s", end);
}

}  // namespace

void vReadProcessData(FillRun& run) {
  RunSettings& s = run.settings;
  vLogMessage(s, 2, "<br>\n");
  vWriteInputHeading(s, "\n # Process condition information ......       \n");
  FileHandle file(pOpenWithRetry(run.platform, s.processPath, "r", kInputOpenAttempts, kInputOpenIntervalMs));
  if (!file) {
    vLogMessage(s, 1, "\n !! Error D1003 !!  FILLHOLD process condition file 'filename.PRC' not found \n");
    vStopRun();
  }
  LabelledInput& labels = labelledInput(run);
  vOpenMessageFile(s, FileOpenKind::Added);
  if (!bFindSectionLine(file.get(), "[Fhld_ProcessData]")) {
    vLogMessage(s, 1, "\n !! Error !!  Section [Fhld_ProcessData] not found in '%s'\n", s.processPath.c_str());
    vStopRun();
  }
  vLogMessage(s, -2, "\n");

  // A file cut short, inside its items or before a profile block, stops the run as the compute
  // data does; items merely absent from the section keep the value 0.
  auto cutShort = [&](const char* profile) {
    vLogMessage(s, 1, "\n !! Error !!  Process condition file '%s' ends before the %s profile\n", s.processPath.c_str(),
                profile);
    vStopRun();
  };
  ProcessConditions p;
  for (int line = 0; line < kMaxItemLines; ++line) {
    // An item whose code the label table lacks is placed by its code all the same.
    if (iReadLabelledValue(s, labels, file.get(), s.processPath) < 0) cutShort("ram-speed");
    const double v = labels.item.value;
    const int code = labels.item.code;
    if (code == kRamSpeedTitle) break;
    switch (code) {
      case 31002:
      case 31003:
      case 31015:
        vLogMessage(s, -2, " (%6.2le oF)\n", v * 1.8 + 32.0);
        (code == 31002 ? p.meltTemperature[1] : code == 31015 ? p.meltTemperature[2] : p.mouldTemperature) =
            v + 273.15;
        break;
      case 31004:
        vLogMessage(s, -2, " (%6.2le psi)\n", v * 145.07);
        p.maxInjectionPressure = v * 1e7;  // MPa to dyn/cm²
        break;
      case 31005:
        vLogMessage(s, -2, " (%6.2le Ounces/sec)\n", v * 0.033814);
        p.maxFlowRate = v;
        break;
      case 31006:
      case 31017:
        vLogMessage(s, -2, "\n");
        (code == 31006 ? p.switchOverFraction : p.conversionTarget) = v / 100.0;
        break;
      case 31001:
      case 31008:
      case 31009:
        vLogMessage(s, -2, "\n");
        (code == 31001 ? p.fillTime : code == 31008 ? p.holdingTime : p.totalPackingTime) = v;
        break;
      case 31007:
      case 31010:
      case 31011:
      case 31012:
      case 31014:
      case 31016:
      case 31019: {
        vLogMessage(s, -2, "\n");
        int& field = code == 31007   ? p.packingRequested
                     : code == 31010 ? p.residualStress
                     : code == 31011 ? p.fibreFilled
                     : code == 31012 ? p.fibreFractionBasis
                     : code == 31014 ? p.twoMaterial
                     : code == 31016 ? p.thermosetEndCriterion
                                     : p.gateSequenceMode;
        field = iItemInteger(v);
        break;
      }
      case 31013:
        // The fraction goes by the basis and fibre flag read so far.
        vLogMessage(s, -2, "\n");
        p.fibreWeightFraction = p.fibreFilled == 1 && p.fibreFractionBasis == 1 ? v / 100.0 : 0.0;
        p.fibreVolumeFraction = p.fibreFilled == 1 && p.fibreFractionBasis != 1 ? v / 100.0 : 0.0;
        break;
      case 31018:
      case 31023:
      case 31024:
        vLogMessage(s, -2, "\n");
        break;
      default:  // a code the filling solver does not use: its report line stays open
        break;
    }
  }

  // Temperatures at or below absolute zero (an item absent from the section is 0 K): the
  // viscosity and heat models divide by the temperature.
  if (p.meltTemperature[1] <= 0.0) {
    vLogMessage(s, 1, "\n !! Error D2018 !!  Primary material melt temp. below 0. oC\n");
    vStopRun();
  }
  if (p.twoMaterial == 1 && p.meltTemperature[2] <= 0.0) {
    vLogMessage(s, 1, "\n !! Error D2019 !!  Secondary  material melt temp. below 0. oC\n");
    vStopRun();
  }
  if (p.mouldTemperature <= 0.0) {
    vLogMessage(s, 1, "\n !! Error !!  Mould temperature %.2lf oC is at or below absolute zero\n",
                p.mouldTemperature - 273.15);
    vStopRun();
  }
  if (iItemInteger(labels.item.value) == -1) {
    ProfileBlock ram = readProfileBlock(s, file.get(), "ram-speed");
    // The injection control knows modes 0 to 2; another would leave the flow rate of the
    // previous step, or none, in force for the whole fill.
    if (ram.mode < 0 || ram.mode > 2) {
      vLogMessage(s, 1, "\n !! Error D2007 !!  Ram-speed control parameter error(must be 1, 2 or 0).\n");
      vStopRun();
    }
    vStoreProfile(s, ram, "\n\n", p.ramSpeedMode, p.ramSpeedCount, p.ramStroke, p.ramSpeed);
  }
  // The pressure profile follows under a title item of its own.
  if (iReadLabelledValue(s, labels, file.get(), s.processPath) < 0) cutShort("packing pressure");
  if (labels.item.value == -1.0) {
    ProfileBlock pressure = readProfileBlock(s, file.get(), "packing pressure");
    if (pressure.mode < 0 || pressure.mode > 2) {
      vLogMessage(s, 1, "\n !! Error D2012 !!  Pack/hold profile specify parameter error(must be 1, 2 or 0).\n");
      vStopRun();
    }
    vStoreProfile(s, pressure, "\n", p.pressureProfileMode, p.pressureProfileCount, p.profileTime,
                  p.profilePressure);
  }
  run.process = p;
  vCloseMessageFile(s);
}
