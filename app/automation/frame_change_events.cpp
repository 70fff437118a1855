#include "app/automation/frame_change_events.h"

#include <algorithm>
#include <limits>

#include "app/shared/main_loop_state.h"
#include "automation/automation_server.h"
#include "media/decode/film_thread_shared.h"

std::function<void(const std::string& line)> AutomationEventSender(IpcServer* server) {
    return [server](const std::string& line) {
        if (server != nullptr) server->BroadcastEvent(line);
    };
}

std::string FrameChangedEventLine(int32_t frame, int32_t display_frame) {
    return "{\"event\":\"frame_changed\",\"frame\":" + std::to_string(frame) +
           ",\"display_frame\":" + std::to_string(display_frame) + "}";
}

void SendFrameChangeEvents(const MainLoopState& state, FrameChangeReportState& report,
                           const FrameChangeEventHooks& hooks) {
    const auto send = [&hooks](const std::string& line) {
        if (hooks.send_event) hooks.send_event(line);
    };
    if (state.current_frame != report.last_frame_reported) {
        report.last_frame_reported = state.current_frame;
        const int32_t display = hooks.display_frame ? hooks.display_frame(state.current_frame) : state.current_frame;
        send(FrameChangedEventLine(state.current_frame, display));
    }
    if (state.playing != report.last_playing_reported) {
        report.last_playing_reported = state.playing;
        send(state.playing ? "{\"event\":\"play\"}" : "{\"event\":\"pause\"}");
    }
    if (hooks.tick_automation) hooks.tick_automation();
}

void PublishFilmTargets(const MainLoopState& state, int32_t track_b_offset, FilmThreadShared* film) {
    if (film == nullptr) return;
    const int64_t b = static_cast<int64_t>(state.current_frame) + track_b_offset;
    const auto b_target = static_cast<int32_t>(
        std::clamp<int64_t>(b, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    film->Track(kFilmTrackA).dynamic_target.store(state.current_frame);
    film->Track(kFilmTrackB).dynamic_target.store(b_target);
}
