#pragma once
// What the decode workers learn about the clips on tracks A and B and hand
// to the rest of the player: the facts of the pictures decoded, the first
// decode of a clip (which sets its input colour space, metadata and layer
// list), and the proxy scale the clip on screen is decoded at. The loading
// and playback code writes the flags when a clip changes and reads the facts;
// the workers write the facts. Each field is atomic or has its own mutex.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// -2: no input colour space chosen.
inline constexpr int32_t kNoInputSpace = -2;

struct TrackPictureFacts {
    // 0 until the first frame of the clip now on the track was decoded;
    // loading a clip sets it back to 0.
    std::atomic<uint8_t> first_frame_decoded{0};
    std::atomic<int32_t> current_layer{0};
    std::atomic<int32_t> input_space{kNoInputSpace};

    // Replaces the layer list when it differs; true when it was replaced.
    bool ReplaceLayersIfDifferent(const std::vector<std::string>& layers);
    std::vector<std::string> Layers() const;

private:
    mutable std::mutex layers_mutex_;
    std::vector<std::string> layers_;
};

struct DecodeTrackFacts {
    TrackPictureFacts a;
    TrackPictureFacts b;

    TrackPictureFacts& Track(bool trackB) { return trackB ? b : a; }
};

// The process's one record.
DecodeTrackFacts& DecodeTracks();
