#pragma once
// How the answer of a track-B chooser reaches track B: a table of twelve
// routes that the running player fills with its own actions (and a test
// with its own), so the handling of chosen files and folders is a plain
// function of the answer and the table. The chooser thread only leaves the
// answer; the routes run on the main thread, where the flags and the
// Compare Selection they change live.
#include <functional>
#include <string>
#include <vector>

class RAMCache;
struct AbCompareState;

namespace VersionBChooser {

// Every member must be set: an empty one throws std::bad_function_call.
struct TrackBRoutes {
    std::function<bool(const std::string& path)> refuse;          // true ends the pick
    std::function<std::string(const std::string& path)> prepare;  // the file to put on B; "" refuses it
    std::function<bool(const std::string& extension)> isMovie;    // lower-case, without the dot
    std::function<std::string()> currentSource;                   // the key of B's frames now
    std::function<void()> endSelection;                           // a running Compare Selection ends
    std::function<bool(const std::string& key)> stillUsed;        // A or a playlist row shows that clip
    std::function<void(const std::string& key)> dropFrames;       // its frames leave the RAM cache
    std::function<void(const std::string& path)> loadMovie;
    std::function<void(const std::string& path)> loadSequence;
    std::function<void()> forgetReadyFrames;  // B's frames are asked for again
    std::function<void()> compareOff;
    std::function<void()> noMediaFound;  // the "No Media Found" notice opens
};

}  // namespace VersionBChooser

// The player's routes on `cache` and `compare`, which must outlive them:
// nothing refused; PrepareTrackBSource (its refusal logged and kept in
// `refusal` when given); the movie extensions; TrackBCacheKey; the Compare
// Selection ends unless a selection step loads; IsClipOnScreenOrListed;
// RAMCache::EraseClip; the movie and sequence loads of LoadTrackBFromPath;
// B's pending frame requests dropped; compare off; the notice flag raised
// (TakeNoMediaFoundNotice).
VersionBChooser::TrackBRoutes TrackBRoutesFor(RAMCache& cache, AbCompareState& compare, std::string* refusal = nullptr);

// Puts the prepared `path` on B: the extension tells a movie; the Compare
// Selection ends; B's old frames are dropped unless still used; the movie or
// the sequence loads; B's frames are asked for again.
void ApplyTrackBRoutes(const std::string& path, const VersionBChooser::TrackBRoutes& routes);

// The file chooser's answer: only the first file counts. Nothing chosen, or
// a file `prepare` refuses, turns compare off. True when a file went on B.
bool ApplyChosenFilesToTrackB(const std::vector<std::string>& files, const VersionBChooser::TrackBRoutes& routes);

// The folder chooser's answer ("": cancelled, compare off): its first media
// file (`.kvbx` too when `allow_kvbx`) goes on B; a folder without one, or
// whose file `prepare` refuses, raises "No Media Found" and leaves B and
// compare as they were. True when a file went on B.
bool ApplyChosenFolderToTrackB(const std::string& folder, bool allow_kvbx, const VersionBChooser::TrackBRoutes& routes);

// The "No Media Found" flag of the player's routes: true once per raise.
bool TakeNoMediaFoundNotice();
