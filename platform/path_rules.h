#pragma once
// How this system spells and compares paths. Every path key and every derived
// path goes through these, so the rules live in one place.

// Linux file names are case-sensitive: "Shot.mov" and "shot.mov" are two clips,
// so a path key never folds letter case.
inline constexpr bool kPathKeysFoldCase = false;

// The separator written into any path this program builds or derives. A "\"
// read from a playlist made elsewhere is taken as a separator, never written.
inline constexpr char kPathSeparator = '/';
