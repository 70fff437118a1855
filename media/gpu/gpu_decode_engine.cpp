/*
 * Decides whether a film may go to the card's decoder, lends out decoder slots within a memory
 * budget, and gives the card up after repeated failures. Enable and SetConverterState write the
 * fields from which RefreshState works out the state code. WhyRefused judges a stream by a
 * precheck, then the cached capabilities, then the recent failures, while TakeSlot judges only
 * count and memory. One mutex guards the device and these records, the other the slots and memory
 * figures. No method holds both at once, and neither is recursive, so a locking method must not be
 * called with its mutex held.
 */
#include "media/gpu/gpu_decode_engine.h"

#include <chrono>

#include "media/gpu/gpu_decode_preferences.h"
#include "media/gpu/nvdec_capability_probe.h"

namespace gpu_decode {
namespace {

constexpr int32_t kFailuresInARowThatSwitchOff = 3;
constexpr int32_t kSlotsForOneThreadEach = 3;
constexpr int32_t kSlotsWithManyThreads = 4;

// NVDEC's own codec numbers.

int32_t SlotLimit(bool manyThreads) { return manyThreads ? kSlotsWithManyThreads : kSlotsForOneThreadEach; }

// The size must match exactly, so a failure at 3840x2160 leaves the same codec at 1920x1080 open
// to the card.
bool MatchesFailure(const RecentFailure& f, const DecoderCapsKey& key, const FilmDescription& d) {
    return f.codecKind == key.codecKind && f.chromaFormat == key.chromaFormat && f.bitDepth == key.bitDepth &&
           f.width == d.codedWidth && f.height == d.codedHeight;
}

}  // namespace

const char* VramRoomSourceName(VramRoomSource source) {
    switch (source) {
        case VramRoomSource::DrawingCardBudget: return "drawing card budget";
        case VramRoomSource::DecoderCardMemory: return "decoder card memory";
        default: return "fixed fallback";
    }
}

double Engine::NowSeconds() const {
    if (clock) return clock();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool Engine::QueryDecoderCardMemory(bool halve) {
    constexpr uint64_t kSmallestReserve = 512ull << 20;
    const double now = NowSeconds();
    std::function<bool(uint64_t&, uint64_t&)> source;
    {
        std::lock_guard lock(vramMutex);
        if (vramRefreshed && now - lastVramRefresh < 2.0) return vramKnown;
        // Marked before the lock is dropped, so that a second caller within 2 s returns the last
        // known answer instead of starting its own query.
        vramRefreshed = true;
        lastVramRefresh = now;
        source = memoryInfo;
    }
    uint64_t freeBytes = 0, totalBytes = 0;
    const bool obtained = source && source(freeBytes, totalBytes);  // the device query, unlocked
    std::lock_guard lock(vramMutex);
    vramKnown = obtained && totalBytes != 0;
    if (!vramKnown) return false;
    // The used bytes are added back because the budget covers the open decoders as well. On a 4
    // GiB card with 1 GiB used and 2 GiB free the base is 3 GiB; a tenth of the card is under 512
    // MiB, so the budget is 2.5 GiB, or 1.5 GiB when halved.
    const uint64_t base = vramBytesUsed + std::min(freeBytes, totalBytes);
    const uint64_t reserve = totalBytes / 10 <= kSmallestReserve ? kSmallestReserve : totalBytes / 10;
    // A base no larger than the reserve gives 0, as the unsigned subtraction would otherwise wrap
    // to a huge budget.
    vramBudget = halve ? base / 2 : (base > reserve ? base - reserve : 0);
    vramRoomSource = VramRoomSource::DecoderCardMemory;
    return true;
}

bool Engine::UserSwitchOn() { return GpuDecode().gpu_video_decode.load(); }

void Engine::Enable(uint8_t engineKind, DeviceRef hardwareDevice) {
    std::lock_guard lock(mutex);
    if (switchedOffByFailures) {
        device.reset();
        enabled = false;
        return;
    }
    kind = engineKind;
    device = std::move(hardwareDevice);
    enabled = device != nullptr && engineKind != kEngineNone;
    if (enabled) {
        statusText.clear();
        consecutiveFailures.store(0);
    }
    RefreshState();
}

bool Engine::IsEnabled() {
    std::lock_guard lock(mutex);
    return enabled;
}

bool Engine::IsLive() {
    std::lock_guard lock(mutex);
    return enabled && device != nullptr && converterReady && !switchedOffByFailures;
}

void Engine::SetConverterState(bool ready, bool unavailable, const std::string& reason) {
    std::lock_guard lock(mutex);
    converterReady = ready;
    converterUnavailable = unavailable;
    converterReason = reason;
    RefreshState();
}

// The first matching case wins: an enabled engine whose converter is both ready and unavailable
// gets 3, not 2.
void Engine::RefreshState() {
    const bool live = enabled && device != nullptr && converterReady && !switchedOffByFailures;
    if (switchedOffByFailures) state.store(kStateDisabled);
    else if (enabled && converterUnavailable)
        state.store(3);
    else if (live)
        state.store(2);
    else if (enabled && device != nullptr)
        state.store(1);
}

SlotHandle Engine::TakeSlot(bool manyThreads, uint64_t bytes, bool* refusedForMemory) {
    if (refusedForMemory) *refusedForMemory = false;
    std::lock_guard lock(vramMutex);
    if (openDecoders >= SlotLimit(manyThreads)) return nullptr;
    // A request of 0 bytes skips the budget and needs only a free slot. With a 2 GiB budget and
    // 1.5 GiB used, 600 MiB is refused, since 2136 MiB exceeds 2048.
    if (bytes > 0 && vramBytesUsed + bytes > vramBudget) {
        if (refusedForMemory) *refusedForMemory = true;
        return nullptr;
    }
    ++openDecoders;
    vramBytesUsed += bytes;
    // The handle owns nothing but the duty to give the slot back.
    return SlotHandle(static_cast<void*>(this), [this, bytes](void*) {
        // This runs when the last copy of the handle goes, so a handle must not be released while
        // vramMutex is held, and the engine must outlive it.
        std::lock_guard back(vramMutex);
        --openDecoders;
        vramBytesUsed -= bytes;
    });
}

// The answer holds only for this moment, as another thread may take the slot next; TakeSlot checks
// again under its own lock.
bool Engine::CanTakeSlot(bool manyThreads, uint64_t bytes) {
    std::lock_guard lock(vramMutex);
    if (openDecoders >= SlotLimit(manyThreads)) return false;
    return !(bytes > 0 && vramBytesUsed + bytes > vramBudget);
}

uint8_t Engine::WhyRefused(const FilmDescription& description) {
    uint8_t engineKind;
    {
        std::lock_guard lock(mutex);
        engineKind = kind;
    }
    if (const uint8_t fixed = GpuDecodePrecheck(engineKind, description)) return fixed;
    const DecoderCapsKey key = CapsKeyOf(description);
    if (const uint8_t caps = CapsVerdict(DecoderCapsOf(engineKind, key), description)) return caps;
    std::lock_guard lock(mutex);
    for (const RecentFailure& failure : recentFailures) {
        if (!MatchesFailure(failure, key, description)) continue;
        // A failure noted at 100 s ends at 220 s: the stream is refused at 219.9 and taken at 220.
        // The first match settles it, as RememberRefusedFilm extends an existing entry instead of
        // adding a second.
        return NowSeconds() < failure.endTime ? kVerdictFailedRecently : kVerdictTaken;
    }
    return kVerdictTaken;
}

DecoderCaps Engine::DecoderCapsOf(uint8_t engineKind, const DecoderCapsKey& key) {
    CapabilityProbe probe;
    {
        std::lock_guard lock(mutex);
        for (const auto& [cachedKey, caps] : capabilityCache) {
            if (cachedKey == key) return caps;
        }
        probe = capabilityProbe;
    }
    // The device is asked without the lock: a driver query may take long.
    DecoderCaps answer;
    if (probe) {
        answer = probe(engineKind, key);
    } else if (engineKind != kEngineNvdec) {
        return answer;  // unknown, and not cached
    }
    // Without a probe NVDEC's answer is unknown (its driver query is not
    // loaded), kept so the card is simply tried.
    std::lock_guard lock(mutex);
    // Another thread may have asked for the same key meanwhile; its stored answer wins, so the
    // cache holds one entry per key.
    for (const auto& [cachedKey, caps] : capabilityCache) {
        if (cachedKey == key) return caps;
    }
    capabilityCache.emplace_back(key, answer);
    return answer;
}

void Engine::NoteGpuFailure(const std::string& reason) {
    totalFailures.fetch_add(1);
    // fetch_add gives the count before the addition, hence the + 1. Failures 1 and 2 return below,
    // and a success between them starts the count at 0 again.
    const int32_t inARow = consecutiveFailures.fetch_add(1) + 1;
    if (inARow < kFailuresInARowThatSwitchOff) return;
    const std::string text =
        "three failures of the graphics card's decoder in a row (" + reason + "): the processor decodes from now on";
    DeviceRef released;
    {
        std::lock_guard lock(mutex);
        switchedOffByFailures = true;
        enabled = false;
        state.store(kStateDisabled);
        statusText = text;
        released = std::move(device);
    }
    // `released` drops the device here, outside the lock.
}

void Engine::RecordDecodeSuccess() {
    framesGpu.fetch_add(1);
    consecutiveFailures.store(0);
}

void Engine::RememberRefusedFilm(const FilmDescription& d) {
    const DecoderCapsKey key = CapsKeyOf(d);
    const double end = NowSeconds() + kRecentFailureSeconds;
    std::lock_guard lock(mutex);
    for (RecentFailure& failure : recentFailures) {
        if (MatchesFailure(failure, key, d)) {
            failure.endTime = end;
            return;
        }
    }
    recentFailures.push_back(
        RecentFailure{key.codecKind, key.chromaFormat, key.bitDepth, d.codedWidth, d.codedHeight, end});
}

Engine& TheEngine() {
    // Made with the driver's probe, so a stream's limits are asked of the
    // card itself wherever its driver can tell them.
    static Engine engine;
    [[maybe_unused]] static const bool probed = [] {
        engine.capabilityProbe = AskDecoderDriver;
        return true;
    }();
    return engine;
}

namespace detail {

void ResetEngineForTest() {
    Engine& engine = TheEngine();
    {
        std::lock_guard lock(engine.mutex);
        engine.kind = kEngineNone;
        engine.device.reset();
        engine.enabled = false;
        engine.switchedOffByFailures = false;
        engine.statusText.clear();
        engine.tried = false;
        engine.initRunning = false;
        engine.capabilityCache.clear();
        engine.capabilityProbe = nullptr;
        engine.recentFailures.clear();
        engine.converterReady = engine.converterUnavailable = false;
        engine.converterReason.clear();
        engine.clock = nullptr;
    }
    engine.state.store(0);
    engine.consecutiveFailures.store(0);
    engine.totalFailures.store(0);
    engine.framesNotKept.store(0);
    engine.framesGpu.store(0);
    // The slot count and used bytes are left alone: handles still held subtract their share later,
    // and from zeroed figures the unsigned byte count would wrap.
    std::lock_guard lock(engine.vramMutex);
    engine.vramBudget = kDefaultVramBudgetBytes;
    engine.vramRoomSource = VramRoomSource::FixedFallback;
    engine.memoryInfo = nullptr;
    engine.vramRefreshed = engine.vramKnown = false;
}

}  // namespace detail
}  // namespace gpu_decode
