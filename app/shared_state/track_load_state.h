#pragma once
// What the row loader keeps of each track between a switch and the first
// decoded frame of the new clip: the metadata latches that gate playback,
// the three picture flags and the active layer of each track, track A's layer
// names, and the path whose first frame the decode side waits for. Features
// read it to know what a track shows without reaching the switch itself.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct DecodeOptions;

// Alpha present, several layers, samples finer than 8 bits.
struct TrackPictureFlags {
    std::atomic<bool> has_alpha{false};
    std::atomic<bool> multi_layer{false};
    std::atomic<bool> precise_source{false};

    void Clear();
    void TakeFrom(const DecodeOptions& record);
};

struct TrackLoadState {
    std::atomic<bool> metadata_loaded_a{false};
    std::atomic<bool> metadata_loaded_b{false};
    TrackPictureFlags flags_a;
    TrackPictureFlags flags_b;
    std::atomic<int32_t> active_layer_a{0};
    std::atomic<int32_t> active_layer_b{0};

    std::mutex layer_list_mutex;
    std::vector<std::string> layer_names_a;  // under layer_list_mutex

    // The frame-key path whose first decoded frame raises A's latch; empty
    // when the loader waits for none.
    std::string AwaitedFirstFramePath() const;
    void SetAwaitedFirstFramePath(std::string path);

private:
    mutable std::mutex awaited_mutex_;
    std::string awaited_first_frame_path_;
};

// The process's one record.
TrackLoadState& TrackLoads();
