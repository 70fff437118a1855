#include "app/picture_colour/input_space_choice.h"

#include <mutex>
#include <string>

#include "app/picture_colour/ocio_view_pump.h"
#include "app/picture_colour/shown_picture_space.h"
#include "app/shared_state/view_segments.h"
#include "colour/ocio_config_listing.h"
#include "colour/ocio_config_loader.h"
#include "colour/track_input_space_choice.h"
#include "foundation/debug_log.h"
#include "foundation/name_checks.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "settings/session_config.h"
#include "viewer/viewer_draw_state.h"

namespace {

constexpr uint8_t kChosenSourceFlag = 1;

// Applies `change` to the row on screen under the playlist lock; false without one.
template <typename Change>
bool ChangeRowOnScreen(Change change) {
    const int32_t row = CurrentRowOnScreen();
    PlaylistManager& playlist = Playlist();
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return false;
    change(playlist.at(static_cast<uint64_t>(row)));
    return true;
}

}  // namespace

void SetRowOnScreenSpaceAutomatic(int32_t current_frame) {
    std::string path;
    const bool on_screen = ChangeRowOnScreen([&path](PlaylistItem& item) {
        item.color_space_user_set = false;
        item.input_space_name.clear();
        item.input_space_name_for = -1;
        path = item.path;
    });
    // Automatic follows the file again at once, not only at the next visit:
    // the space picked before must not stay on screen.
    if (on_screen) ApplyShownInputSpace(GuessShownInputSpace("", path));
    SaveSessionConfig(current_frame);
}

// The pick is written into the row at once, not only into the viewer: the
// row's look replaces the viewer's when its clip comes on screen, and a pick
// made while the clip was still opening would otherwise be lost then.
void SetRowOnScreenBuiltinSpace(int32_t builtin) {
    MainViewerDrawState().grade_a.input_space = builtin;
    ChangeRowOnScreen([builtin](PlaylistItem& item) { item.grading.Edit().input_space = builtin; });
    MarkTrackSpaceUserSet(0);
}

namespace {

// The twin of the listed space, else the track's built-in space as it stands.
int32_t BuiltinOfListed(const OcioConfigListing& listing, size_t position, int32_t current) {
    const int32_t twin = position < listing.builtin_twins.size() ? listing.builtin_twins[position] : -1;
    return twin >= 0 ? twin : current;
}

void KeepRowOnScreenConfigSpace(const std::string& listed, int32_t builtin) {
    if (const int32_t row = CurrentRowOnScreen(); row >= 0) {
        PlaylistManager& playlist = Playlist();
        // A reader never sees the hand-set flag without the name it goes with.
        std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
        playlist.MarkColorSpaceUserSet(static_cast<uint64_t>(row), false);
        playlist.SetRowInputSpace(static_cast<uint64_t>(row), {listed, builtin, kChosenSourceFlag});
        playlist.at(static_cast<uint64_t>(row)).grading.Edit().input_space = builtin;
    }
    MarkTrackAGradeEdited();
}

void KeepTrackBConfigSpace(const std::string& listed, int32_t builtin) {
    TrackBInputSpaceKeep& keep = TrackBInputSpace();
    keep.choice = {listed, builtin, InputSpaceSource::Chosen};
    keep.hand_set = true;
    MarkOcioViewChangePending();
}

}  // namespace

bool SetTrackInputColorSpace(int32_t track, int32_t position, bool save) {
    const OcioConfigState& ocio = TheOcioConfigState();
    if (!ocio.loaded || track < 0 || track > 1) return false;
    if (position < 0 || static_cast<size_t>(position) >= ocio.listing.colour_spaces.size()) return false;
    const size_t at = static_cast<size_t>(position);
    const std::string listed = ocio.listing.colour_spaces[at];
    if (!CheckNameText(listed).empty()) return false;
    // The choice describes the clip B shows; with none loaded there is nothing to choose for.
    if (track == 1 && TrackBInputSpace().path.empty()) return false;
    GradingParams& grade = track == 1 ? MainViewerDrawState().grade_b : MainViewerDrawState().grade_a;
    const bool has_twin = at < ocio.listing.builtin_twins.size() && ocio.listing.builtin_twins[at] >= 0;
    grade.input_space = BuiltinOfListed(ocio.listing, at, grade.input_space);
    if (track == 1) KeepTrackBConfigSpace(listed, grade.input_space);
    else
        KeepRowOnScreenConfigSpace(listed, grade.input_space);
    WriteInfoLog(std::string("[OCIO] input space of track ") + (track == 1 ? "B" : "A") + ": \"" + listed + "\"" +
                 (!has_twin && !OcioViewDrawing() ? " (no built-in twin: the picture is unchanged)" : ""));
    if (save) SaveSessionConfigNow();
    return true;
}
