/*
 * Draws either the banner of proposed drawings or the line of authors over a frame's picture, and
 * holds a press on the banner until the view is done. DrawFramePictureLabels records the banner
 * and the press in one main-thread state; ApplyProposalDecisions later takes the press from there
 * and hands it to DecideProposedDrawings. The state has room for one press, so a second one before
 * the apply replaces the first. ProposalChipsJson reads the recorded banners without changing
 * them.
 */
#include "app/session/drawing/proposal_chips.h"

#include <array>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/session/session_state.h"
#include "app/session/drawing/session_proposals.h"
#include "foundation/debug_log.h"
#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "review/annotations/author_tags.h"
#include "review/annotations/frame_drawings.h"
#include "review/notes/paint_over_thumb.h"

using nlohmann::json;

namespace {

constexpr std::size_t kMostChips = 64;

struct ProposalChip {
    int32_t row = -1;
    int32_t frame = 0;
    int32_t drawn_at = 0;  // interface frame
    std::string words;
    // Both rectangles are left, top, right, bottom; one without width means the button was not
    // drawn and is reported as null.
    std::array<float, 4> keep{};
    std::array<float, 4> remove{};
};

struct ChipState {
    std::deque<ProposalChip> drawn;
    bool pending = false;
    int32_t row = -1;
    int32_t frame = 0;
    bool keep = false;
};

ChipState& Chips() {
    static ChipState chips;
    DOVRANE_MAIN_THREAD_STATIC(chips);
    return chips;
}

// Outside a session anyone decides; in one, the seat that hosts it.
bool MayDecide(const SessionState& session) {
    return !session.session_active || session.runs_session_server || !session.local.host_token.empty();
}

json RectOrNull(const std::array<float, 4>& rect) {
    if (rect[2] - rect[0] <= 0.0f) return nullptr;
    return json::array({rect[0], rect[1], rect[2], rect[3]});
}

}  // namespace

void DrawFramePictureLabels(const SessionState& session, const MainLoopState& state, int32_t row, int32_t frame,
                            float x, float y, float w, float h) {
    std::vector<Stroke> strokes;
    {
        std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
        if (row < 0 || static_cast<uint64_t>(row) >= Playlist().size()) return;
        const DrawingsMap& drawings = Playlist().at(static_cast<uint64_t>(row)).annotations;
        auto found = drawings.find(frame);
        if (found == drawings.end()) return;
        // The strokes are copied so that the row lock is released before the drawing below starts.
        strokes = found->second.strokes;
    }
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const float scale = state.ui_scale > 0.0f ? state.ui_scale : 1.0f;
    ImGui::PushID("proposal_chip");
    const ProposedBanner banner = DrawProposedBanner(list, x + w, y + h, 0.6f * w, strokes, scale, MayDecide(session));
    ImGui::PopID();
    if (!banner.drawn) {
        // Above the frame's label at the thumbnail's foot, never over it.
        DrawFrameAuthors(list, x + w, y + h - PaintOverLabelStripHeight(scale), 0.6f * w, strokes, scale);
        return;
    }
    // Clearing happens when a banner is drawn, not at the start of a frame, so old entries stay in
    // the list while no banner shows; ProposalChipsJson sorts them out by age.
    ChipState& chips = Chips();
    // The list holds the banners of one interface frame.
    if (!chips.drawn.empty() && chips.drawn.back().drawn_at != ImGui::GetFrameCount()) chips.drawn.clear();
    if (chips.drawn.size() >= kMostChips) chips.drawn.pop_front();
    chips.drawn.push_back({row, frame, ImGui::GetFrameCount(), banner.label, banner.keep, banner.remove});
    // A negative decision means no press; 1 keeps the proposed drawings and another value from 0
    // up removes them.
    if (banner.decision >= 0) {
        chips.pending = true;
        chips.row = row;
        chips.frame = frame;
        chips.keep = banner.decision == 1;
    }
}

void ApplyProposalDecisions(const SessionState& session, const MainLoopState& state) {
    ChipState& chips = Chips();
    if (!chips.pending) return;
    // Cleared before the decision is carried out, so a press is applied once even when nothing was
    // proposed there.
    chips.pending = false;
    const bool changed = DecideProposedDrawings(chips.row, chips.frame, chips.keep, session, state);
    WriteInfoLog(std::string("[Paint] ") + (chips.keep ? "Keep" : "Remove") + " of the proposed drawings of row " +
                 std::to_string(chips.row) + ", frame " + std::to_string(chips.frame) +
                 (changed ? "" : ": nothing was proposed there"));
}

json ProposalChipsJson() {
    json thumbs = json::array();
    const int32_t now = ImGui::GetCurrentContext() ? ImGui::GetFrameCount() : 0;
    for (const ProposalChip& chip : Chips().drawn) {
        // A banner drawn in interface frame 100 is still reported in frame 102 and left out from
        // 103 on.
        if (now - chip.drawn_at > 2) continue;
        thumbs.push_back({{"row", chip.row},
                          {"frame", chip.frame},
                          {"words", chip.words},
                          {"keep", RectOrNull(chip.keep)},
                          {"remove", RectOrNull(chip.remove)}});
    }
    return thumbs;
}
