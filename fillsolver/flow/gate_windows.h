#pragma once
// Injection windows of a gate: whole percents of the fill within which the gate is open.
// Percents are held as integers and compared with a real fill percentage, so the small pads
// only decide the ends: the injection control opens a window on (start, end) padded outward
// on both sides; the valve rule and the second-material source close it just below the end.

inline bool bWindowOpen(int start, int end, double fillPercent, double endPad) {
  return start - 1e-20 < fillPercent && fillPercent < end + endPad;
}

inline constexpr double kInjectionWindowPad = 1e-20;  // injection control: (start, end) widened
inline constexpr double kValveWindowPad = -1e-20;     // valve gates and second-material sources
