/*
 * Runs the life of the card's decoder and finds a picture for each frame handed to it. Tick drives
 * Step, which builds or deletes the compute context, polls it for broken code-blocks and carries
 * out the reports and ring releases that other methods only flag. UploadFrame tries a copy from
 * the ring, then a decode on the card, then the processor's decode, whose result comes back
 * through the fallback slot under its mutex. Repeated failures end in DisableUntilRestart, whose
 * flag outlives the context and keeps Step from building another.
 */
#include "media/gpu/kvbx_gpu_decoder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "media/gpu/gpu_decode_preferences.h"
#include "media/gpu/gpu_yuv_upload.h"
#include "media/gpu/kvor_gpu_blob.h"
#include "media/gpu/kvor_gpu_compute.h"
#include "media/gpu/vram_budget.h"

namespace {

constexpr uint32_t kWakeKvorGpu = 0x40;
// Growth is reported only once it reaches 16 MiB above the last reported figure, so small changes
// between frames do not recompute the ring budget.
constexpr uint64_t kKvbxVramReportStep = 16ull * 1024 * 1024;
// Applies to two separate counters, the decodes passed to the processor and those that failed
// there too.
constexpr int kLoggedFailures = 5;

// Returns the owning pointer itself, so the test reset can put a new decoder in place; a reference
// taken from TheKvorGpuDecoder before that is then dangling.
std::unique_ptr<KvorGpuDecoder>& DecoderSlot() {
    static auto decoder = std::make_unique<KvorGpuDecoder>();
    return decoder;
}

bool SwitchOn() { return GpuDecode().kvor_gpu_decode.load(); }

// Copies the bytes out because an offset into a byte array promises no alignment for T. The caller
// keeps offset + sizeof(T) within the header.
template <typename T>
T HeaderField(const std::array<uint8_t, kKvorGpuBlobHeaderBytes>& header, std::size_t offset) {
    T value{};
    std::memcpy(&value, header.data() + offset, sizeof(T));
    return value;
}

struct BlobFacts {
    std::string path;
    uint32_t layer = 0;
    float scale = 1.0f;
    bool load_alpha = false;
};

// The path is assigned last, after every check of the blob, so on failure `facts` keeps its
// defaults and an empty path. The offsets 24, 28 and 32 are those WriteKvorGpuBlob writes.
bool ReadBlob(const KvorGpuUploadRequest& request, KvorGpuFrameView& view, BlobFacts& facts) {
    std::array<uint8_t, kKvorGpuBlobHeaderBytes> header{};
    if (!ParseKvorGpuBlob(request.blob, request.size, view, header, &facts.path)) return false;
    facts.layer = HeaderField<uint32_t>(header, 32);
    facts.scale = HeaderField<float>(header, 28);
    facts.load_alpha = HeaderField<uint32_t>(header, 24) != 0;
    return true;
}

// A scale outside (0, 1), NaN included, leaves the side as it is. Otherwise the product is cut,
// not rounded, and kept at 1 or more: 1081 at 0.5 gives 540, and 1 at 0.25 gives 1.
uint32_t OutputSide(uint32_t side, float scale) {
    if (!(scale > 0.0f && scale < 1.0f)) return side;
    return std::max<uint32_t>(1, static_cast<uint32_t>(static_cast<float>(side) * scale));
}

// Names everything decode_on_cpu is given, so equal keys mean the same picture. The scale enters
// with six decimals, as in "a.kvbx|0|0.500000|1".
std::string FallbackKey(const BlobFacts& facts) {
    return facts.path + "|" + std::to_string(facts.layer) + "|" + std::to_string(facts.scale) + "|" +
           (facts.load_alpha ? "1" : "0");
}

// The viewer's textures are mutable: storage comes from glTexImage2D.
struct TextureCalls {
    void (*glBindTexture)(GLenum, GLuint) = nullptr;
    void (*glTexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*) = nullptr;
    void (*glTexSubImage2D)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*) = nullptr;
};

