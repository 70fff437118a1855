/*
 * Draws the decision summary bar of the notes view, carries out a click on it and reports the last
 * drawn bar as JSON. NotesDecisionBarJson draws nothing: it reads the output, model and frame
 * number that DrawNotesDecisionBar left in one static record.
 */
#include "app/loop/notes_decision_bar.h"

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "playback/playlist_access.h"
#include "playlist/decision_counts.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_picks.h"
#include "review/notes/item_rect_json.h"
#include "ui/decision_summary_bar.h"
#include "ui/shot_status.h"

namespace {

struct NotesBarDrawn {
    DecisionSummaryOutput output;
    DecisionSummaryModel model;
    // Far enough back that a report made before the first draw, at frame 0, sees an age of 1000
    // and says the bar is not shown.
    int frame = -1000;
};

NotesBarDrawn& LastNotesBar() {
    static NotesBarDrawn drawn;
    return drawn;
}

nlohmann::json SessionRectJson(const SessionUiRect& r) { return ItemRectJson(ItemRect{r.x0, r.y0, r.x1, r.y1, r.drawn}); }

}  // namespace

void DrawNotesDecisionBar(float scale) {
    PlaylistManager& playlist = Playlist();
    DecisionSummaryModel model;
    model.scale = scale;
    model.detail_row = true;
    model.counts = DecisionCounts(playlist);
    // The status is built from the same counts the bar shows, so the labels and the figures agree
    // within a frame.
    const ShotStatus status = BuildShotStatus(CurrentShotStatusInputs(playlist, true, scale), model.counts);
    model.column_labels = status.labels;
    model.column_tooltips = status.tooltips;
    model.enabled = status.has_target;
    model.active_status = status.current;
    NotesBarDrawn& drawn = LastNotesBar();
    drawn.output = DrawDecisionSummaryBar(model, ImGui::GetContentRegionAvail().x);
    drawn.model = model;
    drawn.frame = ImGui::GetFrameCount();
    // The decision comes after the record is filled, so until the next draw the report still gives
    // the counts and active status from before the click. A negative value means no column was
    // clicked.
    if (drawn.output.clicked_status >= 0) DecideRows(drawn.output.clicked_status);
}

nlohmann::json NotesDecisionBarJson() {
    const NotesBarDrawn& drawn = LastNotesBar();
    const int frame = ImGui::GetCurrentContext() ? ImGui::GetFrameCount() : 0;
    // A report may fall between draws, so a bar up to two frames old still counts: drawn at frame
    // 100, it is reported as shown through 102 and as hidden from 103.
    if (frame - drawn.frame > 2) return {{"shown", false}};
    const DecisionSummaryOutput& out = drawn.output;
    nlohmann::json tooltips = nlohmann::json::array();
    for (const std::string& tip : drawn.model.column_tooltips) tooltips.push_back(tip);
    return {{"shown", true},
            {"columns", {SessionRectJson(out.not_approved), SessionRectJson(out.pending), SessionRectJson(out.approved)}},
            {"tooltips", tooltips},
            {"active", drawn.model.active_status},
            {"detail", DecisionProgressText(drawn.model.counts)},
            {"detail_rect", SessionRectJson(out.detail_text)},
            {"strip", SessionRectJson(out.strip)}};
}
