#pragma once
// The record the session bar, its dropdown and the inspector's session block
// draw each frame: the room's title and route, who is in it and who pilots,
// this seat's follow state, its microphone and hand, unread chat and the
// raised hand the host should answer next.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "session/session_panel_texts.h"
#include "session/session_participants.h"
#include "session/session_reach.h"

struct SummaryRow {
    std::string initials, name;
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
    bool is_pilot = false, hand_up = false, is_local = false;
    std::string sender_id;  // only for a host with hands waiting
};

struct WaitingHand {
    std::string sender_id, name;
};

struct SessionSummary {
    float scale = 1.0f;
    bool hosts = false;
    std::string title, subtitle, banner;
    SyncLook sync;
    std::string sync_tooltip;
    std::vector<SummaryRow> rows;
    bool muted = false, hand_raised = false, chat_open = false;
    int unread = 0;
    SessionRoute route = SessionRoute::ThisComputer;
    WaitingHand pending_hand;  // the host's first unanswered hand
};

// The session as the summary reads it; the panels gather it each frame.
struct SessionSummaryFacts {
    float scale = 1.0f;
    bool hosts = false;            // this seat hosts the room
    bool hosts_locally = false;    // and runs its server
    bool title_from_host = false;  // a guest's listed title is the name its host's presence gave
    bool synced = false;
    bool muted = false, hand_raised = false, chat_open = false;
    std::string session_id;
    const std::string* listed_title = nullptr;  // the session list's entry, when there is one
    SessionRoute route = SessionRoute::ThisComputer;
    std::string elapsed;      // "00:12:04"
    std::string stream_size;  // "1080p" while streaming, else empty
    std::string banner;
    std::string local_sender_id;
    const std::vector<Participant>* participants = nullptr;
    const std::vector<std::string>* raised_hand_queue = nullptr;  // oldest first
    std::vector<const std::string*> chat_senders;                 // of the kept chat messages, oldest first
};

// The name to show: the given one when preferred and set, else the stored
// one, else "Review session".
std::string SessionTitle(const std::string& given, const std::string& stored, bool prefer_given);

// How guests reach the room: the host by its first reach entry, a guest by
// the address it joined.
SessionRoute SessionRouteOf(bool hosts_locally, const std::vector<ReachEntry>& reach, bool joined_secure,
                            const std::string& joined_host);

// The raised hand the host answers next: the first in the queue whose seat
// still has its hand up and is neither the pilot nor this seat; empty when
// this seat does not host or none waits.
WaitingHand FirstWaitingHand(bool hosts, const std::vector<std::string>& raised_hand_queue,
                             const std::vector<Participant>& participants, const std::string& local_sender_id);

// The summary of `facts`; `chat_read` (the chat read marker) follows the
// chat: all read while it is open, never past the kept messages.
SessionSummary BuildSessionPanelModel(const SessionSummaryFacts& facts, std::size_t& chat_read,
                                      SessionRoute* route_out = nullptr);
