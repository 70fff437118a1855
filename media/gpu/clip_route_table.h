#pragma once
// The per-clip records of a GPU path (which route a clip's frames take and
// why): written by the decode threads, read by the status on the main thread.
// At most 64 clips; the least recently touched leaves first.
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

template <typename Record>
class ClipRouteTable {
public:
    static constexpr std::size_t kMostClips = 64;

    // A sticky record (a track's own film) is not overwritten by a call that
    // is not; an unchanged record only moves up.
    void Write(const std::string& path, const Record& record, bool sticky = false) {
        std::lock_guard lock(mutex_);
        const auto found = entries_.find(path);
        if (found != entries_.end()) {
            Entry& entry = found->second;
            if (!sticky && entry.sticky) return;
            if (!(entry.record == record)) {
                entry.record = record;
                entry.sticky = sticky;
            }
            entry.stamp = ++counter_;
            return;
        }
        if (entries_.size() >= kMostClips) EraseOldest();
        entries_.emplace(path, Entry{record, ++counter_, sticky});
    }

    std::optional<Record> Find(const std::string& path) const {
        std::lock_guard lock(mutex_);
        const auto found = entries_.find(path);
        if (found == entries_.end()) return std::nullopt;
        return found->second.record;
    }

    void Clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

    std::size_t Size() const {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }

private:
    struct Entry {
        Record record;
        uint64_t stamp = 0;
        bool sticky = false;
    };

    void EraseOldest() {
        auto oldest = entries_.begin();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->second.stamp < oldest->second.stamp) oldest = it;
        entries_.erase(oldest);
    }

    mutable std::mutex mutex_;
    std::map<std::string, Entry> entries_;
    uint64_t counter_ = 0;
};
