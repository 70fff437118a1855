#pragma once
// The metadata panel's model: the keys of the clips on tracks A and B as
// rows, filed in groups (pinned keys first), searched, filtered to the keys
// that differ, and the pins that put a key first for every clip.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

using MetadataMap = std::map<std::string, std::string>;

// Groups in display order.
inline constexpr int32_t kMetadataGroupCount = 5;
inline constexpr const char* kMetadataGroupCaptions[kMetadataGroupCount] = {"PINNED", "IMAGE", "CAMERA & RENDER",
                                                                            "EXR & FILE", "OTHER"};
inline constexpr const char* kMetadataGroupNames[kMetadataGroupCount] = {"pinned", "image", "camera_render", "exr_file",
                                                                         "other"};

struct MetadataCompareRow {
    std::string key;
    int32_t order = 4;  // 0 when pinned, else the group
    int32_t group = 4;  // 1..4
    bool pinned = false;
    bool present_a = false;
    bool present_b = false;
    std::string value_a;
    std::string value_b;
    bool differs = false;  // only when both sides are listed
    int32_t matrix_a = 0;  // 0, 3 or 4
    int32_t matrix_b = 0;
};

struct MetadataGroupRows {
    int32_t group = 0;
    std::vector<MetadataCompareRow> rows;
};

struct MetadataListing {
    std::vector<MetadataGroupRows> groups;
    int32_t total = 0;
    int32_t shown = 0;
    int32_t differing = 0;
    int32_t empty_kind = 0;  // 0 none; see MetadataEmptyText
};

// "pattern*" matches keys that start with it, else the whole key; ASCII case folded.
bool MatchesKeyPattern(std::string_view key, std::string_view pattern);
// 1 IMAGE, 2 CAMERA & RENDER, 3 EXR & FILE, 4 OTHER.
int32_t MetadataKeyGroup(std::string_view key);
// Case-folded order, shorter prefix first, plain bytes between equal foldings.
bool MetadataKeyLess(const std::string& a, const std::string& b);

bool IsPlainNumber(std::string_view text);
// The value's numbers when every piece is one; empty otherwise.
std::vector<std::string> ParseNumberList(std::string_view value);
// 3 for nine numbers, 4 for sixteen, else 0.
int32_t MatrixSizeOfValue(std::string_view value);

const char* MetadataEmptyText(int32_t kind);
// "VALUE" with A/B off, else "A" or "B"; " · " and the clip name when there is one.
std::string MetadataValueColumnTitle(int32_t side, const std::string& clip_name, bool ab_on);

// 1 to 128 UTF-8 characters.
bool IsPinnableMetadataKey(std::string_view key);
namespace PinnedKeys {
// 0 added, 2 already pinned, 4 not pinnable, 5 full (64 keys).
int32_t Add(std::vector<std::string>& pinned, const std::string& key);
}  // namespace PinnedKeys
// Removes the key (1) or adds it (PinnedKeys::Add's answer).
int32_t TogglePinnedMetadataKey(std::vector<std::string>& pinned, const std::string& key);

// One row per key listed for `choice` (0 A, 1 B, 2 both side by side): A's
// keys, then B's (with 2, only those A lacks), each in key order.
std::vector<MetadataCompareRow> CollectMetadataRows(const MetadataMap& a, const MetadataMap& b, int32_t choice,
                                                    const std::vector<std::string>& pinned);
// The classic table's rows: searched and filtered like the listing, in byte
// order of their keys with the pinned keys first; none when the side listed is empty.
std::vector<MetadataCompareRow> FlatMetadataRows(const MetadataMap& a, const MetadataMap& b, int32_t choice,
                                                 const std::vector<std::string>& pinned, std::string_view search,
                                                 bool differences_only);

// choice: 0 A, 1 B, 2 both side by side.
MetadataListing BuildMetadataListing(const MetadataMap& a, const MetadataMap& b, int32_t choice,
                                     const std::vector<std::string>& pinned, std::string_view search,
                                     bool differences_only);

// "a" 0, "b" 1, "ab" 2 in any letter case, else -1; and back ("a" for others).
int32_t ParseMetadataTrackArg(std::string_view text);
const char* MetadataTrackModeName(int32_t choice);

// The keys of metadata rows shown together, each fitted to the key column:
// cut at its end by the names' rule, unless two keys would then read alike
// ("screenW…" for both "screenWindowCenter" and "screenWindowWidth"):
// those keep their first word and their end, cut between their words
// ("screen…Center", "screen…Width"). Words end at "_", ".", "-", ":", " ",
// "/" and where a small letter or a digit meets a capital.
std::vector<std::string> FitKeysApart(const std::vector<std::string_view>& keys, float room,
                                      const std::function<float(std::string_view)>& width);
