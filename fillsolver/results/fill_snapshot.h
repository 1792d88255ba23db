#pragma once
// The fill-snapshot file (base path + ".FFB2"): for up to eleven moments of the filling the
// fill time, pressure and temperature of every node, for the front end's fill animation.
//
// Little-endian binary. Header (74 bytes): int32 2009, int32 frame count, int32 3, 3, 1, then
// three item descriptors of 18 bytes (int32 item code 21001 fill time / 21002 pressure /
// 21005 temperature, int32 1, int32 N, the bytes 0x01 0x01 for node values, int32 0).
// Frame (4 + 12 N bytes): float32 percent, N fill times (s), N pressures (MPa), N
// temperatures (°C). N is the node count of the mesh without the common injection node.
#include "run/fill_run.h"

inline constexpr int kSnapshotHeaderBytes = 74;
// The snapshot step waits for the front end to release the file, 50 ms between attempts,
// for at most the same 100 s as the other result files.
inline constexpr int kSnapshotOpenAttempts = 2000;
inline constexpr int kSnapshotOpenPauseMs = 50;

// Creates the file with its header and a frame count of 0 (an old file is replaced).
void vWriteSnapshotHeader(FillRun& run);
// Appends frame 1, the moment before filling: percent 0, fill times and pressures 0,
// temperatures the melt temperature in °C; the frame count becomes 1.
void vWriteSnapshotFirstFrame(FillRun& run);
// Appends the frame of snapshot counter c = snapshotCount (0..9): frame c + 2, showing
// 10 (c + 1) percent. Unfilled nodes show fill time -0.001; a bulk temperature of 273 K or
// less is replaced in the field itself by the mould temperature before it is written.
void vWriteSnapshotStep(FillRun& run);
