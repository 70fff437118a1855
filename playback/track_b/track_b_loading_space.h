#pragma once
// A track's built-in input colour space from the kind of file it shows.
#include <string>

// Linear-light pictures (.exr, .hdr, .hdri, .kvbx) take the preference
// "default_space_scene_linear", every other file "default_space_display";
// the index becomes the input space of track 0's or 1's grade. For track 1
// the flag that B's space was set from a file is raised, B's colour status
// follows the path, and whatever colour space the user had picked for B is
// forgotten (kept choice emptied, hand-set flag cleared). Main thread.
void SetTrackClipInputSpace(int track, const std::string& path);
