#pragma once
// The input colour space of the clip on screen, guessed from what its own
// pictures say about themselves (an EXR's colour-space attribute, its
// primaries, an ID pass's identifier channels) once its first picture or
// movie has been read, for stills, sequences and movies alike. A row whose
// space the user chose keeps it. Main thread.
#include <cstdint>
#include <string>

// What the step has already done: the row switch whose clip it guessed for.
struct ShownPictureSpaceState {
    uint64_t guessed_switch = 0;
};

// A space picked by hand for track A (0) is its row's own: the next visit
// must not guess it again. Track B's space is not guessed per row, so there
// is nothing to keep for it.
void MarkTrackSpaceUserSet(int32_t track);

// InitialInputSpaceFor of the row on screen, from the clip record the
// decode side stored under `key_path` (the track's frame key) or the row's
// path; without a record the preferences decide by file kind.
int32_t GuessShownInputSpace(const std::string& key_path, const std::string& row_path);

// Puts a guess into track A's live grade: an ID pass is shown as stored (no
// input and no display conversion); no guess changes nothing. True when the
// grade changed.
bool ApplyShownInputSpace(int32_t guess);

// Once per row switch, as soon as the clip has settled on track A (its first
// picture shown, `key_path` its frame key) and has its record: the guess from
// the record's metadata goes into track A's grade, so the viewer,
// "screenshot" and the row's exports show the clip in the space it declares.
void FollowShownPictureSpace(ShownPictureSpaceState& state, uint64_t switch_generation, bool clip_settled,
                             const std::string& key_path);
