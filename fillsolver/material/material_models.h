#pragma once
// Property models of the polymers: melt viscosity, its power-law parameters, the viscosity of
// a reacting thermoset, and the selection of constant properties. The viscosity functions
// are pure evaluations over the material record and their arguments, with every result
// returned through their own outputs, so the parallel element loops may call them freely.
// Units: T in K, P and shear stress in dyn/cm², viscosity in P (dyn s/cm²).
#include "input/material_data.h"

// Whether a positive viscosity model number names a model of the thermoplastic (1, 3..8) or
// the reactive (1, 5, 7) viscosity. Counts of 0 or below mark absent data.
bool bKnownViscosityModel(int model);
bool bKnownReactiveViscosityModel(int model);

// Melt viscosity of material m at pressure P, temperature T and shear stress (the model's
// shear-stress form; shear rate = shear stress / viscosity), with the power-law index of the
// model. The pressure is held at 3e9 at most. An unknown model gives viscosity 0 and index 1.
void vViscosity(const MaterialData& material, int m, double pressure, double temperature, double shearStress,
                int model, double& viscosity, double& powerLawIndex);

// The shear-thinning factor of the models whose viscosity is that factor times a zero-shear
// viscosity (the Cross models 5, 6, 7 and the Carreau type 8): it depends on the shear stress
// alone, not on temperature or pressure, so points that share a stress share it. Found by the
// models' relaxed Newton iteration from `start` (1 is the models' own start); 0 for a model
// without such a factor.
double dShearThinningFactor(const MaterialData& material, int m, double shearStress, int model,
                            double start = 1.0);
// The power-law index n of that factor (of the reactive models when `reactive`), 0 for a
// model without one: the factor falls with the stress no faster than τ^(-(1 - n)/n).
double dShearThinningIndex(const MaterialData& material, int m, int model, bool reactive);
// vViscosity with the factor given (from dShearThinningFactor at the same shear stress and
// model; ignored by the models without one): the same result, bit for bit, when it is the
// factor vViscosity would compute.
void vViscosityWithFactor(const MaterialData& material, int m, double pressure, double temperature,
                          double shearStress, int model, double factor, double& viscosity, double& powerLawIndex);

// Consistency and power-law index of material m at temperature T (no temperature floor).
// In QuickFill (`quickFill` 1) a non-Newtonian pair is made Newtonian at the element's
// shear-rate estimate `shearRate` (1/s).
void vViscosityParameters(const MaterialData& material, int m, double temperature, int model, int quickFill,
                          double shearRate, double& consistency, double& powerLawIndex);

// Viscosity of a reacting thermoset of material m at temperature T, shear stress and
// conversion (0..1), with its power-law index. An unknown model gives viscosity 0 and index 1.
void vReactiveViscosity(const MaterialData& material, int m, double temperature, double shearStress,
                        double conversion, int model, double& viscosity, double& powerLawIndex);
// The same split for the reactive Cross model 7: its factor of the shear stress alone (0 for
// the other models), and the viscosity given that factor.
double dReactiveShearThinningFactor(const MaterialData& material, int m, double shearStress, int model,
                                    double start = 1.0);
void vReactiveViscosityWithFactor(const MaterialData& material, int m, double temperature, double conversion,
                                  int model, double factor, double& viscosity, double& powerLawIndex);

// Constant properties of the material in use: model 1 copies coefficient 1 of material m
// into the working value; any other model leaves it.
void vSelectSpecificHeat(MaterialData& material, int m, int model);
void vSelectConductivity(MaterialData& material, int m, int model);
// Model 6: the six working cure coefficients from material 1's cure line.
void vSelectCureKinetics(MaterialData& material, int model);

// What the selectors would make current, returned instead of written, so that per-element
// work can hold its properties in locals: the specific heat (erg/(g K)) and conductivity
// (erg/(s cm K)) of material m under `model`, the working value as it stands otherwise.
double dSelectedSpecificHeat(const MaterialData& material, int m, int model);
double dSelectedConductivity(const MaterialData& material, int m, int model);

// Coefficients of the two-rate cure kinetics dX/dt = (k1 + k2 X^m) (1 - X)^n with
// ki = Ai exp(-Ei / T): A in 1/s, E in K.
struct CureKinetics {
  double exponentM = 0.0, exponentN = 0.0;
  double rateA1 = 0.0, rateA2 = 0.0;
  double activationE1 = 0.0, activationE2 = 0.0;
};
// The coefficients vSelectCureKinetics(model) would make current: material 1's cure line
// for model 6, the working coefficients as they stand for any other model.
CureKinetics selectedCureKinetics(const MaterialData& material, int model);
// Rate of cure (1/s) at conversion X and temperature T (K); X and 1 - X are held at 1e-20 or
// more so that the powers stay finite. All-zero coefficients give 0.
double dCureRate(const CureKinetics& kinetics, double conversion, double temperature);
