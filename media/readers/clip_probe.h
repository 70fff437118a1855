#pragma once
// Starting the clip probe job (frames, rate, files, pixel aspect) of a clip
// on its own thread, so that loading a playlist row never waits on the disk.
#include <memory>

struct ClipProbeJob;

// Starts a detached "qj-clip-probe" thread that runs RunClipProbeJob with the
// job and keeps the job alive until it has run. Called when a playlist row is
// loaded and by the media panel. False when no thread could be started (the
// job is then dropped and logged).
bool StartClipProbe(std::shared_ptr<ClipProbeJob> job);

// Runs the job as StartClipProbe does, but on the "qj-row-probe" workers,
// four jobs at a time in the order started, below normal priority and behind
// the first picture of the row on screen (foundation/row_walks_hold.h): the
// background probes of a long playlist's rows neither crowd the processors
// nor hold a switch's probe.
bool StartBackgroundClipProbe(std::shared_ptr<ClipProbeJob> job);
