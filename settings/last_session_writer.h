#pragma once
// The `last_session` object that every save builds from the live playlist,
// and the clip position recorded after a save.
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "model/framing_guides.h"

// The rows with a media path, each as its item-state entry (with its picture
// layer when one is to be kept), the open row's position among them, the
// playhead, the playlist-wide notes, the open playlist file, the time of the
// save, the framing guides when they differ from the defaults, and track B.
nlohmann::json BuildLastSession(int32_t playhead);

// The resume card still offers the loaded session and the playlist is empty:
// the save then writes the loaded `last_session` back unchanged.
bool ResumeOfferStillStandsOverEmptyPlaylist();

// Records the open row's media path, the playhead and the clip's frame count in
// the playback history, when the open row lies inside the playlist.
void RememberCurrentClipPosition(int32_t playhead);
