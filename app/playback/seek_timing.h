#pragma once
// How long a paused step or scrub takes, from the frame asked for to the
// frame on screen: the main loop opens a record at each paused frame change,
// the decoders stamp the watched request's decode start and end (through the
// process's FrameLatencyRecord), and the loop closes it when the target is
// drawn. "status" reports it as "playback" "seek".
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

struct ClipFacts;
struct DisplayedFramesState;
struct FrameLatencyRecord;
struct MainLoopState;
class RAMCache;

struct SeekTimingRecord {
    uint64_t count = 0;   // records started since the player started
    int32_t target = -1;  // -1 before the first
    bool was_in_ram = false;
    double decode_start_ms = -1.0;
    double decode_end_ms = -1.0;
    bool decode_stamps_seen = false;
    double in_ram_ms = -1.0;
    double drawn_ms = -1.0;
    int32_t turns = 0;
    float drawn_scale = 0.0f;
    int32_t last_shown_frame = -1;
};

// Each turn, before the frame is chosen: a paused change of the shown frame
// starts a record of it (clamped to the clip) and arms the decoders' watch.
void StartSeekTiming(SeekTimingRecord& record, FrameLatencyRecord& latency, bool playing, int32_t shown_frame,
                     int64_t frame_count, const std::string& clip_key, const std::function<bool(int32_t frame)>& in_ram,
                     double now);

// Each turn, after the frame is chosen and uploaded: takes the decode stamps,
// counts the turn, and stamps the target's arrival in RAM and on screen.
void UpdateSeekTiming(SeekTimingRecord& record, FrameLatencyRecord& latency, bool in_ram_now, bool drawn_now,
                      float drawn_scale, double now);

// The record as "status" gives it; null before any paused step.
nlohmann::json SeekTimingJson(const SeekTimingRecord& record, const FrameLatencyRecord& latency);

// The running player's record and the turn's two steps.
SeekTimingRecord& PlayerSeekTiming();
void StartSeekTimingOfTurn(const MainLoopState& state, const ClipFacts& facts, const DisplayedFramesState& shown,
                           const RAMCache* cache);
void UpdateSeekTimingOfTurn(const MainLoopState& state, const DisplayedFramesState& shown);
