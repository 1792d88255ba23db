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

// Consistency and power-law index of material m at temperature T (no temperature floor).
// In QuickFill (`quickFill` 1) a non-Newtonian pair is made Newtonian at the element's
// shear-rate estimate `shearRate` (1/s).
void vViscosityParameters(const MaterialData& material, int m, double temperature, int model, int quickFill,
                          double shearRate, double& consistency, double& powerLawIndex);

// Viscosity of a reacting thermoset of material m at temperature T, shear stress and
// conversion (0..1), with its power-law index. An unknown model gives viscosity 0 and index 1.
void vReactiveViscosity(const MaterialData& material, int m, double temperature, double shearStress,
                        double conversion, int model, double& viscosity, double& powerLawIndex);

// Constant properties of the material in use: model 1 copies coefficient 1 of material m
// into the working value; any other model leaves it.
void vSelectSpecificHeat(MaterialData& material, int m, int model);
void vSelectConductivity(MaterialData& material, int m, int model);
// Model 6: the six working cure coefficients from material 1's cure line.
void vSelectCureKinetics(MaterialData& material, int model);
