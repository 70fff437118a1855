#pragma once
// The questions the model asks of the RAM frame cache, which lives on a higher
// floor and implements this. Each call takes the cache's own lock.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class RamCacheQueries {
public:
    virtual ~RamCacheQueries() = default;

    // The path the cache redirects this clip key to, if any.
    virtual std::optional<std::string> AliasTarget(const std::string& clip_key) const = 0;
    // Frames the cache lists for the key and picture layer.
    virtual std::vector<int32_t> CachedFrameList(const std::string& clip_key, int32_t layer) const = 0;
    // Frames held under the key's redirect target that the key itself does not hold.
    virtual int64_t SharedFrameCount(const std::string& clip_key, int32_t layer) const = 0;
    // Bytes the cache holds for the key.
    virtual uint64_t BytesOfClip(const std::string& clip_key) const = 0;
};
