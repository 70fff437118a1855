#pragma once
// The small rules of a row switch that need no player: whether the session
// lets this player change the row, the frame the new clip starts at, and the
// neighbouring rows whose movies start filling the RAM cache.
#include <cstdint>
#include <string>

// What the session client says at the moment of a switch.
struct SessionSwitchFacts {
    bool has_client = false;
    bool connected = false;         // the client's link reports itself connected
    bool hosting = false;           // this player hosts the session
    bool has_host_token = false;    // joined a relay session with a host token
    bool local_seat_drives = true;  // always true outside a session
};

// A switch goes ahead outside a connected session, when forced (the session
// or a tracker job asked for it), for the host and for the driving seat.
bool SessionAllowsRowSwitch(const SessionSwitchFacts& session, bool force);

// A position remembered for a clip from an earlier visit.
struct RememberedPosition {
    bool found = false;
    int32_t frame = -1;
    int32_t frame_count = 0;
};

struct StartFrameInputs {
    bool force = false;
    int32_t playhead = 0;  // the player's frame before the switch
    int32_t row_frame_count = 0;
    int32_t in_frame = -1;  // the row's in frame; -1 none
    bool reverse = false;   // playing backwards
    bool resume_by_default = false;
    std::string path;
    RememberedPosition remembered;
};

// A forced switch keeps the playhead when it lies in the clip; otherwise the
// row's in frame, else the clip's end in reverse or 0, replaced by a
// remembered position when resuming is on and the position is not in the
// clip's last five frames.
int32_t ChooseStartFrame(const StartFrameInputs& inputs);
