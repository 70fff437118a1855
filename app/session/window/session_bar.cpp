#include "app/session/ui_parts/session_ui_parts.h"
#include "playback/transport/track_a_seek.h"
#include "ui/toolkit/seat_disc.h"
#include "ui/microphone_glyph.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/shared_state/main_loop_state.h"
#include "platform/main_thread.h"
#include "playback/transport/playback_outlets.h"
#include "app/session/relay/guest_stream_wiring.h"
#include "app/session/chat/session_chat_view.h"
#include "app/session/session_hosting.h"
#include "app/session/window/session_end_confirm.h"
#include "app/session/window/session_invite.h"
#include "app/shared_state/session/session_state.h"
#include "app/session/session_people.h"
#include "app/shared_state/session/session_policy_sharing.h"
#include "app/session/window/session_sign_in.h"
#include "online/stream/viewport_shm_writer.h"
#include "platform/local_addresses.h"
#include "playback/timecode/timecode_texts.h"
#include "session/session_codes.h"
#include "session/session_panel_texts.h"
#include "session/session_reach.h"
#include "session/session_summary.h"
#include "session/sync_client.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/fitted_caption.h"

// The session bar: the live room's strip with its name, people, follow state
// and buttons, the session's dropdown, and the per-frame summary they show.
namespace {

using nlohmann::json;
using session_ui::LastItemRect;
using session_ui::Px;
using session_ui::Rect;
using session_ui::RectJson;

constexpr const char* kDropdownPopup = "ActiveSessionDropdownPopup";

struct SessionBarOutput {
    bool open_dropdown = false;
    bool open_people = false;
    int avatar_index = -1;
    std::vector<SessionBarButton> clicked;
    Rect name, avatars, sync, hands;
    struct Drawn {
        SessionBarButton button;
        Rect rect;
    };
    std::vector<Drawn> buttons;
    int avatars_shown = 0, avatars_hidden = 0;
    Rect room;                               // the people count, when drawn
    std::string title_shown;                 // the session's name as drawn, "…" where it was cut
    float left_end = 0.0f;                   // where the left group (name, avatars, count, hands) ends
    float right_begin = 0.0f;                // where the right block (sync pill, buttons) begins
    std::vector<ParticipantChange> changes;  // from the raised-hand notice and confirmation
};

struct SessionBarSnapshot {
    bool bar_drawn = false;
    int bar_frame = -100;
    SessionSummary summary;
    SessionBarOutput bar;
    double session_started = -1.0;
    std::string status_choice = "Waiting";  // kept for the run, shown only in the dropdown
    size_t chat_read = 0;
    Rect stream_item;  // the dropdown's "Stream to Remote Guests" while it is open
};

SessionBarSnapshot& Bar() {
    static SessionBarSnapshot state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

// The picture height of the viewport stream while it streams ("1080p"), else empty.
std::string StreamSizeText() {
    const ViewportShmStatus stream = TheViewportShmWriter().StateWord();
    if (!stream.enabled || stream.state_word != "streaming" || stream.height == 0) return {};
    return std::to_string(stream.height) + "p";
}

// The summary's facts as this frame has them.
SessionSummary SummaryOfThisFrame(const SessionState& session, float scale) {
    SessionBarSnapshot& ui = Bar();
    const SessionLinks& links = CurrentSessionLinks();
    SessionSummaryFacts facts;
    facts.scale = scale;
    facts.hosts = LocalSeatHosts(session);
    std::string stored_name = StoredSessionName(session, facts.hosts_locally);
    if (!facts.hosts && !session.host_session_name.empty()) {
        stored_name = session.host_session_name;
        facts.title_from_host = true;
    }
    facts.synced = session.sync_locked;
    facts.muted = session.local.muted;
    facts.hand_raised = session.local.hand_raised;
    facts.chat_open = session_ui::ChatWindowOpen();
    facts.session_id = session.local.session_id;
    facts.listed_title = &stored_name;
    const std::vector<ReachEntry>& reach = CachedReachList(session);
    facts.route =
        SessionRouteOf(session.runs_session_server, reach, IsRelaySessionUrl(links.joined_url), links.joined_host);
    facts.elapsed = FormatHms(glfwGetTime() - ui.session_started);
    facts.stream_size = StreamSizeText();
    facts.banner = GuestPictureBanner(session);
    facts.local_sender_id = session.local.sender_id;
    facts.participants = &session.participants;
    facts.raised_hand_queue = &session.raised_hands.ids;
    facts.chat_senders.reserve(session.chat.history.size());
    for (const ChatMessage& entry : session.chat.history) facts.chat_senders.push_back(&entry.sender_id);
    return BuildSessionPanelModel(facts, ui.chat_read);
}

// A raised hand's badge stands in the room each avatar keeps at its right,
// level with the disc's lower half and clear of it: it covers nothing of the
// disc, stays inside the bar, and no avatar moves when a hand goes up.
float HandBadgeRadius(float s) { return Px(5, s); }
float HandRoom(float s) { return 2 * HandBadgeRadius(s); }
ImVec2 AvatarBadgeCentre(ImVec2 centre, float diameter, float s) {
    const float radius = HandBadgeRadius(s);
    return ImVec2(centre.x + diameter / 2 + radius, centre.y + diameter / 2 - radius);
}

void DrawAvatarDisc(ImDrawList* draw, ImVec2 centre, float diameter, float scale, const SummaryRow& row) {
    draw->AddCircleFilled(centre, diameter / 2, row.is_pilot ? ThemeColorU32(11) : ThemeColorU32(63));
    DrawSeatDisc(draw, centre, diameter / 2 - Px(2, scale), SeatDiscFill(row.colour), row.initials);
    if (row.hand_up) DrawHandBadge(draw, AvatarBadgeCentre(centre, diameter, scale), HandBadgeRadius(scale));
}

// The "+N" disc after the avatars that did not fit.
void DrawOverflowDisc(ImDrawList* draw, ImVec2 centre, float diameter, float scale, int hidden, ImU32 ring) {
    draw->AddCircleFilled(centre, diameter / 2, ring);
    draw->AddCircleFilled(centre, diameter / 2 - Px(2, scale), ThemeColorU32(2));
    const std::string more = OverflowCountText(hidden);
    const ImVec2 text = ImGui::CalcTextSize(more.c_str());
    draw->AddText(ImVec2(centre.x - text.x / 2, centre.y - text.y / 2), ThemeColorU32(8), more.c_str());
}

// Avatars stand side by side, the room of a hand badge apart: overlapped,
// two people's initials ran together into one word.
float AvatarStep(float s) { return Px(24, s) + HandRoom(s); }
float AvatarRowWidth(int discs, float s) {
    return discs > 0 ? Px(24, s) + AvatarStep(s) * static_cast<float>(discs - 1) : 0.0f;
}
// The gap after the row holds the last avatar's hand badge.
float AfterAvatars(float s) { return std::max(HandRoom(s), Px(8, s)); }

float TextButtonsWidth(const std::vector<SessionBarButton>& order, float s) {
    float width = 0.0f;
    for (SessionBarButton button : order)
        if (*SessionBarButtonLabel(button) != '\0')
            width += Px(24, s) + ImGui::CalcTextSize(SessionBarButtonLabel(button)).x + Px(8, s) +
                     (button == SessionBarButton::Invite ? Px(16, s) : 0.0f);
    return width;
}

// Takes Invite out of the bar's buttons, or else End Session or Leave; false
// when neither is left.
bool DropOneTextButton(std::vector<SessionBarButton>& order) {
    for (SessionBarButton button : {SessionBarButton::Invite, SessionBarButton::EndSession, SessionBarButton::Leave}) {
        const auto found = std::find(order.begin(), order.end(), button);
        if (found == order.end()) continue;
        order.erase(found);
        return true;
    }
    return false;
}

// The widths the left group would take at its full size.
struct LeftGroupWidths {
    float name = 0.0f;        // the name block's own width
    int people = 0;           // participants in the room
    float count = 0.0f;       // the people count with its gap; 0 when it is not shown
    float notice = 0.0f;      // the raised-hand notice's least width; 0 when none
    float hands_pill = 0.0f;  // the hands pill; 0 when no hand is up
};

// What of the left group is drawn.
struct LeftGroup {
    float name = 0.0f;
    int shown = 0;  // avatars drawn; the rest are counted on the "+N" disc
    bool count = false, notice = false, hands_pill = false;
};

float AvatarsWidth(const LeftGroup& group, int people, float s) {
    const int discs = group.shown + (people > group.shown ? 1 : 0);
    return discs > 0 ? AvatarRowWidth(discs, s) + AfterAvatars(s) : 0.0f;
}

float LeftGroupWidth(const LeftGroup& group, const LeftGroupWidths& w, float s) {
    return group.name + Px(13, s) + AvatarsWidth(group, w.people, s) + (group.count ? w.count : 0.0f) +
           (group.notice ? w.notice : 0.0f) + (group.hands_pill ? w.hands_pill : 0.0f);
}

// The left group never runs under the right block: on a narrow bar it gives
// way in this order: the name down to 60 s, the people count, the raised-hand
// notice (the hands pill stands in for it), the hands pill, the avatars one
// by one (the "+N" disc counts them and opens the list), and at last the
// name's own 60 s.
LeftGroup FitLeftGroup(float room, const LeftGroupWidths& w, float s) {
    LeftGroup group;
    group.shown = std::min(w.people, 3);
    group.count = w.count > 0.0f;
    group.notice = w.notice > 0.0f;
    group.hands_pill = !group.notice && w.hands_pill > 0.0f;
    // The name takes what the rest leaves, down to `least`.
    const auto name_fits = [&](float least) {
        group.name = 0.0f;
        group.name = std::clamp(room - LeftGroupWidth(group, w, s), least, w.name);
        return LeftGroupWidth(group, w, s) <= room;
    };
    const float least = std::min(Px(60, s), w.name);
    if (name_fits(least)) return group;
    group.count = false;
    if (name_fits(least)) return group;
    if (group.notice) {
        group.notice = false;
        group.hands_pill = w.hands_pill > 0.0f;
        if (name_fits(least)) return group;
    }
    group.hands_pill = false;
    while (!name_fits(least) && group.shown > 0) --group.shown;
    if (LeftGroupWidth(group, w, s) <= room) return group;
    name_fits(0.0f);
    return group;
}

// The unread count in the chat button's top right corner, inside the bar
// (above the button the bar's edge cut it), its number at the badge's size.
void DrawUnreadBadge(ImDrawList* draw, const Rect& button, int unread, float s) {
    const std::string count = BadgeCountText(unread);
    const float height = Px(13, s), size = Px(10, s);
    const ImVec2 text = ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0.0f, count.c_str());
    const ImVec2 max(button.x2, button.y1 + height);
    const ImVec2 min(max.x - std::max(height, text.x + Px(6, s)), button.y1);
    draw->AddRectFilled(min, max, ThemeColorU32(11), height / 2);
    draw->AddText(nullptr, size,
                  ImVec2(std::round((min.x + max.x - text.x) / 2), std::round(min.y + (height - text.y) / 2)),
                  ThemeColorU32(13), count.c_str());
}

// An invisible button over a rectangle of the bar; true when clicked.
bool BarButton(const char* id, ImVec2 at, ImVec2 size, Rect& rect) {
    ImGui::SetCursorScreenPos(at);
    const bool clicked = ImGui::InvisibleButton(id, size);
    rect = LastItemRect();
    return clicked;
}

SessionBarOutput DrawSessionBar(const SessionSummary& summary, ImVec2 origin, ImVec2 size) {
    SessionBarOutput out;
    const float s = summary.scale > 0.0f ? summary.scale : 1.0f;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float middle = origin.y + size.y / 2;
    float x = origin.x + Px(10, s);
    // LIVE pill.
    const ImVec2 live = ImGui::CalcTextSize("LIVE");
    const float pill_w = Px(28, s) + live.x;
    draw->AddRectFilled(ImVec2(x, middle - Px(10, s)), ImVec2(x + pill_w, middle + Px(10, s)),
                        ThemeColorWithAlpha(25, 0.14f), Px(10, s));
    draw->AddCircleFilled(ImVec2(x + Px(11, s), middle), 3.5f * s, ThemeColorU32(25));
    draw->AddText(ImVec2(x + Px(19, s), middle - live.y / 2), ThemeColorU32(25), "LIVE");
    x += pill_w + Px(10, s);
    // The right block (sync pill, icon buttons, text buttons) keeps its place
    // at the right edge; the name gives way when the bar is narrow.
    std::vector<SessionBarButton> order = SessionBarButtonOrder(summary.hosts);
    const float sync_w =
        Px(20, s) + ImGui::CalcTextSize(summary.sync.label.c_str()).x + (summary.sync.padlock ? Px(18, s) : 0.0f);
    const auto right_block_left = [&] {
        return origin.x + size.x - Px(10, s) - TextButtonsWidth(order, s) - Px(102, s) - Px(10, s) - sync_w - Px(10, s);
    };
    const int people = static_cast<int>(summary.rows.size());
    const int hands = static_cast<int>(
        std::count_if(summary.rows.begin(), summary.rows.end(), [](const SummaryRow& row) { return row.hand_up; }));
    // A host asked about a hand shows the notice in place of the count. When
    // room is short the notice's words give way first (its buttons stay,
    // the words are its tooltip).
    const bool notice = summary.hosts && !summary.pending_hand.sender_id.empty();
    const float notice_buttons =
        ImGui::CalcTextSize("Give ControlNot Now").x + Px(32, s) + Px(8, s) + Px(24, s) + Px(8, s);
    const float notice_want =
        notice_buttons + ImGui::CalcTextSize(RaisesAHandText(summary.pending_hand.name).c_str()).x + Px(8, s);
    const std::string room = PeopleInRoomText(people);
    const std::string hands_text = HandsUpText(hands);
    LeftGroupWidths widths;
    widths.name = std::max(Px(60, s), std::max(ImGui::CalcTextSize(summary.title.c_str()).x + Px(12, s),
                                               ImGui::CalcTextSize(summary.subtitle.c_str()).x));
    widths.people = people;
    widths.count = notice ? 0.0f : ImGui::CalcTextSize(room.c_str()).x + Px(8, s);
    widths.notice = notice ? notice_buttons : 0.0f;
    widths.hands_pill = hands > 0 ? Px(26, s) + ImGui::CalcTextSize(hands_text.c_str()).x : 0.0f;
    // The name keeps its least width while the bar's text buttons can give
    // way: Invite, then End Session or Leave, are in the session's dropdown too.
    float right = right_block_left();
    LeftGroup group = FitLeftGroup(std::max(right - Px(10, s) - x, 0.0f), widths, s);
    while (group.name < std::min(Px(60, s), widths.name) && DropOneTextButton(order)) {
        right = right_block_left();
        group = FitLeftGroup(std::max(right - Px(10, s) - x, 0.0f), widths, s);
    }
    // The session's name and subtitle open the dropdown.
    const float name_w = group.name;
    const float line = ImGui::GetTextLineHeight();
    if (BarButton("##session_name", ImVec2(x - Px(4, s), middle - line - Px(2, s)),
                  ImVec2(name_w + Px(8, s), 2 * line + Px(4, s)), out.name))
        out.open_dropdown = true;
    if (ImGui::IsItemHovered()) {
        draw->AddRectFilled(ImVec2(out.name.x1, out.name.y1), ImVec2(out.name.x2, out.name.y2), ThemeColorU32(2),
                            Px(6, s));
        ImGui::SetTooltip("%s", summary.banner.empty() ? "Session menu: id, links, password, Local Review, status"
                                                       : summary.banner.c_str());
    }
    // Texts longer than the block are shortened with "…" by the interface's
    // fitting rule: the name keeps its parts that tell sessions apart.
    const float font_size = ImGui::GetFontSize();
    out.title_shown = FitName(nullptr, font_size, summary.title, name_w).shown;
    const std::string& second = summary.banner.empty() ? summary.subtitle : summary.banner;
    draw->PushClipRect(ImVec2(x, middle - line), ImVec2(x + name_w, middle + line), true);
    draw->AddText(ImVec2(x, middle - line), ThemeColorU32(7), out.title_shown.c_str());
    draw->AddText(ImVec2(x, middle), ThemeColorU32(9), FitCaption(nullptr, font_size, second, name_w).shown.c_str());
    draw->PopClipRect();
    x += name_w + Px(13, s);
    // Avatars: three at most, fewer on a narrow bar, the rest counted.
    out.avatars_shown = group.shown;
    out.avatars_hidden = people - out.avatars_shown;
    const float disc = Px(24, s), step = AvatarStep(s);
    const int discs = out.avatars_shown + (out.avatars_hidden > 0 ? 1 : 0);
    if (discs > 0) {
        const float width = AvatarRowWidth(discs, s);
        const bool left =
            BarButton("##session_avatars", ImVec2(x, middle - disc / 2), ImVec2(width, disc), out.avatars);
        ImGui::SetItemAllowOverlap();
        if (left) out.open_people = true;
        if (ImGui::IsItemHovered()) {
            const int under = static_cast<int>((ImGui::GetIO().MousePos.x - x) / step);
            if (ImGui::IsMouseClicked(ImGuiMouseButton_Right) && under >= 0 && under < out.avatars_shown)
                out.avatar_index = under;
            if (under >= 0 && under < out.avatars_shown) {
                const SummaryRow& row = summary.rows[static_cast<size_t>(under)];
                ImGui::SetTooltip("%s%s%s%s", row.name.c_str(), row.is_local ? " (you)" : "",
                                  row.is_pilot ? "\nPilot: in control" : "", row.hand_up ? "\nHand up" : "");
            } else {
                ImGui::SetTooltip("Everyone in the room");
            }
        }
        bool badge_clicked = false;
        for (int k = 0; k < out.avatars_shown; ++k) {
            const SummaryRow& row = summary.rows[static_cast<size_t>(k)];
            const ImVec2 centre(x + disc / 2 + step * static_cast<float>(k), middle);
            DrawAvatarDisc(draw, centre, disc, s, row);
            // The host answers a hand from its badge: one confirmation per click.
            if (summary.hosts && row.hand_up && !row.is_local && !row.is_pilot && !row.sender_id.empty() &&
                RaisedHandBadge(row.sender_id, row.name, AvatarBadgeCentre(centre, disc, s), s, !badge_clicked))
                badge_clicked = true;
        }
        if (badge_clicked) out.open_people = false;
        if (out.avatars_hidden > 0)
            DrawOverflowDisc(draw, ImVec2(x + disc / 2 + step * static_cast<float>(out.avatars_shown), middle), disc, s,
                             out.avatars_hidden, ThemeColorU32(63));
        x += width + AfterAvatars(s);
    }
    if (group.count) {
        draw->AddText(ImVec2(x, middle - line / 2), ThemeColorU32(9), room.c_str());
        const float w = ImGui::CalcTextSize(room.c_str()).x;
        out.room = {x, middle - line / 2, x + w, middle + line / 2, true};
        x += w + Px(8, s);
    }
    if (group.notice) {
        const float w = std::max(std::min(notice_want, right - Px(10, s) - x), notice_buttons);
        DrawRaisedHandNotice(summary.pending_hand, ImVec2(x, middle - Px(11, s)), w, Px(22, s), s, out.changes);
        out.hands = {x, middle - Px(11, s), x + w, middle + Px(11, s), true};
        if (ImGui::IsMouseHoveringRect(ImVec2(x, middle - Px(11, s)), ImVec2(x + w, middle + Px(11, s))) &&
            ImGui::IsWindowHovered())
            ImGui::SetTooltip("%s", RaisesAHandText(summary.pending_hand.name).c_str());
        x += w;
    }
    if (group.hands_pill) {
        const float w = widths.hands_pill;
        draw->AddRectFilled(ImVec2(x, middle - Px(10, s)), ImVec2(x + w, middle + Px(10, s)),
                            ThemeColorWithAlpha(kHandColourSlot, 0.14f), Px(10, s));
        draw->AddText(ImVec2(x + Px(22, s), middle - line / 2), ThemeColorU32(kHandColourSlot), hands_text.c_str());
        out.hands = {x, middle - Px(10, s), x + w, middle + Px(10, s), true};
        x += w;
    }
    out.left_end = x;
    out.right_begin = right;
    // The right block: sync pill, icon buttons, text buttons.
    const ImU32 sync_colour = summary.sync.state == SyncState::Free      ? ThemeColorU32(8)
                              : summary.sync.state == SyncState::Waiting ? ThemeColorU32(9)
                                                                         : ThemeColorU32(19);
    BarButton("##session_sync", ImVec2(right, middle - Px(13, s)), ImVec2(sync_w, Px(26, s)), out.sync);
    if (ImGui::IsItemHovered() && !summary.sync_tooltip.empty()) ImGui::SetTooltip("%s", summary.sync_tooltip.c_str());
    draw->AddRectFilled(ImVec2(out.sync.x1, out.sync.y1), ImVec2(out.sync.x2, out.sync.y2), ThemeColorU32(2), Px(8, s));
    draw->AddRect(ImVec2(out.sync.x1, out.sync.y1), ImVec2(out.sync.x2, out.sync.y2), ThemeColorU32(6), Px(8, s), 0,
                  std::max(s, 1.0f));
    draw->AddText(ImVec2(right + Px(10, s) + (summary.sync.padlock ? Px(18, s) : 0.0f), middle - line / 2), sync_colour,
                  summary.sync.label.c_str());
    x = right + sync_w + Px(10, s);
    for (SessionBarButton button : order) {
        const std::string id = std::string("##session_") + SessionBarButtonId(button);
        const char* label = SessionBarButtonLabel(button);
        const bool icon = *label == '\0';
        const float w =
            icon ? Px(30, s)
                 : Px(24, s) + ImGui::CalcTextSize(label).x + (button == SessionBarButton::Invite ? Px(16, s) : 0.0f);
        const float h = icon ? Px(24, s) : Px(26, s);
        Rect rect;
        if (BarButton(id.c_str(), ImVec2(x, middle - h / 2), ImVec2(w, h), rect)) out.clicked.push_back(button);
        const bool on = (button == SessionBarButton::Microphone && !summary.muted) ||
                        (button == SessionBarButton::Chat && summary.chat_open) ||
                        (button == SessionBarButton::Hand && summary.hand_raised);
        if (ImGui::IsItemHovered()) {
            ImGui::SetTooltip("%s",
                              SessionBarButtonTip(button, summary.muted, summary.hand_raised, summary.unread).c_str());
        }
        const ImU32 face = button == SessionBarButton::Invite ? ThemeColorU32(12)
                           : on || ImGui::IsItemHovered()     ? ThemeColorU32(2)
                                                              : 0;
        if (face != 0) draw->AddRectFilled(ImVec2(rect.x1, rect.y1), ImVec2(rect.x2, rect.y2), face, Px(8, s));
        if (!icon && button != SessionBarButton::Invite)
            draw->AddRect(ImVec2(rect.x1, rect.y1), ImVec2(rect.x2, rect.y2), ThemeColorWithAlpha(25, 0.45f), Px(8, s),
                          0, std::max(s, 1.0f));
        if (button == SessionBarButton::Hand) {
            if (summary.hand_raised)
                draw->AddRectFilled(ImVec2(rect.x1, rect.y1), ImVec2(rect.x2, rect.y2),
                                    ThemeColorWithAlpha(kHandColourSlot, 0.18f), Px(8, s));
            DrawHandIcon(draw, ImVec2((rect.x1 + rect.x2) / 2, middle - Px(2, s)), Px(15, s),
                         summary.hand_raised ? ThemeColorU32(kHandColourSlot)
                         : on                ? ThemeColorU32(7)
                                             : ThemeColorU32(8),
                         std::max(1.3f * s, 1.0f));
            out.buttons.push_back({button, rect});
            x = rect.x2 + Px(3, s);
            continue;
        }
        const char* shown = icon ? "" : label;
        const ImVec2 text = ImGui::CalcTextSize(shown);
        const ImU32 ink = button == SessionBarButton::Invite ? ThemeColorU32(13)
                          : !icon                            ? ThemeColorU32(25)
                          : on                               ? ThemeColorU32(7)
                                                             : ThemeColorU32(8);
        if (icon && button == SessionBarButton::Microphone)
            DrawMicrophoneIcon(draw, (rect.x1 + rect.x2) / 2, middle, Px(18, s), ink, summary.muted,
                               std::max(1.5f * s, 1.0f));
        else if (icon && button == SessionBarButton::Chat)
            DrawChatBubbleIcon(draw, (rect.x1 + rect.x2) / 2 - (summary.unread > 0 ? Px(3, s) : 0.0f), middle,
                               Px(15, s), ink, std::max(1.3f * s, 1.0f));
        else
            draw->AddText(ImVec2((rect.x1 + rect.x2 - text.x) / 2, middle - text.y / 2), ink, shown);
        if (button == SessionBarButton::Chat && summary.unread > 0) DrawUnreadBadge(draw, rect, summary.unread, s);
        out.buttons.push_back({button, rect});
        x = rect.x2 + (icon ? Px(3, s) : Px(8, s));
    }
    DrawRaisedHandConfirm(s, out.changes);
    return out;
}

// Following back on: the playhead and transport take the pilot's at once.
void SnapBackToPilot(SessionState& session, MainLoopState& state, PlaybackOutlets& outlets) {
    session.sync_locked = true;
    if (LocalSeatDrives(true, session.participants, session.local.sender_id)) return;
    state.current_frame = session.pilot.frame;
    state.playing = session.pilot.playing;
    state.reverse = session.pilot.reverse;
    ReseekTrackA(outlets, state.current_frame);
}

// The picture to the web guests: only the host, or a pilot that is not a
// guest of an online session, sends it.
void DrawStreamToGuestsItem(const SessionState& session, bool hosts) {
    const bool online_guest = SessionThroughRelay(session) && !hosts;
    const bool enabled = LocalSeatMayStream(session);
    const bool on = RemoteGuestStreamOn();
    if (ImGui::MenuItem("Stream to Remote Guests", StreamMenuTexts(session).word.c_str(), on, enabled))
        SetRemoteGuestStream(!on, 1920, 1080);
    Bar().stream_item = LastItemRect();
    if (!ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) return;
    if (enabled)
        ImGui::SetTooltip("Send what the Viewport shows to the web guests\n(through the dovrane-stream companion)");
    else if (online_guest)
        ImGui::SetTooltip("Only the host's player sends the picture to web guests.");
    else
        ImGui::SetTooltip("Only the host or the pilot can stream");
}

void DrawActiveSessionDropdown(SessionState& session, MainLoopState& state, PlaybackOutlets& outlets) {
    if (!ImGui::BeginPopup(kDropdownPopup)) return;
    SessionBarSnapshot& ui = Bar();
    ImGui::Text("Session ID: %s", session.local.session_id.c_str());
    if (session.runs_session_server) {
        const std::vector<ReachEntry>& reach = CachedReachList(session);
        for (size_t k = 0; k < reach.size(); ++k) {
            ImGui::Text("%s: %s", AddressKindLabel(reach[k].kind), reach[k].link.c_str());
            ImGui::SameLine();
            const std::string copy = "Copy##dropdown_link_" + std::to_string(k);
            if (ImGui::SmallButton(copy.c_str())) ImGui::SetClipboardText(reach[k].link.c_str());
        }
    }
    if (!session.local.password.empty()) {
        // The password itself is never shown: only copied.
        ImGui::TextUnformatted(("Password: " + MaskedPasswordText()).c_str());
        ImGui::SameLine();
        if (ImGui::SmallButton("copy##dropdown_password")) ImGui::SetClipboardText(session.local.password.c_str());
        ImGui::TextDisabled("Send it through another channel than the link.");
    }
    ImGui::Separator();
    const bool hosts = LocalSeatHosts(session);
    if (hosts && ImGui::MenuItem("Invite Users...")) session_ui::RequestInvite();
    const bool local_review = !session.sync_locked;
    if (ImGui::MenuItem("Local Review", nullptr, local_review)) {
        if (local_review) SnapBackToPilot(session, state, outlets);
        else
            session.sync_locked = false;
    }
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", local_review ? "Turn off to snap back to the pilot's frame and look"
                                             : "Look around on your own: nothing you do is sent");
    if (ImGui::BeginMenu(("Status: " + ui.status_choice).c_str())) {
        for (const char* choice : {"Waiting", "WIP", "Done"})
            if (ImGui::MenuItem(choice, nullptr, ui.status_choice == choice)) ui.status_choice = choice;
        ImGui::EndMenu();
    }
    DrawStreamToGuestsItem(session, hosts);
    const SsoSession& account = sso_ui::CurrentSignIn();
    if (account.signed_in) {
        if (ImGui::MenuItem(("[-] Sign Out (" + account.email + ")").c_str())) sso_ui::SignOut(session);
    } else if (ImGui::MenuItem("[*] Sign in via SSO...")) {
        sso_ui::RequestSignIn();
    }
    if (ImGui::MenuItem(hosts ? "[x] End Session" : "[x] Leave Session")) session_ui::EndOrLeaveSession(session);
    ImGui::Separator();
    if (ImGui::MenuItem("Create New Session...")) session_ui::RequestNewSession();
    if (ImGui::MenuItem("Join Session...")) session_ui::RequestJoin();
    ImGui::EndPopup();
}

