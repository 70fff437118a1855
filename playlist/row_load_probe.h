#pragma once
// What a row switch knows before it asks for a clip probe: the paths that
// still wait for their first probe, the frame lists earlier probes found, and
// the decision whether the row being entered must be probed at all. Known
// facts are reused so that a switch to a row seen before probes nothing.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// Hashes a raw path with the 64-bit FNV-1a hash.
struct RawPathHash {
    std::size_t operator()(const std::string& path) const;
};

// Paths that still need a probe, keyed by the raw row path. An entry's
// in-flight mark is set while a probe request for the path is out. Added to
// when rows are made without their facts; the probe result removes it.
class PendingProbeMap {
public:
    void Add(const std::string& path);
    // Each of the paths, under one lock.
    void AddAll(const std::vector<std::string>& paths);
    bool Contains(const std::string& path) const;
    // Sets the in-flight mark; false when the path has no entry.
    bool MarkInFlight(const std::string& path);
    bool IsInFlight(const std::string& path) const;
    // How many paths have a probe request out.
    int32_t InFlightCount() const;
    // False when the path had no entry.
    bool Erase(const std::string& path);
    void Clear();

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::string, uint8_t, RawPathHash> entries_;
};

// Frame lists of picture sequences as probes found them, by raw row path.
class SequenceListCache {
public:
    void Store(const std::string& path, std::vector<std::string> frames);
    std::optional<std::vector<std::string>> Find(const std::string& path) const;
    bool Contains(const std::string& path) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::vector<std::string>, RawPathHash> lists_;
};

// The process's two tables.
PendingProbeMap& PendingClipProbes();
SequenceListCache& CachedSequenceLists();

// What the switch knows of the row being entered.
struct ProbeDecisionInputs {
    bool is_movie = false;
    bool single_frame = false;
    bool has_saved_settings = false;  // the row keeps its own view settings
    bool pending = false;             // the pending-probe map holds the path
    bool list_cached = false;         // the sequence-list cache holds the path
};

struct ProbeDecision {
    bool scan = false;             // list the sequence's files
    bool measure = false;          // read the picture's size and aspect
    bool pending = false;          // the probe also fills the row's facts
    bool is_sequence = false;      // the row is a picture sequence
    bool use_cached_list = false;  // A's frame list comes from the cache
    // A probe request goes out; otherwise the switch does not wait for one.
    bool NeedsProbe() const { return scan || measure || pending; }
};

// Movies are never scanned or measured here (their film thread opens them);
// a picture row is measured unless it keeps its own view, and scanned when
// it still waits for its facts or is a sequence without a cached list.
ProbeDecision DecideClipProbe(const ProbeDecisionInputs& inputs);

// The pixel aspect a measured probe hands to the viewer: the stated aspect,
// except that a plain 1.0 gives way to y / x resolution when both are known
// and their ratio is not square (off by more than 0.01).
float ProbePixelAspect(float stated_aspect, float x_resolution, float y_resolution);
