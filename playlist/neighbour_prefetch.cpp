/*
 * Decides which clips the RAM cache should hold and hands that plan from the main thread to its
 * readers. PublishPrefetchPlan gathers the tick's facts and the rows, BuildPrefetchPlan turns them
 * into an ordered list without touching shared state, and the result replaces the one behind the
 * PlanState mutex. Lookups by path go through PreloadWindowEntryIn; the overloads that take no
 * plan get the published one under the lock through ReadPrefetchPlan. Plan items name rows by
 * index, so they mean something only together with the paths published beside them.
 */
#include "playlist/neighbour_prefetch.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "foundation/paths.h"
#include "platform/main_thread.h"
#include "playlist/playlist_manager.h"

namespace {

// The neighbour `step` rows away (+1 or -1), or -1.
int32_t NeighbourRow(int32_t current, int32_t step, int32_t count, bool wrap) {
    if (count <= 1) return -1;
    int32_t row = current + step;
    if (row < 0 || row >= count) {
        if (!wrap) return -1;
        // Adding count keeps the left side from going negative, where % would give a negative row:
        // with 5 rows, 0 - 1 gives 4 and 4 + 1 gives 0.
        row = (count + current + step) % count;
    }
    return row == current ? -1 : row;
}

// A neighbour keeps its start, or all of it when it is no longer than that.
int32_t StartLimit(int32_t frame_count) {
    // 48 frames give -1 and 49 give 48; a count of 0 or less does not tell the length, so it also
    // gives 48.
    return frame_count > 0 && frame_count <= kPrefetchStartFrames ? -1 : kPrefetchStartFrames;
}

int32_t FrameCountOf(const PrefetchInput& input, int32_t row) { return input.frame_counts[static_cast<size_t>(row)]; }

void AddWholePlaylist(const PrefetchInput& input, int32_t count, PrefetchPlan& plan) {
    // Walks on from the current row and round the end: with 4 rows and row 2 current, the order is
    // 3, 0, 1. A neighbour already planned is widened where it stands, so it keeps its rank and
    // its reason.
    for (int32_t step = 1; step < count; ++step) {
        const int32_t row = (input.current_row + step) % count;
        const auto planned = std::find_if(plan.items.begin(), plan.items.end(),
                                          [row](const PrefetchItem& item) { return item.row == row; });
        if (planned != plan.items.end()) {
            planned->frame_limit = -1;
        } else {
            plan.items.push_back({row, -1, "whole playlist"});
        }
    }
}

struct PlanState {
    std::mutex mutex;
    PublishedPrefetchPlan published;
};

PlanState& Published() {
    static PlanState state;
    return state;
}

}  // namespace

PrefetchPlan BuildPrefetchPlan(const PrefetchInput& input) {
    PrefetchPlan plan;
    // Set before the range check, so a plan without items still carries it.
    plan.interactive = input.scrubbing || input.viewer_drag;
    const auto count = static_cast<int32_t>(input.frame_counts.size());
    if (input.current_row < 0 || input.current_row >= count) return plan;
    plan.items.push_back({input.current_row, -1, "on screen"});

    const bool wrap = input.playlist_loop || input.precache_whole_playlist;
    const int32_t next = NeighbourRow(input.current_row, 1, count, wrap);
    const int32_t previous = NeighbourRow(input.current_row, -1, count, wrap);
    const bool plays_next = input.continuous_playback && input.playing;
    if (next >= 0) {
        const int32_t limit = plays_next ? -1 : StartLimit(FrameCountOf(input, next));
        plan.items.push_back({next, limit, plays_next ? "next, plays next" : "next, start"});
    }
    if (previous >= 0 && previous != next) {
        plan.items.push_back({previous, StartLimit(FrameCountOf(input, previous)), "previous, start"});
    }
    // Comes last because it looks for the neighbours already in the plan and lifts their limits.
    if (input.precache_whole_playlist) AddWholePlaylist(input, count, plan);
    return plan;
}

namespace {

// Each fact must be compared here: one left out could change without a new plan being published.
bool SameTickFacts(const PrefetchTickFacts& a, const PrefetchTickFacts& b) {
    return a.current_row == b.current_row && a.playlist_loop == b.playlist_loop &&
           a.continuous_playback == b.continuous_playback && a.playing == b.playing && a.scrubbing == b.scrubbing &&
           a.viewer_drag == b.viewer_drag && a.precache_whole_playlist == b.precache_whole_playlist;
}

}  // namespace

