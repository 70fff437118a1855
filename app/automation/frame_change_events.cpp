/*
 * Passes the main loop's state outwards in two ways: as event lines for automation clients, sent
 * only on a change since the last report, and as the frames the film threads should aim for,
 * stored on each call. The caller keeps the report state between calls, as the comparison rests on
 * it.
 */
#include "app/automation/frame_change_events.h"

#include <algorithm>
#include <limits>

#include "automation/automation_server.h"
#include "app/shared_state/main_loop_state.h"
#include "media/decode/tracks/track_b_alignment.h"
#include "media/decode/film_threads/film_thread_shared.h"

std::string FrameChangedEventLine(int32_t frame, int32_t display_frame) {
    return "{\"event\":\"frame_changed\",\"frame\":" + std::to_string(frame) +
           ",\"display_frame\":" + std::to_string(display_frame) + "}";
}

std::vector<std::string> FrameChangeEventLines(const MainLoopState& state, FrameChangeReportState& report,
                                               int32_t first_frame_number) {
    std::vector<std::string> lines;
    // Compares with the last report, not with each step: going from 10 to 14 between two calls
    // sends one event, for 14. A frame change is listed before play or pause.
    if (state.current_frame != report.last_frame_reported) {
        report.last_frame_reported = state.current_frame;
        lines.push_back(FrameChangedEventLine(state.current_frame, state.current_frame + first_frame_number));
    }
    if (state.playing != report.last_playing_reported) {
        report.last_playing_reported = state.playing;
        lines.emplace_back(state.playing ? "{\"event\":\"play\"}" : "{\"event\":\"pause\"}");
    }
    return lines;
}

void SendFrameChangeEvents(const MainLoopState& state, FrameChangeReportState& reported, IpcServer& ipc) {
    for (const std::string& line : FrameChangeEventLines(state, reported, CurrentFirstFrameNumber()))
        ipc.BroadcastEvent(line);
}

void PublishFilmTargets(const MainLoopState& state, int32_t track_b_offset, FilmThreadShared* film) {
    if (film == nullptr) return;
    // Added in 64 bits and then clamped, so 2147483647 with an offset of 10 stays 2147483647 and
    // does not overflow.
    const int64_t b = static_cast<int64_t>(state.current_frame) + track_b_offset;
    const auto b_target = static_cast<int32_t>(
        std::clamp<int64_t>(b, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    film->Track(kFilmTrackA).dynamic_target.store(state.current_frame);
    film->Track(kFilmTrackB).dynamic_target.store(b_target);
}
