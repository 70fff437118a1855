/*
 * Judges at most every 0.1 seconds whether the clip on screen decodes too slowly, and sets its
 * proxy-scale limit from the result. The update gathers decode timings, skipped frames and the RAM
 * fit, steps the clip's kept state through the tier rules, applies the limit they leave and
 * publishes a status. The clip states sit in a map for the main thread; the status has its own
 * mutex, and readers get a copy of it.
 */
#include "app/preload/slow_decode_tick.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <chrono>
#include <map>
#include <mutex>
#include <unordered_set>

#include "app/preload/slow_decode_tiers.h"
#include "foundation/debug_log.h"
#include "foundation/fnv1a.h"
#include "foundation/toasts.h"
#include "media/cache/proxy_fit.h"
#include "media/cache/ram_fit_state.h"
#include "media/decode/proxies/clip_measure.h"
#include "media/decode/proxies/clip_measure_tables.h"
#include "media/decode/proxies/clip_proxy_scale_limit.h"
#include "media/decode/clip_records/decode_records_timing.h"
#include "media/readers/image_sequence.h"
#include "model/frame_id.h"
#include "platform/main_thread.h"
#include "playback/transport/playback_health.h"
#include "settings/interface_state_level.h"
#include "settings/preference_store.h"
#include "ui/theme_colour_lookup.h"

namespace {

constexpr double kEveryS = 0.1;
constexpr double kTimingWindowS = 5.0;
constexpr int32_t kTimingLeastFrames = 4;
constexpr double kWarnAfterS = 2.0;
constexpr int kNoticeThemeColour = 59;

struct Evaluation {
    double last = -1.0;
    std::string judged_key;
    std::map<std::string, SlowDecodeClipState> clips;
};

Evaluation& SlowEval() {
    static Evaluation evaluation;
    DOVRANE_MAIN_THREAD_STATIC(evaluation);
    return evaluation;
}

struct SlowStatusSlot {
    std::mutex mutex;
    SlowDecodeStatus status;
};

// Allocated once and not freed, so the mutex and the status still exist for a reader that runs
// during static destruction.
SlowStatusSlot& SlowStatus() {
    static auto* const published = new SlowStatusSlot();
    DOVRANE_MAIN_THREAD_STATIC(published);
    return *published;
}

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Timing {
    bool valid = false;
    float scale = 1.0f;
    double ms = 0.0;
};

Timing TimingOf(const std::string& path, double now) {
    if (path.empty()) return {};
    DecodeTimingLog& log = DecodeTimings();
    std::lock_guard lock(log.mutex);
    // The log is keyed by the hash of the path as FrameID holds it, so the path goes through
    // FrameID first instead of being hashed as given.
    const DecodeSpeed speed = DecodeSpeedOf(log, Fnv1a64(FrameID(path).path), now, kTimingWindowS, kTimingLeastFrames);
    const bool valid = speed.enough_samples && speed.age_seconds <= kTimingWindowS;
    return {valid, speed.scale, speed.wall_ms_per_frame};
}

// Hashes what changes the decoding speed besides the clip itself: hardware decode, compare and,
// while comparing, track B's clip. Hardware decode without compare hashes the text "10". When the
// number changes, the tier rules drop what they learnt about the clip.
uint64_t SetupIdentity(const SlowDecodeTickInputs& in) {
    std::string text = in.hardware_decode ? "1" : "0";
    text += in.compare ? "1" : "0";
    if (in.compare) text += in.track_b_key;
    return Fnv1a64(text);
}

bool ScreenRowFitsInRam(int32_t row) {
    bool fits = false;
    ReadRamFitWith([&](const RamFitPublished& fit) {
        // The answer stays false for no row (-1), a row beyond those fitted, one not measured and
        // one that is streamed, so such a clip is still judged even when the playlist as a whole
        // fits.
        if (row < 0 || static_cast<uint64_t>(row) >= fit.rows_fitted) return;
        const auto i = static_cast<size_t>(row);
        if (i >= fit.plan.measured.size() || !fit.plan.measured[i] || fit.plan.streamed[i]) return;
        fits = fit.plan.verdict == kRamFitFits || fit.plan.verdict == kRamFitFitsAsMeasured;
    });
    return fits;
}

void Notify(const std::string& text) {
    const ImVec4 c = ImGui::ColorConvertU32ToFloat4(ThemeColorWithAlpha(kNoticeThemeColour, 1.0f));
    PushToast(text, ToastColour{c.x, c.y, c.z, c.w});
}

// Only the clip judged last keeps its state.
void PruneSlowDecodeTable(Evaluation& eval) {
    std::erase_if(eval.clips, [&](const auto& entry) { return entry.first != eval.judged_key; });
}

// States and limits of clips that are neither rows nor on track B go.
void PruneSlowDecodeClips(Evaluation& eval, const std::string& track_b_key) {
    std::unordered_set<std::string> live;
    for (const std::string& path : ReadRamFit().paths) live.insert(ClipPathKey(path));
    if (!track_b_key.empty()) live.insert(ClipPathKey(track_b_key));
    for (auto it = eval.clips.begin(); it != eval.clips.end();) {
        if (it->first == eval.judged_key || live.count(it->first) != 0) {
            ++it;
            continue;
        }
        // The limit is lifted before the state is erased, because afterwards nothing here would
        // still know the clip to lift it for.
        SetClipProxyScaleLimit(it->first, 1.0f);
        it = eval.clips.erase(it);
    }
}

// Notifies once the clip has been too slow and skipping for 2 seconds with no tier left to lower.
// An evaluation where that does not hold restarts the wait, but the warned mark stays until the
// state is reset or dropped.
void WarnOnce(SlowDecodeClipState& state, const SlowDecodeStatus& status, float fit_scale, double now) {
    // 0.126 lies just above the lowest tier of 0.125, so a clip at 1/8 counts as not lowerable
    // despite rounding, while one at 0.25 still can go down.
    const bool can_lower = status.managed && !state.no_gain && std::min(state.limit, fit_scale) > 0.126f;
    if (!(status.too_slow_while_skipping && !can_lower)) {
        state.warning_since = -1.0;
        return;
    }
    if (state.warning_since < 0.0) state.warning_since = now;
    if (state.warned || now - state.warning_since < kWarnAfterS) return;
    state.warned = true;
    Notify(DecodeTooSlowText(status.ms_per_frame, status.fps));
}

}  // namespace

