#pragma once
// One entry of the compression cache: its record in memory, its manifest file
// ("manifest.json" in the entry folder) and the values derived from it. The
// store never makes entries; it reads, summarises, rewrites and removes them.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

inline constexpr const char* kManifestSchema = "dovrane.compression-cache.manifest";
inline constexpr const char* kFingerprintScheme = "fp1:size+fnv1a64(4KiB header,16x4KiB spread)";

struct CacheCopy {
    uint64_t source_size = 0;
    std::string file;  // a bare name inside the entry's "frames" folder
    uint64_t bytes = 0;
    bool operator==(const CacheCopy&) const = default;
};

struct SourceFrame {
    std::string file;
    std::string fp;
    uint64_t size = 0;
    int64_t mtime = 0;
    bool operator==(const SourceFrame&) const = default;
};

struct SourcePath {
    std::string dir;      // UTF-8, "/" separators
    std::string pattern;  // frame digits written as "#"
    int64_t first_seen = 0;
    int64_t last_seen = 0;
    std::map<int32_t, SourceFrame> frames;
    bool operator==(const SourcePath&) const = default;
};

struct CacheEntry {
    std::string id;
    std::string codec = "kvor";
    int32_t quality = 97;
    std::string encoder;
    int64_t created = 0;
    int64_t last_read = 0;
    bool pinned = false;
    std::map<std::string, CacheCopy> copies;  // by fingerprint key
    std::vector<SourcePath> paths;
    bool operator==(const CacheEntry&) const = default;
};

// Fills `entry` from a parsed manifest; throws std::runtime_error (or the JSON
// library's error) with the reason when a check fails.
void ManifestFromJson(const nlohmann::json& value, CacheEntry& entry);
nlohmann::json ManifestToJson(const CacheEntry& entry);

// The entry's summary in the "cache-info" answer.
nlohmann::json EntrySummaryJson(const CacheEntry& entry, bool open);

uint64_t EntryBytes(const CacheEntry& entry);
std::set<std::string> ReferencedFingerprints(const CacheEntry& entry);
std::string FormatKey(const std::string& codec, int32_t quality, const std::string& encoder);
bool IsValidEntryId(const std::string& text);
bool ParseFingerprintKey(const std::string& text, uint64_t* first = nullptr, uint64_t* second = nullptr);
std::string MakeFramePattern(const std::string& name);
std::string FormatUtcTime(int64_t seconds);

int64_t JsonIntOr(const nlohmann::json& object, const char* name, int64_t fallback);
uint64_t JsonUIntOr(const nlohmann::json& object, const char* name, uint64_t fallback);
std::string RequireJsonString(const nlohmann::json& object, const char* name);
