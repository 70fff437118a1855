/*
 * Answers which project, sequence, shot, version, department and artist a playlist row belongs to.
 * One path derives the texts from the row, its shot group and its tracker data; the other looks up
 * what was stored under the row's media path. The merge lets a stored text win over a derived one,
 * and the JSON form also tells which texts were stored. An out-of-range row gives empty texts.
 */
#include "review/notes/review_context.h"

#include <algorithm>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/main_thread.h"
#include "playlist/kept_notes_matching.h"
#include "playlist/playlist_manager.h"
#include "playlist/shot_groups.h"

namespace {

// Stored contexts are keyed with "/" separators, so a path holding backslashes has to pass through
// here or the lookup misses.
std::string SlashedPath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The stored context of the row's media; empty when none or out of range.
ReviewContext StoredContextOf(int32_t row) {
    PlaylistManager& playlist = Playlist();
    if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return {};
    const auto found = StoredReviewContexts().find(SlashedPath(playlist.PathAt(static_cast<uint64_t>(row))));
    return found == StoredReviewContexts().end() ? ReviewContext() : found->second;
}

// What the context reads of a row, copied without its pictures and notes
// (the status answer asks on every report).
struct RowNames {
    std::string display_name;
    std::string version_label;
    TrackingMetadata tracking;
};

// The row is read by reference, so the lock is held until the three values are copied; the caller
// works on the copies after it is released.
RowNames NamesOfRow(PlaylistManager& playlist, uint64_t row) {
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    const PlaylistItem& item = playlist.at(row);
    return {item.display_name, item.version_label, item.x_tracking};
}

}  // namespace

// The order of this table must match kReviewContextKeys, because callers use one index for both.
// The index is not checked and must be below 6.
std::string& ContextText(ReviewContext& context, size_t index) {
    std::string* texts[] = {&context.project, &context.sequence,   &context.shot,
                            &context.version, &context.department, &context.artist};
    return *texts[index];
}

const std::string& ContextText(const ReviewContext& context, size_t index) {
    // The cast is harmless because the other overload only picks a member and writes nothing.
    return ContextText(const_cast<ReviewContext&>(context), index);
}

ReviewContext ComputeRowContext(int32_t row) {
    ReviewContext context;
    PlaylistManager& playlist = Playlist();
    if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return context;
    const RowNames item = NamesOfRow(playlist, static_cast<uint64_t>(row));
    int32_t position = -1;
    const ShotGroup* group = ShotGroupOfRow(row, position);
    if (group != nullptr && position >= 0 && static_cast<size_t>(position) < group->labels.size()) {
        context.shot = group->shot_name;
        context.version = group->labels[static_cast<size_t>(position)];
        // Rows the naming rules do not match are filed under placeholders, by
        // their file name: the shot is that name without its version.
        if (group->HasDefaultNames()) context.shot = ShotNameOf(group->shot_name, "");
        // Sequence and department stay empty for placeholder groups, so no placeholder shows up as
        // a real name.
        if (!group->HasDefaultNames()) {
            context.sequence = group->sequence_name;
            context.department = group->department_name;
        }
    } else {
        context.shot = ShotNameOf(item.display_name, "");
        context.version = item.version_label;
    }
    // Tracker data comes last and so overrides the group's and the row's own names; an empty
    // tracker text leaves them standing.
    if (!item.tracking.shot_name.empty()) context.shot = item.tracking.shot_name;
    if (!item.tracking.task.empty()) context.department = item.tracking.task;
    context.artist = item.tracking.artist;
    return context;
}

ReviewContext MergeRowContext(const ReviewContext& preferred, const ReviewContext& fallback) {
    ReviewContext merged;
    for (size_t i = 0; i < kReviewContextKeys.size(); ++i) {
        // With a preferred shot "A" and no preferred artist, a fallback of shot "B" and artist
        // "Kim" merges to "A" and "Kim".
        const std::string& mine = ContextText(preferred, i);
        ContextText(merged, i) = mine.empty() ? ContextText(fallback, i) : mine;
    }
    return merged;
}

std::map<std::string, ReviewContext>& StoredReviewContexts() {
    static std::map<std::string, ReviewContext> contexts;
    DOVRANE_MAIN_THREAD_STATIC(contexts);
    return contexts;
}

ReviewContext ShotContextOfRow(int32_t row) {
    if (row < 0 || static_cast<uint64_t>(row) >= Playlist().size()) return {};
    return MergeRowContext(StoredContextOf(row), ComputeRowContext(row));
}

nlohmann::json ReviewContextJson(int32_t row) {
    const ReviewContext stored = StoredContextOf(row);
    const ReviewContext shown = ShotContextOfRow(row);
    nlohmann::json context = nlohmann::json::object();
    nlohmann::json given = nlohmann::json::array();
    for (size_t i = 0; i < kReviewContextKeys.size(); ++i) {
        context[kReviewContextKeys[i]] = ContextText(shown, i);
        // Tests the stored text rather than the shown one: a derived shot appears under "shot" but
        // is not listed in "given".
        if (!ContextText(stored, i).empty()) given.push_back(kReviewContextKeys[i]);
    }
    context["index"] = row;
    context["given"] = given;
    return context;
}
