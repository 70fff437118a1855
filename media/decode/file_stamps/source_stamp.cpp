/*
 * Answers a stamp from one process-wide table while the path's entry is fresh, and otherwise
 * computes it and overwrites the entry. The public call only supplies the clock, so the lifetime
 * rule depends on the time passed in. One mutex guards the table and is free during the file read.
 */
#include "media/decode/file_stamps/source_stamp.h"

#include <chrono>
#include <mutex>
#include <unordered_map>

#include "foundation/fnv1a.h"
#include "media/decode/file_stamps/clip_file_stamp.h"

namespace {

constexpr int64_t kStampLifetimeNs = 10'000'000'000;

struct RememberedStamp {
    uint64_t stamp = 0;
    int64_t taken_ns = 0;
};

struct PathHash {
    std::size_t operator()(const std::string& path) const { return static_cast<std::size_t>(Fnv1a64(path)); }
};

struct StampMemo {
    std::mutex mutex;
    std::unordered_map<std::string, RememberedStamp, PathHash> stamps;
};

// Never deleted, so a thread still running during static destruction finds a live mutex and map.
StampMemo& Memo() {
    static auto* const memo = new StampMemo();
    return *memo;
}

int64_t SteadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

uint64_t SourceStampOf(const std::string& path) { return ::detail::SourceStampOfAt(path, SteadyNowNs()); }

namespace detail {

uint64_t SourceStampOfAt(const std::string& path, int64_t now_ns) {
    StampMemo& memo = Memo();
    {
        std::lock_guard<std::mutex> lock(memo.mutex);
        const auto found = memo.stamps.find(path);
        // At exactly 10 s the entry is stale. A caller whose time is older than the entry gets a
        // negative age, which also hits.
        if (found != memo.stamps.end() && now_ns - found->second.taken_ns < kStampLifetimeNs) {
            return found->second.stamp;
        }
    }
    const uint64_t stamp = ClipFileStamp(path);
    std::lock_guard<std::mutex> lock(memo.mutex);
    // Dated from before the read, so a slow read shortens the entry's life.
    memo.stamps[path] = RememberedStamp{stamp, now_ns};
    return stamp;
}

void ForgetSourceStampsForTest() {
    std::lock_guard<std::mutex> lock(Memo().mutex);
    Memo().stamps.clear();
}

}  // namespace detail
