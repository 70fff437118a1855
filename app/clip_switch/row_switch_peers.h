#pragma once
// What a row switch reaches beyond the main thread's records: the threads
// that read the clip's files, the playlist's check of a file's bytes, the
// wait for a probe and the clock. The running player uses RunningRowSwitchPeers;
// a test hands in a fake so that no thread starts and time stands still.
#include <cstdint>
#include <string>

struct ClipProbeJob;
struct ClipProbeFacts;

class RowSwitchPeers {
public:
    virtual ~RowSwitchPeers() = default;
    // Starts a "qj-clip-probe" thread for the job.
    virtual void StartClipProbe(const ClipProbeJob& job) = 0;
    // The playlist takes the probe's facts for the row; it reads the file to
    // check its kind.
    virtual void ApplyProbeFacts(int32_t row, const std::string& path, const ClipProbeFacts& facts) = 0;
    // Starts a "qj-pin-check-b" thread for a pinned track B's file.
    virtual void StartPinCheck(const std::string& path) = 0;
    // Waits until a probe result is queued or `until_seconds` has come.
    virtual void WaitForProbeUntil(double until_seconds) = 0;
    virtual double SecondsSinceStart() = 0;
};

// The process's threads, playlist and clock.
RowSwitchPeers& RunningRowSwitchPeers();
