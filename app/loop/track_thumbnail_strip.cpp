/*
 * Draws a row of thumbnails for each timeline track and remembers what was drawn for the status
 * answer. The main loop notes the selected layers, the timeline's hook then calls DrawStrip, which
 * copies that layer's texture map, lays out the slots and paints the nearest picture into each.
 * The noted layers and the last drawn strips live in function statics without a lock, so noting,
 * drawing and reporting belong on one thread.
 */
#include "app/loop/track_thumbnail_strip.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/loop/main_loop_state.h"
#include "app/loop/row_cards.h"
#include "app/loop/thumbnail_strips.h"
#include "model/frame_value_map.h"
#include "model/playlist_item.h"
#include "playback/player_context.h"
#include "playback/playlist_access.h"
#include "playback/scrub_position.h"
#include "playlist/playlist_manager.h"
#include "ui/timeline/timeline_panel_hooks.h"

namespace {

// Bounds the slot count in a very low row: a strip 800 pixels wide gets at most 100 slots.
constexpr float kMinimumSlotWidth = 8.0f;

struct StripLayers {
    int32_t a = 0;
    int32_t b = 0;
};

StripLayers& ShownStripLayers() {
    static StripLayers layers;
    return layers;
}

// What a track's strip drew in its last frame, for the automation channel.
struct DrawnStrip {
    int32_t slots = 0;
    int32_t filled = 0;    // slots that had a picture
    int32_t pictures = 0;  // distinct pictures among them
    int64_t frame = -1;    // the interface frame it was drawn in
    float rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // the drawn x range and the row's top and bottom
};

// Track 1 has the second entry; any other number falls back to the first, so the index stays in
// range.
DrawnStrip& DrawnStripOf(int32_t track) {
    static DrawnStrip strips[2];
    return strips[track == 1 ? 1 : 0];
}

// The current row's strip pictures of the layer, copied under the playlist's lock.
FrameValueMap CurrentRowStrip(int32_t layer) {
    PlaylistManager& playlist = Playlist();
    std::lock_guard lock(playlist.RowMutex);
    const int32_t row = CurrentRowOnScreen();
    // The row may be negative or past the end of the list; both give an empty map, which draws
    // nothing.
    if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return {};
    const PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
    const auto found = item.timeline_textures.find(layer);
    return found == item.timeline_textures.end() ? FrameValueMap{} : found->second;
}

// Track B's strip of the layer; its only layer when the selected one has none.
FrameValueMap TrackBStripOf(int32_t layer) {
    TrackBStrip& strip = ShownTrackBStrip();
    std::lock_guard lock(strip.mutex);
    auto found = strip.layers.find(layer);
    // With several layers and no match there is no telling which one is meant, so the strip stays
    // empty.
    if (found == strip.layers.end() && strip.layers.size() == 1) found = strip.layers.begin();
    return found == strip.layers.end() ? FrameValueMap{} : found->second;
}

float PictureAspect(const MainLoopState& state) {
    const PictureRect& picture = state.picture_rect;
    // Until the viewer has a picture rectangle larger than one pixel each way, 16:9 stands in;
    // this also avoids a division by zero.
    if (picture.width <= 1.0f || picture.height <= 1.0f) return 16.0f / 9.0f;
    return std::clamp(picture.width / picture.height, 0.2f, 8.0f);
}

int32_t DrawStrip(const MainLoopState& state, PlayerContext& context, const ThumbnailStripCall& call) {
    const bool track_a = call.track == 0;
    const SharedFileList& files = track_a ? call.files_a : call.files_b;
    // The track's own file list gives the length when it has entries; otherwise the player
    // context's frame count does.
    const int64_t clip_frames = files && !files->empty() ? static_cast<int64_t>(files->size()) : context.frame_count;
    DrawnStrip drawn;
    drawn.frame = ImGui::GetFrameCount();
    drawn.rect[0] = std::max(call.in_x, call.strip_left);
    drawn.rect[1] = call.top;
    drawn.rect[2] = std::min(call.out_x, call.strip_left + call.strip_width);
    drawn.rect[3] = call.top + call.height;
    // A copy, so the playlist's or the strip's lock is already released while the slots are drawn.
    const FrameValueMap textures =
        track_a ? CurrentRowStrip(ShownStripLayers().a) : TrackBStripOf(ShownStripLayers().b);
    const std::vector<ThumbnailSlot> slots = ThumbnailStripSlots(
        call.strip_left, call.strip_width, call.height, PictureAspect(state), call.in_x, call.out_x, clip_frames);
    drawn.slots = static_cast<int32_t>(slots.size());
    ImDrawList* draw = call.draw_list != nullptr ? call.draw_list : ImGui::GetWindowDrawList();
    if (!textures.empty() && !slots.empty()) {
        std::set<uint32_t> pictures;
        // The first and last slots may reach past the in and out points; the clip rectangle cuts
        // them there.
        draw->PushClipRect(ImVec2(std::max(call.in_x, call.strip_left), call.top),
                           ImVec2(std::min(call.out_x, call.strip_left + call.strip_width), call.top + call.height),
                           true);
        for (const ThumbnailSlot& slot : slots) {
            const uint32_t texture = textures.Nearest(slot.frame, 0);
            // No picture to show for this slot: it stays blank and does not count as filled.
            if (texture == 0) continue;
            ++drawn.filled;
            pictures.insert(texture);
            draw->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)), ImVec2(slot.x0, call.top),
                           ImVec2(slot.x1, call.top + call.height));
        }
        draw->PopClipRect();
        drawn.pictures = static_cast<int32_t>(pictures.size());
    }
    // Stored even when nothing was painted, so the status answer shows the slots with filled at 0
    // instead of an older drawing.
    DrawnStripOf(call.track) = drawn;
    return static_cast<int32_t>(std::min<int64_t>(clip_frames, INT32_MAX));
}

}  // namespace

