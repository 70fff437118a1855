/*
 * Answers which scale a clip is decoded at and, when the automatic choice has nothing stored yet,
 * measures the clip's size. ProxyScaleFor looks at the tier, then at the stored auto scale, then
 * either measures on the calling thread or hands the path to StartClipMeasure. RecordClipSizeFacts
 * stores a success in the shared tables or a failure time in the gate. The gate also keeps one
 * slot per clip being measured in the background; that slot and the live count are taken before
 * the thread starts and must both be given back. No file is read while the gate mutex is held.
 */
#include "media/decode/proxies/clip_measure.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include "foundation/debug_log.h"
#include "foundation/owned_threads.h"
#include "foundation/paths.h"
#include "foundation/row_walks_hold.h"
#include "foundation/text.h"
#include "foundation/thread_names.h"
#include "media/cache/proxy_fit.h"
#include "media/decode/proxies/clip_measure_tables.h"
#include "media/decode/proxies/clip_proxy_scale_limit.h"
#include "media/kinds/media_kinds.h"
#include "media/readers/file_kind.h"
#include "media/readers/image_sequence.h"
#include "media/readers/installed_hooks.h"
#include "media/readers/picture_reader_dimensions.h"
#include "foundation/running_flag.h"
#include "model/playlist_item.h"
#include "platform/file_identity.h"
#include "platform/thread_priority.h"
#include "settings/interface_state_level.h"

namespace {

// RecordFailure's log line spells this number out as text, so the two change together.
constexpr double kRetrySeconds = 30.0;
constexpr float kSmallestCameraRawScale = 0.0625f;

// The failure gate and the measures in flight, under the measure mutex.
struct MeasureGate {
    std::mutex mutex;
    std::unordered_map<std::string, double> failure_times;
    std::set<std::string> in_flight;
};

// Never deleted, so a measurement thread still running at process exit finds a live mutex.
MeasureGate& Gate() {
    static auto* const gate = new MeasureGate();
    return *gate;
}

InstalledHooks<detail::ClipSizeReaders>& TestReaders() {
    static auto* const readers = new InstalledHooks<detail::ClipSizeReaders>();
    return *readers;
}

InstalledHooks<std::function<double()>>& TestClock() {
    static auto* const clock = new InstalledHooks<std::function<double()>>();
    return *clock;
}

double GateNow() {
    const auto clock = TestClock().Current();
    return *clock ? (*clock)() : SecondsSinceStart();
}

// The text after the path's last '.', lowered; the whole path lowered when it has no '.'.
std::string LowerTextAfterLastDot(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    return ToLowerAscii(dot == std::string::npos ? std::string_view(path) : std::string_view(path).substr(dot + 1));
}

// Camera-raw clips are decoded one step smaller again: their debayer costs
// far more per pixel than a movie's decode.
bool IsCameraRawPath(const std::string& path) { return EndsWithExtensionWithRole(path, kCameraRawMovie); }

// Media paths may come from documents made elsewhere: an address or a pipe,
// device or socket is never handed to a decoder or a picture reader.
bool MayOpenForMeasure(const std::string& path) {
    return !IsWebAddress(path) && ReadFileIdentity(path).type != FileEntryType::Other;
}

ClipSizeFacts ReadPictureSizeFacts(const std::string& path) {
    ClipSizeFacts facts;
    facts.opened = PictureDimensions(path, facts.width, facts.height);
    return facts;
}

ClipSizeFacts ReadSizeFacts(const std::string& path, bool movie) {
    // This comes before the choice of reader, so a refused path yields opened = false and is
    // recorded as a failure, just like a file that will not open.
    if (!MayOpenForMeasure(path)) return {};
    const auto readers = TestReaders().Current();
    if (movie) return readers->movie ? readers->movie(path) : detail::ReadMovieSizeFacts(path);
    return readers->picture ? readers->picture(path) : ReadPictureSizeFacts(path);
}

void RecordFailure(const std::string& key, const std::string& path, const char* reason) {
    if (IsVerboseLogging()) {
        WriteVerboseLog(std::string("[ProxyScale] unreadable (") + reason + "), retry in " + "30" + "s: " + path);
    }
    const double now = GateNow();
    std::lock_guard<std::mutex> lock(Gate().mutex);
    Gate().failure_times[key] = now;
}

void ForgetFailure(const std::string& key) {
    std::lock_guard<std::mutex> lock(Gate().mutex);
    Gate().failure_times.erase(key);
}

// True when a background measurement may start now; takes the in-flight slot.
bool TakeMeasureSlot(const std::string& key) {
    const double now = GateNow();
    std::lock_guard<std::mutex> lock(Gate().mutex);
    if (Gate().in_flight.count(key) > 0) return false;
    const auto failed = Gate().failure_times.find(key);
    // A failure at 100 s refuses a start at 129 s and allows one at 130 s. The entry stays until a
    // success or a reset, and a new failure overwrites its time.
    if (failed != Gate().failure_times.end() && now - failed->second < kRetrySeconds) return false;
    // Check and insert share one lock, so two callers cannot both take the slot.
    Gate().in_flight.insert(key);
    return true;
}

void ReleaseMeasureSlot(const std::string& key) {
    std::lock_guard<std::mutex> lock(Gate().mutex);
    Gate().in_flight.erase(key);
}

void MeasureInBackground(const std::string& key, const std::string& path, bool movie) {
    SetCurrentThreadBackground();
    WaitForRowWalks(RowWalk::kPictures);
    // The program may have begun to close during the wait, so the flag is read after it. The slot
    // and the count are given back whether or not a measurement ran.
    if (RunningFlag().load()) MeasureClipProxyScale(key, path, movie);
    ReleaseMeasureSlot(key);
    // Comes last because the close waits for this count to reach 0, and the slot must be released
    // by then.
    LiveClipMeasureCount().fetch_sub(1);
}

}  // namespace

