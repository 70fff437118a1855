#include "app/session/window/session_window.h"
#include "app/session/window/session_end_confirm.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>
#include <nlohmann/json.hpp>

#include "app/drawings/track_clip_name.h"
#include "app/session/chat/chat_picture_viewer.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/session/session_state.h"
#include "app/panel_chrome/panel_window_frame.h"
#include "app/session/chat/session_chat_view.h"
#include "app/session/window/session_invite.h"
#include "app/shared_state/session/session_state.h"
#include "app/session/session_people.h"
#include "app/session/window/session_sign_in.h"
#include "app/session/ui_parts/session_ui_parts.h"
#include "ui/layout/panel_menu.h"
#include "platform/main_thread.h"
#include "ui/layout/session_bar_node.h"
#include "ui/layout/title_bar_button.h"
#include "ui/layout/window_order.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/icon_textures.h"

namespace {

using nlohmann::json;
using session_ui::LastItemRect;
using session_ui::Px;
using session_ui::Rect;
using session_ui::RectJson;

constexpr const char* kSessionsPopup = "SessionsDropdownPopup";
// The Sessions strip's end button: a 24 px square, 2 px in from the strip's
// right end, with the group stopping 2 px short of it.
constexpr float kEndButton = 24.0f, kEndGap = 2.0f, kEndRoom = kEndButton + 2.0f * kEndGap;

// Where the strip and its sessions menu were drawn, for the automation snapshot.
struct StripState {
    Rect strip, sessions_button, menu_create, menu_join, menu_sign_in;
    std::vector<std::pair<std::string, Rect>> menu_sessions;  // title, entry
    int strip_frame = -100;
    std::string label;  // "Local Player > <clip>" as drawn
};

StripState& Strip() {
    static StripState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

// A copy of the bar keeps its rectangles to itself: the snapshot reports the strip.
// The sessions of this run, newest last; choosing one asks to join it again.
void DrawSessionList(const SessionState& session, StripState& ui) {
    if (session.session_list.empty()) {
        ImGui::TextDisabled("No active sessions");
        return;
    }
    for (const SessionListEntry& entry : session.session_list) {
        const std::string label = entry.title + "##session_" + entry.session_id;
        if (ImGui::MenuItem(label.c_str())) session_ui::RequestJoinAt(entry.link);
        ui.menu_sessions.push_back({entry.title, LastItemRect()});
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("Join %s again", entry.session_id.c_str());
    }
}

void DrawSessionsDropdown(const SessionState& session, float bar_height, bool record = true) {
    StripState scratch;
    StripState& ui = record ? Strip() : scratch;
    // The clip as its playlist row names it: a sequence without its frame number.
    const std::string clip = TrackClipName(0);
    const std::string label = clip.empty() ? std::string("Local Player") : "Local Player > " + clip;
    ui.label = label;
    const ImGuiStyle& style = ImGui::GetStyle();
    const char* button = "Sessions \u25bc";
    const float group = 2 * style.ItemSpacing.x + ImGui::CalcTextSize("|").x + 2 * style.FramePadding.x +
                        ImGui::CalcTextSize(button).x + ImGui::CalcTextSize(label.c_str()).x;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (ImGui::GetContentRegionAvail().x - group) / 2));
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + std::max(0.0f, (bar_height - ImGui::GetFrameHeight()) / 2));
    if (ImGui::Button(button)) ImGui::OpenPopup(kSessionsPopup);
    ui.sessions_button = LastItemRect();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Manage review sessions (Create or Join)");
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    ImGui::TextDisabled("|");
    ImGui::SameLine();
    ImGui::TextUnformatted(label.c_str());
    ui.menu_create = ui.menu_join = ui.menu_sign_in = Rect{};
    // The menu hangs under its button, its left edge on the button's, so that
    // its first line never covers the button (a popup opens at the pointer).
    ImGui::SetNextWindowPos(ImVec2(ui.sessions_button.x1, ui.sessions_button.y2 + style.ItemSpacing.y));
    ui.menu_sessions.clear();
    if (ImGui::BeginPopup(kSessionsPopup)) {
        DrawSessionList(session, ui);
        ImGui::Separator();
        if (ImGui::MenuItem("Create New Session...")) session_ui::RequestNewSession();
        ui.menu_create = LastItemRect();
        if (ImGui::MenuItem("Join Session...")) session_ui::RequestJoin();
        ui.menu_join = LastItemRect();
        ImGui::MenuItem("Stream to Remote Guests", nullptr, false, false);
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
            ImGui::SetTooltip("Host or pilot a review session first");
        ImGui::Separator();
        const SsoSession& account = sso_ui::CurrentSignIn();
        const std::string account_item = account.signed_in ? "Studio Account: " + account.email + "..."
                                                           : std::string("Sign In with Google Workspace...");
        if (ImGui::MenuItem(account_item.c_str())) sso_ui::RequestSignIn();
        ui.menu_sign_in = LastItemRect();
        ImGui::EndPopup();
    }
}

