/*
 * Holds one snapshot for the process and copies it in and out under a mutex, so readers never see
 * a half-written one.
 */
#include "playback/edit/edit_band_snapshot.h"

#include <mutex>

namespace {

std::mutex snapshot_mutex;
EditBandSnapshot latest_snapshot;

}  // namespace

void PublishEditBandSnapshot(const EditBandSnapshot& snapshot) {
    std::lock_guard<std::mutex> lock(snapshot_mutex);
    latest_snapshot = snapshot;
}

EditBandSnapshot LatestEditBandSnapshot() {
    std::lock_guard<std::mutex> lock(snapshot_mutex);
    return latest_snapshot;
}