void ApplyBarButtons(SessionState& session, const SessionBarOutput& out) {
    for (SessionBarButton button : out.clicked) {
        switch (button) {
            case SessionBarButton::Microphone: SetLocalMuted(session, !session.local.muted); break;
            case SessionBarButton::Chat: session_ui::ToggleChatWindow(); break;
            case SessionBarButton::Hand: SetLocalHandRaised(session, !session.local.hand_raised); break;
            case SessionBarButton::Invite: session_ui::RequestInvite(); break;
            case SessionBarButton::EndSession:
            case SessionBarButton::Leave: session_ui::EndOrLeaveSession(session); return;
        }
    }
}

json BarReport() {
    const SessionBarSnapshot& ui = Bar();
    if (!session_ui::DrawnRecently(ui.bar_drawn, ui.bar_frame)) return nullptr;
    const SessionSummary& summary = ui.summary;
    const SessionBarOutput& out = ui.bar;
    json buttons = json::array();
    for (const SessionBarOutput::Drawn& drawn : out.buttons)
        buttons.push_back({{"id", SessionBarButtonId(drawn.button)},
                           {"text", SessionBarButtonLabel(drawn.button)},
                           {"rect", RectJson(drawn.rect)}});
    const int hands = static_cast<int>(
        std::count_if(summary.rows.begin(), summary.rows.end(), [](const SummaryRow& row) { return row.hand_up; }));
    return {{"avatars",
             {{"shown", out.avatars_shown},
              {"overflow", out.avatars_hidden},
              {"overflow_label", OverflowCountText(out.avatars_hidden)},
              {"rect", RectJson(out.avatars)}}},
            {"banner", summary.banner},
            {"buttons", buttons},
            {"chat_open", summary.chat_open},
            {"chat_unread", summary.unread},
            {"frame", ui.bar_frame},
            {"hand_raised", summary.hand_raised},
            {"hands", HandsUpText(hands)},
            {"hands_rect", RectJson(out.hands)},
            {"left_end", out.left_end},
            {"right_begin", out.right_begin},
            {"mic_muted", summary.muted},
            {"name_rect", RectJson(out.name)},
            {"name_shown", out.title_shown},
            {"stream_item", RectJson(ui.stream_item)},
            {"raised_hand", RaisedHandUiJson()},
            {"role", summary.hosts ? "host" : "guest"},
            {"room", PeopleInRoomText(static_cast<int>(summary.rows.size()))},
            {"room_rect", RectJson(out.room)},
            {"subtitle", summary.subtitle},
            {"sync",
             {{"state", SyncStateReportWord(summary.sync.state)},
              {"label", summary.sync.label},
              {"padlock", summary.sync.padlock},
              {"rect", RectJson(out.sync)}}},
            {"title", summary.title},
            {"transport", SessionRouteReportWord(summary.route)}};
}

}  // namespace

