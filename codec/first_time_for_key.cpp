/*
 * Answers from one static set shared by all callers; the mutex makes looking up and adding a
 * single step.
 */
#include "codec/first_time_for_key.h"

#include <mutex>
#include <unordered_set>

namespace {

constexpr size_t kMostKeys = 4096;

}  // namespace

bool FirstTimeForKey(const std::string& key) {
    static std::mutex mutex;
    static std::unordered_set<std::string> seen;
    std::lock_guard<std::mutex> lock(mutex);
    // Checked before the insert, so the set can reach 4097 keys.
    if (seen.size() > kMostKeys) seen.clear();
    return seen.insert(key).second;
}