// Without an installed lookup every pointer stays null, so each caller tests the one it needs
// before calling it.
TextureCalls LoadTextureCalls() {
    TextureCalls calls;
    const GlProcLookup lookup = InstalledGlProcLookup();
    if (lookup == nullptr) return calls;
    calls.glBindTexture = reinterpret_cast<decltype(calls.glBindTexture)>(lookup("glBindTexture"));
    calls.glTexImage2D = reinterpret_cast<decltype(calls.glTexImage2D)>(lookup("glTexImage2D"));
    calls.glTexSubImage2D = reinterpret_cast<decltype(calls.glTexSubImage2D)>(lookup("glTexSubImage2D"));
    return calls;
}

// The copy that follows needs a destination with defined storage. A null source leaves the texels
// undefined until that copy lands, and the texture stays bound.
void EnsureFrameTextureStorage(KvorGpuCompute& c, uint32_t texture, int32_t width, int32_t height) {
    const TextureCalls calls = LoadTextureCalls();
    if (calls.glTexImage2D == nullptr) return;
    c.gl.glBindTexture(GL_TEXTURE_2D, texture);
    calls.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, width, height, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
}

// Clears the bound texture band by band (at most 4 MiB of zeros at a time).
void ZeroHalfTexture(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return;
    const TextureCalls calls = LoadTextureCalls();
    if (calls.glTexSubImage2D == nullptr) return;
    const int64_t rowBytes = int64_t{width} * 8;
    // At 8 bytes a texel a row 1920 wide takes 15360 bytes, so a band holds 273 rows and a height
    // of 1080 takes four uploads, the last of 261 rows. A row larger than 4 MiB still gets a band
    // of one.
    const int32_t rows = static_cast<int32_t>(std::max<int64_t>(1, std::min<int64_t>(height, (4 << 20) / rowBytes)));
    const std::vector<uint8_t> zeros(static_cast<size_t>(rowBytes * rows), 0);
    for (int32_t y = 0; y < height; y += rows)
        calls.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, std::min(rows, height - y), GL_RGBA, GL_HALF_FLOAT,
                              zeros.data());
}

// An error left by earlier GL calls would otherwise be read as a failure of the copy that follows.
// The count is bounded because a context that keeps reporting an error would hold the loop
// forever.
void ClearErrors(KvorGpuCompute& c) {
    for (int i = 0; i < 16 && c.gl.glGetError() != GL_NO_ERROR; ++i) {}
}

}  // namespace

// Joined, not stopped: a decode asked for and not yet begun still runs.
KvorGpuCpuFallbackSlot::~KvorGpuCpuFallbackSlot() { worker.Join(); }

KvorGpuDecoder::KvorGpuDecoder() = default;
KvorGpuDecoder::~KvorGpuDecoder() = default;  // no GL here: the close path released the context

KvorGpuDecoder& TheKvorGpuDecoder() { return *DecoderSlot(); }

// Only flags the end. The context is not deleted here because Decode and PollStatus call this
// while they still hold a reference to it; the next Step deletes it. The two pending flags make
// Tick log the reason, drop the decoded frames and release the ring textures.
void KvorGpuDecoder::DisableUntilRestart(const std::string& why) {
    disabled_until_restart = true;
    usable.store(0);
    if (compute) compute->broken = true;
    state.store(kKvorGpuDisabled);
    reason = why;
    report_pending.store(1);
    ring_release_pending.store(1);
}

// Counts failures in a row for each track: two failures, a success and a failure leave the count
// at 1. A processor decode still under way neither counts nor resets.
void KvorGpuDecoder::CountScreenFailure(bool success, bool trackB) {
    int32_t& count = screen_failures[trackB ? 1 : 0];
    if (success) {
        count = 0;
        return;
    }
    if (++count >= 3 && SwitchOn() && !disabled_until_restart)
        DisableUntilRestart("three frames on screen neither the GPU nor the CPU decoded: the CPU decodes from now on");
}

// Deletes the GL objects but keeps the KvorGpuCompute object, which the caller resets afterwards.
void KvorGpuDecoder::Release() {
    if (compute) compute->Release();
}