namespace session_ui {

void ShowSessionBar(SessionState& session, MainLoopState& state, PlaybackOutlets& outlets, float x, float y,
                    float width, float height) {
    SessionBarSnapshot& ui = Bar();
    ui.bar_drawn = false;
    ui.stream_item = Rect{};
    if (!session.session_active) return ForgetBar();
    if (ui.session_started < 0.0) ui.session_started = glfwGetTime();
    ui.summary = SummaryOfThisFrame(session, state.ui_scale);
    ui.bar = DrawSessionBar(ui.summary, ImVec2(x, y), ImVec2(width, height));
    if (ui.bar.open_dropdown) ImGui::OpenPopup(kDropdownPopup);
    if (ui.bar.open_people || ui.bar.avatar_index >= 0) ImGui::OpenPopup(kPeoplePopup);
    ApplyBarButtons(session, ui.bar);
    if (!session.session_active) return ForgetBar();
    ApplyParticipantChanges(session, ui.bar.changes);
    DrawActiveSessionDropdown(session, state, outlets);
    ShowSessionPeople(session, state.ui_scale, ui.bar.avatars, false);
    ui.bar_drawn = session.session_active;
    ui.bar_frame = ImGui::GetFrameCount();
}

void ForgetBar() {
    Bar().bar_drawn = false;
    Bar().session_started = -1.0;
}

json SessionBarStateJson() { return BarReport(); }

SessionSummary SessionSummaryNow(const SessionState& session, float scale) {
    SessionBarSnapshot& ui = Bar();
    // The running time counts from the first frame any view showed the session.
    if (session.session_active && ui.session_started < 0.0) ui.session_started = glfwGetTime();
    return SummaryOfThisFrame(session, scale);
}

double SessionStartedAt() { return Bar().session_started; }

std::string SessionElapsedText() {
    const double started = Bar().session_started;
    return FormatHms(started < 0.0 ? 0.0 : glfwGetTime() - started);
}

}  // namespace session_ui
