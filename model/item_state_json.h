#pragma once
// The item-state entry of a playlist row, as saved with the last session.
#include <cstdint>
#include <functional>

#include <nlohmann/json_fwd.hpp>

#include "model/grading_params.h"
#include "model/playlist_item.h"
#include "model/stroke.h"

// The writers that belong to the grading and drawing code on higher floors. The
// start-up sets them once, before the first save, so that the model can write
// a row's grade and drawings without depending on those libraries.
struct ItemStateJsonHooks {
    // The grade's JSON object in its full form ("mask" and both spaces included).
    std::function<nlohmann::json(const GradingParams&)> grade_to_json;
    // Makes the JSON value the stroke's object; empty: WriteStrokeShape.
    std::function<void(nlohmann::json&, const Stroke&)> write_stroke_shape;
};

// Installs the hooks and returns the ones they replace.
ItemStateJsonHooks SetItemStateJsonHooks(ItemStateJsonHooks hooks);

// The row's item-state entry; changes nothing. Texts are made valid UTF-8 on
// the way in, so the entry always serialises. Without the hooks, "grading" and
// the strokes are left out and the omission is logged once.
nlohmann::json WriteItemStateJson(const PlaylistItem& row);

// The entry's "start_frame" when it is an integer from 0 to 10,000,000; -1 for
// anything else. Never throws.
int32_t ReadStartFrameKey(const nlohmann::json& value);
