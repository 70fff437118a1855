#pragma once
// The clip probe job: measures one clip (frames, rate, files) and reads its
// pixel aspect and resolution attributes on the "qj-clip-probe" thread, then
// hands the result to the main loop.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ClipProbeJob {
    uint64_t request_id = 0;   // passed through untouched
    uint64_t request_tag = 0;  // passed through untouched
    std::string path;
    bool is_movie = false;
    bool list_files = false;
    bool read_attributes = false;
    bool count_frames = false;
    bool attributes_from_first_file = false;
};

namespace SequenceLogic {

struct ClipProbeResult {
    uint64_t request_id = 0;
    uint64_t request_tag = 0;
    std::string path;
    bool is_movie = false;
    bool count_valid = false;
    int32_t frame_count = 0;
    double fps = 0.0;
    bool files_listed = false;
    std::vector<std::string> files;
    bool attributes_read = false;
    float pixel_aspect = 1.0f;
    float x_resolution = 0.0f;
    float y_resolution = 0.0f;
    int32_t orientation = 0;  // quarter turns clockwise
};

}  // namespace SequenceLogic

// A movie's frame count and rate as the movie decoder measures them.
struct ClipFrameCount {
    bool valid = false;
    int32_t frame_count = 0;
    double fps = 0.0;
};

// What the job needs of the playlist manager, the movie decoder and the main
// loop, which live above the readers: the start-up of the program installs
// them. A missing service is skipped (no files, no count, no delay, no hand-over).
struct ClipProbeServices {
    // The files of the numbered picture's sequence in frame order.
    std::function<std::vector<std::string>(const std::string& path)> list_sequence_files;
    // Opens a movie and counts its frames.
    std::function<ClipFrameCount(const std::string& path)> probe_clip_frames;
    // Quarter turns clockwise from the picture's orientation attribute.
    std::function<int32_t(const std::string& path)> picture_orientation;
    // The test hook that slows every probe down.
    std::function<void()> probe_delay;
    // Queues the result for the main loop, wakes it (reason 0x20) and ends a
    // pacing wait in progress.
    std::function<void(SequenceLogic::ClipProbeResult&& result)> deliver_result;
};

inline constexpr uint32_t kWakeClipProbeResult = 0x20;

void SetClipProbeServices(ClipProbeServices services);

// Measures the clip with the installed services and delivers the result.
void RunClipProbeJob(const ClipProbeJob& job);

// The measurement alone (no delivery), with the services given.
SequenceLogic::ClipProbeResult ProbeClip(const ClipProbeJob& job, const ClipProbeServices& services);
