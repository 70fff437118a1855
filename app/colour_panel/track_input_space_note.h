#pragma once
// What the colour panel and "status" say of a track's OpenColorIO input
// space: the note under it and the snapshot's keys. Main thread.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

// The note under the track's input space; empty when there is nothing to say.
// Written again only when the track's space, its built-in index or the
// configuration's view drawing changed.
const std::string& TrackInputSpaceNote(int32_t track);

// Track A's input space keys in the snapshot's "color" object; none without
// a configuration in use.
void WriteInputSpaceStateJson(nlohmann::json& colour);
