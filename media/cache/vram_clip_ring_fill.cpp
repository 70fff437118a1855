// Offering decoded frames to the ring: which frames it may hold within the
// budget, and the refusal logged once per clip when its loop cannot be held.
#include <algorithm>
#include <cmath>

#include "media/cache/ram_cache.h"
#include "media/cache/vram_clip_ring.h"
#include "media/cache/vram_room_gate.h"

namespace {

bool OffersAPicture(const FrameData& frame, const std::string& clip) {
    // Only layer 0 of the clip asked for is accepted; other layers of the same path are turned
    // away.
    return IsUsableFrame(frame) && frame.id.path == clip && frame.id.layer == 0;
}

// Without a gate there is taken to be room.
bool GateHasNoRoom(const VramRingEnvironment& env) { return env.gate && env.gate->no_room(); }

bool SameShape(const VramTexture& held, const FrameData& frame) {
    // The scale is not compared here, only what describes the pixels themselves.
    return held.width == frame.width && held.height == frame.height && held.gl_type == frame.gl_type &&
           held.kind == frame.kind;
}

}  // namespace

void VramClipRing::LogRefusal(const std::string& clip, int32_t loop_frames, uint64_t frame_bytes,
                              const VramRingEnvironment& env) {
    // Only the last refused clip is remembered, so refusing A, then B, then A again logs three
    // lines. The shift by 20 rounds down: 8294400 bytes are logged as 7 MB.
    if (refused_clip_ == clip) return;
    refused_clip_ = clip;
    if (!env.log) return;
    env.log("[VRAM] ring refused for the clip on screen: a loop of " + std::to_string(loop_frames) + " frames of " +
            std::to_string(frame_bytes >> 20) + " MB does not fit in " + std::to_string(env.budget >> 20) + " MB" +
            (env.shares_system_memory ? " (shared memory: no ring)" : " (playing: the viewer uploads)"));
}

void VramClipRing::Fill(const FrameDataPtr& frame, const std::string& clip, int32_t on_screen, int32_t loop_length,
                        const VramRingEnvironment& env) {
    if (!frame || !OffersAPicture(*frame, clip) || !env.upload) return;
    const float kept_scale = env.scale_of ? env.scale_of(clip) : 0.0f;
    // Checked before the switch below, so a frame at the wrong scale does not park the active
    // clip.
    if (kept_scale > 0.0f && std::fabs(frame->scale - kept_scale) > 0.01f) return;
    if (clip != clip_) SwitchToClip(clip, env);
    const int32_t number = frame->id.frame;
    // Looked up after the switch, which replaces the contents of textures_.
    auto held = textures_.find(number);
    if (held != textures_.end() && SameShape(held->second, *frame)) return;

    const uint64_t bytes = env.texture_bytes ? env.texture_bytes(*frame) : 0;
    if (bytes == 0 || env.budget < bytes) return;
    // The held bytes are estimated as the entry count times this frame's size.
    const uint64_t allowed = EffectiveBudget(env.budget, bytes, loop_length, env.shares_system_memory, env.playing,
                                             GateHasNoRoom(env), bytes * textures_.size());
    no_ring_shared_ = allowed == 0 && env.shares_system_memory;
    // Any allowance between zero and the full budget limits the ring, which also shortens the
    // reach of TopUpFromRam.
    limited_ = !no_ring_shared_ && allowed > 0 && allowed < env.budget;
    if (allowed < bytes) {
        if (allowed == 0) {
            // A zero allowance empties the active ring, while parked textures stay.
            DeleteActive(env);
            LogRefusal(clip, loop_length, bytes, env);
        }
        return;
    }
    // While playing, a RAM cache short of room keeps what the ring would take.
    if (env.playing && env.gate && env.gate->no_room_computed()) return;
    // Four frames on each side plus the one on screen make the nine of kStoppedRingFrames.
    if (limited_ && RingDistance(number, on_screen, loop_length) > kLimitedRingReach) return;
    // A held texture of another shape goes before room is made, so its bytes are free again and
    // the assignment below does not overwrite a live texture id.
    if (held != textures_.end()) DeleteEntry(held, env);
    if (!MakeRoom(bytes, on_screen, loop_length, allowed, env)) return;

    const VramUpload made = env.upload(*frame);
    if (made.texture == 0) {
        if (made.out_of_memory) ++failed_uploads_;
        return;
    }
    textures_[number] = {made.texture, frame->scale, bytes, frame->width, frame->height, frame->gl_type, frame->kind};
    vram_bytes_ += bytes;
    ++fill_count;
    // With an unknown loop length (0) the ring never counts as filled.
    filled = loop_length > 0 && textures_.size() >= static_cast<size_t>(loop_length);
    // Only uploads made while stopped spend the gate's room.
    if (!env.playing && env.gate) env.gate->CountUpload();
}