// After a failed build `compute` stays set with the state unavailable, so Step does not try again
// on every tick. Turning the switch off resets it, and turning it on again makes a new attempt.
void KvorGpuDecoder::StartContext() {
    state.store(kKvorGpuStarting);
    compute = std::make_unique<KvorGpuCompute>();
    if (!compute->Build(InstalledGlProcLookup())) {
        reason = compute->error.empty() ? "OpenGL 4.3 compute not available" : compute->error;
        compute->Release();
        state.store(kKvorGpuUnavailable);
        WriteInfoLog("[KVOR GPU] " + reason);
        return;
    }
    // The limits are published once; a context built later keeps the values of the first.
    if (max_storage_block.load() == 0) {
        max_storage_block.store(compute->max_storage_block);
        max_texture_side.store(compute->max_texture_side);
        batch_cap.store(compute->BatchCap());
    }
    reason.clear();
    // The state is stored before `usable`, so a thread that sees `usable` set does not find the
    // state still at starting.
    state.store(kKvorGpuReady);
    usable.store(1);
    // Frames decoded on the processor while the card's decoder was starting
    // come back through the card.
    if (hooks.drop_decoded_frames) hooks.drop_decoded_frames();
}

// Reads the card's count of broken code-blocks without making the main thread wait. One call
// copies the status words to a readback buffer and sets a fence; later calls test the fence and
// read the copy once it has passed.
void KvorGpuDecoder::PollStatus() {
    KvorGpuCompute& c = *compute;
    if (c.status_fence == nullptr) {
        // Makes the shaders' writes to the status buffer visible to the buffer copy below, which
        // could otherwise pick up older values.
        c.gl.glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT | GL_BUFFER_UPDATE_BARRIER_BIT);
        c.gl.glBindBuffer(GL_COPY_READ_BUFFER, c.status_buffer);
        c.gl.glBindBuffer(GL_COPY_WRITE_BUFFER, c.readback_buffer);
        c.gl.glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, 16);
        c.gl.glBindBuffer(GL_COPY_READ_BUFFER, 0);
        c.gl.glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
        c.status_fence = c.gl.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        return;
    }
    // A timeout of 0 only asks. The flush bit sends the fence on to the card, without which it
    // might never be reached.
    const GLenum waited = c.gl.glClientWaitSync(c.status_fence, GL_SYNC_FLUSH_COMMANDS_BIT, 0);
    if (waited == GL_TIMEOUT_EXPIRED) return;
    c.gl.glDeleteSync(c.status_fence);
    c.status_fence = nullptr;
    uint32_t words[4] = {};
    c.gl.glBindBuffer(GL_COPY_READ_BUFFER, c.readback_buffer);
    c.gl.glGetBufferSubData(GL_COPY_READ_BUFFER, 0, sizeof(words), words);
    c.gl.glBindBuffer(GL_COPY_READ_BUFFER, 0);
    // The first word is a running total and only its growth is new: a total of 5 after a last
    // count of 3 means 2 broken blocks.
    const uint32_t broken = words[0] > c.last_status_count ? words[0] - c.last_status_count : 0;
    if (broken > 0) c.last_status_count = words[0];
    // A frame counted since the last finished round may have been decoded after the copy was made,
    // so another round follows. Polling stops after a round with no new frame; a single frame
    // therefore takes two rounds.
    status_check_pending = frames_since_fence != 0;
    frames_since_fence = 0;
    if (broken > 0) {
        failed_codeblocks.fetch_add(broken);
        DisableUntilRestart("the GPU found " + std::to_string(broken) +
                            " broken code-block(s): the CPU decodes from now on");
    }
}

