/*
 * Keeps the latest pointer and a short trail per sender, and prepares them for status and labels.
 * ApplyLaserPointer checks the numbers, takes the mutex, updates the pointer through
 * UpdateLaserState and then the trail. UpdateLaserState and ListLaserPointers take no lock, so
 * their callers must guard maps that other threads can reach.
 */
#include "app/shared_state/session/session_lasers.h"

#include <algorithm>
#include <cmath>

#include "foundation/utf8_prefix.h"

// Keeps the pointer's size relative to the picture: size 10 on a plate 1080 high becomes 5 on a
// picture 540 high. Unusable heights, NaN included, leave the size as sent.
float ScaleLaserSize(float size, float sender_plate_height, float local_picture_height) {
    if (!(sender_plate_height > 0.0f) || !std::isfinite(local_picture_height) || local_picture_height < 1.0f)
        return size;
    return size * local_picture_height / sender_plate_height;
}

bool UpdateLaserState(SessionLasers& lasers, const std::string& current_session_id, const std::string& sender, float x,
                      float y, bool active, float size, uint32_t color, double time) {
    // A changed session empties both maps before the limit is tested, so old senders take no
    // places in the new one.
    if (lasers.session_id != current_session_id) {
        lasers.pointers.clear();
        lasers.trails.clear();
        lasers.session_id = current_session_id;
    }
    // Looks up with count because operator[] would insert the sender being refused. Known senders
    // still update at the limit.
    if (lasers.pointers.size() >= kMostLaserPointers && lasers.pointers.count(sender) == 0) return false;
    LaserPointerState& pointer = lasers.pointers[sender];
    ++pointer.message_count;
    pointer.x = x;
    pointer.y = y;
    pointer.active = active;
    pointer.size = size;
    pointer.color = color;
    pointer.time = time;
    return true;
}

bool ApplyLaserPointer(SessionLasers& lasers, const std::string& current_session_id, const std::string& sender, float x,
                       float y, bool active, float size, uint32_t color, double time) {
    // A peer's numbers are not trusted: a pointer off the number line is dropped.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(size)) return false;
    // Must follow the finite check, as clamp passes NaN through unchanged.
    size = std::clamp(size, kLeastLaserSize, kLargestLaserSize);
    std::lock_guard<std::mutex> lock(lasers.mutex);
    if (!UpdateLaserState(lasers, current_session_id, sender, x, y, active, size, color, time)) return false;
    // Switching off drops the trail but keeps the pointer entry, now inactive, with its message
    // count.
    if (!active) {
        lasers.trails.erase(sender);
        return true;
    }
    RemoteLaserTrail& trail = lasers.trails[sender];
    trail.x = x;
    trail.y = y;
    trail.size = size;
    trail.color = color;
    trail.time = time;
    trail.samples.push_back({x, y, time});
    while (trail.samples.size() > kMaxLaserTrailSamples) trail.samples.pop_front();
    return true;
}

namespace {

constexpr double kDefaultLaserAgeMs = 2000.0;
constexpr double kLongestLaserAgeMs = 3600000.0;
constexpr double kLongestReportedAgeMs = 2000000000.0;
constexpr std::size_t kLaserLabelCharacters = 24;

int32_t PointerAgeMs(double now, double time) {
    const double age = (now - time) * 1000.0;
    // A time ahead of now, or a NaN age, reports as 0.
    if (!(age > 0.0)) return 0;
    // Capped before the conversion, so the result fits in 32 bits.
    if (age > kLongestReportedAgeMs) return static_cast<int32_t>(kLongestReportedAgeMs);
    return static_cast<int32_t>(std::lround(age));
}

}  // namespace

std::vector<LaserStatusEntry> ListLaserPointers(const std::map<std::string, LaserPointerState>& pointers,
                                                const std::string& map_session_id,
                                                const std::string& current_session_id,
                                                const std::map<std::string, std::string>& names, double now,
                                                double max_age_ms) {
    std::vector<LaserStatusEntry> entries;
    // Pointers kept from another session are not listed.
    if (map_session_id != current_session_id) return entries;
    for (const auto& [sender, pointer] : pointers) {
        const int32_t age = PointerAgeMs(now, pointer.time);
        if (age > max_age_ms) continue;
        const auto name = names.find(sender);
        entries.push_back({sender, name == names.end() ? std::string() : name->second, pointer.x, pointer.y,
                           pointer.active, pointer.size, pointer.color, age, pointer.message_count});
    }
    return entries;
}

// A missing or non-finite value gives 2000 ms; otherwise -5 becomes 0 and 1500.7 becomes 1500.
double LaserStatusMaxAge(bool given, double value) {
    if (!given || !std::isfinite(value)) return kDefaultLaserAgeMs;
    return std::floor(std::clamp(value, 0.0, kLongestLaserAgeMs));
}

// Trims before cutting, so outer blanks use none of the 24 characters; a blank name gives an empty
// label.
std::string LaserLabelText(const std::string& name) {
    const std::size_t first = name.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const std::size_t last = name.find_last_not_of(" \t\r\n");
    return CutUtf8Characters(std::string_view(name).substr(first, last - first + 1), kLaserLabelCharacters);
}
