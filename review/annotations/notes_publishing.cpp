/*
 * Carries out the notes views' tracker requests through callbacks, and keeps the facts those views
 * show: link summaries cached by key, a record of notes already sent, and labels telling which
 * track drawings belong to. The status text is one main-thread string that connecting clears and
 * each publish overwrites.
 */
#include "platform/main_thread.h"
#include "review/annotations/notes_publishing.h"

#include <algorithm>

namespace {

constexpr double kTrackerProgressWake = 0.1;  // seconds

}  // namespace

std::string& NotesTrackerStatusText() {
    static std::string text;
    DOVRANE_MAIN_THREAD_STATIC(text);
    return text;
}

// The busy question comes after connect, publish and cancel, so it sees the state they leave
// behind.
void ApplyNotesTrackerActions(const NotesTrackerActions& actions, const NotesTrackerTargets& targets) {
    if (!actions.site_to_connect.empty()) {
        NotesTrackerStatusText().clear();
        if (targets.connect) targets.connect(actions.site_to_connect);
    }
    if (actions.open_tracker_window && targets.open_tracker_window) targets.open_tracker_window();
    if (actions.publish && targets.publish) {
        std::string error;
        NotesTrackerStatusText() =
            targets.publish(actions.publish_status, actions.dry_run, error) ? std::string() : error;
    }
    if (actions.cancel && targets.cancel) targets.cancel();
    // Progress keeps being drawn while the tracker works, without user input.
    if (targets.busy && targets.busy() && targets.wake_within) targets.wake_within(kTrackerProgressWake);
    if (actions.finish_review && targets.finish_review) targets.finish_review();
}

const std::vector<TrackerLinkSummary>& TrackerLinkCache::Refresh(
    uint64_t key, const std::function<std::vector<TrackerLinkSummary>()>& build) {
    // The flag makes the first call build even when its key is 0, the value key_ starts with. The
    // returned reference shows new contents after a later rebuild.
    if (valid_ && key_ == key) return summaries_;
    summaries_ = build ? build() : std::vector<TrackerLinkSummary>();
    key_ = key;
    valid_ = true;
    ++builds_;
    return summaries_;
}

bool SentNoteMemo::Remember(const std::string& key, uint64_t hash, int32_t row, const std::string& file_name,
                            bool force) {
    // Only the first erase finds an entry, so clearing the same note again returns false, even
    // with force.
    if (hash == 0) return sent_.erase(key) > 0;
    auto found = sent_.find(key);
    // A changed row sends the note again, a changed file name alone does not. The entry is stored
    // before anything is sent, so the caller must act on true.
    if (!force && found != sent_.end() && found->second.hash == hash && found->second.row == row) return false;
    sent_[key] = {hash, row, file_name};
    return true;
}

std::string DrawingVersionsLabel(const std::vector<Stroke>& strokes) {
    bool seen[2] = {false, false};
    std::string versions[2];
    for (const Stroke& stroke : strokes) {
        const int slot = stroke.track == 1 ? 1 : 0;
        // The first stroke of a track settles its version, even when that version is empty; the
        // label is then just the letter.
        if (seen[slot]) continue;
        seen[slot] = true;
        versions[slot] = stroke.version;
    }
    std::string label;
    for (int slot = 0; slot < 2; ++slot) {
        if (!seen[slot]) continue;
        if (!label.empty()) label += " | ";
        label += slot == 0 ? "A" : "B";
        if (!versions[slot].empty()) label += " " + versions[slot];
    }
    return label;
}

int32_t DrawingsTrackOf(const std::vector<Stroke>& strokes) {
    // Without this return an empty list would give 1, because all_of is true for no elements.
    if (strokes.empty()) return -1;
    const bool any_b = std::any_of(strokes.begin(), strokes.end(), [](const Stroke& s) { return s.track == 1; });
    const bool all_b = std::all_of(strokes.begin(), strokes.end(), [](const Stroke& s) { return s.track == 1; });
    if (all_b) return 1;
    return any_b ? -1 : 0;
}