// With the switch on it deletes a disabled context, polls a ready one or builds one that is
// absent; with the switch off it deletes what is there. Turning the switch off and on does not
// clear `disabled_until_restart`.
void KvorGpuDecoder::Step() {
    if (SwitchOn() && compute) {
        if (disabled_until_restart) {
            compute->Release();
            compute.reset();
            vram_in_use = largest_working_set = 0;
            status_check_pending = false;
            return;
        }
        // ReadTimers stands before the logging test, so finished timers are collected even when
        // nothing is logged.
        if (state.load() == kKvorGpuReady && compute->ReadTimers() > 0 && IsVerboseLogging()) {
            char ms[32];
            std::snprintf(ms, sizeof ms, "%.2f", static_cast<double>(compute->last_decode_ns) / 1e6);
            WriteVerboseLog(std::string("[KVOR GPU] the card decoded a frame in ") + ms + " ms");
        }
        if (state.load() != kKvorGpuReady || !status_check_pending) return;
        PollStatus();
        return;
    }
    if (SwitchOn()) {
        if (disabled_until_restart) {
            // Turning the switch off may have set the state to off after the decoder was disabled;
            // this puts it back.
            state.store(kKvorGpuDisabled);
            return;
        }
        StartContext();
        return;
    }
    if (compute) {
        // Cleared first, so decode threads stop packing frames for a context about to go. A frame
        // already packed finds no compute in Decode and goes to the processor.
        usable.store(0);
        compute->Release();
        compute.reset();
        vram_in_use = largest_working_set = 0;
        state.store(kKvorGpuOff);
        status_check_pending = false;
    }
}

// A tick that deletes the context still runs to its end, so the fall of `vram_in_use` to 0 is
// reported at once. Later ticks with the switch off and nothing pending return here.
void KvorGpuDecoder::Tick() {
    if (!SwitchOn() && !compute && report_pending.load() == 0 && ring_release_pending.load() == 0) return;
    Step();
    // Step comes first, so a failure it finds is reported in the same tick. The exchange takes the
    // flag in one operation, and a report raised afterwards waits for the next tick.
    if (report_pending.exchange(0) == 1) {
        WriteInfoLog("[KVOR GPU] " + reason);
        if (hooks.drop_decoded_frames) hooks.drop_decoded_frames();
    }
    if (ring_release_pending.exchange(0) == 1 && hooks.release_ring_textures) hooks.release_ring_textures();
    // With 100 MiB reported, the next report comes at 116 MiB. A fall is reported only when it
    // reaches 0.
    if ((vram_in_use == 0 && vram_reported != 0) || vram_in_use >= vram_reported + kKvbxVramReportStep) {
        vram_reported = vram_in_use;
        ComputeVramRingBudget();
    }
}

// Before the largest frame so far the ring gives back what the decoder may
// grow by, and room for the ring texture being filled.
void KvorGpuDecoder::MakeRoomFor(uint64_t workingSet, uint64_t entryBytes) {
    // Only a new largest frame asks for room. Decode sets the mark back to 0 on a failure, so the
    // next frame asks again.
    if (workingSet <= largest_working_set) return;
    largest_working_set = workingSet;
    // With 200 MiB in use, a working set of 260 and an entry of 30, the ring is asked for 90 MiB.
    if (vram_in_use < workingSet && hooks.make_ring_room) hooks.make_ring_room(workingSet - vram_in_use + entryBytes);
}

bool KvorGpuDecoder::DecodeToTexture(const KvorGpuUploadRequest& request, bool& storage_given) {
    return Decode(request, storage_given, 0);
}

bool KvorGpuDecoder::DecodeToRingTexture(const uint8_t* blob, uint64_t size, uint32_t texture, int32_t width,
                                         int32_t height, uint64_t entry_bytes) {
    // `storage_missing` keeps its default of false, so Decode does not allocate storage for the
    // ring's texture.
    KvorGpuUploadRequest request;
    request.blob = blob;
    request.size = size;
    request.texture = texture;
    request.width = width;
    request.height = height;
    bool storage_given = false;
    return Decode(request, storage_given, entry_bytes);
}