// The popups of the strip, the bar and the session modals; set each frame
// once they are drawn.
bool& SessionPopupOpenFlag() {
    static bool open = false;
    DOVRANE_MAIN_THREAD_STATIC(open);
    return open;
}

void PumpSessionSignIn(SessionState& session) {
    // The kept sign-in names the seat before anything is shown of it.
    sso_ui::StartSsoProfileLoad(session);
    sso_ui::PumpSignIn(session);
}

// The copy-window button at the strip's right end, centred on its height.
void DrawBarCopyButton(float ui_scale, const ImVec2& at, const ImVec2& size) {
    const ImVec2 min(at.x + size.x - kEndGap - kEndButton, at.y + std::round((size.y - kEndButton) / 2.0f));
    const ImRect box(min, ImVec2(min.x + kEndButton, min.y + kEndButton));
    TopSessionBarNode().copy = {box.Min.x, box.Min.y, kEndButton, kEndButton};
    if (DrawIconToggleButton("##CopyTop", IconTexturesOf(IconId::kCopy), box, false,
                             "New Window: open a copy of this panel"))
        OpenPanelCopyOf(ui_scale, PanelKind::ReviewSession);
}

// The strip's ground; a see-through theme tint is laid on the window colour
// over an enlarged panel, or the covered panels' headers would show through.
ImVec4 StripColour(bool over_enlarged) {
    const ImVec4 tint = ImGui::ColorConvertU32ToFloat4(ThemeColorU32(63));
    if (!over_enlarged || tint.w >= 1.0f) return tint;
    ImVec4 ground = ImLerp(ImGui::GetStyle().Colors[ImGuiCol_WindowBg], tint, tint.w);
    ground.w = 1.0f;
    return ground;
}

void DrawStripModals(SessionState& session, float ui_scale) {
    session_ui::DrawModals(session, ui_scale);
    sso_ui::DrawSignInModal(session, ui_scale);
    SessionPopupOpenFlag() = SessionPopupOpen();
}

}  // namespace

bool SessionPopupOpen() {
    // A popup's id is its name hashed over the id of the window that opened it.
    static const char* const kNames[] = {"New review session", "Join a session", "Invite people",
                                         "Sign In with SSO",   kSessionsPopup,   "ActiveSessionDropdownPopup",
                                         kPeoplePopup};
    if (ImGui::GetCurrentContext() == nullptr) return false;
    for (const ImGuiPopupData& popup : ImGui::GetCurrentContext()->OpenPopupStack)
        for (const char* name : kNames)
            if (popup.PopupId == ImHashStr(name, 0, popup.OpenParentId)) return true;
    return false;
}

bool SessionPopupOpenThisFrame() { return SessionPopupOpenFlag(); }

void DrawSessionWindowsWithoutBar(SessionState& session, float ui_scale) {
    SessionPopupOpenFlag() = false;
    PumpSessionSignIn(session);
    session_ui::ForgetBar();
    TopSessionBarNode().drawn = false;
    // The modals need a window to stand in while the strip is hidden.
    ImGui::SetNextWindowPos(ImVec2(-100.0f, -100.0f));
    ImGui::SetNextWindowSize(ImVec2(1.0f, 1.0f));
    constexpr ImGuiWindowFlags kHost = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground |
                                       ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    ImGui::Begin("##session_modal_host", nullptr, kHost);
    DrawStripModals(session, ui_scale);
    ImGui::End();
    session_ui::DrawChatWindow(session, ui_scale);
}

void DrawReviewSessionBarCopy(SessionState& session, MainLoopState& state, PlaybackOutlets& outlets) {
    const float s = state.ui_scale > 0.0f ? state.ui_scale : 1.0f;
    const float bar_height = Px(42, s);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    if (session.session_active) {
        session_ui::ShowSessionBar(session, state, outlets, at.x, at.y, width, bar_height);
        ImGui::Dummy(ImVec2(width, bar_height));
        return;
    }
    ImGui::BeginChild("##session_bar_copy", ImVec2(width, bar_height), false, ImGuiWindowFlags_NoScrollbar);
    DrawSessionsDropdown(session, bar_height, false);
    ImGui::EndChild();
}

