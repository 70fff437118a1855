#pragma once
// The pilot's drawings for a clip whose row has not landed here yet. A seat
// that joins without the pilot's clips takes them a few rows a frame, while
// the drawings of the shot on screen arrive at once: they wait for the row
// instead of being lost. Each frame keeps its latest drawing; what waits is
// bounded per clip and in all.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/stroke.h"

struct WaitingFrame {
    std::string path;     // the pilot's clip
    std::string item_id;  // its name, as the pilot's navigation gave it
    int32_t frame = 0;
    std::vector<Stroke> strokes;
};

struct WaitingStrokes {
    std::vector<WaitingFrame> frames;  // arrival order
    std::size_t points = 0;
    bool refusal_logged = false;  // once per session: a drawing passed the bounds
};

inline constexpr std::size_t kMostWaitingFramesPerClip = 1024;
inline constexpr std::size_t kMostWaitingFrames = 4096;
inline constexpr std::size_t kMostWaitingPoints = 2'000'000;

// Keeps the frame's drawing in place of the one that waited for the same
// frame of the clip; false, keeping nothing new, when a bound would be passed.
bool HoldWaitingFrame(WaitingStrokes& waiting, WaitingFrame frame);
// Takes out, in arrival order, the frames `leaves` picks; the rest wait.
std::vector<WaitingFrame> TakeWaitingFrames(WaitingStrokes& waiting,
                                            const std::function<bool(const WaitingFrame&)>& leaves);
void ForgetWaitingStrokes(WaitingStrokes& waiting);
