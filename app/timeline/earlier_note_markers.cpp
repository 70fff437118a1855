/*
 * Turns the earlier notes of the current playlist row into frame markers, draws them on the
 * timeline strip and remembers what was drawn. Each draw fetches the row's markers from a cache
 * keyed by clip path, then replaces one shared record of frames and boxes; the report functions
 * only read that record. The cache and the record have no lock and belong to the main thread,
 * while the playlist lookup takes the row mutex.
 */
#include "app/timeline/earlier_note_markers.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "review/notes/earlier_note_frames.h"
#include "review/notes/earlier_notes_store.h"
#include "settings/interface_state_level.h"
#include "ui/frame_ruler.h"
#include "ui/theme_style.h"

namespace {

// The markers of a shot as last worked out, with what they were worked out from.
struct MarkerCache {
    // The store entry's count of applied pages when the markers were built; a different count
    // makes them out of date.
    uint64_t pages = 0;
    std::string version;
    std::vector<FrameMarker> markers;
};

std::map<std::string, MarkerCache>& MarkerCaches() {
    static std::map<std::string, MarkerCache> caches;
    DOVRANE_MAIN_THREAD_STATIC(caches);
    return caches;
}

struct DrawnMarkers {
    int64_t frame = -1;
    int32_t first_frame = 0;
    std::vector<int32_t> frames;
    std::vector<FrameMarkerBox> boxes;
};

DrawnMarkers& TheDrawnMarkers() {
    static DrawnMarkers drawn;
    DOVRANE_MAIN_THREAD_STATIC(drawn);
    return drawn;
}

// Copies the strings out under the row mutex, so the caller can use them after the lock is gone.
// Both stay untouched when there is no current row.
bool RowOnScreen(std::string& path, std::string& version) {
    std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
    const int32_t row = CurrentRowIndex();
    if (row < 0 || static_cast<uint64_t>(row) >= Playlist().size()) return false;
    const PlaylistItem& item = Playlist().at(static_cast<uint64_t>(row));
    path = item.path;
    version = item.version_label;
    return true;
}

}  // namespace

const std::vector<FrameMarker>* EarlierNoteFramesForCurrentRow() {
    std::string path, version;
    if (!RowOnScreen(path, version)) return nullptr;
    const earlier_notes::EarlierNotesEntry* entry = earlier_notes::TheEarlierNotesStore().Find(path);
    // The Essential level has no earlier notes to show, so nothing to mark either.
    const bool shown = InterfaceLevel() == kInterfaceComplete && entry != nullptr && entry->shown_in_notes_tab;
    if (!shown || !entry->loaded) return nullptr;
    MarkerCache& cache = MarkerCaches()[path];
    // An empty result is cached too, so a shot without marks is not searched again on each draw.
    if (cache.pages != entry->pages_applied || cache.version != version) {
        cache = {entry->pages_applied, version, {}};
        for (const int32_t frame : earlier_notes::EarlierNoteFrames(entry->cards, version, {}))
            cache.markers.push_back({frame, "Earlier notes at frame " + std::to_string(frame)});
    }
    // The pointer leads into a static map whose nodes stay put when other paths are added, but a
    // later rebuild for the same path replaces the list behind it.
    return cache.markers.empty() ? nullptr : &cache.markers;
}

bool DrawEarlierMarksOnStrip(ImDrawList* draw, int32_t start, int32_t count, int32_t span, float left, float width,
                             float top, float bottom, bool tooltip_allowed) {
    DrawnMarkers& drawn = TheDrawnMarkers();
    // Reset before the early return, so a draw with nothing to mark reports empty lists under its
    // own interface frame instead of the previous draw's marks.
    drawn = {ImGui::GetFrameCount(), start, {}, {}};
    const std::vector<FrameMarker>* markers = EarlierNoteFramesForCurrentRow();
    if (markers == nullptr || count <= 0 || draw == nullptr) return false;
    // Records every marker's frame, including those outside the range the strip shows, so this
    // list can be longer than the set of marks in view.
    for (const FrameMarker& marker : *markers) drawn.frames.push_back(marker.frame);
    StripMarkersInput strip;
    strip.first_frame = start;
    strip.frames_shown = count;
    strip.span = span;
    strip.strip_left = left;
    strip.strip_width = width;
    strip.top = top;
    strip.bottom = bottom;
    strip.scale = UiScale();
    return DrawFrameMarkersOnStrip(draw, markers, strip, tooltip_allowed, &drawn.boxes);
}

nlohmann::json EarlierNoteMarkersJson() {
    const DrawnMarkers& drawn = TheDrawnMarkers();
    nlohmann::json boxes = nlohmann::json::array();
    for (const FrameMarkerBox& box : drawn.boxes) boxes.push_back({box.x0, box.y0, box.x1, box.y1});
    return {{"frame", drawn.frame}, {"first_frame", drawn.first_frame}, {"frames", drawn.frames}, {"boxes", boxes}};
}

// Leaves out boxes whose valid flag is off, whereas the JSON report lists every recorded box.
EarlierMarkBoxes EarlierNoteMarkBoxes() {
    const DrawnMarkers& drawn = TheDrawnMarkers();
    EarlierMarkBoxes marks{drawn.frame, {}};
    for (const FrameMarkerBox& box : drawn.boxes)
        if (box.valid) marks.boxes.push_back({box.x0, box.y0, box.x1, box.y1, true});
    return marks;
}