void UpdateSlowDecode(const SlowDecodeTickInputs& in) {
    Evaluation& eval = SlowEval();
    const double now = SteadySeconds();
    // The last time is -1 before the first evaluation, which therefore runs at once.
    if (eval.last >= 0.0 && now - eval.last < kEveryS) return;
    eval.last = now;

    SlowDecodeStatus status;
    status.fps = in.fps;
    const Timing a = TimingOf(in.screen_path, now);
    const Timing b = in.compare ? TimingOf(in.track_b_key, now) : Timing{};
    // While comparing, the slower track gives the published verdict: with A at 20 ms and B at 45
    // ms, B is judged, and at 30 fps its 45 ms exceed the 33.3 ms of a frame. The tier step
    // further down is fed with A's timing alone.
    const Timing judged = b.valid && (!a.valid || b.ms > a.ms) ? b : a;
    status.too_slow = judged.valid && in.fps > 0.0 && judged.ms > 1000.0 / in.fps;
    status.ms_per_frame = judged.ms;
    status.frames_skipped = in.playing && EventRatePerSecond(ThePlaybackHealth().missed, glfwGetTime()) > 0.0;
    status.too_slow_while_skipping = status.too_slow && status.frames_skipped && in.playing;

    const std::string key = in.screen_path.empty() ? std::string() : ClipPathKey(in.screen_path);
    float fit_scale = 0.0f;
    const bool has_fit = MeasuredProxyScaleIfAuto(in.screen_path, fit_scale);
    status.managed = has_fit && Preferences().slow_decode_tier == 0;
    status.effective_scale = has_fit ? fit_scale : PlaybackProxyScale().load();
    if (key != eval.judged_key) {
        eval.judged_key = key;
        if (!key.empty()) {
            SlowDecodeClipState& state = eval.clips[key];
            // Stretches begun when the clip was last on screen must not count towards the new one.
            // Its limit and its history of steps are kept.
            state.slow_since = state.fast_since = state.warning_since = -1.0;
        }
        PruneSlowDecodeClips(eval, in.track_b_key);
    }
    status.clip_key = key;
    {
        // The last event and notice outlive the evaluation that made them, so they are carried
        // into the status that will replace the old one. The lock is released again before the
        // tiers are stepped.
        std::lock_guard lock(SlowStatus().mutex);
        status.last_event = SlowStatus().status.last_event;
        status.last_event_at = SlowStatus().status.last_event_at;
        status.last_notice = SlowStatus().status.last_notice;
    }
    if (!key.empty()) {
        SlowDecodeClipState& state = eval.clips[key];
        SlowDecodeInputs step;
        step.now = now;
        step.playing = in.playing;
        step.managed = status.managed;
        // Without a measured fit the clip is unmanaged, and the 1 given here makes a release
        // report the full scale as the one returned to.
        step.fit_scale = has_fit ? fit_scale : 1.0f;
        step.fps = in.fps;
        step.timing_valid = a.valid;
        step.timing_scale = a.scale;
        step.ms_per_frame = a.ms;
        step.frames_skipped = status.frames_skipped;
        step.setup_identity = SetupIdentity(in);
        step.fits = ScreenRowFitsInRam(in.current_row);
        status.fits = step.fits;
        const SlowDecodeEvent event = StepClipDecodeTier(state, step);
        // Written at each evaluation, not only on an event, so the limit table agrees with the
        // state again after it has been cleared.
        SetClipProxyScaleLimit(key, state.limit);
        status.limit = state.limit;
        if (event.kind != kSlowDecodeNone) {
            status.last_event = event.kind;
            status.last_event_at = now;
            WriteWarningLog(SlowDecodeLogLine(event, in.fps));
            status.last_notice = SlowDecodeNoticeText(event, in.fps);
            if (!status.last_notice.empty()) Notify(status.last_notice);
        }
        // Runs after the step, so that it sees the limit and the no-gain mark as the step left
        // them.
        WarnOnce(state, status, step.fit_scale, now);
    }
    std::lock_guard lock(SlowStatus().mutex);
    SlowStatus().status = status;
}

