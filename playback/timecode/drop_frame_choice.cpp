/*
 * Decides between drop-frame and plain counting by asking in order: the rate, the media's own
 * metadata, then the caller's fallback. Metadata answers are cached per path under one mutex, and
 * the whole cache is emptied when the clip record store reports a different change count. A miss
 * goes to ProbeDropFrame, which prefers the store's record over the clip on screen.
 */
#include "playback/timecode/drop_frame_choice.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "foundation/text.h"
#include "media/decode/clip_records/decode_records.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"
#include "settings/preference_store.h"

namespace {

constexpr int64_t kSmpteDropFrameBit = 1 << 6;

struct DropFrameCache {
    std::mutex mutex;
    std::unordered_map<std::string, int32_t> flags;  // by media path as given
    int64_t seen_store_changes = 0;
    // Makes the first lookup adopt the store's count, whatever it is.
    bool emptied_once = false;
};

DropFrameCache& DropFrames() {
    static DropFrameCache cache;
    DOVRANE_MAIN_THREAD_STATIC(cache);
    return cache;
}

// The last separator decides: "01:00:00;12" gives 1 and "01:00:00:12" gives 0.
int32_t TimecodeTextFlag(const std::string& text) {
    const std::size_t last = text.find_last_of(":;.");
    if (last == std::string::npos || last + 1 == text.size()) return -1;
    return text[last] == ':' ? 0 : 1;
}

int32_t SmpteTimecodeFlag(const std::string& text) {
    int64_t value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text that does not start with a number, or whose number overflows, is unknown; characters
    // after the digits are ignored. "64" has the bit set, "63" does not.
    if (failure != std::errc() || end == text.data()) return -1;
    return (value & kSmpteDropFrameBit) != 0 ? 1 : 0;
}

int32_t ProbeDropFrame(const std::string& path) {
    if (path.empty()) return -1;
    DecodeOptions record;
    // A stored record is final: if its metadata says nothing, the clip on screen is not asked.
    if (ClipRecords().Get(path, record)) return DropFrameFromMetadata(record.metadata);
    if (CurrentRowMediaPath() != path) return -1;
    FilmTrackShared& shown = FilmThreads().Track(kFilmTrackA);
    // Taken while DropFrameOfMedia holds the cache mutex, so code holding this one must not call
    // into the cache.
    std::lock_guard<std::mutex> lock(shown.metadata_mutex);
    return DropFrameFromMetadata(shown.metadata);
}

}  // namespace

int32_t DropFrameFromMetadata(const std::map<std::string, std::string>& metadata) {
    // A loop rather than find, since the map's keys are case-sensitive; an entry without a usable
    // separator does not stop the search.
    for (const auto& [name, value] : metadata) {
        if (LowercaseAscii(name) != "timecode") continue;
        const int32_t flag = TimecodeTextFlag(value);
        if (flag >= 0) return flag;
    }
    const auto smpte = metadata.find("smpte:timecode");
    return smpte == metadata.end() ? -1 : SmpteTimecodeFlag(smpte->second);
}

int32_t DropFrameOfMedia(const std::string& path) {
    DropFrameCache& cache = DropFrames();
    // Held while probing: one probe per path, and the store's count read once.
    std::lock_guard<std::mutex> lock(cache.mutex);
    // Read before probing, so a record change during the probe shows up as a new count on the next
    // call.
    const int64_t store_changes = ClipRecords().ChangeCount();
    if (!cache.emptied_once || store_changes != cache.seen_store_changes) {
        cache.flags.clear();
        cache.seen_store_changes = store_changes;
        cache.emptied_once = true;
    }
    const auto found = cache.flags.find(path);
    if (found != cache.flags.end()) return found->second;
    const int32_t flag = ProbeDropFrame(path);
    // An unknown result is kept as well, so such a path is not probed on every label.
    cache.flags.emplace(path, flag);
    return flag;
}

bool IsDropFrameRate(double fps) {
    // 30000/1001 is about 29.97003, so 29.97 matches while 30 is off by 0.03 and does not.
    return std::fabs(fps - 30000.0 / 1001.0) < 0.01 || std::fabs(fps - 60000.0 / 1001.0) < 0.01;
}

bool DropFrameChoice(double fps, int32_t media_flag, bool fallback) {
    if (!IsDropFrameRate(fps)) return false;
    if (media_flag == 0 || media_flag == 1) return media_flag == 1;
    return fallback;
}

bool UseDropFrameTimecode(double rate, bool fallback) {
    // Tested before the media lookup, which spares other rates the lock and the probe.
    if (!IsDropFrameRate(rate)) return false;
    return DropFrameChoice(rate, DropFrameOfMedia(CurrentRowMediaPath()), fallback);
}

bool DropFrameForRate(double rate) { return UseDropFrameTimecode(rate, Preferences().timecode_drop_frame); }