void DrawTopSessionBar(SessionState& session, MainLoopState& state, PlaybackOutlets& outlets, float left_column_width) {
    StripState& ui = Strip();
    SessionPopupOpenFlag() = false;
    PumpSessionSignIn(session);
    const float s = state.ui_scale > 0.0f ? state.ui_scale : 1.0f;
    const float bar_height = Px(42, s);
    const ImGuiViewport* main = ImGui::GetMainViewport();
    const float column = std::max(main->WorkSize.x - left_column_width, 1.0f);
    // Outside a session only the small "Sessions" group stands over the picture;
    // over an enlarged panel the strip fills its band, which would otherwise
    // show the tops of the panels it covers.
    const bool in_session = session.session_active, over_enlarged = !EnlargedPanel().empty();
    const bool whole = in_session || over_enlarged;
    ImGui::SetNextWindowPos(ImVec2(main->WorkPos.x + left_column_width + (whole ? 0.0f : column / 2), main->WorkPos.y),
                            ImGuiCond_Always, ImVec2(whole ? 0.0f : 0.5f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(whole ? column : 0.0f, bar_height));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(10, 0));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, StripColour(over_enlarged));
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollWithMouse |
                                        ImGuiWindowFlags_NoFocusOnAppearing;
    ImGui::Begin("Review Session", nullptr, kFlags);
    // Over an enlarged panel, the panels it covers must not come up through the strip.
    if (over_enlarged) BringPanelOverViewer(ImGui::GetCurrentWindow());
    // The narrow padding is the strip's alone: the Sessions menu, tooltips and
    // modals opened from it keep the theme's padding.
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(6, 4));
    const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    ui.strip = {at.x, at.y, at.x + size.x, at.y + size.y, true};
    const ImRect clip = ImGui::GetCurrentWindow()->OuterRectClipped;
    RecordSessionBarNode({at.x, at.y, size.x, size.y}, {clip.Min.x, clip.Min.y, clip.GetWidth(), clip.GetHeight()},
                         bar_height);
    ui.strip_frame = ImGui::GetFrameCount();
    ui.sessions_button = ui.menu_create = ui.menu_join = ui.menu_sign_in = Rect{};
    if (in_session) {
        // The live bar gives its whole width to its own controls: in a narrow
        // window they already crowd it, so it carries no end button.
        session_ui::ShowSessionBar(session, state, outlets, at.x, at.y, size.x, size.y);
    } else {
        session_ui::ForgetBar();
        DrawSessionsDropdown(session, bar_height);
        // The fitted window keeps room for the end button after the group.
        ImGui::SameLine(0.0f, 0.0f);
        ImGui::Dummy(ImVec2(kEndRoom, 1.0f));
        DrawBarCopyButton(state.ui_scale, at, size);
    }
    // The modals open on request whatever the strip shows.
    ImGui::PopStyleVar();
    DrawStripModals(session, state.ui_scale);
    ImGui::End();
    session_ui::DrawChatWindow(session, state.ui_scale);
}

json SessionUiSnapshotJson(const SessionState& session) {
    return {{"popup_open", SessionPopupOpenThisFrame()},
            {"bar", session_ui::SessionBarStateJson()},
            {"create", session_ui::NewSessionStateJson()},
            {"end_confirm", session_ui::EndSessionConfirmJson()},
            {"join", session_ui::JoinStateJson()},
            {"invite", session_ui::InviteRouteStateJson()},
            {"people", SessionPeopleStateJson(session)},
            {"chat", session_ui::ChatStateJson()},
            {"picture_viewer", ChatPictureViewerJson(session)},
            {"sign_in", sso_ui::SignInStateJson()}};
}

json SessionListJson(const StripState& ui) {
    json list = json::array();
    for (const auto& [title, rect] : ui.menu_sessions) list.push_back({{"title", title}, {"rect", RectJson(rect)}});
    return list;
}

json SessionBarNodeJson() {
    const StripState& ui = Strip();
    if (!session_ui::DrawnRecently(ui.strip.valid, ui.strip_frame)) return nullptr;
    return {{"frame", ui.strip_frame},
            {"bar", RectJson(ui.strip)},
            {"sessions_button", RectJson(ui.sessions_button)},
            {"label", ui.label},
            {"menu",
             {{"create", RectJson(ui.menu_create)},
              {"join", RectJson(ui.menu_join)},
              {"sign_in", RectJson(ui.menu_sign_in)},
              {"sessions", SessionListJson(ui)}}}};
}