std::vector<ThumbnailSlot> ThumbnailStripSlots(float left, float width, float height, float aspect, float in_x,
                                               float out_x, int64_t count) {
    std::vector<ThumbnailSlot> slots;
    const float from = std::max(in_x, left), to = std::min(out_x, left + width);
    if (count <= 0 || width <= 0.0f || height <= 0.0f || to <= from) return slots;
    const float slot = std::max(height * std::max(aspect, 0.0f), kMinimumSlotWidth);
    // Slots are counted from the strip's left edge, not from the in point, so moving the in point
    // uncovers or hides slots without shifting them. With left 100, height 40 and aspect 2 a slot
    // is 80 wide; in_x 270 gives index 2, which starts at 260.
    const int64_t first = static_cast<int64_t>(std::floor((from - left) / slot));
    for (int64_t index = first;; ++index) {
        const float x0 = left + static_cast<float>(index) * slot;
        if (x0 >= to) break;
        const float x1 = std::min(x0 + slot, left + width);
        // A slot cut by the in or out point takes its frame from inside the visible range: a slot
        // from 260 to 340 with in_x 320 uses 320, not its middle 300.
        const float centre = std::clamp((x0 + x1) * 0.5f, from, to);
        slots.push_back(ThumbnailSlot{x0, x1, FrameAtStripX(centre - left, width, count)});
    }
    return slots;
}

void NoteThumbnailStripLayers(int32_t layer_a, int32_t layer_b) {
    ShownStripLayers() = StripLayers{layer_a, layer_b};
}

void ConnectTrackThumbnailStrips(const MainLoopState& state, TimelinePanelHooks& hooks) {
    // The hook keeps a reference to the state, so the state must outlive it.
    hooks.thumbnail_strip = [&state](PlayerContext& context, const ThumbnailStripCall& call) {
        return DrawStrip(state, context, call);
    };
}

nlohmann::json TimelineThumbnailStripsJson() {
    nlohmann::json answer = nlohmann::json::object();
    for (const int32_t track : {0, 1}) {
        // A track that has not been drawn yet reports frame -1 and zeros.
        const DrawnStrip& drawn = DrawnStripOf(track);
        answer[track == 0 ? "a" : "b"] = {
            {"slots", drawn.slots}, {"filled", drawn.filled}, {"pictures", drawn.pictures}, {"frame", drawn.frame},
            {"rect", {drawn.rect[0], drawn.rect[1], drawn.rect[2], drawn.rect[3]}}};
    }
    return answer;
}
