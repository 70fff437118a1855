#include "app/viewport/pixel_probe.h"

#include <algorithm>
#include <numeric>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <nlohmann/json.hpp>

#include "app/viewport/original_frame_rule.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/displayed_frames_state.h"
#include "app/shared_state/main_loop_state.h"
#include "platform/main_thread.h"
#include "viewer/presentation_mode.h"
#include "app/viewport/viewport_pointer.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "media/cache/memory_budget.h"
#include "media/decode/proxies/clip_measure.h"
#include "media/decode/decode_scratch_depth.h"
#include "media/decode/decode_workers/original_frame_reads.h"
#include "media/gpu/read_frame_pixel.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/timecode/timecode_texts.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/viewport/pixel_probe_text.h"
#include "viewer/viewer_draw_state.h"

namespace {

constexpr int32_t kColourPickerTool = 6;  // has its own readout beside the pointer

struct ProbeState {
    std::string key;  // the frame on screen: path, layer and frame
    double hover_start = -1.0;
    std::atomic<bool> active{false};
    std::string request_clip;   // the clip of the requested frame (a sequence's frames have files of their own)
    double original_at = -1.0;  // when the probe first read the original
    int32_t original_state = kOriginalIdle;
    std::string refused_key;  // the frame whose original would pass the RAM limit
    // The last read that succeeded, for "status".
    std::atomic<float> red{0.0f}, green{0.0f}, blue{0.0f}, scale{1.0f};
    std::atomic<bool> read_once{false};
    std::string text;  // the readout as drawn this frame ("" none)
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
};

ProbeState& Probe() {
    static ProbeState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

struct ShownClip {
    std::string path;  // the file that holds the frame
    bool movie = true;
    int32_t frame = -1;
    int32_t layer = 0;
};

ShownClip ShownClipOf(const MainLoopState& state, const ClipFacts& facts) {
    ShownClip clip;
    clip.frame = state.shown_frame_a;
    clip.layer = facts.layer_a;
    clip.path = facts.key_path_a;
    const SharedFileList files = TrackClipFiles(0).Get();
    if (files && !files->empty()) {
        clip.movie = false;
        if (clip.frame >= 0 && clip.frame < static_cast<int32_t>(files->size()))
            clip.path = (*files)[static_cast<size_t>(clip.frame)];
    }
    return clip;
}

std::string KeyOf(const ShownClip& clip) {
    return clip.path + "|" + std::to_string(clip.layer) + "|" + std::to_string(clip.frame);
}

OriginalFrameKey OriginalKeyOf(const ShownClip& clip) { return {clip.path, clip.frame, clip.layer}; }

// A reduced picture's values are not the file's: the worker reads the
// frame at full size once the probe is active on it.
void AskForOriginal(ProbeState& probe, const ShownClip& clip, float shown_scale, const FrameDataPtr& shown,
                    double now) {
    if (shown_scale >= 0.999999f || clip.path.empty() || clip.frame < 0) return;
    probe.original_at = -1.0;
    OriginalFrameJob job;
    job.path = clip.path;
    job.isMovie = clip.movie;
    job.frame = clip.frame;
    job.layer = clip.layer;
    job.bitDepth = DecodeBitDepth(clip.path);
    job.withAlpha = shown && shown->has_alpha;
    // The original is held beside the frame cache: it counts against the same
    // RAM limit, and a read that would pass it is not made.
    const float reduced = shown && shown->scale > 0.0f ? shown->scale : std::max(shown_scale, 0.01f);
    const int64_t bytes =
        shown ? OriginalFrameBytesEstimate(job, static_cast<int32_t>(std::lround(shown->width / reduced)),
                                           static_cast<int32_t>(std::lround(shown->height / reduced)))
              : 0;
    const MemoryAccounts accounts = ReadMemoryAccounts();
    const uint64_t ceiling = MemoryCeiling();
    if (!OriginalFrameFitsBudget(bytes, ceiling, accounts, PressureCap())) {
        probe.refused_key = probe.key;
        const uint64_t held = std::accumulate(accounts.posts.begin(), accounts.posts.end(), uint64_t{0});
        WriteInfoLog("[OriginalFrame] not reading the original of frame " + std::to_string(clip.frame) + " of " +
                     clip.path + ": its " + std::to_string(bytes >> 20) + " MB would pass the RAM limit (" +
                     std::to_string(held >> 20) + " MB held of " + std::to_string(ceiling >> 20) + " MB)");
        return;
    }
    probe.refused_key.clear();
    job.sequence = RegisterOriginalFrameRequest(clip.path, clip.frame, clip.layer, now);
    if (job.sequence == 0) return;  // this frame failed before
    WriteInfoLog("[OriginalFrame] reading the original of frame " + std::to_string(clip.frame) + " of " + clip.path +
                 " (shown at " + ScaleFractionLabel(shown_scale) + ")");
    SubmitOriginalFrameJob(job);
}

// The picture to read: the original once it is shown for this frame.
FrameDataPtr ProbeFrame(ProbeState& probe, const DisplayedFramesState& shown, const ShownClip& clip, double now) {
    const OriginalFrameState record = ReadOriginalFrameState();
    const bool this_frame = record.request_key == OriginalKeyOf(clip);
    probe.original_state = this_frame ? record.state : kOriginalIdle;
    if (!this_frame || record.state != kOriginalShown || !record.original) return shown.choice.picture_a;
    if (probe.active && probe.original_at < 0.0) probe.original_at = now;
    return record.original;
}

bool HoverIndicatorsAllowed(bool divider_has_pointer) {
    const ImGuiIO& io = ImGui::GetIO();
    for (int button = 0; button < 3; ++button)
        if (io.MouseDown[button] && io.MouseDownDuration[button] >= 2.0f) return false;
    return !divider_has_pointer && !PresentationModeOn();
}

// The windows the interface shows in front of the viewport (the paint bar,
// What's New, a menu): the readout is drawn with the viewport and would
// lie under them. Seen while the viewport is drawn, so a window drawn later
// in the frame is where it was in the last one.
std::vector<ScreenRect> WindowsOverViewport() {
    std::vector<ScreenRect> covers;
    ImGuiContext& context = *ImGui::GetCurrentContext();
    const ImGuiWindow* viewport = ImGui::GetCurrentWindow()->RootWindow;
    bool in_front = false;
    for (const ImGuiWindow* window : context.Windows) {
        if (window == viewport) in_front = true;
        if (!in_front || window == viewport || window->RootWindow != window || window->Hidden) continue;
        if (!(window->Active || window->WasActive) || (window->Flags & ImGuiWindowFlags_Tooltip) != 0) continue;
        covers.push_back(
            {window->Pos.x, window->Pos.y, window->Pos.x + window->Size.x, window->Pos.y + window->Size.y});
    }
    return covers;
}

// The part of the picture the viewport shows.
ScreenRect VisiblePicture(const PictureRect& picture) {
    const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    return {std::max(picture.x, at.x), std::max(picture.y, at.y), std::min(picture.x + picture.width, at.x + size.x),
            std::min(picture.y + picture.height, at.y + size.y)};
}

void DrawReadout(ProbeState& probe, const PictureRect& picture, const float rgb[3]) {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const ImVec2 size = ImGui::CalcTextSize(probe.text.c_str());
    const bool light = ProbeOnLight(rgb);
    const ScreenRect box = PlaceProbeReadout(mouse.x, mouse.y, size.x + 8.0f, size.y + 8.0f, VisiblePicture(picture),
                                             WindowsOverViewport());
    probe.x0 = box.x0;
    probe.y0 = box.y0;
    probe.x1 = box.x1;
    probe.y1 = box.y1;
    if (box.IsEmpty()) return;
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(ImVec2(probe.x0, probe.y0), ImVec2(probe.x1, probe.y1),
                        ThemeColor(light ? kThemeText : kThemeDeepestBackground, 255), 4.0f);
    list->AddText(ImVec2(probe.x0 + 4.0f, probe.y0 + 4.0f),
                  ThemeColor(light ? kThemeDeepestBackground : kThemeText, 255), probe.text.c_str());
}

void ReadAndDraw(ProbeState& probe, const PictureRect& p, const FrameDataPtr& frame, double now) {
    if (!frame || p.width <= 0.0f || p.height <= 0.0f) return;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    float u = (mouse.x - p.x) / p.width, v = (mouse.y - p.y) / p.height;
    const ViewerDrawState& draw = MainViewerDrawState();
    if (draw.flip_horizontal) u = 1.0f - u;
    if (draw.flip_vertical) v = 1.0f - v;
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    if (!ReadFramePixel(frame, u, v, rgb, PixelReadMode::kScopesProbe)) return;
    const float scale = frame->scale > 0.0f ? frame->scale : 1.0f;
    probe.red = rgb[0];
    probe.green = rgb[1];
    probe.blue = rgb[2];
    probe.scale = scale;
    probe.read_once = true;
    // The values follow the pointer over the picture and go 3 s after it last
    // moved (or the original came in): a pointer left on the picture leaves
    // the picture clear, whatever the window's size.
    const double until = ProbeShownUntil(LastMouseMoveAt(), probe.original_at);
    if (now >= until) return;
    RequestRedrawAt(until);
    probe.text = ProbeText(rgb, scale);
    DrawReadout(probe, p, rgb);
}

// The original is asked for while the picture is still, reduced by the
// automatic policy and the playhead's own frame, and the probe rests on it.
// Dropped, it goes at once: it is held outside the frame cache.
void UpdateOriginalFrame(ProbeState& probe, const MainLoopState& state, const ClipFacts& clip_facts,
                         const DisplayedFramesState& shown, const ShownClip& clip, double now) {
    const OriginalFrameKey on_screen = OriginalKeyOf(clip);
    ForgetOriginalFrameFailure(on_screen);
    const OriginalFrameState record = ReadOriginalFrameState();
    OriginalFrameFacts facts;
    facts.playing = state.playing;
    facts.comparing = state.ab_compare_on;
    float measured = 1.0f;
    facts.smart_policy = MeasuredProxyScaleIfAuto(clip_facts.key_path_a, measured);
    facts.stale = shown.choice.held_a || state.shown_frame_a != state.current_frame;
    facts.has_path = !clip.path.empty();
    facts.frame = clip.frame;
    facts.scale = shown.shown_scale_a > 0.0f ? shown.shown_scale_a : measured;
    facts.probe_reading = probe.active;
    facts.not_readable = record.failed_key == on_screen || probe.refused_key == probe.key;
    facts.request_open = record.state != kOriginalIdle;
    facts.request_is_this_frame = record.request_key == on_screen;
    facts.request_same_clip = probe.request_clip == clip_facts.key_path_a;
    const OriginalFrameDecision decision = DecideOriginalFrame(facts);
    if (decision.step == OriginalFrameStep::kCancel && facts.request_open) {
        CancelOriginalFrame(decision.stop_worker);
        probe.original_at = -1.0;
    }
    if (decision.step == OriginalFrameStep::kRequest) {
        CancelOriginalFrame(false);
        AskForOriginal(probe, clip, facts.scale, shown.choice.picture_a, now);
        probe.request_clip = clip_facts.key_path_a;
    }
    const int64_t ms = MarkOriginalFrameShown(now);
    if (ms != -2)
        WriteInfoLog("[OriginalFrame] the pipette reads the original, " + std::to_string(ms) + " ms after the request");
}

}  // namespace

void RunPixelProbe(const MainLoopState& state, const ClipFacts& facts, const DisplayedFramesState& shown,
                   bool picture_hovered, bool divider_has_pointer) {
    NoteMouseMove();
    ProbeState& probe = Probe();
    probe.text.clear();
    probe.x0 = probe.y0 = probe.x1 = probe.y1 = 0.0f;
    const double now = glfwGetTime();
    const ShownClip clip = ShownClipOf(state, facts);
    const std::string key = KeyOf(clip);
    if (key != probe.key) {
        probe.key = key;
        probe.hover_start = -1.0;
    }
    const bool allowed = HoverIndicatorsAllowed(divider_has_pointer) && state.paint_tool != kColourPickerTool;
    const bool hovered = picture_hovered && allowed && !ImGui::IsMouseDragging(ImGuiMouseButton_Middle);
    const bool resting = hovered && !state.playing && facts.playable_count > 0;
    if (!resting) probe.hover_start = -1.0;
    else if (probe.hover_start < 0.0)
        probe.hover_start = now;
    probe.active = resting && now - probe.hover_start >= 1.0;
    if (resting && !probe.active) RequestRedrawAt(probe.hover_start + 1.0);
    UpdateOriginalFrame(probe, state, facts, shown, clip, now);
    const FrameDataPtr frame = ProbeFrame(probe, shown, clip, now);
    if (hovered) ReadAndDraw(probe, state.picture_rect, frame, now);
}

int32_t PixelProbeOriginalState() { return Probe().original_state; }

bool PixelProbeOriginalRefused() {
    const ProbeState& probe = Probe();
    return probe.active && !probe.refused_key.empty() && probe.refused_key == probe.key;
}

PixelProbeReading LastPixelProbeReading() {
    const ProbeState& probe = Probe();
    return {probe.read_once.load(), probe.scale.load(), {probe.red.load(), probe.green.load(), probe.blue.load()}};
}

nlohmann::json PixelProbeJson() {
    const ProbeState& probe = Probe();
    nlohmann::json out = {{"active", probe.active.load()},
                          {"text", probe.text},
                          {"shown", !probe.text.empty() && probe.x1 > probe.x0},
                          {"original", OriginalFrameStateName(probe.original_state)},
                          {"original_refused", PixelProbeOriginalRefused()},
                          {"original_held", CurrentOriginalFrame().frame != nullptr},
                          {"original_cancellations", OriginalFrameCounters().cancellations},
                          {"rect", {probe.x0, probe.y0, probe.x1, probe.y1}}};
    if (probe.read_once)
        out["last"] = {{"r", probe.red.load()},
                       {"g", probe.green.load()},
                       {"b", probe.blue.load()},
                       {"scale", probe.scale.load()}};
    return out;
}
