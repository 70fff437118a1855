/*
 * Two hooks on the ImGui context time each interface frame: one reads the clock after a new frame
 * has begun, the other just before rendering, and the difference is filed in milliseconds in a
 * ring of 240. A second ring takes the main loop's busy turns from RecordFrameTurnMs and yields
 * the drawing frame rate. Both rings are written at count modulo size, and the JSON text is kept
 * for as long as neither count moves.
 */
#include "app/diagnostics/interface_build_time.h"

#include <algorithm>
#include <array>
#include <utility>
#include <cstdint>
#include <vector>

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <nlohmann/json.hpp>

#include "foundation/json_text.h"
#include "foundation/kept_json_text.h"
#include "platform/main_thread.h"

namespace {

struct UiBuildTimes {
    double (*clock)() = nullptr;
    double started = 0.0;
    bool running = false;
    // Never wraps with the ring: the 241st frame finds 240 here and overwrites slot 0.
    uint64_t count = 0;
    double last_ms = 0.0;
    double total_ms = 0.0;
    std::array<double, 240> recent{};  // a ring of the last 240 frames
};

UiBuildTimes& BuildTimes() {
    static UiBuildTimes times;
    return times;
}

// The busy time of the last 240 turns that built an interface frame.
struct TurnTimes {
    uint64_t count = 0;
    std::array<double, 240> recent{};
};

TurnTimes& BusyTurns() {
    static TurnTimes turns;
    DOVRANE_MAIN_THREAD_STATIC(turns);
    return turns;
}

template <typename Ring>
std::vector<double> OldestFirst(const Ring& ring, uint64_t count) {
    // With 250 filed in a ring of 240, the loop below runs from 10 to 249, so it starts at slot 10
    // and ends at slot 9. With 3 filed it reads slots 0 to 2.
    const uint64_t kept = std::min<uint64_t>(count, ring.size());
    std::vector<double> times;
    times.reserve(kept);
    for (uint64_t i = count - kept; i < count; ++i) times.push_back(ring[i % ring.size()]);
    return times;
}

double ClockNow() {
    const UiBuildTimes& t = BuildTimes();
    return t.clock != nullptr ? t.clock() : glfwGetTime();
}

void StartOnNewFrame(ImGuiContext*, ImGuiContextHook*) { StartUiBuildTimer(ClockNow()); }

void StopBeforeRender(ImGuiContext*, ImGuiContextHook*) { StopUiBuildTimer(ClockNow()); }

}  // namespace

void InstallUiFrameTimer(double (*clock)()) {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr) return;
    BuildTimes().clock = clock;
    ImGuiContextHook start;
    start.Type = ImGuiContextHookType_NewFramePost;
    start.Callback = StartOnNewFrame;
    // ImGui copies the hook into its context, so a local one will do.
    ImGui::AddContextHook(context, &start);
    ImGuiContextHook stop;
    stop.Type = ImGuiContextHookType_RenderPre;
    stop.Callback = StopBeforeRender;
    ImGui::AddContextHook(context, &stop);
}

// A frame that begins before the last one was rendered restarts the measure, and the dropped frame
// is not filed.
void StartUiBuildTimer(double now) {
    BuildTimes().started = now;
    BuildTimes().running = true;
}

void StopUiBuildTimer(double now) {
    UiBuildTimes& t = BuildTimes();
    if (!t.running) return;
    t.running = false;
    // From seconds to milliseconds: a start at 2.000 and a stop at 2.008 file 8.
    t.last_ms = std::max((now - t.started) * 1000.0, 0.0);
    t.total_ms += t.last_ms;
    t.recent[t.count % t.recent.size()] = t.last_ms;
    ++t.count;
}

double LastUiBuildMs() { return BuildTimes().last_ms; }

double MaxUiBuildMs() {
    const UiBuildTimes& t = BuildTimes();
    // Slots not yet written hold 0, so the maximum is right before the ring is full and is 0
    // before any frame.
    return *std::max_element(t.recent.begin(), t.recent.end());
}

double UiTimeTotal() { return BuildTimes().total_ms; }

uint64_t UiTimeCount() { return BuildTimes().count; }

std::vector<double> RecentUiBuildMs() { return OldestFirst(BuildTimes().recent, BuildTimes().count); }

void RecordFrameTurnMs(double busy_ms) {
    TurnTimes& t = BusyTurns();
    t.recent[t.count % t.recent.size()] = std::max(busy_ms, 0.0);
    ++t.count;
}

double InterfaceDrawingFrameRate() {
    const TurnTimes& t = BusyTurns();
    // Takes the newest 60 of the ring's 240, or fewer early on. A mean of 4 ms gives a rate of
    // 250; the floor of 0.01 ms below caps the rate at 100000.
    const uint64_t kept = std::min<uint64_t>(t.count, 60);
    double sum = 0.0;
    for (uint64_t i = t.count - kept; i < t.count; ++i) sum += t.recent[i % t.recent.size()];
    if (kept == 0) return 0.0;
    // A turn too quick for the clock would give no rate at all.
    return 1000.0 / std::max(sum / static_cast<double>(kept), 0.01);
}

nlohmann::json InterfaceBuildTimesJson() {
    return {{"count", UiTimeCount()},
            {"last", LastUiBuildMs()},
            {"recent", RecentUiBuildMs()},
            {"recent_max", MaxUiBuildMs()},
            {"total", UiTimeTotal()},
            {"turn_count", BusyTurns().count},
            {"turn_recent", OldestFirst(BusyTurns().recent, BusyTurns().count)}};
}

const std::string& InterfaceBuildTimesText() {
    // Every figure of the object moves only when one of the two counts does.
    static KeptJsonText<std::pair<uint64_t, uint64_t>> kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    // The pair of counts is the key: a figure added to the object that can change without either
    // count moving would be served stale.
    return kept.For({UiTimeCount(), BusyTurns().count}, [] { return JsonText(InterfaceBuildTimesJson()); });
}
