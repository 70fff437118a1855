#pragma once
// The clip that track A is to show next, as the row loader or a drop names
// it; the switch swaps it in and the strip makers start from it.
#include <memory>
#include <string>
#include <vector>

// The media the row loader (or a drop) asks track A to show next.
struct IncomingMedia {
    bool movie = false;
    std::string movie_path;
    std::shared_ptr<const std::vector<std::string>> frame_files;  // an image sequence's files
};
