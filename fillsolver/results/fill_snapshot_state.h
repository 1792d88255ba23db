#pragma once
// Whether the fill-snapshot file can still be written: once it could not be created or
// opened in time, the run goes on without snapshots instead of writing through a missing
// handle.
struct SnapshotFileState {
  bool unavailable = false;
};
