#pragma once
// How this system spells and compares paths. Every path key and every derived
// path goes through these, so the rules live in one place.

// Linux file names are case-sensitive: "Shot.mov" and "shot.mov" are two clips,
// so a path key never folds letter case.
inline constexpr bool kPathKeysFoldCase = false;

// The separator written into any path this program builds or derives. A "\"
// read from a playlist made elsewhere is taken as a separator, never written.
inline constexpr char kPathSeparator = '/';

// A "\" is an ordinary byte of a Linux file name ("take\1.mov" names one
// file), so a path given by a script or the command line is used as given.
// Only playlists made on Windows spell folders with it (see kPathSeparator).
inline constexpr bool kBackslashSeparatesGivenPaths = false;