bool VramClipRing::TopUpWithinGate(uint64_t frame_bytes, int32_t loop_length, const VramRingEnvironment& env) const {
    if (!GateHasNoRoom(env)) return true;
    const uint64_t entries = textures_.size();
    const bool loop_fits = loop_length <= 0 || env.budget / frame_bytes >= static_cast<uint64_t>(loop_length);
    const uint64_t few = env.shares_system_memory ? 0 : kStoppedRingFrames * frame_bytes;
    const uint64_t allowed = std::min(env.budget, std::max(few, loop_fits ? frame_bytes * entries : 0));
    // With 12 frames held of a loop that fits, 12 are allowed and 13 needed, so the answer is no;
    // with 5 held, nine are allowed and the sixth may go in. On shared memory a closed gate stops
    // every top-up. The caller makes sure frame_bytes is not 0, as it is a divisor.
    return allowed >= frame_bytes * (entries + 1);
}

bool VramClipRing::TopUpFromRam(const RAMCache& cache, const std::string& clip, int32_t on_screen, int32_t loop_length,
                                float scale, const VramRingEnvironment& env) {
    // A moved playhead or another clip restarts the probing next to the frame on screen.
    if (clip != cursor_clip_ || on_screen != cursor_frame_) {
        cursor_clip_ = clip;
        cursor_frame_ = on_screen;
        cursor_step_ = 1;
    }
    if (loop_length <= 1 || clip.empty() || (no_ring_shared_ && clip == clip_)) return false;
    int32_t reach = loop_length / 2 + 1;
    if (limited_ && clip == clip_) reach = std::min(reach, kLimitedRingReach);
    const float kept_scale = env.scale_of ? env.scale_of(clip) : 0.0f;
    int32_t probes = 0;
    // Each step probes two frames, so one call covers at most 32 steps; the member cursor lets the
    // next call go on from there.
    for (; cursor_step_ <= reach && probes < kTopUpProbes; ++cursor_step_) {
        for (const int32_t direction : {1, -1}) {
            ++probes;
            // The remainder of a negative number is negative in C++, hence the added length: in a
            // loop of 10, three back from frame 1 gives -2, then 8.
            const int32_t frame = (loop_length + (on_screen + cursor_step_ * direction) % loop_length) % loop_length;
            if (TextureOf(clip, frame) != 0) continue;
            const FrameID key(clip, frame);
            if (!cache.HasFrameAtScale(key, scale)) continue;
            const FrameDataPtr picture = cache.Get(key);
            if (!picture || !IsUsableFrame(*picture)) continue;
            if (kept_scale > 0.0f && std::fabs(picture->scale - kept_scale) > 0.01f) continue;
            const uint64_t bytes = env.texture_bytes ? env.texture_bytes(*picture) : 0;
            // Only budget that is already free is used, so a top-up does not push out parked
            // textures.
            if (bytes > 0 && env.budget >= vram_bytes_ + bytes && TopUpWithinGate(bytes, loop_length, env))
                Fill(picture, clip, on_screen, loop_length, env);
            // Returning here skips the cursor's increment, so the next call probes this step again
            // and reaches the other direction too.
            return true;
        }
    }
    return false;
}
