#pragma once
// A per-path integer store: one integer per path key behind its own mutex.
// The per-clip proxy tier map is one; the inspector, the burn-in and the
// playlist code write it, the decoders read it from any thread.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

class PathIntMap {
public:
    // Sets the integer stored for a path key.
    static void Set(PathIntMap& map, const std::string& key, int32_t value);
    // Copies the integer of a key into `value`; false when the key has none.
    bool Find(const std::string& key, int32_t& value) const;
    // Removes a key's entry.
    void Erase(const std::string& key);

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::string, int32_t> values_;
};
