#pragma once
// The process-wide owner of hardware video decoding: one hardware device lent
// to every decoder that gets a slot, a limited number of slots within a
// video-memory budget, the decoder's capability answers, and the failure count
// that switches hardware decoding off after three failures in a row.
//
// The device is an FFmpeg hardware device reference. This floor only shares
// it; the decode floor makes it, takes references to it and frees it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "media/gpu/gpu_stream_verdict.h"

struct AVBufferRef;

namespace gpu_decode {

// A shared FFmpeg hardware device; its deleter drops the FFmpeg reference.
using DeviceRef = std::shared_ptr<AVBufferRef>;
// A granted decoder slot; releasing the last copy gives the slot and its
// video memory back to the engine.
using SlotHandle = std::shared_ptr<void>;

// The engine's state code once three failures gave the card up (the beta
// features' shared numbering: 0 off, 1 starting, 2 ready, 3 unavailable, 4 disabled).
inline constexpr int32_t kStateDisabled = 4;
// How long a stream on which the card failed is kept from the card.
inline constexpr double kRecentFailureSeconds = 120.0;
// The budget until the card's memory is known.
inline constexpr uint64_t kDefaultVramBudgetBytes = 2ull << 30;
// Where the decoders' budget came from, as "status" names it.
enum class VramRoomSource : int32_t { DrawingCardBudget = 0, DecoderCardMemory = 1, FixedFallback = 2 };
const char* VramRoomSourceName(VramRoomSource source);

// A stream kind on which the card failed a short time ago.
struct RecentFailure {
    uint8_t codecKind = kCodecOther;
    int32_t chromaFormat = 0;
    int32_t bitDepth = 0;
    int32_t width = 0;
    int32_t height = 0;
    double endTime = 0.0;  // engine clock
};

// Answers capability queries in place of the driver (tests, other interfaces).
using CapabilityProbe = std::function<DecoderCaps(uint8_t engineKind, const DecoderCapsKey& key)>;

struct Engine {
    std::mutex mutex;  // guards the fields up to the VRAM mutex
    uint8_t kind = kEngineNone;
    DeviceRef device;
    bool enabled = false;
    bool switchedOffByFailures = false;
    std::string statusText;    // the reason shown while unavailable or disabled
    bool tried = false;        // a device was asked for in this run
    bool initRunning = false;  // "qj-gpu-decode-init" runs
    std::vector<std::pair<DecoderCapsKey, DecoderCaps>> capabilityCache;
    CapabilityProbe capabilityProbe;
    std::vector<RecentFailure> recentFailures;
    // The GPU YUV converter that shows the card's frames: films go to the
    // card only while it is ready, and the engine is unavailable while it is.
    bool converterReady = false;
    bool converterUnavailable = false;
    std::string converterReason;

    std::atomic<int32_t> state{0};
    std::atomic<int32_t> consecutiveFailures{0};
    std::atomic<int64_t> totalFailures{0};
    std::atomic<int64_t> framesNotKept{0};
    std::atomic<int64_t> framesGpu{0};  // frames the card decoded

    std::mutex vramMutex;  // guards the slot count and the memory figures
    int32_t openDecoders = 0;
    uint64_t vramBytesUsed = 0;
    uint64_t vramBudget = kDefaultVramBudgetBytes;
    VramRoomSource vramRoomSource = VramRoomSource::FixedFallback;
    // The card's free and total memory where the device can tell: installed
    // when an NVIDIA device opens, none for the other interfaces.
    std::function<bool(uint64_t& freeBytes, uint64_t& totalBytes)> memoryInfo;
    bool vramRefreshed = false;
    double lastVramRefresh = 0.0;  // engine clock
    bool vramKnown = false;

    // Seconds on the steady clock; replaceable so that tests can move time.
    std::function<double()> clock;
    double NowSeconds() const;

    // At most every 2 s: asks the memory source, and when it knows, sets the
    // budget from the used bytes plus what is free: half of it with `halve`,
    // else less a reserve (512 MiB, or a tenth of the card when larger).
    // True when the card's memory is known.
    bool QueryDecoderCardMemory(bool halve);

    // The user's "GPU video decode" switch (the preference of that name).
    static bool UserSwitchOn();

    // Turns the engine on with its interface and device, or off (device
    // empty). After three failures gave the card up it stays off until the
    // next start.
    void Enable(uint8_t engineKind, DeviceRef hardwareDevice);
    bool IsEnabled();
    // Films may be opened on the card now: enabled with a device, the
    // converter ready and the card not given up.
    bool IsLive();

    // The converter's condition, passed on by the main thread's upkeep;
    // moves the state by the rule below.
    void SetConverterState(bool ready, bool unavailable, const std::string& reason);
    // The state from the fields (the caller holds `mutex`): disabled once
    // given up, unavailable while the converter is, ready while live,
    // starting while a device waits for the converter; else unchanged.
    void RefreshState();

    // A slot while fewer than 3 decoders (4 with manyThreads) hold one and the
    // budget has room for `bytes`; empty when refused (`*refusedForMemory` tells
    // whether the budget refused it).
    SlotHandle TakeSlot(bool manyThreads, uint64_t bytes, bool* refusedForMemory);
    bool CanTakeSlot(bool manyThreads, uint64_t bytes);

    uint8_t WhyRefused(const FilmDescription& description);
    DecoderCaps DecoderCapsOf(uint8_t engineKind, const DecoderCapsKey& key);

    // Counts a failure of the card's decoder; the third in a row switches
    // hardware video decoding off until the engine is enabled again.
    void NoteGpuFailure(const std::string& reason);
    // A frame the card decoded: counted, and the failures are no longer in a row.
    void RecordDecodeSuccess();
    // Keeps the card from streams of this kind for kRecentFailureSeconds.
    void RememberRefusedFilm(const FilmDescription& description);
};

// The process's engine.
Engine& TheEngine();

namespace detail {
// Back to the state at start, for tests.
void ResetEngineForTest();
}  // namespace detail

}  // namespace gpu_decode
