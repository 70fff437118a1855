#pragma once
// Keeping the player's view of image sequences current while a render farm
// still writes frames: the watcher thread "qj-seq-watch" lists the sequences
// on screen again every 2 s and publishes longer lists, and short-lived
// "qj-seq-probe" threads list a sequence in the background for the decode
// workers. Listing a folder never happens under a lock of a shared list.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using SharedFileList = std::shared_ptr<const std::vector<std::string>>;

// One track's list of sequence frame files (the track's ClipFileList).
struct WatchedTrack {
    std::function<bool()> shows_movie;
    // The shared list as it is now, read under the list's lock.
    std::function<SharedFileList()> snapshot;
    // Publishes `listing` only when the list still is `expected` (a clip
    // loaded in the meantime wins); true when replaced.
    std::function<bool(const SharedFileList& expected, std::vector<std::string> listing)> replace_if_unchanged;
};

// What the watcher and the probes need of the playlist and playback floors,
// installed by them at start. A missing hook means "nothing there".
struct SequenceWatchHooks {
    // The files of the numbered file's sequence in frame order (ListSequenceFiles).
    std::function<std::vector<std::string>(const std::string& path)> list_sequence_files;
    // The new listing of the list's sequence when it grew and still holds every
    // file of the list, else empty (RelistSequenceIfGrown).
    std::function<std::vector<std::string>(const std::vector<std::string>& list)> relist_if_grown;
    std::function<bool()> ab_mode_on;
    WatchedTrack track_a;
    WatchedTrack track_b;
};

void SetSequenceWatchHooks(SequenceWatchHooks hooks);
// The hooks installed last (empty ones before any install).
std::shared_ptr<const SequenceWatchHooks> CurrentSequenceWatchHooks();

// Body of "qj-seq-watch" (it names itself), started once by main: every 2 s
// looks at track A and, in A/B mode, track B; returns within 100 ms of the
// running flag being cleared. A sequence that loses or renames files is left
// as it is.
void SequenceWatcherThread();

namespace detail {
// One look at both tracks, as the watcher makes every 2 s.
void WatchSequencesOnce();
// The watcher's loop with its flag and its 100 ms step given.
void RunSequenceWatcher(const std::atomic<bool>& running, std::chrono::milliseconds step);
}  // namespace detail
