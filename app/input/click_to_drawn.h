#pragma once
// How soon each mouse button release was answered on screen. A control acts
// on the frame that reads the release; its result shows on the frame drawn
// after it. Counting frames alone says nothing (polling and the keep-drawing
// hold add frames of their own), so each release keeps the time it reached
// the window and the time the frame showing its result was presented.
#include <array>
#include <cstdint>
#include <vector>

struct ClickToDrawn {
    int32_t button = 0;
    double arrived = 0.0;      // when the release reached the window (loop clock, s)
    int64_t read_frame = -1;   // the frame whose controls saw the release
    int64_t drawn_frame = -1;  // the frame after it, which shows the result
    double drawn_at = -1.0;    // when that frame was presented
    double slept = 0.0;        // time the loop spent asleep in between (s)
};

class ClickToDrawnLog {
public:
    static constexpr std::size_t kKept = 8;

    // A release handed to the interface on the frame being built now.
    void NoteReleaseRead(int32_t button, double arrived);
    // Frame `frame` was presented at `at`, after the loop slept `slept_before` ahead of it.
    void NoteFramePresented(int64_t frame, double at, double slept_before);
    // Frame `frame` was made but not presented: a release it read shows on a later frame.
    void NoteFrameLeftUndrawn(int64_t frame);

    // The kept releases, oldest first.
    std::size_t Count() const { return count_; }
    const ClickToDrawn& At(std::size_t i) const;

    // A frame reached the screen at `steady_seconds` on the system's steady
    // clock, which a program outside shares: it can count the frames drawn
    // between a press of its own and the change it saw, without asking the
    // player anything in between (an answer would itself wake the loop).
    static constexpr std::size_t kPresentsKept = 16;
    void NotePresentedAt(double steady_seconds);
    // The last presented frames' times, oldest first.
    std::vector<double> PresentedTimes() const;

private:
    std::array<ClickToDrawn, kKept> ring_{};
    std::size_t next_ = 0;
    std::size_t count_ = 0;
    std::array<double, kPresentsKept> presents_{};
    std::size_t next_present_ = 0;
    std::size_t present_count_ = 0;
};

// The player's log (main thread only).
ClickToDrawnLog& PlayerClickLog();

// Display frames (at `refresh_rate`, Hz) from a release reaching the window
// to its result presented; negative while not drawn yet.
double FramesToDrawn(const ClickToDrawn& click, double refresh_rate);
