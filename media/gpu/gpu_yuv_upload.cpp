/*
 * Puts frames kept in GPU form into GL textures, on the card when it can and on the processor
 * otherwise. A tick on the main thread creates, keeps or drops the converter and publishes the
 * atomic state that decoders read to choose between planes and RGB. Drawing goes through the
 * upload entry points, which count failures, record a texture left without its picture and raise a
 * notice. The next tick acts on that notice by having the cached planes frames forgotten, so that
 * they are decoded again in the form now in force.
 */
#include "media/gpu/gpu_yuv_upload.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/debug_log.h"
#include "media/gpu/cpu_pixels_of_gpu_frame.h"
#include "media/gpu/kvbx_gpu_decoder.h"
#include "media/gpu/gpu_decode_preferences.h"
#include "media/gpu/gpu_prores.h"
#include "media/gpu/plane_layout.h"
#include "media/gpu/prores_packet_frames.h"

namespace {

constexpr double kIdleReleaseSeconds = 3.0;
constexpr int32_t kFailuresBeforeGivingUp = 3;
constexpr int32_t kForgetAgainAfterTicks = 5;
constexpr uint64_t kCpuFallbackLinesLogged = 5;

bool Wanted() { return GpuDecode().gpu_yuv_upload.load(); }
bool VideoDecodeOn() { return GpuDecode().gpu_video_decode.load(); }

// Leaves state alone, so the caller must store the one that fits its reason: off, disabled or
// unavailable. Without a converter nothing changes, not even ready.
void DestroyConverter(GpuYuvUpload& upload) {
    if (!upload.converter) return;
    // The GL objects go first, explicitly, so the context must be current here.
    upload.converter->ReleaseAll();
    upload.converter.reset();
    upload.ready = false;
    upload.RefreshVramCounters();
}

// The GL entries the CPU fallback uses, looked up once.
struct CpuUploadGl {
    decltype(&::glBindTexture) bind_texture = nullptr;
    decltype(&::glTexImage2D) tex_image = nullptr;
    decltype(&::glPixelStorei) pixel_store = nullptr;
    decltype(&::glGetIntegerv) get_integer = nullptr;
    PFNGLBINDBUFFERPROC bind_buffer = nullptr;
    decltype(&::glGetError) get_error = nullptr;
};

bool LoadCpuUploadGl(GlProcLookup lookup, CpuUploadGl& gl) {
    if (lookup == nullptr) return false;
    gl.bind_texture = reinterpret_cast<decltype(&::glBindTexture)>(lookup("glBindTexture"));
    gl.tex_image = reinterpret_cast<decltype(&::glTexImage2D)>(lookup("glTexImage2D"));
    gl.pixel_store = reinterpret_cast<decltype(&::glPixelStorei)>(lookup("glPixelStorei"));
    gl.get_integer = reinterpret_cast<decltype(&::glGetIntegerv)>(lookup("glGetIntegerv"));
    gl.bind_buffer = reinterpret_cast<PFNGLBINDBUFFERPROC>(lookup("glBindBuffer"));
    gl.get_error = reinterpret_cast<decltype(&::glGetError)>(lookup("glGetError"));
    return gl.bind_texture && gl.tex_image && gl.pixel_store && gl.get_integer && gl.bind_buffer && gl.get_error;
}

void BindTexture(GlProcLookup lookup, uint32_t texture) {
    if (lookup == nullptr) return;
    const auto bind = reinterpret_cast<decltype(&::glBindTexture)>(lookup("glBindTexture"));
    if (bind) bind(GL_TEXTURE_2D, texture);
}

}  // namespace

const char* GpuStateWord(int32_t state) {
    switch (state) {
        case kGpuStateStarting: return "starting";
        case kGpuStateReady: return "ready";
        case kGpuStateUnavailable: return "unavailable";
        case kGpuStateDisabled: return "disabled";
        default: return "off";
    }
}

GpuYuvUpload& TheGpuYuvUpload() {
    // Never destroyed: its converter's GL objects are released in the close
    // path, and no destructor may call GL after the context is gone.
    static auto* const upload = new GpuYuvUpload();
    return *upload;
}

