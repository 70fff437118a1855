/*
 * Runs the laser pointer for one frame: it maps the mouse into the picture, lets a throttle decide
 * when to send, draws this seat's trail and dot, then draws the other seats' pointers. Those come
 * from the session's shared trails, read and pruned under their mutex, while this seat's own state
 * sits in main-thread statics. Speed and activity are published through atomics for the sound.
 * Times are on the interface clock, except the redraw request, which uses GLFW's.
 */
#include "app/paint/laser_layer.h"

#include "app/playback/laser_hum.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/session/session_state.h"
#include "app/shared_state/session/session_links.h"
#include "app/shared_state/session/session_lasers.h"
#include "foundation/debug_log.h"
#include "foundation/json_text.h"
#include "foundation/main_loop_wake.h"
#include "platform/main_thread.h"
#include "playback/timeline/annotation_tool.h"
#include "review/annotations/laser_pointer_draw.h"
#include "review/annotations/laser_send.h"
#include "review/annotations/stroke_geometry.h"
#include "session/session_message_writers.h"
#include "session/session_participants.h"
#include "session/sync_client.h"
#include "settings/preference_store.h"
#include "ui/theme_palette.h"
#include "ui/theme_colour_lookup.h"

namespace {

// Longer than the trail's life: a pointer last heard of 0.4 s ago still shows its dot, but its
// samples are already past 0.3 s.
constexpr double kRemoteLaserAge = 0.5;
// At this spacing a trail of 0.3 s holds about 19 samples, however high the frame rate.
constexpr double kLaserTrailSampleGap = 0.016;
constexpr double kLaserTrailLife = 0.3;

struct LocalLaser {
    LaserSendThrottle send;
    bool press = false;
    // The closing message repeats this position, since by then the mouse may be outside the
    // picture.
    float last_sent_x = 0.0f, last_sent_y = 0.0f;
    bool speed_started = false;
    ImVec2 speed_at;
    double speed_time = 0.0;
};

LocalLaser& Local() {
    static LocalLaser laser;
    DOVRANE_MAIN_THREAD_STATIC(laser);
    return laser;
}

}  // namespace

std::deque<LaserSample>& LocalLaserTrail() {
    static std::deque<LaserSample> trail;
    DOVRANE_MAIN_THREAD_STATIC(trail);
    return trail;
}

namespace {

// Red goes in the lowest byte and alpha in the highest: (1, 0.5, 0, 1) gives 0xFF0080FF. Without
// the clamp a value above 1 would spill into the neighbouring channel's bits.
uint32_t PackedLaserColour(const std::array<float, 4>& colour) {
    auto byte = [](float value) { return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); };
    return byte(colour[0]) | (byte(colour[1]) << 8) | (byte(colour[2]) << 16) | (byte(colour[3]) << 24);
}

// Null unless the client is connected, the session is active and its opening presence has gone
// out, so no pointer precedes that. RunLaserStep also uses it to decide whether a wake-up is worth
// asking for.
SyncClient* LaserClient(const SessionState& session) {
    SyncClient* client = CurrentSessionClient();
    if (client == nullptr || !client->IsConnected() || !session.session_active || !session.opening_presence_sent)
        return nullptr;
    return client;
}

// Outside a session nothing goes; a message that cannot be sent is dropped.
void SendLaserPointer(const SessionState& session, float u, float v, bool active, float size, uint32_t colour,
                      int32_t plate_height) {
    SyncClient* client = LaserClient(session);
    if (client == nullptr) return;
    const SessionEnvelope envelope{session.local.session_id, session.local.sender_id, ImGui::GetTime()};
    // Caught here so that a failed send cannot leave RunLaserStep before it pops its clip
    // rectangle.
    try {
        client->Send(JsonText(WriteLaserPointerMessage(envelope, u, v, active, size, colour, plate_height)));
    } catch (const std::exception& error) {
        WriteWarningLog(std::string("[Laser] pointer not sent: ") + error.what());
    }
}

