#pragma once
// The playback health report of the "status" answer: how the main loop
// presents frames ("playback", merged), how fast the clips on screen decode
// against the playback rate and what the film threads found reading them
// ("decode"), and the decode counts since start ("counts"). Main thread.
#include <nlohmann/json.hpp>

#include "viewer/decode_health.h"

struct ClipFacts;
struct MainLoopState;
struct PlaybackClockStepState;

// Seconds since the newest decode of a track beyond which it counts as idle.
inline constexpr double kDecodeMeasuredRecently = 1.0;

void WritePlaybackHealth(nlohmann::json& answer, const MainLoopState& state, const ClipFacts& facts,
                         const PlaybackClockStepState& clock);

// The decode-health snapshot the texts of viewer/decode_health.h read.
DecodeHealth CaptureDecodeHealth(const MainLoopState& state, const ClipFacts& facts,
                                 const PlaybackClockStepState& clock);