void InstallGpuYuvUploadHooks(GpuYuvUploadHooks hooks) { TheGpuYuvUpload().hooks = std::move(hooks); }

// Reads atomics, so decode threads may call it. Switching the feature off takes effect here at
// once, though the converter lives on until the next tick.
bool GpuYuvWantsPlanes() {
    const GpuYuvUpload& upload = TheGpuYuvUpload();
    return Wanted() && upload.state.load() == kGpuStateReady;
}

void GpuYuvUpload::RefreshVramCounters() {
    staging_bytes = converter ? converter->StagingBytes() : 0;
    const uint64_t bytes = converter ? converter->PlaneTextureBytes() : 0;
    vram_bytes = bytes;
}

// The order of the tests sets the outcome. Unwanted comes first, then given up, then a failed
// start; a new converter is tried after these. Both failure flags stay set once raised, so
// switching the feature off and on does not bring another attempt.
void GpuYuvUpload::EnsureConverter() {
    // The converter also serves video decoding, so it is dropped when both switches are off. If
    // there is none, state keeps its last value, such as unavailable.
    if (!Wanted() && !VideoDecodeOn()) {
        if (!converter) return;
        DestroyConverter(*this);
        state.store(kGpuStateOff);
        return;
    }
    // A conversion that gives up just sets the flag and leaves the converter in place; it is
    // destroyed here on the following tick.
    if (converter && given_up) DestroyConverter(*this);
    if (converter) return;
    if (given_up) {
        state.store(kGpuStateDisabled);
        return;
    }
    if (init_failed) {
        state.store(kGpuStateUnavailable);
        return;
    }
    state.store(kGpuStateStarting);
    converter = std::make_unique<GpuYuvConverter>();
    if (converter->Init(hooks.gl_lookup)) {
        reason.clear();
        failures_in_row = 0;
        ready = true;
        state.store(kGpuStateReady);
        WriteInfoLog("[GPU YUV] the graphics card converts movie frames (self-test passed)");
        return;
    }
    // The error text must be copied before the converter that holds it is destroyed.
    reason = converter->Error().empty() ? "OpenGL 4.3 compute not available" : converter->Error();
    DestroyConverter(*this);
    init_failed = true;
    state.store(kGpuStateUnavailable);
    WriteWarningLog("[GPU YUV] unavailable on this graphics card: " + reason);
}

bool GpuYuvUpload::ConvertToTexture(const uint8_t* buffer, uint64_t length, uint32_t texture, bool storage_missing,
                                    bool count_failures) {
    // The state is checked as well as the pointer, because after giving up the converter still
    // exists until the next tick.
    if (!converter || state.load() != kGpuStateReady) return false;
    bool done = false;
    PlaneLayout header;
    if (!ParsePlanesBuffer(buffer, length, header)) {
        reason = "a planes buffer did not read back";
    } else {
        const int kind = header.bit_depth > 8 ? kGpuYuvOutputRgb10A2 : kGpuYuvOutputRgba8;
        // A texture without storage must be allocated before the card can write to it, and its
        // format follows the bit depth: 8 bits take RGBA8, 10 bits take RGB10_A2. A failed
        // allocation skips the conversion and counts as a failure of the frame.
        const bool stored = !storage_missing || converter->AllocateTarget(texture, static_cast<int32_t>(header.width),
                                                                          static_cast<int32_t>(header.height), kind);
        done = stored && converter->Convert(buffer, length, texture);
        if (!done && !converter->Error().empty()) reason = converter->Error();
    }
    // A failed attempt also counts as use and restarts the idle time, since it may have left
    // textures allocated.
    last_use = Now();
    last_use_valid = true;
    RefreshVramCounters();
    if (done) {
        frames_gpu.fetch_add(1);
        failures_in_row = 0;
        return true;
    }
    // A success sets the run back to 0, so failure, failure, success, failure leaves it at 1.
    // Calls with count_failures false never add to it, but their successes still reset it.
    if (count_failures && ++failures_in_row >= kFailuresBeforeGivingUp) {
        reason = "three GPU conversion failures in a row (" + reason + "): the CPU converts from now on";
        given_up = true;
        ready = false;
        state.store(kGpuStateDisabled);
        notice.store(true);
    }
    return false;
}

