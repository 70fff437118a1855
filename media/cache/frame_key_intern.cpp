/*
 * Maps each distinct path to a small integer through one process-wide table, and copies frame and
 * layer unchanged.
 */
#include "media/cache/frame_key_intern.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace {

struct PathTable {
    std::mutex mutex;
    std::unordered_map<std::string, int32_t> ids;
    int32_t next_id = 0;
};

PathTable& Paths() {
    // Never destroyed: decode threads may intern keys while statics are torn down.
    static auto* const table = new PathTable();
    return *table;
}

}  // namespace

CompactFrameKey InternFrameKey(const FrameID& key) {
    PathTable& table = Paths();
    std::lock_guard<std::mutex> lock(table.mutex);
    // An already known path inserts nothing and keeps its number, so next_id moves on only for a
    // new one.
    const auto [entry, inserted] = table.ids.try_emplace(key.path, table.next_id);
    if (inserted) ++table.next_id;
    return CompactFrameKey{entry->second, key.frame, key.layer};
}
