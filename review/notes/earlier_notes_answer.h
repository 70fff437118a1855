#pragma once
// The answer of a pipeline tool to "earlier-notes-request": a page of the
// notes that reviews of a shot's earlier versions wrote, checked field by
// field into cards. A refusal is one sentence whose front names the field.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace earlier_notes {

inline constexpr size_t kMostCardsPerAnswer = 20;
inline constexpr int64_t kMostTotal = 1'000'000;

struct EarlierThumbnail {
    std::string path;  // an absolute local path of a PNG or JPEG picture
    bool has_frame = false;
    int32_t frame = 0;
    std::string label;  // "frame 12"; "" without a frame

    bool operator==(const EarlierThumbnail&) const = default;
};

struct EarlierReply {
    std::string author;
    std::string created_at;
    std::string text;
    std::string label;  // author · date

    bool operator==(const EarlierReply&) const = default;
};

struct EarlierCard {
    std::string id;
    int32_t kind = 0;  // 0 note, 1 correction
    std::string version;
    int32_t verdict = -1;  // -1 none, 0 Pending, 1 Approved, 2 Not Approved
    std::string category;
    bool has_color = false;
    std::array<uint8_t, 3> color{0, 0, 0};
    bool done = false;
    std::string author;
    std::string created_at;
    std::string text;
    std::vector<EarlierThumbnail> thumbnails;
    std::vector<EarlierReply> replies;
    std::string header;        // version · author · date
    std::string replies_text;  // "1 reply", "3 replies"; "" without replies

    bool operator==(const EarlierCard&) const = default;
};

struct EarlierNotesAnswer {
    std::string key;
    int32_t row = 0;
    std::string cursor;
    std::vector<EarlierCard> cards;
    std::string next_cursor;
    std::string error;
    bool is_error = false;
    bool has_total = false;
    int64_t total = 0;
};

// "" when the answer is accepted, else the refusal; `answer` is reset first.
std::string ReadEarlierNotesAnswer(const nlohmann::json& value, EarlierNotesAnswer& answer);
std::string ReadEarlierCard(const nlohmann::json& value, size_t index, EarlierCard& card);
// The one rule of every string of the answer.
std::string ReadBoundedString(const nlohmann::json& object, const char* key, size_t most, const std::string& prefix,
                              std::string& out, bool required);

bool IsIsoDateTime(std::string_view text);
// Only "/"-rooted paths: on this system a drive path is a relative name.
bool IsLocalAbsolutePath(std::string_view path);
bool HasPictureExtension(std::string_view path);
std::string RepliesCountText(size_t count);
// "" unless an ISO date; the date, or the date, a blank and "HH:MM".
std::string NoteDateText(std::string_view date);

}  // namespace earlier_notes