// Unavailable and disabled survive the release, because they tell why the card is not used; ready
// and starting would be untrue without a converter.
void GpuYuvUpload::ReleaseGl() {
    DestroyConverter(*this);
    if (state.load() == kGpuStateReady || state.load() == kGpuStateStarting) state.store(kGpuStateOff);
}

void ForgetGpuYuvFrames() {
    const auto& forget = TheGpuYuvUpload().hooks.forget_planes_frames;
    if (forget) forget();
}

void TickGpuYuvUpload() {
    GpuYuvUpload& upload = TheGpuYuvUpload();
    // With both switches off, a tick still has work while a converter waits to be destroyed, a
    // notice is pending or a countdown runs.
    if (!Wanted() && !VideoDecodeOn() && !upload.converter && !upload.notice.load() && upload.forget_countdown == 0)
        return;
    // The countdown is set to 5 further down, so this second sweep comes five ticks after the
    // first. It catches planes frames that were cached in between, and is skipped if the converter
    // is ready by then.
    if (upload.forget_countdown > 0 && --upload.forget_countdown == 0 && !upload.ready) ForgetGpuYuvFrames();
    upload.EnsureConverter();
    // The exchange clears the notice as it reads it, so one notice brings one sweep, even if
    // several uploads raised it before this tick.
    if (upload.notice.exchange(false)) {
        if (!upload.reason.empty()) WriteInfoLog("[GPU YUV] " + upload.reason);
        ForgetGpuYuvFrames();
        upload.forget_countdown = kForgetAgainAfterTicks;
    }
    if (upload.converter && upload.converter->HoldsTextures()) {
        const double now = upload.Now();
        if (!upload.last_use_valid) {
            upload.last_use = now;
            upload.last_use_valid = true;
        }
        // With the last use at 10.0, a tick at 11.5 asks for a wake at 13.0, and the tick at 13.0
        // releases the textures. The wake is needed because an idle main loop might not tick by
        // itself. The converter stays, so the next frame needs no new start.
        if (now - upload.last_use < kIdleReleaseSeconds) {
            if (upload.hooks.schedule_wake) upload.hooks.schedule_wake(upload.last_use + kIdleReleaseSeconds);
        } else {
            upload.converter->ReleaseTextures();
            upload.last_use_valid = false;
            upload.RefreshVramCounters();
        }
    }
}

namespace {

// Defines the texture's level 0 from packed 8-bit rows, with no unpack
// buffer bound; the unpack alignment is put back after.
bool SpecifyFromRows(const CpuUploadGl& gl, uint32_t texture, GLint internal, int32_t width, int32_t height,
                     GLenum format, const uint8_t* rows) {
    // The caller's alignment is read before it is changed, so that it can be restored. The texture
    // stays bound on return, and so does the empty unpack buffer binding.
    GLint alignment = 4;
    gl.get_integer(GL_UNPACK_ALIGNMENT, &alignment);
    gl.bind_texture(GL_TEXTURE_2D, texture);
    // With an unpack buffer bound, GL would take the rows pointer as an offset into that buffer
    // instead of an address in memory.
    gl.bind_buffer(GL_PIXEL_UNPACK_BUFFER, 0);
    // The rows carry no padding. At alignment 4, an RGB row 5 pixels wide is 15 bytes but GL would
    // step 16, shearing the picture.
    gl.pixel_store(GL_UNPACK_ALIGNMENT, 1);
    gl.tex_image(GL_TEXTURE_2D, 0, internal, width, height, 0, format, GL_UNSIGNED_BYTE, rows);
    gl.pixel_store(GL_UNPACK_ALIGNMENT, alignment);
    return gl.get_error() == GL_NO_ERROR;
}

}  // namespace

