/*
 * Keeps two mutex-guarded tables keyed by path, the paths still waiting for a probe and the frame
 * lists already found, and decides from such facts what a probe has to do. DecideClipProbe touches
 * neither table: the caller looks the facts up and passes them in as ProbeDecisionInputs. Every
 * table method takes the lock for its own call only, so an answer from Contains may be outdated by
 * the time a second call is made.
 */
#include "playlist/row_load_probe.h"

#include <cmath>

#include "foundation/fnv1a.h"
#include "platform/main_thread.h"

std::size_t RawPathHash::operator()(const std::string& path) const { return static_cast<std::size_t>(Fnv1a64(path)); }

void PendingProbeMap::Add(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An entry that already exists keeps its in-flight mark, so adding a path again while its
    // probe is out does not make it look unrequested.
    entries_.try_emplace(path, uint8_t{0});
}

void PendingProbeMap::AddAll(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.reserve(entries_.size() + paths.size());
    for (const std::string& path : paths) entries_.try_emplace(path, uint8_t{0});
}

bool PendingProbeMap::Contains(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.count(path) != 0;
}

bool PendingProbeMap::MarkInFlight(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = entries_.find(path);
    if (found == entries_.end()) return false;
    found->second = 1;
    return true;
}

bool PendingProbeMap::IsInFlight(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = entries_.find(path);
    return found != entries_.end() && found->second != 0;
}

bool PendingProbeMap::Erase(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.erase(path) != 0;
}

void PendingProbeMap::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.clear();
}

void SequenceListCache::Store(const std::string& path, std::vector<std::string> frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    lists_[path] = std::move(frames);
}

std::optional<std::vector<std::string>> SequenceListCache::Find(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = lists_.find(path);
    if (found == lists_.end()) return std::nullopt;
    // The list is copied while the lock is held, so a later Store or Clear does not touch what the
    // caller got.
    return found->second;
}

int32_t PendingProbeMap::InFlightCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    int32_t count = 0;
    for (const auto& [path, in_flight] : entries_) count += in_flight != 0 ? 1 : 0;
    return count;
}

bool SequenceListCache::Contains(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lists_.count(path) != 0;
}

void SequenceListCache::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lists_.clear();
}

PendingProbeMap& PendingClipProbes() {
    static PendingProbeMap map;
    DOVRANE_MAIN_THREAD_STATIC(map);
    return map;
}

SequenceListCache& CachedSequenceLists() {
    static SequenceListCache cache;
    DOVRANE_MAIN_THREAD_STATIC(cache);
    return cache;
}

ProbeDecision DecideClipProbe(const ProbeDecisionInputs& inputs) {
    ProbeDecision decision;
    decision.pending = inputs.pending;
    decision.is_sequence = !inputs.single_frame;
    // Scan and measure stay false for a movie, so only the pending flag can still make NeedsProbe
    // true.
    if (inputs.is_movie) return decision;
    decision.use_cached_list = !inputs.single_frame && inputs.list_cached;
    decision.measure = !inputs.has_saved_settings;
    // Pending forces a scan even when the list is cached. A sequence that has a cached list and
    // saved settings and is not pending ends with all three flags false and needs no probe.
    decision.scan = inputs.pending || (!inputs.single_frame && !inputs.list_cached);
    return decision;
}

float ProbePixelAspect(float stated_aspect, float x_resolution, float y_resolution) {
    if (stated_aspect != 1.0f) return stated_aspect;
    if (x_resolution <= 0.0f || y_resolution <= 0.0f) return stated_aspect;
    // Resolution is a density, so a pixel's width over its height is the inverse ratio: x 72 and y
    // 36 give 0.5.
    const float ratio = y_resolution / x_resolution;
    return std::fabs(ratio - 1.0f) > 0.01f ? ratio : stated_aspect;
}
