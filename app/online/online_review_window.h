#pragma once
// The "Online review" window: a pure view over the online review client
// (sign-in by e-mail code, start, links, people, end), and the per-frame tick
// that turns its presses into the client's calls, finishes the player's own
// join of the review as its host and ends a live review whose session was
// left. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/item_rect.h"

enum class OnlineReviewPhase : int32_t;

struct MainLoopState;
struct SessionState;
struct SessionTickState;

struct OnlineReviewWindowOutput {
    bool drawn = false;
    bool send_code = false, sign_in = false, start = false, end = false, sign_out = false, copy_link = false;
    bool use_another_address = false, make_notes_link = false, copy_notes_link = false;
    bool make_decider_link = false, copy_decider_link = false, create_studio = false;
    int32_t remove_index = -1;
    ItemRect invite_role_rect, decider_email_rect, decider_link_rect, console_rect, start_rect, end_rect, sign_out_rect,
        copy_rect, notes_link_rect, close_rect, window_rect, first_remove_rect;
    std::vector<ItemRect> invite_role_item_rects;
};

struct OnlineReviewPlacement {
    float x = 0.0f, y = 0.0f, width = 0.0f, max_height = 0.0f;
    uint32_t overlaps_viewer = 0;
};

struct PlainRect {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
};

// Opens the window (the New review session modal's online-review entry):
// builds the client, reads the kept sign-in, names the review to start.
void OpenOnlineReviewWindow(const std::string& review_name);
// The New review session dialog's online entry: opens the window under the
// dialog's session name and starts the online review at once, unless a
// review session is open in this player, which the window then says.
void OpenOnlineReviewAndStart(const SessionState& session, const std::string& review_name);
// Why an online review cannot start now: a review session is open in this
// player; empty when it may.
std::string LocalSessionRefusal(const SessionState& session);
// "Invite people" while the review is live opens this window instead:
// `if (OnlineReviewIsLive()) ShowOnlineReviewWindow(); else <the modal>`.
bool OnlineReviewIsLive();
// Signed in and ready to start a review (false while the client is not built).
bool OnlineReviewSignedIn();
void ShowOnlineReviewWindow();
// Window › Online Review: whether the window is open, and its toggle.
bool OnlineReviewWindowOpen();
void ToggleOnlineReviewWindow();

// Each frame after the session modals, open or not.
void TickOnlineReviewWindow(SessionState& session, const SessionTickState& session_tick, const MainLoopState& state);

// Right of the viewer when there is room, else left, else over it; below
// or above the session bar `avoid`.
OnlineReviewPlacement PlaceOnlineReviewWindow(PlainRect work, PlainRect viewer, float preferred_width,
                                              float minimum_width, float margin, PlainRect avoid);

std::string CodeOnItsWayText(const std::string& email);
// Whether the window, opened `since_open` seconds ago, still waits for the
// kept sign-in's read before it shows: its first frames measure its size,
// and a window sized for the read's one-line note would grow a frame later.
bool OnlineReviewWaitsForSignInRead(OnlineReviewPhase phase, double since_open);
// The relay session address the host may join: "wss://", or "ws://" to this
// computer while the relay itself is on this computer. Empty when allowed,
// else why not.
std::string HostJoinRefusal(const std::string& ws_url, const std::string& relay_base);

// Hands the session's windows their door to this window: whether a review is
// live, showing the window, and starting a review from the session dialog.
void ConnectOnlineReviewDoor();

// The "online_review" member of "status": masked, never a token.
nlohmann::json OnlineReviewStateJson(const SessionState& session);
