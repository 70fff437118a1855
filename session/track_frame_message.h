#pragma once
// The members every message about the drawings of one frame of one clip
// carries (proposals and decisions): who sent it, which track and frame, and
// the clip by path and file name. Its builder and its strict reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

struct TrackFrameHeader {
    std::string sender_id;
    bool is_host = false;
    int32_t track = 0;  // 0 the row on track A, 1 the clip on track B
    int32_t frame = 0;
    std::string path;
    std::string name;
};

inline constexpr int32_t kMostTrackFrame = 10000000;

// The nine header members; texts made well-formed UTF-8 so the dump never
// throws, the name cut to what peers accept.
nlohmann::json MakeTrackFrameMessage(const std::string& type, const std::string& session_id,
                                     const std::string& sender_id, double timestamp, bool is_host, int32_t track,
                                     int32_t frame, const std::string& path, const std::string& name);

// True for a missing key (text left empty) or a string of at most `most`
// bytes (text set to it); false for anything else.
bool ReadOptionalBoundedString(const nlohmann::json& object, const char* key, std::size_t most, std::string& text);

// False with the first failing member in `error` ("json" for a message that
// is not an object); a path and a name that are both empty fail as "name".
bool ReadTrackFrameMessage(const nlohmann::json& message, TrackFrameHeader& header, std::string& error);