float ProxyTierScale(int32_t tier) {
    switch (tier) {
        case kProxyFull: return 1.0f;
        case kProxyHalf: return 0.5f;
        case kProxyQuarter: return 0.25f;
        case kProxyEighth: return 0.125f;
        default: return -1.0f;
    }
}

int32_t ClipProxyTier(const std::string& path) {
    int32_t tier = DefaultProxyTier().load();
    if (path.empty()) return tier;
    // The result is ignored: `tier` already holds the default, which is relied on to survive a
    // miss.
    ClipProxyTierMap().Find(ClipPathKey(path), tier);
    return tier;
}

float ProxyScaleFor(const std::string& path, bool movie_hint, bool measure_now) {
    const int32_t tier = IsEssentialInterface() ? kProxySmartRamFit : ClipProxyTier(path);
    if (tier != kProxySmartRamFit) return ProxyTierScale(tier);
    if (path.empty()) return PlaybackProxyScale().load();
    const std::string key = ClipPathKey(path);
    float scale = 0.0f;
    // A finished measurement writes the fit scale, not this auto scale, so the lookup misses until
    // the RAM fit has stored one.
    if (FindAutoProxyScale(key, scale)) return ClampProxyScaleForClip(key, scale);
    const bool movie = movie_hint || IsMovieExtension(LowerTextAfterLastDot(path));
    // This route takes no slot and does not wait out an earlier failure.
    if (measure_now) return MeasureClipProxyScale(key, path, movie);
    StartClipMeasure(path, movie);
    return PlaybackProxyScale().load();
}

float ClampProxyScaleForClip(const std::string& key, float scale) { return std::min(scale, ClipProxyScaleLimit(key)); }

void StartClipMeasure(const std::string& path, bool movie) {
    if (path.empty()) return;
    const std::string key = ClipPathKey(path);
    if (!TakeMeasureSlot(key)) return;
    // Counted before the thread exists, so the close cannot read 0 while one is about to start.
    // The handler below undoes the slot and the count when no thread could be made.
    LiveClipMeasureCount().fetch_add(1);
    try {
        StartOwnedThread("qj-clip-measure", [key, path, movie] { MeasureInBackground(key, path, movie); });
    } catch (const std::system_error& error) {
        ReleaseMeasureSlot(key);
        LiveClipMeasureCount().fetch_sub(1);
        WriteWarningLog(std::string("[ProxyScale] could not start a measurement thread: ") + error.what());
    }
}

float MeasureClipProxyScale(const std::string& key, const std::string& path, bool movie) {
    return RecordClipSizeFacts(key, path, movie, ReadSizeFacts(path, movie));
}

float RecordClipSizeFacts(const std::string& key, const std::string& path, bool movie, const ClipSizeFacts& facts) {
    float result = PlaybackProxyScale().load();
    const MeasuredClipSize box = DisplayBox();
    if (facts.opened) {
        result = ProxyScaleForFit(facts.width, facts.height, box.width, box.height);
        // A camera-raw fit of 0.5 becomes 0.25; 0.0625 would become 0.03125 but is held at 0.0625.
        if (movie && IsCameraRawPath(path)) result = std::max(result * 0.5f, kSmallestCameraRawScale);
    }
    // A clip that opens without a usable size counts as a failure: nothing enters the tables, and
    // the gate delays the next background try.
    if (facts.opened && facts.width > 0 && facts.height > 0) {
        // A picture passes null, so no alpha entry is written for it.
        RecordClipMeasurement(key, result, {facts.width, facts.height}, movie ? &facts.has_alpha : nullptr);
        ForgetFailure(key);
        return result;
    }
    RecordFailure(key, path, facts.opened ? "opened, no size" : "will not open");
    return result;
}

bool MeasuredProxyScaleOf(const std::string& path, float& scale) {
    const int32_t tier = IsEssentialInterface() ? kProxySmartRamFit : ClipProxyTier(path);
    if (tier != kProxySmartRamFit) {
        // An unknown tier such as 7 gives -1 here and the method still returns true, so callers
        // must check for a scale <= 0.
        scale = ProxyTierScale(tier);
        return true;
    }
    if (path.empty()) return false;
    const std::string key = ClipPathKey(path);
    float found = 0.0f;
    if (!FindAutoProxyScale(key, found)) return false;
    scale = ClampProxyScaleForClip(key, found);
    return true;
}

// With a stored scale of 0.5 and a clip limit of 0.25 this gives 0.5, where MeasuredProxyScaleOf
// gives 0.25.
bool MeasuredProxyScaleIfAuto(const std::string& path, float& scale) {
    if (path.empty()) return false;
    if (!IsEssentialInterface() && ClipProxyTier(path) != kProxySmartRamFit) return false;
    return FindAutoProxyScale(ClipPathKey(path), scale);
}

namespace detail {

void SetClipSizeReadersForTest(ClipSizeReaders readers) { TestReaders().Install(std::move(readers)); }

void SetClipMeasureClockForTest(std::function<double()> clock) { TestClock().Install(std::move(clock)); }

void ResetClipMeasureGateForTest() {
    std::lock_guard<std::mutex> lock(Gate().mutex);
    Gate().failure_times.clear();
    Gate().in_flight.clear();
}

}  // namespace detail
