#pragma once
// Putting a clip on track B, the second clip of the A/B compare. Track B is
// not a playlist row: it holds a movie path or the frame list of an image
// sequence, which track B's film thread and the decode workers read into the
// shared RAM cache. Every way onto track B (chooser, drop, timeline rows,
// Compare as B, version steps, automation, session restore) ends here.
// Main thread.
#include <string>

#include "playback/track_b/track_b_loading_state.h"

class RAMCache;
struct AbCompareState;

// Puts the path on track B and turns compare on. False, with nothing changed
// and the reason in `reason` (when given), when the source cannot be used:
// nothing exists at the path, it is a Flash file that can be neither decoded
// nor rendered ("This format is not supported in this build."), a folder with
// no media file, or a file that is not a picture or a movie. A folder stands
// for its first media file. Callers show or answer the reason.
//
// A movie goes on B as it is. Any other file is taken as a frame of an image
// sequence: the sequence is found (from the sequence file cache, else by
// listing the folder) and published as B's frame list. B's previous frames
// leave the cache unless A or a playlist row shows that clip, the input
// colour space follows the file's kind, a running Compare Selection ends
// unless a selection step is loading, B's thumbnails are marked stale and the
// decode side is told to ask for B's frames again.
bool LoadTrackBFromPath(RAMCache& cache, AbCompareState& compare, const std::string& path,
                        std::string* reason = nullptr);

// The file to put on B for `path` (a folder stands for its first media
// file), or "" with the reason in `refusal`.
std::string PrepareTrackBSource(const std::string& path, std::string& refusal);

// The two loads of a prepared file, as the track-B routes run them: a movie
// (B's frame list emptied, its thumbnails started) or the image sequence of
// a picture (linked to a playlist row that shows it). Each sets B's input
// colour space from the file, marks B's thumbnails stale and turns compare on.
void LoadMovieOnTrackB(const std::string& movie, AbCompareState& compare);
void LoadSequenceOnTrackB(RAMCache& cache, const std::string& file, AbCompareState& compare);

// Takes the clip off track B: the Compare Selection ends, B's frames leave the
// cache unless A or a playlist row shows that clip, B's movie and frame list
// are emptied with its pending frame requests, compare turns off, an edit
// target of B becomes A and the pin falls. The caller empties B's frame index.
void UnloadTrackB(RAMCache& cache, AbCompareState& compare);

// Track B holds a movie or a frame list.
bool TrackBHasSource();

// The key of track B's frames in the RAM cache: "seq_b_" and the first frame
// of B's sequence while B holds a sequence; otherwise `key` unchanged (callers
// pass B's movie path, which gives B's key when B holds a movie, or "").
std::string TrackBCacheKey(const std::string& key);

// The file name of B's movie, or of the first frame of B's sequence; "" when B is empty.
std::string TrackBFileName();
