#include "app/notes/notes_decision_bar.h"

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "platform/main_thread.h"
#include "playlist/decision_counts.h"
#include "playlist/row_picks.h"
#include "review/notes/item_rect_json.h"
#include "ui/decision_summary_bar.h"
#include "ui/decision_summary_model.h"

namespace {

struct NotesBarDrawn {
    DecisionSummaryOutput output;
    DecisionSummaryModel model;
    int frame = -1000;
};

NotesBarDrawn& LastNotesBar() {
    static NotesBarDrawn drawn;
    DOVRANE_MAIN_THREAD_STATIC(drawn);
    return drawn;
}

nlohmann::json SessionRectJson(const SessionUiRect& r) {
    return ItemRectJson(ItemRect{r.x0, r.y0, r.x1, r.y1, r.drawn});
}

}  // namespace

void DrawNotesDecisionBar(float scale) {
    NotesBarDrawn& drawn = LastNotesBar();
    drawn.model = DecisionSummaryBarModel(true, scale);
    drawn.output = DrawDecisionSummaryBar(drawn.model, ImGui::GetContentRegionAvail().x);
    drawn.frame = ImGui::GetFrameCount();
    if (drawn.output.clicked_status >= 0) DecideRows(drawn.output.clicked_status);
}

nlohmann::json NotesDecisionBarJson() {
    const NotesBarDrawn& drawn = LastNotesBar();
    const int frame = ImGui::GetCurrentContext() ? ImGui::GetFrameCount() : 0;
    if (frame - drawn.frame > 2) return {{"shown", false}};
    const DecisionSummaryOutput& out = drawn.output;
    nlohmann::json tooltips = nlohmann::json::array();
    for (const std::string& tip : drawn.model.column_tooltips) tooltips.push_back(tip);
    return {
        {"shown", true},
        {"columns", {SessionRectJson(out.not_approved), SessionRectJson(out.pending), SessionRectJson(out.approved)}},
        {"tooltips", tooltips},
        {"active", drawn.model.active_status},
        {"detail", DecisionProgressText(drawn.model.counts)},
        {"detail_rect", SessionRectJson(out.detail_text)},
        {"strip", SessionRectJson(out.strip)}};
}
