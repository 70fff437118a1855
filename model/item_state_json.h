#pragma once
// The item-state entry of a playlist row, as saved with the last session.
#include <cstdint>
#include <functional>

#include <nlohmann/json_fwd.hpp>

#include "model/grading_params.h"
#include "model/playlist_item.h"
#include "model/stroke.h"

// The writer that belongs to the grading code on a higher floor. The start-up
// sets it once, before the first save, so that the model can write a row's
// grade without depending on that library. Drawings are the model's own.
struct ItemStateJsonHooks {
    // The grade's JSON object in its full form ("mask" and both spaces included).
    std::function<nlohmann::json(const GradingParams&)> grade_to_json;
};

// Installs the hooks and returns the ones they replace.
ItemStateJsonHooks SetItemStateJsonHooks(ItemStateJsonHooks hooks);

// The row's item-state entry; changes nothing. Texts are made valid UTF-8 on
// the way in, so the entry always serialises. Without the hooks, "grading" is
// left out and the omission is logged once.
nlohmann::json WriteItemStateJson(const PlaylistItem& row);

// The entry's "start_frame" when it is an integer from 0 to 10,000,000; -1 for
// anything else. Never throws.
int32_t ReadStartFrameKey(const nlohmann::json& value);