// A frame the ring already decoded is copied on the card, not decoded again.
bool KvorGpuDecoder::CopyFromRing(const KvorGpuUploadRequest& request, bool& storage_given) {
    // The ring is looked up by path and frame alone, so a layer other than 0 cannot be told apart
    // there and is refused.
    if (request.layer != 0 || request.texture == 0 || !compute || state.load() != kKvorGpuReady || !hooks.ring_entry)
        return false;
    const VramTexture entry = hooks.ring_entry(request.path, request.frame);
    // The copy moves texels one to one with no scaling, so kind, size and scale must all match
    // exactly.
    if (entry.texture == 0 || entry.kind != kFrameKindGpuOwnFormat || entry.width != request.width ||
        entry.height != request.height || entry.scale != request.scale)
        return false;
    KvorGpuCompute& c = *compute;
    if (request.storage_missing && !storage_given) {
        EnsureFrameTextureStorage(c, request.texture, request.width, request.height);
        // Stays set even if the copy below fails: Decode then does not allocate again, and
        // UploadFrame knows the texture holds undefined texels.
        storage_given = true;
    }
    ClearErrors(c);
    c.gl.glCopyImageSubData(entry.texture, GL_TEXTURE_2D, 0, 0, 0, 0, request.texture, GL_TEXTURE_2D, 0, 0, 0, 0,
                            request.width, request.height, 1);
    if (c.gl.glGetError() != GL_NO_ERROR) return false;
    ring_copies.fetch_add(1);
    return true;
}

bool KvorGpuDecoder::Decode(const KvorGpuUploadRequest& request, bool& storage_given, uint64_t entryBytes) {
    // Having no ready context is not a decode failure: `reason` and the failure count stay
    // untouched.
    if (!compute || state.load() != kKvorGpuReady) return false;
    KvorGpuCompute& c = *compute;
    KvorGpuFrameView view;
    BlobFacts facts;
    bool ok = false;
    const bool read = ReadBlob(request, view, facts);
    // Room is asked for before the decode, since that is the step that may take more memory.
    if (read) MakeRoomFor(KvorGpuWorkingSetBytes(view, batch_cap.load()), entryBytes);
    if (!read) {
        c.error = "a packed frame did not read back";
    } else if (const uint32_t w = OutputSide(view.width, facts.scale), h = OutputSide(view.height, facts.scale);
               static_cast<int64_t>(w) != request.width || static_cast<int64_t>(h) != request.height) {
        // The sides were compared in 64 bits, so a negative size in the request cannot match a
        // large unsigned one.
        c.error = "texture size differs from the decoded frame";
    } else if (c.Decode(view, c.output, facts.load_alpha, facts.scale)) {
        // Storage is made only after the card's decode succeeded, because defining it throws away
        // the picture the texture holds.
        if (request.storage_missing && !storage_given) {
            EnsureFrameTextureStorage(c, request.texture, request.width, request.height);
            storage_given = true;
        }
        ClearErrors(c);
        c.gl.glCopyImageSubData(c.output.texture, GL_TEXTURE_2D, 0, 0, 0, 0, request.texture, GL_TEXTURE_2D, 0, 0, 0, 0,
                                request.width, request.height, 1);
        ok = c.gl.glGetError() == GL_NO_ERROR;
        if (!ok) c.error = "the decoded picture did not copy into the frame's texture";
    }
    // Taken after failures too, since a failed decode may have grown the buffers.
    vram_in_use = c.VramBytes();
    if (ok) {
        c.consecutive_failures = 0;
        frames_gpu.fetch_add(1);
        ++frames_since_fence;
        status_check_pending = true;
        return true;
    }
    // Counts decodes in a row, those for the ring and unreadable blobs included, unlike
    // `screen_failures`, which counts frames the processor failed on as well.
    if (++c.consecutive_failures >= 3) c.broken = true;
    largest_working_set = 0;
    reason = c.error;
    if (c.broken)
        DisableUntilRestart("three GPU decode failures in a row (" + c.error + "): the CPU decodes from now on");
    return false;
}

