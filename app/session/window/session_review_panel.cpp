/*
 * Draws the review session panel in one of two looks and carries out what the user clicks in it.
 * Under the classic theme the widgets are drawn here and their clicks act at once; under another
 * theme a model is built from the session, handed to DrawParticipantsPanel, and the output it
 * returns is applied afterwards. Both looks write button rectangles and counts into one static
 * record, which SessionReviewPanelJson later turns into JSON. That record, the join address, its
 * edit buffer and the activity counter are main-thread statics, so they outlast the frame.
 */
#include "app/session/window/session_review_panel.h"
#include "app/session/window/session_end_confirm.h"

#include "app/session/send_to_guests.h"

#include <algorithm>
#include <mutex>
#include <cstring>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/session/session_state.h"
#include "app/shared_state/session/session_links.h"
#include "app/session/window/session_invite.h"
#include "app/session/session_people.h"
#include "app/session/window/session_review_skinned.h"
#include "app/session/ui_parts/session_ui_parts.h"
#include "foundation/redaction.h"
#include "platform/main_thread.h"
#include "playlist/playlist_manager.h"
#include "session/session_activity.h"
#include "session/session_panel_texts.h"
#include "settings/interface_state_appearance.h"
#include "ui/theme.h"
#include "ui/theme_colour_lookup.h"

namespace {

using nlohmann::json;

// These are slot numbers that ThemeColorU32 looks up at draw time, so the same slot can give
// another colour once the theme changes.
constexpr int kConnectedColour = 53, kOfflineColour = 54, kNoticeColour = 42, kMissingColour = 86;
constexpr int kPilotColour = 84, kViewerColour = 85, kInitialsColour = 74;

// What the last draw left on screen, kept for SessionReviewPanelJson. A rectangle stays at its
// default when its button was not drawn, as with host and join while connected. The frame starts
// at -100, below any ImGui frame number, so that a panel not drawn yet does not count as recent.
struct PanelSeen {
    bool connected = false;
    int32_t people = 0, missing = 0;
    session_ui::Rect host, join, copy_link, disconnect;
    int frame = -100;
    bool skinned = false;
    ParticipantsPanelOutput skin;  // what the skinned look drew
};

// Holds what the skinned panel must remember between frames, such as whose menu is open. SkinJson
// reads it too, so the missing-clips flag it reports is the current one, not a copy from the last
// draw.
ParticipantsPanelState& SkinnedState() {
    static ParticipantsPanelState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

// The address typed into the skinned panel's join field, kept whole; the
// field shows it redacted.
std::string& StoredJoinAddress() {
    static std::string address;
    DOVRANE_MAIN_THREAD_STATIC(address);
    return address;
}

// ImGui edits this array in place, so it must keep its address beyond the frame. It is display
// text, overwritten before each skinned draw; an edit reaches the real address through
// KeepUnredactedAddress.
std::array<char, 2048>& JoinAddressField() {
    static std::array<char, 2048> buffer{};
    DOVRANE_MAIN_THREAD_STATIC(buffer);
    return buffer;
}

// Cuts the text to 2047 characters so that the terminating zero still fits in the 2048-byte field;
// copying size + 1 bytes brings that zero along. A 3000-character text is shown as its first 2047.
// Redaction comes before the cut, so RedactSecrets sees the address whole.
void FillJoinAddressField() {
    const std::string shown = RedactSecrets(StoredJoinAddress()).substr(0, JoinAddressField().size() - 1);
    std::memcpy(JoinAddressField().data(), shown.c_str(), shown.size() + 1);
}

// One record serves the panel and its copies, so when several are drawn in a frame the last one
// drawn is what gets reported.
PanelSeen& Seen() {
    static PanelSeen seen;
    DOVRANE_MAIN_THREAD_STATIC(seen);
    return seen;
}

// TextUnformatted prints a percent sign as it is, which matters for text that comes from people's
// names. Push and pop must stay paired, or the colour would carry over to later widgets.
void ThemedText(int slot, const char* text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(ThemeColorU32(slot)));
    ImGui::TextUnformatted(text);
    ImGui::PopStyleColor();
}

void DrawIdLine(const SessionState& session, PanelSeen& seen) {
    ImGui::AlignTextToFramePadding();
    ImGui::Text("Session ID: %s", session.session_active ? session.local.session_id.c_str() : "-");
    ImGui::SameLine();
    const std::string& link = CurrentSessionLinks().session_link;
    const bool disabled = !session.session_active || link.empty();
    ImGui::BeginDisabled(disabled);
    if (ImGui::Button("Copy Link")) ImGui::SetClipboardText(link.c_str());
    ImGui::EndDisabled();
    // Must follow the button directly, since LastItemRect describes the latest item. The hover
    // test below depends on that same item.
    seen.copy_link = session_ui::LastItemRect();
    // A disabled item does not report hovering by default; the flag lets the tooltip explain the
    // greyed button.
    if (disabled && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("Invite guests with the browser link of Online review (Copy link in its window)");
}

// Fills just the rectangles that match the session: disconnect while connected, host and join
// while offline. Clicks act in the middle of the frame, so the parts of the classic panel drawn
// after this one already see the session as EndOrLeaveSession left it.
void DrawStatus(SessionState& session, MainLoopState& state, PanelSeen& seen, float scale) {
    ImGui::Separator();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Status: ");
    ImGui::SameLine();
    if (session.session_active) {
        ThemedText(kConnectedColour, "Connected");
        ImGui::SameLine();
        if (ImGui::Button("Disconnect")) session_ui::EndOrLeaveSession(session);
        seen.disconnect = session_ui::LastItemRect();
        if (!session.error_text.empty()) {
            ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(ThemeColorU32(kNoticeColour)));
            ImGui::TextWrapped("%s", session.error_text.c_str());
            ImGui::PopStyleColor();
        }
        return;
    }
    ThemedText(kOfflineColour, "Offline");
    ImGui::Separator();
    // Hosting and joining go through the session dialogs: they ask for the
    // name, the reach and the password a session must have.
    if (ImGui::Button("Host Session", ImVec2(-1.0f, session_ui::Px(30, scale)))) session_ui::RequestNewSession();
    seen.host = session_ui::LastItemRect();
    ImGui::Separator();
    if (ImGui::Button("Join Session...", ImVec2(-1.0f, 0.0f))) session_ui::RequestJoin();
    seen.join = session_ui::LastItemRect();
}

void DrawMissingClips(const SessionState& session) {
    if (session.missing_clips.empty()) return;
    ImGui::Separator();
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(ThemeColorU32(kMissingColour)));
    ImGui::Text("Clips not on this machine (%d):", static_cast<int>(session.missing_clips.size()));
    ImGui::PopStyleColor();
    // The clip is an argument to "%s" rather than the format itself, so a percent sign in its name
    // prints unchanged.
    for (const std::string& clip : session.missing_clips) ImGui::BulletText("%s", clip.c_str());
}

