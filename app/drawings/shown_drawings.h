#pragma once
// The drawings of the row each track shows, taken under the playlist's lock
// (a clip on track B that is no row keeps its drawings in the kept notes of
// its media), and the frame whose drawings a track shows.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/frame_annotations.h"
#include "model/stroke.h"
#include "review/annotations/frame_drawings.h"

struct MainLoopState;

// The map of the row a track shows, under the playlist's lock; for a loose
// clip on B the kept entry of its media.
class ShownDrawings {
public:
    explicit ShownDrawings(int32_t track = PaintTrack());
    DrawingsMap& map() const { return *map_; }
    int32_t row() const { return row_; }
    int32_t track() const { return track_; }
    const std::string& version() const { return version_; }

private:
    std::lock_guard<std::recursive_mutex> lock_;
    int32_t track_ = 0;
    int32_t row_ = -1;
    DrawingsMap* map_ = nullptr;
    std::string version_;
};

// The frame key of a track's drawings for the frame on screen: B's own frame
// number, the last one shown while a new one is fetched.
int32_t DrawingFrameOfTrack(const MainLoopState& state, int32_t track);

// When the clip on B has become a row (B changed, or the clip was listed),
// drawings kept for its media before then go to that row. Main thread, once
// a tick.
void HandTrackBKeptDrawingsToItsRow();

// Runs `edit` on the drawings of one of track B's frames. A true edit marks
// them changed and, with `send_on`, offers the frame to the other seats.
void EditTrackBFrame(int32_t frame, bool send_on, const std::function<bool(FrameAnnotations&)>& edit);

// A copy of the per-frame drawings of the item track A (0) or B (1) shows,
// taken under the playlist's lock; empty when the track shows nothing.
std::unordered_map<int32_t, FrameAnnotations> ShownItemAnnotations(int32_t track);

// A copy of one frame's drawings on a track, with the row (-1 for none) and
// the clip they belong to.
struct TrackFrameDrawings {
    int32_t row = -1;
    std::string path;
    std::string name;
    std::vector<Stroke> strokes;
};
TrackFrameDrawings CopyTrackFrameDrawings(int32_t track, int32_t frame);
