#pragma once
// The other seats' laser pointers. The session step writes them; the
// viewport's laser drawing ages and draws the trails and "laser-status"
// reports the pointers. All three take `SessionLasers::mutex`.
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// One seat's pointer as last received.
struct LaserPointerState {
    float x = 0.0f;  // fractions of the picture
    float y = 0.0f;
    bool active = false;
    float size = 10.0f;  // already scaled to this seat's picture
    uint32_t color = 0xff0000ffu;
    double time = 0.0;  // interface clock of the last message
    uint64_t message_count = 0;
};

struct LaserTrailSample {
    float x = 0.0f;
    float y = 0.0f;
    double time = 0.0;
};

struct RemoteLaserTrail {
    float x = 0.0f;
    float y = 0.0f;
    float size = 10.0f;
    uint32_t color = 0xff0000ffu;
    double time = 0.0;
    std::deque<LaserTrailSample> samples;
};

struct SessionLasers {
    std::mutex mutex;
    std::string session_id;  // the session the pointers belong to
    std::map<std::string, LaserPointerState> pointers;
    std::map<std::string, RemoteLaserTrail> trails;
};

// A trail keeps at most this many samples even while nothing draws it (a
// hidden viewport does not age the trails).
inline constexpr std::size_t kMaxLaserTrailSamples = 256;

// size × local / sender when the sender's height is > 0 and the local
// height is a finite number >= 1; else the size unchanged.
float ScaleLaserSize(float size, float sender_plate_height, float local_picture_height);

// At most this many seats point at once; a session holds no more participants.
inline constexpr std::size_t kMostLaserPointers = 64;

// A pointer of another session empties the map first; then the sender's
// entry is made or updated. A new sender beyond kMostLaserPointers is
// refused (false): invented sender ids never grow the map. Call with the
// mutex held.
bool UpdateLaserState(SessionLasers& lasers, const std::string& current_session_id, const std::string& sender, float x,
                      float y, bool active, float size, uint32_t color, double time);

// What a received pointer's size may be: 1 to 256 picture pixels.
inline constexpr float kLeastLaserSize = 1.0f;
inline constexpr float kLargestLaserSize = 256.0f;

// One received pointer, under the mutex: the state above, then the sender's
// trail grows by one sample, or goes away when the pointer is put down.
// False (nothing kept) for a position or size that is not finite, or a new
// sender past the 64 kept; the size is clamped to 1..256.
bool ApplyLaserPointer(SessionLasers& lasers, const std::string& current_session_id, const std::string& sender, float x,
                       float y, bool active, float size, uint32_t color, double time);

// One pointer as "laser-status" lists it.
struct LaserStatusEntry {
    std::string sender_id;
    std::string name;  // from the participants; empty when the sender is unknown
    float x = 0.0f, y = 0.0f;
    bool active = false;
    float size = 0.0f;
    uint32_t color = 0;
    int32_t age_ms = 0;
    uint64_t samples = 0;
};

// The pointers of the current session seen within `max_age_ms`, in the
// order of their sender ids; none while the map holds another session's.
std::vector<LaserStatusEntry> ListLaserPointers(const std::map<std::string, LaserPointerState>& pointers,
                                                const std::string& map_session_id,
                                                const std::string& current_session_id,
                                                const std::map<std::string, std::string>& names, double now,
                                                double max_age_ms);

// The age limit "laser-status" uses: 2000 ms unless a number is given, which
// is held to 0..3,600,000.
double LaserStatusMaxAge(bool given, double value);

// A seat's name as its pointer's label: blanks trimmed, more than 24
// characters cut to 21 and "..."; empty when nothing is left.
std::string LaserLabelText(const std::string& name);