void DrawPerson(const SessionReviewRow& row, const std::array<float, 4>& colour, float scale) {
    const float side = session_ui::Px(30, scale);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(colour[0], colour[1], colour[2], colour[3]));
    ImGui::BeginChild(("##person_" + row.name).c_str(), ImVec2(side, side), true, ImGuiWindowFlags_NoScrollbar);
    const ImVec2 text = ImGui::CalcTextSize(row.initials.c_str());
    // Centres the initials in the square: a 30 px side and a 14 px wide text give an x offset of 8
    // px.
    ImGui::SetCursorPos(ImVec2((side - text.x) / 2, (side - text.y) / 2));
    ThemedText(kInitialsColour, row.initials.c_str());
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::SameLine();
    // The group turns name and role into a single item, so the SameLine after it starts level with
    // the name and not with the role.
    ImGui::BeginGroup();
    ImGui::TextUnformatted(row.name.c_str());
    ThemedText(row.pilot ? kPilotColour : kViewerColour, row.pilot ? "[Pilot]" : "Viewer");
    ImGui::EndGroup();
    // Puts the mark 30 scaled pixels before the content's right edge. In a very narrow window the
    // clamp gives 0, which SameLine takes as "right after the previous item".
    ImGui::SameLine(std::max(ImGui::GetWindowContentRegionMax().x - session_ui::Px(30, scale), 0.0f));
    ThemedText(row.following ? kConnectedColour : kOfflineColour, row.following ? "O" : "X");
}

void DrawPeople(const SessionState& session, float scale) {
    const std::vector<SessionReviewRow> rows = SessionReviewRows(session);
    ImGui::Separator();
    ImGui::Text("Participants (%d)", static_cast<int>(rows.size()));
    // ImGui requires EndChild even when BeginChild returns false, hence the call on the early
    // return as well. The zero size takes the remaining space, so the list has to be drawn last.
    if (!ImGui::BeginChild("ParticipantsList", ImVec2(0.0f, 0.0f), true)) {
        ImGui::EndChild();
        return;
    }
    if (rows.empty()) ImGui::TextDisabled("Nobody yet: host or join a session.");
    // Rows and participants share an index because SessionReviewRows adds one row per participant
    // in order; filtering or sorting there would give people the wrong colours.
    for (std::size_t i = 0; i < rows.size(); ++i) DrawPerson(rows[i], session.participants[i].colour, scale);
    ImGui::EndChild();
}

// Declared ahead because DrawReviewSessionPanel calls it before its body appears.
void DrawClassicPanel(SessionState& session, MainLoopState& state, PanelSeen& seen, float scale);

