#pragma once
// What the notes views ask of the tracker, carried out, and the small facts
// they show: how each row is linked to the tracker, which frames of a row
// hold drawings, and on which track and clip a frame's drawings were made.
// The views decide nothing about trackers themselves.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/change_fingerprints.h"  // DrawnFrameNumbers
#include "review/annotations/frame_drawings.h"

// The tracker requests of the notes views for one frame.
struct NotesTrackerActions {
    std::string site_to_connect;  // empty: none
    bool open_tracker_window = false;
    bool publish = false;
    bool dry_run = false;         // with publish: only show the requests
    bool publish_status = false;  // also set each shot's status on the tracker
    bool cancel = false;          // the running publication
    bool finish_review = false;
};

// What the requests act on; an empty member is skipped.
struct NotesTrackerTargets {
    std::function<void(const std::string& site)> connect;
    std::function<void()> open_tracker_window;
    // The ticked rows; false with the error text when the tracker refuses.
    std::function<bool(bool publish_status, bool dry_run, std::string& error)> publish;
    std::function<void()> cancel;
    // True while a sign-in or a job is under way or queued.
    std::function<bool()> busy;
    // Brings the main loop's next wake to at most this many seconds from now.
    std::function<void(double seconds)> wake_within;
    std::function<void()> finish_review;
};

// The text the notes tracker strip shows: the last refusal, or empty.
std::string& NotesTrackerStatusText();
// In order: connect, open the window, publish, cancel, keep the loop awake
// while the tracker works, finish the review.
void ApplyNotesTrackerActions(const NotesTrackerActions& actions, const NotesTrackerTargets& targets);

// How one row is linked to the connected tracker site.
struct TrackerLinkSummary {
    int32_t state = 0;
    std::string label;
    std::string explanation;
    bool operator==(const TrackerLinkSummary&) const = default;
};
// The summaries of every row, built again only when the key (the connection
// and the playlist's content) changes.
class TrackerLinkCache {
public:
    const std::vector<TrackerLinkSummary>& Refresh(uint64_t key,
                                                   const std::function<std::vector<TrackerLinkSummary>()>& build);
    int32_t BuildCount() const { return builds_; }

private:
    std::vector<TrackerLinkSummary> summaries_;
    uint64_t key_ = 0;
    bool valid_ = false;
    int32_t builds_ = 0;
};

// The session's note sender sends a shot's note only when it changed.
class SentNoteMemo {
public:
    // True when the note must be sent. A hash of 0 (no note any more) is sent
    // once, to clear it on the other side.
    bool Remember(const std::string& key, uint64_t hash, int32_t row, const std::string& file_name, bool force);

private:
    struct Sent {
        uint64_t hash = 0;
        int32_t row = -1;
        std::string file_name;
    };
    std::unordered_map<std::string, Sent> sent_;
};

// "A clip_v1 | B clip_v2": each track that holds a drawing, with the clip
// named by its first drawing; empty without drawings.
std::string DrawingVersionsLabel(const std::vector<Stroke>& strokes);
// 0 when every drawing is on A, 1 when every one is on B, -1 when both or none.
int32_t DrawingsTrackOf(const std::vector<Stroke>& strokes);
