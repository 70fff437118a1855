#pragma once
// The track rows' timeline thumbnails: track A draws the current row's
// strip pictures (filed by the pre-generation workers into the row), track B
// its own movie strip. Slots follow the row height and the picture's shape;
// each shows the nearest picture made so far, so the strip fills in as the
// background work lands.
#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct MainLoopState;
struct TimelinePanelHooks;

// One slot of a strip: its x range and the clip frame it stands for.
struct ThumbnailSlot {
    float x0 = 0.0f;
    float x1 = 0.0f;
    int32_t frame = 0;
};

// The slots of a strip `width` wide from `left`, each `height` × `aspect`
// wide (at least 8 pixels), cut to the in..out x range; frames by the slot's
// centre over `count` frames. None for an empty clip or range.
std::vector<ThumbnailSlot> ThumbnailStripSlots(float left, float width, float height, float aspect, float in_x,
                                               float out_x, int64_t count);

// The selected layers whose pictures the strips show (the main loop notes them each tick).
void NoteThumbnailStripLayers(int32_t layer_a, int32_t layer_b);

// Fills the timeline's thumbnail-strip hook; the picture's shape comes from the viewer's picture rectangle.
void ConnectTrackThumbnailStrips(const MainLoopState& state, TimelinePanelHooks& hooks);

// What each track's strip drew last: {"a"|"b": {"slots", "filled", "pictures", "frame", "rect"}} for the "status" answer.
nlohmann::json TimelineThumbnailStripsJson();