// Every row's note and stroke counts, keyed by its media. Taken each frame,
// so the rows are read in place under their lock: a copy would take every
// row's kept pictures too.
SessionActivitySnapshot TakeSessionActivitySnapshot() {
    SessionActivitySnapshot snapshot;
    const PlaylistManager& playlist = Playlist();
    std::lock_guard lock(playlist.RowMutex);
    for (uint64_t k = 0; k < playlist.size(); ++k) {
        const PlaylistItem& item = playlist.at(k);
        // When two rows hold the same media, the later row with notes replaces the earlier one's;
        // a row without notes leaves the entry alone.
        if (!item.notes.empty()) snapshot.notes[item.path] = item.notes;
        for (const auto& [frame, drawn] : item.annotations) {
            if (drawn.strokes.empty()) continue;
            // A new entry starts at 0, and the largest count wins when rows share a media: 3 and 5
            // strokes on the same frame give 5, not 8.
            int32_t& count = snapshot.strokes[{item.path, frame}];
            count = std::max(count, static_cast<int32_t>(drawn.strokes.size()));
        }
    }
    return snapshot;
}

// The notes and drawings made since this seat hosted or joined the session.
void CountSessionActivity(const SessionState& session, int& notes, int& drawings) {
    static SessionActivityCounter counter;
    DOVRANE_MAIN_THREAD_STATIC(counter);
    const std::string key = SessionActivityKey(session.local.session_id, session_ui::SessionStartedAt());
    const SessionActivitySnapshot now = TakeSessionActivitySnapshot();
    // The key joins session ID and start time, so another session, or the same one entered again
    // at another time, restarts the counter from the present snapshot. SkinnedModel calls this
    // just while connected, so a new key is first noticed when the connected skinned panel is
    // drawn.
    if (counter.valid && counter.key == key) counter.Update(key, now);
    else
        counter.Restart(key, now);
    notes = static_cast<int>(counter.changed_notes.size());
    drawings = static_cast<int>(counter.new_drawings.size());
}

// Gathers what the skinned panel shows. The model borrows the session and the join buffer by
// pointer, so it is meant for the draw of the same frame. Offline it returns early, leaving title,
// counts and link at their defaults.
ParticipantsPanelModel SkinnedModel(SessionState& session, MainLoopState& state) {
    ParticipantsPanelModel model;
    model.session = &session;
    model.connected = session.session_active;
    model.hosting = session.session_active && LocalSeatHosts(session);
    model.scale = state.ui_scale;
    model.distrib = BuildDistribPanelModel(session);
    FillJoinAddressField();
    model.join_buffer = JoinAddressField().data();
    model.join_buffer_size = JoinAddressField().size();
    if (!model.connected) {
        model.join_error = session.error_text;
        return model;
    }
    const SessionSummary summary = session_ui::SessionSummaryNow(session, model.scale);
    model.title = summary.title;
    model.hand = summary.pending_hand;
    model.elapsed = session_ui::SessionElapsedText();
    model.session_id = session.local.session_id;
    model.notice = session.error_text;
    model.copy_link_enabled = !CurrentSessionLinks().session_link.empty();
    model.missing_clips = session.missing_clips;
    CountSessionActivity(session, model.notes, model.drawings);
    return model;
}

// Applies the clicks once drawing is over, so the session does not change under the panel while
// its rows are being drawn.
void ApplySkinnedOutput(SessionState& session, MainLoopState& state, const ParticipantsPanelOutput& out) {
    // Runs before the join below, so that an address typed in the same frame is the one joined.
    // The stored address goes in as well, because the edited text can still contain redacted
    // pieces.
    if (out.join_address_edited) {
        const std::string edited(JoinAddressField().data(),
                                 strnlen(JoinAddressField().data(), JoinAddressField().size()));
        StoredJoinAddress() = KeepUnredactedAddress(edited, StoredJoinAddress());
    }
    if (out.invite) session_ui::RequestInvite();
    if (out.copy_link) ImGui::SetClipboardText(CurrentSessionLinks().session_link.c_str());
    if (out.disconnect || out.leave) session_ui::EndOrLeaveSession(session);
    if (out.host) session_ui::RequestNewSession();
    if (out.join) {
        // The join dialog asks for the password and the name a seat needs.
        const std::string& address = StoredJoinAddress();
        if (address.empty()) session_ui::RequestJoin();
        else
            session_ui::RequestJoinAt(address);
    }
    ApplyParticipantChanges(session, out.changes);
    ApplyDistribPanelOutput(out.distrib);
}

