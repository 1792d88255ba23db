// Writers of the design-advice file.
#include "results/design_advice.h"

#include <cstdio>
#include <string>

#include "format.h"
#include "message.h"
#include "platform.h"

namespace {

constexpr double kPsiPerMPa = 145.07;
constexpr double kUsTonPerTonne = 1.102;
constexpr double kKelvinOffset = 273.0;

double dFahrenheit(double celsius) { return celsius * 1.8 + 32.0; }

// The file is written new each time; the whole text goes out in one write, so a failed
// create or write (a full disk) leaves no half-written file behind and the run goes on
// without advice.
void vWriteAdviceText(FillRun& run, const std::string& text) {
  RunSettings& s = run.settings;
  // The surface build has no design-advice file (its name is not even built).
  if (!run.variant.hasDesignAdvice || s.designAdvicePath.empty()) return;
  if (!bWriteWholeFile(s.designAdvicePath, text.data(), text.size())) {
    vLogMessage(s, 1, "\n ## Warning: design advise file '%s' cannot be written \n",
                s.designAdvicePath.c_str());
  }
}

}  // namespace

void vWriteDesignAdvise(FillRun& run, const DesignAdviceInput& in) {
  const double pMax = run.process.maxInjectionPressure;
  const double tMelt = run.process.meltTemperature[1];
  const double p = in.requiredPressure;
  const double pMPa = p / 1e7;
  std::string t;
  t += "[Language= ENGLISH]\n";
  t += " ## Summary of Simulation ##\n\n";
  t += strFormat(" Filling end at time= %6.3lf\n", run.state.time);
  t += strFormat("   Clamping force= %6.2lf Tonne (%6.2lf Ton U.S)\n", in.clampForceTonne,
                 in.clampForceTonne * kUsTonPerTonne);
  t += strFormat("   Requiring injection pressure= %6.2lf Mpa (%6.2lf psi)\n", pMPa, pMPa * kPsiPerMPa);
  t += strFormat("   Max. temperature= %6.2lf oC (%6.2lf oF)\n", in.maxTemperature - kKelvinOffset,
                 dFahrenheit(in.maxTemperature - kKelvinOffset));
  t += strFormat("   Max. temperature growth= %6.2lf oC (%6.2lf oF)\n", in.maxTemperatureRise,
                 in.maxTemperatureRise * 1.8);
  t += strFormat("   Max. volume shrinkage= %6.2lf %% \n", in.maxShrinkage * 100.0);
  t += strFormat("   Max. shear stress= %6.2lf Mpa (%6.2lf psi)\n", in.maxShearStress / 1e7,
                 in.maxShearStress / 1e7 * kPsiPerMPa);
  t += strFormat("   Max. shear rate= %le 1/sec\n", in.maxShearRate);
  t += strFormat(" Max. Cooling time= %6.2lf sec\n", in.maxCoolingTime);
  t += strFormat(" Max. Cooling end temperature= %6.2lf oC (%6.2lf oF)\n",
                 in.maxCoolingEndTemperature - kKelvinOffset,
                 dFahrenheit(in.maxCoolingEndTemperature - kKelvinOffset));
  t += "\n\n ## Design Advise ##\n";
  t += " 2012.0\n";

  // Severity of the pressure demand against the machine limit; every comparison is strict.
  if (p < 0.5 * pMax) {
    t += " 2 \n";
  } else if (p < 0.9 * pMax) {
    t += " 1 \n";
  } else {
    t += " 0 \n";
  }
  t += strFormat(" 71001  %4.1lf  %6.2lf\n", pMPa, pMPa * kPsiPerMPa);
  if (p < 0.66 * pMax) {
    t += " 71002\n";
  } else if (p < 0.9 * pMax) {
    t += strFormat(" 71003 %5.2lf%%\n", p / pMax * 100.0);
  } else {
    t += " 71004\n";
  }
  if (pMax / 1e7 > 140.0) t += " 71005\n";
  t += in.maxTemperatureRise < 30.0 ? " 72001\n" : " 72002\n";
  const bool tooHot = in.maxFrontTemperature > tMelt + 10.0;
  const bool tooCold = in.minFrontTemperature < tMelt - 10.0;
  if (tooHot) t += " 72003\n";
  if (tooCold) t += " 72004\n";
  if (tooHot || tooCold) t += " 72005\n";
  if (in.ratio9 > 0.3) t += " 73001\n";
  if (in.ratio7 > 0.3) t += " 74001\n";
  t += " 75001\n";
  if (in.maxCoolingTime > 60.0) t += " 75002\n";
  t += "[EoF]\n";
  vWriteAdviceText(run, t);
}

void vWriteShortShotAdvise(FillRun& run) {
  // This form starts with an empty line and writes "2012.0" without the leading blank.
  vWriteAdviceText(run,
                   "\n[Language= ENGLISH]\n"
                   "\n\n ## Design Advise ##\n\n"
                   "2012.0\n"
                   " 0\n"
                   " 75003\n"
                   "[EoF]\n");
}
