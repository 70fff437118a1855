// What the RAM cache holds, in bytes and frame lists, for the status views,
// the memory budget and the timeline's cache bar.
#include <map>
#include <string_view>
#include <tuple>

#include "foundation/paths.h"
#include "media/cache/ram_cache.h"
#include "media/cache/ram_cache_detail.h"

using namespace ramcache_detail;

namespace {

using PlaceOfKey = std::unordered_map<std::string_view, size_t>;

// Each distinct key's first place in `keys`.
PlaceOfKey FirstPlaceOfKey(const std::vector<std::string>& keys) {
    // The views point into the strings of `keys`, so that vector must stay alive and unchanged
    // while the map is used. emplace ignores a key already present, which is what keeps the first
    // place.
    PlaceOfKey places;
    for (size_t i = 0; i < keys.size(); ++i) places.emplace(keys[i], i);
    return places;
}

// Each alias target with the places of the listed clips that share its frames.
std::unordered_map<std::string_view, std::vector<size_t>> SharersOfTargets(
    const std::unordered_map<std::string, std::string>& aliases, const PlaceOfKey& place_of) {
    std::unordered_map<std::string_view, std::vector<size_t>> sharers;
    for (const auto& [source, target] : aliases) {
        // Several clips may share one target, so each target has a list of places. Aliases of
        // clips that were not asked for are left out.
        if (const auto place = place_of.find(source); place != place_of.end()) sharers[target].push_back(place->second);
    }
    return sharers;
}

// A clip's own frames come before those it shares; a repeated key has its
// first place's facts.
void FinishFrameFacts(const std::vector<std::string>& keys, const PlaceOfKey& place_of,
                      std::vector<std::vector<int32_t>>& shared, std::vector<ClipFrameFacts>& facts) {
    for (size_t i = 0; i < keys.size(); ++i) {
        // The first place is always below i, so the facts copied for a repeated key are already
        // finished, shared frames included.
        const size_t first = place_of.at(keys[i]);
        if (first != i) {
            facts[i] = facts[first];
            continue;
        }
        facts[i].frames.insert(facts[i].frames.end(), shared[i].begin(), shared[i].end());
    }
}

}  // namespace

uint64_t RAMCache::UsedBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return used_bytes_;
}

uint64_t RAMCache::Limit() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return limit_;
}

uint64_t RAMCache::EffectiveLimitLocked() const { return std::min(limit_, ShortageCap()); }

uint64_t RAMCache::EffectiveLimit() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return EffectiveLimitLocked();
}

// The fraction applies to the configured limit, and the shortage cap is applied afterwards: a
// limit of 1000, a fraction of 0.5 and a cap of 400 give 400. IsBelowShare caps first and would
// work with 200.
uint64_t RAMCache::LimitShare(double fraction) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::min(ShortageCap(), static_cast<uint64_t>(static_cast<double>(limit_) * fraction));
}

bool RAMCache::IsBelowShare(double fraction) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto share = static_cast<uint64_t>(static_cast<double>(EffectiveLimitLocked()) * fraction);
    // False only when both the whole cache and the screen clips have reached the share, so a cache
    // full of other clips still counts as below it.
    return used_bytes_ < share || BytesOfScreenSlotsLocked() < share;
}

// Counts only frames stored under this path; those read through an alias belong to the target's
// sum.
uint64_t RAMCache::BytesOfClip(const std::string& path) const {
    const std::string key = NormalizePathKey(path);
    std::lock_guard<std::mutex> lock(mutex_);
    uint64_t sum = 0;
    for (const auto& [id, frame] : frames_) {
        if (id.path == key) sum += BytesOf(frame);
    }
    return sum;
}

uint64_t RAMCache::BytesOfClipLayer(const std::string& path, int32_t layer) const {
    const std::string key = NormalizePathKey(path);
    std::lock_guard<std::mutex> lock(mutex_);
    uint64_t sum = 0;
    for (const auto& [id, frame] : frames_) {
        if (id.path == key && id.layer == layer) sum += BytesOf(frame);
    }
    return sum;
}

uint64_t RAMCache::BytesOfClipOtherThan(const std::string& path, int32_t layer) const {
    const std::string key = NormalizePathKey(path);
    std::lock_guard<std::mutex> lock(mutex_);
    uint64_t sum = 0;
    for (const auto& [id, frame] : frames_) {
        if (id.path == key && id.layer != layer) sum += BytesOf(frame);
    }
    return sum;
}

