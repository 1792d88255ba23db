#pragma once
// Pressure drop of fully developed coolant flow in a smooth straight channel.
//
// Darcy-Weisbach with the Fanning friction factor f:
//     dp = 4 f (L/D) rho u²/2 = 32 f rho L Q² / (pi² D^5)       (dyn/cm², Q in cm³/s)
// Re = 4 rho Q / (mu pi D). Turbulent f: the smooth-pipe law 1/sqrt(f) = 4 log10(Re sqrt(f)) - 0.4;
// laminar f = 16/Re (Hagen-Poiseuille, dp = 128 mu L Q / (pi D^4)). The laminar value holds
// below the Reynolds number where the two laws meet (about 1033), so f, dp(Q) and its inverse
// are continuous in the flow and the network's Newton iteration sees no jump.
//
// Inverting the turbulent branch needs no iteration: Re sqrt(f) = c sqrt(dp/K) with
// c = 4 rho/(mu pi D), K = 32 rho L/(pi² D^5), so the law gives f, and Q, explicitly.
struct ChannelLaw {
  double laminarResistance = 0.0;  // a = 128 mu L / (pi D^4), dp = a Q below the transition
  double turbulentFactor = 0.0;    // K = 32 rho L / (pi² D^5), dp = K f Q² above it
  double reynoldsPerFlow = 0.0;    // c = 4 rho / (mu pi D)
  double transitionDrop = 0.0;     // dp where the laws meet
};

ChannelLaw makeChannelLaw(double length, double diameter, double density, double viscosity);

// Reynolds number where 16/Re equals the smooth-pipe law.
double dTransitionReynolds();

// Fanning friction factor at Reynolds number `re` (> 0).
double dFanningFriction(double re);

// Pressure drop for the flow `q` >= 0.
double dChannelDrop(const ChannelLaw& law, double q);

// Flow for the pressure drop `dp` > 0, and its derivative dQ/d(dp).
struct FlowAndSlope {
  double flow;
  double slope;
};
FlowAndSlope channelFlow(const ChannelLaw& law, double dp);
