#pragma once
// The example job and install tree: written by the make-example-job program for `make
// example`, and by the tests as small fixtures in a temporary folder.
#include <string>
#include <vector>

#include "channel_geometry.h"
#include "pipe_section.h"
#include "shell_shapes.h"

namespace examplejob {

// Writes the install tree under `installDir` (which ends with '/'): the label table
// Standard/String.STD, the unit table Standard/Unit.STD, the default compute-data file
// Standard/File.CPU, and the stand-in programs copied from `toolsBinaryDir` when given.
void writeInstallTree(const std::string& installDir, const std::string& toolsBinaryDir = "");

// The label table of the install tree as ASCII text, and its writer (UTF-16LE with a
// byte-order mark, as the table is stored), for tests that vary the table.
std::string labelTableText();
void writeLabelTable(const std::string& installDir, const std::string& text);

// Writes the files of the example job at `basePath` (base path + extension).
void writeJob(const std::string& basePath);

// The surface example job: the example part as a surface model, its mid-plane (a plate
// 4 x 2 cm of wall 0.2 cm, 16 triangles) with the sprue standing on its middle, written as the
// surface build's ".PG1" and ".BC1" with the settings files of the example job, packing on
// (the surface build's data check asks for holding and packing times above 0), and the shell
// job's channel network as ".CG1".
void writeSurfaceJob(const std::string& basePath);
ShellShape surfaceShape();
std::string surfaceGeometryText();
std::string surfaceBoundaryText();

// The example job with a closed 10 x 10 x 0.2 cm box as its part (8 nodes, 12 triangles of
// wall 0.1 cm, normals outward or inward) and one inlet gate at corner node 1, the origin.
void writeBoxJob(const std::string& basePath, bool outward);

// The example job with a reacting material in place of the ABS: an epoxy moulding compound
// injected at 90 °C into a mould at 175 °C, the run ending at 90 % conversion.
void writeThermosetJob(const std::string& basePath);

// The individual job files, for tests that vary one of them.
std::string computeDataText();
// The warpage sections that computeDataText() and processDataText() carry.
std::string warpComputeDataText();
std::string warpProcessDataText();
std::string processDataText();
std::string materialDataText();
std::string thermosetProcessDataText();
std::string surfaceProcessDataText();
std::string thermosetMaterialDataText();
// The cooling sections of those files: "[Cool_ComputeData]" (in the compute data after the
// filling section), "[Cool_ProcessData]" (in the process conditions after the filling
// profiles, before the pipes), "[Mold_Material]" and "[Cool_Material]" (in the material file
// after the polymer).
std::string coolComputeDataText();
std::string coolProcessDataText();
std::string mouldCoolantMaterialText();
// The shell model of the part (a closed thin box with a sprue), its boundary conditions (one
// inlet gate, two gate-monitor nodes) and a mould-wall temperature file of a cooling run that
// gives every one of `elementCount` elements the same temperature in °C. The shape itself,
// for tests that add to it: its last node is the sprue's top, the inlet gate.
std::string geometryText();
ShellShape exampleShape();
int geometryElementCount();
std::string boundaryText();
// The boundary conditions of a part whose inlet gate is node `inletNode`.
std::string boundaryTextFor(int inletNode);
std::string wallTemperatureText(int elementCount, double celsius);
// The cooling channels (".CG2") and the pipes of "[Pipes_ProcessData]", which the
// process-condition text carries after the filling profiles.
ChannelGeometry channelGeometry();
std::string channelGeometryText();
std::vector<PipeSpec> pipeSpecs();

}  // namespace examplejob
