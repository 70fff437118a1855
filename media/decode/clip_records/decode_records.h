#pragma once
// The clip record store: one record per clip path of what decoding learned
// about the clip (its layers, alpha, precision and metadata), written by the
// decode workers and the film threads, read by loading, A/B compare, the
// contact sheet, the review session and the layer chooser. Readers watch the
// change count to know when to look again.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "model/decode_options.h"

class ClipRecordStore {
public:
    // Stores a copy of the record under the path's key (NormalizePathKey).
    // The change count grows when the key is new or the record's metadata
    // differs from the stored one; other members are copied but not compared.
    void Put(const std::string& path, const DecodeOptions& record);
    // Put, then sets the caller's flag and returns its previous value: a
    // reader that sees the flag finds the record.
    bool PutAndFlag(const std::string& path, const DecodeOptions& record, std::atomic<bool>& flag);
    // Copies the path's record; false when there is none.
    bool Get(const std::string& path, DecodeOptions& record) const;
    int64_t ChangeCount() const { return change_count_.load(); }

private:
    struct KeyHash {
        std::size_t operator()(const std::string& key) const;
    };

    mutable std::mutex mutex_;
    std::unordered_map<std::string, DecodeOptions, KeyHash> records_;
    std::atomic<int64_t> change_count_{0};
};

// The process's one store.
ClipRecordStore& ClipRecords();
