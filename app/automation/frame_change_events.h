#pragma once
// Tells the automation client that the playhead moved or that playback
// started or stopped, and publishes the playhead to the film threads.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "app/automation/frame_change_report_state.h"

struct MainLoopState;
class IpcServer;
struct FilmThreadShared;

// "{"event":"frame_changed","frame":F,"display_frame":D}".
std::string FrameChangedEventLine(int32_t frame, int32_t display_frame);

// The event lines since the last report: one "frame_changed" per change of
// the playhead (its display frame counted from `first_frame_number`), one
// "play" or "pause" per change of the playing flag.
std::vector<std::string> FrameChangeEventLines(const MainLoopState& state, FrameChangeReportState& report,
                                               int32_t first_frame_number);

// Tick, after the automation commands: sends the event lines to every client.
void SendFrameChangeEvents(const MainLoopState& state, FrameChangeReportState& reported, IpcServer& ipc);

// Tick, right after the events: the film threads' dynamic targets follow the
// playhead (track B's shifted by its offset, saturating). Null `film`: none.
void PublishFilmTargets(const MainLoopState& state, int32_t track_b_offset, FilmThreadShared* film);
