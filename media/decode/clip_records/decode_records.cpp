/*
 * Maps normalised clip paths to decode records behind one mutex. Put and Get build the key the
 * same way and before locking; the change count is atomic, so it can be read without the lock.
 */
#include "media/decode/clip_records/decode_records.h"

#include "foundation/fnv1a.h"
#include "foundation/paths.h"

std::size_t ClipRecordStore::KeyHash::operator()(const std::string& key) const {
    return static_cast<std::size_t>(Fnv1a64(key));
}

void ClipRecordStore::Put(const std::string& path, const DecodeOptions& record) {
    const std::string key = NormalizePathKey(path);
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = records_.find(key);
    if (found == records_.end()) {
        records_.emplace(key, record);
        change_count_.fetch_add(1);
        return;
    }
    // Must come before the assignment, after which the two would always be equal. New layers with
    // the same metadata are stored without moving the count.
    if (found->second.metadata != record.metadata) change_count_.fetch_add(1);
    found->second = record;
}

bool ClipRecordStore::PutAndFlag(const std::string& path, const DecodeOptions& record, std::atomic<bool>& flag) {
    Put(path, record);
    return flag.exchange(true);
}

bool ClipRecordStore::Get(const std::string& path, DecodeOptions& record) const {
    const std::string key = NormalizePathKey(path);
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = records_.find(key);
    // `record` stays untouched on a miss.
    if (found == records_.end()) return false;
    record = found->second;
    return true;
}

ClipRecordStore& ClipRecords() {
    // Never freed, so it outlives static destruction.
    static auto* const store = new ClipRecordStore();
    return *store;
}