uint64_t RAMCache::BytesOfScreenSlotsLocked() const {
    uint64_t staged = 0;
    // Staged bytes are summed on every call and stay outside the memo, which covers the frames in
    // the map only.
    for (const ScreenClip& slot : slots_) {
        for (const auto& [id, frame] : slot.staging) staged += BytesOf(frame);
    }
    // The full scan is repeated only after the frames or the playback context changed. Both
    // counters are compared because a different clip or layer in a slot alters the sum without any
    // frame being added or removed.
    if (!screen_bytes_memo_valid_ || screen_bytes_memo_change_count_ != change_count_ ||
        screen_bytes_memo_generation_ != context_generation_) {
        const std::string targets[2] = {AliasTargetLocked(slots_[0].path), AliasTargetLocked(slots_[1].path)};
        uint64_t held = 0;
        for (const auto& [id, frame] : frames_) {
            for (int32_t i = 0; i < 2; ++i) {
                const ScreenClip& slot = slots_[i];
                if (slot.path.empty() || id.layer != slot.layer) continue;
                if (id.path == slot.path || (!targets[i].empty() && id.path == targets[i])) {
                    held += BytesOf(frame);
                    // Stops at the first matching slot, so a frame that both tracks show is
                    // counted once.
                    break;
                }
            }
        }
        screen_bytes_memo_ = held;
        screen_bytes_memo_change_count_ = change_count_;
        screen_bytes_memo_generation_ = context_generation_;
        screen_bytes_memo_valid_ = true;
    }
    return staged + screen_bytes_memo_;
}

std::vector<int32_t> RAMCache::CachedFrameList(const std::string& path, int32_t layer) const {
    const std::string key = NormalizePathKey(path);
    std::lock_guard<std::mutex> lock(mutex_);
    // Any change to the cache empties the whole memo, so the entries left always describe the
    // current frames and need no check of their own.
    if (list_memo_change_count_ != change_count_) {
        list_memo_.clear();
        list_memo_next_ = 0;
        list_memo_change_count_ = change_count_;
    }
    for (const ListMemoEntry& entry : list_memo_) {
        if (entry.layer == layer && entry.path == key) return entry.frames;
    }
    // One key in gives exactly one set of facts out, so front() is valid even for a clip without
    // frames; its empty list is remembered too.
    std::vector<int32_t> list = std::move(FrameFactsOfClipsLocked({key}, layer).front().frames);
    ++list_memo_misses_;
    ListMemoEntry entry{key, layer, list};
    if (list_memo_.size() < static_cast<size_t>(kListMemoEntries)) {
        list_memo_.push_back(std::move(entry));
    } else {
        // Once the memo is full, entries are replaced in turn, starting with the oldest.
        list_memo_[list_memo_next_] = std::move(entry);
        list_memo_next_ = (list_memo_next_ + 1) % kListMemoEntries;
    }
    return list;
}

// The keys are compared with the stored paths as they are, so the caller must pass normalised
// ones.
std::vector<ClipFrameFacts> RAMCache::FrameFactsOfClips(const std::vector<std::string>& keys, int32_t layer) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return FrameFactsOfClipsLocked(keys, layer);
}

// Collects the facts for all clips in one pass over the map instead of one pass per clip. A frame
// can count for its own clip and also for clips aliased to it. If A holds 1 and 2, and B, aliased
// to A, holds 2, then B's list is 2, 1. Placeholders are counted only among a clip's own frames.
// The caller holds the mutex.
std::vector<ClipFrameFacts> RAMCache::FrameFactsOfClipsLocked(const std::vector<std::string>& keys,
                                                              int32_t layer) const {
    const PlaceOfKey place_of = FirstPlaceOfKey(keys);
    const auto sharers = SharersOfTargets(aliases_, place_of);
    std::vector<ClipFrameFacts> facts(keys.size());
    std::vector<std::vector<int32_t>> shared(keys.size());
    for (const auto& [id, frame] : frames_) {
        if (id.layer != layer) continue;
        if (const auto own = place_of.find(id.path); own != place_of.end()) {
            facts[own->second].frames.push_back(id.frame);
            if (!IsReal(frame)) ++facts[own->second].placeholders;
        }
        const auto target = sharers.find(id.path);
        if (target == sharers.end()) continue;
        for (const size_t place : target->second) {
            // The clip's own entry wins over the shared one, so no frame number is listed twice.
            if (frames_.find(KeyOf(keys[place], id.frame, layer)) == frames_.end()) shared[place].push_back(id.frame);
        }
    }
    FinishFrameFacts(keys, place_of, shared, facts);
    return facts;
}

