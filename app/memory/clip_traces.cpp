/*
 * Gathers sizes, keys and byte counts from the clip ring, the viewer's textures, the compare
 * selection, the layer memory and the sound tracks into one JSON object. It keeps nothing itself,
 * so each call shows what those stores report at that moment.
 */
#include "app/memory/clip_traces.h"

#include <nlohmann/json.hpp>

#include "app/shared_state/displayed_frames_state.h"
#include "app/clip_switch/row_switch_tracks.h"
#include "media/cache/vram_clip_ring.h"
#include "playback/audio/audio_whole_tracks.h"
#include "playback/ab_compare/compare_as_b_state.h"
#include "settings/session_layer_memory.h"

nlohmann::json ClipTracesJson(const DisplayedFramesState& shown) {
    VramClipRing& ring = TheVramRing();
    // Ranges from 0 to 3: one for each texture name that is not 0, a name OpenGL never gives to a
    // generated texture.
    const int viewer_textures = (shown.track_a.texture != 0 ? 1 : 0) + (shown.track_b.texture != 0 ? 1 : 0) +
                                (shown.ring_texture_a != 0 ? 1 : 0);
    const SessionLayerMemory& layers = SessionLayers();
    return {{"vram_ring_frames", ring.textures().size()},
            {"vram_rings_parked", ring.parked().size()},
            {"vram_ring_used_bytes", ring.vram_bytes()},
            {"vram_ring_clip", ring.clip()},
            {"viewer_textures", viewer_textures},
            {"track_b_source", TrackBSourcePath()},
            {"compare_selection_rows", CompareAsB().compare_selection.size()},
            {"layer_memories", layers.restored_layers.size() + layers.chosen_layers.size()},
            {"sound_clip", WholeAudioTracks().CurrentKey()}};
}
