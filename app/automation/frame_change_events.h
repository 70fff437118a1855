#pragma once
// Tells the automation client that the playhead moved or that playback
// started or stopped, and publishes the playhead to the film threads.
#include <cstdint>
#include <functional>
#include <string>

struct MainLoopState;
struct FilmThreadShared;
class IpcServer;

// What the client was last told; main thread.
struct FrameChangeReportState {
    int32_t last_frame_reported = 0;
    bool last_playing_reported = false;
};

struct FrameChangeEventHooks {
    // Sends one event line to the automation clients; empty: nobody listens.
    std::function<void(const std::string& line)> send_event;
    // The frame number the shown clip displays for an index; empty: the index.
    std::function<int32_t(int32_t frame)> display_frame;
    // The automation upkeep of the tick (start retries, playlist and review
    // change events, expiry of stale entries); empty: none.
    std::function<void()> tick_automation;
};

// The events go to every connected client: the main thread may still be the
// answerer of the last command's client, and an event is not an answer.
std::function<void(const std::string& line)> AutomationEventSender(IpcServer* server);

// "{"event":"frame_changed","frame":F,"display_frame":D}".
std::string FrameChangedEventLine(int32_t frame, int32_t display_frame);

// Tick, after the automation commands: one "frame_changed" per change of the
// playhead, one "play" or "pause" per change of the playing flag, then the
// automation upkeep.
void SendFrameChangeEvents(const MainLoopState& state, FrameChangeReportState& report,
                           const FrameChangeEventHooks& hooks);

// Tick, right after the events: the film threads' dynamic targets follow the
// playhead (track B's shifted by its offset, saturating). Null `film`: none.
void PublishFilmTargets(const MainLoopState& state, int32_t track_b_offset, FilmThreadShared* film);