// 1 shown, 0 the processor's decode is under way (the texture keeps its
// picture), -1 the processor's decode failed too.
int KvorGpuDecoder::CpuFallback(const KvorGpuUploadRequest& request, bool fresh) {
    KvorGpuFrameView view;
    BlobFacts facts;
    const bool readable = ReadBlob(request, view, facts);
    const std::string key = readable ? FallbackKey(facts) : std::string();
    std::unique_lock lock(fallback.mutex);
    // The job for this frame is queued or running, so there is nothing to start or show yet.
    if (readable && fallback.key == key && fallback.busy) return 0;
    if (readable && fallback.key == key && fallback.done) {
        // The product is taken in size_t, at four halves or 8 bytes a pixel: 1920 by 1080 needs
        // 16,588,800 bytes. A result that does not fit ends in the failure path below.
        const bool fits = fallback.ok && fallback.width == request.width && fallback.height == request.height &&
                          fallback.width > 0 && fallback.height > 0 &&
                          fallback.pixels.size() >= size_t(fallback.width) * fallback.height * 8;
        const TextureCalls calls = LoadTextureCalls();
        if (fits && calls.glBindTexture != nullptr) {
            calls.glBindTexture(GL_TEXTURE_2D, request.texture);
            if (request.storage_missing && calls.glTexImage2D)
                calls.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, request.width, request.height, 0, GL_RGBA,
                                   GL_HALF_FLOAT, fallback.pixels.data());
            else if (calls.glTexSubImage2D)
                calls.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, request.width, request.height, GL_RGBA, GL_HALF_FLOAT,
                                      fallback.pixels.data());
            // The result stays in the slot, so the next upload of the same frame is served without
            // another decode.
            return 1;
        }
    } else if (readable && !facts.path.empty() && hooks.decode_on_cpu) {
        // Queued behind the decode of an earlier key, which still runs and
        // whose result then goes unused; never waited for under the lock it takes.
        fallback.key = key;
        fallback.done = false;
        // The job takes the lock to file its result, so it cannot end before busy is set.
        fallback.busy = fallback.worker.Queue([this, facts, key] {
            std::vector<uint8_t> pixels;
            int32_t width = 0, height = 0;
            // With an error code the file test returns false for a missing path instead of
            // throwing on the worker.
            std::error_code error;
            // Only a regular file: a path from a crafted blob must not open a device or a pipe.
            const bool ok =
                std::filesystem::is_regular_file(facts.path, error) &&
                hooks.decode_on_cpu(facts.path, facts.layer, facts.scale, facts.load_alpha, pixels, width, height);
            {
                std::lock_guard done(fallback.mutex);
                // A later frame may have taken the slot meanwhile; `busy` and `done` then belong
                // to its job, and this result is dropped.
                if (fallback.key == key) {
                    fallback.pixels = std::move(pixels);
                    fallback.width = width;
                    fallback.height = height;
                    fallback.ok = ok;
                    fallback.busy = false;
                    fallback.done = true;
                }
            }
            // Wakes the main loop outside the lock, so that it can upload the frame again and find
            // the result.
            RequestMainLoopWake(static_cast<int>(kWakeKvorGpu));
        });
        return 0;
    }
    // Reached when the finished result did not fit, the blob was unreadable or there was no path
    // or hook to decode with. Nothing below touches the slot.
    lock.unlock();
    // `fresh` means this upload made the storage and no picture was put in it, so its undefined
    // texels are zeroed. Otherwise the old picture stays.
    if (const TextureCalls calls = LoadTextureCalls(); fresh && calls.glBindTexture != nullptr) {
        calls.glBindTexture(GL_TEXTURE_2D, request.texture);
        ZeroHalfTexture(request.width, request.height);
    }
    if (logged_cpu_failures++ < kLoggedFailures)
        WriteErrorLog(
            "[KVOR GPU] the CPU decode of a frame the GPU did not decode failed too (kept the picture on "
            "screen): " +
            facts.path);
    RequestMainLoopWake(static_cast<int>(kWakeKvorGpu));
    return -1;
}