void FollowSpeed(LocalLaser& laser, ImVec2 at, double now) {
    // The first call only sets the starting point: the elapsed time is then zero and no speed is
    // worked out.
    if (!laser.speed_started) {
        laser.speed_started = true;
        laser.speed_at = at;
        laser.speed_time = now;
    }
    const double seconds = now - laser.speed_time;
    // Guards the speed against a zero interval. The old point is kept in that case, so the
    // distance counts at the next call.
    if (seconds > 0.0) {
        const float distance = std::hypot(at.x - laser.speed_at.x, at.y - laser.speed_at.y);
        LaserSpeed().store(EaseLaserSpeed(LaserSpeed().load(std::memory_order_relaxed), distance, seconds),
                           std::memory_order_relaxed);
        laser.speed_at = at;
        laser.speed_time = now;
    }
    LaserActiveForSound().store(true, std::memory_order_relaxed);
}

}  // namespace

void DrawRemoteLaserPointer(const LaserBinding& binding, const std::string& sender, const RemoteLaserTrail& pointer,
                            const std::map<std::string, std::string>& names, float ui_scale) {
    // A copy, so the sender's dot size does not leak into the binding used for the next pointer.
    LaserBinding remote = binding;
    remote.pointer_size = pointer.size;
    DrawLaserDot(remote, pointer.x, pointer.y, pointer.color);
    ImDrawList* list = binding.draw_list;
    // With no clip rectangle on the stack, these huge bounds stand for no clipping.
    const ImVec4 clip = list->_ClipRectStack.empty() ? ImVec4(-1e9f, -1e9f, 1e9f, 1e9f) : list->_ClipRectStack.back();
    const PixelPoint at = MapToPixels(binding.mapping, pointer.x, pointer.y);
    const float reach = LaserDotReach(pointer.size, binding.zoom);
    // The label is dropped only once the whole dot is outside. With a reach of 12 and a left edge
    // at 100, a dot at 90 keeps its name and one at 87 loses it.
    if (at.x + reach < clip.x || at.x - reach > clip.z || at.y + reach < clip.y || at.y - reach > clip.w) return;
    const auto name = names.find(sender);
    if (name == names.end()) return;
    const std::string label = LaserLabelText(name->second);
    if (label.empty()) return;
    const ImVec2 text = ImGui::CalcTextSize(label.c_str());
    const float s = std::max(ui_scale, 0.5f);
    const float bounds[4] = {clip.x, clip.y, clip.z, clip.w};
    const LaserLabelBox box = PlaceLaserLabel(at.x, at.y, reach, text.x, text.y, ui_scale, bounds);
    list->AddRectFilled(ImVec2(box.x, box.y), ImVec2(box.x + box.w, box.y + box.h),
                        ThemeColor(kThemeDeepestBackground, 170), 3.0f * s);
    list->AddText(ImVec2(box.x + 3.0f * s, box.y + 3.0f * s), LaserLabelColour(pointer.color), label.c_str());
}

namespace {

// The other seats' pointers of the last half second, each with its name.
void DrawRemoteLasers(const SessionState& session, float ui_scale, const LaserBinding& binding, double now) {
    if (!session.lasers) return;
    std::map<std::string, std::string> names;
    for (const Participant& seat : session.participants) names[seat.sender_id] = seat.name;
    // Held through the whole loop, since the drawing below reads the trails in place and the loop
    // erases from them.
    std::lock_guard<std::mutex> lock(session.lasers->mutex);
    auto& trails = session.lasers->trails;
    // The step forward is left to the body: erase already returns the next entry, and only a kept
    // one is advanced at the end.
    for (auto entry = trails.begin(); entry != trails.end();) {
        RemoteLaserTrail& trail = entry->second;
        if (now - trail.time > kRemoteLaserAge) {
            entry = trails.erase(entry);
            continue;
        }
        // Copied into the sample type the local trail uses, so DrawLaserTrail serves both.
        std::deque<LaserSample> samples;
        for (const LaserTrailSample& sample : trail.samples) samples.push_back({sample.x, sample.y, sample.time});
        LaserBinding remote = binding;
        remote.pointer_size = trail.size;
        DrawLaserTrail(remote, samples, trail.color, now);
        while (!trail.samples.empty() && now - trail.samples.front().time > kLaserTrailLife) trail.samples.pop_front();
        DrawRemoteLaserPointer(binding, entry->first, trail, names, ui_scale);
        ++entry;
    }
}

}  // namespace

