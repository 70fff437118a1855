#pragma once
// The session panel's section that sends an online review's shots to the
// guests' players: on the host, the "Send to guests" switch, the viewing
// period, "Allow originals", the distribution's status and a line per guest
// (with "Confirm" while a guest's code waits); on a guest, its status and the
// shots received. The section is a view of a model made each frame; what the
// person asks goes into an output that the panel applies. Main thread.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct SessionState;

struct DistribGuestEntry {
    std::string name, state, code;
    bool waiting = false;     // the guest's code waits for the host's confirmation
    bool state_only = false;  // the line is the state alone
};

struct ReceivedShotEntry {
    std::string label, package_id;
    int32_t shot_index = 0;
    bool can_open = false;
    bool originals_possible = false, host_allows_originals = false, every_original_here = false;
};

struct DistribPanelModel {
    bool host_may_send = false;
    bool sending = false;
    int32_t expiry = 1;  // 0 "End of session", 1 "48 hours", 2 "7 days"
    std::string status;
    std::vector<DistribGuestEntry> guests;
    bool guest_view = false;
    std::string guest_status, guest_code;
    bool allow_originals = false;
    std::vector<ReceivedShotEntry> received;
};

// The requests of one frame; the values when nothing was asked.
struct DistribPanelRequests {
    bool toggle_sending = false;
    int32_t expiry_chosen = -1;
    int32_t open_received_shot = -1;
    int32_t confirm_guest = -1;
    bool toggle_allow_originals = false;
    int32_t receive_originals = -1;
};

// Where the host's review copy stands, as a distribution reports it.
struct HostPackageStatus {
    bool active = false;
    std::string state;  // "preparing", "converting", "failed" or another word
    std::string message;
    int32_t percent = 0;
    std::vector<bool> guests_waiting;  // per guest: its code waits for the host's confirmation
};

// The one line the host reads about it: empty while nothing is active; the
// state's text, then " · Waiting for you to confirm N guest(s)" when some
// wait; "No guest with the player yet" when there is neither.
std::string ReviewCopyStatusLine(const HostPackageStatus& status);

// The viewing period's label; any value outside 0..2 counts as 1.
const char* ViewingPeriodLabel(int32_t expiry);

// This build's distribution sends nothing: a host of an online review sees
// the switch with a status saying so, and no shot is ever received.
DistribPanelModel BuildDistribPanelModel(const SessionState& session);
// Draws the section when there is something to show, else nothing.
void DrawSendToGuests(const DistribPanelModel& model, DistribPanelRequests& out, float width, float scale);
// Carries the requests out: the period and "Allow originals" are kept; the
// switch, a confirmation and a request for originals are refused with a
// notice that says why.
void ApplyDistribPanelOutput(const DistribPanelRequests& out);

// "send_to_guests" of the session panel's snapshot.
nlohmann::json SendToGuestsJson();
