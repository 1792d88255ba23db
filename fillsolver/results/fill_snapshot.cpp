// Writers of the fill-snapshot file.
#include "results/fill_snapshot.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "message.h"
#include "platform.h"

static_assert(std::endian::native == std::endian::little,
              "the fill-snapshot file is little-endian; this writer stores native words");

namespace {

constexpr int kFileKind = 2009;
constexpr int kItemCodes[3] = {21001, 21002, 21005};  // fill time, pressure, temperature
constexpr int kFrameCountOffset = 4;

void vPutInt(std::string& bytes, std::int32_t v) {
  char b[4];
  std::memcpy(b, &v, 4);
  bytes.append(b, 4);
}

void vPutFloat(std::string& bytes, float v) {
  char b[4];
  std::memcpy(b, &v, 4);
  bytes.append(b, 4);
}

// The node count of the frames: the mesh's own nodes, without the common injection node.
int iSnapshotNodeCount(const FillRun& run) { return run.mesh.nodeCount; }

void vReportUnavailable(FillRun& run, const char* what) {
  vLogMessage(run.settings, 1, "\n ## Warning: fill snapshot file '%s' %s; no further snapshots \n",
              run.settings.snapshotPath.c_str(), what);
  run.snapshotFile.unavailable = true;
}

// Appends one frame and then writes the frame count at its offset: a reader that goes by the
// count never takes a frame that is not all there. A frame whose write fails is cut off again,
// so the file stays as it was. False when a write failed.
bool bAppendFrame(FILE* f, int frameCount, const std::string& frame) {
  std::string count;
  vPutInt(count, frameCount);
  const long end = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
  bool ok = end >= 0 && std::fwrite(frame.data(), 1, frame.size(), f) == frame.size() && std::fflush(f) == 0 &&
            std::fseek(f, kFrameCountOffset, SEEK_SET) == 0 && std::fwrite(count.data(), 1, 4, f) == 4;
  if (!ok && end >= 0) {
    std::fflush(f);
    [[maybe_unused]] const int cut = ::ftruncate(fileno(f), end);  // the run has stopped snapshots anyway
  }
  return std::fclose(f) == 0 && ok;
}

}  // namespace

void vWriteSnapshotHeader(FillRun& run) {
  const int n = iSnapshotNodeCount(run);
  std::string h;
  for (int v : {kFileKind, 0, 3, 3, 1}) vPutInt(h, v);
  for (int code : kItemCodes) {
    vPutInt(h, code);
    vPutInt(h, 1);  // one value per node
    vPutInt(h, n);  // number of values
    h.push_back('\x01');  // node values
    h.push_back('\x01');
    vPutInt(h, 0);  // colour
  }
  run.snapshotFile.unavailable = false;
  FILE* f = std::fopen(run.settings.snapshotPath.c_str(), "wb");
  if (!f) {
    vReportUnavailable(run, "cannot be created");
    return;
  }
  bool ok = std::fwrite(h.data(), 1, h.size(), f) == h.size();
  if (std::fclose(f) != 0 || !ok) vReportUnavailable(run, "cannot be written");
}

void vWriteSnapshotFirstFrame(FillRun& run) {
  if (run.snapshotFile.unavailable) return;
  const int n = iSnapshotNodeCount(run);
  const float melt = static_cast<float>(run.process.meltTemperature[1] - 273.15);
  std::string frame;
  frame.reserve(4 + 12 * static_cast<size_t>(n));
  vPutFloat(frame, 0.0f);
  for (int i = 0; i < 2 * n; ++i) vPutFloat(frame, 0.0f);  // fill times, pressures
  for (int i = 0; i < n; ++i) vPutFloat(frame, melt);
  FILE* f = std::fopen(run.settings.snapshotPath.c_str(), "r+b");
  if (!f) {
    vReportUnavailable(run, "cannot be opened");
    return;
  }
  if (!bAppendFrame(f, 1, frame)) vReportUnavailable(run, "cannot be written");
}

void vWriteSnapshotStep(FillRun& run) {
  const int c = run.history.snapshotCount;
  if (c > 9 || run.snapshotFile.unavailable) return;
  const int n = iSnapshotNodeCount(run);
  SolutionFields& sf = run.fields;
  std::string frame;
  frame.reserve(4 + 12 * static_cast<size_t>(n));
  vPutFloat(frame, static_cast<float>(10 * (c + 1)));
  for (int i = 1; i <= n; ++i) {
    const float t = sf.nodeFillTime[i];
    vPutFloat(frame, static_cast<double>(t) < 1e-20 ? -0.001f : t);  // not yet filled
  }
  for (int i = 1; i <= n; ++i) vPutFloat(frame, static_cast<float>(sf.pressure[sf.equationIndex[i]] * 1e-7));
  for (int i = 1; i <= n; ++i) {
    // 273 K or less means not computed: the node shows, and from now on holds, the mould
    // temperature.
    if (sf.bulkTemperature[i] <= 273.0f) sf.bulkTemperature[i] = static_cast<float>(run.process.mouldTemperature);
    vPutFloat(frame, static_cast<float>(sf.bulkTemperature[i] - 273.0));
  }
  // The front end may hold the file open for reading; retry every 50 ms, and pause once more
  // after the open that succeeds.
  FILE* f = pOpenWithRetry(run.platform, run.settings.snapshotPath, "r+b", kSnapshotOpenAttempts,
                           kSnapshotOpenPauseMs);
  if (!f) {
    vReportUnavailable(run, "cannot be opened");
    return;
  }
  run.platform.sleepMs(kSnapshotOpenPauseMs);
  if (!bAppendFrame(f, c + 2, frame)) vReportUnavailable(run, "cannot be written");
}
