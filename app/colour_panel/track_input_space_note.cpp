/*
 * Keeps one written note for each of the two tracks and rewrites it only when something it came
 * from differs, while the snapshot keys are written anew from track A at each call.
 */
#include "app/colour_panel/track_input_space_note.h"

#include <nlohmann/json.hpp>

#include "app/picture_colour/ocio_view_pump.h"
#include "colour/input_space_notes.h"
#include "colour/ocio_config_loader.h"
#include "platform/main_thread.h"
#include "viewer/viewer_draw_state.h"

namespace {

// A track's note, kept against what it was written from.
struct KeptNote {
    InputSpaceStatus status;
    int32_t builtin = -1;
    bool drawing = false;
    // False until the first note is written, so a first status equal to the default one still gets
    // its text.
    bool made = false;
    std::string text;
};

int32_t BuiltinInputOf(int32_t track) {
    return (track == 1 ? MainViewerDrawState().grade_b : MainViewerDrawState().grade_a).input_space;
}

}  // namespace

// The reference outlives the call, but its text may change at the next call for the same track.
const std::string& TrackInputSpaceNote(int32_t track) {
    static const std::string kNone;
    static KeptNote notes[2];
    DOVRANE_MAIN_THREAD_STATIC(notes);
    if (track < 0 || track > 1) return kNone;
    const bool drawing = OcioViewDrawing();
    const InputSpaceStatus status = drawing ? TrackInputColorSpaceAsShown(track) : TrackInputColorSpace(track);
    const int32_t builtin = BuiltinInputOf(track);
    KeptNote& note = notes[track];
    if (!note.made || note.status != status || note.builtin != builtin || note.drawing != drawing)
        note = {status, builtin, drawing, true, InputSpaceNoteText(status, builtin)};
    return note.text;
}

void WriteInputSpaceStateJson(nlohmann::json& colour) {
    if (!TheOcioConfigState().loaded) return;
    WriteInputSpaceKeys(colour, TrackInputColorSpaceAsShown(0));
}
