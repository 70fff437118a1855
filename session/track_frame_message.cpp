/*
 * Builds and strictly reads the JSON header that names a sender, a track, a frame and a clip. The
 * builder mends its texts before they enter the object. The reader checks one member after another
 * and stops at the first that fails; values are neither clamped nor converted from another JSON
 * kind.
 */
#include "session/track_frame_message.h"

#include <nlohmann/json.hpp>

#include "foundation/text.h"
#include "model/stroke_checks.h"

using nlohmann::json;

json MakeTrackFrameMessage(const std::string& type, const std::string& session_id, const std::string& sender_id,
                           double timestamp, bool is_host, int32_t track, int32_t frame, const std::string& path,
                           const std::string& name) {
    return {{"type", type},
            {"session_id", SanitizeUtf8(session_id)},
            {"sender_id", SanitizeUtf8(sender_id)},
            {"timestamp", timestamp},
            {"is_host", is_host},
            {"track_idx", track},
            {"frame", frame},
            {"path", SanitizeUtf8(path)},
            {"name", PeerVersionText(name)}};
}

// Clearing first means that a refused value also leaves the text empty, not at what the caller had
// there. The size is checked through a reference, so an oversized string is refused before it is
// copied.
bool ReadOptionalBoundedString(const json& object, const char* key, std::size_t most, std::string& text) {
    text.clear();
    auto found = object.find(key);
    if (found == object.end()) return true;
    if (!found->is_string() || found->get_ref<const std::string&>().size() > most) return false;
    text = found->get<std::string>();
    return true;
}

namespace {

// An integer member within [low, high], signed or unsigned.
bool ReadWholeIn(const json& message, const char* key, int64_t low, int64_t high, int32_t& value) {
    auto found = message.find(key);
    if (found == message.end() || !found->is_number_integer()) return false;
    // Compared as unsigned, so a number beyond the int64_t range cannot wrap to a negative one.
    if (found->is_number_unsigned()) {
        const uint64_t whole = found->get<uint64_t>();
        if (whole > static_cast<uint64_t>(high)) return false;
        value = static_cast<int32_t>(whole);
        // A negative low bound counts as 0, since the cast would turn it into a huge limit. The
        // value may already be set when this returns false.
        return whole >= static_cast<uint64_t>(low < 0 ? 0 : low);
    }
    const int64_t whole = found->get<int64_t>();
    if (whole < low || whole > high) return false;
    value = static_cast<int32_t>(whole);
    return true;
}

}  // namespace

bool ReadTrackFrameMessage(const json& message, TrackFrameHeader& header, std::string& error) {
    auto fail = [&error](const char* key) {
        error = key;
        return false;
    };
    header = {};
    if (!message.is_object()) return fail("json");
    // The helper lets a missing key pass, so the test for empty is what makes the sender required.
    if (!ReadOptionalBoundedString(message, "sender_id", 256, header.sender_id) || header.sender_id.empty())
        return fail("sender_id");
    auto host = message.find("is_host");
    if (host != message.end() && !host->is_boolean()) return fail("is_host");
    header.is_host = host != message.end() && host->get<bool>();
    if (!ReadWholeIn(message, "track_idx", 0, 1, header.track)) return fail("track_idx");
    if (!ReadWholeIn(message, "frame", 0, kMostTrackFrame, header.frame)) return fail("frame");
    if (!ReadOptionalBoundedString(message, "path", 4096, header.path)) return fail("path");
    if (!ReadOptionalBoundedString(message, "name", 1024, header.name)) return fail("name");
    // Either text alone is enough to name the clip.
    if (header.path.empty() && header.name.empty()) return fail("name");
    return true;
}