bool UploadPlanesFrameOnCpu(const FrameData& frame, uint32_t texture) {
    GpuYuvUpload& upload = TheGpuYuvUpload();
    // fetch_add returns the old count, so the values 0 to 4 log and later frames stay silent.
    if (upload.cpu_fallback_lines.fetch_add(1) < kCpuFallbackLinesLogged)
        WriteInfoLog("[GPU YUV] frame converted on the CPU: " + upload.reason);
    CpuUploadGl gl;
    // The conversion takes a shared frame, so the description is copied into one; the pixel
    // storage is shared, not duplicated.
    auto source = std::make_shared<FrameData>(frame);
    const FrameDataPtr rgb = CpuPixelsOfGpuFrame(source);
    if (!rgb || !rgb->pixels || !LoadCpuUploadGl(upload.hooks.gl_lookup, gl)) {
        WriteErrorLog("[GPU YUV] the CPU conversion of a planes frame failed too");
        return false;
    }
    return SpecifyFromRows(gl, texture, GL_RGBA8, rgb->width, rgb->height, GL_RGBA, rgb->pixels->data());
}

bool UploadProResFrameOnCpu(const FrameData& frame, uint32_t texture) {
    GpuProRes& prores = TheGpuProRes();
    static std::atomic<int> lines{0};
    if (lines.fetch_add(1) < 5) WriteInfoLog("[GPU ProRes] frame decoded on the CPU: " + prores.reason);
    CpuUploadGl gl;
    std::vector<uint8_t> rgb;
    int32_t width = 0, height = 0;
    bool alpha = false;
    // The pointer test guards the decode call, which is skipped for a frame without pixels. The
    // decode fills in the size and the alpha flag, which then select the texture format.
    const bool decoded = frame.pixels && DecodeProResPacketToRgb(
                                             frame.pixels->data(), static_cast<uint64_t>(frame.byte_size), rgb, width,
                                             height, alpha, ProResCpuThreads(std::thread::hardware_concurrency()));
    if (!decoded || !LoadCpuUploadGl(TheGpuYuvUpload().hooks.gl_lookup, gl)) {
        WriteErrorLog("[GPU ProRes] the CPU decode of a packet frame failed too");
        return false;
    }
    // Room for the card's 10- and 16-bit pictures in the same texture.
    return SpecifyFromRows(gl, texture, alpha ? GL_RGBA16 : GL_RGB10_A2, width, height, alpha ? GL_RGBA : GL_RGB,
                           rgb.data());
}

namespace {

// A ProRes packet frame: on the card, else on the processor.
void UploadProResPacketFrame(const FrameData& frame, uint32_t texture, bool storage_missing) {
    // The caller has already checked that pixels is set and holds byte_size bytes; this function
    // relies on it.
    GpuProRes& prores = TheGpuProRes();
    GpuYuvUpload& upload = TheGpuYuvUpload();
    bool shown = prores.DecodeOnCard(frame.pixels->data(), static_cast<uint64_t>(frame.byte_size), texture,
                                     storage_missing, true);
    if (!shown) {
        prores.fallbacks.fetch_add(1);
        shown = UploadProResFrameOnCpu(frame, texture);
    }
    // 0 means that the last upload succeeded; otherwise the texture is remembered for
    // TakeUploadFailure.
    upload.failed_texture = shown ? 0 : texture;
    BindTexture(upload.hooks.gl_lookup, texture);
}

}  // namespace

// True means that the frame was handled, not that it is visible: if the card and the processor
// both fail, the result is still true and the failure is left in failed_texture. False tells the
// caller to look for another way to upload the frame.
bool UploadPackedGpuFrame(const FrameData& frame, uint32_t texture, bool storage_missing) {
    const bool packed = frame.kind == kFrameKindGpuYuv || frame.kind == kFrameKindGpuProRes;
    if (!packed || !frame.pixels || frame.byte_size <= 0 || frame.pixels->size() < static_cast<size_t>(frame.byte_size))
        return false;
    if (frame.kind == kFrameKindGpuProRes) {
        UploadProResPacketFrame(frame, texture, storage_missing);
        return true;
    }
    GpuYuvUpload& upload = TheGpuYuvUpload();
    const bool on_card = upload.ConvertToTexture(frame.pixels->data(), static_cast<uint64_t>(frame.byte_size), texture,
                                                 storage_missing, true);
    bool shown = on_card;
    if (!on_card) {
        upload.fallbacks.fetch_add(1);
        // Without a ready converter, more planes frames would take this slow path too, so the next
        // tick is told to have them forgotten. A single failure on a ready converter raises no
        // notice here.
        if (!upload.ready) upload.notice.store(true);
        shown = UploadPlanesFrameOnCpu(frame, texture);
    }
    upload.failed_texture = shown ? 0 : texture;
    BindTexture(upload.hooks.gl_lookup, texture);
    // Makes sure that a tick comes once the idle time is over, even if nothing else is drawn.
    if (upload.hooks.schedule_wake) upload.hooks.schedule_wake(upload.Now() + kIdleReleaseSeconds);
    return true;
}