void PublishPrefetchPlan(const PrefetchTickFacts& facts) {
    // Asked every tick: the rows' paths and lengths are read again only when
    // the rows' generation moved, and nothing is published while neither it
    // nor the tick's facts did.
    struct LastPublish {
        int64_t generation = -1;
        PrefetchTickFacts facts;
    };
    static LastPublish last;
    DOVRANE_MAIN_THREAD_STATIC(last);
    PlaylistManager& playlist = Playlist();
    // Read before the rows: a change made while they are read moves it again.
    const int64_t generation = playlist.generation.load();
    if (generation == last.generation && SameTickFacts(facts, last.facts)) return;
    const bool rows_moved = generation != last.generation;
    PrefetchInput input;
    std::vector<std::string> paths;
    if (rows_moved) {
        // Held only while the rows are copied; it is released before the plan is built and before
        // the plan's own mutex is taken, so the two are not nested here.
        std::lock_guard lock(playlist.RowMutex);
        const std::vector<PlaylistItem>& rows = playlist.rows();
        input.frame_counts.reserve(rows.size());
        paths.reserve(rows.size());
        for (const PlaylistItem& row : rows) {
            input.frame_counts.push_back(row.duration);
            paths.push_back(NormalizePathKey(row.path));
        }
    } else {
        // With the rows unchanged, the counts published last still match them, and the published
        // paths can stay as they are.
        ReadPrefetchPlan(
            [&input](const PublishedPrefetchPlan& published) { input.frame_counts = published.frame_counts; });
    }
    input.current_row = facts.current_row;
    input.playlist_loop = facts.playlist_loop;
    input.continuous_playback = facts.continuous_playback;
    input.playing = facts.playing;
    input.scrubbing = facts.scrubbing;
    input.viewer_drag = facts.viewer_drag;
    input.precache_whole_playlist = facts.precache_whole_playlist;
    PrefetchPlan plan = BuildPrefetchPlan(input);

    PlanState& state = Published();
    // Plan, paths and counts change under one lock, so a reader can't match new row numbers
    // against old paths.
    std::lock_guard lock(state.mutex);
    state.published.plan = std::move(plan);
    if (rows_moved) {
        state.published.paths = std::move(paths);
        state.published.frame_counts = std::move(input.frame_counts);
    }
    // Keeps the generation read before the rows, so a change that came in during the read shows as
    // a difference at the next tick and is picked up.
    last = {generation, facts};
}

void ReadPrefetchPlan(const std::function<void(const PublishedPrefetchPlan&)>& read) {
    PlanState& state = Published();
    std::lock_guard lock(state.mutex);
    read(state.published);
}

bool PreloadWindowEntryIn(const PublishedPrefetchPlan& published, const std::string& path, PreloadWindowEntry& entry) {
    entry = PreloadWindowEntry{};
    const std::string key = NormalizePathKey(path);
    // Rows without a path are published with an empty key, which an empty request would otherwise
    // match.
    if (key.empty()) return false;
    bool in_window = false;
    for (const PrefetchItem& item : published.plan.items) {
        if (item.row < 0 || static_cast<size_t>(item.row) >= published.paths.size()) continue;
        if (published.paths[static_cast<size_t>(item.row)] != key) continue;
        // A whole clip (no limit) outweighs any start length.
        const bool whole = item.frame_limit <= 0;
        // The first match sets the budget whatever its default was, -1 once reached stays, and two
        // limits give the larger: 48 then -1 gives -1, and so does -1 then 48.
        if (!in_window || whole || entry.frame_budget < 0)
            entry.frame_budget = whole || (in_window && entry.frame_budget < 0) ? -1 : item.frame_limit;
        else
            entry.frame_budget = std::max(entry.frame_budget, item.frame_limit);
        // Compared with the exact text BuildPrefetchPlan writes, so the two strings must change
        // together.
        entry.plays_next = entry.plays_next || item.reason == "next, plays next";
        in_window = true;
    }
    entry.listed = in_window || std::find(published.paths.begin(), published.paths.end(), key) != published.paths.end();
    entry.user_interacts = published.plan.interactive;
    return in_window;
}

bool FindPreloadPlanEntry(const std::string& path, PreloadWindowEntry& entry) {
    bool found = false;
    ReadPrefetchPlan([&](const PublishedPrefetchPlan& plan) { found = PreloadWindowEntryIn(plan, path, entry); });
    return found;
}

int32_t PreloadFramesForPath(const PublishedPrefetchPlan& published, const std::string& path) {
    constexpr int32_t kNotKept = -2;
    if (path.empty()) return kNotKept;
    std::string slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    PreloadWindowEntry entry;
    if (!PreloadWindowEntryIn(published, slashed, entry) || entry.user_interacts) return kNotKept;
    return entry.frame_budget;
}

int32_t PreloadFramesForPath(const std::string& path) {
    int32_t frames = 0;
    ReadPrefetchPlan([&](const PublishedPrefetchPlan& plan) { frames = PreloadFramesForPath(plan, path); });
    return frames;
}