bool LaserPressHeld() { return Local().press; }

void RunLaserStep(const SessionState& session, const MainLoopState& state, ImDrawList* draw_list,
                  const PictureMapping& mapping, bool hovered, bool pointer_busy) {
    LocalLaser& laser = Local();
    const bool clicked = ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    const bool held = ImGui::IsMouseDown(ImGuiMouseButton_Left);
    const bool laser_tool = state.paint_tool == kAnnotationToolLaser;
    LatchLaserPress(laser.press, laser_tool, clicked, held);

    // Intersected with the clip already in force, and matched by the pop at the end; a return
    // added in between would leave the list clipped.
    draw_list->PushClipRect(ImVec2(mapping.x, mapping.y), ImVec2(mapping.x + mapping.w, mapping.y + mapping.h), true);
    const float zoom = state.view.zoom > 0.0f ? state.view.zoom : 1.0f;
    // A picture drawn 2160 pixels high at zoom 2 gives 1080, so the pointer's size and the height
    // sent to others do not depend on this seat's zoom.
    const float shown_height = mapping.h / zoom;  // the displayed picture's height in its own pixels
    LaserBinding binding;
    binding.draw_list = draw_list;
    binding.mapping = mapping;
    binding.zoom = zoom;
    binding.pointer_size = LaserPointerSize(Preferences().laser_size, shown_height);
    const auto plate = static_cast<int32_t>(std::lround(shown_height));
    const double now = ImGui::GetTime();  // the session stamps pointers with the interface clock

    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const bool active = hovered && laser_tool && !pointer_busy;
    const StrokePoint at = MapToPicture(mapping, mouse.x, mouse.y);
    // Runs every frame, even when the laser is not active, so that the throttle can also report
    // the end of a pointer.
    const LaserSend send = laser.send.Step(clicked, held, active, now, at.x, at.y);
    // The due time is on the interface clock but the redraw is asked for on GLFW's, so only the
    // remaining wait carries over: due 10.03 at 10.00, with GLFW at 52.00, asks for 52.03. A
    // negative due time asks for nothing, an overdue one for a redraw at once.
    if (LaserClient(session) != nullptr && laser.send.NextDue() >= 0.0)
        RequestRedrawAt(glfwGetTime() + std::max(0.0, laser.send.NextDue() - now));

    const uint32_t colour = PackedLaserColour(Preferences().laser_color);
    if (active) {
        // The dot stands in for the system cursor.
        ImGui::SetMouseCursor(ImGuiMouseCursor_None);
        if (LocalLaserTrail().empty() || now - LocalLaserTrail().back().time > kLaserTrailSampleGap)
            LocalLaserTrail().push_back({at.x, at.y, now});
        FollowSpeed(laser, mouse, now);
        if (send == LaserSend::kShown) {
            SendLaserPointer(session, at.x, at.y, true, binding.pointer_size, colour, plate);
            laser.last_sent_x = at.x;
            laser.last_sent_y = at.y;
        }
        DrawLaserTrail(binding, LocalLaserTrail(), colour, now);
        DrawLaserDot(binding, at.x, at.y, colour);
    } else {
        LaserActiveForSound().store(false, std::memory_order_relaxed);
        // The trail is still drawn after the pointer leaves or the tool changes, so it fades out
        // instead of vanishing.
        if (!LocalLaserTrail().empty()) DrawLaserTrail(binding, LocalLaserTrail(), colour, now);
    }
    // Asks for further frames while samples remain, as a resting mouse alone would not keep the
    // fade moving.
    if (!LocalLaserTrail().empty()) RequestAnimation("laser-trail");
    // Tested outside the active branch, because a pointer can end in a frame where it is no longer
    // active.
    if (send == LaserSend::kEnded)
        SendLaserPointer(session, laser.last_sent_x, laser.last_sent_y, false, binding.pointer_size, colour, plate);
    // Comes last, so other seats' pointers lie over this seat's own, inside the same clip.
    DrawRemoteLasers(session, state.ui_scale, binding, now);
    draw_list->PopClipRect();
}
