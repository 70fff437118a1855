// What is published to the tracker, as the tab's report gives it: per playlist
// row the state of its notes on the tracker, and the publish summary's words.
// What it offers the report is declared in the folder's private header.
#include "app/notes/review_notes_parts.h"

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/text.h"
#include "model/playlist_item.h"
#include "model/playlist_item_note.h"
#include "tracker/tracker_controller.h"
#include "tracker/ui/publish_summary.h"

namespace {

using nlohmann::json;

bool HasSomethingToPublish(const PlaylistItem& row) {
    if (HasNonSpace(PlaylistItemNoteText(row)) || !row.attachments.empty()) return true;
    return std::any_of(row.annotations.begin(), row.annotations.end(),
                       [](const auto& frame) { return !frame.second.strokes.empty(); });
}

}  // namespace

namespace review_notes {

// Per playlist row, the publish state the tracker gives its notes; "" when
// there is nothing to publish or no site is connected.
json PublishMarks(const TrackerPublishSummary& summary, const std::vector<PlaylistItem>& rows) {
    json marks = json::array();
    for (size_t r = 0; r < rows.size(); ++r) {
        const auto state =
            std::find_if(summary.rows.begin(), summary.rows.end(),
                         [r](const TrackerRowPublishState& row) { return row.row == static_cast<int32_t>(r); });
        std::string mark;
        if (summary.connected && HasSomethingToPublish(rows[r]) && state != summary.rows.end()) {
            if (!state->linked) mark = "not linked to a tracker shot";
            else if (state->note_published && !state->status_to_send)
                mark = "published";
            else
                mark = "to publish";
        }
        marks.push_back(mark);
    }
    return marks;
}

namespace {

// What the tracker chooser offers, entry by entry.
json TrackerEntriesJson(const std::vector<TrackerChoice>& entries) {
    json out = json::array();
    for (const TrackerChoice& entry : entries)
        out.push_back({{"label", entry.label}, {"site", entry.site}, {"enabled", entry.enabled}});
    return out;
}

}  // namespace

json TrackerJson(const TrackerPublishSummary& summary) {
    const TrackerPublishCounts counts = CountTrackerPublishRows(summary.rows, true);
    const json status = Tracker().StatusJson();
    return {{"entries", TrackerEntriesJson(summary.entries)},
            {"state", TrackerConnectionLine(summary.connected, summary.site, summary.connecting)},
            {"can_publish", summary.can_publish},
            {"publish_why", summary.publish_why},
            {"summary", summary.connected ? PublishPlanText(counts, summary.site) : std::string()},
            {"error", status.value("last_error", json()).is_string() ? status["last_error"] : json("")},
            {"not_linked", summary.connected ? counts.not_linked : 0},
            {"not_linked_line", summary.connected ? NotLinkedLine(counts.not_linked) : std::string()}};
}

}  // namespace review_notes
