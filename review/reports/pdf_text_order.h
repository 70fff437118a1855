#pragma once
// The order the notes PDF writes a line's characters in. A reader that
// keeps the page's content order (copy, search, reflow) takes the text in
// the order it is written, so the pieces of a line are written in the
// order they were typed, each still drawn where it is seen: a run read
// left to right as one string, a right-to-left word as one string of its
// characters as seen, marked as reversed, so the glyphs keep their
// left-to-right advances and the text its typed order. A run that draws a
// typed bracket as its mirror image is marked, for its text to hold the
// bracket typed: "(" typed reads back "(" though ")" is drawn.
#include <cstddef>
#include <string_view>
#include <vector>

#include "ui/shaped_line.h"

// Seen characters `from` to `to` (exclusive) written as one string: in the
// typed order or, `reversed`, in its reverse. A reversed string holds a
// space at an end only, never between its letters.
struct SeenRun {
    std::size_t from = 0, to = 0;
    bool reversed = false;
    bool mirrors = false;  // it draws a bracket typed as its mirror image
};

// Per seen character, the first typed character it shows (a joined lam
// with alef shows two); past every typed index where it shows none.
std::vector<std::size_t> FirstTypedOfSeen(const SeenLine& line);

// `typed` is the line `line` was seen from.
std::vector<SeenRun> SeenRuns(const SeenLine& line, std::u32string_view typed);