bool KvorGpuDecoder::UploadFrame(const KvorGpuUploadRequest& request) {
    bool storage_given = false;
    if (CopyFromRing(request, storage_given)) {
        screen_failures[request.track_b ? 1 : 0] = 0;
        return true;
    }
    // A frame the processor is decoding, or has decoded, is not tried on the card again.
    if (!FallbackHolds(request)) {
        if (DecodeToTexture(request, storage_given)) {
            screen_failures[request.track_b ? 1 : 0] = 0;
            return true;
        }
        fallbacks.fetch_add(1);
        // The frame was packed before the card became unusable. The report makes Tick drop the
        // decoded frames, so they are decoded again for the path now in force.
        if (usable.load() == 0) report_pending.store(1);
        if (logged_cpu_decodes++ < kLoggedFailures)
            WriteInfoLog("[KVOR GPU] frame decoded on the CPU: " +
                         (reason.empty() ? std::string("no GPU decoder") : reason));
    }
    const int shown = CpuFallback(request, request.storage_missing && storage_given);
    if (shown == 1) {
        screen_failures[request.track_b ? 1 : 0] = 0;
        return true;
    }
    if (shown < 0) {
        {
            // With the key cleared, FallbackHolds no longer claims the frame and its next upload
            // may try the card again.
            std::lock_guard lock(fallback.mutex);
            fallback.key.clear();
            fallback.done = false;
        }
        CountScreenFailure(false, request.track_b);
    }
    // False covers both a decode under way and a failed one; only the failure was counted.
    return false;
}

// True for a job queued, running or finished under this frame's key. An unreadable blob is not
// held, so it goes on to Decode, which records the error.
bool KvorGpuDecoder::FallbackHolds(const KvorGpuUploadRequest& request) {
    KvorGpuFrameView view;
    BlobFacts facts;
    if (!ReadBlob(request, view, facts)) return false;
    std::lock_guard lock(fallback.mutex);
    return !fallback.key.empty() && fallback.key == FallbackKey(facts);
}

int UploadKvorGpuFrame(const FrameData& frame, uint32_t texture, bool storageMissing, bool trackB) {
    if (frame.kind != kFrameKindGpuOwnFormat || !frame.pixels || frame.byte_size <= 0 ||
        frame.pixels->size() < static_cast<size_t>(frame.byte_size))
        return 0;
    KvorGpuUploadRequest request;
    // Borrowed for this call only: the processor's job keeps copies of the path and settings, not
    // this pointer.
    request.blob = frame.pixels->data();
    request.size = static_cast<uint64_t>(frame.byte_size);
    request.texture = texture;
    request.width = frame.width;
    request.height = frame.height;
    request.storage_missing = storageMissing;
    request.track_b = trackB;
    request.path = frame.id.path;
    request.frame = frame.id.frame;
    request.layer = frame.id.layer;
    request.scale = frame.scale;
    return TheKvorGpuDecoder().UploadFrame(request) ? 1 : 2;
}

bool KvbxGpuUsable() { return TheKvorGpuDecoder().usable.load() != 0; }

void TickKvbxGpuDecoder() { TheKvorGpuDecoder().Tick(); }

// Reads a plain field, not an atomic one, so call it on the thread that runs Tick and the decodes.
uint64_t KvbxGpuVramBytes() { return TheKvorGpuDecoder().vram_in_use; }

// `usable` goes first to stop the packing, and the GL objects go before the reset because the
// decoder's destructor makes no GL calls. A later Tick with the switch on would build a new
// context.
void ReleaseKvbxGpuDecoder() {
    KvorGpuDecoder& d = TheKvorGpuDecoder();
    d.usable.store(0);
    d.Release();
    d.compute.reset();
    d.vram_in_use = 0;
}

namespace detail {

void ResetKvbxGpuDecoderForTest() {
    KvorGpuDecoderHooks hooks = TheKvorGpuDecoder().hooks;
    // The new decoder is built first; the old one then goes, and its slot joins the worker, whose
    // jobs point into it.
    DecoderSlot() = std::make_unique<KvorGpuDecoder>();
    TheKvorGpuDecoder().hooks = std::move(hooks);
}

}  // namespace detail
