#pragma once
// A session pilot's colour configuration as a following seat takes it: the
// pilot's view and input colour space names mean something only inside the
// same configuration, so they are taken when the pilot's configuration is the
// one in use here and refused, with one log line, when it is not. Main thread.
#include <cstdint>
#include <string>
#include <vector>

#include "colour/ocio_config_listing.h"
#include "colour/track_input_space_choice.h"

// What a pilot's colour state says of its configuration.
struct PilotOcioState {
    std::string config_id;  // the pilot's configuration's cache id; empty: built-in colours
    OcioViewChoice view;
    std::string space_a;
    int32_t builtin_a = -1;
    std::string space_b;
    int32_t builtin_b = -1;
};

// 0 the pilot uses the built-in colours, 1 this seat's configuration, 2 another one.
enum PilotConfigMatch : int32_t { kPilotBuiltin = 0, kPilotSameConfig = 1, kPilotOtherConfig = 2 };

struct PilotOcioKeep {
    int32_t match = kPilotBuiltin;
    bool view_received = false;
    OcioViewChoice view;
    int32_t view_match = kPilotBuiltin;
    InputSpaceChoice choice_a;
    InputSpaceChoice choice_b;
    // The last name problem logged for each track: one kept per track, so two
    // tracks with two lasting problems do not log both on every message.
    std::string last_message[2];
};

struct ResolvedPilotSpace {
    InputSpaceChoice choice;
    std::string message;  // why the name was not taken; empty when nothing to say
};

// The pilot's name for one track as a name of this configuration (source
// Session), or the current choice kept with the reason.
ResolvedPilotSpace ResolvePilotInputSpace(const std::string& name, int32_t builtin, const OcioConfigListing& listing,
                                          const InputSpaceChoice& current);

struct PilotOcioApplied {
    bool view_changed = false;  // the caller advances the view generation
    std::vector<std::string> log_lines;
};

// Applies a received pilot state; `listing` is the configuration in use here, or null.
PilotOcioApplied ApplyPilotOcioState(PilotOcioKeep& keep, const PilotOcioState& state,
                                     const OcioConfigListing* listing);
