#pragma once
// Coolant of one channel element or of the cooling surfaces: flow rate (cm³/s), heat capacity
// (erg/(g K)), conductivity (erg/(s cm K)), density (g/cm³) and viscosity (g/(cm s)), held in
// single precision as the pipe results carry them.
struct ChannelCoolant {
  float flowRate = 0;
  float heatCapacity = 0;
  float conductivity = 0;
  float density = 0;
  float viscosity = 0;
};