int UploadGpuFrame(const FrameData& frame, uint32_t texture, bool allocate) {
    if (UploadPackedGpuFrame(frame, texture, allocate)) return 1;
    const int kvor = UploadKvorGpuFrame(frame, texture, allocate, false);
    // The viewer learns of a picture not put in place through TakeUploadFailure.
    if (kvor != 0) TheGpuYuvUpload().failed_texture = kvor == 1 ? 0 : texture;
    return kvor;
}

// One field serves all textures and the next upload overwrites it, so ask right after uploading.
// Texture 0 is refused because 0 stands for no failure.
bool TakeUploadFailure(uint32_t texture) {
    GpuYuvUpload& upload = TheGpuYuvUpload();
    if (texture == 0 || upload.failed_texture != texture) return false;
    upload.failed_texture = 0;
    return true;
}

void SetGpuYuvUpload(bool on) {
    GpuDecodeSwitches& switches = GpuDecode();
    GpuYuvUpload& upload = TheGpuYuvUpload();
    // Set before the early return, so that choosing the value already in force still counts as a
    // choice.
    switches.gpu_yuv_upload_chosen = true;
    if (on == switches.gpu_yuv_upload.load()) return;
    switches.gpu_yuv_upload.store(on);
    // Video decoding may still need the converter, so ready falls only when both switches are off.
    // The converter itself is destroyed by the next tick.
    if (!on && !VideoDecodeOn()) upload.ready = false;
    WriteInfoLog(std::string("[GPU YUV] GPU YUV upload for movies (beta) turned ") + (on ? "on" : "off"));
    // Routes recorded under the old setting no longer hold; films get new ones as their frames are
    // decoded.
    upload.clip_routes.Clear();
    if (!on && !VideoDecodeOn()) ForgetGpuYuvFrames();
}

void RecordClipYuvReason(const std::string& path, int32_t code, const std::string& reason) {
    TheGpuYuvUpload().clip_routes.Write(path, ClipYuvRoute{code, reason});
}

// A film with no recorded route gives code 0 and an empty reason.
ClipYuvRoute ClipYuvRouteOf(const std::string& path) {
    return TheGpuYuvUpload().clip_routes.Find(path).value_or(ClipYuvRoute{});
}

ClipYuvRoute TrackGpuYuvStatus(int32_t track) {
    // Answered before any lookup, so with the feature off the track's film does not matter.
    if (!Wanted()) return ClipYuvRoute{2, "the beta is off"};
    const auto& hook = TheGpuYuvUpload().hooks.clip_path_on_track;
    const std::string path = hook ? hook(track) : std::string();
    if (path.empty()) return ClipYuvRoute{};
    return ClipYuvRouteOf(path);
}

namespace detail {

// Rebuilds the object at the same address, so references already handed out stay usable. The
// converter goes first, while it can still release its GL objects, and the hooks are carried
// across because they are installed once.
void ResetGpuYuvUploadForTest() {
    GpuYuvUpload& upload = TheGpuYuvUpload();
    DestroyConverter(upload);
    GpuYuvUploadHooks hooks = std::move(upload.hooks);
    upload.~GpuYuvUpload();
    new (&upload) GpuYuvUpload();
    upload.hooks = std::move(hooks);
    GpuDecode().gpu_yuv_upload.store(false);
    GpuDecode().gpu_yuv_upload_chosen = false;
}

}  // namespace detail
