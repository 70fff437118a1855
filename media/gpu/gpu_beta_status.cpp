/*
 * Describes four GPU decode switches, each as a sentence for people and as JSON, and carries out
 * the commands that set them. The sentences test the switch first, then the engine's state, then
 * what track A shows; the JSON functions add counters and carry the same sentence as `summary`.
 * The state itself lives in shared engine objects and is read here through atomics, plain fields
 * and, for the film decoder, under its two mutexes. HandleGpuBetaCommand applies a change before
 * it builds the answer, so the status already reflects it.
 */
#include "media/gpu/gpu_beta_status.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "foundation/command_answer.h"
#include "foundation/debug_log.h"
#include "media/gpu/gpu_decode_engine.h"
#include "media/gpu/gpu_decode_preferences.h"
#include "media/gpu/gpu_prores.h"
#include "media/gpu/gpu_yuv_upload.h"
#include "media/gpu/kvbx_gpu_decoder.h"
#include "media/gpu/nvdec_capability_probe.h"
#include "settings/preference_store.h"

using nlohmann::json;

namespace {

constexpr const char* kMeasured = "still being measured on more graphics cards";

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char may hold.
std::string Capitals(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The engine's own status text wins; the converter's reason stands in only when that text is
// empty. It takes engine.mutex itself, so GpuVideoDecodeStatusJson calls it outside its own locked
// blocks.
std::string EngineReason() {
    gpu_decode::Engine& engine = gpu_decode::TheEngine();
    std::lock_guard lock(engine.mutex);
    if (engine.statusText.empty() && engine.converterUnavailable) return engine.converterReason;
    return engine.statusText;
}

// The film route of GPU video decode on a track, as the film's decoder
// recorded it; empty while the film recorded none.
std::pair<std::string, std::string> TrackGpuRoute(int32_t track) {
    // With the switch off the answer is "cpu" whether or not the track holds a film, as the path
    // is not looked up.
    if (!GpuDecode().gpu_video_decode.load()) return {"cpu", "the beta is off"};
    const auto& hook = TheGpuYuvUpload().hooks.clip_path_on_track;
    const std::string path = hook ? hook(track) : std::string();
    if (path.empty()) return {"", ""};
    const ClipGpuRoute route = ClipGpuRouteOf(path);
    return {route.route, route.reason};
}

// An empty route is written as "none", and the reason gets a key of its own only when there is
// one: "clip" is joined by "clip_reason".
void PutRoute(json& out, const char* key, const std::string& route, const std::string& reason) {
    out[key] = route.empty() ? "none" : route;
    if (!reason.empty()) out[std::string(key) + "_reason"] = reason;
}

const char* YuvRouteWord(int32_t code) { return code == 1 ? "planes" : code == 2 ? "cpu-rgb" : "none"; }

// The answer holds the switch's value and, under a key that differs by command, the full status.
json SwitchAnswer(const std::string& name, const char* status_key, bool value, json status) {
    return CommandOkObject(name, {{"value", value}, {status_key, std::move(status)}});
}

}  // namespace

// `why` explains only the default; a switch the user has set is reported as their choice, without
// it.
std::string OffStatusText(bool chosen, const std::string& why, const std::string& instead) {
    if (chosen) return "Off (your choice): " + instead;
    return "Off by default (" + why + "): " + instead;
}

std::string GpuVideoDecodeStatusText() {
    const GpuDecodeSwitches& switches = GpuDecode();
    if (!switches.gpu_video_decode.load())
        return OffStatusText(switches.gpu_video_decode_chosen, kMeasured, "the processor decodes movies.");
    const gpu_decode::Engine& engine = gpu_decode::TheEngine();
    switch (engine.state.load()) {
        case kGpuStateReady: {
            const std::string api = Capitals(GpuDecodeApiName(engine.kind));
            // The sentence speaks of track 0 alone; GpuVideoDecodeStatusJson reports track 1 as
            // well.
            const auto [route, reason] = TrackGpuRoute(0);
            if (route.empty()) return "On (" + api + "): ready; no movie on screen.";
            if (route == "cpu")
                return "On (" + api + "), but the processor decodes the movie on screen: " + reason + ".";
            return "On (" + api + "): the graphics card decodes the movie on screen.";
        }
        case kGpuStateUnavailable: return "Unavailable on this machine: " + EngineReason();
        case kGpuStateDisabled: return "Off until the next start: " + EngineReason();
        default: break;
    }
    // Reached while the engine is neither ready nor failed. A YUV upload path that is unavailable
    // is told here, so that the text does not stay at "Starting...".
    const GpuYuvUpload& upload = TheGpuYuvUpload();
    if (upload.state.load() == kGpuStateUnavailable) return "Unavailable: " + upload.reason;
    return "Starting...";
}

json GpuVideoDecodeStatusJson() {
    const GpuDecodeSwitches& switches = GpuDecode();
    gpu_decode::Engine& engine = gpu_decode::TheEngine();
    const bool on = switches.gpu_video_decode.load();
    // `state` reads "off" for a switched-off decoder unless the engine has failed, which is shown
    // even then. The comparison relies on the failure states being numbered from
    // kGpuStateUnavailable up.
    json out{{"enabled", on},
             {"setting", switches.gpu_video_decode_chosen ? "user" : "default"},
             {"on_by_default", false},
             {"summary", GpuVideoDecodeStatusText()},
             {"state", on || engine.state.load() >= kGpuStateUnavailable ? GpuStateWord(engine.state.load()) : "off"}};
    if (const std::string reason = EngineReason(); !reason.empty()) out["reason"] = reason;
    out["api"] = engine.kind == gpu_decode::kEngineNone ? "none" : GpuDecodeApiName(engine.kind);
    {
        // This lock and the one on vramMutex below are taken in turn, never nested, so no lock
        // order has to be kept here.
        std::lock_guard lock(engine.mutex);
        out["caps_probe"] = engine.capabilityProbe ? gpu_decode::DecoderDriverProbeName() : "not installed";
    }
    {
        // The video-memory figures are read under one lock so that they belong to the same moment;
        // the counters after it are separate atomics and may be slightly apart.
        std::lock_guard lock(engine.vramMutex);
        out["decoders_on_gpu"] = engine.openDecoders;
        out["vram_bytes"] = engine.vramBytesUsed;
        out["vram_room_bytes"] = engine.vramBudget;
        out["vram_room_source"] = gpu_decode::VramRoomSourceName(engine.vramRoomSource);
    }
    out["frames_gpu"] = engine.framesGpu.load();
    out["fallbacks"] = engine.totalFailures.load();
    out["refusals"] = engine.framesNotKept.load();
    const auto a = TrackGpuRoute(0);
    const auto b = TrackGpuRoute(1);
    PutRoute(out, "clip", a.first, a.second);
    PutRoute(out, "clip_b", b.first, b.second);
    return out;
}

std::string GpuYuvStatusText() {
    const GpuDecodeSwitches& switches = GpuDecode();
    if (!switches.gpu_yuv_upload.load())
        return OffStatusText(switches.gpu_yuv_upload_chosen, kMeasured, "the processor converts movie frames to RGB.");
    const GpuYuvUpload& upload = TheGpuYuvUpload();
    switch (upload.state.load()) {
        case kGpuStateReady: {
            // Code 1 means the card converts the planes and code 2 that the processor does, with a
            // reason; other codes are told as no movie.
            const ClipYuvRoute route = TrackGpuYuvStatus(0);
            if (route.code == 1) return "On: the graphics card converts the movie on screen to RGB.";
            if (route.code == 2) return "On, but the processor converts the movie on screen: " + route.reason + ".";
            return "On: ready; no movie on screen.";
        }
        case kGpuStateUnavailable: return "Unavailable on this graphics card: " + upload.reason;
        case kGpuStateDisabled: return "Off until the next start: " + upload.reason;
        default: return "Starting...";
    }
}

json GpuYuvStatusJson() {
    const GpuDecodeSwitches& switches = GpuDecode();
    const GpuYuvUpload& upload = TheGpuYuvUpload();
    json out{{"enabled", switches.gpu_yuv_upload.load()},
             {"setting", switches.gpu_yuv_upload_chosen ? "user" : "default"},
             {"on_by_default", false},
             {"summary", GpuYuvStatusText()},
             {"state", GpuStateWord(upload.state.load())}};
    if (!upload.reason.empty()) out["reason"] = upload.reason;
    out["converter_allocated"] = upload.converter != nullptr;
    out["frames_planes"] = upload.frames_planes.load();
    out["frames_gpu"] = upload.frames_gpu.load();
    out["fallbacks"] = upload.fallbacks.load();
    out["vram_bytes"] = upload.vram_bytes;
    out["staging_bytes"] = upload.staging_bytes;
    const ClipYuvRoute a = TrackGpuYuvStatus(0);
    const ClipYuvRoute b = TrackGpuYuvStatus(1);
    // Code 0 is passed as an empty route, which PutRoute writes as "none".
    PutRoute(out, "clip", a.code == 0 ? "" : YuvRouteWord(a.code), a.reason);
    PutRoute(out, "clip_b", b.code == 0 ? "" : YuvRouteWord(b.code), b.reason);
    return out;
}

// Switches .kvbx decode on the card. The choice is marked before the early return, so switching
// off what is already off still turns "Off by default" into "Off (your choice)".
void SetGpuKvbxDecode(bool on) {
    GpuDecodeSwitches& switches = GpuDecode();
    switches.kvor_gpu_decode_chosen = true;
    if (on == switches.kvor_gpu_decode.load()) return;
    switches.kvor_gpu_decode.store(on);
    KvorGpuDecoder& decoder = TheKvorGpuDecoder();
    // Cleared before the drop hook runs, so the decoder is no longer marked usable when the frames
    // go. Turning on leaves `usable` alone: the switch by itself does not make the decoder usable.
    if (!on) decoder.usable.store(0);
    WriteInfoLog(std::string("[KVOR GPU] GPU decode for KVOR (beta) turned ") + (on ? "on" : "off"));
    // Turned on, the frames are dropped once the card's decoder is built, so
    // that none is decoded again on the processor meanwhile.
    if (!on && decoder.hooks.drop_decoded_frames) decoder.hooks.drop_decoded_frames();
}

// Tells what decoded the picture on screen from the kind the hook reports. Negative values are no
// frame kinds: -2 is a movie, and the rest, like a hook that is not installed, give "none". These
// are tested before the switch, so an empty screen reads "none" even when the switch is off.
std::string KvbxClipDecodeKind() {
    const auto& kindOnScreen = TheKvorGpuDecoder().hooks.kind_on_screen;
    const int kind = kindOnScreen ? kindOnScreen() : -1;
    if (kind == -2) return "cpu";  // a movie on track A
    if (kind < 0) return "none";
    if (!GpuDecode().kvor_gpu_decode.load()) return "cpu";
    // The cast is sound only because negative kinds have returned by now; -1 would become
    // 4294967295.
    return static_cast<uint32_t>(kind) == kFrameKindGpuOwnFormat ? "gpu" : "cpu";
}

std::string GpuDecodeStatusText() {
    const GpuDecodeSwitches& switches = GpuDecode();
    if (!switches.kvor_gpu_decode.load())
        return OffStatusText(switches.kvor_gpu_decode_chosen, kMeasured, "the processor decodes .kvbx frames.");
    const KvorGpuDecoder& decoder = TheKvorGpuDecoder();
    switch (decoder.state.load()) {
        case kKvorGpuUnavailable: return "Unavailable on this graphics card: " + decoder.reason;
        case kKvorGpuDisabled: return "Off until the next start: " + decoder.reason;
        case kKvorGpuReady: break;
        default: return "Starting...";
    }
    // Being ready does not mean the card did the work, so the sentence follows the kind of the
    // picture shown.
    const std::string kind = KvbxClipDecodeKind();
    if (kind == "gpu") return "On: the graphics card decoded the picture on screen.";
    if (kind == "cpu")
        return "On, but the processor decoded the picture on screen (the first frame of a clip, track B, a data "
               "pass, a P-frame or a precision other than half stay on the processor).";
    return "On: ready; no .kvbx picture on screen.";
}

json GpuKvbxDecodeStatusJson() {
    const GpuDecodeSwitches& switches = GpuDecode();
    const KvorGpuDecoder& decoder = TheKvorGpuDecoder();
    // Indexed by the decoder's state, so the words must keep the order of the state values. A
    // state of 5 or more reads "off" instead of reaching past the array.
    static const char* const kWords[] = {"off", "starting", "ready", "unavailable", "disabled"};
    const uint32_t state = decoder.state.load();
    json out{{"enabled", switches.kvor_gpu_decode.load()},
             {"setting", switches.kvor_gpu_decode_chosen ? "user" : "default"},
             {"on_by_default", false},
             {"summary", GpuDecodeStatusText()},
             {"state", state < 5 ? kWords[state] : "off"}};
    if (!decoder.reason.empty()) out["reason"] = decoder.reason;
    out["decoder_allocated"] = decoder.compute != nullptr;
    out["frames_prepared"] = decoder.frames_prepared.load();
    out["frames_gpu"] = decoder.frames_gpu.load();
    out["ring_copies"] = decoder.ring_copies.load();
    out["fallbacks"] = decoder.fallbacks.load();
    out["failed_codeblocks"] = decoder.failed_codeblocks.load();
    out["vram_bytes"] = decoder.vram_in_use;
    out["clip"] = KvbxClipDecodeKind();
    return out;
}

// Compares with the stored preference, not the engine's state, so repeating a setting neither logs
// nor applies it again. The preference is written before the switch is applied.
void SetGpuProResDecode(bool on) {
    if (on == Preferences().gpu_prores_decode) return;
    Preferences().gpu_prores_decode = on;
    WriteInfoLog(std::string("[GPU ProRes] GPU ProRes decode (beta) turned ") + (on ? "on" : "off"));
    ApplyGpuProResSwitch(on);
}

// The path is looked up before the switch is tested, so a track without a film gives the default
// status even with the beta off; TrackGpuRoute answers "cpu" there. With a film and the beta off,
// the track is known and on the processor.
ProResTrackStatus ProResStatusOfTrack(bool trackB) {
    const auto& pathOf = TheGpuYuvUpload().hooks.clip_path_on_track;
    const std::string path = pathOf ? pathOf(trackB ? 1 : 0) : std::string();
    if (path.empty()) return {};
    if (!TheGpuProRes().enabled) return {true, false, "the beta is off"};
    const ProResClipRecord record = ClipProResReasonOf(path);
    return {record.known, record.packet_path, record.reason};
}

std::string GpuProResStatusText() {
    GpuProRes& prores = TheGpuProRes();
    if (!prores.enabled) return "Off: the processor decodes ProRes.";
    switch (prores.state.load()) {
        case kGpuStateUnavailable: return "Unavailable on this computer: " + prores.reason;
        case kGpuStateDisabled: return "Off until the next start: " + prores.reason;
        case kGpuStateReady: break;
        default: return "Starting...";
    }
    // Only track A shapes the sentence; a film without a known record falls through to the plain
    // "ready" text.
    const ProResTrackStatus track = ProResStatusOfTrack(false);
    if (track.known && track.packet_path)
        return "On: the ProRes film on screen is decoded by the graphics card (" + prores.DeviceName() + ").";
    if (track.known) return "On: the film on screen is decoded by the processor (" + track.reason + ").";
    return "On: ready (" + prores.DeviceName() + ").";
}

json GpuProResStatusJson() {
    GpuProRes& prores = TheGpuProRes();
    json out{{"enabled", prores.enabled}, {"state", GpuStateWord(prores.state.load())}};
    if (!prores.reason.empty()) out["reason"] = prores.reason;
    out["engine_allocated"] = prores.device != nullptr;
    out["vulkan_devices_created"] = VulkanProResDevice::DevicesCreated();
    // These three keys are left out while no device exists, so a reader of the JSON must treat
    // them as optional; `engine_allocated` tells which case it is.
    if (prores.device) {
        out["device"] = prores.device->Name();
        out["copy_free"] = prores.device->CopyFree();
        out["decoders"] = prores.device->DecoderCount();
    }
    out["vram_bytes"] = prores.vram_bytes;
    out["frames_packets"] = prores.frames_packets.load();
    out["frames_gpu"] = prores.frames_gpu.load();
    out["fallbacks"] = prores.fallbacks.load();
    // Track A is written under "clip" and track B under "clip_b". An unknown track gives "none"
    // and no reason.
    for (const bool trackB : {false, true}) {
        const ProResTrackStatus track = ProResStatusOfTrack(trackB);
        const std::string key = trackB ? "clip_b" : "clip";
        out[key] = !track.known ? "none" : track.packet_path ? "vulkan" : "cpu";
        if (track.known && !track.reason.empty()) out[key + "_reason"] = track.reason;
    }
    out["summary"] = GpuProResStatusText();
    return out;
}

// Without a value the command only reports: nothing is set or saved. With one, the switch is set,
// `save` is called if given, and the status is gathered last.
json HandleGpuBetaCommand(const std::string& name, std::optional<bool> value, const std::function<void()>& save) {
    const bool on = value.value_or(false);
    if (name == "set-gpu-video-decode") {
        if (value) {
            // The choice is marked here for film decode, while SetGpuKvbxDecode marks its own.
            GpuDecode().gpu_video_decode_chosen = true;
            SetGpuVideoDecodeEnabled(on);
            if (save) save();
        }
        // The value is read back from the switch rather than taken from `on`, so a call without a
        // value reports the present setting and not false.
        return SwitchAnswer(name, "gpu_video_decode", GpuDecode().gpu_video_decode.load(), GpuVideoDecodeStatusJson());
    }
    if (name == "set-gpu-yuv") {
        if (value) {
            SetGpuYuvUpload(on);
            if (save) save();
        }
        return SwitchAnswer(name, "gpu_yuv", GpuDecode().gpu_yuv_upload.load(), GpuYuvStatusJson());
    }
    if (name == "set-gpu-decode") {
        if (value) {
            SetGpuKvbxDecode(on);
            if (save) save();
        }
        return SwitchAnswer(name, "gpu_decode", GpuDecode().kvor_gpu_decode.load(), GpuKvbxDecodeStatusJson());
    }
    // Any name not matched above ends here and is answered as "set-gpu-prores", so a new command
    // needs its branch before this line.
    if (value) {
        SetGpuProResDecode(on);
        if (save) save();
    }
    // The value is the stored preference, while `enabled` inside the status is the engine's own
    // flag.
    return SwitchAnswer("set-gpu-prores", "gpu_prores", Preferences().gpu_prores_decode, GpuProResStatusJson());
}
