#pragma once
// The skinned look of the "Session Review" panel (every theme but the classic
// one): while connected, the title and running time, invite and copy link,
// the connection, missing clips, send-to-guests, the participants with their
// actions and the footer; while not connected, host or join by address.
// Pure views: they read the model and the kept state and return what was
// asked in the output, which the panel applies after drawing. Main thread.
#include <string>
#include <vector>

#include "app/session/send_to_guests.h"
#include "app/session/session_people.h"
#include "app/session/ui_parts/session_ui_parts.h"

struct SessionState;

// What the panel keeps from frame to frame.
struct ParticipantsPanelState {
    bool show_missing_clips = false;
    std::string menu_target;  // the seat whose person menu is open
};

struct ParticipantsPanelModel {
    const SessionState* session = nullptr;
    bool connected = false, hosting = false;
    float scale = 1.0f;
    std::string title, elapsed, session_id, notice;
    bool copy_link_enabled = false;
    WaitingHand hand;  // the host's first unanswered hand
    std::vector<std::string> missing_clips;
    int notes = 0, drawings = 0;
    DistribPanelModel distrib;
    char* join_buffer = nullptr;  // null: no join field
    size_t join_buffer_size = 0;
    std::string join_error;
};

// One participant row as it was drawn, for the automation snapshot.
struct PanelRowDrawn {
    std::string sender_id, label, pill;
    bool hand_up = false;
    session_ui::Rect rect, give_control, hand_badge;
};

struct ParticipantsPanelOutput {
    std::vector<ParticipantChange> changes;
    std::string menu_target;  // the person menu drawn this frame, if any
    PersonMenuDrawn menu;
    bool invite = false, copy_link = false, disconnect = false, leave = false;
    bool host = false, join = false, join_address_edited = false;
    DistribPanelRequests distrib;
    std::vector<PanelRowDrawn> rows;
    std::string footer, leave_label, missing_text;
    session_ui::Rect invite_rect, copy_link_rect, disconnect_rect, leave_rect, missing_toggle;
    session_ui::Rect host_rect, join_rect, join_field;
};

ParticipantsPanelOutput DrawParticipantsPanel(const ParticipantsPanelModel& model, ParticipantsPanelState& state);
void DrawLocalSessionControls(const ParticipantsPanelModel& model, ParticipantsPanelOutput& out);
