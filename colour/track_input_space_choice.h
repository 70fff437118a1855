#pragma once
// The OpenColorIO input colour space kept for a track: the name picked (or
// read, or inherited), the built-in input index it goes with and where it
// came from. A name applies only while the track's built-in input index is
// still the one it was chosen with. Track A keeps its choice in the playlist
// row on screen; track B keeps one here, with the path whose colour status it
// describes and the flag that the user chose B's colour space by hand.
#include <cstdint>
#include <string>

// Where a kept name comes from; state reports write the word in the comment.
enum class InputSpaceSource : uint8_t {
    None = 0,      // no name
    Chosen = 1,    // "chosen": picked by hand in this player
    File = 2,      // "file": a row's "input_space_name" in a playlist or session file
    Session = 3,   // "session": the session's pilot
    FileRule = 4,  // "file_rule": the configuration's file rules for the clip's path
    Metadata = 5,  // "metadata": stored in the picture, or matched from its metadata
    Builtin = 6,   // "builtin": the configuration's twin of the built-in input space
};

struct InputSpaceChoice {
    std::string name;  // empty: no choice
    int32_t builtin = -1;
    InputSpaceSource source = InputSpaceSource::None;

    bool operator==(const InputSpaceChoice&) const = default;
};

// What is kept of track B's input colour space. Main thread.
struct TrackBInputSpaceKeep {
    std::string path;         // the clip B's colour status is about
    InputSpaceChoice choice;  // B's kept OCIO input space
    bool hand_set = false;    // the user chose B's colour space by hand
};

// The process's record for track B.
TrackBInputSpaceKeep& TrackBInputSpace();
