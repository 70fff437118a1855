#pragma once
// How the answer of a track-B chooser reaches track B: a table of routes that
// the running player fills with its own actions (and a test with its own), so
// the handling of chosen files and folders is a plain function of the answer
// and the table. Main thread.
#include <functional>
#include <string>
#include <vector>

class RAMCache;
struct AbCompareState;

namespace VersionBChooser {

struct TrackBRoutes {
    // Takes the chosen files before track B does; true ends the pick. Empty: nobody.
    std::function<bool(const std::vector<std::string>& files)> first_taker;
    // Puts a path on track B, as LoadTrackBFromPath does; false with the
    // reason when the path cannot be used.
    std::function<bool(const std::string& path, std::string& reason)> load;
    // The clip a chosen folder stands for; "" when it holds none.
    std::function<std::string(const std::string& folder)> folder_clip;
    // Nothing was chosen.
    std::function<void()> cancel;
};

}  // namespace VersionBChooser

// What became of one answer.
struct TrackBChoiceOutcome {
    bool loaded = false;
    std::string message;  // for the user when something was chosen but could not be loaded; "" otherwise
};

// The player's routes: no first taker; LoadTrackBFromPath on `cache` and
// `compare`; the folder's first media file; a cancel turns compare off when
// track B holds nothing, so compare never stays on with an empty B.
VersionBChooser::TrackBRoutes TrackBRoutesFor(RAMCache& cache, AbCompareState& compare);

// The chosen files (the first is used; none: cancelled).
TrackBChoiceOutcome ApplyChosenFilesToTrackB(const std::vector<std::string>& files,
                                             const VersionBChooser::TrackBRoutes& routes);
// The chosen folder ("": cancelled): the clip of the folder is loaded.
TrackBChoiceOutcome ApplyChosenFolderToTrackB(const std::string& folder,
                                              const VersionBChooser::TrackBRoutes& routes);
