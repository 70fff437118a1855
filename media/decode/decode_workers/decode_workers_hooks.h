#pragma once
// What the decode workers need of the floors above them (playlist, playback,
// colour, the main loop and the GPU decoder), installed by those floors at
// start. A missing hook means "nothing there": no track-B clip, no current
// row, no metadata guess, no equivalent layer, nobody to wake.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/decode_result.h"
#include "model/frame_data.h"

class MemoryPool;

struct DecodeWorkerHooks {
    // The frame files of the sequence a path belongs to, in frame order.
    // Empty: the sequence watcher's installed listing is used.
    std::function<std::vector<std::string>(const std::string& path)> list_sequence_files;
    // Track B's current request key ("seq_b_" and its first frame path), or
    // "" when track B shows no sequence.
    std::function<std::string()> track_b_key;
    // The path of the current playlist row; nothing without a valid current row.
    std::function<std::optional<std::string>()> current_row_path;
    // The first frame path of track A's frame list ("" when empty), used
    // without a current row.
    std::function<std::string()> track_a_first_frame;
    // The user chose the current row's input colour space by hand.
    std::function<bool()> row_colour_space_user_set;
    // The input colour space the picture's metadata names, if any.
    std::function<std::optional<int32_t>(const DecodeResult& result, const std::string& path)>
        input_space_from_metadata;
    // Serves a ".kvbx" layer from an equivalent layer already cached at this
    // scale; true when the frame was filled.
    std::function<bool(const FrameID& key, const std::string& file, float scale, FrameData& frame)>
        serve_equivalent_layer;
    // Wakes the main loop with a reason bit (8: a decoded frame is queued).
    std::function<void(uint32_t reason)> request_wake;
};

void SetDecodeWorkerHooks(DecodeWorkerHooks hooks);
// The hooks installed last (empty ones before any install).
std::shared_ptr<const DecodeWorkerHooks> CurrentDecodeWorkerHooks();