std::unordered_map<std::string, int32_t> RAMCache::FrameCountsByClip(int32_t layer) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::unordered_map<std::string, int32_t> counts;
    for (const auto& [id, frame] : frames_) {
        if (id.layer == layer) ++counts[id.path];
    }
    // Adds the frames each alias makes visible to the clip's own count, skipping those it holds
    // itself. A clip with neither kind has no entry in the result, so callers must treat a missing
    // path as 0.
    for (const auto& [source, target] : aliases_) {
        int32_t shared = 0;
        for (const auto& [id, frame] : frames_) {
            if (id.path == target && id.layer == layer &&
                frames_.find(KeyOf(source, id.frame, layer)) == frames_.end()) {
                ++shared;
            }
        }
        if (shared > 0) counts[source] += shared;
    }
    return counts;
}

uint32_t RAMCache::CountPlaceholders(const std::string& path, int32_t layer) const {
    const std::string key = NormalizePathKey(path);
    std::lock_guard<std::mutex> lock(mutex_);
    return FrameFactsOfClipsLocked({key}, layer).front().placeholders;
}

std::vector<CacheBreakdownGroup> RAMCache::Breakdown(uint64_t& total_bytes) const {
    using GroupKey = std::tuple<std::string, int32_t, float, int32_t, uint32_t, bool, bool>;
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<CacheBreakdownGroup> groups;
    std::map<GroupKey, size_t> index;
    total_bytes = 0;
    // Sorts frames into groups that agree in all seven properties. The groups stay in the order
    // they were first met, and the map only finds a group's place.
    const auto add = [&](const FrameID& id, const FrameDataPtr& frame) {
        if (!frame) return;
        const GroupKey key{id.path,     id.layer,           frame->scale,     frame->gl_type,
                           frame->kind, frame->placeholder, frame->from_video};
        // groups.size() is the place a new group will take, so it must be appended before anything
        // else is added.
        auto [slot, inserted] = index.try_emplace(key, groups.size());
        if (inserted) {
            CacheBreakdownGroup group;
            group.path = id.path;
            group.layer = id.layer;
            group.scale = frame->scale;
            group.gl_type = frame->gl_type;
            group.kind = frame->kind;
            group.placeholder = frame->placeholder;
            group.from_video = frame->from_video;
            groups.push_back(std::move(group));
        }
        // Taken only after the append, which may move the vector's contents and would leave an
        // earlier reference dangling.
        CacheBreakdownGroup& group = groups[slot->second];
        ++group.entries;
        group.bytes += BytesOf(frame);
        group.buffer_bytes += frame->pixels ? frame->pixels->size() : 0;
        total_bytes += BytesOf(frame);
    };
    for (const auto& [id, frame] : frames_) add(id, frame);
    // Staged frames are part of the memory in use, so they are included in the groups and in the
    // total.
    for (const ScreenClip& slot : slots_) {
        for (const auto& [id, frame] : slot.staging) add(id, frame);
    }
    return groups;
}

// Estimates the memory still needed to hold both screen clips in full, pricing each missing frame
// at the largest real frame held for that slot. With 60 of 100 frames held and a largest of 8 MB,
// that is 40 * 8 = 320 MB. A slot with no real frame yet adds nothing, as its frame size is
// unknown.
MissingScreenBytes RAMCache::MissingScreenClipBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    MissingScreenBytes missing;
    uint64_t largest[2] = {0, 0};
    for (int32_t i = 0; i < 2; ++i) {
        const ScreenClip& slot = slots_[i];
        if (slot.path.empty()) continue;
        const std::string target = AliasTargetLocked(slot.path);
        int64_t held = 0;
        for (const auto& [id, frame] : frames_) {
            // A placeholder has no picture, so its frame still counts as missing and its size says
            // nothing about a real one.
            if (id.layer != slot.layer || !IsReal(frame)) continue;
            if (id.path != slot.path && (target.empty() || id.path != target)) continue;
            ++held;
            largest[i] = std::max(largest[i], BytesOf(frame));
        }
        const int64_t short_by = static_cast<int64_t>(slot.frame_count) - held;
        if (short_by > 0) missing.bytes_needed += largest[i] * static_cast<uint64_t>(short_by);
    }
    // Track A's frame size is preferred; track B's is used only when A has none.
    missing.frame_bytes = largest[0] != 0 ? largest[0] : largest[1];
    missing.frame_count_a = slots_[0].frame_count;
    return missing;
}

// A reader that keeps this number can tell later whether its copied lists are out of date, as the
// frame list memo does.
uint64_t RAMCache::ChangeCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return change_count_;
}

uint64_t RAMCache::RemovalCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return removal_count_;
}

uint64_t RAMCache::SwitchCount(ScreenSlot slot) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return Slot(slot).switch_count;
}
