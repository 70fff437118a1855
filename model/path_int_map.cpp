/*
 * Each operation holds the map's own mutex for its whole length and copies the integer in or out,
 * so no reference into the table outlives the lock.
 */
#include "model/path_int_map.h"

void PathIntMap::Set(PathIntMap& map, const std::string& key, int32_t value) {
    std::lock_guard<std::mutex> lock(map.mutex_);
    map.values_[key] = value;
}

bool PathIntMap::Find(const std::string& key, int32_t& value) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end()) return false;
    value = found->second;
    return true;
}

void PathIntMap::Erase(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    values_.erase(key);
}