void SetSlowDecodeTier(bool off) {
    const int32_t setting = off ? 1 : 0;
    // Setting the value already held leaves the limits alone and logs nothing.
    if (Preferences().slow_decode_tier == setting) return;
    Preferences().slow_decode_tier = setting;
    ForgetClipProxyLimits();
    WriteInfoLog(std::string("[SlowDecode] setting: ") + (off ? "off" : "auto"));
}

bool IsSlowDecodeOff() { return Preferences().slow_decode_tier != 0; }

void ForgetClipProxyLimits() {
    ClearClipProxyScaleLimits();
    // The clip judged last keeps its state. After the setting is turned off, its next evaluation
    // thus still finds the lowered limit and can report the release.
    PruneSlowDecodeTable(SlowEval());
}

SlowDecodeStatus PublishedSlowDecodeStatus() {
    std::lock_guard lock(SlowStatus().mutex);
    return SlowStatus().status;
}

bool SlowDecodeTierLowered() {
    const SlowDecodeStatus status = PublishedSlowDecodeStatus();
    // The limit counts only when it is what holds the clip down. A limit of 0.5 on a clip fitted
    // at 0.25 lowers nothing; 0.25 on one fitted at 0.5 does. The 0.001 absorbs rounding.
    return status.managed && status.limit < 1.0f && status.limit + 0.001f < status.effective_scale;
}

float SlowTierScaleOf(const std::string& path) {
    if (path.empty()) return 1.0f;
    const Evaluation& eval = SlowEval();
    const auto found = eval.clips.find(ClipPathKey(path));
    return found == eval.clips.end() ? 1.0f : TooSlowScaleOf(found->second);
}
