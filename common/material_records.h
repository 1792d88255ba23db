#pragma once
// Material records that the filling, warpage and cooling programs read from the job's
// material file alike. Units inside the solvers: cm, g, s, K, dyn/cm².

// PVT coefficients of one polymer, in the order of the material file's PVT line. The model
// is the line's count: 1 constant density (b1m, g/cm³); 3 the simple three-coefficient form;
// 10 the two-domain Tait form without the transition terms (b7..b9 taken as 0); 13 and any
// other count the full two-domain Tait form. Specific volume cm³/g, T in K, P in dyn/cm².
struct TaitCoefficients {
  int model = 0;
  double b1m = 0.0, b2m = 0.0, b3m = 0.0, b4m = 0.0;  // melt domain
  double b1s = 0.0, b2s = 0.0, b3s = 0.0, b4s = 0.0;  // solid domain
  double b5 = 0.0, b6 = 0.0;                          // transition temperature b5 + b6 P
  double b7 = 0.0, b8 = 0.0, b9 = 0.0;                // transition term of the solid domain
};

// Largest count of the PVT line: 13 named coefficients, room for 15 values on the line.
inline constexpr int kTaitValueCapacity = 15;

// Filler of a fibre-filled material; -1 marks a value the file does not give.
struct FillerProperties {
  double aspectRatio = -1.0;
  double expansion = -1.0;     // 1/K
  double modulus = -1.0;       // dyn/cm²
  double poissonRatio = -1.0;
  double density = -1.0;       // g/cm³
};
