#pragma once
// The review session at the foot of the Essential inspector: a card at the
// bottom of the scroll area (an invitation outside a session; the room's
// name, time, status and seats inside one) and a footer pinned under it
// (Start Session and Join outside; avatars, Chat, Mic, Hand, Invite and End
// or Leave inside). A pure view: presses are only recorded in the output.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <imgui.h>

#include "model/item_rect.h"

// One seat of the session as the inspector lists it.
struct InspectorPersonRow {
    std::string initials, label, role;
    std::string pill;  // the role, with " · Hand up" while the hand is up
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
    bool pilot = false, you = false, hand_raised = false, can_give_control = false;
    std::string sender_id, name;
    int32_t muted = 0;
    int32_t decision_right = -1;  // -1 when it does not apply
};

struct EssentialSessionModel {
    float scale = 1.0f;
    bool in_session = false, hosting = false;
    std::string title_line;   // title · elapsed
    std::string status_line;  // may be empty
    std::vector<InspectorPersonRow> people;
    bool muted = false, hand_raised = false;
    bool has_microphone = false;   // this seat's microphone opened
    bool bring_into_view = false;  // the card has news: the scroll area shows it whole this frame
    int32_t unread_chat = 0;
    bool chat_shown = false;
    bool online_signed_in = false;
    // Draws the host's raised-hand notice (width, height) at the cursor; empty without one.
    std::function<void(float width, float height)> raised_hand_notice;
};

// A seat change asked for here; kinds as the session's person actions (0 gives control).
struct EssentialSeatChange {
    int32_t kind = 0;
    std::string sender_id;
};

struct EssentialSessionOutput {
    bool start_session = false, join = false, leave = false, online_review = false;
    bool chat = false, mic = false, hand = false, invite = false;
    bool people_popup = false;
    std::vector<EssentialSeatChange> seat_changes;
    std::string avatar_pressed;  // the sender id of the avatar pressed, or empty
    int32_t avatars_hidden = 0;
    bool card_estimated = false;  // the card's height was estimated, not measured
    ItemRect card, online_button, start_session_button, join_button, end_button;
    ItemRect chat_button, mic_button, hand_button, invite_button, footer, people_more;
    std::vector<ItemRect> give_control;
    std::vector<ItemRect> avatars;
    std::vector<std::string> avatar_ids;
    std::vector<std::string> seat_labels, seat_pills;  // each seat row's name and pill as drawn
    std::vector<ItemRect> seat_discs;                  // each seat row's disc
};

// The avatar strip's height: its avatars and the padding around them.
float EssentialFooterStripHeight(float scale);
// The whole footer's height, in a session or outside one.
float EssentialFooterHeight(bool in_session, float scale);
// "Chat", "Chat · 3", "Chat · 9+".
std::string ChatButtonLabel(int32_t unread);
// The role pill of a seat: the pilot drives (and may decide), the host's
// own seat hosts, every other seat is a guest or a decider.
std::string InspectorRoleText(bool pilot, bool you, bool hosting, int32_t decision_right);

// A seat's pill shortened to its state: "Hand up" while the hand is up,
// else the role's first word ("Pilot", "Guest").
std::string SeatPillStateText(const InspectorPersonRow& row);
// How a seat row spends `room` (from the name's left to the Give Control
// button): the name whole when a shorter pill lets it, else at least its
// first word, the pill going from the whole role to its state to a bare
// mark (empty text) before the name is cut further.
struct SeatRowFit {
    std::string label, pill;
    float pill_width = 0.0f, pill_height = 0.0f;
};
SeatRowFit FitSeatRow(const InspectorPersonRow& row, float room, float scale, ImFont* font, float font_size);

// The card's height as last drawn in the current window, else as estimated.
float EssentialSessionCardHeight(const EssentialSessionModel& model);
// The card, pushed to the bottom of the current scroll area; `pinned`, it
// stands on the footer, below the scroll area, and never scrolls.
void DrawEssentialSessionCard(const EssentialSessionModel& model, EssentialSessionOutput& out, bool pinned = false);
// The footer under the scroll area, to the panel's content bottom.
void DrawEssentialSessionFooter(const EssentialSessionModel& model, EssentialSessionOutput& out);