void ShowParticipantsPanel(SessionState& session, MainLoopState& state, PanelSeen& seen) {
    ParticipantsPanelOutput out = DrawParticipantsPanel(SkinnedModel(session, state), SkinnedState());
    ApplySkinnedOutput(session, state, out);
    seen.host = out.host_rect;
    seen.join = out.join_rect;
    seen.copy_link = out.copy_link_rect;
    seen.disconnect = out.disconnect_rect;
    seen.skinned = true;
    // The move comes last because the rectangles above are still read from the output.
    seen.skin = std::move(out);
}

json RowsJson(const std::vector<PanelRowDrawn>& rows) {
    // Starting from an explicit array makes an empty list come out as [] instead of null.
    json list = json::array();
    for (const PanelRowDrawn& row : rows)
        list.push_back({{"id", row.sender_id},
                        {"label", row.label},
                        {"pill", row.pill},
                        {"hand_up", row.hand_up},
                        {"rect", session_ui::RectJson(row.rect)},
                        {"give_control", session_ui::RectJson(row.give_control)},
                        {"hand_badge", session_ui::RectJson(row.hand_badge)}});
    return list;
}

// The menu is null unless a person's menu was drawn. An item that has no matching rectangle yet
// gets a null one, so the two lists may differ in length.
json SkinJson(const PanelSeen& seen) {
    const ParticipantsPanelOutput& skin = seen.skin;
    json menu = nullptr;
    if (!skin.menu_target.empty()) {
        json items = json::array();
        for (size_t k = 0; k < skin.menu.items.size(); ++k)
            items.push_back(
                {{"label", ParticipantChangeLabel(skin.menu.items[k].kind)},
                 {"enabled", skin.menu.items[k].enabled},
                 {"rect", k < skin.menu.rects.size() ? session_ui::RectJson(skin.menu.rects[k]) : json(nullptr)}});
        menu = {{"for", skin.menu_target}, {"items", items}};
    }
    return {{"rows", RowsJson(skin.rows)},
            {"menu", menu},
            {"invite", session_ui::RectJson(skin.invite_rect)},
            {"leave", {{"label", skin.leave_label}, {"rect", session_ui::RectJson(skin.leave_rect)}}},
            {"footer", skin.footer},
            {"missing",
             {{"text", skin.missing_text},
              {"shown", SkinnedState().show_missing_clips},
              {"toggle", session_ui::RectJson(skin.missing_toggle)}}},
            {"join_field", session_ui::RectJson(skin.join_field)}};
}

}  // namespace

std::vector<SessionReviewRow> SessionReviewRows(const SessionState& session) {
    std::vector<SessionReviewRow> rows;
    for (const Participant& seat : session.participants)
        rows.push_back({seat.name, seat.initials, seat.is_driver, seat.is_synced});
    return rows;
}

void DrawReviewSessionPanel(SessionState& session, MainLoopState& state) {
    PanelSeen& seen = Seen();
    // Clears the previous frame first; otherwise buttons that are no longer drawn, or the skinned
    // data after a switch to the classic theme, would still be reported.
    seen = PanelSeen{};
    const float scale = state.ui_scale;
    if (ActiveThemeId() != kThemeClassic) {
        ShowParticipantsPanel(session, state, seen);
    } else {
        DrawClassicPanel(session, state, seen, scale);
    }
    // Read after drawing, so these values include the effect of a click handled in this frame.
    seen.connected = session.session_active;
    seen.people = static_cast<int32_t>(session.participants.size());
    seen.missing = static_cast<int32_t>(session.missing_clips.size());
    seen.frame = ImGui::GetFrameCount();
}

namespace {
// The people list goes last since it fills the height that is left. Send requests are applied as
// soon as their block is drawn.
void DrawClassicPanel(SessionState& session, MainLoopState& state, PanelSeen& seen, float scale) {
    DrawIdLine(session, seen);
    DrawStatus(session, state, seen, scale);
    DrawMissingClips(session);
    DistribPanelRequests requests;
    DrawSendToGuests(BuildDistribPanelModel(session), requests, ImGui::GetContentRegionAvail().x, scale);
    ApplyDistribPanelOutput(requests);
    DrawPeople(session, scale);
}
}  // namespace

json SessionReviewPanelJson() {
    const PanelSeen& seen = Seen();
    // The context is tested first, so the recency check is not reached without one. The nullptr
    // becomes a JSON null.
    if (ImGui::GetCurrentContext() == nullptr || !session_ui::DrawnRecently(true, seen.frame)) return nullptr;
    return {{"connected", seen.connected},
            {"people", seen.people},
            {"missing_clips", seen.missing},
            {"host_button", session_ui::RectJson(seen.host)},
            {"join_button", session_ui::RectJson(seen.join)},
            {"copy_link", session_ui::RectJson(seen.copy_link)},
            {"disconnect", session_ui::RectJson(seen.disconnect)},
            {"send_to_guests", SendToGuestsJson()},
            {"skinned", seen.skinned ? SkinJson(seen) : json(nullptr)}};
}
